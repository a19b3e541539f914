/*
 * Presents a flat card list as rows of `_columns` cards for a view that draws one row at a time.
 * `_rows` is the count the views have been told of and changes only between the begin and end
 * calls. Cards appended at the end update the rows in place, changed cards refresh their rows, and
 * other changes of the source rebuild all rows.
 */
#include "page/library/library_entry_rows_model.h"

#include <algorithm>

LibraryEntryRowsModel::LibraryEntryRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Rows only ever come and go by insertion and removal here, never by a reset, so these two
    // signals cover every change of the count.
    connect(this, &QAbstractItemModel::rowsInserted, this, &LibraryEntryRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &LibraryEntryRowsModel::countChanged);
}

int LibraryEntryRowsModel::rowsFor(int entries, int columns)
{
    const int perRow = std::max(1, columns);
    // Rounds up, so a partly filled last row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3
    // rows.
    return entries <= 0 ? 0 : (entries + perRow - 1) / perRow;
}

int LibraryEntryRowsModel::rowCount(const QModelIndex &parent) const
{
    // Returns the announced count, not one computed from the source, which has already changed by
    // the time its signals arrive.
    return parent.isValid() ? 0 : _rows;
}

QVariant LibraryEntryRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_entries)
        return {};
    const int first = index.row() * _columns;
    if (role == FirstIndexRole)
        return first;
    if (role != RowEntriesRole)
        return {};
    const QList<LibraryEntry> &cards = _entries->entries();
    // The last row may be short: with 7 cards in 3 columns, row 2 runs from card 6 up to 7 and
    // holds one card.
    const int end = std::min(int(cards.size()), first + _columns);
    QVariantList row;
    row.reserve(std::max(0, end - first));
    for (int i = first; i < end; ++i)
        row.append(QVariant::fromValue(cards.at(i)));
    return row;
}

QHash<int, QByteArray> LibraryEntryRowsModel::roleNames() const
{
    return {{RowEntriesRole, "rowEntries"}, {FirstIndexRole, "firstIndex"}};
}

void LibraryEntryRowsModel::setEntries(LibraryEntryListModel *entries)
{
    if (_entries == entries)
        return;
    // Without this the former source would go on driving the rows.
    if (_entries)
        _entries->disconnect(this);
    _entries = entries;
    if (entries) {
        connect(entries, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { entriesInserted(first, last); });
        connect(entries, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    entriesChangedAt(topLeft.row(), bottomRight.row());
                });
        connect(entries, &QAbstractItemModel::modelReset, this, &LibraryEntryRowsModel::relayout);
        connect(entries, &QAbstractItemModel::layoutChanged, this, &LibraryEntryRowsModel::relayout);
        connect(entries, &QAbstractItemModel::rowsRemoved, this, &LibraryEntryRowsModel::relayout);
        connect(entries, &QAbstractItemModel::rowsMoved, this, &LibraryEntryRowsModel::relayout);
        connect(entries, &QObject::destroyed, this, &LibraryEntryRowsModel::relayout);
    }
    // The rows are rebuilt before the signal, so its listeners already find the new source's rows.
    relayout();
    Q_EMIT entriesChanged();
}

void LibraryEntryRowsModel::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (_columns == columns)
        return;
    // Rows are removed or added at the end and the others change, rather than the model reset, so that the
    // view keeps its place when a wider or narrower window changes the column count.
    const int before = _rows;
    // With 10 cards, going from 3 to 5 columns turns 4 rows into 2: rows 2 and 3 are removed, then
    // rows 0 and 1 are reported as changed.
    const int after = rowsFor(entryCount(), columns);
    _columns = columns;
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        _rows = after;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        _rows = after;
        endInsertRows();
    }
    // Both roles change in the surviving rows, as each row's first index is its number times the
    // column count.
    if (std::min(before, after) > 0)
        Q_EMIT dataChanged(index(0), index(std::min(before, after) - 1), {RowEntriesRole, FirstIndexRole});
    Q_EMIT columnsChanged();
}

int LibraryEntryRowsModel::entryCount() const
{
    return _entries ? _entries->count() : 0;
}

void LibraryEntryRowsModel::entriesInserted(int first, int last)
{
    // `first` equals the former card count only for an append at the end, and `_rows` must match
    // that count; otherwise the rows are rebuilt. With 3 columns, adding 5 cards to 7 refreshes
    // row 2 and inserts row 3.
    if (last != entryCount() - 1 || rowsFor(first, _columns) != _rows) {
        relayout();
        return;
    }
    // The last row had room: it shows the first of the new cards.
    if (first % _columns != 0)
        Q_EMIT dataChanged(index(_rows - 1), index(_rows - 1), {RowEntriesRole});
    const int rows = rowsFor(entryCount(), _columns);
    if (rows > _rows) {
        beginInsertRows({}, _rows, rows - 1);
        _rows = rows;
        endInsertRows();
    }
}

void LibraryEntryRowsModel::entriesChangedAt(int first, int last)
{
    if (_rows == 0 || first < 0 || last < first)
        return;
    // Card positions become row numbers, held within the announced rows: with 3 columns, cards 4
    // to 7 refresh rows 1 and 2.
    const int from = std::min(_rows - 1, first / _columns);
    const int to = std::min(_rows - 1, last / _columns);
    Q_EMIT dataChanged(index(from), index(to), {RowEntriesRole});
}

// Every row goes and the new ones come, rather than a model reset: a view told of a reset while it is still
// making rows ahead cancels them by indexes that no longer exist.
void LibraryEntryRowsModel::relayout()
{
    if (_rows > 0) {
        beginRemoveRows({}, 0, _rows - 1);
        _rows = 0;
        endRemoveRows();
    }
    // Counted from the source as it is now; with no source or no cards the model simply stays
    // empty.
    const int rows = rowsFor(entryCount(), _columns);
    if (rows > 0) {
        beginInsertRows({}, 0, rows - 1);
        _rows = rows;
        endInsertRows();
    }
}
