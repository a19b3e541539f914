#pragma once

#include "cast_engine/core/hls/hls_alt_audio_segment_muxer.h"
#include "cast_engine/core/proxy/proxy_route_handler.h"

#include <QCoroTask>
#include <QString>

#include <optional>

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

    /// Plans the HLS master at `url` for alternate-audio muxing over the running `proxy`'s upstream
    /// client and registers the plan with it under a fresh token: baseUrl + "/alt-audio/" + token +
    /// "/master.m3u8". None, with nothing registered, when the proxy is not running, the source has no
    /// usable alternate audio, planning fails, or the proxy went, stopped or restarted meanwhile.
    static QCoro::Task<std::optional<QString>> registerAltAudioMuxed(MediaProxy &proxy, QString url);

    void handle(HttpConnection *connection, const QString &token, const ProxyRoute &route) override;

private:
    void servePlaylist(HttpConnection *connection, const QString &text);
    void serveSegment(HttpConnection *connection, const HlsAltAudioPlan &plan, int index);

    MediaProxy &_proxy;
    HlsAltAudioSegmentMuxer _muxer;
};

} // namespace cast_engine
