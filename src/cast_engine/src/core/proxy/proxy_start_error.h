#pragma once

#include <stdexcept>

namespace cast_engine {

/// `MediaProxy::start` could not find a safe local address for the receiver, or could not bind it.
class ProxyStartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace cast_engine
