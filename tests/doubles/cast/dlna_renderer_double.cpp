/*
 * Answers UPnP requests over HTTP on the loopback address and keeps a small playback state machine
 * behind them. Bytes collect per socket until a request is whole; it is then recorded, and a SOAP
 * action passes the scripted delay and status before perform touches the playback state. Setting a
 * URI can start an HTTP fetch and an ffprobe run side by side, whose results arrive later through
 * signals, so an event loop has to run. The position is computed on demand, from a base in
 * milliseconds plus a clock that counts only in state PLAYING.
 */
#include "doubles/cast/dlna_renderer_double.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView avTransport = u"urn:schemas-upnp-org:service:AVTransport:1";
constexpr QStringView renderingControl = u"urn:schemas-upnp-org:service:RenderingControl:1";
constexpr QStringView connectionManager = u"urn:schemas-upnp-org:service:ConnectionManager:1";

// Takes the text of the first element with exactly this tag, without prefix or attributes, and
// gives an empty string when there is none. Entities stay encoded, so a caller that needs the
// plain value passes the result through xmlUnescape.
QString elementText(const QByteArray &body, const QString &name)
{
    const QString text = QString::fromUtf8(body);
    const QRegularExpression pattern(u'<' + QRegularExpression::escape(name) + u">([^<]*)</"_s
                                     + QRegularExpression::escape(name) + u'>');
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Turns "1:02:03.5" into (3600 + 120) * 1000 + 3500 = 3723500 milliseconds. Text that does not
// have three parts gives 0, which makes such a Seek go to the start.
qint64 parseTime(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return 0;
    return (parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60) * 1000 + qint64(parts[2].toDouble() * 1000);
}

QByteArray envelope(const QString &inner)
{
    return (u"<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<s:Body>\r\n"_s
            + inner + u"\r\n</s:Body>\r\n</s:Envelope>\r\n"_s)
        .toUtf8();
}

} // namespace

DlnaRendererDouble::DlnaRendererDouble(QObject *parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &DlnaRendererDouble::onNewConnection);
}

DlnaRendererDouble::~DlnaRendererDouble()
{
    // Connections still open (a hung action) belong to the server, which outlives the buffers they clean up
    // on destruction; end them while those buffers exist.
    _server.close();
    qDeleteAll(_server.findChildren<QTcpSocket *>());
    // Aborting runs the finished handler at once, while the members it writes to still exist.
    if (_fetch)
        _fetch->abort();
    // A killed ffprobe still emits finished, so each probe is disconnected first; otherwise its
    // handler would run on an object that is being torn down. The wait keeps a QProcess from being
    // destroyed while its program runs, for at most five seconds each.
    const QList<QProcess *> probes = findChildren<QProcess *>();
    for (QProcess *probe : probes) {
        probe->disconnect(this);
        probe->kill();
        probe->waitForFinished(5000);
    }
}

bool DlnaRendererDouble::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

QString DlnaRendererDouble::descriptionUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(port()) + u"/desc.xml"_s;
}

QString DlnaRendererDouble::controlUrl(const QString &service) const
{
    return u"http://127.0.0.1:"_s + QString::number(port()) + u"/upnp/control/"_s + service + u'1';
}

QByteArray DlnaRendererDouble::description() const
{
    // The control paths written here have to agree with controlUrl: both give
    // "/upnp/control/AVTransport1" for AVTransport. The SCPD and event paths are only advertised,
    // as handle answers a GET for them with 404.
    const auto service = [](QStringView type, const QString &name) -> QString {
        return u"<service><serviceType>"_s + type + u"</serviceType><serviceId>urn:upnp-org:serviceId:"_s + name
            + u"</serviceId><SCPDURL>/upnp/"_s + name + u".xml</SCPDURL><controlURL>/upnp/control/"_s + name
            + u"1</controlURL><eventSubURL>/upnp/event/"_s + name + u"1</eventSubURL></service>\r\n"_s;
    };
    QString services = service(avTransport, u"AVTransport"_s) + service(connectionManager, u"ConnectionManager"_s);
    if (_hasRenderingControl)
        services += service(renderingControl, u"RenderingControl"_s);
    return (u"<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\r\n"
            "<specVersion><major>1</major><minor>0</minor></specVersion>\r\n<device>\r\n"
            "<deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>\r\n<friendlyName>"_s
            + _friendlyName
            + u"</friendlyName>\r\n<manufacturer>Reelmonde Test Lab</manufacturer>\r\n"
              "<modelName>Renderer Double</modelName>\r\n<UDN>"_s
            + udn + u"</UDN>\r\n<serviceList>\r\n"_s + services + u"</serviceList>\r\n</device>\r\n</root>\r\n"_s)
        .toUtf8();
}

QList<DlnaRendererRequest> DlnaRendererDouble::requestsFor(const QString &action) const
{
    QList<DlnaRendererRequest> matching;
    for (const DlnaRendererRequest &request : _requests) {
        if (request.action == action)
            matching.append(request);
    }
    return matching;
}

