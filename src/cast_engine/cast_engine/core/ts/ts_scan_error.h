#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A segment's PAT announces a program loop that runs past the end of the segment's bytes. It fails
/// the remux of that segment.
class TsScanError : public std::runtime_error
{
public:
    explicit TsScanError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
