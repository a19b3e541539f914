/*
 * Drives the entry page: it opens the pager on the given entry, loads data for whichever entry is
 * current, and supplies the page's texts, sharing and refresh. The opening properties are only
 * stored until componentComplete calls start, which reads them once. From then on the pager says
 * which entry is current, the cache holds the data per entry, and the server search reacts to what
 * the cache has loaded; their signals are passed on to the page. Callbacks given to the cache and
 * the scheduler hold a QPointer, so one that runs late finds null instead of a destroyed
 * controller.
 */
#include "page/entry/library_entry_navigator_controller.h"

#include "api/reelmonde_api.h"
#include "generated/s.h"
#include "page/entry/library_entry_qml_values.h"
#include "utils/library_entry_viewer_title.h"
#include "widget/kit/scroll/after_next_frame.h"

#include <QJSValue>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using LibraryEntryQmlValues::plain;

// Items that entryCard does not accept are dropped, so the result can be shorter than the list
// given.
QList<LibraryEntry> libraryEntriesOf(const QVariant &given)
{
    QList<LibraryEntry> entries;
    for (const QVariant &item : plain(given).toList()) {
        if (std::optional<LibraryEntry> entry = LibraryEntryQmlValues::entryCard(item))
            entries.append(*entry);
    }
    return entries;
}

// Keeps "no value" apart from 0: undefined, null and text that is not a number give none, while 0
// is a number like the others.
std::optional<int> wholeNumberOf(const QVariant &given)
{
    const QVariant value = plain(given);
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return number;
}

// A QVariantMap iterates by key, so the items come out in key order and not in the order QML wrote
// them.
QueryItems queryItemsOf(const QVariantMap &query)
{
    QueryItems items;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        items.append({it.key(), it.value().toString()});
    return items;
}

} // namespace

LibraryEntryNavigatorController::LibraryEntryNavigatorController(QObject *parent)
    : QObject(parent)
{
    connect(&_pager, &EntryPager::changed, this, &LibraryEntryNavigatorController::currentChanged);
    // The loads are requested before the signal goes out. The pager's plain `changed` above is
    // passed on without starting a load.
    connect(&_pager, &EntryPager::currentChanged, this, [this] {
        ensureCurrentEntryData();
        Q_EMIT currentChanged();
    });
    // A function is handed over instead of the list, since the list is still empty while the
    // constructor runs.
    _redeemer.setPageEntries([this] { return _pageEntries; });
    _redeemer.setResumeSetsReload([this] { return _serverSearch.loadActivePlaybackProgressKeys(); });
    connect(&_listActions, &EntryListActions::busyChanged, this, &LibraryEntryNavigatorController::entryDataChanged);
    connect(&_cache, &EntryDataCache::detailLoaded, &_serverSearch, &LibraryEntryServerSearch::detailLoaded);
    connect(&_cache, &EntryDataCache::aporteLoaded, &_serverSearch,
            &LibraryEntryServerSearch::ensurePlaybackProgressLoaded);
    connect(&_serverSearch, &LibraryEntryServerSearch::changed, this,
            &LibraryEntryNavigatorController::entryDataChanged);
    // The title is made from the cached detail, so new data for the current entry must refresh the
    // current values too, though the pager has not moved. With entry 7 current, a change to entry
    // 8 emits entryDataChanged alone.
    connect(&_cache, &EntryDataCache::entryChanged, this, [this](int entryId) {
        Q_EMIT entryDataChanged(entryId);
        if (entryId == currentEntryId())
            Q_EMIT currentChanged();
    });
}

void LibraryEntryNavigatorController::componentComplete()
{
    // A kit that was set beforehand is kept; the engine's kit is only the default.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        setUiKit(UiKit::of(engine));
    // Declared in its page, whose rows ask for redeems.
    _redeemer.setPage(qobject_cast<QQuickItem *>(parent()));
    // Comes last, when QML has set the declared properties and the kit and the page are in place.
    start();
}

