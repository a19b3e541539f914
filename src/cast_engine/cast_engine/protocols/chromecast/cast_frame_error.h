#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A frame from the receiver that cannot be read: its declared length is above the channel's limit, or
/// its bytes do not decode as a CastMessage. Nothing later on that connection is read.
class CastFrameError : public std::runtime_error
{
public:
    explicit CastFrameError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
