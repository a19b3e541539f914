/*
 * Searches the library by title, page by page, and fills the result model. A new search raises the
 * generation, empties the list and starts a coroutine that fetches page 1, with the year first and
 * by title alone if that brings nothing; scrolling near the end fetches the page after the last
 * one. After a wait the search coroutines compare their generation with the current one before
 * touching any state, because another search, a reset or a time-out may have come in between.
 */
#include "page/import/import_search_sheet_controller.h"

#include "api/reelmonde_api.h"
#include "utils/library_entry_viewer_title.h"

#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

int ImportSearchResultsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant ImportSearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LibraryEntry &entry = _entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case TitleRole:
        return libraryEntryViewerDisplayTitle(entry);
    case DetailsRole: {
        const QString type = entry.contentType.trimmed();
        // With both parts the text reads like "1999 · Film"; with one missing, the plain join
        // gives the other alone, without a stray separator.
        const QString details = type.isEmpty() || entry.year.isEmpty() ? QString(entry.year + type)
                                                                       : QString(entry.year + u" · "_s + type);
        return details;
    }
    case ThumbnailUrlRole:
        return entry.thumbnailUrl;
    default:
        return {};
    }
}

QHash<int, QByteArray> ImportSearchResultsModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"}, {TitleRole, "title"}, {DetailsRole, "details"}, {ThumbnailUrlRole, "thumbnailUrl"}};
}

void ImportSearchResultsModel::clear()
{
    if (_entries.isEmpty())
        return;
    beginResetModel();
    _entries.clear();
    endResetModel();
}

void ImportSearchResultsModel::append(const QList<LibraryEntry> &entries)
{
    if (entries.isEmpty())
        return;
    // The last row is inclusive: 24 held entries and 24 new ones announce rows 24 to 47. An empty
    // list would put the last row before the first, hence the early return.
    beginInsertRows({}, int(_entries.size()), int(_entries.size() + entries.size() - 1));
    _entries.append(entries);
    endInsertRows();
}

namespace {

QList<LibraryEntry> entriesOf(const QVariantMap &answer)
{
    QList<LibraryEntry> entries;
    // A missing "posts" yields an empty list and an item that cannot become a LibraryEntry is
    // passed over, so an empty answer simply gives no entries.
    for (const QVariant &post : answer.value(u"posts"_s).toList()) {
        if (post.canConvert<LibraryEntry>())
            entries.append(post.value<LibraryEntry>());
    }
    return entries;
}

// The answer's "pagination" number under `key`, or `fallback` when it is missing or no number.
int paginationValue(const QVariantMap &answer, const QString &key, int fallback)
{
    const QVariant value = answer.value(u"pagination"_s).toMap().value(key);
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : fallback;
}

QueryItems titleQuery(const QString &query, const QString &year)
{
    QueryItems filters {{u"opcion_busqueda"_s, u"title"_s}, {u"texto_busqueda"_s, query}};
    if (!year.isEmpty()) {
        // The same year as lower and upper bound narrows the search to that one year.
        filters.append({u"year_min"_s, year});
        filters.append({u"year_max"_s, year});
    }
    return filters;
}

QString fourDigitYear(const QString &text)
{
    static const QRegularExpression fourDigits(u"^[0-9]{4}$"_s);
    // Trimming comes first, so " 1999 " gives "1999", while "199" or "1999a" gives an empty
    // string, which the callers treat as no year.
    const QString trimmed = text.trimmed();
    return fourDigits.match(trimmed).hasMatch() ? trimmed : QString();
}

} // namespace

ImportSearchSheetController::ImportSearchSheetController(QObject *parent)
    : QObject(parent)
{
}

void ImportSearchSheetController::setQuery(const QString &query)
{
    if (query == _query)
        return;
    _query = query;
    Q_EMIT queryChanged();
}

void ImportSearchSheetController::setYear(const QString &year)
{
    if (year == _year)
        return;
    _year = year;
    Q_EMIT yearChanged();
}

QString ImportSearchSheetController::yearFilter() const
{
    return fourDigitYear(_year);
}

void ImportSearchSheetController::start(const QString &title, const QString &year)
{
    setQuery(title);
    setYear(fourDigitYear(year));
    // A blank title still fills both fields but starts no search.
    if (!title.trimmed().isEmpty())
        applySearch();
}

void ImportSearchSheetController::applySearch()
{
    const QString query = _query.trimmed();
    const QString year = yearFilter();
    // The search shown, or the one under way, is not sent again.
    if (query == _lastQuery && year == _lastYear && (_searched || _loading))
        return;
    // Raised before the empty check, so that applying an empty query also makes the answer of a
    // running search stale.
    ++_generation;
    if (query.isEmpty()) {
        reset();
        return;
    }
    _lastQuery = query;
    _lastYear = year;
    _results.clear();
    _loading = true;
    _searched = false;
    _loadingMore = false;
    _yearApplied = false;
    _page = 1;
    _totalPages = 1;
    Q_EMIT stateChanged();
    // The coroutine runs at once up to its first wait, so the state above has to be in place
    // before this call.
    searchFirstPage(query, year, _generation);
}

void ImportSearchSheetController::clearQuery()
{
    setQuery({});
    // Without this, a search still under way would pass its generation check and fill the emptied
    // list again.
    ++_generation;
    reset();
}

void ImportSearchSheetController::clearYear()
{
    setYear({});
    applySearch();
}

