/*
 * Turns system list keys into interface texts through one fixed table and falls back to the list's
 * own data elsewhere. The name and the description functions search the same table by key. It
 * holds pointers to S member functions rather than strings, so a text is fetched from the current
 * S at each call.
 */
#include "utils/user_list_labels.h"

#include "generated/s.h"
#include "model/library/user_list.h"

#include <array>

namespace {

struct SystemList
{
    QStringView key;
    QString (S::*name)() const;
    QString (S::*description)() const;
};

const std::array<SystemList, 4> systemLists {{
    {u"likes", &S::entryListLikes, &S::userListsSystemDescLikes},
    {u"favorites", &S::entryListFavorites, &S::userListsSystemDescFavorites},
    {u"watchlist", &S::entryListWatchlist, &S::userListsSystemDescWatchlist},
    {u"watched", &S::entryListWatched, &S::userListsSystemDescWatched},
}};

const SystemList *systemList(const QString &key)
{
    for (const SystemList &list : systemLists) {
        if (list.key == key)
            return &list;
    }
    return nullptr;
}

} // namespace

QString localizedSystemListKeyName(const QString &listKey)
{
    const SystemList *list = systemList(listKey);
    return list ? (S::current()->*list->name)() : listKey;
}

QString localizedUserListName(const UserList &list)
{
    return list.isSystem ? localizedSystemListKeyName(list.listKey) : list.name;
}

// A system key outside the table gives no description, although its name falls back to the raw
// key.
std::optional<QString> localizedUserListDescription(const UserList &list)
{
    if (list.isSystem) {
        const SystemList *known = systemList(list.listKey);
        return known ? std::optional<QString>((S::current()->*known->description)()) : std::nullopt;
    }
    const QString trimmed = list.description.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
