/*
 * Drives an AirPlay receiver through one AirPlayClient per connection and keeps the session's
 * state, position and duration in step with the receiver's reports. Connecting creates the client
 * and asks for the server info; loading starts the proxy, posts the transformed URL and starts the
 * poll timer, whose answers then move the state on. Disconnecting stops the timer, ends playback,
 * drops the client and stops the proxy. A session can be destroyed while a request is awaited, so
 * the coroutines hold the client themselves and check a QPointer before touching members again.
 */
#include "cast_engine/protocols/airplay/airplay_session.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/needs_pairing_exception.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/session_proxy.h"
#include "cast_engine/core/state_error.h"
#include "cast_engine/protocols/airplay/airplay_client.h"
#include "cast_engine/protocols/airplay/airplay_client_exception.h"
#include "cast_engine/protocols/airplay/airplay_playback_info.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Seconds as whole milliseconds, halves away from zero. A receiver's NaN or infinity reads as 0, and
/// values beyond what a duration holds are clamped rather than overflowing.
std::chrono::milliseconds millisecondsOf(double seconds)
{
    if (!std::isfinite(seconds))
        return std::chrono::milliseconds(0);
    // Just below 2^63, about 9.22e18, so the rounded value fits the 64-bit result of llround. In
    // the normal range 12.3456 s becomes 12346 ms.
    constexpr double largest = 9.0e18;
    return std::chrono::milliseconds(std::llround(std::clamp(seconds * 1000.0, -largest, largest)));
}

} // namespace

AirPlaySession::AirPlaySession(CastDevice device, CastTimings timings, QObject *parent)
    : CastSession(std::move(device), parent)
    , _timings(timings)
    , _proxy(makeSessionProxy())
{
    // The returned task is dropped here, so no caller sees a failed poll; pollPlaybackInfo() has
    // to handle it itself.
    QObject::connect(&_pollTimer, &QTimer::timeout, this, [this] { pollPlaybackInfo(); });
}

AirPlaySession::~AirPlaySession()
{
    _pollTimer.stop();
}

QString AirPlaySession::sessionId() const
{
    return _client ? _client->sessionId() : QString();
}

std::shared_ptr<AirPlayClient> AirPlaySession::ensureClient() const
{
    if (!_client)
        throw StateError(u"AirPlaySession is not connected. Call connect() first."_s);
    // The caller gets its own reference, which keeps the client alive through an awaited command
    // even if forgetClient() runs meanwhile.
    return _client;
}

void AirPlaySession::forgetClient()
{
    // Running requests may hold the client beyond the reset, so it is closed first; a later
    // request through such a reference then fails.
    if (_client)
        _client->close();
    _client.reset();
}

QCoro::Task<void> AirPlaySession::connect()
{
    QPointer self(this);
    transitionTo(SessionState::Connecting);
    _client = std::make_shared<AirPlayClient>(device().addressText(), device().port(), _timings.airplayRequestTimeout);
    const std::shared_ptr<AirPlayClient> client = _client;
    std::exception_ptr failure;
    bool needsPairing = false;
    try {
        auto asking = client->getServerInfo();
        co_await asking;
    } catch (const AirPlayClientException &error) {
        // The exception carries the status only inside its message, which for this request ends in
        // "failed with status 403".
        needsPairing = error.message().contains(u"403"_s);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        transitionTo(SessionState::Connected);
        co_return;
    }
    // The client is dropped and the state set back before anything is thrown, so the caller that
    // catches the error finds a disconnected session.
    forgetClient();
    transitionTo(SessionState::Disconnected);
    // The engine has no pairing step: the method the message names does not exist here.
    if (needsPairing)
        throw NeedsPairingException(u"AirPlay device \""_s + device().name()
                                    + u"\" requires pairing. Call pairSetup(pin) first."_s);
    std::rethrow_exception(failure);
}

QCoro::Task<void> AirPlaySession::loadMedia(CastMedia media)
{
    auto loading = loadOneAtATime([this, media] { return loadMediaInternal(media); });
    co_await loading;
}

