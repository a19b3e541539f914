#pragma once

#include "cast/cast_device.h"
#include "cast/cast_service.h"
#include "cast_engine/core/subscription.h"
#include "page/player/library_aporte_player_controller.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// The player page's cast mode: hands the page's media to a television through the cast controller and
/// the picker, shows and drives the television while casting (the page's controls act on it), adopts a
/// running cast of the same media when the page opens, and returns to local playback at the television's
/// position, paused or playing as the television was.
///
/// Casting means a device is set. Connecting or adopting a cast only leaves full screen, never enters it:
/// a desktop window is almost always wider than tall, and while casting the full-screen control is hidden.
class PlayerCastMode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's state; the cast mode starts with it (its `started`).
    Q_PROPERTY(
        LibraryAportePlayerController *controller READ controller WRITE setController NOTIFY controllerChanged FINAL)
    /// The page's parameters that the cast's context carries (the media URL, episode and entry are the
    /// controller's).
    Q_PROPERTY(QString title MEMBER _title NOTIFY parametersChanged FINAL)
    Q_PROPERTY(QString metadataSourceUrl MEMBER _metadataSourceUrl NOTIFY parametersChanged FINAL)
    Q_PROPERTY(QString thumbnailUrl MEMBER _thumbnailUrl NOTIFY parametersChanged FINAL)
    /// The entry's content type when the page has an entry that names one, else the page's.
    Q_PROPERTY(QString contentType MEMBER _contentType NOTIFY parametersChanged FINAL)
    Q_PROPERTY(bool casting READ casting NOTIFY castChanged FINAL)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY castChanged FINAL)
    Q_PROPERTY(bool tvPlaying READ tvPlaying NOTIFY castChanged FINAL)
    /// The television's position and the media's duration as the page shows them (ms).
    Q_PROPERTY(double castPositionMs READ castPositionMs NOTIFY castChanged FINAL)
    Q_PROPERTY(double castDurationMs READ castDurationMs NOTIFY castChanged FINAL)
    /// The slider's maximum (1 while no duration is known) and "position / duration".
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY castChanged FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY castChanged FINAL)

public:
    using Duration = std::chrono::milliseconds;

    explicit PlayerCastMode(QObject *parent = nullptr);
    ~PlayerCastMode() override;

    LibraryAportePlayerController *controller() const { return _controller; }
    void setController(LibraryAportePlayerController *controller);
    /// By default the controller of the page's QML engine.
    void setCastService(CastService *service) { _service = service; }
    CastService *castService() const;

    bool casting() const { return _castDevice.isValid(); }
    const CastDevice &castDevice() const { return _castDevice; }
    QString deviceName() const { return _castDevice.name(); }
    bool tvPlaying() const { return _tvPlaying; }
    double castPositionMs() const { return double(_castPosition.count()); }
    double castDurationMs() const { return double(_castDuration.count()); }
    double sliderMaximum() const;
    QString timeText() const;
    QString mediaUrl() const;
    QString title() const { return _title; }

    /// Where a new cast starts: the television's position while casting, else the local player's.
    Duration currentPosition() const;
    /// Before connecting: keeps the local duration and position and stops the local player.
    QCoro::Task<void> prepareForCast(Duration start);
    /// After castTo succeeded.
    void onCastConnected(const CastDevice &device, Duration start);
    /// After a failed connect or load: the local player, stopped by prepareForCast, is opened again paused
    /// where it was, so that play resumes it; a cast that the attempt ended leaves cast mode.
    QCoro::Task<void> onCastFailed();
    /// Ends the cast and resumes locally at the television's position (the overlay's and the picker's
    /// Disconnect).
    QCoro::Task<void> disconnectAndResumeLocal();

    /// The controls while casting: play or pause the television, seek by seconds, follow a slider drag
    /// and seek when it ends.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void seekBy(double seconds);
    Q_INVOKABLE void dragTo(double ms);
    Q_INVOKABLE void endDrag(double ms);
    /// The overlay's Disconnect.
    Q_INVOKABLE void stopCast();

    /// How long the return to local playback waits for a duration before it seeks anyway; 20 s.
    void setDurationWait(Duration wait) { _durationWait = wait; }

Q_SIGNALS:
    void controllerChanged();
    void parametersChanged();
    void castChanged();

private:
    void start();
    void restoreActiveCastSession();
    QCoro::Task<void> releaseLocalPlayerForCast();
    void attachCastServiceListener();
    void detachCastServiceListener();
    void onCastServiceTimeline();
    void attachCastPlayingListener();
    QCoro::Task<void> syncAndRefreshSurface();
    QCoro::Task<void> tvPause();
    QCoro::Task<void> tvResume();
    QCoro::Task<void> castSeekAndSync(Duration target, bool wasPlaying);
    QCoro::Task<void> reopenLocalPlayer(bool play, Duration position);
    QCoro::Task<void> leaveWhileCasting();
    QCoro::Task<void> saveWhileCasting();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void leaveFullscreen();
    void setCasting(const CastDevice &device);

    QPointer<LibraryAportePlayerController> _controller;
    QPointer<CastService> _service;
    QString _title;
    QString _metadataSourceUrl;
    QString _thumbnailUrl;
    QString _contentType;
    CastDevice _castDevice;
    bool _tvPlaying = false;
    Duration _castPosition {0};
    Duration _castDuration {0};
    QMetaObject::Connection _castServiceListener;
    std::optional<cast_engine::Subscription> _castPlayingSubscription;
    bool _started = false;
    bool _leftForBackground = false;
    Duration _durationWait {20000};
};
