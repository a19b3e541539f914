#pragma once

#include "model/media/player_track.h"
#include "player/mpv_player.h"
#include "widget/media/media_info_player_snapshot.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

/// The player page's controls: whether the overlay shows (it hides itself 3 s after the last activity),
/// the shown position and duration, relative seeks clamped to the media, play and pause, the volume switch,
/// the speed and the audio and subtitle tracks the selectors offer (named, offered and matched by the
/// media information's track rules).
class PlayerControlsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's player; the controls do nothing without one.
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged FINAL)
    /// A duration the page knows before the player does (ms); below 1 for none. It wins over the player's.
    Q_PROPERTY(double knownDurationMs READ knownDurationMs WRITE setKnownDurationMs NOTIFY timesChanged FINAL)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged FINAL)
    /// Activity changes nothing while set (an end-of-playback offer covers the page).
    Q_PROPERTY(bool activityHeld READ activityHeld WRITE setActivityHeld NOTIFY activityHeldChanged FINAL)
    /// The player's playing report; false before the first one.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged FINAL)
    /// Shown duration and position (ms) and the slider's maximum (1 while no duration is known).
    Q_PROPERTY(double durationMs READ durationMs NOTIFY timesChanged FINAL)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY timesChanged FINAL)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY timesChanged FINAL)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY timesChanged FINAL)
    /// "position / duration".
    Q_PROPERTY(QString timeText READ timeText NOTIFY timesChanged FINAL)
    /// The player's volume, 0 to 100.
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged FINAL)
    /// The speed chosen on this page (1.0 at start), and its text with "×".
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged FINAL)
    Q_PROPERTY(QString rateText READ rateText NOTIFY rateChanged FINAL)
    /// The speed list: {value, label, selected}.
    Q_PROPERTY(QVariantList speedOptions READ speedOptions NOTIFY rateChanged FINAL)
    /// The offered tracks: {id, label, selected}, in the player's order.
    Q_PROPERTY(QVariantList audioTracks READ audioTracks NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QVariantList subtitleTracks READ subtitleTracks NOTIFY tracksChanged FINAL)
    Q_PROPERTY(bool audioTrackActive READ audioTrackActive NOTIFY tracksChanged FINAL)
    Q_PROPERTY(bool subtitlesActive READ subtitlesActive NOTIFY tracksChanged FINAL)

public:
    explicit PlayerControlsState(QObject *parent = nullptr);

    MpvPlayer *player() const { return _player; }
    void setPlayer(MpvPlayer *player);
    double knownDurationMs() const { return double(_knownDurationMs); }
    void setKnownDurationMs(double ms);
    bool controlsVisible() const { return _controlsVisible; }
    bool activityHeld() const { return _activityHeld; }
    void setActivityHeld(bool held);
    bool playing() const { return _player && _player->playing(); }
    double durationMs() const { return double(shownDurationMs()); }
    double positionMs() const { return double(shownPositionMs()); }
    double sliderMaximum() const;
    double sliderValue() const;
    QString timeText() const;
    double volume() const;
    double rate() const { return _rate; }
    QString rateText() const { return speedLabel(_rate) + u'×'; }
    QVariantList speedOptions() const;
    QVariantList audioTracks() const;
    QVariantList subtitleTracks() const;
    bool audioTrackActive() const { return activeAudioTrack().has_value(); }
    bool subtitlesActive() const { return activeSubtitleTrack().has_value(); }

    /// Pointer activity: shows the controls and restarts the hide timer; with `toggleIfVisible` a shown
    /// overlay hides at once instead.
    Q_INVOKABLE void activity(bool toggleIfVisible = false);
    /// Hides the controls at once and stops the hide timer.
    Q_INVOKABLE void hide();
    /// Seeks by `seconds` from the position, not below 0 and, when the length is known, not beyond it.
    Q_INVOKABLE void seekBy(double seconds);
    /// The slider: seeks to the value (ms), taken to the nearest whole millisecond.
    Q_INVOKABLE void seekToMs(double ms);
    Q_INVOKABLE void togglePlayPause();
    /// 0 when the volume is above 0, else 100.
    Q_INVOKABLE void toggleVolume();
    Q_INVOKABLE void chooseRate(double rate);
    Q_INVOKABLE void chooseAudioTrack(const QString &id);
    /// A track id, or "no" for no subtitles.
    Q_INVOKABLE void chooseSubtitleTrack(const QString &id);

    /// Opens the media information sheet of `mediaUrl` under `title`, with what the player knows now; a
    /// contribution file of the related site is asked of the community site for `entryId`. Keeps the overlay
    /// shown.
    Q_INVOKABLE void openInfoSheet(const QString &mediaUrl, int entryId, const QString &title);
    /// The player's duration, picture size, tracks and the chosen speed, now.
    MediaInfoPlayerSnapshot snapshot() const;

    /// The hide timer's delay; 3 s.
    void setHideDelay(std::chrono::milliseconds delay) { _hideTimer.setInterval(delay); }

    /// "m:ss" below an hour ("00:00", "59:59"), else "h:mm:ss" ("1:00:00"); a negative span counts as 0.
    static QString formatDuration(qint64 ms);
    /// A whole rate as an integer ("1", "2"), any other with at most two decimals ("0.75", "1.5").
    static QString speedLabel(double rate);

Q_SIGNALS:
    void playerChanged();
    void controlsVisibleChanged();
    void activityHeldChanged();
    void playingChanged();
    void timesChanged();
    void volumeChanged();
    void rateChanged();
    void tracksChanged();

private:
    void setControlsVisible(bool visible);
    void startHideTimer();
    void readTracks();
    qint64 shownDurationMs() const;
    qint64 shownPositionMs() const;
    std::optional<PlayerTrack> currentTrack(const QList<PlayerTrack> &all, const QString &id) const;
    std::optional<PlayerTrack> activeAudioTrack() const;
    std::optional<PlayerTrack> activeSubtitleTrack() const;

    QPointer<MpvPlayer> _player;
    qint64 _knownDurationMs = 0;
    bool _controlsVisible = true;
    bool _activityHeld = false;
    QTimer _hideTimer;
    double _rate = 1.0;
    PlayerTrackLists _tracks;
};
