/*
 * Gives an HLS source a proxy address and starts a separate request object for each connection
 * that asks for it. Registration stores the source URL and a shared timeline in the route, and
 * handling passes both on, so answers under one token read the same wanted start and overwrite the
 * same record of where they began.
 */
#include "cast_engine/core/hls/hls_stream_handler.h"

#include "cast_engine/core/hls/hls_stream_request.h"
#include "cast_engine/core/hls/hls_stream_timeline.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/proxy/proxy_route.h"

namespace cast_engine {

HlsStreamHandler::HlsStreamHandler(MediaProxy &proxy, QNetworkAccessManager &upstream,
                                   HlsMuxedAudioSourceFactory muxedAudio)
    : _fetcher(upstream, proxy.settings())
    , _muxedAudio(std::move(muxedAudio))
{
}

QString HlsStreamHandler::registerHlsAsStream(MediaProxy &proxy, const QString &url, std::chrono::milliseconds startAt)
{
    const QString token = MediaProxy::generateToken();
    ProxyRoute route {ProxyRouteType::HlsStream, url, {}, true};
    route.timeline = std::make_shared<HlsStreamTimeline>();
    // A negative position counts as the beginning: -500 ms becomes 0.
    route.timeline->wantedStart = qMax(startAt, std::chrono::milliseconds(0));
    proxy.addRoute(token, route);
    return proxy.baseUrl() + u"/ts-stream/" + token;
}

void HlsStreamHandler::handle(HttpConnection *connection, const QString &token, const ProxyRoute &route)
{
    Q_UNUSED(token);
    (new HlsStreamRequest(connection, route.source, _fetcher, _muxedAudio, route.timeline))->start();
}

} // namespace cast_engine
