#pragma once

#include <QString>

namespace cast_engine {

// The declaration order is relied on: the application sorts and labels by CastProtocol, and the
// Chromecast session maps CastMediaType to content types by index.
enum class CastProtocol { chromecast, airplay, dlna };

enum class CastMediaType { hls, mp4, mkv, mpegTs };

enum class SessionState { disconnected, connecting, connected, loading, playing, paused, buffering, idle };

// The value name alone, for example "chromecast".
QString plainName(CastProtocol protocol);
QString plainName(CastMediaType type);
QString plainName(SessionState state);

// The type name, a dot and the value name, for example "SessionState.playing".
QString textForm(CastProtocol protocol);
QString textForm(CastMediaType type);
QString textForm(SessionState state);

} // namespace cast_engine
