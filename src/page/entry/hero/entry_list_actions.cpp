/*
 * Sends list toggles and watch reloads to the site and writes accepted results into the shared
 * cache, moving the matching counter by one. Each request draws a new number from one counter and
 * stores it under its key; an answer or time-out acts only while that number is still stored, so
 * the first of them settles the request and the other is ignored. A list reload asked for during a
 * running load is parked until the cache reports the entry changed and no longer loading.
 */
#include "page/entry/hero/entry_list_actions.h"

#include "api/listas_api.h"
#include "core/api_error_messages.h"
#include "page/entry/entry_data_cache.h"
#include "utils/user_list_labels.h"
#include "widget/kit/ui_kit.h"
#include "widget/tile/library_entry_list_badges.h"

#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

EntryListActions::EntryListActions(EntryDataCache *cache, QObject *parent)
    : QObject(parent)
    , _cache(cache)
{
    connect(_cache, &EntryDataCache::entryChanged, this, [this](int entryId) {
        if (_pendingListReloads.contains(entryId) && !_cache->userListsLoading(entryId)) {
            // The id is removed before the load starts, so a change signal raised by that load
            // finds nothing pending and cannot start yet another.
            _pendingListReloads.remove(entryId);
            _cache->loadEntryUserLists(entryId);
        }
    });
}

QString EntryListActions::busyKey(int entryId, const QString &listKey)
{
    return QString::number(entryId) + u':' + listKey;
}

bool EntryListActions::isToggleBusy(int entryId, const QString &listKey) const
{
    return _busyKeys.contains(busyKey(entryId, listKey));
}

bool EntryListActions::isTileBusy(int entryId, const QString &listKey) const
{
    // Loading counts only while no lists are cached; a refresh of lists already held leaves the
    // tile usable.
    return isToggleBusy(entryId, listKey) || (!_cache->hasUserLists(entryId) && _cache->userListsLoading(entryId));
}

bool EntryListActions::entryContainsSystemList(int entryId, const QString &listKey) const
{
    if (!_cache->hasUserLists(entryId))
        return false;
    const QList<UserList> lists = _cache->userLists(entryId);
    const auto found = std::find_if(lists.cbegin(), lists.cend(),
                                    [&listKey](const UserList &list) { return list.listKey == listKey; });
    // A missing list and an unknown membership both read as "not in the list".
    return found != lists.cend() && found->containsEntry.value_or(false);
}

bool EntryListActions::entryInCustomList(int entryId) const
{
    const QList<UserList> lists = _cache->userLists(entryId);
    return std::any_of(lists.cbegin(), lists.cend(),
                       [](const UserList &list) { return !list.isSystem && list.containsEntry.value_or(false); });
}

bool EntryListActions::entryHasWatches(int entryId) const
{
    return !_cache->watches(entryId).isEmpty();
}

EntryListStats EntryListActions::entryListStatsForUi(int entryId) const
{
    if (_cache->hasDetail(entryId)) {
        if (const std::optional<EntryListStats> stats
            = EntryDataCache::entryListStatsFromDetail(entryId, _cache->detail(entryId)))
            return *stats;
    }
    return _cache->listStats(entryId).value_or(EntryListStats());
}

EntryListStats EntryListActions::movedCounter(EntryListStats stats, const QString &listKey, int delta)
{
    int *counter = nullptr;
    if (listKey == u"likes"_s)
        counter = &stats.likes;
    else if (listKey == u"favorites"_s)
        counter = &stats.favorites;
    else if (listKey == u"watchlist"_s)
        counter = &stats.watchlist;
    else if (listKey == u"watched"_s)
        counter = &stats.watched;
    // The counter stays null for an unlisted key, and the copy goes back unchanged. At 0, a delta
    // of -1 gives max(0, -1) = 0.
    if (counter)
        *counter = std::max(0, *counter + delta);
    return stats;
}

