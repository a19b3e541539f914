#include "page/player/library_aporte_player_controller.h"

#include "api/media/reelmonde_server_stream_access.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/media_location_policy.h"
#include "core/reelmonde_server_stream_url.h"
#include "generated/s.h"
#include "widget/kit/scroll/after_next_frame.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroTask>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// More played than this counts as finished: the resume point is deleted, not saved or used.
constexpr double finishedRatio = 0.95;

bool isFinished(qint64 positionMs, qint64 durationMs)
{
    return durationMs > 0 && double(positionMs) / double(durationMs) > finishedRatio;
}

// A save's duration: the one given, else the one known before.
qint64 durationToSave(qint64 durationMs, qint64 knownDurationMs)
{
    return durationMs < 1 && knownDurationMs >= 1 ? knownDurationMs : durationMs;
}

QCoro::Task<> nothingToSend()
{
    co_return;
}

} // namespace

LibraryAportePlayerController::LibraryAportePlayerController(QObject *parent)
    : QObject(parent)
    , _urlPreparer(&ReelmondeServerStreamAccess::playbackUrl)
{
    _progressTimer.setInterval(120s);
    connect(&_progressTimer, &QTimer::timeout, this, [this] { persistProgress(); });
}

LibraryAportePlayerController::~LibraryAportePlayerController()
{
    if (qGuiApp)
        disconnect(qGuiApp, nullptr, this, nullptr);
    _progressTimer.stop();
    if (_player) {
        disconnect(_player.get(), nullptr, this, nullptr);
        // A page left any other way than its back action (replaced, or closed with its window) saves once.
        if (!_leftWithBack && savesAllowed())
            sendProgress(_knownDurationMs >= 1 ? _knownDurationMs : playerDurationMs(), playerPositionMs());
    }
    setKeepAwake(false);
    _player.reset();
    if (_fullscreen && _window)
        _window->setVisibility(_visibilityBeforeFullscreen);
}

void LibraryAportePlayerController::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    // Making the first player loads the video library, which takes a moment: a page in a window shows itself
    // with its "Loading..." scrim first.
    const auto *page = qobject_cast<QQuickItem *>(parent());
    QQuickWindow *window = page ? page->window() : _window.data();
    if (!window) {
        start();
        return;
    }
    setWaitingForResume(_entryId >= 1);
    runAfterNextFrame(window, this, [this] { start(); });
}

void LibraryAportePlayerController::setMediaUrl(const QString &url)
{
    if (_started || url == _mediaUrl)
        return;
    _mediaUrl = url;
    Q_EMIT parametersChanged();
}

void LibraryAportePlayerController::setEpisodeRef(const QString &episodeRef)
{
    if (_started || episodeRef == _episodeRef)
        return;
    _episodeRef = episodeRef;
    Q_EMIT parametersChanged();
}

void LibraryAportePlayerController::setEntryId(int entryId)
{
    if (_started || entryId == _entryId)
        return;
    _entryId = entryId;
    Q_EMIT parametersChanged();
}

void LibraryAportePlayerController::setInitialPositionMs(double ms)
{
    // QML numbers are reals: whole milliseconds, the fraction cut off.
    const qint64 whole = qint64(ms);
    if (_started || whole == _initialPositionMs)
        return;
    _initialPositionMs = whole;
    Q_EMIT parametersChanged();
}

void LibraryAportePlayerController::setKnownDurationMs(double ms)
{
    const qint64 whole = qint64(ms);
    if (_started || whole == _knownDurationParameter)
        return;
    _knownDurationParameter = whole;
    _knownDurationMs = whole >= 1 ? whole : 0;
    Q_EMIT knownDurationMsChanged();
}

void LibraryAportePlayerController::setWindow(QQuickWindow *window)
{
    if (window == _window)
        return;
    // A page taken out of its window (popped, replaced) leaves that window's full screen first.
    if (_fullscreen) {
        if (_window)
            _window->setVisibility(_visibilityBeforeFullscreen);
        _fullscreen = false;
        Q_EMIT fullscreenChanged();
    }
    _window = window;
    Q_EMIT windowChanged();
}

void LibraryAportePlayerController::setFullscreen(bool fullscreen)
{
    if (fullscreen == _fullscreen || !_window)
        return;
    if (fullscreen) {
        _visibilityBeforeFullscreen
            = _window->visibility() == QWindow::Maximized ? QWindow::Maximized : QWindow::Windowed;
        _window->showFullScreen();
    } else {
        _window->setVisibility(_visibilityBeforeFullscreen);
    }
    _fullscreen = fullscreen;
    Q_EMIT fullscreenChanged();
}