void ImportSearchSheetController::reset()
{
    _lastQuery.clear();
    _lastYear.clear();
    _results.clear();
    _loading = false;
    _searched = false;
    _loadingMore = false;
    _yearApplied = false;
    _page = 1;
    _totalPages = 1;
    Q_EMIT stateChanged();
}

// The arguments are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first wait.
QCoro::Task<> ImportSearchSheetController::searchFirstPage(QString query, QString year, quint64 generation)
{
    QPointer<ImportSearchSheetController> self(this);
    const auto timedOut = [this, generation] {
        if (generation != _generation)
            return;
        // Nothing came in time: the search found nothing, and its late answer belongs to no generation.
        ++_generation;
        finishFirstPage({}, false);
    };
    bool useYear = !year.isEmpty();
    QCoro::Task<QVariantMap> searching = fetch(titleQuery(query, useYear ? year : QString()), 1, timedOut);
    QVariantMap answer = co_await std::move(searching);
    // The pointer is tested first: if the controller was destroyed during the wait, _generation no
    // longer exists.
    if (!self || generation != _generation)
        co_return;
    // A failed request also comes back empty and so gets the second try by title. A time-out does
    // not: it raised the generation, and the check above has ended the search.
    if (useYear && entriesOf(answer).isEmpty()) {
        useYear = false;
        QCoro::Task<QVariantMap> titleAlone = fetch(titleQuery(query, QString()), 1, timedOut);
        answer = co_await std::move(titleAlone);
        if (!self || generation != _generation)
            co_return;
    }
    finishFirstPage(answer, useYear);
}

void ImportSearchSheetController::finishFirstPage(const QVariantMap &answer, bool useYear)
{
    _results.clear();
    _results.append(entriesOf(answer));
    _loading = false;
    // Without pagination numbers both values become 1, and page 1 of 1 stops further loading.
    _page = paginationValue(answer, u"page"_s, 1);
    _totalPages = paginationValue(answer, u"total_pages"_s, 1);
    _loadingMore = false;
    _searched = true;
    _yearApplied = useYear;
    Q_EMIT stateChanged();
}

void ImportSearchSheetController::scrolled(qreal offset, qreal maxOffset)
{
    if (_loading || _loadingMore || !_searched || _page >= _totalPages)
        return;
    // With a maxOffset of 1000, loading starts at offset 720. A list too short to scroll, with
    // both values 0, qualifies at once.
    if (offset >= maxOffset - loadMoreDistance)
        loadMore();
}

void ImportSearchSheetController::loadMore()
{
    if (_loadingMore || _loading || _page >= _totalPages || _lastQuery.isEmpty())
        return;
    // Set before the request, so that scroll events arriving meanwhile do not ask for the same
    // page again.
    _loadingMore = true;
    Q_EMIT stateChanged();
    // The shown search's own year: what the year field holds now may already be another.
    searchFurtherPage(_lastQuery, _lastYear, _yearApplied, _page + 1, _generation);
}

QCoro::Task<> ImportSearchSheetController::searchFurtherPage(QString query, QString year, bool useYear, int page,
                                                             quint64 generation)
{
    QPointer<ImportSearchSheetController> self(this);
    const auto timedOut = [this, generation, page] {
        if (generation != _generation)
            return;
        // The late answer now fails the check after the wait, so the page is not counted twice;
        // later pages run under the new generation.
        ++_generation;
        finishFurtherPage({}, page);
    };
    QCoro::Task<QVariantMap> loading = fetch(titleQuery(query, useYear ? year : QString()), page, timedOut);
    const QVariantMap answer = co_await std::move(loading);
    // A page of a search that a newer one replaced is never appended.
    if (!self || generation != _generation)
        co_return;
    finishFurtherPage(answer, page);
}

void ImportSearchSheetController::finishFurtherPage(const QVariantMap &answer, int requestedPage)
{
    // A failed page adds nothing but counts as loaded, so the next scroll asks for the one after it.
    _page = paginationValue(answer, u"page"_s, requestedPage);
    // A missing total keeps the old one: if page 3 of 5 fails, _page becomes 3, the total stays 5
    // and page 4 is next.
    _totalPages = paginationValue(answer, u"total_pages"_s, _totalPages);
    _results.append(entriesOf(answer));
    _loadingMore = false;
    _searched = true;
    Q_EMIT stateChanged();
}

QCoro::Task<QVariantMap> ImportSearchSheetController::fetch(QueryItems filters, int page,
                                                            std::function<void()> onTimeout)
{
    QPointer<ImportSearchSheetController> self(this);
    const quint64 turn = _requestTurn.begin(std::move(onTimeout));
    QVariantMap answer;
    try {
        QCoro::Task<QVariantMap> request = ReelmondeApi::getLibrary(perPage, std::move(filters), page);
        answer = co_await std::move(request);
    } catch (const std::exception &) {
        // A search that fails in any way finds nothing.
        answer.clear();
    }
    // The turn belongs to the controller, so it may be ended only while the controller exists; the
    // local answer is returned either way.
    if (self)
        _requestTurn.end(turn);
    co_return answer;
}

QVariant ImportSearchSheetController::entryAt(int index) const
{
    // An index outside the list gives an invalid QVariant instead of reading past the end.
    if (index < 0 || index >= _results.entries().size())
        return {};
    return QVariant::fromValue(_results.entries().at(index));
}
