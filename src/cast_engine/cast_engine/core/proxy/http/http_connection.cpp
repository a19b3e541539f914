/*
 * Carries one request and its answer over a socket. Incoming bytes reach the parser through
 * `consume`, which either announces the complete head or answers a bad one itself, while a timer
 * drops a peer that is too slow. Outgoing bytes pass through `write`, and progress on the socket
 * comes back as `drained` and `flushed`. Each way of closing leads to `onDisconnected`, where
 * `_closed` makes sure the end is announced once.
 */
#include "cast_engine/core/proxy/http/http_connection.h"

#include "cast_engine/core/proxy/http/http_response.h"
#include "cast_engine/core/proxy/proxy_log.h"

#include <QTcpSocket>

#if defined(Q_OS_WIN)
#include <winsock2.h>
#else
#include <cerrno>
#include <sys/socket.h>
#endif

namespace cast_engine {

HttpConnection::HttpConnection(QTcpSocket *socket, const ProxySettings &settings, QObject *parent)
    : QObject(parent)
    , _socket(socket)
    , _settings(settings)
    , _parser(settings.maxHeadBytes)
{
    _socket->setParent(this);
    _headerTimer.setSingleShot(true);
    _headerTimer.setInterval(settings.headerTimeout);
    connect(&_headerTimer, &QTimer::timeout, this, [this] {
        qCDebug(lcProxy) << "request head time-out from" << _socket->peerAddress();
        abort();
    });
    connect(_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
    connect(_socket, &QTcpSocket::disconnected, this, &HttpConnection::onDisconnected);
    _headerTimer.start();
    // Bytes that arrived before the connect above may raise no further `readyRead`, so a read is
    // queued. Queueing it also gives the owner time to connect to the signals.
    if (_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

void HttpConnection::send(const HttpResponse &response)
{
    write(response.toHttp11(request().isHead()));
    finish();
}

void HttpConnection::write(const QByteArray &bytes)
{
    _answered = true;
    // An empty chunk would have size zero, which marks the end of a chunked body, so it must not
    // be sent from here.
    if (_closed || (_chunked && bytes.isEmpty()))
        return;
    // The size line is hexadecimal: 26 bytes are announced as "1a".
    if (_chunked)
        _socket->write(QByteArray::number(bytes.size(), 16) + "\r\n");
    _socket->write(bytes);
    if (_chunked)
        _socket->write("\r\n");
}

void HttpConnection::startChunkedBody(const QByteArray &head)
{
    // The head has to go out before the flag is set, or it would be framed as a chunk itself.
    write(head);
    _chunked = true;
}

bool HttpConnection::hasRoom() const
{
    return _socket->bytesToWrite() < _settings.writeBufferBytes;
}

bool HttpConnection::isFlushed() const
{
    return _socket->bytesToWrite() == 0;
}

void HttpConnection::finish()
{
    _headerTimer.stop();
    if (_closed)
        return;
    // A socket that is already unconnected emits no `disconnected` for the call below, so the
    // close is reported directly.
    if (_socket->state() == QAbstractSocket::UnconnectedState) {
        onDisconnected();
        return;
    }
    if (_chunked) {
        // Clearing the flag keeps a second `finish` from writing another last chunk while the
        // socket is still closing.
        _chunked = false;
        _socket->write("0\r\n\r\n");
    }
    // Writes what is queued, then closes.
    _socket->disconnectFromHost();
}

void HttpConnection::abort()
{
    _headerTimer.stop();
    if (_closed)
        return;
    _socket->abort();
    // If the socket's abort has already emitted `disconnected`, this call finds `_closed` set and
    // does nothing.
    onDisconnected();
}

void HttpConnection::reset()
{
    if (_closed)
        return;
    // A zero linger time makes the close send RST instead of FIN.
    const qintptr descriptor = _socket->socketDescriptor();
    if (descriptor != -1) {
        linger option {};
        option.l_onoff = 1;
        option.l_linger = 0;
        ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&option), sizeof option);
    }
    abort();
}

void HttpConnection::adoptAnswered(QByteArrayView head)
{
    _headerTimer.stop();
    // Feeding the parser directly instead of through `consume` fills `request()` without emitting
    // a signal.
    _parser.feed(head);
    _answered = true;
}

void HttpConnection::readWaiting(QByteArrayView early)
{
    if (!early.isEmpty())
        consume(early);
#if !defined(Q_OS_WIN)
    // A client sends its request right behind the handshake, so it is mostly there at accept time.
    // Read past the socket's own buffer only while that is empty, so the bytes keep their order; an
    // end of stream or an error is left to the socket, which sees it on its next read.
    const qintptr descriptor = _socket->socketDescriptor();
    char buffer[4096];
    // The parser state ends the loop once the head is complete or refused, so the loop does not go
    // on reading the bytes of a body.
    while (descriptor != -1 && !_closed && _socket->bytesAvailable() == 0
           && _parser.state() == HttpRequestParser::State::Incomplete) {
        const ssize_t got = ::recv(int(descriptor), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        consume(QByteArrayView(buffer, got));
    }
#endif
}

void HttpConnection::onReadyRead()
{
    consume(_socket->readAll());
}

void HttpConnection::consume(QByteArrayView data)
{
    // Later bytes, such as a request body, are still taken off the socket by `onReadyRead` but
    // dropped here.
    if (_parser.state() != HttpRequestParser::State::Incomplete)
        return;
    switch (_parser.feed(data)) {
    case HttpRequestParser::State::Incomplete:
        return;
    case HttpRequestParser::State::Failed:
        _headerTimer.stop();
        qCDebug(lcProxy) << "refused request head, status" << _parser.errorStatus();
        // A refused head may have no usable method, so the answer is written with its body.
        write(HttpResponse(_parser.errorStatus()).toHttp11(false));
        finish();
        return;
    case HttpRequestParser::State::Complete:
        _headerTimer.stop();
        Q_EMIT requestReceived();
        return;
    }
}

void HttpConnection::onBytesWritten()
{
    if (_closed)
        return;
    // This is emitted on each progress while there is room, not just when the limit is crossed, so
    // slots must cope with repeated calls.
    if (hasRoom())
        Q_EMIT drained();
    // A slot on `drained` may have closed the connection or queued more bytes, so both conditions
    // are read afresh.
    if (!_closed && isFlushed())
        Q_EMIT flushed();
}

void HttpConnection::onDisconnected()
{
    if (_closed)
        return;
    // Set before the signal, so that a slot calling `finish` or `abort` returns at once.
    _closed = true;
    _headerTimer.stop();
    Q_EMIT closed();
}

} // namespace cast_engine
