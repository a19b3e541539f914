#pragma once

#include "utils/series_episode_playlist.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class LibraryAportePlayerController;
class MpvPlayer;
class PlayerControlsState;
class UiKit;

/// What the player page offers when its media ends: with an episode playlist the next episode ("Episode
/// finished", redeemed for online play at the site and opened in place of this page), otherwise, for a film
/// of the catalogue and a signed-in member, logging a watch. One offer per end: closing it, or logging the
/// watch, keeps it away until the position is again more than 8 s before the end. While an offer is shown or
/// the next episode loads, pointer activity does not bring the controls back.
///
/// Parameters are the page's own and are read when an offer is raised. `suppressed` holds every offer off
/// (casting to a television).
class PlayerEndOffers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's state: its player's reports arm and raise the offers, and its save runs when one is raised.
    Q_PROPERTY(
        LibraryAportePlayerController *controller READ controller WRITE setController NOTIFY controllerChanged FINAL)
    /// The page's controls: hidden when an offer comes, held while one is shown, back when it is closed.
    Q_PROPERTY(PlayerControlsState *controls READ controls WRITE setControls NOTIFY controlsChanged FINAL)
    /// The page the watch-dates sheet opens over.
    Q_PROPERTY(QQuickItem *context READ context WRITE setContext NOTIFY parametersChanged FINAL)
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY parametersChanged FINAL)
    /// The entry's catalogue card (a LibraryEntry or a map with "contentType"); handed on to the next episode.
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY parametersChanged FINAL)
    Q_PROPERTY(QString contentType READ contentType WRITE setContentType NOTIFY parametersChanged FINAL)
    /// The page's title line; a cue without reference falls back to it when the playlist has no label.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY parametersChanged FINAL)
    Q_PROPERTY(
        QString metadataSourceUrl READ metadataSourceUrl WRITE setMetadataSourceUrl NOTIFY parametersChanged FINAL)
    Q_PROPERTY(QString thumbnailUrl READ thumbnailUrl WRITE setThumbnailUrl NOTIFY parametersChanged FINAL)
    /// The page's exit action, handed on unchanged to the next episode's page.
    Q_PROPERTY(QJSValue exitAction READ exitAction WRITE setExitAction NOTIFY parametersChanged FINAL)
    /// A SeriesEpisodePlaylist, or the contribution's files as a map ("items", "currentFileName", optional
    /// "currentEpisodeRef", "displayLabel", "thumbnailUrl", "priceLabel", "contentType", "entryId") that the
    /// playlist builder reads; anything else is no playlist.
    Q_PROPERTY(
        QVariant episodePlaylist READ episodePlaylistValue WRITE setEpisodePlaylist NOTIFY parametersChanged FINAL)
    /// The page is the one shown (not being left or replaced).
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged FINAL)
    /// No offer is raised while set (the page casts).
    Q_PROPERTY(bool suppressed READ suppressed WRITE setSuppressed NOTIFY suppressedChanged FINAL)

    Q_PROPERTY(bool showNextEpisodeOffer READ showNextEpisodeOffer NOTIFY offersChanged FINAL)
    Q_PROPERTY(bool showWatchEndOffer READ showWatchEndOffer NOTIFY offersChanged FINAL)
    /// The next episode is being redeemed and opened: a scrim covers the page.
    Q_PROPERTY(bool loadingNextEpisode READ loadingNextEpisode NOTIFY offersChanged FINAL)
    /// An offer was raised for this end.
    Q_PROPERTY(bool endHandled READ endHandled NOTIFY offersChanged FINAL)
    /// The member closed the offer of this end.
    Q_PROPERTY(bool endOfferDismissed READ endOfferDismissed NOTIFY offersChanged FINAL)
    /// An offer or the loading scrim covers the page.
    Q_PROPERTY(bool covering READ covering NOTIFY offersChanged FINAL)
    /// A cue follows the playing one: "Watch next" is offered.
    Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY parametersChanged FINAL)
    /// The next episode's title line; empty without one.
    Q_PROPERTY(QString nextEpisodeSubtitle READ nextEpisodeSubtitle NOTIFY parametersChanged FINAL)
    /// The next episode was already played online: it costs nothing ("Free", in the free style).
    Q_PROPERTY(bool nextEpisodeFree READ nextEpisodeFree NOTIFY parametersChanged FINAL)
    /// The ticket price shown beside "Watch next" when the next episode is not free; empty for none.
    Q_PROPERTY(QString nextEpisodePrice READ nextEpisodePrice NOTIFY parametersChanged FINAL)

