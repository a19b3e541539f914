#pragma once

#include "cast_engine/src/core/cast_enums.h"

#include <QString>

namespace cast_engine {

/// What a session hands the receiver after the proxy took the media over.
struct TransformedMedia
{
    /// The proxy URL the receiver loads.
    QString url;
    /// The type the session announces.
    CastMediaType mediaType = CastMediaType::Mp4;
};

} // namespace cast_engine
