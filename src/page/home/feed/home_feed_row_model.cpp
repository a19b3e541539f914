#include "page/home/feed/home_feed_row_model.h"

HomeFeedRowModel::HomeFeedRowModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int HomeFeedRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant HomeFeedRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case ItemRole:
        return row.item;
    case EntryRole:
        return row.entry;
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeFeedRowModel::roleNames() const
{
    return {{ItemRole, "item"}, {EntryRole, "entry"}};
}

void HomeFeedRowModel::replace(QList<Row> rows)
{
    const int before = count();
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}
