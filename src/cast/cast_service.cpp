/*
 * Runs a cast from discovery through playback to disconnection and holds its state for the
 * interface. castTo() opens a session and loads the media; beginSession() then records the context
 * and starts the upkeep: stream subscriptions, a poll while no player page is shown, and a
 * periodic save of the resume point. Streams and poll feed the same _tvPosition, _tvDuration and
 * _tvPlaying. The service may be deleted while a coroutine waits, so methods that touch members
 * after a wait check a QPointer first. A failed discovery and a disconnect both replace the
 * engine.
 */
#include "cast/cast_service.h"

#include "api/reelmonde_api.h"
#include "cast/cast_media_builder.h"
#include "cast/cast_navigation.h"
#include "cast_engine/core/cast_exception.h"
#include "cast_engine/core/first_event.h"
#include "core/app_state.h"
#include "core/media_location_policy.h"
#include "core/reelmonde_server_stream_url.h"
#include "shell/shell_services.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWindow>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using cast_engine::SessionState;

namespace {

Q_LOGGING_CATEGORY(castLog, "reelmonde.cast")

constexpr const char *serviceProperty = "reelmondeCastService";
// More played than this counts as watched to the end.
constexpr double finishedRatio = 0.95;
// A television further behind its resume target than this after a resume is sought there.
constexpr std::chrono::milliseconds resumeLagLimit = 8s;
// A window that shows no frame (hidden, minimised) must not hold the visibility notification back.
constexpr std::chrono::milliseconds frameFallback = 100ms;

// Buffering counts as playing, so a short stall does not turn the indicators to paused. For other
// states there is no verdict, and the subscription and the poll then leave _tvPlaying as it is.
std::optional<bool> playingOf(SessionState state)
{
    switch (state) {
    case SessionState::Playing:
    case SessionState::Buffering:
        return true;
    case SessionState::Paused:
        return false;
    default:
        return std::nullopt;
    }
}

// Takes the session by value so that the coroutine keeps it alive until the disconnect ends, even
// though the service has already let go of it.
QCoro::Task<void> disconnectQuietly(std::shared_ptr<cast_engine::CastSession> session)
{
    try {
        co_await session->disconnect();
    } catch (...) {
        qCDebug(castLog) << "Disconnecting the receiver failed";
    }
}

} // namespace

CastService::CastService(CastEngineSetup setup, QObject *parent)
    : QObject(parent)
    , _setup(std::move(setup))
{
    _engine = _buildEngine();
    // The timers are only wired here; _startMaintenance() and _startPoll() set their periods and
    // start them.
    connect(&_pollTimer, &QTimer::timeout, this, [this] { _syncFromTv(); });
    connect(&_saveTimer, &QTimer::timeout, this, [this] { persistProgress(); });
}

CastService::~CastService()
{
    // The subscriptions' callbacks capture this, so they are dropped before the members go.
    _stopMaintenance();
}

CastService *CastService::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine);
    CastService *service = of(jsEngine);
    // The QML engine must not delete a service that attach() or of() has placed on it.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

void CastService::attach(QJSEngine *engine, CastService *service)
{
    engine->setProperty(serviceProperty, QVariant::fromValue(service));
}

// Keeps one service per engine in a dynamic property. A service put there by attach() is used as
// it is; otherwise one is created as the engine's child and goes with it. Either way it learns the
// engine, which openCastPlayer() needs.
CastService *CastService::of(QJSEngine *engine)
{
    auto *service = engine->property(serviceProperty).value<CastService *>();
    if (!service) {
        service = new CastService(CastEngineSetup::standard(), engine);
        attach(engine, service);
    }
    if (!service->_jsEngine)
        service->_jsEngine = engine;
    return service;
}

