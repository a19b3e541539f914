/*
 * Runs the player page while its media plays on a television: the local player is stopped, and
 * position, duration and playing state are mirrored from the CastService, which also receives the
 * commands. The controller's started signal adopts a cast that already plays the same URL. For a
 * new cast, prepareForCast records the local position and duration before stopping the player, and
 * onCastConnected hands them to the session. Ending a cast reopens the media locally, seeks, and
 * clears the cast device last. Coroutines that touch members after a wait hold a QPointer to this
 * object, because the page may be destroyed meanwhile.
 */
#include "page/player/player_cast_mode.h"

#include "api/media/reelmonde_server_stream_access.h"
#include "cast/cast_playback_context.h"
#include "cast/cast_service.h"
#include "core/reelmonde_server_stream_url.h"
#include "page/player/library_aporte_player_controller.h"
#include "page/player/player_controls_state.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlEngine>

#include <QCoroTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

PlayerCastMode::PlayerCastMode(QObject *parent)
    : QObject(parent)
{
    // Without a GUI application there is no state signal, and the refresh on return to the
    // foreground simply does not happen.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &PlayerCastMode::onApplicationStateChanged);
}

PlayerCastMode::~PlayerCastMode()
{
    // The controller found at start: a page torn down with its engine finds none and tells nobody.
    CastService *service = _started ? _service.data() : nullptr;
    if (!service)
        return;
    service->setPlayerPageVisible(false);
    detachCastServiceListener();
    _castPlayingSubscription.reset();
    // A page closed while casting (not by its back action, which did this already) leaves the cast
    // running behind it.
    if (casting() && !_leftForBackground) {
        service->updateCastPosition(_castPosition);
        // A destructor cannot wait. A QCoro task starts at once and runs on without its handle, so
        // dropping it does not cancel the call.
        service->enterBackgroundMode();
    }
}

void PlayerCastMode::setController(LibraryAportePlayerController *controller)
{
    if (controller == _controller)
        return;
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        LibraryAportePlayerController::CastHooks hooks;
        hooks.leave = [this] { return leaveWhileCasting(); };
        hooks.save = [this] { return saveWhileCasting(); };
        _controller->setCastHooks(std::move(hooks));
        connect(_controller, &LibraryAportePlayerController::started, this, &PlayerCastMode::start);
        // An existing player means the page has already started and its signal may have passed, so
        // start() is called directly. Its own guard makes a second call harmless.
        if (_controller->player())
            start();
    }
    Q_EMIT controllerChanged();
}

// After start() this is the remembered service. Before that it is looked up through this object's
// QML engine, or the controller's when this object has none; null without either.
CastService *PlayerCastMode::castService() const
{
    if (_service)
        return _service;
    QQmlEngine *engine = qmlEngine(this);
    if (!engine && _controller)
        engine = qmlEngine(_controller);
    return engine ? CastService::of(engine) : nullptr;
}

QString PlayerCastMode::mediaUrl() const
{
    return _controller ? _controller->mediaUrl() : QString();
}

double PlayerCastMode::sliderMaximum() const
{
    // An unknown duration gives 1 so that the slider's range is not empty; 90 minutes give
    // 5400000.
    return _castDuration.count() > 0 ? double(_castDuration.count()) : 1.0;
}

QString PlayerCastMode::timeText() const
{
    return PlayerControlsState::formatDuration(_castPosition.count()) + u" / "_s
        + PlayerControlsState::formatDuration(_castDuration.count());
}

void PlayerCastMode::start()
{
    if (_started)
        return;
    CastService *service = castService();
    if (!service)
        return;
    _service = service;
    // Set only once a service was found, so a start without one can be repeated later and the
    // destructor then has nobody to tell.
    _started = true;
    service->setPlayerPageVisible(true);
    restoreActiveCastSession();
}

// A valid device starts the cast state, and a default CastDevice ends it. The controller is told
// in the same step so that both agree on whether a cast runs.
void PlayerCastMode::setCasting(const CastDevice &device)
{
    _castDevice = device;
    if (_controller)
        _controller->setCastActive(device.isValid());
}

void PlayerCastMode::restoreActiveCastSession()
{
    CastService *service = castService();
    // All of these must hold, the URL included: a cast of another item keeps running and this page
    // plays locally.
    if (!service || !service->hasSession() || !service->connectedDevice() || !service->playbackContext()
        || service->playbackContext()->url != mediaUrl())
        return;
    _castPosition = service->tvPosition();
    _castDuration = service->tvDuration();
    _tvPlaying = service->tvPlaying();
    setCasting(*service->connectedDevice());
    releaseLocalPlayerForCast();
    attachCastServiceListener();
    attachCastPlayingListener();
    Q_EMIT castChanged();
    leaveFullscreen();
}

