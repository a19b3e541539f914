/*
 * Makes kept media-server URLs fetchable now by matching a URL's origin to an enabled row, then
 * taking a confirmed token from the registry and an answering address from the resolver.
 * withFreshToken is the centre: playbackUrl passes straight to it, and resolveContinuePlayUrl
 * reaches it with the saved URL or, through firstPlayableMatch, with one looked up by entry.
 * fetchMediaMetadata walks the servers itself, because it wants an answer and not a URL. Nothing
 * is stored here; tokens and addresses belong to the registry and the resolver and may change
 * while a call is suspended.
 */
#include "api/media/reelmonde_server_stream_access.h"

#include "api/media/reelmonde_server_client.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/media/reelmonde_server_url_resolver.h"
#include "core/reelmonde_server_stream_url.h"
#include "model/media/reelmonde_media_server_row.h"

using namespace Qt::StringLiterals;

namespace {

using StreamUrl = ReelmondeServerStreamUrl;

// A missing parameter and a blank one both give an empty string, so callers need a single isEmpty
// test.
QString trimmedQueryValue(const QueryItems &items, QStringView key)
{
    return queryValue(items, key).value_or(QString()).trimmed();
}

} // namespace

// List order decides when two rows share an address. The row is returned as a copy, so callers can
// keep using it across a co_await even if the registry's list is replaced meanwhile.
std::optional<ReelmondeMediaServerRow> ReelmondeServerStreamAccess::serverForOrigin(const QString &origin)
{
    if (origin.isEmpty())
        return std::nullopt;
    const QList<ReelmondeMediaServerRow> rows = ReelmondeServerRegistry::enabledServers();
    for (const ReelmondeMediaServerRow &row : rows) {
        if (row.matchesHttpBase(origin))
            return row;
    }
    return std::nullopt;
}

QCoro::Task<QString> ReelmondeServerStreamAccess::withFreshToken(QString url)
{
    const QString input = url.trimmed();
    if (input.isEmpty())
        co_return input;
    // Subtitles are split off before the playback test because they need "index" as well as "path"
    // and must not go through rebaseStreamUrl, which writes only "path" and "token".
    if (StreamUrl::isSubtitleApiUrl(input)) {
        const QString subtitle = co_await subtitleWithFreshToken(input);
        co_return subtitle;
    }
    if (!StreamUrl::isNasPlaybackUrl(input))
        co_return input;
    const std::optional<ReelmondeMediaServerRow> row = serverForOrigin(StreamUrl::origin(input));
    if (!row)
        co_return input;
    try {
        const std::optional<QString> token = co_await ReelmondeServerRegistry::tokenFor(*row);
        if (!token || token->isEmpty())
            co_return input;
        // HLS and web stream URLs are first brought to the plain stream form, the one
        // rebaseStreamUrl works with; the form the caller had is put back below.
        const QString streamUrl = StreamUrl::toStreamUrl(input);
        const std::optional<QString> rebased
            = co_await ReelmondeServerUrlResolver::rebaseStreamUrl(*row, streamUrl, *token);
        if (rebased) {
            // The rebased URL is a plain stream whatever came in, so the form to restore is read
            // from the input. An HLS input therefore leaves as HLS on the new address.
            if (StreamUrl::isHlsUrl(input))
                co_return StreamUrl::toHlsUrl(*rebased);
            if (StreamUrl::isWebStreamUrl(input))
                co_return StreamUrl::toWebStreamUrl(*rebased);
            co_return *rebased;
        }
        // No file path, or no address answers any more: the same URL with the new token.
        QueryItems items = StreamUrl::queryItems(input);
        // The items come from the input and not from streamUrl, so the URL keeps its form and its
        // other parameters while the token alone changes.
        StreamUrl::setQueryValue(items, u"token"_s, *token);
        co_return StreamUrl::withQuery(input, items).value_or(input);
    } catch (const std::exception &error) {
        // A secure store that fails must not stop playback of a URL that may still work as it is.
        qCWarning(lcMediaServer) << "A stream URL could not be refreshed:" << error.what();
        co_return input;
    }
}

