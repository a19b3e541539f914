#pragma once

#include "doubles/cast/cast_receiver_double.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QProcess;

/// One fetch the receiver made while it loaded media.
struct ReceiverFetch
{
    QString url;
    int status = 0;
    qint64 bytes = 0;
};

/// A Chromecast running the Default Media Receiver, on top of the receiver double's channel.
///
/// LAUNCH (and GET_STATUS on the receiver namespace) is answered with a RECEIVER_STATUS that lists the
/// launched application; tests may script other statuses instead. A LOAD addressed to the
/// application's transport is answered as a television does: it fetches the content from the URL it
/// was given (for HLS the playlist, a variant and its first segment), checks what it got with ffprobe
/// and reads the duration ffprobe finds (of the media playlist, for HLS), then reports MEDIA_STATUS BUFFERING and
/// PLAYING, or IDLE with idle reason ERROR when a fetch or the check fails. It can be told to refuse a segment without
/// audio, as receivers that cannot join separate renditions do. PLAY, PAUSE, SEEK and GET_STATUS act on the media as a
/// receiver's do.
class DefaultMediaReceiverDouble : public CastReceiverDouble
{
    Q_OBJECT

public:
    explicit DefaultMediaReceiverDouble(QObject *parent = nullptr);
    ~DefaultMediaReceiverDouble() override;

    static constexpr QStringView appId = u"CC1AD845";

    /// The transport id the launched application reports ("transport-1" by default).
    void setTransportId(const QString &transportId) { _transportId = transportId; }
    QString transportId() const { return _transportId; }
    /// The receiver statuses sent in answer to the next LAUNCH, in order, instead of the usual one.
    void setLaunchStatuses(const QList<QJsonObject> &statuses) { _launchStatuses = statuses; }
    /// Whether a first HLS segment without an audio stream fails the load.
    void setRefusesSegmentsWithoutAudio(bool refuses) { _refusesSegmentsWithoutAudio = refuses; }
    void setVolumeLevel(double level) { _volumeLevel = level; }

    /// A RECEIVER_STATUS payload listing these applications ({appId, transportId, sessionId} each).
    static QJsonObject receiverStatus(const QJsonArray &applications, double volumeLevel = 0.8, int requestId = 0);
    static QJsonObject application(const QString &appId, const QString &transportId, const QString &sessionId);

    /// What the last LOAD asked for and what came of it.
    QString contentId() const { return _contentId; }
    QString contentType() const { return _contentType; }
    QList<ReceiverFetch> fetches() const { return _fetches; }
    /// Seconds ffprobe read from the content, 0 until then.
    double probedDuration() const { return _probedDuration; }
    QString playerState() const { return _playerState; }
    qint64 mediaSessionId() const { return _mediaSessionId; }
    double currentTime() const;
    /// Why the last load failed, empty when it did not.
    QString loadFault() const { return _loadFault; }

    /// Reactions for scripting LOAD answers: a load error type with the LOAD's own "requestId".
    static Reaction loadError(const QString &type);
    /// A load error type with this "requestId", or none.
    static Reaction loadErrorFor(const QString &type, std::optional<int> requestId);
    /// A MEDIA_STATUS of a new media session in state IDLE, with this idle reason (none when empty).
    static Reaction idleStatus(const QString &idleReason);
    /// The receiver's usual answer to a LOAD.
    static Reaction loadAsUsual();
    /// A MEDIA_STATUS with the current state, but carrying this media session id.
    static Reaction statusOfSession(qint64 mediaSessionId, const QString &playerState);

Q_SIGNALS:
    void loadFinished();

protected:
    void answer(const CastReceivedMessage &message) override;

private:
    void startLoad(const CastReceivedMessage &message);
    void fetch(const QString &url, int step);
    void onFetched(QNetworkReply *reply, int step);
    void probe();
    void failLoad(const QString &fault);
    void sendMediaStatus(int requestId, const QString &idleReason = {});
    QJsonObject mediaStatusEntry(const QString &idleReason) const;
    void setPlayerState(const QString &state);
    static int requestIdOf(const CastReceivedMessage &message);

    QString _transportId = QStringLiteral("transport-1");
    QList<QJsonObject> _launchStatuses;
    bool _refusesSegmentsWithoutAudio = false;
    double _volumeLevel = 0.8;
    std::unique_ptr<QNetworkAccessManager> _client;
    QTemporaryDir _spool;

    qint64 _mediaSessionId = 0;
    int _loadRequestId = 0;
    QString _contentId;
    QString _contentType;
    QString _title;
    double _startTime = 0;
    QList<ReceiverFetch> _fetches;
    /// What ffprobe reads the duration from: the content, or the media playlist of HLS.
    QString _probeTarget;
    QPointer<QNetworkReply> _pending;
    QPointer<QProcess> _probe;
    double _probedDuration = 0;
    QString _loadFault;
    QString _playerState = QStringLiteral("IDLE");
    double _positionBase = 0;
    QElapsedTimer _playClock;
    int _loadGeneration = 0;
};