// Runs at construction and again in _resetEngine(), so the providers are made afresh from their
// factories each time.
std::unique_ptr<cast_engine::CastService> CastService::_buildEngine() const
{
    QList<std::shared_ptr<cast_engine::DeviceDiscoveryProvider>> providers;
    for (const CastEngineSetup::ProviderFactory &make : _setup.providers)
        providers.append(make());
    auto manager = std::make_unique<cast_engine::DiscoveryManager>(std::move(providers), _setup.timings,
                                                                   _setup.localAddressDetector);
    // The factory gets its own copy of the map, so an old engine awaiting deletion holds no
    // reference into this service.
    auto sessions = _setup.sessions;
    auto factory = [sessions](const cast_engine::CastDevice &device) -> std::shared_ptr<cast_engine::CastSession> {
        const auto found = sessions.find(device.protocol());
        return found == sessions.end() ? nullptr : found->second(device);
    };
    return std::make_unique<cast_engine::CastService>(std::move(manager), std::move(factory));
}

std::optional<bool> CastService::isPlaying() const
{
    return _activeSession ? playingOf(_activeSession->state()) : std::nullopt;
}

bool CastService::showGlobalBanner() const
{
    return _activeSession && _connectedDevice && !_playerPageVisible;
}

QString CastService::deviceName() const
{
    return _connectedDevice ? _connectedDevice->name() : QString();
}

QString CastService::playbackTitle() const
{
    return _playbackContext ? _playbackContext->title : QString();
}

