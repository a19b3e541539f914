/*
 * Looks for an entry's media on the enabled media servers, keeps the hits by entry and signals
 * when they change. Each search has its own Run with a rising generation number; the coroutine
 * works on the Run alone, and finish takes its hits only if no newer search of the entry has
 * begun. detailLoaded, searchIfNotSearched, rescan and openMediaSettings decide when to search,
 * while stop only marks the Run. Found hits also trigger the load of the playback progress, unless
 * it was already asked for, from which the keys of media still in progress are built.
 */
#include "page/entry/files/library_entry_server_search.h"

#include "api/media/reelmonde_server_registry.h"
#include "api/reelmonde_api.h"
#include "core/local_media_cache_store.h"
#include "model/library/library_entry.h"
#include "model/media/playback_progress.h"
#include "page/entry/entry_data_cache.h"
#include "page/entry/entry_pager.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"

#include <QPointer>
#include <QQmlEngine>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using Texts = LibraryEntryMediaTexts;

// The ids of the enabled servers, in registry order: what a change of the media settings is measured by.
QStringList enabledServerIds()
{
    // openMediaSettings compares the whole list, so a new order of the same servers counts as a
    // change too.
    QStringList ids;
    for (const ReelmondeMediaServerRow &row : ReelmondeServerRegistry::enabledServers())
        ids.append(row.serverId.trimmed());
    return ids;
}

} // namespace

/// What one search asks, and the member's stop request, shared between the object and the running search so
/// that the search never needs the object.
struct LibraryEntryServerSearch::Run
{
    int entryId = 0;
    // Compared with _generationByEntry when the search ends, to tell whether a newer search has
    // replaced it.
    quint64 generation = 0;
    QString contentType;
    QStringList titles;
    /// Without a year the title search is not asked; the search by entry id always is.
    std::optional<QString> year;
    // Read between the waits: a request already sent is not cancelled, and its answer is still
    // used.
    bool stopRequested = false;
};

LibraryEntryServerSearch::LibraryEntryServerSearch(const EntryPager *pager, const EntryDataCache *cache,
                                                   QObject *parent)
    : QObject(parent)
    , _pager(pager)
    , _cache(cache)
{
}

LibraryEntryServerSearch::~LibraryEntryServerSearch() = default;

// Tries the pager's current entry, then its list, and at last makes an entry that holds only the
// id. Callers therefore have a card for whatever id they ask, and with the bare one the search
// texts rest on the detail and the pager's fallback title.
LibraryEntry LibraryEntryServerSearch::cardFor(int entryId) const
{
    if (const std::optional<LibraryEntry> current = _pager->currentEntry(); current && current->id == entryId)
        return *current;
    for (const LibraryEntry &entry : _pager->entries()) {
        if (entry.id == entryId)
            return entry;
    }
    LibraryEntry bare;
    bare.id = entryId;
    return bare;
}

QCoro::Task<> LibraryEntryServerSearch::search(int entryId)
{
    if (entryId < 1)
        co_return;
    // With no server enabled, the entry gets an empty result at once. Removing its generation also
    // makes a search still running fail the test in finish, so late hits cannot fill the list
    // again.
    if (ReelmondeServerRegistry::enabledServers().isEmpty()) {
        _running.remove(entryId);
        _stopped.remove(entryId);
        _runByEntry.remove(entryId);
        _generationByEntry.remove(entryId);
        _hitsByEntry.insert(entryId, {});
        Q_EMIT changed(entryId);
        co_return;
    }
    // Whatever the search needs from the pager and the cache is read here, before the first wait,
    // because both may have moved on or gone by the time the servers answer.
    const LibraryEntry card = cardFor(entryId);
    const QVariantMap detail = _cache->detail(entryId);
    auto run = std::make_shared<Run>();
    run->entryId = entryId;
    // A search already running for this entry is not stopped by the new number, only ignored when
    // it ends.
    run->generation = ++_generation;
    run->contentType = Texts::categorySlugNormalized(card, detail).value_or(QString());
    run->titles = Texts::titleCandidates(card, detail, _pager->fallbackInitialTitle());
    run->year = Texts::searchYear(card, detail);
    _running.insert(entryId);
    // A stop asked of an earlier search must not end this one.
    _stopped.remove(entryId);
    _generationByEntry.insert(entryId, run->generation);
    _runByEntry.insert(entryId, run);
    Q_EMIT changed(entryId);
    // The search holds its Run by shared pointer and can outlive this object; only the finish
    // below needs the object.
    QPointer<LibraryEntryServerSearch> self(this);
    EntryServerMediaHits hits;
    try {
        QCoro::Task<EntryServerMediaHits> searching = runSearch(run);
        hits = co_await std::move(searching);
    } catch (const std::exception &error) {
        // The registry's secure store can fail; the search then ends with nothing found.
        qCWarning(lcMediaServer) << "The media-server search failed:" << error.what();
    }
    // After an exception finish still runs, with empty hits, so the entry does not stay marked as
    // running.
    if (self)
        self->finish(entryId, run->generation, hits);
}

