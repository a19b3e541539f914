/*
 * Answers HTTP requests on loopback from scripted routes and directories, one request per
 * connection. The bytes of a connection collect until the blank line that ends the head; parseHead
 * turns them into a request, which is recorded and announced before answer picks a route and
 * writes the response head. A BodyWriter, owned by the socket, then sends the body and closes the
 * connection. The request list is shared under a mutex, while routes and directories are read
 * without one, so change them only on the server's thread.
 */
#include "doubles/cast/remote_media_double.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 writeLimit = 1024 * 1024;
constexpr qint64 chunkBytes = 256 * 1024;

// Writes one body to a socket as it drains, paced when asked, and closes the socket at its end.
class BodyWriter : public QObject
{
public:
    BodyWriter(QTcpSocket *socket, const MediaDoubleRoute &route, qint64 offset, qint64 length,
               std::atomic<qint64> &sent)
        : QObject(socket)
        , _socket(socket)
        , _counter(sent)
        , _route(route)
        , _offset(offset)
        , _remaining(length)
    {
        // A file that cannot be opened or positioned leaves nothing to send, so the first pump
        // closes the connection after the head.
        if (!_route.filePath.isEmpty()) {
            _file = std::make_unique<QFile>(_route.filePath);
            if (!_file->open(QIODevice::ReadOnly) || !_file->seek(offset))
                _remaining = 0;
        }
        // Each drained write asks for more. A paced body also needs the timer, because pump can
        // return with nothing due and nothing buffered, and then no bytesWritten would follow.
        connect(socket, &QTcpSocket::bytesWritten, this, &BodyWriter::pump);
        _pace.setInterval(10);
        connect(&_pace, &QTimer::timeout, this, &BodyWriter::pump);
        if (_route.bytesPerSecond > 0)
            _pace.start();
        _clock.start();
        // Runs even for an empty body, since pump is also what closes the connection.
        pump();
    }

private:
    QByteArray chunk(qint64 size)
    {
        if (_file)
            return _file->read(size);
        // A fixed body wins over a pattern. With neither, mid gives an empty array, which pump
        // takes as the end.
        if (!_route.body.isEmpty() || _route.pattern.isEmpty())
            return _route.body.mid(_offset, size);
        QByteArray out(size, Qt::Uninitialized);
        const qsizetype period = _route.pattern.size();
        // The pattern repeats from the body's first byte, so a range starts in mid-pattern: with a
        // period of 10 and offset 25, copying starts at 5. A chunk of 12 then takes 5 bytes to the
        // pattern's end and 7 from its start.
        qsizetype at = qsizetype(_offset % period);
        for (qsizetype done = 0; done < size;) {
            const qsizetype n = qMin<qsizetype>(period - at, size - done);
            memcpy(out.data() + done, _route.pattern.constData() + at, n);
            done += n;
            at = 0;
        }
        return out;
    }

    void pump()
    {
        if (!_socket || _socket->state() != QAbstractSocket::ConnectedState)
            return;
        // A negative remainder never reaches zero, which is how an endless body keeps going. The
        // limit is checked before a chunk is added, so the socket's buffer can exceed it by up to
        // one chunk.
        while (_remaining != 0 && _socket->bytesToWrite() < writeLimit) {
            qint64 size = _remaining < 0 ? chunkBytes : qMin(chunkBytes, _remaining);
            if (_route.bytesPerSecond > 0) {
                // What the rate allows by now, less what was already sent: at 100000 bytes per
                // second, 50 ms allow 5000, so after 3000 sent 2000 are due. With none due, the
                // next timer tick tries again.
                const qint64 due = _route.bytesPerSecond * _clock.elapsed() / 1000 - _sent;
                size = qMin(size, due);
                if (size <= 0)
                    return;
            }
            // A negative breakAfter sets no limit. With 1000, the first pass is cut to 1000 bytes
            // and the next gets size 0, which ends the body.
            if (_route.breakAfter >= 0)
                size = qMin(size, _route.breakAfter - _sent);
            if (size <= 0) {
                // Short of the announced length: the client must notice.
                _remaining = 0;
                break;
            }
            const QByteArray bytes = chunk(size);
            // The source ran out before the expected length; stopping here keeps the loop from
            // spinning on empty reads.
            if (bytes.isEmpty()) {
                _remaining = 0;
                break;
            }
            _socket->write(bytes);
            _offset += bytes.size();
            _sent += bytes.size();
            _counter += bytes.size();
            if (_remaining > 0)
                _remaining -= bytes.size();
        }
        // disconnectFromHost still sends what is buffered. The socket then leaves the connected
        // state, so later bytesWritten signals stop at the check at the top.
        if (_remaining == 0) {
            _pace.stop();
            _socket->disconnectFromHost();
        }
    }

