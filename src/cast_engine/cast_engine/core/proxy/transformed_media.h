#pragma once

#include "cast_engine/core/cast_enums.h"

#include <QString>

namespace cast_engine {

/// What a session hands the receiver after the proxy took the media over.
struct TransformedMedia
{
    /// The proxy URL the receiver loads.
    QString url;
    /// The type the session announces.
    CastMediaType mediaType = CastMediaType::Mp4;
    /// False for a single-entry playlist, whose entry claims 99999 s: the receiver's duration of such
    /// media is not the media's own.
    bool hasRealDuration = true;
};

} // namespace cast_engine
