#pragma once

#include "api/media/reelmonde_server_client.h"
#include "page/entry/files/entry_server_media_hit.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class EntryDataCache;
class EntryPager;
class LibraryEntry;
class LocalMediaCacheStore;

/// The entry page's search for the member's own copies of an entry on the member's media servers, and the
/// resume points the member started and has not finished. Hits are kept per entry id for the life of the
/// page. The servers are asked one after another; each is asked by entry id and, when that finds nothing and
/// a year is known, by title; a refused token is replaced once, any other failure repeated once on a freshly
/// resolved address. A search stores its hits only while it is the entry's latest. A stop takes effect
/// before the next server or title search: the hits found so far are stored and the running and stop marks
/// cleared together.
///
/// Lives as long as its page; searches that end after it store nothing.
class LibraryEntryServerSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The entry page's controller owns the search.")

public:
    /// Pushes the media settings page and completes when it is closed.
    using SettingsOpener = std::function<QCoro::Task<>()>;
    /// Reloads the registry's server list (from the site).
    using RegistryReloader = std::function<QCoro::Task<>()>;

    LibraryEntryServerSearch(const EntryPager *pager, const EntryDataCache *cache, QObject *parent = nullptr);
    ~LibraryEntryServerSearch() override;

    /// Whether a finished search stored a list (possibly empty) for the entry.
    Q_INVOKABLE bool hasHits(int entryId) const { return _hitsByEntry.contains(entryId); }
    EntryServerMediaHits hits(int entryId) const { return _hitsByEntry.value(entryId); }
    Q_INVOKABLE bool running(int entryId) const { return _running.contains(entryId); }
    /// Whether the member asked the entry's running search to stop.
    bool stopRequested(int entryId) const { return _stopped.contains(entryId); }

    /// Searches the entry's servers; completes when the search has ended, stored or not (callers need not
    /// wait). The card is the pager's (a bare id card when the pager has none), the detail the cached one.
    QCoro::Task<> search(int entryId);
    /// A detail of the entry came in: the current entry is searched again when the category or the folder
    /// grouping changed or it has no hits, unless its search runs.
    void detailLoaded(int entryId, const std::optional<QVariantMap> &previousDetail);
    /// After the frame that shows the entry: the current entry is searched when its detail is in, it has
    /// never been searched and no search runs.
    void searchIfNotSearched(int entryId);
    /// Drops the entry's hits and searches again, unless no server is enabled or a search runs.
    Q_INVOKABLE void rescan(int entryId);
    /// Asks the entry's running search to stop; nothing when none runs.
    Q_INVOKABLE void stop(int entryId);

    /// Media identities and resume-point keys of the resume points still in progress.
    QSet<QString> activePlaybackMediaKeys() const { return _activePlaybackMediaKeys; }
    QSet<QString> activePlaybackProgressKeys() const { return _activePlaybackProgressKeys; }
    /// Asks the site for the member's resume points and replaces both sets (a failure empties them).
    QCoro::Task<> loadActivePlaybackProgressKeys();
    /// Loads the resume points once per page.
    void ensurePlaybackProgressLoaded();

    /// Opens the media settings page; once it is closed and the registry reloaded, a change of the enabled
    /// servers deletes the current entry's cached media rows, drops its hits and, when a server is enabled,
    /// searches it again.
    QCoro::Task<> openMediaSettings();
    /// openMediaSettings, for the section's settings button.
    Q_INVOKABLE void showMediaSettings();

    /// The page's navigation by default; tests open a page of their own.
    void setSettingsOpener(SettingsOpener opener) { _settingsOpener = std::move(opener); }
    /// ReelmondeServerRegistry::loadIntoGlobal by default.
    void setRegistryReloader(RegistryReloader reloader) { _registryReloader = std::move(reloader); }
    /// The store of the media rows cached per entry (the application's by default).
    void setCacheStore(LocalMediaCacheStore *store) { _cacheStore = store; }

Q_SIGNALS:
    /// The entry's hits or running state changed.
    void changed(int entryId);
    void resumeSetsChanged();

private:
    struct Run;

    LibraryEntry cardFor(int entryId) const;
    void finish(int entryId, quint64 generation, const EntryServerMediaHits &hits);
    static QCoro::Task<EntryServerMediaHits> runSearch(std::shared_ptr<Run> run);
    /// One server: by entry id; by title when that found nothing, a year is known and no stop was asked.
    static QCoro::Task<ReelmondeServerLookup> lookup(std::shared_ptr<Run> run, ReelmondeServerClient client,
                                                     QString token);
    SettingsOpener defaultSettingsOpener();

    const EntryPager *_pager;
    const EntryDataCache *_cache;
    QHash<int, EntryServerMediaHits> _hitsByEntry;
    QSet<int> _running;
    QSet<int> _stopped;
    quint64 _generation = 0;
    QHash<int, quint64> _generationByEntry;
    /// The latest search of each running entry, which a stop reaches.
    QHash<int, std::shared_ptr<Run>> _runByEntry;
    QSet<QString> _activePlaybackProgressKeys;
    QSet<QString> _activePlaybackMediaKeys;
    bool _playbackProgressRequested = false;
    /// Resume-point loads whose answer still applies; a newer load supersedes an older one.
    quint64 _progressSerial = 0;
    SettingsOpener _settingsOpener;
    RegistryReloader _registryReloader;
    LocalMediaCacheStore *_cacheStore = nullptr;
};
