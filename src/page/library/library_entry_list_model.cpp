/*
 * Holds the loaded cards as a flat list and announces each change to the views. A replacement is a
 * reset and a further page an insertion at the end, so existing rows keep their indexes when pages
 * are appended.
 */
#include "page/library/library_entry_list_model.h"

LibraryEntryListModel::LibraryEntryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int LibraryEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant LibraryEntryListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, which `at()` below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LibraryEntry &entry = _entries.at(index.row());
    switch (role) {
    case EntryRole:
        return QVariant::fromValue(entry);
    case EntryIdRole:
        return entry.id;
    case TitleRole:
    case Qt::DisplayRole:
        return entry.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryEntryListModel::roleNames() const
{
    return {{EntryRole, "entry"}, {EntryIdRole, "entryId"}, {TitleRole, "title"}};
}

void LibraryEntryListModel::replace(QList<LibraryEntry> entries)
{
    // Empty replaced by empty announces nothing, which spares the views a pointless reset.
    if (_entries.isEmpty() && entries.isEmpty())
        return;
    beginResetModel();
    _entries = std::move(entries);
    endResetModel();
    Q_EMIT countChanged();
}

void LibraryEntryListModel::append(const QList<LibraryEntry> &entries)
{
    if (entries.isEmpty())
        return;
    const int first = int(_entries.size());
    // The last row is inclusive: 10 cards after 20 loaded ones are rows 20 to 29.
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    _entries.append(entries);
    endInsertRows();
    Q_EMIT countChanged();
}
