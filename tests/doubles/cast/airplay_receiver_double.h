#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;

/// An AirPlay video receiver on 127.0.0.1, over plain HTTP. Every request is recorded, and its two
/// headers are checked: "User-Agent: MediaControl/1.0" and an "X-Apple-Session-ID" of the version 4 UUID
/// form; a request without them is answered 400 and counted as a header fault.
///
/// "/server-info" answers a plist or a scripted status (403 for a receiver that wants pairing); "/play"
/// records its body and, like a receiver, fetches the Content-Location it names (keeping the first
/// `fetchLimit` bytes); it, "/rate", "/scrub" and "/stop" answer 200 or a scripted status, after an
/// optional delay; "/playback-info" answers the scripted answers in order, the last one again once they
/// run out, each with an optional delay.
class AirPlayReceiverDouble : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        /// The query as sent, without the "?".
        QByteArray query;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        /// Value of the first field named `name` (compared without case), empty when absent.
        QByteArray header(QByteArrayView name) const;
        /// The path and, when there is one, "?" and the query.
        QByteArray target() const { return query.isEmpty() ? path : path + '?' + query; }
    };

    struct PlaybackAnswer
    {
        QByteArray body;
        int status = 200;
        /// Milliseconds before the answer goes out.
        int delay = 0;
    };

    explicit AirPlayReceiverDouble(QObject *parent = nullptr);
    ~AirPlayReceiverDouble() override;

    /// Binds 127.0.0.1 on `port` (0: a free one).
    bool listen(quint16 port = 0);
    quint16 port() const { return _server.serverPort(); }

    void setServerInfoStatus(int status) { _serverInfoStatus = status; }
    /// Answers `path` ("/play", "/rate", "/scrub", "/stop") with this status.
    void setStatus(const QByteArray &path, int status) { _statuses.insert(path, status); }
    /// Answers `path` ("/play", "/rate", "/scrub", "/stop") this many milliseconds late.
    void setDelay(const QByteArray &path, int milliseconds) { _delays.insert(path, milliseconds); }
    void setPlaybackAnswers(const QList<PlaybackAnswer> &answers) { _playbackAnswers = answers; }
    void setFetchLimit(qint64 bytes) { _fetchLimit = bytes; }

    /// A "/playback-info" plist as receivers send it.
    static QByteArray playbackPlist(double duration, double position, double rate, bool readyToPlay);
    static QByteArray serverInfoPlist();

    const QList<Request> &requests() const { return _requests; }
    /// The targets (path and query) of the requests received, in order, "/playback-info" left out.
    QByteArrayList commands() const;
    QList<Request> requestsFor(const QByteArray &path) const;
    int headerFaults() const { return _headerFaults; }
    /// The most "/playback-info" requests that were waiting for their answers at one time.
    int mostPlaybackRequestsAtOnce() const { return _mostPlaybackAtOnce; }

    QString contentLocation() const { return _contentLocation; }
    int fetchStatus() const { return _fetchStatus; }
    QByteArray fetchedBytes() const { return _fetched; }
    bool fetchEnded() const { return _fetchEnded; }

Q_SIGNALS:
    void requestReceived(const QByteArray &path);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const Request &request);
    void answerPlaybackInfo(QTcpSocket *socket);
    void startFetch(const QString &url);
    static void reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body);

    QTcpServer _server;
    QHash<QTcpSocket *, QByteArray> _pending;
    int _serverInfoStatus = 200;
    QHash<QByteArray, int> _statuses;
    QHash<QByteArray, int> _delays;
    QList<PlaybackAnswer> _playbackAnswers;
    QList<Request> _requests;
    int _headerFaults = 0;
    int _playbackAtOnce = 0;
    int _mostPlaybackAtOnce = 0;

    qint64 _fetchLimit = 1024 * 1024;
    QString _contentLocation;
    std::unique_ptr<QNetworkAccessManager> _client;
    QPointer<QNetworkReply> _fetch;
    int _fetchStatus = 0;
    QByteArray _fetched;
    bool _fetchEnded = false;
};
