/*
 * Sets up a proxy by registering, for each route type, a factory instead of a finished handler. A
 * handler needs its proxy and the upstream client, and both reach it as arguments when the factory
 * is called.
 */
#include "cast_engine/core/session_proxy.h"

#include "cast_engine/core/hls/hls_alt_audio_handler.h"
#include "cast_engine/core/hls/hls_alt_audio_muxed_source.h"
#include "cast_engine/core/hls/hls_stream_handler.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/remote/remote_stream_handler.h"

namespace cast_engine {

std::unique_ptr<MediaProxy> makeSessionProxy()
{
    auto proxy = std::make_unique<MediaProxy>();
    // The lambdas capture nothing and use `owner`, so they do not depend on the local pointer,
    // which is given to the caller on return.
    proxy->setRouteHandlerFactory(ProxyRouteType::Remote, [](MediaProxy &owner, QNetworkAccessManager &upstream) {
        return std::make_unique<RemoteStreamHandler>(owner, upstream);
    });
    proxy->setRouteHandlerFactory(ProxyRouteType::HlsStream, [](MediaProxy &owner, QNetworkAccessManager &upstream) {
        return std::make_unique<HlsStreamHandler>(owner, upstream, HlsAltAudioMuxedSource::factory());
    });
    proxy->setRouteHandlerFactory(ProxyRouteType::AltAudioMuxed,
                                  [](MediaProxy &owner, QNetworkAccessManager &upstream) {
                                      return std::make_unique<HlsAltAudioHandler>(owner, upstream);
                                  });
    return proxy;
}

} // namespace cast_engine
