#pragma once

#include "model/library/entry_list_stats.h"
#include "model/library/entry_watch.h"
#include "model/library/user_list.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

/// What the entry page has loaded for each entry it showed, keyed by entry id for the life of the page:
/// the detail, the member's lists and watch dates, the relations and the related site's contribution, the
/// failure texts, and one set of ids per kind marking the requests that run. Every reply is stored under
/// the id it was asked for, whatever entry is current when it arrives. Nothing is evicted by paging.
///
/// Lives as long as its page; replies that arrive after it are dropped.
class EntryDataCache : public QObject
{
    Q_OBJECT

public:
    /// Runs once when a load has finished, applied or not.
    using Done = std::function<void()>;

    static constexpr QStringView forbiddenAporteCode = u"library_aporte_forbidden";

    explicit EntryDataCache(QObject *parent = nullptr);

    bool hasDetail(int entryId) const { return _detailByEntry.contains(entryId); }
    /// The cached detail ("entry" of the reply), empty when there is none.
    QVariantMap detail(int entryId) const { return _detailByEntry.value(entryId); }
    bool detailLoading(int entryId) const { return _detailLoading.contains(entryId); }
    QString detailError(int entryId) const { return _detailErrorByEntry.value(entryId); }
    bool hasRelations(int entryId) const { return _relationsByEntry.contains(entryId); }
    QVariantMap relations(int entryId) const { return _relationsByEntry.value(entryId); }
    bool relationsLoading(int entryId) const { return _relationsLoading.contains(entryId); }
    bool hasAporte(int entryId) const { return _aporteByEntry.contains(entryId); }
    QVariantMap aporte(int entryId) const { return _aporteByEntry.value(entryId); }
    bool aporteLoading(int entryId) const { return _aporteLoading.contains(entryId); }
    bool aporteForbidden(int entryId) const { return _aporteForbidden.contains(entryId); }
    QString aporteError(int entryId) const { return _aporteErrorByEntry.value(entryId); }
    bool hasUserLists(int entryId) const { return _userListsByEntry.contains(entryId); }
    QList<UserList> userLists(int entryId) const { return _userListsByEntry.value(entryId); }
    bool hasWatches(int entryId) const { return _watchesByEntry.contains(entryId); }
    QList<EntryWatch> watches(int entryId) const { return _watchesByEntry.value(entryId); }
    bool userListsLoading(int entryId) const { return _userListsLoading.contains(entryId); }
    std::optional<EntryListStats> listStats(int entryId) const;

    /// The detail now unless it is cached or on its way.
    void ensureDetail(int entryId);
    /// Lists and watch dates (signed in), relations and, when wanted (contributionWanted), the contribution:
    /// each unless cached or running; the contribution also not when the site refused it.
    void loadSecondaryEntryData(int entryId);
    /// The page needs the contribution record: a member of the related site sees its card, and a member with
    /// enabled media servers pays its prices for the own files of "My content" (shown with the files, and
    /// handed to the next-episode offer), linked or not.
    static bool contributionWanted();

    /// One detail request; a failure stores its text, a success the detail and its list counters.
    void loadEntryDetail(int entryId, Done done = {});
    /// The member's lists with the entry's membership and the entry's first 50 watch dates, together. Each
    /// is stored only when it succeeded, so a failure is asked again on the next visit.
    void loadEntryUserLists(int entryId, Done done = {});
    /// Relations; a failure stores nothing and shows nothing.
    void loadEntryRelations(int entryId, Done done = {});
    /// The contribution; the site's refusal marks the entry forbidden, other failures store a text.
    void loadEntryAporte(int entryId, Done done = {});

    /// Drops what pull-to-refresh reloads: detail, relations, detail error, contribution and its error.
    void clearForRefresh(int entryId);
    /// Replaces the member's cached lists, or watch dates, of the entry (after a toggle or a reload).
    void setUserLists(int entryId, const QList<UserList> &lists);
    void setWatches(int entryId, const QList<EntryWatch> &watches);
    /// Keeps the counters and writes them into the cached detail's "list_stats".
    void applyEntryListStats(int entryId, const EntryListStats &stats);

    /// The detail's "list_stats" as counters; none when it is not an object.
    static std::optional<EntryListStats> entryListStatsFromDetail(int entryId, const QVariantMap &detail);
    /// The contribution failure as the member may read it; none for a blank text. Texts that name links,
    /// shares or look like the media server's JSON are never shown as they stand.
    static std::optional<QString> userFacingAporteMessage(const QString &text);

    /// How long a detail request may run before it counts as failed (30 s).
    void setDetailTimeout(std::chrono::milliseconds timeout) { _detailTimeout = timeout; }

Q_SIGNALS:
    /// Something cached or running for the entry changed.
    void entryChanged(int entryId);
    /// A detail request succeeded; `previous` is the detail it replaced, none when there was none.
    void detailLoaded(int entryId, const std::optional<QVariantMap> &previous);
    /// A contribution request succeeded.
    void aporteLoaded(int entryId);

private:
    void applyDetail(int entryId, const QVariantMap &result);

    QHash<int, QVariantMap> _detailByEntry;
    QSet<int> _detailLoading;
    QHash<int, QString> _detailErrorByEntry;
    /// The latest detail request per entry: a reply or time-out of an older one is dropped.
    QHash<int, quint64> _detailSerialByEntry;
    quint64 _detailSerial = 0;
    QHash<int, QVariantMap> _relationsByEntry;
    QSet<int> _relationsLoading;
    QHash<int, QVariantMap> _aporteByEntry;
    QSet<int> _aporteLoading;
    QSet<int> _aporteForbidden;
    QHash<int, QString> _aporteErrorByEntry;
    QHash<int, QList<UserList>> _userListsByEntry;
    QHash<int, QList<EntryWatch>> _watchesByEntry;
    QSet<int> _userListsLoading;
    QHash<int, EntryListStats> _listStatsByEntry;
    std::chrono::milliseconds _detailTimeout {30'000};
};
