#pragma once

#include <memory>

namespace cast_engine {

class MediaProxy;

/// The proxy a casting session serves its receiver from, with its route table composed here: the
/// handler of every route type that has one, "/stream/" (`RemoteStreamHandler`), "/ts-stream/"
/// (`HlsStreamHandler`, muxing alternate audio) and "/alt-audio/" (`HlsAltAudioHandler`). The proxy
/// itself knows only the handler interface; every session builds its proxy here.
std::unique_ptr<MediaProxy> makeSessionProxy();

} // namespace cast_engine
