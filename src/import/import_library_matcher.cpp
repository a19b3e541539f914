/*
 * Searches the library for a list of rows with up to four cooperating coroutines and reports the
 * matches row by row. start wraps the queries in a Run; process launches the workers, waits for
 * them and emits finished; each worker takes rows from the Run until none are left and awaits
 * searchLibrary for each. After a wait, the code checks that the matcher still exists and that its
 * generation is still the run's before it touches members or emits.
 */
#include "import/import_library_matcher.h"

#include "api/reelmonde_api.h"
#include "import/import_title_key.h"
#include "model/library/library_entry.h"

#include <QPointer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// Held by shared pointer in each coroutine, so the queries and the cursor stay valid until the
// last of them ends, even after the matcher is destroyed or a newer run has begun.
struct ImportLibraryMatcher::Run
{
    int generation = 0;
    QList<ImportRowQuery> queries;
    /// The next row a worker takes; workers share it, and only interleave at their waits.
    qsizetype nextRow = 0;
};

namespace {

QueryItems titleFilters(const ImportRowQuery &query, bool withYear)
{
    QueryItems filters {{u"opcion_busqueda"_s, u"title"_s}, {u"texto_busqueda"_s, query.title}};
    if (withYear) {
        filters.append({u"year_min"_s, query.year});
        filters.append({u"year_max"_s, query.year});
    }
    return filters;
}

// The first entries of a library answer's "posts" as matches; a failed search has none. With `sameTitleAs`,
// only the entries whose title or original title is that title count: the site's search finds every title
// that contains the text, and "EO" is not "Romeo + Juliet".
QList<ImportMatch> matchesOf(const QVariantMap &answer, const QString &sameTitleAs = {})
{
    QList<ImportMatch> matches;
    for (const QVariant &post : answer.value(u"posts"_s).toList()) {
        // The limit counts accepted matches, so posts skipped below do not use it up.
        if (matches.size() == ImportLibraryMatcher::entriesPerSearch)
            break;
        if (!post.canConvert<LibraryEntry>())
            continue;
        const LibraryEntry entry = post.value<LibraryEntry>();
        // An empty sameTitleAs turns the comparison off, as for the search with a year. Otherwise
        // one equal title, shown or original, is enough.
        if (!sameTitleAs.isEmpty() && !ImportTitleKey::same(sameTitleAs, entry.title)
            && !ImportTitleKey::same(sameTitleAs, entry.originalTitle))
            continue;
        matches.append(ImportMatch::fromEntry(entry));
    }
    return matches;
}

} // namespace

void ImportLibraryMatcher::start(QList<ImportRowQuery> queries)
{
    ++_generation;
    _cancelled = false;
    // Set before process is called, since that coroutine starts at once: with no queries it emits
    // finished before start returns.
    _running = true;
    auto run = std::make_shared<Run>();
    run->generation = _generation;
    run->queries = std::move(queries);
    process(std::move(run));
}

void ImportLibraryMatcher::cancel()
{
    ++_generation;
    _cancelled = true;
    _running = false;
}

bool ImportLibraryMatcher::stillActive(const Run &run) const
{
    return !_cancelled && _generation == run.generation;
}

QCoro::Task<> ImportLibraryMatcher::process(std::shared_ptr<Run> run)
{
    QPointer<ImportLibraryMatcher> self(this);
    // The inner maximum keeps the upper bound at 1 or more, as std::clamp needs. No rows give one
    // worker that ends at once, 2 rows give 2 workers and 100 rows give 4.
    const qsizetype workerCount = std::clamp<qsizetype>(maxWorkers, 1, std::max<qsizetype>(run->queries.size(), 1));
    std::vector<QCoro::Task<>> workers;
    workers.reserve(std::size_t(workerCount));
    for (qsizetype i = 0; i < workerCount; ++i)
        workers.push_back(worker(run));
    // The workers started when they were created, so awaiting them one after another only collects
    // them and does not run them in turn.
    for (QCoro::Task<> &running : workers)
        co_await std::move(running);
    if (!self || !stillActive(*run))
        co_return;
    // Cleared before the signal, so a slot sees isRunning as false and can start a new run.
    _running = false;
    Q_EMIT finished();
}

QCoro::Task<> ImportLibraryMatcher::worker(std::shared_ptr<Run> run)
{
    QPointer<ImportLibraryMatcher> self(this);
    while (self && stillActive(*run)) {
        if (run->nextRow >= run->queries.size())
            co_return;
        // The cursor is read and raised with no wait in between, so two workers cannot take the
        // same row.
        const qsizetype row = run->nextRow++;
        QCoro::Task<QList<ImportMatch>> searching = searchLibrary(run->queries.at(row), run);
        const QList<ImportMatch> matches = co_await std::move(searching);
        if (!self || !stillActive(*run))
            co_return;
        // Rows can be reported out of order when a later search is answered first, so receivers
        // must go by the row number.
        Q_EMIT rowMatched(int(row), matches);
    }
}

QCoro::Task<QList<ImportMatch>> ImportLibraryMatcher::searchLibrary(ImportRowQuery query, std::shared_ptr<Run> run)
{
    QPointer<ImportLibraryMatcher> self(this);
    const auto active = [&self, &run] { return self && self->stillActive(*run); };
    // Catching here keeps a failed search from ending its worker: the row is reported without
    // matches and the next one is taken.
    try {
        if (!query.year.isEmpty()) {
            if (!active())
                co_return QList<ImportMatch>();
            const QueryItems withYear = titleFilters(query, true);
            QCoro::Task<QVariantMap> searching = ReelmondeApi::getLibrary(entriesPerSearch, withYear, 1);
            const QVariantMap answer = co_await std::move(searching);
            if (!active())
                co_return QList<ImportMatch>();
            QList<ImportMatch> matches = matchesOf(answer);
            if (!matches.isEmpty())
                co_return matches;
        }
        if (!active())
            co_return QList<ImportMatch>();
        const QueryItems titleOnly = titleFilters(query, false);
        QCoro::Task<QVariantMap> searching = ReelmondeApi::getLibrary(entriesPerSearch, titleOnly, 1);
        const QVariantMap answer = co_await std::move(searching);
        if (!active())
            co_return QList<ImportMatch>();
        co_return matchesOf(answer, query.title);
    } catch (const std::exception &) {
        // A search that fails in any way finds nothing; the member can search by hand.
        co_return QList<ImportMatch>();
    }
}
