#pragma once

#include "cast_engine/core/hls/hls_alt_audio_segment_muxer.h"
#include "cast_engine/core/proxy/proxy_route_handler.h"

class QNetworkAccessManager;

namespace cast_engine {

class MediaProxy;

/// The "/alt-audio/<token>/<file>" route of a registered alternate-audio plan: "master.m3u8" and
/// "variant.m3u8" rendered from the plan, and "seg<i>.ts" (i from 0) muxed on request. Every answer
/// carries CORS, which the Cast web receiver needs for HLS; "Range" is not honoured.
///
/// One per running proxy, over its upstream client.
class HlsAltAudioHandler : public ProxyRouteHandler
{
public:
    HlsAltAudioHandler(MediaProxy &proxy, QNetworkAccessManager &upstream);

    void handle(HttpConnection *connection, const QString &token, const ProxyRoute &route) override;

private:
    void servePlaylist(HttpConnection *connection, const QString &text);
    void serveSegment(HttpConnection *connection, const HlsAltAudioPlan &plan, int index);

    MediaProxy &_proxy;
    HlsAltAudioSegmentMuxer _muxer;
};

} // namespace cast_engine
