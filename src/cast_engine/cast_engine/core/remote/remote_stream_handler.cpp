/*
 * Hands each call to a new request object that starts itself, is owned by its connection and
 * deletes itself, so nothing here keeps track of running requests.
 */
#include "cast_engine/core/remote/remote_stream_handler.h"

#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/remote/remote_stream_request.h"

namespace cast_engine {

RemoteStreamHandler::RemoteStreamHandler(MediaProxy &proxy, QNetworkAccessManager &upstream)
    : _proxy(proxy)
    , _fetcher(upstream, proxy.settings())
{
}

void RemoteStreamHandler::handle(HttpConnection *connection, const QString &token, const ProxyRoute &route)
{
    (new RemoteStreamRequest(connection, token, route, _fetcher, _proxy.baseUrl()))->start();
}

} // namespace cast_engine
