/*
 * Plays the receiving end of AirPlay over HTTP on the loopback interface. The bytes of a
 * connection gather in _pending until a whole request is there; handle() then records it, checks
 * its headers and answers by path. An accepted /play also starts a download of the media address
 * it names, which runs apart from the answer. Statuses, delays and playback answers are looked up
 * when a request is handled, so they must be set before it arrives. Each reply begins the closing
 * of its connection.
 */
#include "doubles/cast/airplay_receiver_double.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Entries go in unescaped, so callers must pass valid XML with each key followed by its value.
QByteArray plist(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
        + entries + "</dict>\n</plist>\n";
}

// Fixed notation avoids exponents and gives six decimals: 12.5 becomes 12.500000.
// QByteArray::number ignores the locale, so the separator stays a point.
QByteArray real(double value)
{
    return QByteArray::number(value, 'f', 6);
}

} // namespace

// HTTP header names are case-insensitive. The first match wins, and a missing header looks the
// same as an empty one.
QByteArray AirPlayReceiverDouble::Request::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

AirPlayReceiverDouble::AirPlayReceiverDouble(QObject *parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &AirPlayReceiverDouble::onNewConnection);
}

AirPlayReceiverDouble::~AirPlayReceiverDouble()
{
    // Connections still open (a delayed answer) belong to the server, which outlives the buffers they clean
    // up on destruction; end them while those buffers exist.
    _server.close();
    qDeleteAll(_server.findChildren<QTcpSocket *>());
    // Aborting makes the reply finish, and the handlers from startFetch then write to members, so
    // this must happen while those members still exist.
    if (_fetch)
        _fetch->abort();
}

bool AirPlayReceiverDouble::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

// One flag drives three entries: readyToPlay also means that the buffer is not empty and that
// playback is likely to keep up. The whole duration is reported as both loaded and seekable,
// starting at 0.0.
QByteArray AirPlayReceiverDouble::playbackPlist(double duration, double position, double rate, bool readyToPlay)
{
    return plist("<key>duration</key>\n<real>" + real(duration)
                 + "</real>\n<key>loadedTimeRanges</key>\n<array>\n"
                   "<dict>\n<key>duration</key>\n<real>"
                 + real(duration)
                 + "</real>\n<key>start</key>\n<real>0.0</real>\n"
                   "</dict>\n</array>\n<key>playbackBufferEmpty</key>\n<"
                 + (readyToPlay ? "false" : "true")
                 + "/>\n<key>playbackBufferFull</key>\n<false/>\n<key>playbackLikelyToKeepUp</key>\n<"
                 + (readyToPlay ? "true" : "false") + "/>\n<key>position</key>\n<real>" + real(position)
                 + "</real>\n<key>rate</key>\n<real>" + real(rate) + "</real>\n<key>readyToPlay</key>\n<"
                 + (readyToPlay ? "true" : "false")
                 + "/>\n<key>seekableTimeRanges</key>\n<array>\n<dict>\n"
                   "<key>duration</key>\n<real>"
                 + real(duration)
                 + "</real>\n<key>start</key>\n<real>0.0</real>\n"
                   "</dict>\n</array>\n");
}

QByteArray AirPlayReceiverDouble::serverInfoPlist()
{
    return plist("<key>deviceid</key>\n<string>58:55:CA:1A:E2:88</string>\n<key>features</key>\n"
                 "<integer>14839</integer>\n<key>model</key>\n<string>AppleTV2,1</string>\n<key>protovers</key>\n"
                 "<string>1.0</string>\n<key>srcvers</key>\n<string>120.2</string>\n");
}

// Polls of /playback-info are left out, since their number depends on timing and would spoil a
// comparison with an exact list.
QByteArrayList AirPlayReceiverDouble::commands() const
{
    QByteArrayList targets;
    for (const Request &request : _requests) {
        if (request.path != "/playback-info")
            targets.append(request.target());
    }
    return targets;
}

QList<AirPlayReceiverDouble::Request> AirPlayReceiverDouble::requestsFor(const QByteArray &path) const
{
    QList<Request> matching;
    for (const Request &request : _requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void AirPlayReceiverDouble::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The pointer is used only as a key here, as the socket is already being destroyed.
        // Removing the entry keeps a later socket at the same address from inheriting old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { _pending.remove(socket); });
    }
}

// TCP may deliver a request in pieces, so the head is parsed afresh on each call and nothing is
// recorded until the body is complete.
void AirPlayReceiverDouble::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = _pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // value() yields an empty array for a missing part, so a short request line still reaches
    // handle(), with empty fields.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 covers the blank line that ends the head. With headEnd at 100 and a Content-Length of
    // 20, the buffer must hold 124 bytes.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // The buffer is a reference into _pending and ends with this removal, so the body has to be
    // copied out first.
    _pending.remove(socket);
    handle(socket, request);
}

