#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A logic failure: an operation came in a state that does not allow it (a refused state
/// transition, a command before connect). The message names what is missing.
class StateError : public std::logic_error
{
public:
    explicit StateError(const QString &message)
        : std::logic_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
