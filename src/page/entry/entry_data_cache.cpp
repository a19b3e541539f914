/*
 * Loads and caches an entry's data for the page, one request per kind. A load marks the entry as
 * running and announces entryChanged; its reply clears the mark, stores a result or failure and
 * announces the change again. The running marks and cached maps are what ensureDetail and
 * loadSecondaryEntryData consult to avoid repeated requests. Detail requests also carry a serial
 * number, which decides whether the reply or the time-out counts. Contribution failures pass
 * through a filter before the page can show them.
 */
#include "page/entry/entry_data_cache.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/listas_api.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "widget/kit/library_logging.h"

#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Without an application state the answer is false, so the member check is usable before one
// exists.
bool vintoriumMember()
{
    const AppState *state = AppState::current();
    return state && state->currentUser().reelmondeVintoriumUser;
}

// A check of shape, not a parse: braces at both ends and one of three quoted keys. The keys are
// sought in the lower-cased text, so "Error" matches too, while {oops} does not.
bool looksLikeServerJson(const QString &trimmed, const QString &lower)
{
    return trimmed.startsWith(u'{') && trimmed.endsWith(u'}')
        && (lower.contains(u"\"success\""_s) || lower.contains(u"\"error\""_s) || lower.contains(u"\"path\""_s));
}

// Expects lower-cased text, as both phrases are written in lower case.
bool namesMissingFiles(const QString &lower)
{
    return lower.contains(u"archivo no encontrado"_s) || lower.contains(u"directorio no encontrado"_s);
}

} // namespace

EntryDataCache::EntryDataCache(QObject *parent)
    : QObject(parent)
{
}

std::optional<EntryListStats> EntryDataCache::listStats(int entryId) const
{
    if (const auto found = _listStatsByEntry.constFind(entryId); found != _listStatsByEntry.cend())
        return *found;
    return std::nullopt;
}

void EntryDataCache::ensureDetail(int entryId)
{
    // A stored error does not count as cached, so an entry whose detail failed is asked again on
    // the next call.
    if (entryId < 1 || hasDetail(entryId) || detailLoading(entryId))
        return;
    loadEntryDetail(entryId);
}

void EntryDataCache::loadSecondaryEntryData(int entryId)
{
    if (entryId < 1)
        return;
    // Lists need a signed-in member; the relations below are asked for either way.
    if (AppState::hasMemberSession() && !hasUserLists(entryId) && !userListsLoading(entryId))
        loadEntryUserLists(entryId);
    if (!hasRelations(entryId) && !relationsLoading(entryId))
        loadEntryRelations(entryId);
    if (!contributionWanted()) {
        qCDebug(lcLibrary).noquote() << u"[library][aporte] skipped for entryId="_s + QString::number(entryId)
                + u" because isVintoriumUser=false"_s;
    } else if (!hasAporte(entryId) && !aporteForbidden(entryId) && !aporteLoading(entryId)) {
        // A refused entry is skipped through its forbidden mark, whereas another failure leaves no
        // such mark and is tried again on the next call.
        qCDebug(lcLibrary).noquote() << u"[library][aporte] loading aporte for entryId="_s + QString::number(entryId);
        loadEntryAporte(entryId);
    }
}

bool EntryDataCache::contributionWanted()
{
    return vintoriumMember() || !ReelmondeServerRegistry::enabledServers().isEmpty();
}

void EntryDataCache::loadEntryDetail(int entryId, Done done)
{
    // The counter is shared by all entries, so no two requests get the same number. Storing it
    // here makes any earlier request for this entry outdated.
    const quint64 serial = ++_detailSerial;
    _detailSerialByEntry.insert(entryId, serial);
    _detailLoading.insert(entryId);
    _detailErrorByEntry.remove(entryId);
    Q_EMIT entryChanged(entryId);
    // The detail request has no transfer limit of its own; the page stops waiting after the time-out.
    auto finished = std::make_shared<Done>(std::move(done));
    // Reply and time-out share one Done, and whichever comes first settles the request. After a
    // reply in time the serial still matches, but the loading mark is gone, so the timer does
    // nothing.
    QTimer::singleShot(_detailTimeout, this, [this, entryId, serial, finished] {
        if (_detailSerialByEntry.value(entryId) != serial || !detailLoading(entryId))
            return;
        // Takes a new serial so that a late reply is dropped. If the request had 5 and the counter
        // moves to 6, the reply finds 6 instead of 5 and returns.
        _detailSerialByEntry.insert(entryId, ++_detailSerial);
        // The time-out is fed in as a refused reply, so it takes the same failure path as an error
        // from the server.
        applyDetail(entryId, reelmondeApiRefuse(userFacingNetworkError()));
        if (*finished)
            (*finished)();
    });
    QCoro::connect(ReelmondeApi::getLibraryEntryDetail(entryId), this,
                   [this, entryId, serial, finished](const QVariantMap &result) {
                       if (_detailSerialByEntry.value(entryId) != serial)
                           return;
                       applyDetail(entryId, result);
                       if (*finished)
                           (*finished)();
                   });
}