// Nothing in here suspends, so the player is already stopped when the call returns, even for
// callers that drop the task.
QCoro::Task<void> PlayerCastMode::releaseLocalPlayerForCast()
{
    // Stopping never fails in a way the page could act on; the cast goes on either way.
    if (_controller && _controller->player())
        _controller->player()->stop();
    co_return;
}

void PlayerCastMode::leaveFullscreen()
{
    if (_controller && _controller->fullscreen())
        _controller->setFullscreen(false);
}

PlayerCastMode::Duration PlayerCastMode::currentPosition() const
{
    if (casting())
        return _castPosition;
    if (!_controller || !_controller->player())
        return 0ms;
    // The player counts in seconds and the cast in whole milliseconds; the fraction is cut off, so
    // 12.3456 s becomes 12345.
    return Duration(qint64(_controller->player()->position() * 1000.0));
}

// Duration and position are read before the release at the end, since a stopped player can no
// longer be relied on to report them.
QCoro::Task<void> PlayerCastMode::prepareForCast(Duration start)
{
    MpvPlayer *player = _controller ? _controller->player() : nullptr;
    if (player && player->duration() > 0)
        _castDuration = Duration(qint64(player->duration() * 1000.0));
    // A start below 1 ms counts as not given: the local position is used if it is above zero,
    // otherwise the earlier value stays.
    if (start < 1ms) {
        if (player && player->position() > 0)
            _castPosition = Duration(qint64(player->position() * 1000.0));
    } else {
        _castPosition = start;
    }
    co_await releaseLocalPlayerForCast();
}

void PlayerCastMode::onCastConnected(const CastDevice &device, Duration start)
{
    CastService *service = castService();
    if (!service)
        return;
    const qint64 knownDurationMs = _castDuration.count() >= 1 ? _castDuration.count() : 0;
    if (start > 0ms)
        _castPosition = start;
    _tvPlaying = true;
    setCasting(device);
    Q_EMIT castChanged();
    leaveFullscreen();

    CastPlaybackContext context;
    context.url = mediaUrl();
    context.metadataUrl = _metadataSourceUrl;
    context.episodeRef = _controller ? _controller->episodeRef() : QString();
    context.title = _title;
    // Entry id 0 means no catalogue entry, so the context's field keeps its default.
    if (_controller && _controller->entryId() != 0)
        context.entryId = _controller->entryId();
    context.thumbnailUrl = _thumbnailUrl;
    context.contentType = _contentType;
    context.durationMs = knownDurationMs;
    // With start 0 the session begins at the recorded position: start 0 and a local position of
    // 90000 begin at 90000 ms.
    service->beginSession(start > 0ms ? start : _castPosition, std::move(context));
    attachCastServiceListener();
    attachCastPlayingListener();
}

QCoro::Task<void> PlayerCastMode::onCastFailed()
{
    QPointer<PlayerCastMode> self(this);
    CastService *service = castService();
    // Three cases follow. A cast that still has its session is left alone. One that lost its
    // session is wound down and local playback returns. If none ran, only the local player stopped
    // by prepareForCast is reopened, paused.
    const bool castEnded = casting() && (!service || !service->hasSession());
    if (casting() && !castEnded)
        co_return;
    // Picking another receiver ended the running cast before the new one failed: the page plays locally
    // again rather than showing a cast that no longer runs.
    if (castEnded) {
        detachCastServiceListener();
        _castPlayingSubscription.reset();
    }
    co_await reopenLocalPlayer(false, _castPosition);
    if (!self || !castEnded)
        co_return;
    setCasting(CastDevice());
    _tvPlaying = false;
    _castPosition = 0ms;
    _castDuration = 0ms;
    Q_EMIT castChanged();
}

void PlayerCastMode::attachCastServiceListener()
{
    // Attaching happens repeatedly, for example on each return to the foreground. Dropping the old
    // connection first keeps it to one, otherwise every change would be handled twice.
    detachCastServiceListener();
    if (CastService *service = castService())
        _castServiceListener = connect(service, &CastService::changed, this, &PlayerCastMode::onCastServiceTimeline);
}

void PlayerCastMode::detachCastServiceListener()
{
    disconnect(_castServiceListener);
    _castServiceListener = {};
}

