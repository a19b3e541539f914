#include "cast_engine/core/proxy/media_proxy.h"

#include "cast_engine/core/proxy/body/file_body_sender.h"
#include "cast_engine/core/proxy/http/byte_range.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/http/http_response.h"
#include "cast_engine/core/proxy/http10_file_server.h"
#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/proxy_route_handler.h"
#include "cast_engine/core/proxy/proxy_start_error.h"
#if defined(Q_OS_LINUX)
#include "cast_engine/core/proxy/body/sendfile_body_sender.h"
#include "cast_engine/core/proxy/http/awaited_request.h"
#include "cast_engine/core/proxy/open_file_cache.h"
#endif
#include "cast_engine/core/proxy/subtitle_converter.h"
#include "cast_engine/utils/host_network.h"
#include "cast_engine/utils/network_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

constexpr QByteArrayView playlistContentType = "application/x-mpegURL";

// Route prefixes under which a generated playlist may name another route's token.
constexpr QStringView routePrefixes[] = {u"/file/", u"/stream/", u"/ts-stream/", u"/alt-audio/"};

QHostAddress withoutV4Mapping(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

// Hands every accepted descriptor, with the peer's address where the accept gave it, to the proxy before a
// socket object is made for it.
class DescriptorServer : public QTcpServer
{
public:
    using Accepted = std::function<void(qintptr descriptor, const QHostAddress &peer)>;

    explicit DescriptorServer(Accepted accepted)
        : _accepted(std::move(accepted))
    {
    }

#if defined(Q_OS_LINUX)
    /// Takes the accepting over from QTcpServer, once it listens: one accept4 per wake-up gives the peer's address
    /// and a non-blocking descriptor in one call, where QTcpServer's loop asks for the address and the mode in
    /// three more calls and ends every wake-up with an accept that finds nothing. Most file requests are answered
    /// in the turn that accepts them, so these calls were a good part of a short range's cost.
    void acceptDirectly()
    {
        pauseAccepting();
        _readable = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
        connect(_readable, &QSocketNotifier::activated, this, &DescriptorServer::acceptOne);
    }
#endif

protected:
    void incomingConnection(qintptr descriptor) override
    {
        _accepted(descriptor, QHostAddress());
    }

private:
#if defined(Q_OS_LINUX)
    void acceptOne()
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        const int descriptor = ::accept4(int(socketDescriptor()), reinterpret_cast<sockaddr *>(&address), &length,
                                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            _accepted(descriptor, QHostAddress(reinterpret_cast<const sockaddr *>(&address)));
            return;
        }
        // Nothing waiting, or a connection that went before it was taken: the notifier tells of the next one.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
            return;
        // Out of descriptors or memory: the waiting connection would wake the loop at once, again and again.
        qCWarning(lcProxy) << "cannot accept a connection:" << std::strerror(errno);
        _readable->setEnabled(false);
        QTimer::singleShot(acceptRetryDelay, this, [this] { _readable->setEnabled(true); });
    }

    static constexpr std::chrono::milliseconds acceptRetryDelay {100};
    QSocketNotifier *_readable = nullptr;
#endif
    Accepted _accepted;
};

} // namespace

MediaProxy::MediaProxy(QObject *parent)
    : QObject(parent)
    , _network(HostNetwork::system())
{
}

MediaProxy::~MediaProxy()
{
    stop();
}

void MediaProxy::setRouteHandlerFactory(ProxyRouteType type, RouteHandlerFactory factory)
{
    _handlerFactories[type] = std::move(factory);
}