void EntryDataCache::applyDetail(int entryId, const QVariantMap &result)
{
    // Cleared before any signal goes out, so that listeners already see the request as finished.
    _detailLoading.remove(entryId);
    if (!ApiResultView(result).ok()) {
        const QString message = ApiResultView(result).errorText().trimmed();
        // A failed reload leaves an older detail in place, so an entry can have both a detail and
        // an error.
        _detailErrorByEntry.insert(entryId,
                                   message.isEmpty() ? S::current()->libraryEntryDetailLoadErrorTitle() : message);
        Q_EMIT entryChanged(entryId);
        return;
    }
    // Both are read before the insert below overwrites them; detailLoaded passes the old detail on
    // for comparison.
    const bool hadDetail = hasDetail(entryId);
    const QVariantMap previous = _detailByEntry.value(entryId);
    const QVariant entry = result.value(u"entry"_s);
    // A success whose entry is not an object is stored as an empty map. hasDetail is then true,
    // and ensureDetail does not ask again.
    _detailByEntry.insert(entryId, entry.typeId() == QMetaType::QVariantMap ? entry.toMap() : QVariantMap());
    // Runs after the insert because applyEntryListStats also writes into the cached detail.
    // Without counters in the reply, those from earlier stay.
    if (const std::optional<EntryListStats> stats = entryListStatsFromDetail(entryId, _detailByEntry.value(entryId)))
        applyEntryListStats(entryId, *stats);
    Q_EMIT entryChanged(entryId);
    Q_EMIT detailLoaded(entryId, hadDetail ? std::optional<QVariantMap>(previous) : std::nullopt);
}

void EntryDataCache::loadEntryUserLists(int entryId, Done done)
{
    if (entryId < 1 || !AppState::hasMemberSession() || userListsLoading(entryId))
        return;
    // One mark covers both requests and is lifted only when the second answer is in.
    _userListsLoading.insert(entryId);
    Q_EMIT entryChanged(entryId);
    // Both answers are applied together, in one change, once the second is in.
    struct Pending
    {
        std::optional<ListsLoadResult> lists;
        std::optional<EntryWatchPage> watches;
        Done done;
    };
    // Shared by the two reply handlers, which may run in either order. The first to arrive finds
    // the other answer still unset and only leaves its own.
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    const auto applyWhenBoth = [this, entryId, pending] {
        if (!pending->lists || !pending->watches)
            return;
        _userListsLoading.remove(entryId);
        // The two results are judged separately: failed lists do not hold back good watch dates,
        // and a failure leaves the earlier cached value untouched.
        if (pending->lists->ok())
            _userListsByEntry.insert(entryId, pending->lists->lists);
        if (!pending->watches->errorMessage)
            _watchesByEntry.insert(entryId, pending->watches->entries);
        Q_EMIT entryChanged(entryId);
        if (pending->done)
            pending->done();
    };
    QCoro::connect(ListasApi::getLists(entryId), this, [pending, applyWhenBoth](const ListsLoadResult &result) {
        pending->lists = result;
        applyWhenBoth();
    });
    QCoro::connect(ListasApi::getEntryWatchesPage(entryId, 1, 50), this,
                   [pending, applyWhenBoth](const EntryWatchPage &result) {
                       pending->watches = result;
                       applyWhenBoth();
                   });
}

void EntryDataCache::loadEntryRelations(int entryId, Done done)
{
    // With nothing to request, done runs at once, before this method returns, even if another
    // request for the relations is still running.
    if (entryId < 1 || hasRelations(entryId) || relationsLoading(entryId)) {
        if (done)
            done();
        return;
    }
    _relationsLoading.insert(entryId);
    Q_EMIT entryChanged(entryId);
    QCoro::connect(ReelmondeApi::getLibraryEntryRelations(entryId), this,
                   [this, entryId, done](const QVariantMap &result) {
                       _relationsLoading.remove(entryId);
                       // A success without a relations object is treated like a failure: nothing
                       // is stored, so hasRelations stays false and a later visit asks again.
                       const QVariant relations = result.value(u"relations"_s);
                       if (ApiResultView(result).ok() && relations.typeId() == QMetaType::QVariantMap)
                           _relationsByEntry.insert(entryId, relations.toMap());
                       Q_EMIT entryChanged(entryId);
                       if (done)
                           done();
                   });
}

