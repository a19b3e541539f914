#pragma once

#include <QString>

#include <stdexcept>

/// A request that got no usable answer: no connection, a time-out, or a body that could not be decoded.
/// Thrown by the operations that let such failures reach their caller; the others turn it into their
/// network failure.
class ApiException : public std::runtime_error
{
public:
    enum class Kind { Connection, Timeout, Undecodable };

    ApiException(Kind kind, const QString &detail)
        : std::runtime_error(detail.toStdString())
        , _kind(kind)
    {
    }

    Kind kind() const { return _kind; }

private:
    Kind _kind;
};
