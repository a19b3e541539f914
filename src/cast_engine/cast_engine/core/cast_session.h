#pragma once

#include "cast_engine/core/cast_device.h"
#include "cast_engine/core/cast_media.h"
#include "cast_engine/core/event_stream.h"
#include "cast_engine/core/session_state_machine.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>

namespace cast_engine {

/// The contract every receiver session fulfils (Chromecast, AirPlay, DLNA).
///
/// Lifetime: one session per receiver and per connect; it is never reconnected after disconnect().
/// Sessions live on the application's event loop and are shared (std::shared_ptr) between the facade
/// and the caller; member coroutines of a subclass take a QPointer to this and check it after every
/// co_await. The streams stay open as long as the session exists.
///
/// connect() and disconnect() hide QObject's members of the same names: subclasses write
/// QObject::connect for signal connections.
class CastSession : public QObject
{
    Q_OBJECT

public:
    explicit CastSession(CastDevice device, QObject *parent = nullptr);

    const CastDevice &device() const { return _device; }
    SessionState state() const { return _stateMachine.state(); }
    EventStream<SessionState> stateStream() const { return _stateMachine.stateStream(); }
    EventStream<std::chrono::milliseconds> positionStream() const { return _positionSource.stream(); }
    EventStream<std::chrono::milliseconds> durationStream() const { return _durationSource.stream(); }
    /// Receiver volume from 0.0 to 1.0.
    EventStream<double> volumeStream() const { return _volumeSource.stream(); }
    std::chrono::milliseconds lastPosition() const { return _lastPosition; }
    /// Zero until the receiver reported a duration.
    std::chrono::milliseconds lastDuration() const { return _lastDuration; }

    /// Completes when the receiver can take media; fails otherwise.
    virtual QCoro::Task<void> connect() = 0;
    /// Ends the session and releases its transport and proxy; the state ends disconnected even when
    /// this fails. Once a disconnect has run or while one runs, a further call does nothing, so a
    /// receiver that is no longer ours is never told to stop again.
    QCoro::Task<void> disconnect();
    /// Completes when the receiver took the media; fails otherwise.
    virtual QCoro::Task<void> loadMedia(CastMedia media) = 0;
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    /// Moves playback to an absolute position.
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;

protected:
    /// The subclass's part of disconnect(): runs at most once per session.
    virtual QCoro::Task<void> doDisconnect() = 0;

    /// Where a failed load leaves the session; a move to idle is made only where the table allows it
    /// from the state the load stopped in.
    enum class FailedLoad {
        /// Idle, whatever failed.
        Idle,
        /// Idle when the receiver refused the media (MediaLoadFailedException); any other failure leaves
        /// the state as it is.
        IdleWhenRefused,
        /// As the receiver's reports made it.
        AsReported,
    };

    /// Runs the load that `start` begins, unless a load of this session is running already: then it does
    /// nothing, so one load runs at a time. A failed load leaves the session as `failed` says, and its
    /// failure is the caller's.
    QCoro::Task<void> loadOneAtATime(std::function<QCoro::Task<void>()> start, FailedLoad failed = FailedLoad::Idle);
    bool loadInProgress() const { return _loadInProgress; }
    /// Forgets the running load, for a session whose transport is gone.
    void forgetLoadInProgress() { _loadInProgress = false; }

    bool canTransitionTo(SessionState target) const { return _stateMachine.canTransitionTo(target); }
    /// Raises the machine's StateError for a move the table refuses.
    void transitionTo(SessionState target) { _stateMachine.transitionTo(target); }
    void updatePosition(std::chrono::milliseconds position);
    void updateDuration(std::chrono::milliseconds duration);
    void updateVolume(double level);

private:
    CastDevice _device;
    SessionStateMachine _stateMachine;
    EventSource<std::chrono::milliseconds> _positionSource;
    EventSource<std::chrono::milliseconds> _durationSource;
    EventSource<double> _volumeSource;
    std::chrono::milliseconds _lastPosition {0};
    std::chrono::milliseconds _lastDuration {0};
    bool _disconnectStarted = false;
    bool _loadInProgress = false;
};

} // namespace cast_engine
