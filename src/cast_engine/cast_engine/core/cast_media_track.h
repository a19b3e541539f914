#pragma once

#include <QJsonValue>

namespace cast_engine {

/// One side-loaded text track of a media load. The values travel to the receiver unchanged.
struct CastMediaTrack
{
    QJsonValue trackId;
    QJsonValue trackContentId;
    QJsonValue name;
    QJsonValue language;
};

} // namespace cast_engine