    QPointer<QTcpSocket> _socket;
    // The server's total, shared by the writers of all its connections.
    std::atomic<qint64> &_counter;
    // A copy, so replacing the route during a transfer does not change the body being sent.
    MediaDoubleRoute _route;
    std::unique_ptr<QFile> _file;
    qint64 _offset;
    // Bytes still to send; negative for a body without end, zero once finished.
    qint64 _remaining;
    // Counted from where this response starts, not from the body's first byte, so pacing and
    // breakAfter apply to the range being served.
    qint64 _sent = 0;
    QTimer _pace;
    QElapsedTimer _clock;
};

// Splits at line feeds and trims away the carriage returns. The request line must have exactly
// three parts, otherwise there is no request. "GET /a.ts?x=1 HTTP/1.1" gives the path "/a.ts" and
// the query "x=1"; the path stays percent-encoded.
std::optional<MediaDoubleRequest> parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return std::nullopt;
    MediaDoubleRequest request;
    request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.first(question);
    request.query = question < 0 ? QByteArray() : target.sliced(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.first(colon).trimmed(), line.sliced(colon + 1).trimmed()});
    }
    return request;
}

// First and last byte of a "bytes=" range of a body of `size` bytes; false when it cannot be served.
bool parseRange(const QByteArray &value, qint64 size, qint64 &first, qint64 &last)
{
    if (!value.startsWith("bytes="))
        return false;
    const QByteArray spec = value.sliced(6);
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return false;
    bool ok = true;
    // A suffix range counts from the end: "-200" of 1000 bytes gives 800 to 999, and "-5000" is
    // clamped to the whole body.
    if (dash == 0) {
        const qint64 suffix = spec.sliced(1).toLongLong(&ok);
        first = qMax<qint64>(0, size - suffix);
        last = size - 1;
        return ok && suffix > 0 && size > 0;
    }
    first = spec.first(dash).toLongLong(&ok);
    if (!ok)
        return false;
    // An open end, or one past the body, becomes the last byte: of 1000 bytes, "500-" gives 500 to
    // 999 and "900-2000" gives 900 to 999. A list such as "0-1,5-6" fails the number conversion
    // and is refused.
    last = dash + 1 < spec.size() ? qMin(size - 1, spec.sliced(dash + 1).toLongLong(&ok)) : size - 1;
    return ok && first <= last && first < size;
}

} // namespace

// The initial server does not listen; it gives port() an object to ask before listen is called.
RemoteMediaDouble::RemoteMediaDouble(QObject *parent)
    : QObject(parent)
    , _server(std::make_unique<QTcpServer>())
{
}

bool RemoteMediaDouble::listen()
{
    return listenOn(std::make_unique<QTcpServer>());
}

bool RemoteMediaDouble::listenTls(const QSslCertificate &certificate, const QSslKey &key)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    server->setSslConfiguration(configuration);
    _tls = true;
    return listenOn(std::move(server));
}

bool RemoteMediaDouble::listenOn(std::unique_ptr<QTcpServer> server)
{
    // Replacing the server destroys the previous one, so a second listen ends the first.
    _server = std::move(server);
    // Emitted once a connection is ready, after the handshake for TLS.
    connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &RemoteMediaDouble::onNewConnection);
    // Port 0 lets the system choose a free port, which port() reads back.
    return _server->listen(QHostAddress::LocalHost, 0);
}

QString RemoteMediaDouble::url(const QString &path) const
{
    return (_tls ? u"https://127.0.0.1:"_s : u"http://127.0.0.1:"_s) + QString::number(port()) + path;
}

void RemoteMediaDouble::setRoute(const QByteArray &path, const MediaDoubleRoute &route)
{
    // A second route for the same path replaces the first.
    _routes.insert(path, route);
}

void RemoteMediaDouble::serveBytes(const QByteArray &path, const QByteArray &body, const QByteArray &contentType,
                                   int status)
{
    MediaDoubleRoute route;
    route.status = status;
    route.body = body;
    route.contentType = contentType;
    setRoute(path, route);
}

// The prefix is expected to end in a slash, since answer cuts it off and looks up the rest
// relative to the directory: "/media/" turns "/media/a.ts" into "a.ts".
void RemoteMediaDouble::serveDirectory(const QByteArray &prefix, const QString &directory)
{
    _directories.append({prefix, directory});
}

void RemoteMediaDouble::redirect(const QByteArray &path, const QByteArray &location, int status)
{
    MediaDoubleRoute route;
    route.status = status;
    route.location = location;
    setRoute(path, route);
}

