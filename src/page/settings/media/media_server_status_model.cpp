/*
 * Serves media servers to a list view from two parallel lists, the rows and their statuses, joined
 * by row number. A reset replaces both together, which keeps them the same length; after that the
 * setters change one entry and signal only the roles that depend on it. A row number outside the
 * list is ignored by the setters and reads as Checking in the getter.
 */
#include "page/settings/media/media_server_status_model.h"

int MediaServerStatusModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QString MediaServerStatusModel::titleOf(const ReelmondeMediaServerRow &row)
{
    const QString title = row.listTitle();
    return title.isEmpty() ? row.resolvedBaseUrl() : title;
}

QVariant MediaServerStatusModel::data(const QModelIndex &index, int role) const
{
    // Must come before the at() calls below, which require a row inside the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReelmondeMediaServerRow &row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return titleOf(row);
    case OwnerRole:
        // Compared trimmed and in lower case, so " Owner " counts as the owner too.
        return row.role.trimmed().toLower() == u"owner";
    case IndexTotalRole:
        return row.indexTotal;
    case StatusRole:
        return int(_statuses.at(index.row()));
    case ServerIdRole:
        return row.serverId;
    default:
        return {};
    }
}

QHash<int, QByteArray> MediaServerStatusModel::roleNames() const
{
    return {{TitleRole, "title"},
            {OwnerRole, "owner"},
            {IndexTotalRole, "indexTotal"},
            {StatusRole, "status"},
            {ServerIdRole, "serverId"}};
}

void MediaServerStatusModel::reset(const QList<ReelmondeMediaServerRow> &rows)
{
    beginResetModel();
    _rows = rows;
    _statuses = QList<Status>(rows.size(), Status::Checking);
    endResetModel();
}

MediaServerStatusModel::Status MediaServerStatusModel::status(int row) const
{
    return _statuses.value(row, Status::Checking);
}

void MediaServerStatusModel::setStatus(int row, Status status)
{
    // The range tests stand first because at() needs a valid row; an unchanged status signals
    // nothing.
    if (row < 0 || row >= _rows.size() || _statuses.at(row) == status)
        return;
    _statuses[row] = status;
    Q_EMIT dataChanged(index(row), index(row), {StatusRole});
}

void MediaServerStatusModel::setDisplayName(int row, const QString &name)
{
    if (row < 0 || row >= _rows.size() || _rows.at(row).displayName == name)
        return;
    _rows[row].displayName = name;
    // titleOf() answers both roles, so both are announced.
    Q_EMIT dataChanged(index(row), index(row), {Qt::DisplayRole, TitleRole});
}
