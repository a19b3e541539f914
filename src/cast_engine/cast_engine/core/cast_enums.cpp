/*
 * Turns the engine's enum values into fixed text. The plainName switches hold the spelling of each
 * value, and the textForm overloads put the type name in front of it. CastDevice uses both, the
 * short form in its JSON and the long form in its text.
 */
#include "cast_engine/core/cast_enums.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

QString plainName(CastProtocol protocol)
{
    switch (protocol) {
    case CastProtocol::Chromecast:
        return u"chromecast"_s;
    case CastProtocol::Airplay:
        return u"airplay"_s;
    case CastProtocol::Dlna:
        return u"dlna"_s;
    }
    // The switch has no default, so the compiler can warn when a new enumerator lacks a case. A
    // value outside the enum, such as a bad cast, is undefined behaviour here.
    Q_UNREACHABLE();
    return {};
}

QString plainName(CastMediaType type)
{
    switch (type) {
    case CastMediaType::Hls:
        return u"hls"_s;
    case CastMediaType::Mp4:
        return u"mp4"_s;
    case CastMediaType::Mkv:
        return u"mkv"_s;
    case CastMediaType::MpegTs:
        return u"mpegTs"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString plainName(SessionState state)
{
    switch (state) {
    case SessionState::Disconnected:
        return u"disconnected"_s;
    case SessionState::Connecting:
        return u"connecting"_s;
    case SessionState::Connected:
        return u"connected"_s;
    case SessionState::Loading:
        return u"loading"_s;
    case SessionState::Playing:
        return u"playing"_s;
    case SessionState::Paused:
        return u"paused"_s;
    case SessionState::Buffering:
        return u"buffering"_s;
    case SessionState::Idle:
        return u"idle"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString textForm(CastProtocol protocol)
{
    // Built on plainName, so Airplay gives CastProtocol.airplay and both forms share one spelling.
    return u"CastProtocol."_s + plainName(protocol);
}

QString textForm(CastMediaType type)
{
    return u"CastMediaType."_s + plainName(type);
}

QString textForm(SessionState state)
{
    return u"SessionState."_s + plainName(state);
}

} // namespace cast_engine
