/*
 * Narrows the import rows to those whose status fits the chosen filter. Filtering reads only the
 * source model's StatusRole, so it follows status changes without holding rows itself. sourceRow()
 * translates a listed position back to the source model's numbering, which the row methods of
 * ImportRowsModel expect.
 */
#include "import/import_rows_filter_model.h"

#include "import/import_rows_model.h"

void ImportRowsFilterModel::setFilter(ImportStatusFilter filter)
{
    if (filter == _filter)
        return;
    // Stored before invalidateFilter(), because the filtering it triggers reads _filter in
    // filterAcceptsRow().
    _filter = filter;
    invalidateFilter();
    Q_EMIT filterChanged();
}

int ImportRowsFilterModel::sourceRow(int shownRow) const
{
    if (shownRow < 0 || shownRow >= rowCount())
        return -1;
    return mapToSource(index(shownRow, 0)).row();
}

bool ImportRowsFilterModel::passes(ImportRowStatus status, ImportStatusFilter filter)
{
    switch (filter) {
    case ImportStatusFilter::AllRows:
        return true;
    case ImportStatusFilter::FoundRows:
        return status == ImportRowStatus::Found;
    case ImportStatusFilter::MultipleRows:
        return status == ImportRowStatus::Multiple;
    case ImportStatusFilter::NotFoundRows:
        return status == ImportRowStatus::NotFound || status == ImportRowStatus::Removed;
    }
    return false;
}

bool ImportRowsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return passes(row.data(ImportRowsModel::StatusRole).value<ImportRowStatus>(), _filter);
}
