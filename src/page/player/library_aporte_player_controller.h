#pragma once

#include "model/media/playback_progress.h"
#include "player/mpv_player.h"
#include "player/screen_awake.h"
#include "widget/kit/ui_kit.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// The player page's state: plays one media item on libmpv, hides the picture under "Loading..." until it
/// has moved to the member's resume point, saves and deletes resume points at the site, keeps the screen
/// awake while playing, and leaves full screen and the page in the right order.
///
/// Parameters are read once, when the page starts (at the end of its QML creation, or `start()`). Opening
/// follows one rule (MediaLocationPolicy): a refused location, or one libmpv cannot open, ends the waiting
/// and shows `libraryVideoOpenError` in an error snack bar. While the page waits for its resume seek the
/// media is opened paused and no resume point is sent, so nothing overwrites the saved point before it is
/// read; playback starts after the seek.
///
/// One intent, one request: the page looks its saved point up once (at start-up, or at the first duration
/// when the opener passed a position) and seeks with that answer, and a point it deleted stays deleted
/// without a second request from the pause at the end, the end's offer, the back action or teardown.
///
/// Teardown (destruction) saves once unless the back action already did, releases the player and takes the
/// window out of full screen; that save outlives the page.
class LibraryAportePlayerController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// What to play: an http or https URL or a local file path.
    Q_PROPERTY(QString mediaUrl READ mediaUrl WRITE setMediaUrl NOTIFY parametersChanged FINAL)
    /// The episode reference ("1x03"); empty for none. Part of the resume key.
    Q_PROPERTY(QString episodeRef READ episodeRef WRITE setEpisodeRef NOTIFY parametersChanged FINAL)
    /// The catalogue entry; below 1 for none (no resume points).
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY parametersChanged FINAL)
    /// A saved position the opener already knows (ms); below 1 for none.
    Q_PROPERTY(
        double initialPositionMs READ initialPositionMs WRITE setInitialPositionMs NOTIFY parametersChanged FINAL)
    /// A duration the opener already knows (ms); below 1 for none.
    Q_PROPERTY(double knownDurationMs READ knownDurationMs WRITE setKnownDurationMs NOTIFY knownDurationMsChanged FINAL)
    /// The window that full screen applies to.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    /// The player, once the page has started.
    Q_PROPERTY(MpvPlayer *player READ player NOTIFY playerChanged FINAL)
    /// The resume key: entry id [+ "_" + episode], or "local_" + a stable hash of the media URL.
    Q_PROPERTY(QString progressKey READ progressKey NOTIFY playerChanged FINAL)
    /// The "Loading..." scrim shows: the page waits for its resume seek.
    Q_PROPERTY(bool waitingForResume READ waitingForResume NOTIFY waitingForResumeChanged FINAL)
    /// A duration is known (the information button may be enabled).
    Q_PROPERTY(bool mediaReady READ mediaReady NOTIFY mediaReadyChanged FINAL)
    /// Shape of the picture box; 16/9 until the picture tells.
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY aspectRatioChanged FINAL)
    /// The window is in full screen.
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged FINAL)
    /// The media could not be opened.
    Q_PROPERTY(bool openFailed READ openFailed NOTIFY openFailedChanged FINAL)
    /// The page casts to a television (PlayerCastMode): the local player stays stopped.
    Q_PROPERTY(bool castActive READ castActive NOTIFY castActiveChanged FINAL)

public:
    /// Turns the caller's URL into the one to play now (a media server's fresh token and address).
    using UrlPreparer = std::function<QCoro::Task<QString>(QString)>;

    explicit LibraryAportePlayerController(QObject *parent = nullptr);
    ~LibraryAportePlayerController() override;

    void classBegin() override { }
    void componentComplete() override;

    QString mediaUrl() const { return _mediaUrl; }
    void setMediaUrl(const QString &url);
    QString episodeRef() const { return _episodeRef; }
    void setEpisodeRef(const QString &episodeRef);
    int entryId() const { return _entryId; }
    void setEntryId(int entryId);
    double initialPositionMs() const { return double(_initialPositionMs); }
    void setInitialPositionMs(double ms);
    double knownDurationMs() const { return double(_knownDurationMs); }
    void setKnownDurationMs(double ms);
    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);
    MpvPlayer *player() const { return _player.get(); }
    QString progressKey() const { return _progressKey; }
    bool waitingForResume() const { return _waitingForResume; }
    bool mediaReady() const { return _mediaReady; }
    double aspectRatio() const { return _aspectRatio; }
    bool fullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen);
    bool openFailed() const { return _openFailed; }

    /// The back action: in full screen it only leaves full screen; otherwise it saves the resume point
    /// (waiting at most backSaveWait for the site), pauses and asks the page to leave (leaveRequested).
    Q_INVOKABLE void goBack();
    /// Focus loss saves; hidden or suspended saves and pauses.
    void onApplicationStateChanged(Qt::ApplicationState state);

    /// Starts the page: makes the player, opens the media, starts the periodic save.
    void start();
    /// Saves now with the player's values (the end of playback saves too); the task ends when the site
    /// answered. Nothing before the resume seek, after the back action or without an entry.
    QCoro::Task<> persistProgress();

    /// The resume key of a page (see progressKey).
    static QString progressKeyFor(int entryId, const QString &episodeRef, const QString &mediaUrl);

    void setUiKit(UiKit *kit) { _kit = kit; }
    void setScreenAwake(ScreenAwake *keeper) { _screenAwake = keeper; }
    void setPlayerOutput(MpvPlayer::Output output) { _output = output; }
    void setUrlPreparer(UrlPreparer preparer) { _urlPreparer = std::move(preparer); }
    /// The periodic save; 120 s.
    void setSavePeriod(std::chrono::milliseconds period) { _progressTimer.setInterval(period); }
    /// The longest the back action waits for its save; 3 s.
    void setBackSaveWait(std::chrono::milliseconds wait) { _backSaveWait = wait; }
    /// The longest a resume-point look-up may keep the media from opening or playing; 8 s. A look-up that
    /// takes longer counts as no saved point.
    void setLookupWait(std::chrono::milliseconds wait) { _lookupWait = wait; }

    // Cast mode (PlayerCastMode): while a cast runs the local player neither opens nor plays nor saves; the
    // back action and the saves go through the cast mode's hooks instead.
    struct CastHooks
    {
        /// The back action while casting; the page leaves once it ends.
        std::function<QCoro::Task<>()> leave;
        /// Saving the resume point while casting.
        std::function<QCoro::Task<>()> save;
    };
    bool castActive() const { return _castActive; }
    void setCastActive(bool active);
    void setCastHooks(CastHooks hooks) { _castHooks = std::move(hooks); }
    /// Opens `url` paused in the local player, as a page start does, for the return from a cast; no
    /// resume-point look-up follows (the cast's position is the one to return to).
    void reopenAfterCast(const QString &url);

    /// What a save needs, copied so that the save may outlive the page.
    struct ProgressTarget
    {
        int entryId = 0;
        /// Trimmed; empty for none.
        QString episodeRef;
        /// The storage form of the media URL.
        QString storedUrl;
        qint64 knownDurationMs = 0;
    };
    /// What a save with duration D and position P (ms) sends: nothing without an entry or below 1 ms; a
    /// duration below 1 falls back to the known one; more than 95 % played deletes, anything else saves.
    enum class SaveOutcome { Nothing, Save, Delete };
    static SaveOutcome saveOutcome(const ProgressTarget &target, qint64 durationMs, qint64 positionMs);
    /// Saves or deletes the resume point at the site as saveOutcome says. Ends when the site answered.
    static QCoro::Task<> persistProgressAndWait(ProgressTarget target, qint64 durationMs, qint64 positionMs);
    /// The form of a media URL stored with a resume point: never with an access token.
    static QString storedMediaUrl(const QString &url);

