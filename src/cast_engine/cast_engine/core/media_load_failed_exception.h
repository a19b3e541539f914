#pragma once

#include "cast_engine/core/cast_exception.h"

namespace cast_engine {

/// The receiver rejected a media load or never reached a playable state.
class MediaLoadFailedException : public CastException
{
public:
    using CastException::CastException;
};

} // namespace cast_engine
