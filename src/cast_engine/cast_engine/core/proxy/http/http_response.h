#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

namespace cast_engine {

/// A status line with its header fields (in order) and an optional body.
class HttpResponse
{
public:
    explicit HttpResponse(int status = 200);

    int status() const { return _status; }
    void addHeader(const QByteArray &name, const QByteArray &value);
    bool hasHeader(QByteArrayView name) const;
    void setBody(const QByteArray &body) { _body = body; }
    const QByteArray &body() const { return _body; }

    /// The complete HTTP/1.1 answer of a connection that closes afterwards: the fields as added,
    /// then "Content-Length" when none was added and the status allows a body, then
    /// "Connection: close". Without the body when `headOnly`.
    QByteArray toHttp11(bool headOnly) const;
    /// The HTTP/1.0 status line and exactly the fields added, for answers whose end is the close.
    QByteArray http10Head() const;
    /// The HTTP/1.1 status line, the fields as added and "Connection: close", with no length of its
    /// own: the head of a streamed answer whose end is the close (or whose length was added).
    QByteArray http11StreamHead() const;

    static QByteArray reasonPhrase(int status);

private:
    QByteArray head(QByteArrayView version) const;

    int _status;
    QList<std::pair<QByteArray, QByteArray>> _headers;
    QByteArray _body;
};

} // namespace cast_engine