Q_SIGNALS:
    void parametersChanged();
    void knownDurationMsChanged();
    void windowChanged();
    void playerChanged();
    void waitingForResumeChanged();
    void mediaReadyChanged();
    void aspectRatioChanged();
    void fullscreenChanged();
    void openFailedChanged();
    /// The back action has saved and paused: the page is popped and its exit action runs.
    void leaveRequested();
    void castActiveChanged();
    /// The page has started (the end of its start-up, where a running cast is adopted).
    void started();

private:
    QCoro::Task<> bootstrapPlayback();
    /// Asks the site for the page's saved point, once per page; the answer serves the start and the seek.
    void lookUpSavedPoint();
    void applySavedPoint(const QVariantMap &bundle);
    void seekToSavedPoint();
    /// Sends what a save of D and P calls for, unless it would delete a point this page already deleted.
    QCoro::Task<> sendProgress(qint64 durationMs, qint64 positionMs);
    void openMedia(const QString &url);
    void openInPlayer(const QString &url, bool paused);
    void connectPlayer();
    void onDurationChanged();
    void onPlayingChanged();
    void restoreProgress(qint64 durationMs);
    void finishRestore();
    void maybeStartPlayback();
    void failToOpen();
    void deleteProgress();
    bool savesAllowed() const;
    ProgressTarget progressTarget() const;
    std::optional<PlaybackProgress> savedPoint(const QVariantMap &bundle) const;
    qint64 playerDurationMs() const;
    qint64 playerPositionMs() const;
    void setWaitingForResume(bool waiting);
    void setMediaReady(bool ready);
    void setKeepAwake(bool awake);

    QString _mediaUrl;
    QString _episodeRef;
    int _entryId = 0;
    qint64 _initialPositionMs = 0;
    qint64 _knownDurationParameter = 0;
    qint64 _knownDurationMs = 0;
    QPointer<QQuickWindow> _window;
    QWindow::Visibility _visibilityBeforeFullscreen = QWindow::Windowed;

    std::unique_ptr<MpvPlayer> _player;
    MpvPlayer::Output _output = MpvPlayer::Output::Picture;
    UrlPreparer _urlPreparer;
    QPointer<UiKit> _kit;
    ScreenAwake *_screenAwake = nullptr;
    QTimer _progressTimer;
    std::chrono::milliseconds _backSaveWait {3000};
    std::chrono::milliseconds _lookupWait {8000};
    QString _progressKey;
    /// The saved-point look-up of this page.
    enum class Lookup { NotAsked, Pending, Answered };
    Lookup _lookup = Lookup::NotAsked;
    /// The site's point for the page as the look-up found it, unless finished (then deleted) or at 0.
    std::optional<PlaybackProgress> _savedPoint;
    /// The media to open once the start-up look-up answered; empty when it opens without waiting.
    QString _urlToOpen;
    qint64 _restoreDurationMs = 0;
    /// This page deleted the resume point and has saved nothing since: a further delete says nothing new.
    bool _pointCleared = false;
    bool _started = false;
    bool _opened = false;
    bool _restoreStarted = false;
    bool _restorePending = false;
    bool _seekingToResume = false;
    bool _waitingForResume = false;
    bool _mediaReady = false;
    bool _fullscreen = false;
    bool _openFailed = false;
    bool _leaving = false;
    bool _leftWithBack = false;
    bool _keepingAwake = false;
    bool _castActive = false;
    CastHooks _castHooks;
    double _aspectRatio = 16.0 / 9.0;
};
