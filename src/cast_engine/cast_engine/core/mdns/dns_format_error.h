#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A DNS message or name that breaks the wire format's rules: what the codec raises for a datagram it
/// refuses, and for a message or name it cannot write.
class DnsFormatError : public std::runtime_error
{
public:
    explicit DnsFormatError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
