#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A wait of the engine ran out (a receiver that never answered a launch, a connection that took
/// too long).
class TimeoutError : public std::runtime_error
{
public:
    explicit TimeoutError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
