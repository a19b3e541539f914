/*
 * Holds the rows of a loaded file and moves each through its matching states, telling views and
 * count bindings about every change. setRows() fills the list, recordMatches() sets a row's state
 * from a search result, and askWhereEntriesRepeat() then compares the found rows with each other.
 * The omit, restore and choose methods apply the member's decisions, and applicableRows() copies
 * out what is ready to post. Counts are not stored but recounted from the rows at each read, so
 * each change to a row's status or selection has to be followed by countsChanged().
 */
#include "import/import_rows_model.h"

#include "import/import_title_key.h"
#include "utils/country_texts.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QVariant optionalValue(const std::optional<QString> &value)
{
    // A null pointer variant reaches QML as null, while an empty QVariant would arrive as
    // undefined.
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariantList candidateMaps(const QList<ImportMatch> &candidates)
{
    QVariantList maps;
    maps.reserve(candidates.size());
    for (const ImportMatch &match : candidates)
        maps.append(match.toVariantMap());
    return maps;
}

QString displayTitle(const ImportRow &row, const std::optional<ImportMatch> &shown)
{
    // Candidates tell a left-out row that had matches from one that had none: the first keeps its
    // match's title, the second falls back to the file's.
    const bool matched = row.status == ImportRowStatus::Found || row.status == ImportRowStatus::Multiple
        || (row.status == ImportRowStatus::Removed && !row.candidates.isEmpty());
    if (matched && shown && !shown->title.trimmed().isEmpty())
        return shown->title.trimmed();
    return row.title;
}

} // namespace

int ImportRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ImportRowsModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and child indexes, so the at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ImportRow &row = _rows.at(index.row());
    const std::optional<ImportMatch> shown = row.shownMatch();
    switch (role) {
    case Qt::DisplayRole:
    case DisplayTitleRole:
        return displayTitle(row, shown);
    case TitleRole:
        return row.title;
    case YearRole:
        return row.year;
    case WatchedAtRole:
        return optionalValue(row.watchedAt);
    case RatingRole:
        return row.rating ? QVariant(*row.rating) : QVariant::fromValue(nullptr);
    case ReviewRole:
        return optionalValue(row.review);
    case StatusRole:
        return QVariant::fromValue(row.status);
    case CandidatesRole:
        return candidateMaps(row.candidates);
    case SelectedRole:
        return row.selected ? QVariant(row.selected->toVariantMap()) : QVariant::fromValue(nullptr);
    case ApplicableRole:
        return row.isApplicable();
    case HasShownMatchRole:
        return shown.has_value();
    case MatchYearRole:
        return shown ? shown->year : QString();
    case MatchContentTypeRole:
        return shown ? shown->contentType.trimmed() : QString();
    case MatchThumbnailUrlRole:
        return shown ? shown->thumbnailUrl : QString();
    case MatchDirectorRole:
        return shown ? shown->director : QString();
    case MatchCountriesRole:
        return shown ? formatCountriesForUi(shown->country, _language) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ImportRowsModel::roleNames() const
{
    return {{TitleRole, "title"},
            {YearRole, "year"},
            {WatchedAtRole, "watchedAt"},
            {RatingRole, "rating"},
            {ReviewRole, "review"},
            {StatusRole, "status"},
            {CandidatesRole, "candidates"},
            {SelectedRole, "selected"},
            {ApplicableRole, "applicable"},
            {HasShownMatchRole, "hasShownMatch"},
            {DisplayTitleRole, "displayTitle"},
            {MatchYearRole, "matchYear"},
            {MatchContentTypeRole, "matchContentType"},
            {MatchThumbnailUrlRole, "matchThumbnailUrl"},
            {MatchDirectorRole, "matchDirector"},
            {MatchCountriesRole, "matchCountries"}};
}

void ImportRowsModel::setRows(QList<ImportRow> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    Q_EMIT countsChanged();
}

QList<ImportRow> ImportRowsModel::applicableRows() const
{
    QList<ImportRow> applicable;
    std::copy_if(_rows.cbegin(), _rows.cend(), std::back_inserter(applicable),
                 [](const ImportRow &row) { return row.isApplicable(); });
    return applicable;
}

void ImportRowsModel::recordMatches(int row, const QList<ImportMatch> &matches)
{
    if (!isRow(row))
        return;
    ImportRow &target = _rows[row];
    target.candidates = matches;
    // Cleared first, so that a repeated search cannot leave an old selection on a row that now has
    // no match or several.
    target.selected.reset();
    if (matches.isEmpty()) {
        target.status = ImportRowStatus::NotFound;
    } else if (matches.size() == 1) {
        target.status = ImportRowStatus::Found;
        target.selected = matches.first();
    } else {
        target.status = ImportRowStatus::Multiple;
    }
    rowChanged(row);
}

void ImportRowsModel::omitRow(int row)
{
    // A pending row without candidates would come back from restoreRow() as not found, and so lose
    // its pending state.
    if (!isRow(row) || _rows.at(row).status == ImportRowStatus::Pending
        || _rows.at(row).status == ImportRowStatus::Removed)
        return;
    _rows[row].status = ImportRowStatus::Removed;
    rowChanged(row);
}

void ImportRowsModel::restoreRow(int row)
{
    if (!isRow(row) || _rows.at(row).status != ImportRowStatus::Removed)
        return;
    ImportRow &target = _rows[row];
    // Removed has overwritten the earlier status, so it is worked out again from what the row
    // kept. One selected candidate gives found and no candidates gives not found. A single
    // candidate without a selection, as askWhereEntriesRepeat() leaves it, gives multiple again.
    if (target.selected && target.candidates.size() <= 1)
        target.status = ImportRowStatus::Found;
    else if (target.candidates.isEmpty())
        target.status = ImportRowStatus::NotFound;
    else
        target.status = ImportRowStatus::Multiple;
    rowChanged(row);
}

void ImportRowsModel::askWhereEntriesRepeat()
{
    // The first row that takes each entry.
    QHash<int, qsizetype> takenBy;
    // Walks in file order, so the earliest found row keeps the entry and later ones are compared
    // with that row, not with each other. If rows 0, 3 and 7 all select entry 42, and only row 7
    // has another year, row 3 stays found and row 7 becomes multiple.
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        ImportRow &row = _rows[i];
        if (row.status != ImportRowStatus::Found || !row.selected)
            continue;
        const auto taken = takenBy.constFind(row.selected->entryId);
        if (taken == takenBy.cend()) {
            takenBy.insert(row.selected->entryId, i);
            continue;
        }
        // The same film again (a rewatch in a diary) is sent once; another title or year is the member's call.
        const ImportRow &first = _rows.at(*taken);
        if (row.year == first.year && ImportTitleKey::same(row.title, first.title))
            continue;
        row.status = ImportRowStatus::Multiple;
        // Without a selection the row is no longer applicable, yet its tile still shows the match,
        // because shownMatch() falls back to the first candidate.
        row.selected.reset();
        rowChanged(int(i));
    }
}