void PlayerCastMode::onCastServiceTimeline()
{
    CastService *service = castService();
    if (!casting() || !service)
        return;
    // The service's signal may announce other changes too; an unchanged timeline does not notify
    // the page.
    if (service->tvPosition() == _castPosition && service->tvDuration() == _castDuration)
        return;
    _castPosition = service->tvPosition();
    _castDuration = service->tvDuration();
    Q_EMIT castChanged();
}

void PlayerCastMode::attachCastPlayingListener()
{
    _castPlayingSubscription.reset();
    CastService *service = castService();
    if (!service)
        return;
    QPointer<PlayerCastMode> self(this);
    // The callback is held by the service's subscription, so it checks the QPointer before
    // touching the page, and it ignores reports that change nothing.
    _castPlayingSubscription = service->subscribePlaying([self](bool playing) {
        if (!self || !self->casting() || self->_tvPlaying == playing)
            return;
        self->_tvPlaying = playing;
        Q_EMIT self->castChanged();
    });
}

QCoro::Task<void> PlayerCastMode::syncAndRefreshSurface()
{
    CastService *service = castService();
    if (!service || !casting())
        co_return;
    // The receiver may have no answer; each missing value leaves the last known one in place.
    const std::optional<Duration> position = service->getPosition();
    const std::optional<Duration> duration = service->getDuration();
    if (position && *position >= 0ms) {
        _castPosition = *position;
        service->updateCastPosition(*position);
    }
    // Zero is a valid position but not a usable duration, hence the stricter test here.
    if (duration && *duration > 0ms)
        _castDuration = *duration;
    if (const std::optional<bool> playing = service->isPlaying())
        _tvPlaying = *playing;
    Q_EMIT castChanged();
    attachCastPlayingListener();
    attachCastServiceListener();
}

void PlayerCastMode::togglePlayPause()
{
    if (!casting())
        return;
    if (_tvPlaying)
        tvPause();
    else
        tvResume();
}

QCoro::Task<void> PlayerCastMode::tvPause()
{
    QPointer<PlayerCastMode> self(this);
    CastService *service = castService();
    // The button changes before the receiver answers, so the page reacts at once.
    _tvPlaying = false;
    Q_EMIT castChanged();
    co_await service->castPause();
    if (!self)
        co_return;
    const std::optional<Duration> position = service->getPosition();
    // A report of 0 or none at all keeps the shown position instead of jumping to the start.
    if (position && *position > 0ms) {
        _castPosition = *position;
        service->updateCastPosition(*position);
        Q_EMIT castChanged();
    }
}

QCoro::Task<void> PlayerCastMode::tvResume()
{
    CastService *service = castService();
    _tvPlaying = true;
    Q_EMIT castChanged();
    const std::optional<Duration> reported = service->getPosition();
    // A receiver reporting nothing or less than 1 ms is not believed: reported 0 with a last
    // position of 300000 resumes at 300000.
    const Duration position = !reported || *reported < 1ms ? _castPosition : *reported;
    _castPosition = position;
    Q_EMIT castChanged();
    service->updateCastPosition(position);
    // Must be in place before the play command is sent, which is why it precedes the wait.
    service->setPendingResumeSeek(position);
    co_await service->castPlay();
}

void PlayerCastMode::seekBy(double seconds)
{
    if (!casting())
        return;
    qint64 target = _castPosition.count() + qint64(seconds * 1000.0);
    // Keeps the target within the media: 10 s back from 5000 ms gives 0, and 10 s forward from
    // 55000 of 60000 gives 60000. With an unknown duration there is no upper limit.
    target = qMax<qint64>(target, 0);
    if (_castDuration.count() > 0)
        target = qMin(target, _castDuration.count());
    // Remembered before the flag is cleared; castSeekAndSync needs it to show playing again after
    // the seek.
    const bool wasPlaying = _tvPlaying;
    _tvPlaying = false;
    _castPosition = Duration(target);
    Q_EMIT castChanged();
    castSeekAndSync(_castPosition, wasPlaying);
}

// Moves only the shown position. The receiver hears nothing until endDrag sends one seek for the
// whole drag.
void PlayerCastMode::dragTo(double ms)
{
    if (!casting())
        return;
    _castPosition = Duration(qMax<qint64>(qRound64(ms), 0));
    Q_EMIT castChanged();
}

