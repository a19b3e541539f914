#pragma once

#include "cast_engine/core/cast_exception.h"

namespace cast_engine {

/// `MediaProxy::start` could not find a safe local address for the receiver, or could not bind it.
class ProxyStartError : public CastException
{
public:
    using CastException::CastException;
};

} // namespace cast_engine
