#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace cast_engine {

/// Base of the failures the engine reports itself. Transport failures, time-outs and state errors
/// are separate types (TimeoutError, StateError) and pass through sessions unchanged.
class CastException : public std::exception
{
public:
    explicit CastException(QString message);

    const QString &message() const { return _message; }
    /// "CastException: " followed by the message, unless a subclass says otherwise.
    virtual QString toString() const;
    const char *what() const noexcept override { return _what.constData(); }

protected:
    /// Subclasses with their own text form call this from their constructor.
    void refreshWhat() { _what = toString().toUtf8(); }

private:
    QString _message;
    QByteArray _what;
};

} // namespace cast_engine