// Rounds run one after another. A caller arriving during a round waits for its end and then runs
// its own; it does not share the result. The loop is needed because discoveryEnded wakes every
// waiter, and the first to resume sets the flag again.
QCoro::Task<QList<CastDevice>> CastService::discoverDevices()
{
    QPointer<CastService> self(this);
    while (_discoveryInFlight) {
        auto ended = qCoro(this, &CastService::discoveryEnded);
        co_await ended;
        if (!self)
            co_return {};
    }
    _discoveryInFlight = true;
    // The exception is held back until the flag is cleared and the waiters are woken; thrown at
    // once, it would leave later rounds waiting.
    std::exception_ptr failure;
    QList<CastDevice> found;
    try {
        found = co_await _runDiscovery();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return {};
    // The flag falls before the signal, otherwise a waiter woken by it would find the flag set and
    // wait again.
    _discoveryInFlight = false;
    Q_EMIT discoveryEnded();
    if (failure)
        std::rethrow_exception(failure);
    co_return found;
}

// Stops an earlier round, pauses, then collects reports until the stream ends and returns them
// sorted. After a failure the engine is replaced before the error is passed on, so the next round
// starts with a new one.
QCoro::Task<QList<CastDevice>> CastService::_runDiscovery()
{
    QPointer<CastService> self(this);
    if (_resetting) {
        co_await QCoro::sleepFor(_resetDiscoveryWait);
        if (!self)
            co_return {};
    }
    _engine->stopDiscovery();
    co_await QCoro::sleepFor(_restartDiscoveryWait);
    if (!self)
        co_return {};

    // Keyed by id in the order first seen; a device a later report leaves out stays listed.
    QList<CastDevice> byId;
    // co_await is not allowed inside a catch handler, so the exception is kept here and the engine
    // reset after the handler.
    std::exception_ptr failure;
    try {
        cast_engine::EventStream<QList<cast_engine::CastDevice>> stream = _engine->startDiscovery();
        // A device seen again replaces its entry in place: reports of A, B and then of a newer B
        // and C leave A, newer B, C. The false it returns means no report ends the wait.
        const auto collect = [&byId](const QList<cast_engine::CastDevice> &devices) {
            for (const cast_engine::CastDevice &device : devices) {
                const auto same = std::find_if(byId.begin(), byId.end(),
                                               [&device](const CastDevice &kept) { return kept.id() == device.id(); });
                if (same != byId.end())
                    *same = CastDevice(device);
                else
                    byId.append(CastDevice(device));
            }
            return false;
        };
        // The round's own timer ends the stream; the day is only a bound on a stream that never ends.
        auto drained = cast_engine::firstEvent<QList<cast_engine::CastDevice>>(stream, 24h, collect);
        co_await drained;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return {};
    if (failure) {
        co_await _resetEngine();
        if (self)
            _engine->stopDiscovery();
        std::rethrow_exception(failure);
    }
    _engine->stopDiscovery();
    // Stable, so receivers equal in name and protocol stay in the order they were found.
    std::stable_sort(byId.begin(), byId.end(), &CastDevice::lessForList);
    co_return byId;
}

// Replaces a running cast: checks the media, drops the old session, connects and loads. The upkeep
// stays stopped afterwards until beginSession() or leavePlayerPage() starts it.
QCoro::Task<void> CastService::castTo(CastDevice device, QString mediaUrl, QString title, Duration start)
{
    QPointer<CastService> self(this);
    cast_engine::CastMedia media = CastMediaBuilder::build(mediaUrl, title, start);
    // The receiver's proxy would open the path: only what the local player itself may open, so a share
    // named by a text from the network is never reached.
    if (media.isLocalFile && !MediaLocationPolicy::isPlayable(media.url, AppState::instance().currentUser().videoPaths))
        throw cast_engine::CastException(u"This file cannot be cast."_s);

    // Reached only when the media passed the check, so a refused file leaves the running cast
    // untouched.
    _stopMaintenance();
    co_await _disconnectEngine();
    if (!self)
        co_return;
    auto connecting = _engine->connect(device.engineDevice());
    std::shared_ptr<cast_engine::CastSession> session = co_await connecting;
    if (!self)
        co_return;
    _activeSession = session;
    _connectedDevice = device;
    _pendingResumeSeek = 0ms;
    // Kept for after the handler, since the clean-up has to await the disconnect.
    std::exception_ptr failure;
    try {
        auto loading = session->loadMedia(media);
        co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A session that plays nothing must not stay behind: the indicators would show it and reopen
    // whatever an earlier cast left.
    if (self && _activeSession == session) {
        // Done only while this session is still the active one, so a newer cast begun during the
        // load keeps its state. The local pointer keeps the session alive for the disconnect.
        _clearCast();
        co_await disconnectQuietly(session);
        if (self)
            Q_EMIT changed();
    }
    std::rethrow_exception(failure);
}

// Forgets the whole cast, context and timeline included. It neither contacts the receiver nor
// emits changed(); the caller does both.
void CastService::_clearCast()
{
    _stopMaintenance();
    _activeSession.reset();
    _connectedDevice.reset();
    _pendingResumeSeek = 0ms;
    _playbackContext.reset();
    _tvPosition = 0ms;
    _tvDuration = 0ms;
    _tvPlaying = false;
}

// Unlike _clearCast(), this leaves the playback context and the timeline as they are.
QCoro::Task<void> CastService::_disconnectEngine()
{
    // Moved out before the wait, so code running in the meantime already sees no active session.
    std::shared_ptr<cast_engine::CastSession> session = std::move(_activeSession);
    _activeSession.reset();
    _connectedDevice.reset();
    _pendingResumeSeek = 0ms;
    if (session)
        co_await disconnectQuietly(std::move(session));
}

// Needs the session that castTo() opened, because _startMaintenance() returns at once without one.
// A start and a duration above 0 seed the timeline until the receiver reports its own.
void CastService::beginSession(Duration start, CastPlaybackContext context)
{
    _stopMaintenance();
    _playbackContext = std::move(context);
    if (start > 0ms)
        _tvPosition = start;
    if (_playbackContext->durationMs > 0)
        _tvDuration = Duration(_playbackContext->durationMs);
    _tvPlaying = true;
    _startMaintenance();
    Q_EMIT changed();
}

// May be called repeatedly: each part starts only when it is not already running, so
// leavePlayerPage() can call it on a cast whose upkeep is under way.
void CastService::_startMaintenance()
{
    if (!_activeSession || !_connectedDevice)
        return;
    _attachSessionTimeline();
    if (!_playingSubscription) {
        // A pause saves the resume point at once instead of at the next tick of the save timer.
        // The current state is reported during this call too, so a receiver already paused
        // triggers a save here.
        _playingSubscription = subscribePlaying([this](bool playing) {
            updateTvPlaying(playing);
            if (!playing)
                persistProgress();
        });
    }
    if (!_saveTimer.isActive()) {
        _saveTimer.setInterval(_savePeriod);
        _saveTimer.start();
    }
    if (!_playerPageVisible)
        _startPoll();
}

void CastService::_startPoll()
{
    if (_pollTimer.isActive())
        return;
    _pollTimer.setInterval(_pollPeriod);
    _pollTimer.start();
}

// The subscriptions belong to one session and _startMaintenance() does not replace existing ones,
// so they have to be dropped before a new session is attached.
void CastService::_stopMaintenance()
{
    _playingSubscription.reset();
    _positionSubscription.reset();
    _durationSubscription.reset();
    _pollTimer.stop();
    _saveTimer.stop();
}

// Subscribes first and then reads the session's last values, so a report that came before the
// subscription is not lost.
void CastService::_attachSessionTimeline()
{
    const std::shared_ptr<cast_engine::CastSession> session = _activeSession;
    if (!session)
        return;
    if (!_positionSubscription) {
        _positionSubscription = session->positionStream().subscribe([this](const Duration &position) {
            if (position < 0ms)
                return;
            const bool differs = position != _tvPosition;
            _tvPosition = position;
            if (differs)
                Q_EMIT changed();
        });
    }
    if (!_durationSubscription) {
        _durationSubscription = session->durationStream().subscribe([this](const Duration &duration) {
            // A duration of 0 means unknown and must not replace a known one, whereas the position
            // stream may report 0.
            if (duration <= 0ms)
                return;
            const bool differs = duration != _tvDuration;
            _takeDuration(duration);
            if (differs)
                Q_EMIT changed();
        });
    }
    if (session->lastDuration() > 0ms && session->lastDuration() != _tvDuration)
        _takeDuration(session->lastDuration());
    // A last position of 0 is skipped, since it would wipe out the start that beginSession()
    // seeded.
    if (session->lastPosition() > 0ms)
        updateCastPosition(session->lastPosition());
}

// Keeps the timeline and the playback context on the same duration, because persistProgress()
// falls back to the context's.
void CastService::_takeDuration(Duration duration)
{
    _tvDuration = duration;
    _refreshPlaybackDuration(duration);
}

void CastService::_refreshPlaybackDuration(Duration duration)
{
    if (!_playbackContext)
        return;
    const qint64 ms = duration.count();
    if (ms > 0 && ms != _playbackContext->durationMs)
        _playbackContext->durationMs = ms;
}

// Compares the session's last values with the stored ones and emits changed() at most once per
// tick, however many differ.
QCoro::Task<void> CastService::_syncFromTv()
{
    if (!_activeSession || !_connectedDevice)
        co_return;
    const std::optional<Duration> position = getPosition();
    // getDuration() falls back to _tvDuration, so a receiver that reports none compares as equal
    // and changes nothing.
    const std::optional<Duration> duration = getDuration();
    bool changedNow = false;
    if (position && *position >= 0ms && *position != _tvPosition) {
        updateCastPosition(*position);
        changedNow = true;
    }
    if (duration && *duration > 0ms && *duration != _tvDuration) {
        _takeDuration(*duration);
        changedNow = true;
    }
    const std::optional<bool> playing = isPlaying();
    if (playing && *playing != _tvPlaying) {
        _tvPlaying = *playing;
        Q_EMIT changed();
    } else if (changedNow) {
        Q_EMIT changed();
    }
}

QCoro::Task<void> CastService::castPlay()
{
    QPointer<CastService> self(this);
    // The local copy keeps the session alive across the wait, even if a disconnect drops
    // _activeSession meanwhile.
    std::shared_ptr<cast_engine::CastSession> session = _activeSession;
    if (!session)
        co_return;
    const Duration target = _pendingResumeSeek;
    _pendingResumeSeek = 0ms;
    try {
        co_await session->play();
    } catch (...) {
        co_return;
    }
    if (!self || target <= 0ms)
        co_return;
    co_await QCoro::sleepFor(_resumeSeekWait);
    if (!self || !_activeSession)
        co_return;
    if (target - _activeSession->lastPosition() > resumeLagLimit)
        co_await castSeek(target);
}

QCoro::Task<void> CastService::castPause()
{
    std::shared_ptr<cast_engine::CastSession> session = _activeSession;
    if (!session)
        co_return;
    try {
        co_await session->pause();
    } catch (...) {
        qCDebug(castLog) << "Pausing the receiver failed";
    }
}

QCoro::Task<void> CastService::castSeek(Duration position)
{
    std::shared_ptr<cast_engine::CastSession> session = _activeSession;
    if (!session)
        co_return;
    // Stored before the receiver has answered, so that a save during the seek uses the target; a
    // later report from the receiver replaces it.
    updateCastPosition(position);
    try {
        co_await session->seek(position);
    } catch (...) {
        qCDebug(castLog) << "Seeking on the receiver failed";
    }
}

std::optional<CastService::Duration> CastService::getPosition() const
{
    return _activeSession ? std::optional<Duration>(_activeSession->lastPosition()) : std::nullopt;
}

// Prefers the session's own value, then the last one remembered, and gives none when neither is
// above 0.
std::optional<CastService::Duration> CastService::getDuration() const
{
    if (!_activeSession)
        return std::nullopt;
    if (_activeSession->lastDuration() > 0ms)
        return _activeSession->lastDuration();
    if (_tvDuration > 0ms)
        return _tvDuration;
    return std::nullopt;
}

// Stores without emitting changed(), unlike updateTvPlaying(); a caller that wants the interface
// to follow has to emit it.
void CastService::updateCastPosition(Duration position)
{
    if (position >= 0ms)
        _tvPosition = position;
}

void CastService::updateTvPlaying(bool playing)
{
    if (playing == _tvPlaying)
        return;
    _tvPlaying = playing;
    Q_EMIT changed();
}

// Reports the current state before subscribing, then each later state that has a verdict. Repeats
// come through: Playing followed by Buffering calls back with true twice, and updateTvPlaying()
// filters the second.
std::optional<cast_engine::Subscription> CastService::subscribePlaying(std::function<void(bool)> callback)
{
    if (!_activeSession)
        return std::nullopt;
    if (const std::optional<bool> now = playingOf(_activeSession->state()))
        callback(*now);
    return _activeSession->stateStream().subscribe([callback](const SessionState &state) {
        if (const std::optional<bool> playing = playingOf(state))
            callback(*playing);
    });
}

// Saves the resume point, or deletes it when playback is close to the end. What it needs is read
// before the request is awaited and no member is touched afterwards, so the request may outlast
// the service.
QCoro::Task<void> CastService::persistProgress()
{
    if (!_playbackContext || !_playbackContext->entryId || *_playbackContext->entryId <= 0 || !_activeSession
        || !_connectedDevice)
        co_return;
    const qint64 positionMs = _tvPosition.count();
    // Saving 0 would replace an earlier resume point with the beginning.
    if (positionMs <= 0)
        co_return;
    qint64 durationMs = _tvDuration.count();
    if (durationMs < 1)
        durationMs = _playbackContext->durationMs;
    const int entryId = *_playbackContext->entryId;
    const QString episode = _playbackContext->episodeRef.trimmed();
    const std::optional<QString> episodeRef = episode.isEmpty() ? std::nullopt : std::optional<QString>(episode);
    // With 100000 ms in total, 95000 gives exactly 0.95 and is saved, while 96000 gives 0.96 and
    // deletes the entry. The check for a duration above 0 also prevents a division by zero.
    if (durationMs > 0 && double(positionMs) / double(durationMs) > finishedRatio) {
        auto deleting = ReelmondeApi::deleteMediaplayerProgress(entryId, episodeRef);
        const QVariantMap deleted = co_await deleting;
        Q_UNUSED(deleted);
        co_return;
    }
    // An unknown duration is sent as 0, as the player does: the position in its place would make the next
    // opening find the point played to the end and delete it.
    ReelmondeApi::ProgressSave save {entryId, positionMs, qMax<qint64>(durationMs, 0),
                                     ReelmondeServerStreamUrl::forProgressStorage(_playbackContext->url), episodeRef};
    auto saving = ReelmondeApi::saveMediaplayerProgress(std::move(save));
    const QVariantMap saved = co_await saving;
    Q_UNUSED(saved);
}

// Repeated values are ignored, so only a real change is announced. Only the poll depends on the
// page; the save timer runs on either way.
void CastService::setPlayerPageVisible(bool visible)
{
    if (visible == _playerPageVisible)
        return;
    _playerPageVisible = visible;
    if (visible)
        _pollTimer.stop();
    else if (_activeSession && _connectedDevice)
        _startPoll();
    _schedulePlayerVisibilityNotify();
}

// Arms two triggers, the next frame and a short timer, and the first to fire emits changed().
// While the flag is up, further changes join the pending notification.
void CastService::_schedulePlayerVisibilityNotify()
{
    if (_notifyScheduled)
        return;
    _notifyScheduled = true;
    QQuickWindow *window = _window;
    // qGuiApp casts whatever application object there is; a core application has no windows to search.
    if (!window && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(candidate); quick && quick->isExposed()) {
                window = quick;
                break;
            }
        }
    }
    // Never while the interface is being built: after the frame that follows, or soon when none comes.
    if (window && window->isExposed()) {
        // frameSwapped can be emitted from the render thread, so the queued connection brings the
        // call back to this object's thread; single-shot removes it after one frame.
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { _notifyAfterFrame(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        // An idle window draws nothing by itself, so a frame is requested.
        window->update();
    }
    QTimer::singleShot(frameFallback, this, [this] { _notifyAfterFrame(); });
}

void CastService::_notifyAfterFrame()
{
    // The later trigger normally finds the flag down and ends here; if a new notification was
    // scheduled meanwhile, it delivers that one.
    if (!_notifyScheduled)
        return;
    _notifyScheduled = false;
    Q_EMIT changed();
}

// The cast goes on after the page closes. The direct changed() also covers a page already marked
// hidden, for which setPlayerPageVisible() schedules nothing.
QCoro::Task<void> CastService::leavePlayerPage()
{
    QPointer<CastService> self(this);
    co_await persistProgress();
    if (!self)
        co_return;
    setPlayerPageVisible(false);
    _startMaintenance();
    Q_EMIT changed();
}

QCoro::Task<void> CastService::enterBackgroundMode()
{
    co_await leavePlayerPage();
}

QCoro::Task<void> CastService::disconnectSession()
{
    QPointer<CastService> self(this);
    // The save has to come first, as it needs the session, the device and the context that the
    // later steps clear.
    co_await persistProgress();
    if (!self)
        co_return;
    _stopMaintenance();
    co_await _disconnectEngine();
    if (!self)
        co_return;
    _engine->stopDiscovery();
    co_await _resetEngine();
    if (!self)
        co_return;
    _playbackContext.reset();
    _tvPosition = 0ms;
    _tvDuration = 0ms;
    _tvPlaying = false;
    setPlayerPageVisible(false);
    Q_EMIT changed();
}

// Disposes of the engine and builds a new one from the same setup. A call made during a reset
// returns at once without waiting for it. Errors from the old engine are only logged, since it is
// discarded anyway.
QCoro::Task<void> CastService::_resetEngine()
{
    QPointer<CastService> self(this);
    if (_resetting)
        co_return;
    _resetting = true;
    cast_engine::CastService *old = _engine.get();
    try {
        old->stopDiscovery();
    } catch (...) {
        qCDebug(castLog) << "Stopping the discovery failed";
    }
    try {
        co_await old->dispose();
    } catch (...) {
        qCDebug(castLog) << "Disposing of the engine failed";
    }
    if (!self)
        co_return;
    // A listener of the old round may still be unwinding: the old facade goes in a later turn.
    _engine.release()->deleteLater();
    _engine = _buildEngine();
    _resetting = false;
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on when its handle
// is destroyed. Listeners learn of the end through changed().
void CastService::disconnectInBackground()
{
    disconnectSession();
}

void CastService::openCastPlayer()
{
    // The engine recorded by of() leads to the navigation; without it the call does nothing.
    if (_jsEngine)
        CastNavigation::openCastPlayer(*this, ShellServices::fromEngine(_jsEngine)->navigation());
}
