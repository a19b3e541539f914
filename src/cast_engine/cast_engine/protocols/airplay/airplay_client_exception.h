#pragma once

#include <QString>

#include <exception>

namespace cast_engine {

/// An AirPlay receiver answered a request with a status other than 200. Not a CastException.
class AirPlayClientException : public std::exception
{
public:
    explicit AirPlayClientException(QString message)
        : _message(std::move(message))
        , _what(toString().toUtf8())
    {
    }

    const QString &message() const { return _message; }
    /// "AirPlayClientException: " followed by the message.
    QString toString() const { return QStringLiteral("AirPlayClientException: ") + _message; }
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    QByteArray _what;
};

} // namespace cast_engine
