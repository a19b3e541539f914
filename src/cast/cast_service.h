#pragma once

#include "cast/cast_device.h"
#include "cast/cast_engine_setup.h"
#include "cast/cast_playback_context.h"
#include "cast_engine/core/cast_service.h"
#include "cast_engine/core/subscription.h"

#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

/// The application's one cast controller (one per QML engine): runs receiver discovery for the picker,
/// connects to the chosen receiver and loads the player page's media on it, mirrors what the television
/// reports, saves the member's resume point while a cast runs, and tells the player page and the
/// playing-on-TV indicators what goes on. At most one cast runs at a time. Interface thread only.
///
/// States: idle (no session, device or context), casting (a session, its device and the context given to
/// beginSession). A cast whose load failed is ended at once, so the controller is never left with a
/// session that plays nothing.
///
/// `changed` is the one notification; listeners read the getters again.
class CastService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// A cast runs and no player page is on screen: the indicators show.
    Q_PROPERTY(bool showGlobalBanner READ showGlobalBanner NOTIFY changed FINAL)
    /// Name of the receiver of the running cast; empty without one.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed FINAL)
    /// Title of what is cast; empty without a context.
    Q_PROPERTY(QString playbackTitle READ playbackTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool playerPageVisible READ playerPageVisible NOTIFY changed FINAL)

public:
    using Duration = std::chrono::milliseconds;

    /// Not default-constructible, so that QML asks create() for the engine's controller.
    explicit CastService(CastEngineSetup setup, QObject *parent = nullptr);
    ~CastService() override;

    /// The controller of `qmlEngine`: the one attached to it, else a new product one attached now.
    static CastService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    /// Makes `service` the controller of `engine`; before QML first uses it.
    static void attach(QJSEngine *engine, CastService *service);
    static CastService *of(QJSEngine *engine);

    /// True while playing or buffering, false while paused, none in any other state or without a session.
    std::optional<bool> isPlaying() const;
    bool showGlobalBanner() const;
    QString deviceName() const;
    QString playbackTitle() const;
    bool hasSession() const { return _activeSession != nullptr; }
    const std::optional<CastDevice> &connectedDevice() const { return _connectedDevice; }
    const std::shared_ptr<cast_engine::CastSession> &activeSession() const { return _activeSession; }
    const std::optional<CastPlaybackContext> &playbackContext() const { return _playbackContext; }
    Duration tvPosition() const { return _tvPosition; }
    Duration tvDuration() const { return _tvDuration; }
    bool tvPlaying() const { return _tvPlaying; }
    bool playerPageVisible() const { return _playerPageVisible; }
    Duration pendingResumeSeek() const { return _pendingResumeSeek; }
    /// Where the next castPlay re-seeks when the television comes back lagging; zero for nowhere.
    void setPendingResumeSeek(Duration position) { _pendingResumeSeek = position; }

    /// The receivers one discovery round found, sorted for the picker. Rounds run one after the other: a
    /// second caller waits for the running round and then runs its own. A failure to start resets the
    /// engine and reaches the caller.
    QCoro::Task<QList<CastDevice>> discoverDevices();
    /// Connects to the device and loads the media on it. A local path outside what the player may open, a
    /// failed connect and a failed load reach the caller; after a failed load the new session is
    /// disconnected and the controller is idle.
    QCoro::Task<void> castTo(CastDevice device, QString mediaUrl, QString title, Duration start);
    /// Starts the bookkeeping of the cast castTo started.
    void beginSession(Duration start, CastPlaybackContext context);

    /// Remote control; failures are swallowed (the state stream and the next poll bring the truth).
    QCoro::Task<void> castPlay();
    QCoro::Task<void> castPause();
    QCoro::Task<void> castSeek(Duration position);

    std::optional<Duration> getPosition() const;
    std::optional<Duration> getDuration() const;
    /// A negative position is ignored; no notification.
    void updateCastPosition(Duration position);
    void updateTvPlaying(bool playing);
    /// Calls back at once with the current playing value when the state gives one, then with every later
    /// one; none without a session.
    std::optional<cast_engine::Subscription> subscribePlaying(std::function<void(bool)> callback);

    /// Saves the cast's resume point, or deletes it when more than 95 % is played.
    QCoro::Task<void> persistProgress();
    void setPlayerPageVisible(bool visible);
    QCoro::Task<void> leavePlayerPage();
    QCoro::Task<void> enterBackgroundMode();
    /// Saves, ends the cast, resets the engine and the controller.
    QCoro::Task<void> disconnectSession();

    /// The remote sheet's Disconnect: starts disconnectSession without waiting.
    Q_INVOKABLE void disconnectInBackground();
    /// The remote sheet's "Open player": pushes a player page for the running cast (cast/cast_navigation).
    Q_INVOKABLE void openCastPlayer();

    /// The window whose next frame the visibility notification follows; by default the first Quick window.
    void setWindow(QQuickWindow *window) { _window = window; }
    /// Waits and periods, shortened by tests.
    void setResetDiscoveryWait(Duration wait) { _resetDiscoveryWait = wait; }
    void setRestartDiscoveryWait(Duration wait) { _restartDiscoveryWait = wait; }
    void setResumeSeekWait(Duration wait) { _resumeSeekWait = wait; }
    void setPollPeriod(Duration period) { _pollPeriod = period; }
    void setSavePeriod(Duration period) { _savePeriod = period; }
    /// The 8 s poll of the television runs (only while no player page is shown).
    bool polling() const { return _pollTimer.isActive(); }
    /// The facade in use now (tests drive it).
    cast_engine::CastService &engine() const { return *_engine; }

Q_SIGNALS:
    void changed();
    /// The running discovery ended (private to the serialisation of discoverDevices).
    void discoveryEnded();

private:
    std::unique_ptr<cast_engine::CastService> _buildEngine() const;
    QCoro::Task<QList<CastDevice>> _runDiscovery();
    QCoro::Task<void> _resetEngine();
    QCoro::Task<void> _disconnectEngine();
    void _clearCast();
    void _startMaintenance();
    void _stopMaintenance();
    void _startPoll();
    void _attachSessionTimeline();
    void _takeDuration(Duration duration);
    void _refreshPlaybackDuration(Duration duration);
    QCoro::Task<void> _syncFromTv();
    void _schedulePlayerVisibilityNotify();
    void _notifyAfterFrame();

    CastEngineSetup _setup;
    std::unique_ptr<cast_engine::CastService> _engine;
    bool _discoveryInFlight = false;
    bool _resetting = false;
    std::optional<CastDevice> _connectedDevice;
    std::shared_ptr<cast_engine::CastSession> _activeSession;
    Duration _pendingResumeSeek {0};
    std::optional<CastPlaybackContext> _playbackContext;
    Duration _tvPosition {0};
    Duration _tvDuration {0};
    bool _tvPlaying = false;
    bool _playerPageVisible = false;
    bool _notifyScheduled = false;
    QTimer _pollTimer;
    QTimer _saveTimer;
    std::optional<cast_engine::Subscription> _playingSubscription;
    std::optional<cast_engine::Subscription> _positionSubscription;
    std::optional<cast_engine::Subscription> _durationSubscription;
    QPointer<QQuickWindow> _window;
    /// The engine whose navigation "Open player" uses.
    QPointer<QJSEngine> _jsEngine;
    Duration _resetDiscoveryWait {200};
    Duration _restartDiscoveryWait {350};
    Duration _resumeSeekWait {600};
    Duration _pollPeriod {8000};
    Duration _savePeriod {120000};
};
