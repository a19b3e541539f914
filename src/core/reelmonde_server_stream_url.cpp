/*
 * Recognises media server URLs by their path and rewrites them between the stream, HLS and
 * web-stream forms. The work runs through a few helpers: parsed trims and validates, rewritten
 * swaps the path and edits the query pairs, and written puts the text back together. On top of
 * these, forProgressStorage and stableIdentity reduce the different URLs of one file to a common
 * text. Input that does not parse is handed back trimmed by the rewrites and gives an empty result
 * elsewhere.
 */
#include "core/reelmonde_server_stream_url.h"

#include "model/media/reelmonde_media_server_row.h"

#include <QUrl>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView streamPath = u"/api/v1/stream";
constexpr QStringView hlsPath = u"/api/v1/hls/index.m3u8";
// Recognition uses this wider prefix, so other files under the HLS folder count as HLS, while the
// rewrites swap the playlist path above.
constexpr QStringView hlsPrefix = u"/api/v1/hls/";
constexpr QStringView webStreamPath = u"/api/v1/web-stream";
constexpr QStringView subtitlePath = u"/api/v1/media/subtitle";

std::optional<QUrl> parsed(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl result(trimmed, QUrl::TolerantMode);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

bool pathContains(const QString &url, QStringView part)
{
    const std::optional<QUrl> parsedUrl = parsed(url);
    // Looks for the part anywhere in the path, so a server mounted below a prefix still matches;
    // text in the query does not count. "/api/v1/web-stream" does not contain "/api/v1/stream",
    // which keeps those two forms apart.
    return parsedUrl && parsedUrl->path(QUrl::FullyEncoded).contains(part);
}

QueryItems queryOf(const QUrl &url)
{
    // Taken still encoded, so that an escaped "&" or "=" inside a value is not mistaken for a
    // separator when the pairs are split.
    return formDecode(url.query(QUrl::FullyEncoded));
}

QString written(QUrl url, const std::optional<QueryItems> &items)
{
    // Without a list the query stays as it was. An empty list removes it, and the null string
    // takes the "?" away with it.
    if (items) {
        if (items->isEmpty())
            url.setQuery(QString());
        else
            url.setQuery(formQuery(*items), QUrl::StrictMode);
    }
    return url.toString(QUrl::FullyEncoded);
}

// The URL with the first `from` of its path replaced by `to` (when it has one) and, when given, its query
// rewritten from the pairs; the trimmed input when it does not parse.
QString rewritten(const QString &url, QStringView from, QStringView to,
                  const std::optional<std::function<void(QueryItems &)>> &editQuery)
{
    std::optional<QUrl> parsedUrl = parsed(url);
    if (!parsedUrl)
        return url.trimmed();
    QString path = parsedUrl->path(QUrl::FullyEncoded);
    // An empty `from` would be found at 0, so it is turned into -1 to leave the path alone.
    if (const qsizetype at = from.isEmpty() ? -1 : path.indexOf(from); at >= 0) {
        path.replace(at, from.size(), to.toString());
        parsedUrl->setPath(path, QUrl::TolerantMode);
    }
    std::optional<QueryItems> items;
    if (editQuery) {
        items = queryOf(*parsedUrl);
        (*editQuery)(*items);
    }
    return written(*parsedUrl, items);
}

void removeKeys(QueryItems &items, std::initializer_list<QStringView> keys)
{
    // Removes each pair with a matching key, duplicates included; keys are compared with case.
    items.removeIf([&keys](const auto &item) {
        return std::any_of(keys.begin(), keys.end(), [&item](QStringView key) { return item.first == key; });
    });
}

// Changes no pair, but being present it sends the query through decoding and re-encoding, whereas
// std::nullopt leaves its text untouched.
const std::function<void(QueryItems &)> keepQuery = [](QueryItems &) {};

} // namespace

bool ReelmondeServerStreamUrl::isStreamUrl(const QString &url)
{
    return pathContains(url, streamPath);
}

bool ReelmondeServerStreamUrl::isHlsUrl(const QString &url)
{
    return pathContains(url, hlsPrefix);
}

bool ReelmondeServerStreamUrl::isWebStreamUrl(const QString &url)
{
    return pathContains(url, webStreamPath);
}

bool ReelmondeServerStreamUrl::isSubtitleApiUrl(const QString &url)
{
    return pathContains(url, subtitlePath);
}

bool ReelmondeServerStreamUrl::isNasPlaybackUrl(const QString &url)
{
    return isStreamUrl(url) || isHlsUrl(url) || isWebStreamUrl(url);
}