// With searches 4 and 5 of one entry, the end of 4 finds 5 noted and changes nothing; the end of 5
// clears the marks and stores its hits.
void LibraryEntryServerSearch::finish(int entryId, quint64 generation, const EntryServerMediaHits &hits)
{
    // An older search of the entry leaves the marks and the hits to the newer one.
    if (_generationByEntry.value(entryId) != generation)
        return;
    _running.remove(entryId);
    _stopped.remove(entryId);
    _generationByEntry.remove(entryId);
    _runByEntry.remove(entryId);
    _hitsByEntry.insert(entryId, hits);
    Q_EMIT changed(entryId);
    if (!hits.isEmpty())
        ensurePlaybackProgressLoaded();
}

// Asks by entry id first and by title only when that brought no match. The parameters are taken by
// value, so they stay alive in the coroutine's frame through both waits.
QCoro::Task<ReelmondeServerLookup> LibraryEntryServerSearch::lookup(std::shared_ptr<Run> run,
                                                                    ReelmondeServerClient client, QString token)
{
    QCoro::Task<ReelmondeServerLookup> byEntry = client.mediaByEntry(run->contentType, run->entryId, token);
    ReelmondeServerLookup found = co_await std::move(byEntry);
    // A failed first lookup goes on to the titles as well, and the second reply then replaces the
    // first, error included. It is that last reply which runSearch judges.
    if ((found.ok && !found.matches.isEmpty()) || !run->year || run->stopRequested)
        co_return found;
    QCoro::Task<ReelmondeServerLookup> byTitle = client.search(run->contentType, run->titles, token, *run->year);
    found = co_await std::move(byTitle);
    co_return found;
}

// Asks the servers one after another, each with at most one repeat: with a fresh token after
// "unauthorized", with a new client after another failure. A server without token or client, or
// whose last reply failed, is passed over and the next one is asked.
QCoro::Task<EntryServerMediaHits> LibraryEntryServerSearch::runSearch(std::shared_ptr<Run> run)
{
    EntryServerMediaHits hits;
    // Shared by the servers, so a play URL that two of them answer is listed once, under the
    // earlier one.
    QSet<QString> seenPlayUrls;
    // A copy of the list, so that a registry reloaded during the waits does not disturb the loop.
    const QList<ReelmondeMediaServerRow> servers = ReelmondeServerRegistry::enabledServers();
    for (const ReelmondeMediaServerRow &server : servers) {
        if (run->stopRequested)
            break;
        QCoro::Task<std::optional<QString>> tokenTask = ReelmondeServerRegistry::tokenFor(server);
        const std::optional<QString> token = co_await std::move(tokenTask);
        if (!token)
            continue;
        QCoro::Task<std::optional<ReelmondeServerClient>> clientTask = ReelmondeServerRegistry::clientFor(server);
        const std::optional<ReelmondeServerClient> client = co_await std::move(clientTask);
        if (!client)
            continue;
        QCoro::Task<ReelmondeServerLookup> first = lookup(run, *client, *token);
        ReelmondeServerLookup result = co_await std::move(first);
        if (run->stopRequested) {
            // Stopped: what this server found stands, without a repeat.
        } else if (result.error == u"unauthorized"_s) {
            // The forgetting starts first and is not awaited; the token asked next is a fresh one.
            ReelmondeServerRegistry::invalidateToken(server);
            QCoro::Task<std::optional<QString>> freshTask = ReelmondeServerRegistry::tokenFor(server);
            const std::optional<QString> fresh = co_await std::move(freshTask);
            // A repeat with the very token that was just refused would gain nothing, so only a
            // different one is tried.
            if (fresh && *fresh != *token) {
                QCoro::Task<std::optional<ReelmondeServerClient>> againTask
                    = ReelmondeServerRegistry::clientFor(server);
                const std::optional<ReelmondeServerClient> again = co_await std::move(againTask);
                // If no new client can be had, the earlier one is used with the fresh token.
                QCoro::Task<ReelmondeServerLookup> repeat = lookup(run, again.value_or(*client), *fresh);
                result = co_await std::move(repeat);
            }
        } else if (!result.ok) {
            // The token was not refused here, so it is kept and only the client is asked for anew.
            QCoro::Task<std::optional<ReelmondeServerClient>> refreshedTask
                = ReelmondeServerRegistry::clientFor(server, true);
            const std::optional<ReelmondeServerClient> refreshed = co_await std::move(refreshedTask);
            if (refreshed) {
                QCoro::Task<ReelmondeServerLookup> repeat = lookup(run, *refreshed, *token);
                result = co_await std::move(repeat);
            }
        }
        if (!result.ok)
            continue;
        for (const ReelmondeServerMatch &match : std::as_const(result.matches)) {
            if (match.playUrl.isEmpty() || seenPlayUrls.contains(match.playUrl))
                continue;
            seenPlayUrls.insert(match.playUrl);
            const QString download = match.downloadUrl.trimmed();
            // A match without a download URL gets one made from its play URL, and one without a
            // path carries the play URL in its place.
            hits.append({match.playUrl, server.listTitle(),
                         download.isEmpty() ? Texts::serverDownloadUrl(match.playUrl) : download,
                         match.path.isEmpty() ? match.playUrl : match.path, match.groupName});
        }
    }
    co_return hits;
}

