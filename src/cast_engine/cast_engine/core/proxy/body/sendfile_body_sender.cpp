#include "cast_engine/core/proxy/body/sendfile_body_sender.h"

#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/proxy_log.h"

#include <QTcpSocket>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

namespace cast_engine {

namespace {

// Calls per wake-up before the event loop gets its turn again: a reader as fast as the disk could
// otherwise keep one connection sending for seconds.
constexpr int callsPerWakeUp = 8;
// A file answer's send buffer (the kernel doubles it for its own accounting). A new connection's buffer
// would otherwise start small and grow only as the transfer goes on, so that a short range waited on the
// event loop several times. It holds a video's rate over a home network's round trip several times over.
// A larger one measured slower through the loopback: the data it holds beyond the receiver's window is
// sent later by the receiver's acknowledgements, on the receiver's processor, where with this size the
// proxy's own calls send most of it.
constexpr int sendBufferBytes = 512 * 1024;
// Room in the send buffer beyond the body, for the head and the kernel's own accounting.
constexpr qint64 headRoomBytes = 16 * 1024;

} // namespace

SendfileBodySender::SendfileBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 offset,
                                       qint64 remaining, const ProxySettings &settings)
    : FileBodySender(connection, std::move(file), offset, remaining, settings)
{
}

void SendfileBodySender::start()
{
    begin();
    _corked = prepareSocket(int(_connection->socket()->socketDescriptor()));
    // The head is small: the socket almost always takes it at once, and the body then follows in this
    // very turn. A notifier of its own is made only once the socket is full.
    _connection->socket()->flush();
    if (_connection->isFlushed()) {
        pump();
        return;
    }
    connect(_connection, &HttpConnection::flushed, this, &SendfileBodySender::onFlushed);
}

void SendfileBodySender::onFlushed()
{
    if (_writable || !isSending())
        return;
    // The socket's own write notifier is switched off only after its bytesWritten handlers return;
    // two enabled notifiers on one descriptor are refused by some event dispatchers.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_writable || !isSending())
                return;
            watchWritable();
            pump();
        },
        Qt::QueuedConnection);
}

void SendfileBodySender::pump()
{
    if (!isSending() || (_writable && !_writable->isEnabled()))
        return;
    const int socket = int(_connection->socket()->socketDescriptor());
    const int file = _file->handle();
    for (int call = 0; call < callsPerWakeUp && isSending(); ++call) {
        const qint64 asked = qMin(_remaining, _settings.fileChunkBytes);
        const qint64 sent = transfer(socket, file, _offset, asked);
        const int error = errno;
        if (sent > 0) {
            advance(sent);
            // A short send filled the socket: the next call would only be refused.
            if (sent < asked && isSending()) {
                watchWritable();
                return;
            }
            continue;
        }
        if (sent < 0 && error == EINTR)
            continue;
        // The socket is full; the notifier resumes when the reader has taken some.
        if (sent < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            watchWritable();
            return;
        }
        if (sent < 0 && (error == EINVAL || error == ENOSYS)) {
            continueBuffered();
            return;
        }
        if (sent == 0) {
            qCWarning(lcProxy) << "file ended before the announced length:" << _file->fileName();
        } else if (error == EPIPE || error == ECONNRESET) {
            qCDebug(lcProxy) << "receiver closed the connection during the body";
        } else {
            qCWarning(lcProxy) << "sendfile failed:" << std::strerror(error);
        }
        fail();
        return;
    }
    // Its share of this turn is spent; the notifier brings it back.
    if (isSending())
        watchWritable();
}

void SendfileBodySender::watchWritable()
{
    if (_writable)
        return;
    _writable = std::make_unique<QSocketNotifier>(_connection->socket()->socketDescriptor(), QSocketNotifier::Write);
    connect(_writable.get(), &QSocketNotifier::activated, this, &SendfileBodySender::pump);
}

qint64 SendfileBodySender::transfer(int socket, int file, qint64 offset, qint64 count)
{
    off_t from = offset;
    return ::sendfile(socket, file, &from, size_t(count));
}

void SendfileBodySender::ignoreBrokenPipes()
{
    struct sigaction current
    {
    };
    if (::sigaction(SIGPIPE, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0
        || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void SendfileBodySender::sizeSendBuffer(int socket)
{
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);
}

bool SendfileBodySender::takesInOneCall(qint64 length, const ProxySettings &settings)
{
    return length + headRoomBytes <= sendBufferBytes && length <= settings.fileChunkBytes;
}

bool SendfileBodySender::prepareSocket(int socket)
{
    sizeSendBuffer(socket);
    // The head waits for the body, so that both leave in full segments: the receiver wakes once for
    // a short range, not once for the head and again for its body. A close sends what is held.
    const int on = 1;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on) == 0;
}

SendfileBodySender::Outcome SendfileBodySender::sendNow(int socket, int file, qint64 &offset, qint64 &remaining,
                                                        const ProxySettings &settings)
{
    for (int call = 0; call < callsPerWakeUp && remaining > 0; ++call) {
        off_t from = offset;
        const qint64 asked = qMin(remaining, settings.fileChunkBytes);
        const ssize_t sent = ::sendfile(socket, file, &from, size_t(asked));
        const int error = errno;
        if (sent > 0) {
            offset += sent;
            remaining -= sent;
            // A short send filled the socket: the next call would only be refused.
            if (sent < asked && remaining > 0)
                return Outcome::Blocked;
            continue;
        }
        if (sent < 0 && error == EINTR)
            continue;
        if (sent < 0 && (error == EAGAIN || error == EWOULDBLOCK))
            return Outcome::Blocked;
        if (sent < 0 && (error == EINVAL || error == ENOSYS))
            return Outcome::Unsupported;
        if (sent == 0) {
            qCWarning(lcProxy) << "file ended before the announced length";
        } else if (error == EPIPE || error == ECONNRESET) {
            qCDebug(lcProxy) << "receiver closed the connection during the body";
        } else {
            qCWarning(lcProxy) << "sendfile failed:" << std::strerror(error);
        }
        return Outcome::Failed;
    }
    return remaining > 0 ? Outcome::Blocked : Outcome::Sent;
}

void SendfileBodySender::release()
{
    // The descriptor is about to be closed, and its number may be reused at once.
    if (_writable)
        _writable->setEnabled(false);
    // The last partial segment goes now, and whatever is written after the body (by a buffered
    // sender that takes over) is not held back.
    const qintptr socket = _connection ? _connection->socket()->socketDescriptor() : -1;
    if (_corked && socket != -1) {
        const int off = 0;
        ::setsockopt(int(socket), IPPROTO_TCP, TCP_CORK, &off, sizeof off);
    }
    _corked = false;
}

} // namespace cast_engine
