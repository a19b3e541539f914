/*
 * Turns the cast enums into text, either the bare value name or the name behind its type. The
 * textForm functions build on plainName, so each value is spelled in one place. The switches have
 * no default branch, which lets a compiler with switch warnings point at a newly added value that
 * still lacks a name.
 */
#include "cast_engine/src/core/cast_enums.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

QString plainName(CastProtocol protocol)
{
    switch (protocol) {
    case CastProtocol::chromecast:
        return u"chromecast"_s;
    case CastProtocol::airplay:
        return u"airplay"_s;
    case CastProtocol::dlna:
        return u"dlna"_s;
    }
    // Reached only by a number cast to the enum without a matching enumerator. In release builds
    // that is undefined behaviour, so check integers before casting them.
    Q_UNREACHABLE();
    return {};
}

QString plainName(CastMediaType type)
{
    switch (type) {
    case CastMediaType::hls:
        return u"hls"_s;
    case CastMediaType::mp4:
        return u"mp4"_s;
    case CastMediaType::mkv:
        return u"mkv"_s;
    case CastMediaType::mpegTs:
        return u"mpegTs"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString plainName(SessionState state)
{
    switch (state) {
    case SessionState::disconnected:
        return u"disconnected"_s;
    case SessionState::connecting:
        return u"connecting"_s;
    case SessionState::connected:
        return u"connected"_s;
    case SessionState::loading:
        return u"loading"_s;
    case SessionState::playing:
        return u"playing"_s;
    case SessionState::paused:
        return u"paused"_s;
    case SessionState::buffering:
        return u"buffering"_s;
    case SessionState::idle:
        return u"idle"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString textForm(CastProtocol protocol)
{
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
