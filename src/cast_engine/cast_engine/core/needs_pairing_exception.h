#pragma once

#include "cast_engine/core/cast_exception.h"

namespace cast_engine {

/// The receiver demands pairing before it takes commands.
class NeedsPairingException : public CastException
{
public:
    using CastException::CastException;
};

} // namespace cast_engine
