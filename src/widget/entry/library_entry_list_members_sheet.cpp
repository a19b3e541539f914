/*
 * Builds a members sheet for one system list of an entry and opens it. The constructor gives the
 * base class the list's texts and three callbacks, and the base's page model uses them to fetch a
 * page, turn each member into a row and word a failure. The opening function creates this object,
 * passes it to the sheet opener and then asks the page model for the first page. The list key goes
 * to the site as it was given, while the texts and the date format are chosen by its normalized
 * form.
 */
#include "widget/entry/library_entry_list_members_sheet.h"

#include "api/listas_api.h"
#include "core/api_error_messages.h"
#include "core/date_helpers.h"
#include "generated/s.h"
#include "widget/entry/library_entry_sheet_content.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// Gives text for strings and numbers only. A null, a boolean, a list or a map gives an empty text,
// which formatListMemberDate treats as an absent date.
QString trimmedText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString().trimmed();
    default:
        return {};
    }
}

bool isZeroDate(const QString &text)
{
    return text == u"0000-00-00 00:00:00"_s || text == u"0000-00-00"_s;
}

} // namespace

// The callbacks capture the key and the id by value because the page model keeps them and calls
// them after the constructor's arguments are gone.
LibraryEntryListMembersSheet::LibraryEntryListMembersSheet(const QString &listKey, int entryId, QObject *parent)
    : LibraryEntryMembersSheet(
        copyFor(listKey),
        [listKey, entryId](int offset) { return ListasApi::getEntryListMembers(entryId, listKey, offset); },
        [listKey](const QVariantMap &member) { return parseListMember(member, listKey); },
        [](const QString &errorMessage) {
            return userFacingErrorDetail(errorMessage, S::current()->entryListMembersLoadError());
        },
        parent)
{
}

QString LibraryEntryListMembersSheet::normalizedKey(const QString &listKey)
{
    return listKey.trimmed().toLower();
}

LibraryEntryListMembersSheet::Copy LibraryEntryListMembersSheet::copyFor(const QString &listKey)
{
    S *s = S::current();
    const QString key = normalizedKey(listKey);
    if (key == u"likes"_s)
        return {s->entryListLikes(), s->entryListMembersEmptyLikesTitle(), s->entryListMembersEmptyLikesSubtitle(),
                u"favorite_border"_s};
    if (key == u"favorites"_s)
        return {s->entryListFavorites(), s->entryListMembersEmptyFavoritesTitle(),
                s->entryListMembersEmptyFavoritesSubtitle(), u"star_border"_s};
    if (key == u"watchlist"_s)
        return {s->entryListWatchlist(), s->entryListMembersEmptyWatchlistTitle(),
                s->entryListMembersEmptyWatchlistSubtitle(), u"bookmark_border"_s};
    if (key == u"watched"_s)
        return {s->entryListWatched(), s->entryListMembersEmptyWatchedTitle(),
                s->entryListMembersEmptyWatchedSubtitle(), u"visibility"_s};
    // The title is the normalized key, so " Custom " is shown as "custom".
    return {key, s->entryListMembersEmptyGenericTitle(), s->entryListMembersEmptyGenericSubtitle(), u"people"_s};
}

QString LibraryEntryListMembersSheet::formatListMemberDate(const QVariantMap &member, const QString &listKey)
{
    // A zero date stands for none, so the next date is read.
    QString date;
    for (const QString &field : {u"watched_at"_s, u"added_at"_s, u"created_at"_s}) {
        const QString text = trimmedText(member.value(field));
        // With a zero "watched_at" and a filled "added_at", the first turn of the loop is passed
        // over and the second ends it.
        if (!text.isEmpty() && !isZeroDate(text)) {
            date = text;
            break;
        }
    }
    if (date.isEmpty())
        return {};
    // The second argument asks for the time as well. The key is normalized here too, so " Watched
    // " also drops the time.
    return formatDate(convertUtcToLocal(date), normalizedKey(listKey) != u"watched"_s);
}

ReelmondeSheetUserRowData LibraryEntryListMembersSheet::parseListMember(const QVariantMap &member,
                                                                        const QString &listKey)
{
    ReelmondeSheetUserRowData row;
    // An id sent as text still converts, "12" to 12, and one that cannot be read becomes 0. The
    // name and the picture below are stricter: a value that is not a string leaves them empty.
    row.userId = member.value(u"id"_s).toInt();
    const QVariant name = member.value(u"display_name"_s);
    row.title = name.typeId() == QMetaType::QString ? name.toString() : QString();
    const QVariant avatar = member.value(u"avatar_url"_s);
    row.avatarUrl = avatar.typeId() == QMetaType::QString ? avatar.toString() : QString();
    row.subtitle = formatListMemberDate(member, listKey);
    return row;
}

SheetRequest *showLibraryEntryListMembersSheet(QQuickItem *context, const QString &listKey, int entryId)
{
    // Without an item or its engine the function returns before the members object is created, so
    // nothing is left to free.
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return nullptr;
    auto *members = new LibraryEntryListMembersSheet(listKey, entryId);
    SheetRequest *request = openLibraryEntrySheet(engine, u"LibraryEntryMembersSheetContent"_s, members->title(),
                                                  {{u"initialChildSize"_s, 0.7}, {u"minChildSize"_s, 0.4}}, members);
    // Loading starts only once there is a sheet to show the rows; a null request goes back to the
    // caller without a load.
    if (request)
        members->pages()->reload();
    return request;
}
