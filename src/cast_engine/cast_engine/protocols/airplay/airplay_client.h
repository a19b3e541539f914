#pragma once

#include "cast_engine/protocols/airplay/airplay_playback_info.h"
#include "cast_engine/protocols/airplay/airplay_server_info.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace cast_engine {

/// The HTTP requests of an AirPlay receiver at host:port. Every request carries "User-Agent:
/// MediaControl/1.0" and "X-Apple-Session-ID" with the client's session id; a status other than 200 raises
/// AirPlayClientException ("AirPlay <operation> failed with status <code>"), a request without an answer
/// AirPlayRequestError.
///
/// Each request is bounded by a transfer time-out and its answer by `maxAnswerBytes`, so a hung receiver
/// cannot keep a request in flight for good and a huge answer cannot fill memory; redirects are not
/// followed. Requests in flight keep the HTTP client alive, so the owner may go first.
class AirPlayClient
{
public:
    static constexpr qint64 maxAnswerBytes = 1024 * 1024;

    AirPlayClient(QString host, int port, std::chrono::milliseconds requestTimeout);

    const QString &sessionId() const { return _sessionId; }

    QCoro::Task<ServerInfo> getServerInfo();
    /// Starts `url` at position 0.0.
    QCoro::Task<void> play(QString url);
    QCoro::Task<void> rate(double value);
    QCoro::Task<void> scrub(double seconds);
    QCoro::Task<PlaybackInfo> getPlaybackInfo();
    /// Ends playback; the session id is new once the receiver accepted it.
    QCoro::Task<void> stop();
    /// Releases the HTTP client; requests still in flight end on their own.
    void close();

    /// The body of "/play".
    static QByteArray playBody(const QString &url);
    /// 16 bytes of the system's secure random source in the 8-4-4-4-12 form of a version 4 UUID.
    static QString generateUuid();

private:
    struct Request
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QByteArray contentType;
        QByteArray body;
    };

    /// The answer's body once its status was checked.
    QCoro::Task<QByteArray> send(Request request, QString operation);

    QString _host;
    int _port;
    std::chrono::milliseconds _requestTimeout;
    std::shared_ptr<QNetworkAccessManager> _http;
    QString _sessionId;
};

} // namespace cast_engine