QList<MediaDoubleRequest> RemoteMediaDouble::requests() const
{
    const QMutexLocker lock(&_mutex);
    return _requests;
}

QList<MediaDoubleRequest> RemoteMediaDouble::requestsFor(const QByteArray &path) const
{
    QList<MediaDoubleRequest> matching;
    // requests() locks only while it copies, so the loop runs unlocked. Taking the mutex here as
    // well would deadlock, as it is not recursive.
    for (const MediaDoubleRequest &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void RemoteMediaDouble::clearRequests()
{
    const QMutexLocker lock(&_mutex);
    _requests.clear();
}

QByteArray RemoteMediaDouble::contentTypeFor(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(u".m3u8"))
        return "application/vnd.apple.mpegurl";
    if (lower.endsWith(u".ts"))
        return "video/mp2t";
    if (lower.endsWith(u".vtt"))
        return "text/vtt";
    if (lower.endsWith(u".srt"))
        return "application/x-subrip";
    if (lower.endsWith(u".mp4"))
        return "video/mp4";
    return "application/octet-stream";
}

void RemoteMediaDouble::onNewConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        // Deleting the socket also deletes its BodyWriter, which is its child.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            // A head that already ends in the blank line means the request was taken; whatever the
            // client sends later is read and discarded.
            if (head->endsWith("\r\n\r\n"))
                return socket->readAll(), void();
            *head += socket->readAll();
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Cuts off anything behind the blank line, so the check above recognises a finished
            // head.
            head->truncate(end + 4);
            const std::optional<MediaDoubleRequest> request = parseHead(*head);
            if (!request) {
                socket->abort();
                return;
            }
            {
                // The lock ends before the signal, because a directly connected slot may call
                // requests(). Such a slot can also still set the route, as answer looks it up
                // afterwards.
                const QMutexLocker lock(&_mutex);
                _requests.append(*request);
            }
            Q_EMIT requestReceived(request->path);
            answer(socket, *request);
        });
    }
}

void RemoteMediaDouble::answer(QTcpSocket *socket, const MediaDoubleRequest &request)
{
    std::optional<MediaDoubleRoute> found;
    if (const auto it = _routes.constFind(request.path); it != _routes.constEnd())
        found = *it;
    // An exact route wins over directories, and among directories the first one added that has the
    // file wins.
    for (const auto &[prefix, directory] : _directories) {
        if (found || !request.path.startsWith(prefix))
            continue;
        const QString relative = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path.sliced(prefix.size())));
        const QString path = QDir(directory).filePath(relative);
        if (!relative.contains(u"..") && QFileInfo(path).isFile()) {
            MediaDoubleRoute route;
            route.filePath = path;
            route.contentType = contentTypeFor(path);
            found = route;
        }
    }
    if (!found) {
        found = MediaDoubleRoute();
        found->status = 404;
        found->contentType = "text/plain";
        found->body = "not found";
    }
    const MediaDoubleRoute route = *found;

    // -1 marks an unknown size: no range is applied and no Content-Length is sent, so only the
    // closing connection could end the body.
    qint64 size = route.endless     ? -1
        : !route.filePath.isEmpty() ? QFileInfo(route.filePath).size()
        : route.generatedSize >= 0  ? route.generatedSize
                                    : route.body.size();
    int status = route.status;
    qint64 first = 0;
    qint64 length = size;
    QByteArray head;
    const QByteArray range = request.header("Range");
    if (status == 200 && route.honoursRange && !range.isEmpty() && size >= 0) {
        qint64 last = 0;
        if (parseRange(range, size, first, last)) {
            status = 206;
            // Both ends are inclusive: 0 to 99 is 100 bytes.
            length = last - first + 1;
            head += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                + QByteArray::number(size) + "\r\n";
        } else {
            // A range that cannot be served gets no body, only the full size in Content-Range.
            status = 416;
            length = 0;
            head += "Content-Range: bytes */" + QByteArray::number(size) + "\r\n";
        }
    }
    if (!route.contentType.isEmpty())
        head += "Content-Type: " + route.contentType + "\r\n";
    if (!route.location.isEmpty())
        head += "Location: " + route.location + "\r\n";
    for (const auto &[name, value] : route.headers)
        head += name + ": " + value + "\r\n";
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Double\r\n" + head + "Connection: close\r\n\r\n");
    // Cleared only after the head was built, so HEAD still announces the length a GET would have.
    if (request.method == "HEAD")
        length = 0;
    // Needed even when the length is zero, since the writer closes the connection. The socket owns
    // it.
    new BodyWriter(socket, route, first, length, _bodyBytesSent);
}
