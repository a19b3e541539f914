/*
 * Sends each AirPlay command as one HTTP request and hands back the receiver's answer. The public
 * coroutines only fill in a Request and await send(), which builds the URL and headers, waits for
 * the reply and turns a bad outcome into an exception; the two queries then pass the body to
 * PlistCodec. The session id is shared by consecutive requests and replaced after a successful
 * stop(). After close(), send() refuses new requests, while a running one goes on with its own
 * reference to the network manager.
 */
#include "cast_engine/protocols/airplay/airplay_client.h"

#include "cast_engine/protocols/airplay/airplay_client_exception.h"
#include "cast_engine/protocols/airplay/airplay_request_error.h"
#include "cast_engine/protocols/airplay/plist_codec.h"
#include "cast_engine/utils/real_number_text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include <array>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Replies end inside their own signal, where the coroutine resumes; they are deleted a turn later.
struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

AirPlayClient::AirPlayClient(QString host, int port, std::chrono::milliseconds requestTimeout)
    : _host(std::move(host))
    , _port(port)
    , _requestTimeout(requestTimeout)
    , _http(std::make_shared<QNetworkAccessManager>())
    , _sessionId(generateUuid())
{
}

QCoro::Task<ServerInfo> AirPlayClient::getServerInfo()
{
    Request request {"GET", u"/server-info"_s, {}, {}, {}};
    auto sending = send(std::move(request), u"server-info"_s);
    const QByteArray body = co_await sending;
    // An answer without a readable plist gives a ServerInfo of default values; a known key of the
    // wrong type raises PlistValueError out of this coroutine.
    co_return PlistCodec::parseServerInfo(QString::fromUtf8(body));
}

QCoro::Task<void> AirPlayClient::play(QString url)
{
    Request request {"POST", u"/play"_s, {}, "text/parameters", playBody(url)};
    auto sending = send(std::move(request), u"play"_s);
    co_await sending;
}

QCoro::Task<void> AirPlayClient::rate(double value)
{
    // AirPlaySession passes 1.0 to play and 0.0 to pause.
    QUrlQuery query;
    query.addQueryItem(u"value"_s, shortestRealText(value));
    Request request {"POST", u"/rate"_s, query, {}, {}};
    auto sending = send(std::move(request), u"rate"_s);
    co_await sending;
}

QCoro::Task<void> AirPlayClient::scrub(double seconds)
{
    QUrlQuery query;
    query.addQueryItem(u"position"_s, shortestRealText(seconds));
    Request request {"POST", u"/scrub"_s, query, {}, {}};
    auto sending = send(std::move(request), u"scrub"_s);
    co_await sending;
}

QCoro::Task<PlaybackInfo> AirPlayClient::getPlaybackInfo()
{
    Request request {"GET", u"/playback-info"_s, {}, {}, {}};
    auto sending = send(std::move(request), u"playback-info"_s);
    const QByteArray body = co_await sending;
    co_return PlistCodec::parsePlaybackInfo(QString::fromUtf8(body));
}

QCoro::Task<void> AirPlayClient::stop()
{
    Request request {"POST", u"/stop"_s, {}, {}, {}};
    auto sending = send(std::move(request), u"stop"_s);
    co_await sending;
    // Reached only when send() did not throw, so a failed stop keeps the old id. This writes to
    // the client after the wait, so the caller must hold the client until the task is done, as
    // AirPlaySession does.
    _sessionId = generateUuid();
}

void AirPlayClient::close()
{
    _http.reset();
}

QByteArray AirPlayClient::playBody(const QString &url)
{
    return "Content-Location: " + url.toUtf8() + "\nStart-Position: 0.0\n";
}

QString AirPlayClient::generateUuid()
{
    std::array<quint32, 4> words {};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), 16);
    // The top four bits of byte 6 become the version, 4, and the top two bits of byte 8 the
    // variant, binary 10. For example 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

QCoro::Task<QByteArray> AirPlayClient::send(Request request, QString operation)
{
    // Held by the coroutine, so the client outlives an owner destroyed while a request runs.
    const std::shared_ptr<QNetworkAccessManager> http = _http;
    if (!http)
        throw AirPlayRequestError(u"AirPlay "_s + operation + u" failed: the client is closed"_s);
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(_host);
    url.setPort(_port);
    url.setPath(request.path);
    if (!request.query.isEmpty())
        url.setQuery(request.query);
    QNetworkRequest message(url);
    message.setRawHeader("User-Agent", "MediaControl/1.0");
    message.setRawHeader("X-Apple-Session-ID", _sessionId.toLatin1());
    if (!request.contentType.isEmpty())
        message.setRawHeader("Content-Type", request.contentType);
    // A redirect therefore arrives as its own 3xx status and raises AirPlayClientException below.
    message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    message.setTransferTimeout(int(_requestTimeout.count()));
    // A custom verb, because Qt's own POST adds a Content-Type (and warns) to the bodiless commands.
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        request.method == "GET" ? http->get(message) : http->sendCustomRequest(message, "POST", request.body));
    // An answer beyond the bound is cut off as it arrives, before it can fill memory.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [reply = reply.get(), tooLarge](qint64 received, qint64) {
                         // Exactly 1048576 bytes still pass. The flag is set before abort(),
                         // because abort() finishes the reply and can resume the coroutine, which
                         // reads the flag first.
                         if (received > maxAnswerBytes && !*tooLarge) {
                             *tooLarge = true;
                             reply->abort();
                         }
                     });
    // The wait itself has no limit; the transfer time-out set on the message is what ends a silent
    // request.
    auto finished = qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    co_await finished;
    // This check must come before the status check: a reply cut off for its size may already carry
    // status 200 and would pass as a good answer.
    if (*tooLarge)
        throw AirPlayRequestError(u"AirPlay "_s + operation + u" answer is larger than 1 MiB"_s);
    // The attribute is missing when no HTTP status line arrived, for example after a refused
    // connection, which separates a silent receiver from one that answered with an error.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw AirPlayRequestError(u"AirPlay "_s + operation + u" failed: "_s + reply->errorString());
    if (status.toInt() != 200)
        throw AirPlayClientException(u"AirPlay "_s + operation + u" failed with status "_s
                                     + QString::number(status.toInt()));
    co_return reply->readAll();
}

} // namespace cast_engine
