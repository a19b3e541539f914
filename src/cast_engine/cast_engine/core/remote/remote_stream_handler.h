#pragma once

#include "cast_engine/core/proxy/proxy_route_handler.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"

class QNetworkAccessManager;

namespace cast_engine {

class MediaProxy;

/// The "/stream/" route: fetches a remote resource on the receiver's behalf and passes it through,
/// rewriting HLS playlists so that everything they name comes through the proxy too, converting
/// subtitles to WebVTT, dropping DVB tables from MPEG-TS when the route asks for it, and relabelling
/// segments that their server labels as images.
///
/// Not an open relay: a "?url=" request is fetched only when its URL is the route's source or one that
/// a rewrite under the same route emitted; any other answers 403. One per running proxy, over its
/// upstream client; each request runs as a `RemoteStreamRequest` of its own.
class RemoteStreamHandler : public ProxyRouteHandler
{
public:
    RemoteStreamHandler(MediaProxy &proxy, QNetworkAccessManager &upstream);

    void handle(HttpConnection *connection, const QString &token, const ProxyRoute &route) override;

private:
    MediaProxy &_proxy;
    UpstreamFetcher _fetcher;
};

} // namespace cast_engine
