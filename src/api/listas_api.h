#pragma once

#include "api/api_client.h"
#include "model/library/entry_watch.h"
#include "model/library/entry_watch_page.h"
#include "model/library/lists_load_result.h"
#include "model/library/toggle_result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// The client of member lists and watch logs. Every request carries the list header set: "Authorization"
/// always (a bare "Bearer " when signed out) and no user agent. Nothing throws; typed results carry their
/// failure, the flag and id results only report false or -1. A timeout above 0 ends a request that stays
/// silent that long as a connection failure.
class ListasApi
{
public:
    /// "Content-Type", "Accept" and "Authorization", also used by the data import's batches.
    static HeaderList headers();

    /// The signed-in member's lists; with an entry id of 1 or more each list tells whether it holds it.
    static QCoro::Task<ListsLoadResult> getLists(int entryId = 0, std::chrono::milliseconds timeout = {});
    /// Another member's public lists; an id below 1 is an empty success.
    static QCoro::Task<ListsLoadResult> getListsForProfile(int memberId, std::chrono::milliseconds timeout = {});
    static QCoro::Task<ToggleResult> toggleEntry(int entryId, QString listKey);
    /// The new list's id, or -1.
    static QCoro::Task<int> createList(QString name, std::optional<QString> description, bool isPublic,
                                       std::chrono::milliseconds timeout = {});
    static QCoro::Task<bool> updateList(int listId, QString name, QString description, bool clearDescription,
                                        bool isPublic, std::chrono::milliseconds timeout = {});
    static QCoro::Task<bool> deleteList(int listId, std::chrono::milliseconds timeout = {});
    /// A page of the members holding the entry in a system list, 100 at a time.
    static QCoro::Task<QVariantMap> getEntryListMembers(int entryId, QString listKey, int offset);
    static QCoro::Task<EntryWatchPage> getEntryWatchesPage(int entryId, int page, int pageSize);
    /// The first 50 rows, empty on any failure.
    static QCoro::Task<QList<EntryWatch>> getEntryWatches(int entryId);
    /// Only the calendar date is sent; none sends null.
    static QCoro::Task<QVariantMap> addEntryWatch(int entryId, std::optional<QDate> watchedOn);
    static QCoro::Task<bool> deleteEntryWatch(int watchId);
};
