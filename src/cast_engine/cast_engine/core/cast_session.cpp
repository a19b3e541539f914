/*
 * Holds the session behaviour that does not depend on a protocol: a disconnect that runs once,
 * loads that never overlap, and the publishing of position, duration and volume. Protocol work
 * comes in through doDisconnect and the start callback. Both coroutines hold back a failure until
 * the state is settled, then rethrow it, and touch members after an await only if the session
 * still exists.
 */
#include "cast_engine/core/cast_session.h"

#include "cast_engine/core/media_load_failed_exception.h"

#include <QPointer>

namespace cast_engine {

CastSession::CastSession(CastDevice device, QObject *parent)
    : QObject(parent)
    , _device(std::move(device))
{
}

QCoro::Task<void> CastSession::disconnect()
{
    // A repeated call returns at once, even while the first is still waiting, and does not see its
    // failure.
    if (_disconnectStarted)
        co_return;
    _disconnectStarted = true;
    QPointer self(this);
    std::exception_ptr failure;
    try {
        co_await doDisconnect();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        transitionTo(SessionState::Disconnected);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> CastSession::loadOneAtATime(std::function<QCoro::Task<void>()> start, FailedLoad failed)
{
    // A load requested during another is dropped without an error; its start callback never runs.
    if (_loadInProgress)
        co_return;
    _loadInProgress = true;
    QPointer self(this);
    std::exception_ptr failure;
    bool refused = false;
    try {
        // Held in a local: GCC 12 destroys a temporary inside co_await twice.
        auto loading = start();
        co_await loading;
    } catch (const MediaLoadFailedException &) {
        failure = std::current_exception();
        refused = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _loadInProgress = false;
        // With IdleWhenRefused, a MediaLoadFailedException leads back to Idle, while a time-out
        // leaves the state as it is.
        const bool backToIdle
            = failure && (failed == FailedLoad::Idle || (failed == FailedLoad::IdleWhenRefused && refused));
        if (backToIdle && canTransitionTo(SessionState::Idle))
            transitionTo(SessionState::Idle);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void CastSession::updatePosition(std::chrono::milliseconds position)
{
    _lastPosition = position;
    _positionSource.add(position);
}

void CastSession::updateDuration(std::chrono::milliseconds duration)
{
    _lastDuration = duration;
    _durationSource.add(duration);
}

void CastSession::updateVolume(double level)
{
    // Unlike position and duration, the level is only published; no last value is stored here.
    _volumeSource.add(level);
}

} // namespace cast_engine