QString LibraryAportePlayerController::progressKeyFor(int entryId, const QString &episodeRef, const QString &mediaUrl)
{
    if (entryId != 0) {
        const QString episode = episodeRef.trimmed();
        return episode.isEmpty() ? QString::number(entryId) : QString::number(entryId) + u'_' + episode;
    }
    // FNV-1a over the UTF-8 bytes: the same key in every run, unlike the per-process seeded qHash.
    quint64 hash = 14695981039346656037ULL;
    const QByteArray bytes = mediaUrl.toUtf8();
    for (const char byte : bytes) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return u"local_"_s + QString::number(hash & 0x7FFFFFFFFFFFFFFFULL);
}

void LibraryAportePlayerController::start()
{
    if (_started)
        return;
    _started = true;
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &LibraryAportePlayerController::onApplicationStateChanged);
    _progressKey = progressKeyFor(_entryId, _episodeRef, _mediaUrl);
    _player = std::make_unique<MpvPlayer>(_output);
    Q_EMIT playerChanged();
    setWaitingForResume(_entryId >= 1);
    bootstrapPlayback();
    connectPlayer();
    _progressTimer.start();
    if (_entryId < 1)
        maybeStartPlayback();
    Q_EMIT started();
}

void LibraryAportePlayerController::connectPlayer()
{
    MpvPlayer *player = _player.get();
    connect(player, &MpvPlayer::durationChanged, this, &LibraryAportePlayerController::onDurationChanged);
    connect(player, &MpvPlayer::playingChanged, this, &LibraryAportePlayerController::onPlayingChanged);
    connect(player, &MpvPlayer::openFailed, this, &LibraryAportePlayerController::failToOpen);
    connect(player, &MpvPlayer::videoParamsChanged, this, [this] {
        if (_player->aspectRatio() > 0 && _player->aspectRatio() != _aspectRatio) {
            _aspectRatio = _player->aspectRatio();
            Q_EMIT aspectRatioChanged();
        }
    });
    connect(player, &MpvPlayer::seekFinished, this, [this] {
        if (!_seekingToResume)
            return;
        _seekingToResume = false;
        finishRestore();
    });
}

QCoro::Task<> LibraryAportePlayerController::bootstrapPlayback()
{
    QPointer<LibraryAportePlayerController> self(this);
    const QString url = co_await _urlPreparer(_mediaUrl.trimmed());
    if (!self)
        co_return;
    if (_entryId >= 1 && _initialPositionMs < 1) {
        // The look-up may delete a finished point and tells the duration early; a site that does not answer
        // in time does not keep the media from opening. Its answer also serves the resume seek.
        _urlToOpen = url;
        QTimer::singleShot(_lookupWait, this, [this] { openMedia(_urlToOpen); });
        lookUpSavedPoint();
        co_return;
    }
    if (_entryId >= 1 && _knownDurationParameter >= 1)
        _knownDurationMs = _knownDurationParameter;
    openMedia(url);
}

void LibraryAportePlayerController::lookUpSavedPoint()
{
    _lookup = Lookup::Pending;
    QCoro::connect(ReelmondeApi::getMediaplayerProgressBundle(), this,
                   [this](const QVariantMap &bundle) { applySavedPoint(bundle); });
}

void LibraryAportePlayerController::applySavedPoint(const QVariantMap &bundle)
{
    _lookup = Lookup::Answered;
    _savedPoint = savedPoint(bundle);
    if (_savedPoint && _savedPoint->posMs <= 0)
        _savedPoint.reset();
    if (_savedPoint) {
        if (_savedPoint->durMs >= 1 && _savedPoint->durMs != _knownDurationMs) {
            _knownDurationMs = _savedPoint->durMs;
            Q_EMIT knownDurationMsChanged();
        }
        if (isFinished(_savedPoint->posMs, _savedPoint->durMs >= 1 ? _savedPoint->durMs : _knownDurationMs)) {
            deleteProgress();
            _savedPoint.reset();
        }
    }
    if (!_urlToOpen.isEmpty())
        openMedia(_urlToOpen);
    if (_restorePending && !_seekingToResume)
        seekToSavedPoint();
}

void LibraryAportePlayerController::openMedia(const QString &url)
{
    if (_opened || _castActive)
        return;
    _opened = true;
    if (_knownDurationMs >= 1)
        setMediaReady(true);
    // Opened paused while the resume seek is due: the opening must not play, nor be saved, under the scrim.
    openInPlayer(url, _waitingForResume);
}

