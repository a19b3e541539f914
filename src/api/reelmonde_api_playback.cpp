#include "api/api_result.h"
#include "api/reelmonde_content_api.h"
#include "api/site_answer.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/library_entry.h"
#include "model/playback_progress.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
namespace {

bool signedOut()
{
    return AppState::instance().authToken().isEmpty();
}

QJsonArray dataRows(const QJsonObject &body)
{
    const QJsonValue data = body.value(u"data");
    if (data.isUndefined() || data.isNull())
        return {};
    if (!data.isArray())
        throw JsonTypeError(u"data"_s, "a list");
    return data.toArray();
}

QVariantMap bundleFailure(const QString &listKey, const QString &message)
{
    return failureMap(message, {{listKey, QVariantList()}, {u"entries"_s, QVariantMap()}});
}

// The feeds of what members play or watched: rows as sent, and their cards by entry id.
QCoro::Task<QVariantMap> recentBundle(QString path, QueryItems query, bool entryIdFallback)
{
    if (signedOut())
        co_return QVariantMap {{u"rows"_s, QVariantList()}, {u"entries"_s, QVariantMap()}};
    ApiRequest siteRequest {.path = path, .query = query};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    try {
        if (!answer)
            co_return bundleFailure(u"rows"_s, userFacingNetworkError());
        if (!answer->ok)
            co_return bundleFailure(u"rows"_s, answer->refusalMessage());
        QVariantList rows;
        QVariantMap entries;
        for (const QJsonValue &value : dataRows(answer->body)) {
            if (!value.isObject())
                continue;
            const QJsonObject row = value.toObject();
            rows.append(row.toVariantMap());
            QJsonValue idValue = row.value(u"post_id");
            if (entryIdFallback && (idValue.isUndefined() || idValue.isNull()))
                idValue = row.value(u"entry_id");
            const qint64 rowId = PlaybackProgress::tolerantInt(idValue);
            const QJsonValue cardValue = row.value(u"entry_card");
            if (!cardValue.isObject())
                continue;
            LibraryEntry card = LibraryEntry::fromJson(cardValue.toObject());
            if (card.id < 1) {
                if (rowId < 1)
                    continue;
                card.id = truncatedInt(static_cast<double>(rowId));
            }
            entries.insert(QString::number(card.id), QVariant::fromValue(card));
        }
        co_return QVariantMap {{u"rows"_s, rows}, {u"entries"_s, entries}};
    } catch (const JsonTypeError &) {
        co_return bundleFailure(u"rows"_s, userFacingNetworkError());
    }
}

QueryItems withScope(QueryItems query, const QString &scope)
{
    if (scope == u"following")
        query.append({u"user_scope"_s, u"following"_s});
    return query;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeContentApi::saveMediaplayerProgress(int entryId, qint64 positionMs, qint64 durationMs,
                                                                      QString mediaUrl,
                                                                      std::optional<QString> episodeRef)
{
    ProgressSave save {entryId, positionMs, durationMs, mediaUrl, episodeRef};
    co_return co_await saveMediaplayerProgress(std::move(save));
}

QCoro::Task<QVariantMap> ReelmondeContentApi::saveMediaplayerProgress(ProgressSave save)
{
    if (signedOut())
        co_return reelmondeApiFail(u"missing_token"_s);
    // An entry id below 1 is the caller's mistake, not an expired session, so it gets its own code.
    if (save.entryId < 1)
        co_return invalidIdFailure();
    OrderedJsonObject body {{u"post_id"_s, save.entryId},
                            {u"pos_ms"_s, save.positionMs},
                            {u"dur_ms"_s, save.durationMs},
                            {u"media_url"_s, save.mediaUrl}};
    if (save.episodeRef && !save.episodeRef->trimmed().isEmpty())
        body.insert(u"episode_ref"_s, save.episodeRef->trimmed());
    ApiRequest siteRequest {.method = "POST", .path = u"/mediaplayer/progress"_s, .body = body.toJson()};
    co_return co_await ApiClient::sendFromHttp(std::move(siteRequest));
}

QCoro::Task<QVariantMap> ReelmondeContentApi::deleteMediaplayerProgress(int entryId, std::optional<QString> episodeRef)
{
    if (signedOut())
        co_return reelmondeApiFail(u"missing_token"_s);
    if (entryId < 1)
        co_return invalidIdFailure();
    QueryItems query;
    if (episodeRef && !episodeRef->trimmed().isEmpty())
        query.append({u"episode_ref"_s, episodeRef->trimmed()});
    ApiRequest siteRequest {
        .method = "DELETE", .path = u"/mediaplayer/progress/"_s + QString::number(entryId), .query = query};
    co_return co_await ApiClient::sendFromHttp(std::move(siteRequest));
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getMediaplayerProgressBundle()
{
    if (signedOut())
        co_return QVariantMap {{u"progress"_s, QVariantList()}, {u"entries"_s, QVariantMap()}};
    ApiRequest siteRequest {.path = u"/mediaplayer/progress"_s};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    try {
        if (!answer)
            co_return bundleFailure(u"progress"_s, userFacingNetworkError());
        if (!answer->ok)
            co_return bundleFailure(u"progress"_s, answer->refusalMessage());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVariantList progress;
        QVariantMap entries;
        for (const QJsonValue &row : dataRows(answer->body)) {
            if (!row.isObject())
                continue;
            const auto [point, card] = PlaybackProgress::fromRow(row.toObject(), now);
            progress.append(QVariant::fromValue(point));
            if (card)
                entries.insert(QString::number(card->id), QVariant::fromValue(*card));
        }
        co_return QVariantMap {{u"progress"_s, progress}, {u"entries"_s, entries}};
    } catch (const JsonTypeError &) {
        co_return bundleFailure(u"progress"_s, userFacingNetworkError());
    }
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getMediaplayerRecentBundle(QString scope)
{
    const QueryItems query {{u"hours"_s, u"3"_s}, {u"limit"_s, u"24"_s}};
    const QString path = u"/mediaplayer/recent"_s;
    QueryItems scoped = withScope(query, scope);
    co_return co_await recentBundle(path, std::move(scoped), false);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getCommunityRecentWatchesBundle(QString scope)
{
    const QueryItems query {{u"limit"_s, u"24"_s}};
    const QString path = u"/community/recent-watches"_s;
    QueryItems scoped = withScope(query, scope);
    co_return co_await recentBundle(path, std::move(scoped), true);
}

QCoro::Task<QVariantMap> ReelmondeContentApi::getMediaServersMine()
{
    const QVariantMap noServers {{u"servers"_s, QVariantList()}};
    if (signedOut())
        co_return failureMap(missingTokenText(), noServers);
    ApiRequest siteRequest {.path = u"/media-servers/mine"_s};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    try {
        if (!answer)
            co_return reelmondeApiNetworkFail(noServers);
        if (!answer->ok)
            co_return failureMap(answer->refusalMessage(), noServers);
        const QJsonValue servers = answer->body.value(u"servers");
        co_return reelmondeApiOk({{u"servers"_s, servers.isArray() ? objectMaps(servers.toArray()) : QVariantList()}});
    } catch (const JsonTypeError &) {
        co_return reelmondeApiNetworkFail(noServers);
    }
}

QCoro::Task<QVariantMap> ReelmondeContentApi::issueNasAccessToken(QString serverId)
{
    if (signedOut())
        co_return failureMap(missingTokenText());
    const QString trimmed = serverId.trimmed();
    if (trimmed.isEmpty())
        co_return failureMap(u"server_id required"_s);
    const OrderedJsonObject body {{u"server_id"_s, trimmed}};
    ApiRequest siteRequest {.method = "POST", .path = u"/media-servers/nas-token"_s, .body = body.toJson()};
    const std::optional<SiteAnswer> answer = co_await SiteAnswer::fetch(std::move(siteRequest));
    try {
        if (!answer)
            co_return reelmondeApiNetworkFail();
        if (!answer->ok)
            co_return failureMap(answer->refusalMessage());
        const auto copied = [&answer](QStringView key) {
            const QJsonValue value = answer->body.value(key);
            return value.isUndefined() ? QVariant::fromValue(nullptr) : value.toVariant();
        };
        co_return reelmondeApiOk({{u"nas_access_token"_s, copied(u"nas_access_token")},
                                  {u"expires_in"_s, copied(u"expires_in")},
                                  {u"server_id"_s, copied(u"server_id")}});
    } catch (const JsonTypeError &) {
        co_return reelmondeApiNetworkFail();
    }
}
