/*
 * Holds notifications as loose maps and reads each field by its stored type when a view asks for
 * it. New pages enter through replace or append, which announce the change to the views; markRead
 * edits the maps in place and reports the rows it changed.
 */
#include "page/inbox/notifications/notification_list_model.h"

#include "core/date_helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An entry that is not a map becomes an empty map instead of being skipped, so the row count
// equals the input count, as append's row range requires.
QList<QVariantMap> mapsOf(const QVariantList &notifications)
{
    QList<QVariantMap> maps;
    maps.reserve(notifications.size());
    for (const QVariant &notification : notifications)
        maps.append(notification.toMap());
    return maps;
}

// Texts as they stand, numbers as their decimal text, anything else empty.
QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return {};
    }
}

} // namespace

int NotificationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and child indexes, so the row can be used for at() below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariantMap &notification = _items.at(index.row());
    switch (role) {
    case NotificationIdRole:
        return idOf(notification);
    case Qt::DisplayRole:
    case TitleRole:
        return textOf(notification.value(u"title"_s));
    case MessageRole:
        return textOf(notification.value(u"message"_s));
    case DateTextRole:
        return formatDate(textOf(notification.value(u"created_at"_s)), true);
    case ReadRole:
        return isRead(notification);
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    return {{NotificationIdRole, "notificationId"},
            {TitleRole, "title"},
            {MessageRole, "message"},
            {DateTextRole, "dateText"},
            {ReadRole, "read"}};
}

int NotificationListModel::idOf(const QVariantMap &notification)
{
    // A stored 42.0 gives 42, but the text "42" gives 0. Since markRead takes 0 as all rows,
    // callers must test for 0 before passing an id on.
    const QVariant id = notification.value(u"id"_s);
    switch (id.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return int(id.toDouble());
    default:
        return 0;
    }
}

bool NotificationListModel::isRead(const QVariantMap &notification)
{
    const QVariant read = notification.value(u"read_status"_s);
    return read.typeId() == QMetaType::Bool && read.toBool();
}

void NotificationListModel::replace(const QVariantList &notifications)
{
    beginResetModel();
    _items = mapsOf(notifications);
    endResetModel();
}

int NotificationListModel::append(const QVariantList &notifications)
{
    // Without this return an empty page on 20 rows would announce the range 20 to 19.
    if (notifications.isEmpty())
        return 0;
    // The range is inclusive: 5 rows added to 20 are announced as 20 to 24.
    beginInsertRows({}, size(), size() + int(notifications.size()) - 1);
    _items.append(mapsOf(notifications));
    endInsertRows();
    return int(notifications.size());
}

void NotificationListModel::markRead(int id)
{
    for (int row = 0; row < size(); ++row) {
        QVariantMap &notification = _items[row];
        if (id != 0 && idOf(notification) != id)
            continue;
        // Rows already read stay silent, so views refresh only what changed.
        if (!isRead(notification)) {
            notification.insert(u"read_status"_s, true);
            Q_EMIT dataChanged(index(row), index(row), {ReadRole});
        }
        // An id stops at its first match, even one that was already read.
        if (id != 0)
            return;
    }
}

bool NotificationListModel::allRead() const
{
    return std::all_of(_items.cbegin(), _items.cend(), [](const QVariantMap &n) { return isRead(n); });
}
