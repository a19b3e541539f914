#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A media load was given up before it finished: its proxy stopped (the session disconnected) or a
/// newer load began on it. Whatever the load had found so far is dropped.
class LoadAbandonedError : public std::runtime_error
{
public:
    explicit LoadAbandonedError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
