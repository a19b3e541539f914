#pragma once

#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/proxy/default_media_transformer.h"

#include <QTimer>

#include <memory>

namespace cast_engine {

class AirPlayClient;
struct PlaybackInfo;
class MediaProxy;

/// The session of an AirPlay receiver over plain HTTP: "/server-info" at connect, the media from the
/// session's own proxy posted to "/play", "/playback-info" polled every `airplayPlaybackPoll` with at most
/// one request in flight, "/rate" to play and pause, "/scrub" to seek and "/stop" at disconnect.
///
/// There is no pairing: a receiver that answers "/server-info" with 403 is refused with
/// NeedsPairingException. Every request is bounded by `airplayRequestTimeout`.
class AirPlaySession : public CastSession
{
    Q_OBJECT

public:
    explicit AirPlaySession(CastDevice device, CastTimings timings = {}, QObject *parent = nullptr);
    ~AirPlaySession() override;

    /// The session's proxy, for tests that inspect its routes.
    MediaProxy &proxy() const { return *_proxy; }
    bool isPolling() const { return _pollTimer.isActive(); }
    /// The client's session id; empty while not connected.
    QString sessionId() const;

    QCoro::Task<void> connect() override;
    /// Sends only the proxied URL: the receiver always starts at 0.0, whatever the media's start position.
    QCoro::Task<void> loadMedia(CastMedia media) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;

protected:
    QCoro::Task<void> doDisconnect() override;

private:
    /// The client, or the state error that names the missing connect.
    std::shared_ptr<AirPlayClient> ensureClient() const;
    void forgetClient();
    QCoro::Task<void> loadMediaInternal(CastMedia media);
    void startPolling();
    void stopPolling();
    QCoro::Task<void> pollPlaybackInfo();
    void updateFromPlaybackInfo(const PlaybackInfo &info);
    /// Applies a state a report or command asks for, when the table allows it.
    void requestState(SessionState target);

    CastTimings _timings;
    /// Shared with the requests in flight, which keep it while they run.
    std::shared_ptr<AirPlayClient> _client;
    std::unique_ptr<MediaProxy> _proxy;
    DefaultMediaTransformer _transformer {false};
    QTimer _pollTimer;
    bool _pollInFlight = false;
};

} // namespace cast_engine