void EntryListActions::toggleEntryList(int entryId, const QString &listKey)
{
    if (entryId < 1)
        return;
    const QString key = busyKey(entryId, listKey);
    // A second tap during the request would flip the membership back, so it is dropped.
    if (_busyKeys.contains(key))
        return;
    // The site flips the membership: without the member's lists the tap could remove what it meant to add.
    if (!_cache->hasUserLists(entryId)) {
        // This tap only starts the load. Nothing remembers the wanted toggle, so the member has to
        // tap again once the lists are there.
        _cache->loadEntryUserLists(entryId);
        return;
    }
    // Numbers start at 1, so the 0 that a lookup returns for a removed key never matches a
    // request.
    const quint64 serial = ++_serial;
    _toggleSerials.insert(key, serial);
    _busyKeys.insert(key);
    Q_EMIT busyChanged(entryId);
    const auto current = [this, key, serial] { return _toggleSerials.value(key) == serial; };
    // The timer is not cancelled by an answer; it then finds its number gone and does nothing.
    // When it fires first, it settles the toggle as a network error, and removing the number makes
    // a late answer fail the same test.
    QTimer::singleShot(_timeout, this, [this, entryId, listKey, key, current] {
        if (!current() || !_busyKeys.contains(key))
            return;
        _toggleSerials.remove(key);
        finishToggle(entryId, listKey, ToggleResult {false, false, userFacingNetworkError()});
    });
    QCoro::connect(ListasApi::toggleEntry(entryId, listKey), this,
                   [this, entryId, listKey, current](const ToggleResult &result) {
                       if (current())
                           finishToggle(entryId, listKey, result);
                   });
}

void EntryListActions::finishToggle(int entryId, const QString &listKey, const ToggleResult &result)
{
    const QString key = busyKey(entryId, listKey);
    // Both marks go before busyChanged is emitted, so a handler that asks isToggleBusy already
    // gets false.
    _toggleSerials.remove(key);
    _busyKeys.remove(key);
    const QString listName = localizedSystemListKeyName(listKey);
    if (!result.ok) {
        Q_EMIT busyChanged(entryId);
        const QString text = result.errorMessage.value_or(QString());
        // The flip may have happened without its answer reaching us.
        if (messageLooksLikeNetworkFailure(text))
            _cache->loadEntryUserLists(entryId);
        showLibraryEntryListToggleSnackBar(_kit, false, listName, false, text);
        return;
    }
    if (_cache->hasUserLists(entryId)) {
        QList<UserList> lists = _cache->userLists(entryId);
        for (UserList &list : lists) {
            if (list.listKey != listKey)
                continue;
            // Read before copyWith replaces the list, because the new count depends on the
            // membership before and after the toggle.
            const bool heldBefore = list.containsEntry.value_or(false);
            list = list.copyWith(result.added, UserList::countAfterToggle(list.entryCount, heldBefore, result.added));
            break;
        }
        // The loop changed a local copy, so the cache learns of the new membership only through
        // this call.
        _cache->setUserLists(entryId, lists);
    }
    // The step follows the site's answer, not the cached membership: a watchlist counter of 12
    // becomes 13 when the entry was added and 11 when it was removed.
    _cache->applyEntryListStats(entryId, movedCounter(entryListStatsForUi(entryId), listKey, result.added ? 1 : -1));
    Q_EMIT busyChanged(entryId);
    showLibraryEntryListToggleSnackBar(_kit, result.added, listName, true);
}

void EntryListActions::onEntryWatchesChanged(int entryId)
{
    if (entryId < 1)
        return;
    // Whether there were watches is read before the request, since the answer overwrites the
    // cached watches it is compared with.
    refreshEntryWatches(entryId, entryHasWatches(entryId));
}

void EntryListActions::refreshEntryWatches(int entryId, bool had)
{
    const quint64 serial = ++_serial;
    // A newer reload replaces the number of an older one. The dropped answer writes nothing, so
    // the newer reload's "had" still matches the counter.
    _watchSerials.insert(entryId, serial);
    // A failure or a time-out keeps the watches and counters as they were: it says nothing about them.
    QTimer::singleShot(_timeout, this, [this, entryId, serial] {
        if (_watchSerials.value(entryId) == serial)
            _watchSerials.remove(entryId);
    });
    QCoro::connect(ListasApi::getEntryWatchesPage(entryId, 1, 50), this,
                   [this, entryId, serial, had](const EntryWatchPage &page) {
                       if (_watchSerials.value(entryId) != serial)
                           return;
                       _watchSerials.remove(entryId);
                       if (page.errorMessage)
                           return;
                       const bool hasNow = !page.entries.isEmpty();
                       // The counter moves per member, not per date: going from no dates to one
                       // adds 1, from two dates to three changes nothing, and losing the last one
                       // subtracts 1.
                       if (hasNow != had)
                           _cache->applyEntryListStats(
                               entryId, movedCounter(entryListStatsForUi(entryId), u"watched"_s, hasNow ? 1 : -1));
                       _cache->setWatches(entryId, page.entries);
                   });
}

void EntryListActions::reloadEntryUserLists(int entryId)
{
    if (entryId < 1)
        return;
    // The set holds an entry once, so several requests during one load lead to a single further
    // load.
    if (_cache->userListsLoading(entryId))
        _pendingListReloads.insert(entryId);
    else
        _cache->loadEntryUserLists(entryId);
}