// Builds the query anew from three values: a URL with path, index=2, an old token and a further
// parameter comes back with path, index=2 and the new token, the further one dropped. Without path
// or index no token is asked for.
QCoro::Task<QString> ReelmondeServerStreamAccess::subtitleWithFreshToken(QString url)
{
    const QueryItems items = StreamUrl::queryItems(url);
    const QString path = trimmedQueryValue(items, u"path");
    const QString index = trimmedQueryValue(items, u"index");
    if (path.isEmpty() || index.isEmpty())
        co_return url;
    // A subtitle is fetched beside its video on the address the URL names; it is never moved.
    const QString origin = StreamUrl::origin(url);
    const std::optional<ReelmondeMediaServerRow> row = serverForOrigin(origin);
    if (!row)
        co_return url;
    try {
        const std::optional<QString> token = co_await ReelmondeServerRegistry::tokenFor(*row);
        if (!token || token->isEmpty())
            co_return url;
        co_return origin + u"/api/v1/media/subtitle?"_s
            + formQuery({{u"path"_s, path}, {u"index"_s, index}, {u"token"_s, *token}});
    } catch (const std::exception &error) {
        qCWarning(lcMediaServer) << "A subtitle URL could not be refreshed:" << error.what();
        co_return url;
    }
}

QCoro::Task<QString> ReelmondeServerStreamAccess::playbackUrl(QString url)
{
    const QString playable = co_await withFreshToken(std::move(url));
    co_return playable;
}

// Goes from cheap to costly: the URL's own token, then a confirmed token at the same origin, and
// an address search only when both gave nothing. A URL without a file path or an origin ends
// before any request.
QCoro::Task<std::optional<QJsonObject>> ReelmondeServerStreamAccess::fetchMediaMetadata(QString url)
{
    const QString streamUrl = StreamUrl::toStreamUrl(url);
    if (!StreamUrl::isStreamUrl(streamUrl))
        co_return std::nullopt;
    const std::optional<QString> path = StreamUrl::nasFilePath(streamUrl);
    const QString origin = StreamUrl::origin(streamUrl);
    if (!path || origin.isEmpty())
        co_return std::nullopt;
    const QString &filePath = *path;
    const ReelmondeServerClient atOrigin(origin);

    // The URL's own token first; an empty one asks nothing.
    const QString ownToken = trimmedQueryValue(StreamUrl::queryItems(streamUrl), u"token");
    const std::optional<QJsonObject> own = co_await atOrigin.fetchMediaMetadata(filePath, ownToken);
    if (own)
        co_return own;

    // The loop walks its own copy of the list, since the registry's list can be replaced while a
    // request is awaited.
    const QList<ReelmondeMediaServerRow> rows = ReelmondeServerRegistry::enabledServers();
    for (const ReelmondeMediaServerRow &row : rows) {
        // Unlike serverForOrigin this does not stop at the first matching row: when two rows share
        // the origin, the second is tried with its own token after the first has failed.
        if (!row.matchesHttpBase(origin))
            continue;
        try {
            const std::optional<QString> token = co_await ReelmondeServerRegistry::tokenFor(row);
            if (!token)
                continue;
            const QString &serverToken = *token;
            const std::optional<QJsonObject> atOwnOrigin = co_await atOrigin.fetchMediaMetadata(filePath, serverToken);
            if (atOwnOrigin)
                co_return atOwnOrigin;
            const std::optional<QString> working = co_await ReelmondeServerRegistry::resolveBaseUrl(row);
            // The origin was asked with this same token a moment ago, so asking it again would
            // only repeat the failure. The comparison is exact; a difference in case costs one
            // more request and nothing else.
            if (!working || working->isEmpty() || *working == origin)
                continue;
            const ReelmondeServerClient atWorking(*working);
            const std::optional<QJsonObject> atWorkingAddress
                = co_await atWorking.fetchMediaMetadata(filePath, serverToken);
            if (atWorkingAddress)
                co_return atWorkingAddress;
        } catch (const std::exception &error) {
            // A throw ends this row's turn only, and the loop goes on to the next row.
            qCWarning(lcMediaServer) << "Media metadata could not be asked of a server:" << error.what();
        }
    }
    co_return std::nullopt;
}

