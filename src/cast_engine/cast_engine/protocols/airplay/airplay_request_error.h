#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A request to an AirPlay receiver got no usable answer: it could not be sent, the connection failed,
/// the receiver stayed silent past the request's time-out, or the answer was larger than a receiver's
/// answer can be.
class AirPlayRequestError : public std::runtime_error
{
public:
    explicit AirPlayRequestError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace cast_engine