// Lists actions as they were received, including those answered with a fault, late or not at all.
// Requests without an action, such as the one for the description, are left out.
QStringList DlnaRendererDouble::actions() const
{
    QStringList names;
    for (const DlnaRendererRequest &request : _requests) {
        if (!request.action.isEmpty())
            names.append(request.action);
    }
    return names;
}

// The clock counts only from the last Play or Seek, so the time played before that has to be in
// the base already. With a base of 90000 and 2500 ms on the clock the position is 92500.
qint64 DlnaRendererDouble::positionMs() const
{
    return _positionBase + (_state == u"PLAYING"_s && _playClock.isValid() ? _playClock.elapsed() : 0);
}

QByteArray DlnaRendererDouble::fetchHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : _fetchHeaders) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Drops the fraction of a second: 3723500 ms gives "1:02:03".
QString DlnaRendererDouble::formatTime(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return QString::number(seconds / 3600) + u':' + QString::number(seconds / 60 % 60).rightJustified(2, u'0') + u':'
        + QString::number(seconds % 60).rightJustified(2, u'0');
}

QString DlnaRendererDouble::xmlUnescape(QString text)
{
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&apos;"_s, u"'"_s);
    // The ampersand comes last so that text is decoded once only: "&amp;lt;" becomes "&lt;", where
    // an earlier replacement would turn it into "<".
    text.replace(u"&amp;"_s, u"&"_s);
    return text;
}

void DlnaRendererDouble::onNewConnection()
{
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The pointer serves only as a key here, since the socket is already being destroyed.
        // Removing the entry keeps a later socket at the same address from inheriting leftover
        // bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { _pending.remove(socket); });
    }
}

// Runs for each piece that arrives and parses from the start again until the request is complete.
// A head ending at offset 100 with a Content-Length of 50 needs 154 bytes, counting the four of
// the blank line; until then the buffer waits in the map.
void DlnaRendererDouble::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = _pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    DlnaRendererRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // Trimming removes the carriage return left by splitting at the line feed, and value() gives
    // empty fields for a short request line, which handle then answers with 404.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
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
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    _pending.remove(socket);
    const QByteArray soapAction = request.header("SOAPAction");
    // A header of "urn:schemas-upnp-org:service:AVTransport:1#Play", quotes included, leaves Play.
    // Without a "#" the action stays empty.
    const qsizetype hash = soapAction.indexOf('#');
    if (hash >= 0)
        request.action = QString::fromUtf8(soapAction.mid(hash + 1)).remove(u'"');
    handle(socket, request);
}

// Records the request before anything else, so even one that is refused or left hanging can be
// inspected.
void DlnaRendererDouble::handle(QTcpSocket *socket, const DlnaRendererRequest &request)
{
    _requests.append(request);
    if (request.method == "GET" && request.path == "/desc.xml") {
        reply(socket, 200, "text/xml; charset=\"utf-8\"", description());
        return;
    }
    if (request.method != "POST" || request.action.isEmpty()) {
        reply(socket, 404, "text/plain", "not found");
        return;
    }
    // Emitted before the delay is looked up and before the action is performed, so a directly
    // connected slot sees the old playback state and can still change how this request is
    // answered.
    Q_EMIT actionReceived(request.action);
    // An entry for the action itself wins over the one under the empty name, which stands for all
    // actions; with neither, the answer is immediate.
    const int delay = _delays.value(request.action, _delays.value(QString(), 0));
    if (delay < 0)
        return;
    if (delay == 0) {
        answerAction(socket, request);
        return;
    }
    // The client may hang up during the delay, which deletes the socket. The action is then not
    // performed either, because perform runs only as part of answering.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(delay, this, [this, guarded, request] {
        if (guarded)
            answerAction(guarded, request);
    });
}

void DlnaRendererDouble::answerAction(QTcpSocket *socket, const DlnaRendererRequest &request)
{
    // Looked up like the delay, but only when the answer is due. From 400 up the fault goes out
    // and perform is skipped, so a refused action leaves the playback state as it was; a lower
    // status is sent as 200.
    const int status = _statuses.value(request.action, _statuses.value(QString(), 200));
    if (status >= 400) {
        reply(socket, status, "text/xml; charset=\"utf-8\"",
              envelope(u"<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring></s:Fault>"_s));
        return;
    }
    const QString service
        = request.path.contains("RenderingControl") ? renderingControl.toString() : avTransport.toString();
    reply(socket, 200, "text/xml; charset=\"utf-8\"", perform(request.action, request.body, service));
}