void LibraryAportePlayerController::openInPlayer(const QString &url, bool paused)
{
    // A player without its library (not installed, or unusable) cannot open anything: the same error.
    if (!_player->isValid() || !MediaLocationPolicy::isPlayable(url, AppState::instance().currentUser().videoPaths)) {
        failToOpen();
        return;
    }
    _player->open(url, paused);
    _player->setMpvProperty(u"sub-ass-override"_s, u"strip"_s);
    _player->setMpvProperty(u"sub-margin-y"_s, u"72"_s);
}

std::optional<PlaybackProgress> LibraryAportePlayerController::savedPoint(const QVariantMap &bundle) const
{
    for (const QVariant &value : bundle.value(u"progress"_s).toList()) {
        if (!value.canConvert<PlaybackProgress>())
            continue;
        const PlaybackProgress point = value.value<PlaybackProgress>();
        if (point.key == _progressKey)
            return point;
    }
    return std::nullopt;
}

void LibraryAportePlayerController::onDurationChanged()
{
    const qint64 durationMs = playerDurationMs();
    if (durationMs <= 0)
        return;
    setMediaReady(true);
    if (_restoreStarted)
        return;
    _restoreStarted = true;
    restoreProgress(durationMs);
}

void LibraryAportePlayerController::restoreProgress(qint64 durationMs)
{
    if (_entryId < 1) {
        finishRestore();
        return;
    }
    _restorePending = true;
    _restoreDurationMs = durationMs;
    // One look-up per page: the start-up one when it was made (or is on its way), else this one.
    if (_lookup == Lookup::Answered) {
        seekToSavedPoint();
        return;
    }
    // A look-up that does not answer in time counts as no saved point: playback starts where it is.
    QTimer::singleShot(_lookupWait, this, [this] {
        if (_restorePending && !_seekingToResume)
            finishRestore();
    });
    if (_lookup == Lookup::NotAsked)
        lookUpSavedPoint();
}

void LibraryAportePlayerController::seekToSavedPoint()
{
    if (!_savedPoint) {
        finishRestore();
        return;
    }
    if (isFinished(_savedPoint->posMs, _restoreDurationMs)) {
        deleteProgress();
        _savedPoint.reset();
        finishRestore();
        return;
    }
    _seekingToResume = true;
    _player->seek(double(_savedPoint->posMs) / 1000.0);
}

void LibraryAportePlayerController::finishRestore()
{
    _restorePending = false;
    setWaitingForResume(false);
    maybeStartPlayback();
}

void LibraryAportePlayerController::maybeStartPlayback()
{
    if (_player && !_waitingForResume && !_leaving && !_openFailed && !_castActive)
        _player->play();
}

void LibraryAportePlayerController::onPlayingChanged()
{
    const bool playing = _player->playing();
    setKeepAwake(playing);
    // The back action saved already; its own pause sends nothing more.
    if (!playing && !_leaving)
        persistProgress();
}

void LibraryAportePlayerController::failToOpen()
{
    if (_openFailed)
        return;
    _openFailed = true;
    Q_EMIT openFailedChanged();
    // Nothing will report a duration: the scrim goes and no resume seek follows.
    _restoreStarted = true;
    setWaitingForResume(false);
    if (_kit)
        _kit->showCustomSnackBar(S::current()->libraryVideoOpenError(), -1);
}

void LibraryAportePlayerController::goBack()
{
    if (_fullscreen) {
        setFullscreen(false);
        return;
    }
    if (_leaving)
        return;
    _leaving = true;
    if (_castActive && _castHooks.leave) {
        // The cast goes on behind the page; the page leaves once the controller has taken it over.
        QCoro::connect(_castHooks.leave(), this, [this] {
            _leftWithBack = true;
            setKeepAwake(false);
            Q_EMIT leaveRequested();
        });
        return;
    }
    const auto leave = [this] {
        if (_leftWithBack)
            return;
        if (_player)
            _player->pause();
        _leftWithBack = true;
        setKeepAwake(false);
        Q_EMIT leaveRequested();
    };
    // A site that does not answer must not keep the member on the page.
    QTimer::singleShot(_backSaveWait, this, leave);
    QCoro::connect(persistProgress(), this, leave);
}

void LibraryAportePlayerController::onApplicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationInactive:
        persistProgress();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        // A pause saves by itself.
        if (_player && _player->playing())
            _player->pause();
        else
            persistProgress();
        break;
    case Qt::ApplicationActive:
        break;
    }
}

bool LibraryAportePlayerController::savesAllowed() const
{
    return _started && _player && _entryId >= 1 && !_waitingForResume && !_leftWithBack && !_openFailed && !_castActive;
}

