/*
 * A small HTTP server for tests that records each request it can parse and answers it from
 * scripted routes. Bytes gather per socket in _buffers until a whole request is there;
 * onReadyRead() parses it, handle() records and announces it, answerFor() chooses the response and
 * respond() writes it or acts out a failure. One-time answers come before routes, and exact routes
 * before patterns. Everything runs on signals, so the owning thread must process events.
 */
#include "doubles/site_double.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

QString onceKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method) + u' ' + path;
}

// Compares segment by segment, and "{}" takes exactly one segment that is not empty:
// "/user/{}/stats" matches "/user/7/stats" but neither "/user//stats" nor "/user/7/8/stats".
bool matchesPattern(const QString &pattern, const QString &path)
{
    const QStringList want = pattern.split(u'/');
    const QStringList have = path.split(u'/');
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want.at(i) == u"{}" ? have.at(i).isEmpty() : want.at(i) != have.at(i))
            return false;
    }
    return true;
}

QString decodeFormComponent(QByteArray part)
{
    // Plus signs must go before the percent decoding, or an encoded plus would turn into a space
    // too: "a+b%2Bc" gives "a b+c".
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

SiteDouble::SiteDouble(QObject *parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &SiteDouble::onNewConnection);
}

SiteDouble::~SiteDouble()
{
    // Aborting a connected socket runs the disconnected handler, which removes it from _buffers,
    // so the loop goes over a copy of the keys. Doing it here means the handler still finds
    // _buffers alive.
    for (QTcpSocket *socket : _buffers.keys())
        socket->abort();
}

bool SiteDouble::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

// Stops listening before dropping the open connections. Routes and recorded requests stay, so
// listen() can be called again with the same script.
void SiteDouble::close()
{
    _server.close();
    for (QTcpSocket *socket : _buffers.keys())
        socket->abort();
}

quint16 SiteDouble::port() const
{
    return _server.serverPort();
}

QUrl SiteDouble::origin() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port()));
}

QString SiteDouble::apiPath(QStringView path)
{
    return restBase.toString() + path;
}

void SiteDouble::route(const QByteArray &method, const QString &path, const ScriptedResponse &response)
{
    route(method, path, [response](const RecordedRequest &) { return response; });
}

void SiteDouble::route(const QByteArray &method, const QString &path, Handler handler)
{
    // A later route for the same method and path replaces the earlier one.
    _routes.removeIf([&](const Route &r) { return !r.pattern && r.method == method && r.path == path; });
    // Put at the front, while patterns go to the back, so an exact path wins over a pattern that
    // also matches, whichever was added first.
    _routes.prepend({method, path, false, std::move(handler)});
}

void SiteDouble::routeOnce(const QByteArray &method, const QString &path, const ScriptedResponse &response)
{
    // Answers for the same method and path queue up and are used once each, in the order they were
    // added.
    _once[onceKey(method, path)].append(response);
}

void SiteDouble::routePattern(const QByteArray &method, const QString &pattern, Handler handler)
{
    // Appended, so of two patterns matching the same path the one installed first answers.
    _routes.append({method, pattern, true, std::move(handler)});
}

// Recorded requests are kept; only the scripted answers go.
void SiteDouble::clearRoutes()
{
    _routes.clear();
    _once.clear();
}

QList<RecordedRequest> SiteDouble::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : _requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

// Counts every request recorded so far, not just new ones, so it returns at once when enough have
// already come. It processes events itself because the double answers in this same thread, in
// short turns so that the deadline is checked in between.
bool SiteDouble::waitForRequests(qsizetype count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return _requests.size() >= count;
}

void SiteDouble::onNewConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        // The entry also marks the connection as alive: onReadyRead() stops as soon as it is gone.
        _buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void SiteDouble::onReadyRead(QTcpSocket *socket)
{
    _buffers[socket] += socket->readAll();
    // Answering may close the socket (and drop its buffer), so the buffer is looked up on every pass.
    while (_buffers.contains(socket)) {
        QByteArray &buffer = _buffers[socket];
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        // The head is not complete yet; the bytes stay in the buffer until more arrive.
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 2) {
            socket->abort();
            return;
        }
        RecordedRequest request;
        request.method = requestLine.at(0);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        const qsizetype bodyStart = headEnd + 4;
        // The body is still short, say 60 of 100 bytes. Nothing has been taken from the buffer, so
        // the next arrival parses the head again from the start.
        if (buffer.size() - bodyStart < contentLength)
            return;
        request.body = buffer.mid(bodyStart, contentLength);
        // Must happen before handle(), which may drop the buffer and leave this reference
        // dangling. Bytes of a following request stay for the next pass.
        buffer.remove(0, bodyStart + contentLength);

        const QByteArray target = requestLine.at(1);
        const qsizetype question = target.indexOf('?');
        // The query is cut off before decoding, so an encoded question mark stays part of the
        // path.
        request.path
            = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
        if (question >= 0) {
            request.rawQuery = target.mid(question + 1);
            for (const QByteArray &pair : request.rawQuery.split('&')) {
                if (pair.isEmpty())
                    continue;
                const qsizetype equals = pair.indexOf('=');
                request.query.append({decodeFormComponent(pair.left(equals)),
                                      equals < 0 ? QString() : decodeFormComponent(pair.mid(equals + 1))});
            }
        }
        handle(socket, request);
    }
}

void SiteDouble::handle(QTcpSocket *socket, const RecordedRequest &request)
{
    // Recorded and announced before an answer is chosen, so requests without a route are listed
    // too, and a directly connected slot can still change the routes for this very request.
    _requests.append(request);
    Q_EMIT requestReceived(request);
    const ScriptedResponse response = answerFor(request);
    if (response.delay.count() > 0) {
        // The socket is the timer's context, so when the client leaves during the delay and the
        // socket is deleted, the answer is dropped with it.
        QTimer::singleShot(response.delay, socket, [this, socket, response] { respond(socket, response); });
        return;
    }
    respond(socket, response);
}

ScriptedResponse SiteDouble::answerFor(const RecordedRequest &request)
{
    auto once = _once.find(onceKey(request.method, request.path));
    // A used-up queue stays in the map as an empty list, so finding the key is not enough; after
    // the last one-time answer the routes take over.
    if (once != _once.end() && !once->isEmpty())
        return once->takeFirst();
    for (const Route &route : std::as_const(_routes)) {
        if (route.method != request.method)
            continue;
        if (route.pattern ? matchesPattern(route.path, request.path) : route.path == request.path)
            return route.handler(request);
    }
    return ScriptedResponse::error(404, "rest_no_route", "No route was found matching the URL and request method");
}

void SiteDouble::respond(QTcpSocket *socket, const ScriptedResponse &response)
{
    switch (response.behaviour) {
    // The connection stays open without a byte sent, leaving it to the client to give up.
    case ScriptedResponse::Behaviour::Hang:
        return;
    case ScriptedResponse::Behaviour::Reset: {
        // A zero linger time makes close() send RST instead of FIN.
        const linger immediate {1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
        socket->abort();
        return;
    }
    // Ends the connection in the normal way but with no response at all.
    case ScriptedResponse::Behaviour::Close:
        socket->disconnectFromHost();
        return;
    case ScriptedResponse::Behaviour::Answer:
        break;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // The length is taken from the actual body, so a script need not give it.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    // Closes only once the written bytes have been sent. Each connection therefore carries one
    // answer, as the Connection header announces.
    socket->disconnectFromHost();
}
