#pragma once

#include "import/import_row.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

/// What one row is searched by.
struct ImportRowQuery
{
    QString title;
    QString year;
};

/// Matches import rows against the community library, a few rows at a time. A run searches every row of
/// its queries once, by title and year first and by title alone when that finds nothing (or at once when
/// the year is empty); by title alone only the entries of that very title count (ImportTitleKey). Runs are
/// numbered: starting a new run or cancelling stops the current one, whose workers end at their next step
/// and whose late answers are dropped unseen. Only the current run reports.
class ImportLibraryMatcher : public QObject
{
    Q_OBJECT

public:
    /// Searches in flight at once, at most.
    static constexpr int maxWorkers = 4;
    /// Entries asked for per search; at most this many become a row's candidates.
    static constexpr int entriesPerSearch = 8;

    using QObject::QObject;

    /// Starts a run over the rows' queries, in row order; any earlier run stops.
    void start(QList<ImportRowQuery> queries);
    /// Stops the current run; it reports nothing more.
    void cancel();

    /// The number of the current run (raised by start and by cancel).
    int generation() const { return _generation; }
    /// A run is searching and has not been cancelled or replaced.
    bool isRunning() const { return _running; }

Q_SIGNALS:
    /// One row of the current run has been searched: its matches in the site's order (possibly none).
    void rowMatched(int row, const QList<ImportMatch> &matches);
    /// Every row of the current run has been searched.
    void finished();

private:
    struct Run;

    QCoro::Task<> process(std::shared_ptr<Run> run);
    QCoro::Task<> worker(std::shared_ptr<Run> run);
    QCoro::Task<QList<ImportMatch>> searchLibrary(ImportRowQuery query, std::shared_ptr<Run> run);
    /// The run is still the current one and was not cancelled.
    bool stillActive(const Run &run) const;

    int _generation = 0;
    bool _cancelled = false;
    bool _running = false;
};
