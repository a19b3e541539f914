#pragma once

#include "player/mpv_core.h"
#include "player/mpv_library.h"

#include <QLoggingCategory>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

/// The client's video player on libmpv. Owns one libmpv handle (shared with the picture's renderer, see
/// MpvCore), drives it only through `mpv_command_node` and `mpv_set_property` with separate arguments
/// (never a command string, so a URL cannot add commands), observes the values the player page uses and
/// queues libmpv's events to the thread that made it, where every signal is emitted.
///
/// Settings fixed at creation: "keep-open" "yes" (position, duration and "eof-reached" stay readable at the
/// end), "ytdl" "no" (no outside downloader started with a tokened URL), "load-scripts" "no", no user
/// configuration, no terminal, no key bindings, "sub-visibility" "no" (the page draws "sub-text" itself).
/// Pause is a property, set before the media is opened. With the picture output, opening waits until an
/// MpvVideoItem has made the render context (libmpv's "libmpv" video output fails without one); where
/// none can be made, or none comes within 3 s, it plays without a picture. The audio output is the
/// environment variable "REELMONDE_AUDIO_OUTPUT" when it names one (tests run with "null"). libmpv's log goes to
/// "reelmonde.player", with tokens redacted.
///
/// Lives on the interface thread; libmpv decodes on threads of its own.
class MpvPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player page makes its player.")
    /// A media item is loaded, not paused and not at its end.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged FINAL)
    /// libmpv's "pause".
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged FINAL)
    /// libmpv's "eof-reached": the end of the media was reached.
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged FINAL)
    /// Seconds; 0 while unknown.
    Q_PROPERTY(double position READ position NOTIFY positionChanged FINAL)
    /// Seconds; 0 while unknown.
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged FINAL)
    /// 0 to 100.
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged FINAL)
    /// Display aspect ratio of the picture; 0 while unknown.
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY videoParamsChanged FINAL)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoParamsChanged FINAL)
    /// libmpv's "track-list": one map per track ("id", "type", "lang", "title", "selected", …).
    Q_PROPERTY(QVariantList trackList READ trackList NOTIFY trackListChanged FINAL)
    /// libmpv's "aid", "sid" and "vid": a track id, "no" or "auto".
    Q_PROPERTY(QString audioTrack READ audioTrack NOTIFY currentTracksChanged FINAL)
    Q_PROPERTY(QString subtitleTrack READ subtitleTrack NOTIFY currentTracksChanged FINAL)
    Q_PROPERTY(QString videoTrack READ videoTrack NOTIFY currentTracksChanged FINAL)
    /// The subtitle line shown now, without styling; empty between lines.
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged FINAL)

public:
    enum class Output {
        /// Video through the render API (an MpvVideoItem draws it).
        Picture,
        /// "vo" and "ao" "null": decodes without a window or sound.
        Headless,
    };

    explicit MpvPlayer(Output output = Output::Picture, QObject *parent = nullptr);
    ~MpvPlayer() override;

    /// False when libmpv could not be loaded, created or initialised; every command is then ignored.
    bool isValid() const { return _core != nullptr; }
    /// The handle, for the renderer of the picture.
    std::shared_ptr<MpvCore> core() const { return _core; }

    bool playing() const { return _loaded && !_paused && !_completed; }
    bool paused() const { return _paused; }
    bool completed() const { return _completed; }
    double position() const { return _position; }
    double duration() const { return _duration; }
    double volume() const { return _volume; }
    double aspectRatio() const { return _aspectRatio; }
    QSize videoSize() const { return _videoSize; }
    QVariantList trackList() const { return _trackList; }
    QString audioTrack() const { return _audioTrack; }
    QString subtitleTrack() const { return _subtitleTrack; }
    QString videoTrack() const { return _videoTrack; }
    QString subtitleText() const { return _subtitleText; }

    /// Opens a URL or path ("loadfile" with the location as its own argument), paused or playing.
    void open(const QString &location, bool paused);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    /// "cycle" "pause".
    Q_INVOKABLE void togglePause();
    /// "seek" to an absolute position in seconds; seekFinished reports libmpv's answer.
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void setSpeed(double speed);
    /// Clamped to 0..100.
    Q_INVOKABLE void setVolume(double volume);
    /// A track id, or "no" for none.
    Q_INVOKABLE void setAudioTrack(const QString &id);
    Q_INVOKABLE void setSubtitleTrack(const QString &id);
    /// Stops playback and unloads the media.
    Q_INVOKABLE void stop();
    /// Sets any libmpv property from its text form; false when libmpv refused it.
    bool setMpvProperty(const QString &name, const QString &value);
    /// Reads any libmpv property (maps, lists, numbers, flags and texts); invalid when unavailable.
    QVariant mpvProperty(const QString &name) const;

Q_SIGNALS:
    void playingChanged();
    void pausedChanged();
    void completedChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void videoParamsChanged();
    void trackListChanged();
    void currentTracksChanged();
    void subtitleTextChanged();
    /// The media item was opened and its streams are known.
    void fileLoaded();
    /// The media item could not be opened or played (libmpv's end of file with an error).
    void openFailed(const QString &reason);
    /// The answer to seek: false when libmpv refused it.
    void seekFinished(bool ok);

private:
    void drainEvents();
    void onPropertyChange(quint64 id, const struct mpv_event_property &property);
    void setOption(const char *name, const char *value);
    void command(const QStringList &arguments);
    static void wakeUp(void *context);
    void playWithoutPicture();

    const MpvFunctions *_mpv = nullptr;
    std::shared_ptr<MpvCore> _core;
    Output _output;
    bool _renderReady = false;
    std::optional<std::pair<QString, bool>> _pendingOpen;
    /// How long an open waits for the picture's renderer before it plays without a picture.
    QTimer _pictureWait;
    bool _loaded = false;
    bool _paused = false;
    bool _completed = false;
    double _position = 0;
    double _duration = 0;
    double _volume = 100;
    double _aspectRatio = 0;
    QSize _videoSize;
    QVariantList _trackList;
    QString _audioTrack;
    QString _subtitleTrack;
    QString _videoTrack;
    QString _subtitleText;
    quint64 _nextSeek = 0;
};
