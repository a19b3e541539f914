#pragma once

#include "cast_engine/core/hls/hls_audio_rendition.h"
#include "cast_engine/core/hls/hls_segment.h"
#include "cast_engine/core/hls/hls_variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cast_engine {

/// Text processing of HLS playlists for the media proxy: recognises master playlists, resolves URIs
/// against the playlist's own URL, lists variants, audio renditions and media segments, and rewrites a
/// playlist so that every URI in it leads back through the proxy's "/stream/" route.
///
/// Lines are split at "\n"; a carriage return left at a line's end is removed wherever a line is
/// trimmed. Stateless and reentrant.
class HlsParser
{
public:
    /// Whether the text names "#EXT-X-STREAM-INF" or "#EXT-X-I-FRAME-STREAM-INF" anywhere.
    static bool isMasterPlaylist(const QString &text);
    /// The absolute URL of `reference` as written in the playlist at `playlistUrl`.
    static QString resolveUrl(const QString &reference, const QString &playlistUrl);
    /// The variants, highest bandwidth first; variants of equal bandwidth keep their playlist order.
    static QList<HlsVariant> extractVariants(const QString &text, const QString &playlistUrl);
    /// The audio renditions in playlist order.
    static QList<HlsAudioRendition> extractAudioRenditions(const QString &text, const QString &playlistUrl);
    /// The media segments in playlist order, each with its "#EXT-X-BYTERANGE:" sub-range.
    static QList<HlsSegment> extractSegments(const QString &text, const QString &playlistUrl);
    /// Every "#EXTINF:" number at a line start, in order, in seconds.
    static QList<double> extractDurations(const QString &mediaPlaylist);
    /// The absolute URLs of the media segments in playlist order.
    static QStringList extractSegmentUrls(const QString &text, const QString &playlistUrl);
    /// The playlist with every URI replaced by a proxy URL under `token`: media segments by
    /// baseUrl + "/stream/" + token + "/seg" + n + ".ts?url=" + E (n counting from 1), every other URI by
    /// baseUrl + "/stream/" + token + "?url=" + E, E being the percent-encoded absolute URL. The absolute
    /// URLs it wrote are appended to `emitted` when given.
    static QString rewritePlaylist(const QString &text, const QString &playlistUrl, const QString &baseUrl,
                                   const QString &token, QStringList *emitted = nullptr);
    /// The absolute URL percent-encoded as a URI component: every UTF-8 byte except letters, digits
    /// and - _ . ! ~ * ' ( ) as "%" and two upper-case hexadecimal digits.
    static QString encodeComponent(const QString &url);
};

} // namespace cast_engine
