#pragma once

#include "cast_engine/core/hls/hls_muxed_audio_source.h"
#include "cast_engine/core/proxy/proxy_route_handler.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"

#include <QString>

#include <chrono>

class QNetworkAccessManager;

namespace cast_engine {

class MediaProxy;

/// The "/ts-stream/" route: serves an HLS source as one continuous MPEG-TS answer, for DLNA renderers
/// that do not play HLS. It picks the best variant and concatenates its segments (each byte range of a
/// single-file source fetched as that range), or, when the variant's audio lives in a separate
/// rendition, writes the segments that the muxed-audio source builds; without such a source that
/// master answers 502.
///
/// One per running proxy, over its upstream client; each request runs as an `HlsStreamRequest` of its
/// own and fetches its playlists afresh. The stream always starts at the first segment.
class HlsStreamHandler : public ProxyRouteHandler
{
public:
    HlsStreamHandler(MediaProxy &proxy, QNetworkAccessManager &upstream, HlsMuxedAudioSourceFactory muxedAudio = {});

    /// Registers a "/ts-stream/" route of the HLS source at `url` with the running `proxy`, whose stream
    /// begins with the segment that holds `startAt`; its route's `timeline` tells where the answers
    /// began. Returns baseUrl + "/ts-stream/" + token.
    static QString registerHlsAsStream(MediaProxy &proxy, const QString &url, std::chrono::milliseconds startAt = {});

    void handle(HttpConnection *connection, const QString &token, const ProxyRoute &route) override;

private:
    UpstreamFetcher _fetcher;
    HlsMuxedAudioSourceFactory _muxedAudio;
};

} // namespace cast_engine