void MediaProxy::start(const QString &receiverIp)
{
    if (_server)
        return;
    QHostAddress receiver;
    if (!receiver.setAddress(receiverIp))
        throw ProxyStartError(u"receiver address is not an IP address: "_s + receiverIp);
    receiver = withoutV4Mapping(receiver);
    // Never "0.0.0.0", never a public address for a private receiver.
    const auto chosen = NetworkUtils::chooseLocalIpAddress(*_network, receiver.toString());
    const QHostAddress local = chosen ? QHostAddress(*chosen) : QHostAddress();
    if (local.isNull() || local == QHostAddress::AnyIPv4 || local == QHostAddress::AnyIPv6)
        throw ProxyStartError(u"no safe local address for the receiver "_s + receiverIp);

    auto server = std::make_unique<DescriptorServer>(
        [this](qintptr descriptor, const QHostAddress &peer) { onAccepted(descriptor, peer); });
    server->setMaxPendingConnections(_settings.maxConnections);
    if (!server->listen(local, 0))
        throw ProxyStartError(u"cannot listen on "_s + local.toString() + u": "_s + server->errorString());
    DescriptorServer *listening = server.release();
    listening->setParent(this);
    _server = listening;
#if defined(Q_OS_LINUX)
    _openFiles = std::make_unique<OpenFileCache>(_settings.openFileMaxAge);
    listening->acceptDirectly();
    SendfileBodySender::ignoreBrokenPipes();
#endif
    _receiver = receiver;
    const QString host
        = local.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + local.toString() + u']' : local.toString();
    _baseUrl = u"http://"_s + host + u':' + QString::number(_server->serverPort());
    _upstreamClient = std::make_unique<QNetworkAccessManager>();
    for (const auto &[type, factory] : _handlerFactories)
        _handlers[type] = factory(*this, *_upstreamClient);
    qCInfo(lcProxy) << "serving" << receiver << "at" << _baseUrl;
}

void MediaProxy::stop()
{
    _load.request_stop();
    if (_server) {
        _server->close();
        delete _server;
        _server = nullptr;
    }
    // Each abort emits closed(), which removes the connection from the set.
    const QSet<HttpConnection *> open = _connections;
    for (HttpConnection *connection : open)
        connection->abort();
    _connections.clear();
#if defined(Q_OS_LINUX)
    // Closes their descriptors.
    qDeleteAll(_awaited);
    _awaited.clear();
#endif
    _handlers.clear();
    _upstreamClient.reset();
    _receiver.clear();
    _baseUrl.clear();
    _routes.clear();
    _syntheticContent.clear();
    // A later session's file must not get this file's PAT and PMT in front of its segments.
    _patPmtPrefix.clear();
#if defined(Q_OS_LINUX)
    _openFiles.reset();
#endif
}

QString MediaProxy::registerMedia(const QString &url, bool stripDvbTables)
{
    const QString token = generateToken();
    addRoute(token, {ProxyRouteType::Remote, url, {}, stripDvbTables});
    return _baseUrl + u"/stream/" + token;
}

QString MediaProxy::registerFile(const QString &path)
{
    const QString key = generateToken() + extensionForPath(path);
    addRoute(key, {ProxyRouteType::LocalFile, path, {}, true});
    return _baseUrl + u"/file/" + key;
}

std::stop_token MediaProxy::beginLoad()
{
    _load.request_stop();
    _load = std::stop_source();
    return _load.get_token();
}

void MediaProxy::addRoute(const QString &key, const ProxyRoute &route)
{
    _routes.insert(key, route);
}

std::optional<ProxyRoute> MediaProxy::route(const QString &key) const
{
    const auto it = _routes.constFind(key);
    if (it == _routes.constEnd())
        return std::nullopt;
    return *it;
}

QString MediaProxy::storeGeneratedPlaylist(const QString &text)
{
    const QString token = generateToken();
    _syntheticContent.insert(token, text);
    return _baseUrl + u"/synthetic/" + token;
}

QString MediaProxy::wrapInHlsPlaylist(const QString &url)
{
    return storeGeneratedPlaylist(u"#EXTM3U\n"
                                  u"#EXT-X-VERSION:3\n"
                                  u"#EXT-X-PLAYLIST-TYPE:VOD\n"
                                  u"#EXT-X-TARGETDURATION:99999\n"
                                  u"#EXT-X-MEDIA-SEQUENCE:0\n"
                                  u"#EXTINF:99999.000,\n"_s
                                  + url + u"\n#EXT-X-ENDLIST\n"_s);
}

void MediaProxy::cleanupPreviousMedia(const QString &key)
{
    QHash<QString, ProxyRoute> kept;
    if (const auto own = route(key))
        kept.insert(key, *own);
    QHash<QString, QString> keptPlaylists;
    const auto playlist = _syntheticContent.constFind(key);
    if (playlist != _syntheticContent.constEnd()) {
        keptPlaylists.insert(key, *playlist);
        // The receiver fetches every URL of the playlist it has just loaded, whatever its route.
        for (auto it = _routes.cbegin(); it != _routes.cend(); ++it) {
            for (QStringView prefix : routePrefixes) {
                if (playlist->contains(prefix + it.key())) {
                    kept.insert(it.key(), it.value());
                    break;
                }
            }
        }
    }
    _routes = kept;
    _syntheticContent = keptPlaylists;
}

