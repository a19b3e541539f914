#pragma once

#include "import/import_types.h"

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

/// The rows the review screen lists under its status filter, in row order: all rows, or the found rows,
/// the rows with several matches, or the rows not found together with those left out. Rows not searched
/// yet are listed only under all.
class ImportRowsFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ImportDataController")

    Q_PROPERTY(ImportTypes::StatusFilter filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    ImportStatusFilter filter() const { return _filter; }
    void setFilter(ImportStatusFilter filter);

    /// The row of the whole file that listed row `shownRow` is; -1 for none.
    Q_INVOKABLE int sourceRow(int shownRow) const;

    /// Whether a row of this status is listed under the filter.
    static bool passes(ImportRowStatus status, ImportStatusFilter filter);

Q_SIGNALS:
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ImportStatusFilter _filter = ImportStatusFilter::AllRows;
};
