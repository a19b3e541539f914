#pragma once

#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/event_stream.h"
#include "cast_engine/core/ts/ts_hls_media_transformer.h"
#include "cast_engine/protocols/chromecast/cast_media_channel.h"
#include "cast_engine/protocols/chromecast/cast_message.h"
#include "cast_engine/protocols/chromecast/cast_receiver_channel.h"
#include "cast_engine/protocols/chromecast/cast_v2_channel.h"
#include "cast_engine/protocols/chromecast/media_status_info.h"

#include <QJsonObject>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>

namespace cast_engine {

class MediaProxy;

/// The session of a Google Cast receiver. `connect` opens a CASTV2 channel, launches the default media
/// receiver and keeps the connection alive with a PING every `chromecastHeartbeat`. `loadMedia` hands
/// the receiver a URL of the session's own proxy and waits until the receiver reports that it plays;
/// a remote HLS source is tried bare and then with its alternate audio muxed. The receiver's
/// MEDIA_STATUS messages drive state, position and duration, polled every `chromecastStatusPoll` from
/// the first PLAYING or BUFFERING status until IDLE.
///
/// Only the application the session launched is taken: a status naming another one (a backdrop, an
/// app started from a phone) keeps the launch waiting. A connect that fails releases its heartbeat,
/// its subscription and its channel before the failure reaches the caller. Durations the receiver
/// reports for media the proxy wrapped in a single-entry playlist are not the media's own and are
/// not published.
///
/// Lives on the application's event loop; member coroutines check that the session still exists
/// after every suspension.
class ChromecastSession : public CastSession
{
    Q_OBJECT

public:
    /// The session's transport: a CastV2Channel in the product, another one in tests.
    class ChannelAdapter
    {
    public:
        virtual ~ChannelAdapter() = default;
        virtual QCoro::Task<void> connect(QString host, int port) = 0;
        /// Broadcast; see CastV2Channel::messageStream.
        virtual EventStream<CastMessage> messageStream() const = 0;
        virtual void sendMessage(const QString &destinationId, const QString &namespaceName, const QString &payload)
            = 0;
        virtual QCoro::Task<void> close() = 0;
    };

    /// Forwards to its own CastV2Channel.
    class RealChannelAdapter : public ChannelAdapter
    {
    public:
        explicit RealChannelAdapter(std::chrono::milliseconds connectTimeout);
        QCoro::Task<void> connect(QString host, int port) override;
        EventStream<CastMessage> messageStream() const override;
        void sendMessage(const QString &destinationId, const QString &namespaceName, const QString &payload) override;
        QCoro::Task<void> close() override;

    private:
        CastV2Channel _channel;
    };

    /// The two arrangements tried in turn for a remote HLS source.
    enum class LoadMode { Bare, Muxed };

    /// Without an adapter the session talks through a RealChannelAdapter.
    explicit ChromecastSession(CastDevice device, CastTimings timings = {},
                               std::unique_ptr<ChannelAdapter> channel = nullptr, QObject *parent = nullptr);
    ~ChromecastSession() override;

    QCoro::Task<void> connect() override;
    QCoro::Task<void> loadMedia(CastMedia media) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;

    /// The session's proxy, for tests that inspect its routes.
    MediaProxy &proxy() const { return *_proxy; }
    std::optional<QString> transportId() const { return _transportId; }
    std::optional<qint64> mediaSessionId() const { return _mediaSessionId; }
    bool isHeartbeating() const { return _heartbeatTimer.isActive(); }
    bool isPolling() const { return _pollTimer.isActive(); }
    /// Whether the session listens to its channel's messages.
    bool isListening() const { return _messageSubscription.isActive(); }

    /// The LOAD content type of an effective media type.
    static QString contentTypeFor(CastMediaType type);
    /// The attempt's label in messages.
    static QString labelFor(LoadMode mode);
    /// " [key=value, …]" of the receiver's error members, empty when it has none.
    static QString formatErrorDetail(const QJsonObject &payload);
    /// The failure texts of a launch and of a LOAD that ran out of time.
    static QString connectTimeoutMessage(const CastTimings &timings);
    static QString loadTimeoutMessage(const CastTimings &timings, const QString &label);
    /// Seconds to whole milliseconds, halves away from zero; none for a value no position can be.
    static std::optional<std::chrono::milliseconds> millisecondsOf(double seconds);

protected:
    QCoro::Task<void> doDisconnect() override;

private:
    /// How one LOAD ended, as the load waiter saw it: no failure once the receiver plays.
    struct LoadOutcome
    {
        std::optional<QString> failure;
    };

    /// A remote HLS source, which is tried in both load modes.
    static bool isRemoteHls(const CastMedia &media) { return media.type == CastMediaType::Hls && !media.isLocalFile; }

    QCoro::Task<void> releaseAfterFailedConnect();
    QCoro::Task<void> loadMediaInternal(CastMedia media);
    QCoro::Task<void> attemptHlsLoad(CastMedia media, LoadMode mode);
    QCoro::Task<void> attemptLoad(QString label, CastMediaType type, CastMedia media, QString url, bool realDuration);
    void startLoadWaiter(qint64 requestId, std::optional<qint64> priorMediaSessionId);
    void cancelLoadWaiter();
    void onLoadWaiterMessage(const CastMessage &message, qint64 requestId, std::optional<qint64> prior);
    void finishLoad(LoadOutcome outcome);

    void handleMessage(const CastMessage &message);
    void applyMediaStatus(const MediaStatusInfo &status);
    void updateState(const QString &playerState);
    void onChannelFailure(std::exception_ptr error);
    void onSocketLost();

    void requireMediaSession() const;
    void sendMediaCommand(const QString &payload);
    void send(const QString &destinationId, QStringView namespaceName, const QString &payload);
    void startHeartbeat();
    void stopHeartbeat();
    void startPositionPolling();
    void stopPositionPolling();

    static std::optional<QJsonObject> payloadOf(const CastMessage &message);

    CastTimings _timings;
    std::unique_ptr<ChannelAdapter> _channel;
    std::unique_ptr<MediaProxy> _proxy;
    TsHlsMediaTransformer _transformer;
    CastReceiverChannel _receiverChannel;
    CastMediaChannel _mediaChannel;
    std::optional<QString> _transportId;
    std::optional<qint64> _mediaSessionId;
    Subscription _loadWaiter;
    /// The outcome of the LOAD waiting now; replaced for every LOAD.
    std::unique_ptr<EventSource<LoadOutcome>> _loadOutcome;
    QTimer _pollTimer;
    bool _pollInFlight = false;
    QSet<qint64> _deprecatedMediaSessionIds;
    QTimer _heartbeatTimer;
    Subscription _messageSubscription;
    /// Given once, by the first status of the launched application; carries its transport id.
    EventSource<QString> _launched;
    bool _launchSignalled = false;
    /// False while the loaded media is a single-entry wrap, whose reported duration is not its own.
    bool _publishesDuration = true;
};

} // namespace cast_engine