QString MediaProxy::generateToken()
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token(16, Qt::Uninitialized);
    for (QChar &c : token)
        c = QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return token;
}

void MediaProxy::addCorsHeaders(HttpResponse &response, const HttpRequest &request)
{
    const QByteArray origin = request.header("Origin");
    response.addHeader("Access-Control-Allow-Origin", origin.isEmpty() ? QByteArray("*") : origin);
    response.addHeader("Vary", "Origin");
    response.addHeader("Access-Control-Allow-Methods", "GET, POST, HEAD, OPTIONS");
    response.addHeader("Access-Control-Allow-Headers", "Range, Content-Type, Accept, Accept-Encoding, Origin");
    response.addHeader("Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges");
}

QByteArray MediaProxy::contentTypeForPath(const QString &path)
{
    const auto endsWith = [&path](QStringView extension) { return path.endsWith(extension, Qt::CaseInsensitive); };
    if (endsWith(u".m3u8") || endsWith(u".m3u"))
        return "application/x-mpegURL";
    if (endsWith(u".mp4") || endsWith(u".m4v") || endsWith(u".m4s"))
        return "video/mp4";
    if (endsWith(u".ts"))
        return "video/mp2t";
    if (endsWith(u".mkv"))
        return "video/x-matroska";
    if (endsWith(u".aac"))
        return "audio/aac";
    return "application/octet-stream";
}

QString MediaProxy::extensionForPath(const QString &path)
{
    const QString lower = path.toLower();
    for (QStringView extension : {u".ts", u".mp4", u".mkv", u".vtt", u".srt"}) {
        if (lower.endsWith(extension))
            return extension.toString();
    }
    return {};
}

void MediaProxy::onAccepted(qintptr descriptor, const QHostAddress &peer)
{
    QByteArray early;
#if defined(Q_OS_LINUX)
    switch (answerAtOnce(int(descriptor), peer, early)) {
    case EarlyAnswer::Answered:
        return;
    case EarlyAnswer::NotYet:
        awaitRequest(int(descriptor), peer);
        return;
    case EarlyAnswer::Usual:
        break;
    }
#else
    Q_UNUSED(peer);
#endif
    adoptDescriptor(descriptor, early);
}

void MediaProxy::adoptDescriptor(qintptr descriptor, QByteArrayView early)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcProxy) << "cannot take an accepted connection:" << socket->errorString();
        delete socket;
#if !defined(Q_OS_WIN)
        ::close(int(descriptor));
#endif
        return;
    }
    adoptSocket(socket, early);
}