QString ReelmondeServerStreamUrl::toStreamUrl(const QString &url)
{
    // A URL that is in neither form, a stream URL included, comes back trimmed with its query
    // unchanged.
    if (isHlsUrl(url))
        return hlsToStreamUrl(url);
    if (isWebStreamUrl(url))
        return webStreamToStreamUrl(url);
    return url.trimmed();
}

QString ReelmondeServerStreamUrl::hlsToStreamUrl(const QString &url)
{
    return rewritten(url, hlsPath, streamPath, std::nullopt);
}

QString ReelmondeServerStreamUrl::webStreamToStreamUrl(const QString &url)
{
    // "/api/v1/web-stream?path=a.mkv&start=30" becomes "/api/v1/stream?path=a.mkv".
    return rewritten(url, webStreamPath, streamPath, [](QueryItems &items) { removeKeys(items, {u"start"}); });
}

QString ReelmondeServerStreamUrl::toHlsUrl(const QString &url)
{
    return rewritten(url, streamPath, hlsPath, keepQuery);
}

QString ReelmondeServerStreamUrl::toWebStreamUrl(const QString &url)
{
    return rewritten(url, streamPath, webStreamPath, keepQuery);
}

QString ReelmondeServerStreamUrl::forProgressStorage(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty() || !isNasPlaybackUrl(trimmed))
        return trimmed;
    // The path is unified first and the query reduced second, so the playlist, stream and
    // web-stream URLs of one file end as the same text.
    // "/api/v1/hls/index.m3u8?path=a.mkv&audio=1" becomes "/api/v1/stream?path=a.mkv". The empty
    // `from` and `to` ask for a query edit alone.
    return rewritten(toStreamUrl(trimmed), {}, {}, [](QueryItems &items) {
        removeKeys(items, {u"token", u"start", u"audio", u"audioIndex"});
    });
}

QString ReelmondeServerStreamUrl::stableIdentity(const QString &url)
{
    QString identity = url.trimmed();
    if (identity.isEmpty())
        return identity;
    // A playback URL is replaced by the file path it carries, so a "path" of "D:\Films\A.mkv" and
    // the same path given directly both end as "d:/films/a.mkv". Without a usable path the whole
    // URL is the identity.
    if (isNasPlaybackUrl(identity)) {
        if (const std::optional<QString> path = nasFilePath(identity))
            identity = *path;
    }
    return identity.replace(u'\\', u'/').toLower();
}

std::optional<QString> ReelmondeServerStreamUrl::nasFilePath(const QString &url)
{
    const std::optional<QUrl> parsedUrl = parsed(url);
    if (!parsedUrl)
        return std::nullopt;
    // Does not check that the URL is a playback URL; callers that care test this first, as
    // stableIdentity does.
    const std::optional<QString> path = queryValue(queryOf(*parsedUrl), u"path");
    if (!path || path->trimmed().isEmpty())
        return std::nullopt;
    return path->trimmed();
}

QString ReelmondeServerStreamUrl::origin(const QString &url)
{
    const std::optional<QUrl> parsedUrl = parsed(url);
    if (!parsedUrl || parsedUrl->scheme().isEmpty())
        return {};
    QString host = parsedUrl->host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return {};
    // QUrl returns an IPv6 host without its brackets; they are put back, or its colons would run
    // into the port.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    QString result = parsedUrl->scheme() + u"://"_s + host;
    // The port is -1 when the URL names none, and nothing is added then. User information, path
    // and query are left out of the origin.
    if (parsedUrl->port() >= 0)
        result += u':' + QString::number(parsedUrl->port());
    return ReelmondeMediaServerRow::normalizeBaseUrl(result);
}

QueryItems ReelmondeServerStreamUrl::queryItems(const QString &url)
{
    const std::optional<QUrl> parsedUrl = parsed(url);
    // An unparsable URL and one without a query give the same empty list; withQuery tells the
    // first case apart by returning none.
    return parsedUrl ? queryOf(*parsedUrl) : QueryItems();
}

std::optional<QString> ReelmondeServerStreamUrl::withQuery(const QString &url, const QueryItems &items)
{
    const std::optional<QUrl> parsedUrl = parsed(url);
    if (!parsedUrl)
        return std::nullopt;
    return written(*parsedUrl, items);
}

void ReelmondeServerStreamUrl::setQueryValue(QueryItems &items, const QString &key, const QString &value)
{
    for (auto &item : items) {
        // Replaces the value in place, so the pair keeps its position in the query; a new key goes
        // to the end.
        if (item.first == key) {
            item.second = value;
            return;
        }
    }
    items.append({key, value});
}
