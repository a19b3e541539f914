#pragma once

#include "page/library/library_entry_list_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The loaded cards of the library page in rows of `columns`, for a list view of rows: such a view reuses
/// a row's delegate, tiles and all, when the row scrolls out and another comes in, where GridView makes
/// every cell anew. Follows the cards as they are replaced and appended; a row's "rowEntries" are its
/// cards (the last row may hold fewer) and "firstIndex" the index of its first card in the whole list.
class LibraryEntryRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The cards laid out.
    Q_PROPERTY(LibraryEntryListModel *entries READ entries WRITE setEntries NOTIFY entriesChanged FINAL)
    /// Cards per row, at least 1.
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged FINAL)
    /// Number of rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)

public:
    enum Role { RowEntriesRole = Qt::UserRole + 1, FirstIndexRole };

    explicit LibraryEntryRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryEntryListModel *entries() const { return _entries; }
    void setEntries(LibraryEntryListModel *entries);
    int columns() const { return _columns; }
    void setColumns(int columns);

    /// Rows that `entries` cards fill at `columns` a row.
    static int rowsFor(int entries, int columns);

Q_SIGNALS:
    void entriesChanged();
    void columnsChanged();
    void countChanged();

private:
    int entryCount() const;
    /// Cards appended at the end fill the last row and add rows; any other change replaces every row.
    void entriesInserted(int first, int last);
    void entriesChangedAt(int first, int last);
    void relayout();

    QPointer<LibraryEntryListModel> _entries;
    int _columns = 1;
    int _rows = 0;
};