void MediaProxy::adoptSocket(QTcpSocket *socket, QByteArrayView early)
{
    const QHostAddress peer = withoutV4Mapping(socket->peerAddress());
    if (peer != _receiver || openConnections() >= _settings.maxConnections) {
        qCInfo(lcProxy) << "refused connection from" << peer;
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto *connection = new HttpConnection(socket, _settings, this);
    _connections.insert(connection);
    connect(connection, &HttpConnection::requestReceived, this, [this, connection] { handleRequest(connection); });
    connect(connection, &HttpConnection::closed, this, [this, connection] {
        _connections.remove(connection);
        connection->deleteLater();
    });
    connection->readWaiting(early);
}

qsizetype MediaProxy::openConnections() const
{
#if defined(Q_OS_LINUX)
    return _connections.size() + _awaited.size();
#else
    return _connections.size();
#endif
}

#if defined(Q_OS_LINUX)
void MediaProxy::awaitRequest(int descriptor, const QHostAddress &peer)
{
    auto *awaited = new AwaitedRequest(descriptor, peer, _settings.headerTimeout, this);
    _awaited.insert(awaited);
    connect(awaited, &AwaitedRequest::readable, this, [this, awaited] {
        _awaited.remove(awaited);
        const QHostAddress from = awaited->peer();
        const int taken = awaited->take();
        awaited->deleteLater();
        // A close or a partial request goes the usual way, as one that came with the accept would.
        QByteArray early;
        if (answerAtOnce(taken, from, early) != EarlyAnswer::Answered)
            adoptDescriptor(taken, early);
    });
    connect(awaited, &AwaitedRequest::timedOut, this, [this, awaited] {
        qCDebug(lcProxy) << "request head time-out from" << awaited->peer();
        _awaited.remove(awaited);
        awaited->deleteLater();
    });
}

MediaProxy::EarlyAnswer MediaProxy::answerAtOnce(int descriptor, const QHostAddress &peer, QByteArray &early)
{
    // The descriptor is non-blocking from the accept on: the kernel copies the body without waiting, and the
    // socket object made later keeps the mode.
    if (!_settings.zeroCopy || openConnections() >= _settings.maxConnections || withoutV4Mapping(peer) != _receiver)
        return EarlyAnswer::Usual;
    // The proxy wakes for the connection's handshake, while the receiver writes its request, and by the
    // time the accept is done that request has mostly come. Waking on the request itself
    // (`TCP_DEFER_ACCEPT`) would save a wake-up where it has not, but put the whole of the proxy's wake-up
    // between request and answer: measured through the loopback, 5 % slower on short ranges.
    HttpRequestParser parser(_settings.maxHeadBytes);
    char buffer[4096];
    while (parser.state() == HttpRequestParser::State::Incomplete) {
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && early.isEmpty())
            return EarlyAnswer::NotYet;
        if (got <= 0)
            return EarlyAnswer::Usual;
        early.append(buffer, got);
        parser.feed(QByteArrayView(buffer, got));
    }
    if (parser.state() != HttpRequestParser::State::Complete)
        return EarlyAnswer::Usual;
    // Only a plain GET of a file route; everything else takes the usual path with the bytes read.
    const HttpRequest &request = parser.request();
    if (request.method != "GET" || !request.path.startsWith("/file/"))
        return EarlyAnswer::Usual;
    const auto found = route(QString::fromUtf8(request.path.sliced(6)));
    if (!found || found->type != ProxyRouteType::LocalFile || !request.query.isEmpty())
        return EarlyAnswer::Usual;
    const QString &path = found->source;
    if (path.endsWith(u".srt", Qt::CaseInsensitive) || path.endsWith(u".vtt", Qt::CaseInsensitive))
        return EarlyAnswer::Usual;
    // Shared with the file's other requests: never closed here. The look at its size is taken anew.
    const int file = _openFiles->descriptor(path);
    if (file < 0)
        return EarlyAnswer::Usual;
    struct stat status = {};
    const ByteRange range = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode)
        ? Http10FileServer::rangeFor(request, status.st_size)
        : ByteRange {ByteRange::Kind::Unsatisfiable};
    if (range.kind == ByteRange::Kind::Unsatisfiable || range.length() <= 0)
        return EarlyAnswer::Usual;
    const QByteArray head = Http10FileServer::head(range, status.st_size, contentTypeForPath(path));
    // The head waits for the body, so that both leave in full segments. A body the socket takes in one call
    // needs that only for the head (MSG_MORE); a longer one keeps the cork across its calls, so that no
    // call's last partial segment leaves on its own.
    const bool inOneCall = SendfileBodySender::takesInOneCall(range.length(), _settings);
    if (inOneCall)
        SendfileBodySender::sizeSendBuffer(descriptor);
    else
        SendfileBodySender::prepareSocket(descriptor);
    const int more = inOneCall ? MSG_MORE : 0;
    const ssize_t headSent
        = ::send(descriptor, head.constData(), size_t(head.size()), MSG_NOSIGNAL | MSG_DONTWAIT | more);
    qint64 offset = range.start;
    qint64 remaining = range.length();
    const SendfileBodySender::Outcome outcome = headSent == head.size()
        ? SendfileBodySender::sendNow(descriptor, file, offset, remaining, _settings)
        : SendfileBodySender::Outcome::Blocked;
    if (outcome == SendfileBodySender::Outcome::Sent || outcome == SendfileBodySender::Outcome::Failed) {
        if (outcome == SendfileBodySender::Outcome::Sent)
            qCDebug(lcProxy, "body of %lld bytes sent by sendfile", static_cast<long long>(range.length()));
        // The close sends what is still held.
        ::close(descriptor);
        return EarlyAnswer::Answered;
    }
    // The socket is full: a connection sends the rest as its notifier allows, from a descriptor of its own
    // (sendfile reads at the offset it is given, so the two share no position).
    const int ownFile = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
    if (ownFile < 0) {
        qCWarning(lcProxy) << "cannot go on with an answer:" << std::strerror(errno);
        ::close(descriptor);
        return EarlyAnswer::Answered;
    }
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcProxy) << "cannot go on with an answer:" << socket->errorString();
        delete socket;
        ::close(ownFile);
        ::close(descriptor);
        return EarlyAnswer::Answered;
    }
    auto body = std::make_unique<QFile>();
    if (!body->open(ownFile, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        qCWarning(lcProxy) << "cannot go on with an answer:" << body->errorString();
        ::close(ownFile);
        // The socket owns the descriptor now; deleting it closes the connection.
        delete socket;
        return EarlyAnswer::Answered;
    }
    auto *connection = new HttpConnection(socket, _settings, this);
    _connections.insert(connection);
    connect(connection, &HttpConnection::closed, this, [this, connection] {
        _connections.remove(connection);
        connection->deleteLater();
    });
    connection->adoptAnswered(early);
    if (headSent < head.size())
        connection->write(head.sliced(qMax<qsizetype>(headSent, 0)));
    auto *sender = new SendfileBodySender(connection, std::move(body), offset, remaining, _settings);
    sender->countEarlier(range.length() - remaining);
    sender->start();
    return EarlyAnswer::Answered;
}
#endif

