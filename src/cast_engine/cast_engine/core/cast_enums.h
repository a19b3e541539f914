#pragma once

#include <QString>

namespace cast_engine {

/// The declaration order is relied on: the application sorts and labels by CastProtocol, and the
/// Chromecast session maps CastMediaType to content types by index.
enum class CastProtocol { Chromecast, Airplay, Dlna };

enum class CastMediaType { Hls, Mp4, Mkv, MpegTs };

enum class SessionState { Disconnected, Connecting, Connected, Loading, Playing, Paused, Buffering, Idle };

/// The value name alone, for example "chromecast".
QString plainName(CastProtocol protocol);
QString plainName(CastMediaType type);
QString plainName(SessionState state);

/// The type name, a dot and the value name, for example "SessionState.playing".
QString textForm(CastProtocol protocol);
QString textForm(CastMediaType type);
QString textForm(SessionState state);

} // namespace cast_engine
