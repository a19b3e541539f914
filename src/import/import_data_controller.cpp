/*
 * Runs the import page as a state machine: a file is loaded by a coroutine, its rows go to the
 * matcher, the matcher's signals fill the row model, and the reviewed rows are posted by a second
 * coroutine. The stage is the shared guard, and actions and late answers that do not fit it are
 * ignored. Stage changes go through setStage, which also refreshes the apply state and the offered
 * source. Data is set before the stage that shows it, so listeners to stageChanged find it ready.
 */
#include "import/import_data_controller.h"

#include "generated/s.h"
#include "import/import_file_reader.h"
#include "import/import_poster.h"
#include "import/import_sources.h"
#include "model/library/library_entry.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString interfaceLanguage()
{
    // Falls back to English when no accessor S is current.
    return S::current() ? S::current()->languageCode() : u"en"_s;
}

} // namespace

ImportDataController::ImportDataController(QObject *parent)
    : QObject(parent)
    , _languageCode(interfaceLanguage())
    , _postTimeout(ImportPoster::defaultTimeout)
{
    // _rows is declared before _shownRows, so the filter model is destroyed before its source.
    // Keep that order.
    _shownRows.setSourceModel(&_rows);
    _rows.setLanguage(_languageCode);
    // Row counts decide applyCount and canApply, so a change in the model is passed on as
    // applyChanged.
    connect(&_rows, &ImportRowsModel::countsChanged, this, &ImportDataController::applyChanged);
    connect(&_matcher, &ImportLibraryMatcher::rowMatched, this, &ImportDataController::onRowMatched);
    connect(&_matcher, &ImportLibraryMatcher::finished, this, &ImportDataController::onMatchingFinished);
}

void ImportDataController::setLanguageCode(const QString &code)
{
    if (code == _languageCode)
        return;
    _languageCode = code;
    _rows.setLanguage(code);
    // The source is corrected before languageCodeChanged goes out, so in idle a listener that
    // reads the offered sources finds the selected one among them.
    keepSourceOffered();
    Q_EMIT languageCodeChanged();
    // The source's texts follow the language.
    Q_EMIT sourceChanged();
}

void ImportDataController::keepSourceOffered()
{
    // Only the idle screen chooses a source: a file being matched or reviewed keeps the source it was read
    // as, and the choice is made again when the page is back to idle.
    if (_stage != ImportStage::Idle)
        return;
    const QList<ImportSource> offered = offeredImportSources(_languageCode);
    if (offered.contains(_source))
        return;
    // Taking the first entry needs a non-empty list: every language must be offered at least one
    // source.
    _source = offered.first();
    setError({});
    Q_EMIT sourceChanged();
}

QVariantList ImportDataController::offeredSources() const
{
    QVariantList sources;
    for (const ImportSource source : offeredImportSources(_languageCode))
        sources.append(
            QVariantMap {{u"source"_s, QVariant::fromValue(source)}, {u"label"_s, platformConfig(source).label}});
    return sources;
}

void ImportDataController::setSource(ImportSource source)
{
    if (_stage != ImportStage::Idle || !offeredImportSources(_languageCode).contains(source))
        return;
    // Cleared before the equality test, so choosing the current source again also dismisses the
    // error.
    setError({});
    if (source == _source)
        return;
    _source = source;
    Q_EMIT sourceChanged();
}

QString ImportDataController::sourceLabel() const
{
    return platformConfig(_source).label;
}

QString ImportDataController::instructions() const
{
    const S *s = S::current();
    switch (_source) {
    case ImportSource::Letterboxd:
        return s->letterboxdImportDescription();
    case ImportSource::Tmdb:
        return s->importDescriptionTmdb();
    case ImportSource::Filmaffinity:
        return s->importDescriptionFilmaffinity();
    }
    return {};
}

QVariantList ImportDataController::acceptedFiles() const
{
    QVariantList files;
    for (const ImportFileDescriptor &file : platformConfig(_source).files)
        files.append(
            QVariantMap {{u"name"_s, file.shownName()}, {u"destination"_s, importDestinationLabel(file.kind)}});
    return files;
}

QStringList ImportDataController::fileExtensions() const
{
    if (platformConfig(_source).hasHtmlFiles())
        return {u"csv"_s, u"html"_s};
    return {u"csv"_s};
}

QVariant ImportDataController::fileKindValue() const
{
    // A variant holding nullptr reaches QML as null; an empty QVariant would arrive as undefined.
    return _fileKind ? QVariant::fromValue(*_fileKind) : QVariant::fromValue(nullptr);
}

QVariant ImportDataController::customListNameValue() const
{
    return _customListName ? QVariant(*_customListName) : QVariant::fromValue(nullptr);
}

QString ImportDataController::listName() const
{
    if (!_fileKind)
        return S::current()->profileTabLists();
    // A custom list whose page gave no name uses the general label for lists.
    if (*_fileKind == ImportFileKind::CustomList)
        return _customListName.value_or(S::current()->profileTabLists());
    return importDestinationLabel(*_fileKind);
}