void MediaProxy::handleRequest(HttpConnection *connection)
{
    try {
        dispatch(connection);
    } catch (const std::exception &error) {
        qCWarning(lcProxy) << "request failed:" << error.what();
        if (connection->hasAnswered())
            connection->abort();
        else
            sendStatus(connection, 500, false);
    }
}

void MediaProxy::dispatch(HttpConnection *connection)
{
    const HttpRequest &request = connection->request();
    if (request.method == "OPTIONS") {
        sendStatus(connection, 204, true);
        return;
    }
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse response(405);
        response.addHeader("Allow", "GET, HEAD, OPTIONS");
        connection->send(response);
        return;
    }
    const QString path = QString::fromUtf8(request.path);
    if (path.startsWith(u"/ts-stream/")) {
        dispatchToHandler(connection, ProxyRouteType::HlsStream, path.sliced(11));
    } else if (path.startsWith(u"/alt-audio/")) {
        // "alt-audio", the token, the file name.
        const QStringList segments = path.sliced(1).split(u'/');
        if (segments.size() < 3)
            sendStatus(connection, 404, false);
        else
            dispatchToHandler(connection, ProxyRouteType::AltAudioMuxed, segments.at(1));
    } else if (path.startsWith(u"/stream/")) {
        const QString rest = path.sliced(8);
        dispatchToHandler(connection, ProxyRouteType::Remote, rest.section(u'/', 0, 0));
    } else if (path.startsWith(u"/synthetic/")) {
        handleSyntheticRequest(connection, path.sliced(11));
    } else if (path.startsWith(u"/file/")) {
        handleFileRequest(connection, path.sliced(6));
    } else {
        sendStatus(connection, 404, false);
    }
}

void MediaProxy::dispatchToHandler(HttpConnection *connection, ProxyRouteType type, const QString &token)
{
    const auto handler = _handlers.find(type);
    if (handler == _handlers.end() || !handler->second) {
        sendStatus(connection, 503, false);
        return;
    }
    const auto found = route(token);
    if (!found || found->type != type) {
        sendStatus(connection, 404, true);
        return;
    }
    handler->second->handle(connection, token, *found);
}

void MediaProxy::handleSyntheticRequest(HttpConnection *connection, const QString &token)
{
    const auto playlist = _syntheticContent.constFind(token);
    if (playlist == _syntheticContent.constEnd()) {
        sendStatus(connection, 404, false);
        return;
    }
    const QByteArray text = playlist->toUtf8();
    HttpResponse response(200);
    response.addHeader("Content-Type", playlistContentType.toByteArray());
    response.addHeader("Content-Length", QByteArray::number(text.size()));
    // The Cast web receiver fetches HLS playlists cross-origin and needs CORS to read them.
    addCorsHeaders(response, connection->request());
    connection->write(response.http10Head());
    if (!connection->request().isHead())
        connection->write(text);
    connection->finish();
}

