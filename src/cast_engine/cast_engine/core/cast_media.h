#pragma once

#include "cast_engine/core/cast_enums.h"
#include "cast_engine/core/cast_media_track.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace cast_engine {

/// What one loadMedia call casts. Sessions and the proxy's media transformers read it.
struct CastMedia
{
    /// The media's URL, or the absolute path of a local file.
    QString url;
    CastMediaType type = CastMediaType::Mp4;
    /// True when url is a local path that the local proxy must serve.
    bool isLocalFile = false;
    /// Request headers for fetching the source.
    QMap<QString, QString> headers;
    QString title;
    /// Where playback begins; none means from the start.
    std::optional<std::chrono::milliseconds> startPosition;
    QList<CastMediaTrack> subtitles;
};

} // namespace cast_engine