// Searches again when the new detail changes what a search depends on, or when the entry has no
// hits yet. A running search is left alone in either case.
void LibraryEntryServerSearch::detailLoaded(int entryId, const std::optional<QVariantMap> &previousDetail)
{
    if (entryId != _pager->currentEffectiveEntryId() || ReelmondeServerRegistry::enabledServers().isEmpty())
        return;
    const LibraryEntry card = cardFor(entryId);
    const QVariantMap detail = _cache->detail(entryId);
    // Without an earlier detail the new one is compared with itself, so the inputs count as kept
    // and only missing hits lead to a search.
    const QVariantMap before = previousDetail.value_or(detail);
    const bool inputsKept = Texts::localDirectoriesOnlyFor(card, before) == Texts::localDirectoriesOnlyFor(card, detail)
        && Texts::categorySlugNormalized(card, before) == Texts::categorySlugNormalized(card, detail);
    if ((inputsKept && !hits(entryId).isEmpty()) || running(entryId))
        return;
    // No signal is needed here, because search sends one before its first wait.
    _hitsByEntry.remove(entryId);
    search(entryId);
}

void LibraryEntryServerSearch::searchIfNotSearched(int entryId)
{
    // The detail must be there first, since the content type, titles and year of the search are
    // drawn from it.
    if (entryId < 1 || entryId != _pager->currentEffectiveEntryId() || !_cache->hasDetail(entryId)
        || ReelmondeServerRegistry::enabledServers().isEmpty() || hasHits(entryId) || running(entryId))
        return;
    search(entryId);
}

void LibraryEntryServerSearch::rescan(int entryId)
{
    if (entryId < 1 || ReelmondeServerRegistry::enabledServers().isEmpty() || running(entryId))
        return;
    // The old hits go before the new search starts, so they are not taken for its result.
    _hitsByEntry.remove(entryId);
    Q_EMIT changed(entryId);
    search(entryId);
}

// Only asks for the end: the entry stays marked as running until the search reaches its next check
// and finish clears the marks. What was found up to then is kept.
void LibraryEntryServerSearch::stop(int entryId)
{
    if (!running(entryId))
        return;
    _stopped.insert(entryId);
    if (const std::shared_ptr<Run> run = _runByEntry.value(entryId))
        run->stopRequested = true;
    Q_EMIT changed(entryId);
}

void LibraryEntryServerSearch::ensurePlaybackProgressLoaded()
{
    if (_playbackProgressRequested)
        return;
    loadActivePlaybackProgressKeys();
}