// Applies the action to the playback state and builds its response. Actions that return no values,
// and names not handled here, get an empty response element.
QByteArray DlnaRendererDouble::perform(const QString &action, const QByteArray &body, const QString &service)
{
    QString result;
    if (action == u"SetAVTransportURI"_s) {
        _currentUri = xmlUnescape(elementText(body, u"CurrentURI"_s));
        _state = u"STOPPED"_s;
        _positionBase = 0;
        _playClock.invalidate();
        if (_fetchesMedia)
            startFetch();
        if (_fetchesMedia && _probesDuration)
            startProbe();
    } else if (action == u"Play"_s) {
        // A repeated Play must not restart the clock, or the time played since the first one would
        // be lost.
        if (_state != u"PLAYING"_s) {
            _state = u"PLAYING"_s;
            _playClock.start();
        }
    } else if (action == u"Pause"_s) {
        // The position has to be read before the state changes, since positionMs ignores the clock
        // outside PLAYING. A later Play continues from this base.
        _positionBase = positionMs();
        _state = u"PAUSED_PLAYBACK"_s;
        _playClock.invalidate();
    } else if (action == u"Stop"_s) {
        _state = u"STOPPED"_s;
        _positionBase = 0;
        _playClock.invalidate();
    } else if (action == u"Seek"_s) {
        _positionBase = parseTime(elementText(body, u"Target"_s));
        // Restarting the clock makes the position the target plus the time since the seek; without
        // it, the time played before would be added again.
        if (_state == u"PLAYING"_s)
            _playClock.start();
    } else if (action == u"GetPositionInfo"_s) {
        const QString relTime = _relTimeText.isEmpty() ? formatTime(positionMs()) : _relTimeText;
        result = u"<Track>1</Track><TrackDuration>"_s + formatTime(qint64(_probedDuration * 1000))
            + u"</TrackDuration><TrackMetaData></TrackMetaData><TrackURI>"_s + _currentUri.toHtmlEscaped()
            + u"</TrackURI><RelTime>"_s + relTime + u"</RelTime><AbsTime>"_s + relTime
            + u"</AbsTime><RelCount>2147483647</RelCount><AbsCount>2147483647</AbsCount>"_s;
    } else if (action == u"GetTransportInfo"_s) {
        // A scripted state replaces only this one answer. The real state is untouched and is
        // reported again once the script is used up.
        const QString state = _transportScript.isEmpty() ? _state : _transportScript.takeFirst();
        result = u"<CurrentTransportState>"_s + state
            + u"</CurrentTransportState><CurrentTransportStatus>OK</CurrentTransportStatus>"
              "<CurrentSpeed>1</CurrentSpeed>"_s;
    } else if (action == u"GetVolume"_s) {
        result = u"<CurrentVolume>"_s + QString::number(_volume) + u"</CurrentVolume>"_s;
    }
    return envelope(u"<u:"_s + action + u"Response xmlns:u=\""_s + service + u"\">"_s + result + u"</u:"_s + action
                    + u"Response>"_s);
}

void DlnaRendererDouble::startFetch()
{
    // The old fetch goes first because aborting it runs its finished handler, which sets the ended
    // flag; the resets below then clear that for the new fetch.
    if (_fetch)
        _fetch->abort();
    _fetchStatus = 0;
    _fetchHeaders.clear();
    _fetched.clear();
    _fetchEnded = false;
    if (!_client)
        _client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request {QUrl(_currentUri)};
    request.setRawHeader("Range", "bytes=0-");
    request.setRawHeader("User-Agent", "RendererDouble/1.0 DLNADOC/1.50");
    // Setting this by hand stops Qt from asking for compressed content and unpacking it, so the
    // stored bytes are those the server sent.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = _client->get(request);
    _fetch = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        _fetchStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        _fetchHeaders = reply->rawHeaderPairs();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Reads no more than is still missing, so the stored bytes do not pass the limit. Reaching
        // it aborts the download, which also leads to the finished handler and mediaFetched.
        _fetched += reply->read(std::max<qint64>(0, _fetchLimit - _fetched.size()));
        if (_fetched.size() >= _fetchLimit) {
            _fetchEnded = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Picks up data that came in with the end of the reply. An aborted reply is closed and is
        // not read.
        if (reply->isOpen() && _fetched.size() < _fetchLimit)
            _fetched += reply->read(_fetchLimit - _fetched.size());
        _fetchEnded = true;
        reply->deleteLater();
        Q_EMIT mediaFetched();
    });
}

void DlnaRendererDouble::startProbe()
{
    auto *probe = new QProcess(this);
    const QString uri = _currentUri;
    connect(probe, &QProcess::finished, this, [this, probe, uri] {
        const double seconds = QString::fromUtf8(probe->readAllStandardOutput()).trimmed().toDouble();
        // The media may have been replaced while ffprobe ran, so a result for another URI is
        // dropped. Output that is not a number reads as 0 and is dropped too.
        if (uri == _currentUri && seconds > 0)
            _probedDuration = seconds;
        probe->deleteLater();
    });
    probe->start(u"ffprobe"_s,
                 {u"-v"_s, u"error"_s, u"-show_entries"_s, u"format=duration"_s, u"-of"_s,
                  u"default=noprint_wrappers=1:nokey=1"_s, uri});
}

// Content-Length counts the encoded bytes of the body. disconnectFromHost closes only after the
// pending data is written, so the answer is not cut off.
void DlnaRendererDouble::reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType
                  + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nServer: Linux/6.1 UPnP/1.0 RendererDouble/1.0\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
