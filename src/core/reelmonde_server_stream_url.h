#pragma once

#include "core/url_encoding.h"

#include <QString>

#include <optional>

/// The forms of the URLs a media server hands out for its files, and the conversions between them. Every
/// form carries the file's path ("path") and an access token ("token") in its query: plain stream
/// ("/api/v1/stream"), HLS ("/api/v1/hls/index.m3u8"), web stream ("/api/v1/web-stream") and subtitle
/// ("/api/v1/media/subtitle"). Queries are read as forms (a "+" is a blank, a repeated key keeps its last
/// value at its first place) and written form-encoded, the parameters in their order. Every operation works
/// on the trimmed text; a text that does not parse as a URL is none of the forms and passes every
/// conversion unchanged. The operations that need a server's token or address are in
/// ReelmondeServerStreamAccess (api/).
class ReelmondeServerStreamUrl
{
public:
    static bool isStreamUrl(const QString &url);
    static bool isHlsUrl(const QString &url);
    static bool isWebStreamUrl(const QString &url);
    static bool isSubtitleApiUrl(const QString &url);
    /// A plain stream, HLS or web-stream URL (the subtitle form is not one).
    static bool isNasPlaybackUrl(const QString &url);

    /// The plain stream form: an HLS URL keeps its whole query, a web-stream URL loses only "start"; any
    /// other URL is returned trimmed.
    static QString toStreamUrl(const QString &url);
    /// The first "/api/v1/stream" of the path becomes "/api/v1/hls/index.m3u8"; the query is re-encoded.
    static QString toHlsUrl(const QString &url);
    /// The first "/api/v1/stream" of the path becomes "/api/v1/web-stream"; the query is re-encoded.
    static QString toWebStreamUrl(const QString &url);
    /// The form kept with a resume point and sent to the site: the plain stream form without "token",
    /// "start", "audio" and "audioIndex" (so no access token ever leaves for the site); a URL that is not a
    /// media-server playback URL is returned trimmed.
    static QString forProgressStorage(const QString &url);
    /// A key of the file that ignores token, address and form: the file path of a media-server playback
    /// URL, else the trimmed URL; with slashes for backslashes, lower-cased.
    static QString stableIdentity(const QString &url);
    /// The "path" parameter, form-decoded once and trimmed; none when the URL does not parse or carries no
    /// non-empty path. Decoded once only: a second decoding would turn a file name holding "%41" into another
    /// file.
    static std::optional<QString> nasFilePath(const QString &url);

    /// Scheme + "://" + host, + ":" + port when the URL names one, normalised as server addresses are; empty
    /// when the URL does not parse or has no scheme or host.
    static QString origin(const QString &url);
    /// The URL's query as decoded pairs; empty when it does not parse.
    static QueryItems queryItems(const QString &url);
    /// The URL with its query replaced by the pairs, form-encoded; none when it does not parse.
    static std::optional<QString> withQuery(const QString &url, const QueryItems &items);
    /// Sets one query parameter: in its place when present, else at the end.
    static void setQueryValue(QueryItems &items, const QString &key, const QString &value);

private:
    static QString hlsToStreamUrl(const QString &url);
    static QString webStreamToStreamUrl(const QString &url);
};