void MediaProxy::handleFileRequest(HttpConnection *connection, const QString &key)
{
    const auto found = route(key);
    if (!found || found->type != ProxyRouteType::LocalFile) {
        sendStatus(connection, 404, true);
        return;
    }
    const QString &path = found->source;
    const QString lower = path.toLower();
    const HttpRequest &request = connection->request();
    const bool subtitle = lower.endsWith(u".srt") || lower.endsWith(u".vtt");
    const bool segment = !request.query.isEmpty() && request.hasQueryItem(u"start"_s) && request.hasQueryItem(u"end"_s);
    if ((subtitle || segment) && !QFileInfo(path).isFile()) {
        sendStatus(connection, 404, true);
        return;
    }
    if (subtitle) {
        serveSubtitle(connection, path);
        return;
    }
    if (segment) {
        serveVirtualSegment(connection, key, path);
        return;
    }
    // Opening is the check that the file is there (a directory does not open): one look at the file
    // system per request, as a plain file server makes.
    if (!Http10FileServer::serve(connection, path, contentTypeForPath(path), _settings))
        sendStatus(connection, 404, true);
}

void MediaProxy::serveSubtitle(HttpConnection *connection, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        throw std::runtime_error("subtitle file is not UTF-8: " + path.toStdString());
    if (SubtitleConverter::isSrt(text))
        text = SubtitleConverter::srtToVtt(text);
    if (text.contains(u"X-TIMESTAMP-MAP"))
        text = SubtitleConverter::stripTimestampMap(text);
    QStringView start(text);
    while (!start.isEmpty() && (start.front().isSpace() || start.front() == QChar(0xFEFF)))
        start = start.sliced(1);
    const QByteArray body = text.toUtf8();
    HttpResponse response(200);
    addCorsHeaders(response, connection->request());
    response.addHeader("Content-Type", start.startsWith(u"WEBVTT") ? "text/vtt" : "text/srt");
    response.addHeader("Content-Length", QByteArray::number(body.size()));
    response.setBody(body);
    connection->send(response);
}

void MediaProxy::serveVirtualSegment(HttpConnection *connection, const QString &key, const QString &path)
{
    const HttpRequest &request = connection->request();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    const QString startText = request.queryItemValue(u"start"_s);
    const QString endText = request.queryItemValue(u"end"_s);
    const ByteRange range = ByteRange::forSegment(startText.toLatin1(), endText.toLatin1(), file->size());
    // Only ranges inside the file, and only those a generated playlist lists when one names this file.
    if (range.kind == ByteRange::Kind::Unsatisfiable || !segmentIsListed(key, range.start, range.end)) {
        HttpResponse response(416);
        response.addHeader("Content-Range", "bytes */" + QByteArray::number(file->size()));
        addCorsHeaders(response, request);
        connection->send(response);
        return;
    }
    const QByteArray prefix = range.start > 0 ? _patPmtPrefix : QByteArray();
    HttpResponse response(200);
    // The Cast web receiver reads HLS segments cross-origin: it needs the type and CORS.
    response.addHeader("Content-Type", "video/mp2t");
    response.addHeader("Content-Length", QByteArray::number(range.length() + prefix.size()));
    addCorsHeaders(response, request);
    connection->write(response.toHttp11(true));
    if (request.isHead()) {
        connection->finish();
        return;
    }
    connection->write(prefix);
    FileBodySender::send(connection, std::move(file), range.start, range.length(), _settings);
}

bool MediaProxy::segmentIsListed(const QString &key, qint64 start, qint64 end) const
{
    const QString listing = u"/file/"_s + key + u"?start=";
    const QString entry = listing + QString::number(start) + u"&end=" + QString::number(end);
    bool listed = false;
    for (const QString &text : _syntheticContent) {
        if (!text.contains(listing))
            continue;
        listed = true;
        if (text.contains(entry + u'\n') || text.endsWith(entry))
            return true;
    }
    return !listed;
}

void MediaProxy::sendStatus(HttpConnection *connection, int status, bool cors)
{
    HttpResponse response(status);
    if (cors)
        addCorsHeaders(response, connection->request());
    connection->send(response);
}

} // namespace cast_engine
