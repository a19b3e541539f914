/*
 * Orders a member's lists and exposes them to QML as one row per card, working out labels, icon,
 * colour and flags on demand from the stored lists. The model keeps the order it is given, so the
 * caller runs the free ordering function before setLists. Both the order and the look of system
 * lists come from one table, looked up by list key. The rows change through setLists, which resets
 * the model, and through removeList, which takes out a single row.
 */
#include "page/profile/lists/user_list_rows_model.h"

#include "generated/s.h"
#include "utils/user_list_labels.h"

#include <QColor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct SystemLook
{
    QStringView key;
    QStringView icon;
    QRgb colour;
};

// The position of an entry is also its display rank, so moving an entry here moves its card too.
constexpr SystemLook systemLooks[] {
    {u"watched", u"visibility", 0xFF42A5F5},
    {u"likes", u"favorite", 0xFFEF5350},
    {u"favorites", u"star", 0xFFFFB300},
    {u"watchlist", u"bookmark", 0xFF66BB6A},
};
constexpr QRgb publicColour = 0xFF66BB6A;
constexpr QRgb privateColour = 0xFFEF5350;

// Gives the key's position in the table, or -1 for a key without an entry: "likes" gives 1. The
// match is case-sensitive.
int systemRank(const QString &key)
{
    for (int i = 0; i < int(std::size(systemLooks)); ++i) {
        if (systemLooks[i].key == key)
            return i;
    }
    return -1;
}

QDateTime creationOf(const UserList &list)
{
    static const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
    return list.createdAt == UserList::noDate() || !list.createdAt.isValid() ? epoch : list.createdAt;
}

} // namespace

QList<UserList> userListsInDisplayOrder(QList<UserList> lists)
{
    // The sort is stable, so lists with the same creation time keep their incoming order.
    std::stable_sort(lists.begin(), lists.end(), [](const UserList &a, const UserList &b) {
        const int rankA = systemRank(a.listKey);
        const int rankB = systemRank(b.listKey);
        // When just one of the two keys is in the table, that list goes first; creation times are
        // compared only when neither is.
        if ((rankA >= 0) != (rankB >= 0))
            return rankA >= 0;
        if (rankA >= 0)
            return rankA < rankB;
        return creationOf(a) < creationOf(b);
    });
    return lists;
}

int UserListRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_lists.size());
}

QVariant UserListRowsModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, which at() below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UserList &list = _lists.at(index.row());
    const int rank = list.isSystem ? systemRank(list.listKey) : -1;
    switch (role) {
    case ListIdRole:
        return list.id;
    case ListKeyRole:
        return list.listKey;
    case NameRole:
        return localizedUserListName(list);
    case DescriptionRole:
        return localizedUserListDescription(list).value_or(QString());
    case CountTextRole:
        return QString(u"("_s + QString::number(list.entryCount) + u')');
    case IsSystemRole:
        return list.isSystem;
    case IsPublicRole:
        return list.isPublic;
    case IconNameRole:
        if (!list.isSystem)
            return list.isPublic ? u"lock_open"_s : u"lock"_s;
        return rank >= 0 ? systemLooks[rank].icon.toString() : u"view_list"_s;
    case IconColorRole:
        if (!list.isSystem)
            return QColor::fromRgba(list.isPublic ? publicColour : privateColour);
        // A system list of another key takes the default colour.
        return rank >= 0 ? QVariant(QColor::fromRgba(systemLooks[rank].colour)) : QVariant();
    case IconTooltipRole:
        if (list.isSystem)
            return QString();
        return list.isPublic ? S::current()->userListsPublicHint() : S::current()->userListsPrivateHint();
    // The length is counted in UTF-16 units and must exceed the limit: 48 gives false, 49 gives
    // true.
    case ThreeLineRole:
        return localizedUserListDescription(list).value_or(QString()).size() > threeLineDescriptionLength;
    case EditableRole:
        return _own && !list.isSystem;
    default:
        return {};
    }
}

QHash<int, QByteArray> UserListRowsModel::roleNames() const
{
    return {{ListIdRole, "listId"},           {ListKeyRole, "listKey"},     {NameRole, "name"},
            {DescriptionRole, "description"}, {CountTextRole, "countText"}, {IsSystemRole, "isSystem"},
            {IsPublicRole, "isPublic"},       {IconNameRole, "iconName"},   {IconColorRole, "iconColor"},
            {IconTooltipRole, "iconTooltip"}, {ThreeLineRole, "threeLine"}, {EditableRole, "editable"}};
}

void UserListRowsModel::setLists(QList<UserList> lists, bool own)
{
    beginResetModel();
    // Both fields change inside the reset because EditableRole depends on the flag as well as on
    // the list.
    _lists = std::move(lists);
    _own = own;
    endResetModel();
}

void UserListRowsModel::removeList(int id)
{
    const auto found
        = std::find_if(_lists.cbegin(), _lists.cend(), [id](const UserList &list) { return list.id == id; });
    if (found == _lists.cend())
        return;
    // The iterator becomes a row number first, since views must be told of the removal before the
    // list changes.
    const int row = int(found - _lists.cbegin());
    beginRemoveRows({}, row, row);
    _lists.removeAt(row);
    endRemoveRows();
}

// The pointer refers into the stored list, so copy the list if it must outlive the next setLists
// or removeList.
const UserList *UserListRowsModel::listAt(int row) const
{
    return row >= 0 && row < _lists.size() ? &_lists.at(row) : nullptr;
}

int UserListRowsModel::customCount() const
{
    return int(std::count_if(_lists.cbegin(), _lists.cend(), [](const UserList &list) { return !list.isSystem; }));
}
