#pragma once

#include <QAbstractSocket>
#include <QString>

#include <stdexcept>

namespace cast_engine {

/// The TLS connection to a receiver failed: it was refused or unreachable, the handshake failed, or the
/// connection broke. Carries the socket's own error and text.
class CastSocketError : public std::runtime_error
{
public:
    CastSocketError(QAbstractSocket::SocketError error, const QString &message)
        : std::runtime_error(message.toStdString())
        , _error(error)
    {
    }

    QAbstractSocket::SocketError socketError() const { return _error; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QAbstractSocket::SocketError _error;
};

} // namespace cast_engine