LibraryAportePlayerController::ProgressTarget LibraryAportePlayerController::progressTarget() const
{
    return {_entryId, _episodeRef.trimmed(), storedMediaUrl(_mediaUrl), _knownDurationMs};
}

QCoro::Task<> LibraryAportePlayerController::persistProgress()
{
    if (_castActive && _castHooks.save && !_leftWithBack)
        return _castHooks.save();
    if (!savesAllowed())
        return nothingToSend();
    return sendProgress(_knownDurationMs >= 1 ? _knownDurationMs : playerDurationMs(), playerPositionMs());
}

QCoro::Task<> LibraryAportePlayerController::sendProgress(qint64 durationMs, qint64 positionMs)
{
    const ProgressTarget target = progressTarget();
    switch (saveOutcome(target, durationMs, positionMs)) {
    case SaveOutcome::Nothing:
        return nothingToSend();
    case SaveOutcome::Delete:
        // One end clears the point once: the pause at the end, the end's offer, the back action and teardown
        // that follow would only say the same again.
        if (_pointCleared)
            return nothingToSend();
        _pointCleared = true;
        break;
    case SaveOutcome::Save:
        _pointCleared = false;
        break;
    }
    return persistProgressAndWait(target, durationMs, positionMs);
}

LibraryAportePlayerController::SaveOutcome
LibraryAportePlayerController::saveOutcome(const ProgressTarget &target, qint64 durationMs, qint64 positionMs)
{
    if (target.entryId < 1 || positionMs < 1)
        return SaveOutcome::Nothing;
    return isFinished(positionMs, durationToSave(durationMs, target.knownDurationMs)) ? SaveOutcome::Delete
                                                                                      : SaveOutcome::Save;
}

QCoro::Task<> LibraryAportePlayerController::persistProgressAndWait(ProgressTarget target, qint64 durationMs,
                                                                    qint64 positionMs)
{
    const SaveOutcome outcome = saveOutcome(target, durationMs, positionMs);
    if (outcome == SaveOutcome::Nothing)
        co_return;
    const std::optional<QString> episode
        = target.episodeRef.isEmpty() ? std::nullopt : std::optional<QString>(target.episodeRef);
    // Failed saves are not retried: the next occasion saves again.
    if (outcome == SaveOutcome::Delete) {
        const QVariantMap deleted = co_await ReelmondeApi::deleteMediaplayerProgress(target.entryId, episode);
        Q_UNUSED(deleted);
        co_return;
    }
    const qint64 duration = qMax<qint64>(durationToSave(durationMs, target.knownDurationMs), 0);
    ReelmondeApi::ProgressSave save {target.entryId, positionMs, duration, target.storedUrl, episode};
    const QVariantMap saved = co_await ReelmondeApi::saveMediaplayerProgress(std::move(save));
    Q_UNUSED(saved);
}

void LibraryAportePlayerController::setCastActive(bool active)
{
    if (active == _castActive)
        return;
    _castActive = active;
    if (active) {
        // The local player is stopped while casting: nothing is shown as loading.
        _restoreStarted = true;
        setWaitingForResume(false);
    }
    Q_EMIT castActiveChanged();
}

void LibraryAportePlayerController::reopenAfterCast(const QString &url)
{
    if (!_player)
        return;
    _opened = true;
    _restoreStarted = true;
    setWaitingForResume(false);
    openInPlayer(url, true);
}

void LibraryAportePlayerController::deleteProgress()
{
    _pointCleared = true;
    const std::optional<QString> episode
        = _episodeRef.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(_episodeRef.trimmed());
    ReelmondeApi::deleteMediaplayerProgress(_entryId, episode);
}

QString LibraryAportePlayerController::storedMediaUrl(const QString &url)
{
    return ReelmondeServerStreamUrl::forProgressStorage(url);
}

qint64 LibraryAportePlayerController::playerDurationMs() const
{
    return _player ? qint64(_player->duration() * 1000.0) : 0;
}

qint64 LibraryAportePlayerController::playerPositionMs() const
{
    return _player ? qint64(_player->position() * 1000.0) : 0;
}

void LibraryAportePlayerController::setWaitingForResume(bool waiting)
{
    if (waiting == _waitingForResume)
        return;
    _waitingForResume = waiting;
    Q_EMIT waitingForResumeChanged();
}

void LibraryAportePlayerController::setMediaReady(bool ready)
{
    if (ready == _mediaReady)
        return;
    _mediaReady = ready;
    Q_EMIT mediaReadyChanged();
}

void LibraryAportePlayerController::setKeepAwake(bool awake)
{
    if (awake == _keepingAwake || !_screenAwake)
        return;
    _keepingAwake = awake;
    _screenAwake->setKeepAwake(awake);
}