QCoro::Task<> LibraryEntryServerSearch::loadActivePlaybackProgressKeys()
{
    // Set before the wait, so that ensurePlaybackProgressLoaded does not start a second request
    // while this one runs.
    _playbackProgressRequested = true;
    // If another load starts during the wait, the serial has moved on and this older answer is
    // dropped instead of overwriting the newer one.
    const quint64 serial = ++_progressSerial;
    QPointer<LibraryEntryServerSearch> self(this);
    QCoro::Task<QVariantMap> request = ReelmondeApi::getMediaplayerProgressBundle();
    const QVariantMap bundle = co_await std::move(request);
    if (!self || self->_progressSerial != serial)
        co_return;
    QSet<QString> progressKeys;
    QSet<QString> mediaKeys;
    for (const QVariant &item : bundle.value(u"progress"_s).toList()) {
        if (item.metaType() != QMetaType::fromType<PlaybackProgress>())
            continue;
        const PlaybackProgress point = item.value<PlaybackProgress>();
        if (point.entryId < 1)
            continue;
        // Watched to the end; a point without a duration is still in progress.
        if (point.durMs > 0 && double(point.posMs) / double(point.durMs) >= 0.95)
            continue;
        // A point at 57 of 60 minutes is exactly 0.95 and was skipped above; one at 56 minutes,
        // about 0.93, gets its keys.
        progressKeys.insert(Texts::playbackProgressKeyFor(point.entryId, point.epRef));
        const QString media = point.localUrl.trimmed();
        if (!media.isEmpty())
            mediaKeys.insert(Texts::normalizeLocalPathKey(media));
    }
    self->_activePlaybackProgressKeys = progressKeys;
    self->_activePlaybackMediaKeys = mediaKeys;
    Q_EMIT self->resumeSetsChanged();
}

LibraryEntryServerSearch::SettingsOpener LibraryEntryServerSearch::defaultSettingsOpener()
{
    QQmlEngine *engine = qmlEngine(parent());
    AppNavigation *navigation = engine ? ShellServices::fromEngine(engine)->navigation() : nullptr;
    if (!navigation)
        return {};
    // The returned opener may be called after the navigation is gone; it then does nothing.
    QPointer<AppNavigation> guarded(navigation);
    return [guarded]() -> QCoro::Task<> {
        if (!guarded)
            co_return;
        QCoro::Task<QVariant> page = guarded->pushMediaSettingsPage();
        co_await std::move(page);
    };
}

QCoro::Task<> LibraryEntryServerSearch::openMediaSettings()
{
    // Kept in this coroutine's frame until the page's task ends: an opener that is a coroutine
    // lambda has its captures in the function object, which must outlive the wait.
    const SettingsOpener opener = _settingsOpener ? _settingsOpener : defaultSettingsOpener();
    if (!opener)
        co_return;
    QPointer<LibraryEntryServerSearch> self(this);
    // Taken before the settings page opens, as the reload below replaces the list it is compared
    // with.
    const QStringList before = enabledServerIds();
    QCoro::Task<> page = opener();
    co_await std::move(page);
    if (!self)
        co_return;
    const RegistryReloader reloader
        = self->_registryReloader ? self->_registryReloader : [] { return ReelmondeServerRegistry::loadIntoGlobal(); };
    QCoro::Task<> reload = reloader();
    co_await std::move(reload);
    if (!self || enabledServerIds() == before)
        co_return;
    // Asked only after the waits, so it is the entry the page shows now, not the one shown when
    // the settings were opened.
    const int entryId = self->_pager->currentEffectiveEntryId();
    if (entryId < 1)
        co_return;
    LocalMediaCacheStore appStore;
    // The fallback store lives in the coroutine's frame, so the reference holds through the wait
    // for the deletion.
    const LocalMediaCacheStore &store = self->_cacheStore ? *self->_cacheStore : appStore;
    QCoro::Task<bool> deletion = store.deleteForEntry(entryId);
    co_await std::move(deletion);
    if (!self)
        co_return;
    self->_hitsByEntry.remove(entryId);
    // Sent here because no search follows when the last server was disabled, and listeners must
    // still learn that the hits are gone.
    Q_EMIT self->changed(entryId);
    // A search still running asked the old servers; the new one supersedes it.
    if (!ReelmondeServerRegistry::enabledServers().isEmpty())
        self->search(entryId);
}

void LibraryEntryServerSearch::showMediaSettings()
{
    openMediaSettings();
}