void EntryDataCache::loadEntryAporte(int entryId, Done done)
{
    // Asks even when a record is cached; loadSecondaryEntryData makes those checks beforehand. An
    // earlier refusal or error is cleared, but the old record stays until a success replaces it.
    _aporteLoading.insert(entryId);
    _aporteErrorByEntry.remove(entryId);
    _aporteForbidden.remove(entryId);
    Q_EMIT entryChanged(entryId);
    QCoro::connect(
        ReelmondeApi::getLibraryEntryAporte(entryId), this, [this, entryId, done](const QVariantMap &result) {
            _aporteLoading.remove(entryId);
            const QString id = QString::number(entryId);
            if (ApiResultView(result).ok()) {
                qCDebug(lcLibrary).noquote() << u"[library][aporte] success entryId="_s + id;
                const QVariant aporte = result.value(u"entryAporte"_s);
                // Anything but an object becomes an empty map, which still counts as loaded.
                _aporteByEntry.insert(entryId,
                                      aporte.typeId() == QMetaType::QVariantMap ? aporte.toMap() : QVariantMap());
                // Sent after the record is stored and the loading mark is gone, but before
                // entryChanged.
                Q_EMIT aporteLoaded(entryId);
            } else {
                const QString code = result.value(u"code"_s).toString();
                const QString message = ApiResultView(result).errorText();
                qCDebug(lcLibrary).noquote() << u"[library][aporte] error entryId="_s + id + u" code="_s + code
                        + u" message="_s + redactedLogText(message);
                // A refusal is kept as a mark without a text, so the page has to query
                // aporteForbidden as well as aporteError.
                if (code == forbiddenAporteCode) {
                    _aporteForbidden.insert(entryId);
                    _aporteErrorByEntry.remove(entryId);
                } else {
                    // The filter gives nothing for a blank message, and the general load error
                    // then takes its place.
                    _aporteErrorByEntry.insert(entryId,
                                               userFacingAporteMessage(message.trimmed())
                                                   .value_or(S::current()->libraryEntryAporteContentLoadError()));
                }
            }
            Q_EMIT entryChanged(entryId);
            if (done)
                done();
        });
}

void EntryDataCache::clearForRefresh(int entryId)
{
    // Lists, watch dates, counters and the forbidden mark survive. Because of that mark,
    // loadSecondaryEntryData would still skip a refused entry; only a direct loadEntryAporte asks
    // again.
    _detailByEntry.remove(entryId);
    _relationsByEntry.remove(entryId);
    _detailErrorByEntry.remove(entryId);
    _aporteByEntry.remove(entryId);
    _aporteErrorByEntry.remove(entryId);
    Q_EMIT entryChanged(entryId);
}

void EntryDataCache::setUserLists(int entryId, const QList<UserList> &lists)
{
    _userListsByEntry.insert(entryId, lists);
    Q_EMIT entryChanged(entryId);
}

void EntryDataCache::setWatches(int entryId, const QList<EntryWatch> &watches)
{
    _watchesByEntry.insert(entryId, watches);
    Q_EMIT entryChanged(entryId);
}

void EntryDataCache::applyEntryListStats(int entryId, const EntryListStats &stats)
{
    _listStatsByEntry.insert(entryId, stats);
    // Edits the cached map in place, so detail() and listStats() report the same counters. No
    // detail is created when none is cached, since hasDetail would then wrongly turn true.
    if (auto cached = _detailByEntry.find(entryId); cached != _detailByEntry.end())
        cached->insert(u"list_stats"_s, stats.toListStatsJson().toVariantMap());
    Q_EMIT entryChanged(entryId);
}

std::optional<EntryListStats> EntryDataCache::entryListStatsFromDetail(int entryId, const QVariantMap &detail)
{
    const QVariant stats = detail.value(u"list_stats"_s);
    if (stats.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // The detail holds the bare counters, so they are wrapped with the entry id into the object
    // that fromJson takes.
    return EntryListStats::fromJson(
        QJsonObject {{u"entry_id"_s, entryId}, {u"stats"_s, QJsonObject::fromVariantMap(stats.toMap())}});
}

std::optional<QString> EntryDataCache::userFacingAporteMessage(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString lower = trimmed.toLower();
    // Comes before the JSON check, so a JSON reply that contains a link gives the generic error.
    // The double slash and double backslash also catch network shares.
    if (lower.contains(u"file://"_s) || lower.contains(u"http://"_s) || lower.contains(u"https://"_s)
        || lower.contains(u"//"_s) || lower.contains(u"\\\\"_s))
        return S::current()->errorApiGeneric();
    // A reply such as {"error":"Archivo no encontrado"} reports that no files are available; other
    // JSON of this shape becomes a load failure.
    if (looksLikeServerJson(trimmed, lower))
        return namesMissingFiles(lower) ? S::current()->libraryAporteNoFilesAvailable()
                                        : S::current()->libraryAporteLoadFailed();
    if (namesMissingFiles(lower))
        return S::current()->libraryAporteNoFilesAvailable();
    // What remains is shown in its original case; the lower-cased copy serves only the checks.
    return trimmed;
}
