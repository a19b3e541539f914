#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A local recording could not be opened or read. The message names the file and the system's
/// reason; it fails the load that asked for the file.
class TsFileError : public std::runtime_error
{
public:
    explicit TsFileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