void AirPlayReceiverDouble::handle(QTcpSocket *socket, const Request &request)
{
    // Recording comes before every check, so requests answered with 400 or 404 also appear in
    // commands() and requestsFor().
    _requests.append(request);
    Q_EMIT requestReceived(request.path);
    static const QRegularExpression uuid(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    // The session id must be a lower-case version 4 UUID: its third group starts with 4 and its
    // fourth with 8, 9, a or b.
    if (request.header("User-Agent") != "MediaControl/1.0"
        || !uuid.match(QString::fromLatin1(request.header("X-Apple-Session-ID"))).hasMatch()) {
        ++_headerFaults;
        reply(socket, 400, "text/plain", "missing AirPlay headers");
        return;
    }
    if (request.method == "GET" && request.path == "/server-info") {
        if (_serverInfoStatus != 200)
            reply(socket, _serverInfoStatus, "text/plain", {});
        else
            reply(socket, 200, "text/x-apple-plist+xml", serverInfoPlist());
        return;
    }
    if (request.method == "GET" && request.path == "/playback-info") {
        answerPlaybackInfo(socket);
        return;
    }
    if (request.method != "POST" || !QByteArrayList {"/play", "/rate", "/scrub", "/stop"}.contains(request.path)) {
        reply(socket, 404, "text/plain", "not found");
        return;
    }
    // A path without a status of its own gets 200. Any other status for /play skips the fetch and
    // leaves the previous content location in place.
    const int status = _statuses.value(request.path, 200);
    if (status == 200 && request.path == "/play") {
        for (const QByteArray &line : request.body.split('\n')) {
            if (line.startsWith("Content-Location: "))
                startFetch(QString::fromUtf8(line.mid(18)));
        }
    }
    const int delay = _delays.value(request.path, 0);
    if (delay <= 0) {
        reply(socket, status, "text/plain", {});
        return;
    }
    // The client may hang up during the delay, which deletes the socket. The guarded pointer is
    // then null and the answer is dropped.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(delay, this, [guarded, status] {
        if (guarded)
            reply(guarded, status, "text/plain", {});
    });
}

// Answers are used in order and the last one repeats: with A and B queued, three polls get A, B
// and B. With none queued, the answer is a state that is not ready, with all times at zero.
void AirPlayReceiverDouble::answerPlaybackInfo(QTcpSocket *socket)
{
    const PlaybackAnswer answer = _playbackAnswers.isEmpty()
        ? PlaybackAnswer {playbackPlist(0, 0, 0, false)}
        : (_playbackAnswers.size() > 1 ? _playbackAnswers.takeFirst() : _playbackAnswers.constFirst());
    // A poll counts as open until its answer is sent, and the highest count is kept. With answers
    // delayed by 50 ms and a second poll after 20 ms, the peak is 2.
    _mostPlaybackAtOnce = std::max(_mostPlaybackAtOnce, ++_playbackAtOnce);
    const auto send = [this, answer](QTcpSocket *target) {
        --_playbackAtOnce;
        reply(target, answer.status, "text/x-apple-plist+xml", answer.body);
    };
    if (answer.delay <= 0) {
        send(socket);
        return;
    }
    QPointer<QTcpSocket> guarded(socket);
    // Both branches lower the count, since otherwise a client that left early would raise every
    // later peak.
    QTimer::singleShot(answer.delay, this, [guarded, send, this] {
        if (guarded)
            send(guarded);
        else
            --_playbackAtOnce;
    });
}

void AirPlayReceiverDouble::startFetch(const QString &url)
{
    // The old fetch is aborted before the fields are reset, because its finished handler still
    // writes to them.
    if (_fetch)
        _fetch->abort();
    _contentLocation = url;
    _fetchStatus = 0;
    _fetched.clear();
    _fetchEnded = false;
    if (!_client)
        _client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request {QUrl(url)};
    request.setRawHeader("User-Agent", "AppleCoreMedia/1.0.0.12B466 (Apple TV; U; CPU OS 8_1 like Mac OS X; en_us)");
    // Setting this header by hand also turns off Qt's automatic decompression, so _fetched holds
    // the bytes as sent.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = _client->get(request);
    _fetch = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, reply] { _fetchStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // With a limit of 1000 and 900 bytes held, at most 100 more are read and the fetch is then
        // aborted. The lower bound of 0 prevents a negative count.
        _fetched += reply->read(std::max<qint64>(0, _fetchLimit - _fetched.size()));
        if (_fetched.size() >= _fetchLimit) {
            _fetchEnded = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Aborting closes the reply, so isOpen() rules out a read from it. After a normal end,
        // bytes still unread are collected here.
        if (reply->isOpen() && _fetched.size() < _fetchLimit)
            _fetched += reply->read(_fetchLimit - _fetched.size());
        _fetchEnded = true;
        reply->deleteLater();
    });
}

void AirPlayReceiverDouble::reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body)
{
    // A status not listed keeps its number but gets the last reason text.
    const QByteArray reason = status == 200 ? "OK"
        : status == 400                     ? "Bad Request"
        : status == 403                     ? "Forbidden"
        : status == 404                     ? "Not Found"
                                            : "Internal Server Error";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType
                  + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nServer: AirTunes/120.2\r\nConnection: close\r\n\r\n" + body);
    // Qt sends the pending bytes before it closes, so the answer is not cut off. The disconnected
    // signal then leads to the socket's deletion.
    socket->disconnectFromHost();
}