// Assigning it after start does not move the pager, which has already been given its opening. The
// same holds for the other opening setters.
void LibraryEntryNavigatorController::setEntry(const QVariant &entry)
{
    _entry = entry;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setEntryId(int id)
{
    if (_entryId == id)
        return;
    _entryId = id;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setLibraryPage(int page)
{
    if (_libraryPage == page)
        return;
    _libraryPage = page;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setIndexInPage(int index)
{
    if (_indexInPage == index)
        return;
    _indexInPage = index;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setPageEntries(const QVariantList &entries)
{
    // Still read after start: the redeemer asks for the list through the function set in the
    // constructor.
    _pageEntries = entries;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setQuery(const QVariantMap &query)
{
    if (_query == query)
        return;
    _query = query;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setSiblingEntries(const QVariant &entries)
{
    _siblingEntries = entries;
    Q_EMIT openingChanged();
}

void LibraryEntryNavigatorController::setSiblingIndex(const QVariant &index)
{
    _siblingIndex = index;
    Q_EMIT openingChanged();
}

QVariant LibraryEntryNavigatorController::scrollToReviewIdValue() const
{
    // A null pointer reaches QML as null, whereas an empty QVariant would arrive as undefined.
    return _scrollToReviewId ? QVariant(*_scrollToReviewId) : QVariant::fromValue(nullptr);
}

void LibraryEntryNavigatorController::setScrollToReviewId(const QVariant &id)
{
    const std::optional<int> number = wholeNumberOf(id);
    if (_scrollToReviewId == number)
        return;
    _scrollToReviewId = number;
    Q_EMIT reviewScrollChanged();
}

void LibraryEntryNavigatorController::setWindow(QQuickWindow *window)
{
    if (_window == window)
        return;
    _window = window;
    Q_EMIT windowChanged();
}

void LibraryEntryNavigatorController::start()
{
    if (_started)
        return;
    // Set before the pager starts, so a second call does nothing, even one made by a handler while
    // `_pager.start` is still running.
    _started = true;
    EntryPager::Opening opening;
    opening.entry = LibraryEntryQmlValues::entryCard(_entry);
    opening.entryId = _entryId;
    opening.page = _libraryPage;
    opening.indexInPage = _indexInPage;
    opening.pageEntries = libraryEntriesOf(_pageEntries);
    opening.query = queryItemsOf(_query);
    const QVariant siblings = plain(_siblingEntries);
    // Without siblings `listEntries` keeps its default, so null and undefined are not turned into
    // a given list.
    if (siblings.isValid() && !siblings.isNull())
        opening.listEntries = libraryEntriesOf(siblings);
    opening.listIndex = wholeNumberOf(_siblingIndex);
    // The card's id wins over the separate entry id, and 0 leaves the initial id unset. It is not
    // updated when the reader pages on, because the scroll to a review belongs to the entry the
    // page opened with. It is set before the pager starts, so handlers of the pager's signals can
    // already rely on it.
    const int initial = opening.entry ? opening.entry->id : _entryId;
    if (initial != 0)
        _initialEntryId = initial;
    _pager.start(opening);
}

void LibraryEntryNavigatorController::scheduleAfterFrame(std::function<void()> step)
{
    // An installed scheduler takes over the timing completely; the window's next frame is then not
    // awaited.
    if (_scheduler) {
        _scheduler(std::move(step));
        return;
    }
    // After the frame that shows the entry.
    runAfterNextFrame(_window, this, std::move(step));
}

// The detail is requested at once and the rest after the next frame, so the entry can be drawn
// first. The id is captured by value: if the reader has moved on by then, the work still goes to
// the entry it was scheduled for.
void LibraryEntryNavigatorController::ensureCurrentEntryData()
{
    const int id = currentEntryId();
    if (id < 1)
        return;
    _cache.ensureDetail(id);
    QPointer<LibraryEntryNavigatorController> self(this);
    scheduleAfterFrame([self, id] {
        if (!self)
            return;
        self->_cache.loadSecondaryEntryData(id);
        self->_serverSearch.searchIfNotSearched(id);
    });
}

// The fallback is used twice: the title helper gets it, and it also replaces a result that is
// blank once trimmed. The cached detail takes part, so the title can change when the detail
// arrives.
QString LibraryEntryNavigatorController::title() const
{
    const QString fallback = _pager.fallbackInitialTitle();
    QString shown = fallback;
    if (const std::optional<LibraryEntry> entry = _pager.currentEntry())
        shown = libraryEntryViewerDisplayTitle(*entry, _cache.detail(currentEntryId()), fallback);
    shown = shown.trimmed();
    return shown.isEmpty() ? fallback : shown;
}

QString LibraryEntryNavigatorController::counterText() const
{
    if (_pager.mode() != EntryPager::Mode::List)
        return {};
    // The index counts from 0, so index 2 among 10 entries reads "3 / 10".
    return QString::number(_pager.indexInPage() + 1) + u" / "_s + QString::number(_pager.count());
}

QString LibraryEntryNavigatorController::pageChipText() const
{
    // List mode has the counter and the other modes have the chip, so the two texts are never both
    // filled.
    if (_pager.mode() == EntryPager::Mode::List || _pager.totalPages() == -1)
        return {};
    return S::current()->libraryDetailPageShort(_pager.page(), _pager.totalPages());
}

// The order of the tests matters. A current entry wins over a running load and over an error, so
// what is shown stays in place while another page loads or fails; the error state appears only
// when there is no entry to show.
QString LibraryEntryNavigatorController::contentState() const
{
    const bool hasCurrent = _pager.currentEntry().has_value();
    if (_pager.loadingPage() && !hasCurrent)
        return u"loading"_s;
    if (hasCurrent)
        return u"entry"_s;
    if (_pager.hasPageError())
        return u"error"_s;
    return u"empty"_s;
}

QString LibraryEntryNavigatorController::contentError() const
{
    const QString text = _pager.pageError().trimmed();
    return text.isEmpty() ? S::current()->errorApiGeneric() : text;
}

// Reading does not use up the request: it stays pending until reviewScrollDone clears it, so it
// may be asked for repeatedly.
std::optional<int> LibraryEntryNavigatorController::pendingReviewScrollFor(int entryId) const
{
    if (!_initialEntryId || *_initialEntryId != entryId)
        return std::nullopt;
    return _scrollToReviewId;
}

void LibraryEntryNavigatorController::share()
{
    const int id = currentEntryId();
    const std::optional<LibraryEntry> entry = _pager.currentEntry();
    if (id < 1 || !entry || entry->id < 1 || !_kit)
        return;
    const QString url = ReelmondeApi::buildLibraryEntryPublicUrl(id);
    if (url.isEmpty())
        return;
    _kit->showShareLinkWithQrBottomSheet(url, S::current()->libraryEntryShareSubject(title()),
                                         S::current()->shareTooltip());
}

// Runs in two stages that end in `finish`. The flag `_refreshing` turns further requests away
// meanwhile, so each path through the callbacks has to reach `finish`, or the entry page could not
// be refreshed again.
void LibraryEntryNavigatorController::refreshCurrentEntryAndReviews()
{
    const int id = currentEntryId();
    if (id < 1 || _refreshing)
        return;
    // The cached data is cleared before the loads begin. The version is raised here at once,
    // whereas ratingApplied raises it only when its load reports back.
    _cache.clearForRefresh(id);
    ++_detailRefreshVersion;
    _refreshing = true;
    Q_EMIT sheetStateChanged();
    QPointer<LibraryEntryNavigatorController> self(this);
    const auto finish = [self] {
        if (!self)
            return;
        self->_refreshing = false;
        Q_EMIT self->sheetStateChanged();
    };
    // Detail and relations together; the contribution once both are in.
    auto outstanding = std::make_shared<int>(2);
    // The callback is copied into both loads, so the count lives behind a shared pointer: the
    // first to finish takes it from 2 to 1 and returns, the second reaches 0 and goes on. A plain
    // int would be copied along, and neither load would see the other's end. Each load must call
    // back exactly once.
    const auto oneDone = [self, id, outstanding, finish] {
        if (--*outstanding > 0 || !self)
            return;
        // The contribution is skipped when it is not wanted or is marked forbidden for this entry;
        // the refresh then ends directly.
        if (EntryDataCache::contributionWanted() && !self->_cache.aporteForbidden(id))
            self->_cache.loadEntryAporte(id, finish);
        else
            finish();
    };
    _cache.loadEntryDetail(id, oneDone);
    _cache.loadEntryRelations(id, oneDone);
}

void LibraryEntryNavigatorController::ratingApplied(int entryId)
{
    if (entryId < 1)
        return;
    QPointer<LibraryEntryNavigatorController> self(this);
    // The version changes in the callback, so whoever watches it looks again after the load has
    // ended and not while the old detail is still there.
    _cache.loadEntryDetail(entryId, [self] {
        if (!self)
            return;
        ++self->_detailRefreshVersion;
        Q_EMIT self->sheetStateChanged();
    });
}

// The error text and its entry id are set and cleared together, so the text can be matched to the
// entry it belongs to. Null or undefined means the load went well.
void LibraryEntryNavigatorController::reviewsLoaded(int entryId, const QVariant &errorText)
{
    const QVariant text = plain(errorText);
    if (text.isValid() && !text.isNull()) {
        _reviewsErrorText = text.toString();
        _reviewsErrorEntryId = entryId;
    } else {
        _reviewsErrorText.reset();
        _reviewsErrorEntryId.reset();
    }
    Q_EMIT sheetStateChanged();
}

void LibraryEntryNavigatorController::episodesLoaded(int entryId, const QVariant &errorText)
{
    const QVariant text = plain(errorText);
    // The new pair is built in locals first, so that it can be compared with the stored one before
    // anything is overwritten.
    std::optional<QString> newText;
    std::optional<int> newEntry;
    if (text.isValid() && !text.isNull()) {
        newText = text.toString();
        newEntry = entryId;
    }
    // The same report twice changes nothing and draws nothing again.
    if (newText == _episodesErrorText && newEntry == _episodesErrorEntryId)
        return;
    _episodesErrorText = newText;
    _episodesErrorEntryId = newEntry;
    Q_EMIT sheetStateChanged();
}

void LibraryEntryNavigatorController::reviewStatsChanged(int entryId, int total, bool viewerHasReview)
{
    if (entryId < 1)
        return;
    // Starts from the fullest figures at hand: those in the detail, else the cached list figures,
    // else defaults. Only the two review fields are replaced below, so the other figures are kept.
    EntryListStats stats = EntryDataCache::entryListStatsFromDetail(entryId, _cache.detail(entryId))
                               .value_or(_cache.listStats(entryId).value_or(EntryListStats()));
    // A report of 12 reviews over a stored 12 with the same viewer flag stops here; 13, or a
    // changed flag, goes to the cache.
    if (stats.reviews == total && stats.viewerHasReview == viewerHasReview)
        return;
    stats.reviews = total;
    stats.viewerHasReview = viewerHasReview;
    _cache.applyEntryListStats(entryId, stats);
}

void LibraryEntryNavigatorController::reviewScrollDone(int entryId)
{
    // Only the entry the page opened with can settle the request, and only while it is pending, so
    // a repeated report emits nothing.
    if (!_initialEntryId || *_initialEntryId != entryId || !_scrollToReviewId)
        return;
    _scrollToReviewId.reset();
    Q_EMIT reviewScrollChanged();
}