void ImportDataController::setStatusFilter(ImportStatusFilter filter)
{
    // The filter is held by _shownRows alone; there is no copy here to keep in step.
    if (filter == _shownRows.filter())
        return;
    _shownRows.setFilter(filter);
    Q_EMIT statusFilterChanged();
}

void ImportDataController::setOverwrite(bool overwrite)
{
    if (overwrite == _overwrite)
        return;
    _overwrite = overwrite;
    Q_EMIT overwriteChanged();
}

int ImportDataController::applyCount() const
{
    // With no file loaded the optional equals no kind, so the plain applicable count is used.
    return _fileKind == ImportFileKind::Reviews ? _rows.applicableWithReviewCount() : _rows.applicableCount();
}

bool ImportDataController::canApply() const
{
    // Pending rows block applying because their matches may still change what would be posted.
    if (_rows.applicableCount() == 0 || _rows.pendingCount() > 0)
        return false;
    const QList<ImportRow> &rows = _rows.rows();
    return std::none_of(rows.cbegin(), rows.cend(),
                        [](const ImportRow &row) { return row.status == ImportRowStatus::Multiple && !row.selected; });
}

void ImportDataController::loadFile(const QUrl &file)
{
    if (_stage != ImportStage::Idle)
        return;
    // Raised before the address is checked, so even a refused address replaces a load still being
    // read.
    const quint64 serial = ++_loadSerial;
    if (!file.isLocalFile()) {
        // The replaced load returns without touching the reading flag, so it has to be lowered
        // here.
        setReading(false);
        setError(S::current()->letterboxdErrReadFile(u"Not a local file"_s));
        return;
    }
    load(file.toLocalFile(), _source, serial);
}

// The path is taken by value because the coroutine outlives the call; a reference could dangle
// once it suspends.
QCoro::Task<> ImportDataController::load(QString path, ImportSource source, quint64 serial)
{
    // The controller may be destroyed during the wait, so self is tested before any member is used
    // after it. A replaced load leaves reading on for the newer load that now owns it: with
    // serials 1 and 2 started, only 2 lowers it.
    QPointer<ImportDataController> self(this);
    setReading(true);
    QCoro::Task<ImportFileLoad> reading = loadImportFile(std::move(path), source);
    const ImportFileLoad loaded = co_await std::move(reading);
    // The page closed, a newer load started, or the page left idle meanwhile: this load is dropped.
    if (!self || serial != _loadSerial || _stage != ImportStage::Idle)
        co_return;
    setReading(false);
    if (loaded.failure != ImportFileLoad::Failure::None) {
        setError(loaded.failureText());
        co_return;
    }
    beginMatching(loaded);
}

void ImportDataController::beginMatching(const ImportFileLoad &load)
{
    _fileKind = load.descriptor->kind;
    _customListName = load.parsed.listName;
    // One query per row in the same order, so the row number the matcher reports is the row's
    // index in the model.
    QList<ImportRowQuery> queries;
    queries.reserve(load.parsed.rows.size());
    for (const ImportRow &row : load.parsed.rows)
        queries.append({row.title, row.year});
    _rows.setRows(load.parsed.rows);
    setProgress(0, int(load.parsed.rows.size()));
    setError({});
    setStatusFilter(ImportStatusFilter::AllRows);
    Q_EMIT fileChanged();
    // The stage has to be Processing before the matcher starts, since onRowMatched and
    // onMatchingFinished drop anything that arrives in another stage.
    setStage(ImportStage::Processing);
    _matcher.start(std::move(queries));
}

void ImportDataController::onRowMatched(int row, const QList<ImportMatch> &matches)
{
    if (_stage != ImportStage::Processing)
        return;
    _rows.recordMatches(row, matches);
    // Progress counts calls, so it reaches the total only when each row is reported exactly once.
    // With 40 rows, the tenth report gives 10 of 40.
    setProgress(_processed + 1, _total);
}

void ImportDataController::onMatchingFinished()
{
    if (_stage != ImportStage::Processing)
        return;
    // Runs after the last match, since repeated entries can only be seen across all rows, and
    // before Review shows them.
    _rows.askWhereEntriesRepeat();
    setStage(ImportStage::Review);
}

void ImportDataController::dragEntered()
{
    if (_stage == ImportStage::Idle)
        setDragging(true);
}

void ImportDataController::dragLeft()
{
    if (_stage == ImportStage::Idle)
        setDragging(false);
}

void ImportDataController::drop(const QList<QUrl> &files)
{
    if (_stage != ImportStage::Idle)
        return;
    setDragging(false);
    if (!files.isEmpty())
        loadFile(files.first());
}

void ImportDataController::cancelMatching()
{
    if (_stage != ImportStage::Processing)
        return;
    // The matcher is stopped before the rows are cleared, so that its run does not go on for rows
    // that are gone.
    _matcher.cancel();
    setProgress(0, 0);
    clearFile();
}