void PlayerCastMode::endDrag(double ms)
{
    if (!casting())
        return;
    dragTo(ms);
    const bool wasPlaying = _tvPlaying;
    if (wasPlaying) {
        _tvPlaying = false;
        Q_EMIT castChanged();
    }
    castSeekAndSync(_castPosition, wasPlaying);
}

QCoro::Task<void> PlayerCastMode::castSeekAndSync(Duration target, bool wasPlaying)
{
    QPointer<PlayerCastMode> self(this);
    co_await castService()->castSeek(target);
    // A cast that was paused before the seek stays paused, and one that ended during the wait is
    // not marked as playing.
    if (self && self->casting() && wasPlaying) {
        _tvPlaying = true;
        Q_EMIT castChanged();
    }
}

void PlayerCastMode::stopCast()
{
    disconnectAndResumeLocal();
}

QCoro::Task<void> PlayerCastMode::disconnectAndResumeLocal()
{
    QPointer<PlayerCastMode> self(this);
    QPointer<CastService> service = castService();
    if (!service)
        co_return;
    const bool wasPlaying = _tvPlaying;
    std::optional<Duration> position = service->getPosition();
    if (position && *position >= 0ms) {
        _castPosition = *position;
        service->updateCastPosition(*position);
        Q_EMIT castChanged();
    }
    // Listening stops before the disconnect, so changes signalled while the session closes cannot
    // overwrite the position to return to.
    detachCastServiceListener();
    _castPlayingSubscription.reset();
    const Duration resumeAt = position && *position >= 0ms ? *position : _castPosition;
    co_await service->disconnectSession();
    if (!self)
        co_return;
    // The page is shown again as the one player page.
    if (service)
        service->setPlayerPageVisible(true);
    co_await reopenLocalPlayer(wasPlaying, resumeAt);
    if (!self)
        co_return;
    // Cleared only after the local player was reopened and positioned, because reopenLocalPlayer
    // relies on the cast mark still being set.
    setCasting(CastDevice());
    _tvPlaying = false;
    _castPosition = 0ms;
    _castDuration = 0ms;
    Q_EMIT castChanged();
}

QCoro::Task<void> PlayerCastMode::reopenLocalPlayer(bool play, Duration position)
{
    QPointer<PlayerCastMode> self(this);
    QString url = ReelmondeServerStreamUrl::toStreamUrl(mediaUrl());
    // Asks for the playable URL anew; the page or its player may be gone when the answer comes,
    // hence the check below.
    url = co_await ReelmondeServerStreamAccess::playbackUrl(url);
    if (!self || !_controller || !_controller->player())
        co_return;
    // Opened while still marked as casting, so that nothing starts it before the seek.
    _controller->reopenAfterCast(url);
    QPointer<MpvPlayer> player = _controller->player();
    if (position > 0ms) {
        const QDeadlineTimer deadline(_durationWait);
        // A duration above zero is the sign that the media is loaded and can be sought. It is
        // polled every 50 ms up to the deadline, after which the seek is tried anyway.
        while (self && player && player->duration() <= 0 && !deadline.hasExpired())
            co_await QCoro::sleepFor(50ms);
        if (!self || !player)
            co_return;
        player->seek(double(position.count()) / 1000.0);
        // Gives the seek a moment to take effect before playback may start, so that the old
        // position is not played first.
        co_await QCoro::sleepFor(200ms);
        if (!self || !player)
            co_return;
    }
    player->setVolume(100);
    if (play)
        player->play();
}

QCoro::Task<void> PlayerCastMode::leaveWhileCasting()
{
    QPointer<PlayerCastMode> self(this);
    co_await releaseLocalPlayerForCast();
    if (!self)
        co_return;
    CastService *service = castService();
    if (!service)
        co_return;
    service->updateCastPosition(_castPosition);
    // Set before the wait: if the page is destroyed during it, the destructor sees the flag and
    // does not enter background mode a second time.
    _leftForBackground = true;
    co_await service->enterBackgroundMode();
}

QCoro::Task<void> PlayerCastMode::saveWhileCasting()
{
    CastService *service = castService();
    if (!service)
        co_return;
    // The service saves its own position, so the page's latest one is handed over first.
    service->updateCastPosition(_castPosition);
    co_await service->persistProgress();
}

void PlayerCastMode::onApplicationStateChanged(Qt::ApplicationState state)
{
    // The picture of the cast can be out of date after time in the background, so the receiver is
    // asked again and both listeners are renewed.
    if (state == Qt::ApplicationActive && casting())
        syncAndRefreshSurface();
}
