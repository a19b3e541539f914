/*
 * Saves, deletes and lists resume points, reads the feeds of recent plays and watches, and handles
 * the member's media servers. The feeds return bundles: a list in the order received, plus a map
 * of library cards keyed by entry id as text, through which a row finds its card. Writes check
 * token and id before sending and return a result map. The two recent feeds share recentBundle and
 * differ only in path, query and how a row's id is found.
 */
#include "api/api_client.h"
#include "api/api_result.h"
#include "api/reelmonde_content_api.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "model/library/library_entry.h"
#include "model/media/playback_progress.h"
#include "json/json_writer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
namespace {

// The resume-point and watch feeds: no "success" on success; a failure carries an empty list under listKey
// and an empty "entries" besides its text.
ApiAnswerShape bundleShape(const QString &listKey)
{
    return {.unusableCode = {}, .failurePayload = {{listKey, QVariantList()}, {u"entries"_s, QVariantMap()}}};
}

// The feeds of what members play or watched: rows as sent, and their cards by entry id.
QCoro::Task<QVariantMap> recentBundle(QString path, QueryItems query, bool entryIdFallback)
{
    // The same payload serves failures and signed-out callers, who get the empty bundle without
    // any error text.
    const ApiAnswerShape shape = bundleShape(u"rows"_s);
    if (!ApiClient::hasToken())
        co_return shape.failurePayload;
    ApiRequest request {.path = path, .query = query};
    const ApiAnswerReader reader = [entryIdFallback](const QJsonObject &body) {
        QVariantList rows;
        QVariantMap entries;
        for (const QJsonObject &row : objectElements(body, u"data")) {
            // The row is added before its card is examined, so a row with no usable card still
            // appears. Rows and entries may differ in number, and a lookup by id can find nothing.
            rows.append(row.toVariantMap());
            QJsonValue idValue = row.value(u"post_id");
            // The fallback applies only when "post_id" is missing or null. A "post_id" of 0 is
            // kept as it is, even if "entry_id" holds a usable number.
            if (entryIdFallback && (idValue.isUndefined() || idValue.isNull()))
                idValue = row.value(u"entry_id");
            const int rowId = looseInt(idValue);
            const std::optional<QJsonObject> cardJson = objectIfObject(row, u"entry_card");
            if (!cardJson)
                continue;
            LibraryEntry card = LibraryEntry::fromJson(*cardJson);
            // A card without an id of its own takes the row's: card id 0 in a row with "post_id"
            // 42 is stored under "42". If both are below 1 there is no key to store it under, so
            // the card is dropped and the row stays.
            if (card.id < 1) {
                if (rowId < 1)
                    continue;
                card.id = rowId;
            }
            // Several rows for one entry share a single card, and the card of the last such row
            // replaces earlier ones.
            entries.insert(QString::number(card.id), QVariant::fromValue(card));
        }
        return QVariantMap {{u"rows"_s, rows}, {u"entries"_s, entries}};
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QueryItems withScope(QueryItems query, const QString &scope)
{
    // Only this exact text adds the pair; any other scope leaves the query unchanged.
    if (scope == u"following")
        query.append({u"user_scope"_s, u"following"_s});
    return query;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeContentApi::saveMediaplayerProgress(int entryId, qint64 positionMs, qint64 durationMs,
                                                                      QString mediaUrl,
                                                                      std::optional<QString> episodeRef)
{
    // The values fill ProgressSave by position. Position and duration have the same type, so
    // swapping them would compile and save a wrong resume point.
    ProgressSave save {entryId, positionMs, durationMs, mediaUrl, episodeRef};
    co_return co_await saveMediaplayerProgress(std::move(save));
}

QCoro::Task<QVariantMap> ReelmondeContentApi::saveMediaplayerProgress(ProgressSave save)
{
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail();
    // An entry id below 1 is the caller's mistake, not an expired session, so it gets its own code.
    if (save.entryId < 1)
        co_return reelmondeApiInvalidIdFail();
    OrderedJsonObject body {{u"post_id"_s, save.entryId},
                            {u"pos_ms"_s, save.positionMs},
                            {u"dur_ms"_s, save.durationMs},
                            {u"media_url"_s, save.mediaUrl}};
    // A blank episode reference is left out of the body rather than sent empty, and others are
    // trimmed: " 1x02 " is sent as "1x02".
    if (save.episodeRef && !save.episodeRef->trimmed().isEmpty())
        body.insert(u"episode_ref"_s, save.episodeRef->trimmed());
    ApiRequest request {.method = "POST", .path = u"/mediaplayer/progress"_s, .body = body.toJson()};
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::deleteMediaplayerProgress(int entryId, std::optional<QString> episodeRef)
{
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail();
    if (entryId < 1)
        co_return reelmondeApiInvalidIdFail();
    // The entry is named in the path and the episode in the query. Without a reference, or with a
    // blank one, the request names the entry alone.
    QueryItems query;
    if (episodeRef && !episodeRef->trimmed().isEmpty())
        query.append({u"episode_ref"_s, episodeRef->trimmed()});
    ApiRequest request {
        .method = "DELETE", .path = u"/mediaplayer/progress/"_s + QString::number(entryId), .query = query};
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getMediaplayerProgressBundle()
{
    const ApiAnswerShape shape = bundleShape(u"progress"_s);
    if (!ApiClient::hasToken())
        co_return shape.failurePayload;
    ApiRequest request {.path = u"/mediaplayer/progress"_s};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        // The clock is read once before the loop, so all rows of one reply are measured against
        // the same moment.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVariantList progress;
        QVariantMap entries;
        for (const QJsonObject &row : objectElements(body, u"data")) {
            // Each row yields a point and perhaps a card. The point is listed either way, and
            // points of the same entry, such as two episodes, share one card in the map.
            const auto [point, card] = PlaybackProgress::fromRow(row, now);
            progress.append(QVariant::fromValue(point));
            if (card)
                entries.insert(QString::number(card->id), QVariant::fromValue(*card));
        }
        return QVariantMap {{u"progress"_s, progress}, {u"entries"_s, entries}};
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getMediaplayerRecentBundle(QString scope)
{
    const QueryItems query {{u"hours"_s, u"3"_s}, {u"limit"_s, u"24"_s}};
    const QString path = u"/mediaplayer/recent"_s;
    QueryItems scoped = withScope(query, scope);
    // The false means this feed's rows are identified by "post_id" alone.
    co_return co_await recentBundle(path, std::move(scoped), false);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getCommunityRecentWatchesBundle(QString scope)
{
    const QueryItems query {{u"limit"_s, u"24"_s}};
    const QString path = u"/community/recent-watches"_s;
    QueryItems scoped = withScope(query, scope);
    // The true lets a row without "post_id" be identified by its "entry_id", so that its card can
    // still be stored.
    co_return co_await recentBundle(path, std::move(scoped), true);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getMediaServersMine()
{
    // A missing token and a refusal carry no code; a connection failure the frame's.
    const ApiAnswerShape shape {.missingTokenCode = false, .failurePayload = {{u"servers"_s, QVariantList()}}};
    ApiRequest request {.path = u"/media-servers/mine"_s, .timeout = AppState::instance().timeouts().mediaServerList};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        // The servers are passed on as plain maps; on failure the shape supplies an empty list
        // under the same key.
        return reelmondeApiOk({{u"servers"_s, objectMaps(arrayIfArray(body, u"servers"))}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::issueNasAccessToken(QString serverId)
{
    const ApiAnswerShape shape {.missingTokenCode = false};
    // Checked before the server id, so a signed-out caller is told about the token even when the
    // id is blank too.
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail(shape);
    const QString trimmed = serverId.trimmed();
    if (trimmed.isEmpty())
        co_return reelmondeApiRefuse(u"server_id required"_s);
    const OrderedJsonObject body {{u"server_id"_s, trimmed}};
    ApiRequest request {.method = "POST", .path = u"/media-servers/nas-token"_s, .body = body.toJson()};
    const ApiAnswerReader reader = [](const QJsonObject &reply) {
        // Values keep the type the site sent, so "expires_in" is not forced to a number. A missing
        // key becomes a null value, which means that all three keys exist after a success and
        // callers must check their content.
        const auto copied = [&reply](QStringView key) {
            const QJsonValue value = reply.value(key);
            return value.isUndefined() ? QVariant::fromValue(nullptr) : value.toVariant();
        };
        return reelmondeApiOk({{u"nas_access_token"_s, copied(u"nas_access_token")},
                               {u"expires_in"_s, copied(u"expires_in")},
                               {u"server_id"_s, copied(u"server_id")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}