bool ImportDataController::goBack()
{
    switch (_stage) {
    case ImportStage::Idle:
        return true;
    case ImportStage::Processing:
        cancelMatching();
        return false;
    case ImportStage::Review:
    case ImportStage::Done:
        clearFile();
        return false;
    case ImportStage::Importing:
        // The post cannot be taken back; its answer decides where the page goes.
        return false;
    }
    return false;
}

void ImportDataController::clearFile()
{
    _fileKind.reset();
    _customListName.reset();
    _rows.setRows({});
    setError({});
    setStatusFilter(ImportStatusFilter::AllRows);
    Q_EMIT fileChanged();
    // Comes last, so the idle screen appears with the file, rows, error and filter already reset.
    // It also lets a source put off by a language change during the run be corrected.
    setStage(ImportStage::Idle);
}

void ImportDataController::apply()
{
    if (_stage != ImportStage::Review || !_fileKind)
        return;
    // A snapshot of the rows to post; the request is built from it and not from the live model.
    const QList<ImportRow> applicable = _rows.applicableRows();
    if (applicable.isEmpty()) {
        setError(S::current()->letterboxdErrNoValid());
        return;
    }
    setError({});
    std::optional<ApiRequest> request
        = ImportPoster::request(*_fileKind, applicable, _overwrite, _customListName, _postTimeout);
    if (!request) {
        // A reviews file none of whose reviews is long enough: nothing to send, every row skipped.
        ImportPostOutcome nothingSent;
        // Goes straight from Review to Done, without Importing. Three applicable rows give 0
        // imported, 0 updated and 3 skipped.
        nothingSent.done = true;
        nothingSent.skipped = int(applicable.size());
        finishImport(nothingSent);
        return;
    }
    setStage(ImportStage::Importing);
    post(std::move(*request));
}

QCoro::Task<> ImportDataController::post(ApiRequest request)
{
    QPointer<ImportDataController> self(this);
    QCoro::Task<ImportPostOutcome> posting = ImportPoster::post(std::move(request));
    const ImportPostOutcome outcome = co_await std::move(posting);
    // If the page closed during the post, the answer is dropped; the request itself may still have
    // taken effect on the server.
    if (!self)
        co_return;
    finishImport(outcome);
}

void ImportDataController::finishImport(const ImportPostOutcome &outcome)
{
    if (!outcome.done) {
        setError(outcome.errorMessage);
        // A failed post returns to Review with the rows and choices kept, so the member can apply
        // again.
        setStage(ImportStage::Review);
        return;
    }
    setResult(outcome.imported, outcome.updated, outcome.skipped);
    setError({});
    setStage(ImportStage::Done);
}

void ImportDataController::omitRow(int row)
{
    // Rows are fixed outside Review: while importing, the request has already been built from
    // them.
    if (_stage == ImportStage::Review)
        _rows.omitRow(row);
}

void ImportDataController::restoreRow(int row)
{
    if (_stage == ImportStage::Review)
        _rows.restoreRow(row);
}

void ImportDataController::omitAllConflicts()
{
    if (_stage == ImportStage::Review)
        _rows.omitAllConflicts();
}

void ImportDataController::chooseEntry(int row, const QVariant &entry)
{
    // The entry comes from QML as an untyped value; anything that is not a LibraryEntry is
    // ignored.
    if (_stage != ImportStage::Review || !entry.canConvert<LibraryEntry>())
        return;
    _rows.chooseMatch(row, ImportMatch::fromEntry(entry.value<LibraryEntry>()));
}

void ImportDataController::setStage(ImportStage stage)
{
    if (stage == _stage)
        return;
    _stage = stage;
    // Drag events are ignored outside idle, so a highlight left on here would not be cleared by
    // dragLeft.
    if (stage != ImportStage::Idle)
        setDragging(false);
    Q_EMIT stageChanged();
    Q_EMIT applyChanged();
    // Does nothing unless the new stage is Idle, where a language changed during the run may no
    // longer offer the source.
    keepSourceOffered();
}

void ImportDataController::setError(const QString &error)
{
    if (error == _error)
        return;
    _error = error;
    Q_EMIT errorChanged();
}

void ImportDataController::setReading(bool reading)
{
    if (reading == _reading)
        return;
    _reading = reading;
    Q_EMIT readingChanged();
}

void ImportDataController::setDragging(bool dragging)
{
    if (dragging == _dragging)
        return;
    _dragging = dragging;
    Q_EMIT draggingChanged();
}

void ImportDataController::setProgress(int processed, int total)
{
    // Both numbers share one signal, so they are stored together before it goes out and a listener
    // never sees a new count with an old total.
    if (processed == _processed && total == _total)
        return;
    _processed = processed;
    _total = total;
    Q_EMIT progressChanged();
}

void ImportDataController::setResult(int imported, int updated, int skipped)
{
    // An import with the same three counts as the last one sends no signal; stageChanged still
    // announces its end.
    if (imported == _imported && updated == _updated && skipped == _skipped)
        return;
    _imported = imported;
    _updated = updated;
    _skipped = skipped;
    Q_EMIT resultChanged();
}