QCoro::Task<void> AirPlaySession::loadMediaInternal(CastMedia media)
{
    QPointer self(this);
    const std::shared_ptr<AirPlayClient> client = ensureClient();
    transitionTo(SessionState::Loading);
    _proxy->start(device().addressText());
    auto transforming = _transformer.transform(media, *_proxy);
    const TransformedMedia transformed = co_await transforming;
    if (!self)
        co_return;
    auto playing = client->play(transformed.url);
    co_await playing;
    if (!self)
        co_return;
    // Polling waits until the receiver has accepted the URL. Nothing in this method leaves
    // Loading; a later report or command does.
    startPolling();
}

QCoro::Task<void> AirPlaySession::play()
{
    QPointer self(this);
    const std::shared_ptr<AirPlayClient> client = ensureClient();
    auto request = client->rate(1.0);
    co_await request;
    // The accepted command sets the state at once, without waiting for the next poll.
    if (self)
        requestState(SessionState::Playing);
}

QCoro::Task<void> AirPlaySession::pause()
{
    QPointer self(this);
    const std::shared_ptr<AirPlayClient> client = ensureClient();
    auto request = client->rate(0.0);
    co_await request;
    if (self)
        requestState(SessionState::Paused);
}

QCoro::Task<void> AirPlaySession::seek(std::chrono::milliseconds position)
{
    // The receiver takes seconds, so 1500 ms is sent as 1.5. No member is used after the wait,
    // which is why no QPointer is needed.
    const std::shared_ptr<AirPlayClient> client = ensureClient();
    // The next poll reports the new position.
    auto request = client->scrub(double(position.count()) / 1000.0);
    co_await request;
}

QCoro::Task<void> AirPlaySession::doDisconnect()
{
    QPointer self(this);
    // Stopped first, so that the timer starts no new poll while the stop request is awaited.
    stopPolling();
    if (const std::shared_ptr<AirPlayClient> client = _client) {
        try {
            auto stopping = client->stop();
            co_await stopping;
        } catch (const std::exception &error) {
            // A failure is only logged, so an unreachable receiver cannot keep the client and the
            // proxy from being released below.
            qCInfo(castLog) << "AirPlay stop failed at disconnect:" << error.what();
        }
    }
    if (!self)
        co_return;
    forgetClient();
    _proxy->stop();
}

void AirPlaySession::startPolling()
{
    stopPolling();
    _pollTimer.start(_timings.airplayPlaybackPoll);
}

void AirPlaySession::stopPolling()
{
    _pollTimer.stop();
}

QCoro::Task<void> AirPlaySession::pollPlaybackInfo()
{
    // A tick that comes while a poll is unanswered is skipped, not queued, so a slow receiver is
    // asked less often.
    if (!_client || _pollInFlight)
        co_return;
    QPointer self(this);
    const std::shared_ptr<AirPlayClient> client = _client;
    _pollInFlight = true;
    try {
        auto asking = client->getPlaybackInfo();
        const PlaybackInfo info = co_await asking;
        // A poll that comes back after disconnect, or after a new connect, reports nothing.
        if (self && _client == client)
            updateFromPlaybackInfo(info);
    } catch (const std::exception &error) {
        // A failed poll changes neither state nor position, and the timer keeps running, so the
        // next tick tries again.
        qCDebug(castLog) << "AirPlay playback poll failed:" << error.what();
    }
    // Cleared after success and failure alike; left set, it would make every later tick return
    // early.
    if (self)
        _pollInFlight = false;
}

void AirPlaySession::updateFromPlaybackInfo(const PlaybackInfo &info)
{
    updatePosition(millisecondsOf(info.position));
    updateDuration(millisecondsOf(info.duration));
    // Readiness outranks the rate: a receiver that is not ready counts as buffering even at rate
    // 1. When it is ready, 0 means paused and a positive rate playing, while a negative or NaN
    // rate leaves the state as it is.
    if (!info.readyToPlay)
        requestState(SessionState::Buffering);
    else if (info.rate == 0.0)
        requestState(SessionState::Paused);
    else if (info.rate > 0.0)
        requestState(SessionState::Playing);
}

void AirPlaySession::requestState(SessionState target)
{
    // Polls repeat the same report again and again, so an unchanged state is filtered out here,
    // and a transition that is not allowed is dropped without an error.
    if (state() != target && canTransitionTo(target))
        transitionTo(target);
}

} // namespace cast_engine
