#pragma once

#include "model/library/entry_list_stats.h"
#include "model/library/toggle_result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class EntryDataCache;
class UiKit;

/// The member's own place in an entry's community counters: the toggles of the system lists with their busy
/// marks, the flags and counters the stats row shows, and the refresh of the watch dates after the
/// watch-dates sheet changed them. Counters it moves by itself move by one and never fall below zero; every
/// change is written through the page's cache.
///
/// A toggle asks the site to flip the membership, so it is sent only once the member's lists of the entry
/// are known; before that a tap loads them. After a toggle that may have reached the site unanswered (a
/// connection failure or a time-out) the lists are loaded again.
class EntryListActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the entry page's state")

public:
    explicit EntryListActions(EntryDataCache *cache, QObject *parent = nullptr);

    void setUiKit(UiKit *kit) { _kit = kit; }
    /// How long a toggle or a watches reload may run before it counts as a connection failure (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    /// The entry id, ":" and the list key.
    static QString busyKey(int entryId, const QString &listKey);
    /// A toggle of the list runs for the entry.
    Q_INVOKABLE bool isToggleBusy(int entryId, const QString &listKey) const;
    /// The tile of a system list waits: its toggle runs, or the member's lists it needs are loading.
    Q_INVOKABLE bool isTileBusy(int entryId, const QString &listKey) const;
    /// Whether the member's cached list with that key holds the entry; false without cached lists.
    Q_INVOKABLE bool entryContainsSystemList(int entryId, const QString &listKey) const;
    /// One of the member's lists that is not a system list holds the entry.
    Q_INVOKABLE bool entryInCustomList(int entryId) const;
    /// The member has logged watch dates of the entry (as last loaded).
    Q_INVOKABLE bool entryHasWatches(int entryId) const;
    /// A reload of the watches after a change in the watch-dates sheet runs.
    Q_INVOKABLE bool isRefreshingWatches(int entryId) const { return _watchSerials.contains(entryId); }
    /// The detail's "list_stats", else the counters last applied, else zeros.
    EntryListStats entryListStatsForUi(int entryId) const;

    /// Flips the entry's membership of a system list ("likes", "favorites", "watchlist"). Does nothing while
    /// the same toggle runs; loads the member's lists instead while they are not known.
    Q_INVOKABLE void toggleEntryList(int entryId, const QString &listKey);
    /// The watch-dates sheet saved a change: reloads the watches and moves the watched counter when the
    /// member's having watches changed.
    Q_INVOKABLE void onEntryWatchesChanged(int entryId);
    /// The custom-lists sheet saved a change: reloads the member's lists and watches of the entry; a load
    /// already on its way may predate the change, so another follows it.
    Q_INVOKABLE void reloadEntryUserLists(int entryId);

    /// The counter of `listKey` in `stats` moved by `delta`, never below zero; other keys change nothing.
    static EntryListStats movedCounter(EntryListStats stats, const QString &listKey, int delta);

Q_SIGNALS:
    /// A busy mark of the entry came or went.
    void busyChanged(int entryId);

private:
    void finishToggle(int entryId, const QString &listKey, const ToggleResult &result);
    void refreshEntryWatches(int entryId, bool had);

    EntryDataCache *_cache;
    QPointer<UiKit> _kit;
    QSet<QString> _busyKeys;
    /// The latest toggle per busy key and the latest watches reload per entry: older answers are dropped.
    QHash<QString, quint64> _toggleSerials;
    QHash<int, quint64> _watchSerials;
    /// Entries whose lists load again once the running load ends.
    QSet<int> _pendingListReloads;
    quint64 _serial = 0;
    std::chrono::milliseconds _timeout {30'000};
};
