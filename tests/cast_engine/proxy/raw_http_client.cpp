/*
 * Small blocking HTTP exchanges over loopback for tests. Each call runs a local event loop until
 * the connection ends or a timer fires, so a server living in the same thread keeps being served
 * meanwhile. The answer is returned as raw bytes, and a timeout gives back whatever had arrived by
 * then.
 */
#include "raw_http_client.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray RawHttpClient::exchange(quint16 port, const QByteArray &request, const QHostAddress &from, int timeoutMs)
{
    QTcpSocket socket;
    // A null address leaves the choice of local address to the system.
    if (!from.isNull() && !socket.bind(from))
        return "bind failed";
    QByteArray answer;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
        // An error on a live connection does not end the wait; the disconnect or the timer does. A
        // failed connect never gets a disconnect, so it has to quit here.
        if (socket.state() != QAbstractSocket::ConnectedState)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    answer += socket.readAll();
    return answer;
}

bool RawHttpClient::canConnect(quint16 port)
{
    QTcpSocket socket;
    bool connected = false;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    return connected;
}

// Uses a plain socket so that the way the connection ended can be read from recv: 0 for an orderly
// close, ECONNRESET for a reset.
RawHttpClient::Answer RawHttpClient::exchangeWithEnding(quint16 port, const QByteArray &request, int timeoutMs)
{
    Answer answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback connects at once; the server accepts in its event loop later.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::send(fd, request.constData(), size_t(request.size()), 0) != request.size()) {
        ::close(fd);
        return answer;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    QEventLoop loop;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char buffer[65536];
        for (;;) {
            // The socket is non-blocking by now, so this reads until nothing is waiting and then
            // returns to the event loop.
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                answer.bytes.append(buffer, n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            answer.reset = n < 0 && errno == ECONNRESET;
            // An ended connection stays readable, so the notifier would go on firing.
            notifier.setEnabled(false);
            loop.quit();
            return;
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    ::close(fd);
    return answer;
}

// Path and query stay percent-encoded, so "/a%20b?x=1" is sent as it stands. Each extra header
// must bring its own line end, because the final one here forms the blank line. No Connection
// field is added, so exchange waits until the server closes or time runs out.
QByteArray RawHttpClient::request(const QString &url, const QByteArray &extraHeaders, const QByteArray &method)
{
    const QUrl parsed(url);
    const QByteArray target = parsed.path(QUrl::FullyEncoded).toUtf8()
        + (parsed.hasQuery() ? '?' + parsed.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
    return method + ' ' + target + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders + "\r\n";
}
