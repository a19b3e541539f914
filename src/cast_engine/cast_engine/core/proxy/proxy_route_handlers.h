#pragma once

namespace cast_engine {

class MediaProxy;

/// Gives a new proxy the handler of every route type that has one: "/stream/" (`RemoteStreamHandler`)
/// "/ts-stream/" (`HlsStreamHandler`, muxing alternate audio) and "/alt-audio/" (`HlsAltAudioHandler`). Every session
/// calls it on the proxy it creates, before the first `start`.
void installRouteHandlers(MediaProxy &proxy);

} // namespace cast_engine
