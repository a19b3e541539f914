/*
 * Reads a member list from JSON, makes updated copies of it and wraps its optional fields for
 * properties. countAfterToggle works out a new count, which copyWith can store together with the
 * new membership flag.
 */
#include "model/library/user_list.h"

#include "core/json_read.h"
#include "model/optional_value.h"

#include <algorithm>

using namespace Qt::StringLiterals;
QDateTime UserList::noDate()
{
    return QDateTime(QDate(-1, 1, 1), QTime(0, 0), Qt::LocalTime);
}

UserList UserList::fromJson(const QJsonObject &json)
{
    requireKeys(json, {u"id", u"list_key", u"name"});
    UserList list;
    list.id = readInt(json, u"id");
    list.listKey = readText(json, u"list_key");
    list.name = readText(json, u"name");
    list.description = readOptionalText(json, u"description");
    list.isSystem = readBool(json, u"is_system");
    list.isPublic = readBool(json, u"is_public");
    list.ownerUserId = readInt(json, u"owner_user_id");
    list.entryCount = readInt(json, u"entry_count");
    list.containsEntry = readOptionalBool(json, u"contains_entry");
    if (const std::optional<QString> created = readOptionalText(json, u"created_at")) {
        // An unreadable date leaves the noDate default in place, just as a missing one does.
        const QDateTime parsed = parseLocalDateTime(*created);
        if (parsed.isValid())
            list.createdAt = parsed;
    }
    return list;
}

UserList UserList::copyWith(bool newContainsEntry, int newEntryCount) const
{
    UserList copy = *this;
    copy.containsEntry = newContainsEntry;
    copy.entryCount = newEntryCount;
    return copy;
}

int UserList::countAfterToggle(int oldCount, bool heldBefore, bool added)
{
    // Summed in 64 bits so that the step cannot overflow int before the clamp. From 5, adding a
    // new entry gives 6, removing a held one 4, and adding one already held stays at 5.
    const qint64 next = static_cast<qint64>(oldCount) + (added ? 1 : 0) - (heldBefore ? 1 : 0);
    return static_cast<int>(std::clamp<qint64>(next, 0, maxEntryCount));
}

QVariant UserList::descriptionValue() const
{
    return optionalToVariant(description);
}
QVariant UserList::containsEntryValue() const
{
    return optionalToVariant(containsEntry);
}
