#pragma once

#include "doubles/cast/dlna_renderer_request.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;

/// A DLNA media renderer on 127.0.0.1: serves its description at "/desc.xml" and AVTransport,
/// RenderingControl and ConnectionManager control endpoints, and records every request with its headers
/// and body.
///
/// Like a television it fetches CurrentURI with a Range request once the media is set (keeping the
/// first `fetchLimit` bytes), reports as TrackDuration what ffprobe reads from that URL, advances its
/// position while playing and obeys Pause, Seek and Stop. Tests script the GetTransportInfo answers,
/// statuses and delays per action.
class DlnaRendererDouble : public QObject
{
    Q_OBJECT

public:
    explicit DlnaRendererDouble(QObject *parent = nullptr);
    ~DlnaRendererDouble() override;

    /// Binds 127.0.0.1 on `port` (0: a free one).
    bool listen(quint16 port = 0);
    quint16 port() const { return _server.serverPort(); }
    QString descriptionUrl() const;
    QString controlUrl(const QString &service) const;

    /// Whether the description lists RenderingControl (on by default).
    void setHasRenderingControl(bool on) { _hasRenderingControl = on; }
    void setFriendlyName(const QString &name) { _friendlyName = name; }
    QByteArray description() const;
    static constexpr QStringView udn = u"uuid:0e1f5d3a-renderer-double";

    /// GetTransportInfo answers these states in order before it reports its own state again.
    void setTransportScript(const QStringList &states) { _transportScript = states; }
    /// Answers `action` (empty: every action) with this HTTP status and a SOAP fault.
    void setActionStatus(const QString &action, int status) { _statuses.insert(action, status); }
    /// Answers `action` this many milliseconds late; negative: never.
    void setActionDelay(const QString &action, int milliseconds) { _delays.insert(action, milliseconds); }
    /// Replaces the RelTime the renderer reports (for example "NOT_IMPLEMENTED").
    void setRelTimeText(const QString &text) { _relTimeText = text; }
    void setVolume(int volume) { _volume = volume; }
    /// Whether SetAVTransportURI makes it fetch and probe the media (on by default).
    void setFetchesMedia(bool on) { _fetchesMedia = on; }
    void setFetchLimit(qint64 bytes) { _fetchLimit = bytes; }
    /// Whether the fetch goes with an ffprobe of the same URL for TrackDuration (on by default).
    void setProbesDuration(bool on) { _probesDuration = on; }

    QList<DlnaRendererRequest> requests() const { return _requests; }
    QList<DlnaRendererRequest> requestsFor(const QString &action) const;
    /// The actions received, in order.
    QStringList actions() const;
    void clearRequests() { _requests.clear(); }

    QString transportState() const { return _state; }
    qint64 positionMs() const;
    QString currentUri() const { return _currentUri; }
    /// What the media fetch got: its status, its header fields and up to `fetchLimit` body bytes.
    int fetchStatus() const { return _fetchStatus; }
    QByteArray fetchHeader(const QByteArray &name) const;
    QByteArray fetchedBytes() const { return _fetched; }
    bool fetchEnded() const { return _fetchEnded; }
    /// Seconds ffprobe read from CurrentURI, 0 until then.
    double probedDuration() const { return _probedDuration; }

    /// The RelTime and TrackDuration form: hours without padding, minutes and seconds of two digits.
    static QString formatTime(qint64 milliseconds);
    static QString xmlUnescape(QString text);

Q_SIGNALS:
    void actionReceived(const QString &action);
    void mediaFetched();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const DlnaRendererRequest &request);
    void answerAction(QTcpSocket *socket, const DlnaRendererRequest &request);
    QByteArray perform(const QString &action, const QByteArray &body, const QString &service);
    void startFetch();
    void startProbe();
    static void reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body);

    QTcpServer _server;
    QHash<QTcpSocket *, QByteArray> _pending;
    bool _hasRenderingControl = true;
    QString _friendlyName = QStringLiteral("Living Room TV");
    QStringList _transportScript;
    QHash<QString, int> _statuses;
    QHash<QString, int> _delays;
    QString _relTimeText;
    int _volume = 35;
    bool _fetchesMedia = true;
    bool _probesDuration = true;
    qint64 _fetchLimit = 4 * 1024 * 1024;
    QList<DlnaRendererRequest> _requests;

    QString _state = QStringLiteral("NO_MEDIA_PRESENT");
    QString _currentUri;
    qint64 _positionBase = 0;
    QElapsedTimer _playClock;
    std::unique_ptr<QNetworkAccessManager> _client;
    QPointer<QNetworkReply> _fetch;
    int _fetchStatus = 0;
    QList<std::pair<QByteArray, QByteArray>> _fetchHeaders;
    QByteArray _fetched;
    bool _fetchEnded = false;
    double _probedDuration = 0;
};