void ImportRowsModel::omitAllConflicts()
{
    bool changed = false;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).status != ImportRowStatus::Multiple)
            continue;
        _rows[i].status = ImportRowStatus::Removed;
        // Unlike omitRow(), this drops the selection, so a restored row that has candidates comes
        // back as multiple.
        _rows[i].selected.reset();
        changed = true;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
    // Sent once after the loop rather than for each row, since every count read walks the whole
    // list.
    if (changed)
        Q_EMIT countsChanged();
}

void ImportRowsModel::chooseMatch(int row, const ImportMatch &match)
{
    if (!isRow(row) || _rows.at(row).status == ImportRowStatus::Pending)
        return;
    ImportRow &target = _rows[row];
    // Applies to left-out and not-found rows as well, so choosing a match also brings such a row
    // back into the import.
    target.status = ImportRowStatus::Found;
    target.candidates = {match};
    target.selected = match;
    rowChanged(row);
}

int ImportRowsModel::applicableCount() const
{
    return int(std::count_if(_rows.cbegin(), _rows.cend(), [](const ImportRow &row) { return row.isApplicable(); }));
}

int ImportRowsModel::applicableWithReviewCount() const
{
    return int(std::count_if(_rows.cbegin(), _rows.cend(),
                             [](const ImportRow &row) { return row.isApplicable() && row.hasPostableReview(); }));
}

void ImportRowsModel::setLanguage(const QString &language)
{
    if (language == _language)
        return;
    _language = language;
    Q_EMIT languageChanged();
    // An empty list has no last row to name: size minus one would be -1. Only the countries' names
    // depend on the language, so views need to read just that role again.
    if (!_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), {MatchCountriesRole});
}

int ImportRowsModel::count(ImportRowStatus status) const
{
    return int(
        std::count_if(_rows.cbegin(), _rows.cend(), [status](const ImportRow &row) { return row.status == status; }));
}

void ImportRowsModel::rowChanged(int row)
{
    // No roles are named, which marks all of them as changed: a new status or selection also
    // alters the title, the shown match and whether the row is applicable.
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT countsChanged();
}