public:
    /// The time left before the end beyond which an offer is armed again, and within which a stopped player
    /// counts as finished.
    static constexpr qint64 rearmMs = 8000;
    static constexpr qint64 finishMs = 2000;

    /// Puts the next episode's page, built from `properties`, in place of this one.
    using PageReplacer = std::function<void(const QVariantMap &properties)>;

    explicit PlayerEndOffers(QObject *parent = nullptr);

    LibraryAportePlayerController *controller() const { return _controller; }
    void setController(LibraryAportePlayerController *controller);
    PlayerControlsState *controls() const { return _controls; }
    void setControls(PlayerControlsState *controls);
    QQuickItem *context() const { return _context; }
    void setContext(QQuickItem *context);
    int entryId() const { return _entryId; }
    void setEntryId(int entryId);
    QVariant entry() const { return _entry; }
    void setEntry(const QVariant &entry);
    QString contentType() const { return _contentType; }
    void setContentType(const QString &contentType);
    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString metadataSourceUrl() const { return _metadataSourceUrl; }
    void setMetadataSourceUrl(const QString &url);
    QString thumbnailUrl() const { return _thumbnailUrl; }
    void setThumbnailUrl(const QString &url);
    QJSValue exitAction() const { return _exitAction; }
    void setExitAction(const QJSValue &action);
    QVariant episodePlaylistValue() const { return _playlistValue; }
    void setEpisodePlaylist(const QVariant &playlist);
    const std::optional<SeriesEpisodePlaylist> &episodePlaylist() const { return _playlist; }
    bool shown() const { return _shown; }
    void setShown(bool shown);
    bool suppressed() const { return _suppressed; }
    void setSuppressed(bool suppressed);

    bool showNextEpisodeOffer() const { return _showNextEpisodeOffer; }
    bool showWatchEndOffer() const { return _showWatchEndOffer; }
    bool loadingNextEpisode() const { return _loadingNextEpisode; }
    bool endHandled() const { return _endHandled; }
    bool endOfferDismissed() const { return _endOfferDismissed; }
    /// A cast holds the offers off (they come back when it ends); the loading scrim stays.
    bool covering() const
    {
        return ((_showNextEpisodeOffer || _showWatchEndOffer) && !_suppressed) || _loadingNextEpisode;
    }
    bool hasNextEpisode() const { return _playlist && _playlist->hasNext(); }
    QString nextEpisodeSubtitle() const;
    bool nextEpisodeFree() const;
    QString nextEpisodePrice() const;

    /// With a playlist, or else for an episodic content type (the entry's, else the page's).
    bool isEpisodicPlayback() const;
    /// An entry of the catalogue, a signed-in member and no episodic playback.
    bool canOfferLogWatch() const;

    /// A position report (seconds) with the player's duration then (seconds) and whether it has finished
    /// or stopped: arms again more than 8 s before the end; within the last 2 s a finished or stopped
    /// player raises the offer.
    void onPositionForEpisodeEnd(double positionSeconds, double durationSeconds, bool finishedOrStopped);
    /// The media completed: raises the offer of this end unless it was handled or closed.
    void onPlaybackCompleted();

    /// Close: hides the offer until the position is more than 8 s before the end again; the controls come back.
    Q_INVOKABLE void dismiss();
    /// Escape or Back: closes a shown offer as Close does. False when none is shown, so the key may leave the
    /// page.
    Q_INVOKABLE bool dismissShown();
    /// "Log a watch": opens the entry's watch-dates sheet; the offer does not come back for this end.
    Q_INVOKABLE void openLogWatchSheet();
    /// "Watch next": redeems the next episode for online play and opens it in place of this page. One of the
    /// member's own files is redeemed by its media URL and played with a fresh access token.
    Q_INVOKABLE void openNextEpisode();

    /// The playlist a page parameter describes (see episodePlaylist); none for anything else.
    static std::optional<SeriesEpisodePlaylist> playlistFrom(const QVariant &value);

    /// Tests replace the save, the sheet and the page replacement.
    void setProgressSaver(std::function<void()> saver) { _saveProgress = std::move(saver); }
    void setWatchSheetOpener(std::function<void(QQuickItem *context, int entryId)> opener)
    {
        _openWatchSheet = std::move(opener);
    }
    void setPageReplacer(PageReplacer replacer) { _replacePage = std::move(replacer); }
    void setUiKit(UiKit *kit) { _kit = kit; }

Q_SIGNALS:
    void controllerChanged();
    void controlsChanged();
    void parametersChanged();
    void shownChanged();
    void suppressedChanged();
    void offersChanged();

private:
    void connectPlayer();
    void onPlayerPosition();
    void onPlayerCompleted();
    void setFlags(bool next, bool watch, bool loading);
    void saveProgress();
    void showActivity();
    void redeemNextEpisode();
    void applyRedeemAnswer(const QVariantMap &answer, const SeriesEpisodePlaylist &playlist);
    void openNextPage(const QString &mediaUrl, const SeriesEpisodePlaylist &playlist);
    QVariantMap nextPageProperties(const QString &mediaUrl, const SeriesEpisodePlaylist &playlist) const;
    std::optional<SeriesEpisodeCue> nextCue() const;
    QString entryContentType() const;
    UiKit *kit();
    void replacePage(const QVariantMap &properties);
    void snack(const QString &message);

    QPointer<LibraryAportePlayerController> _controller;
    QPointer<MpvPlayer> _player;
    QPointer<PlayerControlsState> _controls;
    QPointer<QQuickItem> _context;
    QPointer<UiKit> _kit;
    int _entryId = 0;
    QVariant _entry;
    QString _contentType;
    QString _title;
    QString _metadataSourceUrl;
    QString _thumbnailUrl;
    QJSValue _exitAction;
    QVariant _playlistValue;
    std::optional<SeriesEpisodePlaylist> _playlist;
    bool _shown = true;
    bool _suppressed = false;

    bool _showNextEpisodeOffer = false;
    bool _showWatchEndOffer = false;
    bool _loadingNextEpisode = false;
    bool _endHandled = false;
    bool _endOfferDismissed = false;

    std::function<void()> _saveProgress;
    std::function<void(QQuickItem *, int)> _openWatchSheet;
    PageReplacer _replacePage;
};