// Exceptions are left to pass to resolveContinuePlayUrl, which catches them per server; another
// caller would have to do the same.
QCoro::Task<std::optional<QString>> ReelmondeServerStreamAccess::firstPlayableMatch(ReelmondeMediaServerRow row,
                                                                                    QString contentType, qint64 entryId)
{
    std::optional<QString> token = co_await ReelmondeServerRegistry::tokenFor(row);
    if (!token)
        co_return std::nullopt;
    std::optional<ReelmondeServerClient> client = co_await ReelmondeServerRegistry::clientFor(row);
    if (!client)
        co_return std::nullopt;
    QString lookupToken = *token;
    ReelmondeServerLookup lookup = co_await client->mediaByEntry(contentType, entryId, lookupToken);
    // Only "unauthorized" earns the second try. Any other error, or a second refusal, falls
    // through to the ok test below and ends this server.
    if (!lookup.ok && lookup.error && *lookup.error == u"unauthorized") {
        // The token was refused between its check and the lookup: a new one, and one more try.
        co_await ReelmondeServerRegistry::invalidateToken(row);
        token = co_await ReelmondeServerRegistry::tokenFor(row);
        // invalidateToken also forgets the remembered address, so the client is resolved again
        // together with the token.
        client = co_await ReelmondeServerRegistry::clientFor(row);
        if (!token || !client)
            co_return std::nullopt;
        lookupToken = *token;
        lookup = co_await client->mediaByEntry(contentType, entryId, lookupToken);
    }
    if (!lookup.ok)
        co_return std::nullopt;
    // Stops at the first match on one of the row's own addresses: of three matches with the first
    // on another host, the second is returned and the third is not looked at.
    for (const ReelmondeServerMatch &match : std::as_const(lookup.matches)) {
        // A file URL that points away from the server's own addresses is not played: it would take the
        // refreshed token to another host.
        if (!row.matchesHttpBase(StreamUrl::origin(match.playUrl))) {
            qCWarning(lcMediaServer).noquote()
                << "Media server" << row.serverId.trimmed() << "named a file on another host; it is skipped";
            continue;
        }
        const QString playUrl = match.playUrl;
        // This confirms the token again and may move the URL to the working address. If the
        // refresh fails, the match's URL comes back as the server gave it and is still returned.
        const QString playable = co_await playbackUrl(playUrl);
        co_return playable;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>>
ReelmondeServerStreamAccess::resolveContinuePlayUrl(QString contentType, qint64 entryId, QString savedUrl)
{
    const QString saved = savedUrl.trimmed();
    // A saved URL of another kind settles the matter here, even when entryId is valid. An empty
    // one goes on to the lookup: with entry id 42 the servers are asked, with 0 the result is
    // none.
    if (!saved.isEmpty() && !StreamUrl::isNasPlaybackUrl(saved)) {
        const QString playable = co_await playbackUrl(saved);
        co_return playable;
    }
    // A saved media-server URL may name an old address, token or file name: the entry's files are looked up
    // again instead.
    if (entryId < 1)
        co_return std::nullopt;
    const QList<ReelmondeMediaServerRow> rows = ReelmondeServerRegistry::enabledServers();
    for (const ReelmondeMediaServerRow &row : rows) {
        try {
            const std::optional<QString> found = co_await firstPlayableMatch(row, contentType, entryId);
            if (found)
                co_return found;
        } catch (const std::exception &error) {
            // One server's failure must not hide a file that the next one has, so the loop
            // continues.
            qCWarning(lcMediaServer) << "A media server could not be asked for an entry's files:" << error.what();
        }
    }
    co_return std::nullopt;
}
