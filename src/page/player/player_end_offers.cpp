/*
 * Offers something to do when playback ends: the next episode if the page has a playlist, else
 * logging the watch for a member's entry that is not episodic. Position and completion reports of
 * the controller's player lead to onPlaybackCompleted, which saves the progress and raises the
 * offer through setFlags. The handled and dismissed flags keep one end from raising it twice, and
 * moving back far enough clears them. Accepting the next episode sends a redeem request, refreshes
 * the URL where needed and replaces the page. Answers that arrive when the page is no longer shown
 * are dropped.
 */
#include "page/player/player_end_offers.h"

#include "api/api_result_view.h"
#include "api/media/reelmonde_server_stream_access.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/reelmonde_server_stream_url.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/player/library_aporte_player_controller.h"
#include "page/player/player_controls_state.h"
#include "player/mpv_player.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"
#include "utils/library_entry_viewer_title.h"
#include "utils/series_episode_playlist_builder.h"
#include "widget/entry/library_entry_watched_sheet.h"
#include "widget/kit/ui_kit.h"
#include "widget/media/media_info_extensions.h"

#include <QJSValue>
#include <QQmlEngine>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Keeps a missing or null value apart from an empty text, which is returned as an empty string.
std::optional<QString> textOrNone(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

PlayerEndOffers::PlayerEndOffers(QObject *parent)
    : QObject(parent)
{
}

void PlayerEndOffers::setController(LibraryAportePlayerController *controller)
{
    if (controller == _controller)
        return;
    if (_controller)
        _controller->disconnect(this);
    _controller = controller;
    // The controller may get or change its player later, so its signal is followed, and
    // connectPlayer also runs right away for a player that already exists.
    if (_controller)
        connect(_controller, &LibraryAportePlayerController::playerChanged, this, &PlayerEndOffers::connectPlayer);
    connectPlayer();
    Q_EMIT controllerChanged();
}

void PlayerEndOffers::connectPlayer()
{
    MpvPlayer *player = _controller ? _controller->player() : nullptr;
    // Connecting the same player again would deliver each report twice.
    if (player == _player)
        return;
    if (_player)
        _player->disconnect(this);
    _player = player;
    if (!_player)
        return;
    connect(_player, &MpvPlayer::positionChanged, this, &PlayerEndOffers::onPlayerPosition);
    connect(_player, &MpvPlayer::completedChanged, this, &PlayerEndOffers::onPlayerCompleted);
}

void PlayerEndOffers::onPlayerPosition()
{
    // Completed and not playing are treated alike, so a player paused just before the end also
    // counts as finished.
    onPositionForEpisodeEnd(_player->position(), _player->duration(), _player->completed() || !_player->playing());
}

void PlayerEndOffers::onPlayerCompleted()
{
    // The signal also fires when the flag goes back to false, hence the check of its value.
    if (_player->completed() && _shown)
        onPlaybackCompleted();
}

void PlayerEndOffers::setControls(PlayerControlsState *controls)
{
    if (controls == _controls)
        return;
    _controls = controls;
    // Controls attached while an offer is up must take over the hold at once, or pointer activity
    // would show the overlay over it.
    if (_controls)
        _controls->setActivityHeld(covering());
    Q_EMIT controlsChanged();
}

void PlayerEndOffers::setContext(QQuickItem *context)
{
    if (context == _context)
        return;
    _context = context;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setEntryId(int entryId)
{
    if (entryId == _entryId)
        return;
    _entryId = entryId;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setEntry(const QVariant &entry)
{
    // There is no comparison here, unlike in the plain setters, so each assignment emits the
    // signal even for an equal entry.
    _entry = entry;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setContentType(const QString &contentType)
{
    if (contentType == _contentType)
        return;
    _contentType = contentType;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setTitle(const QString &title)
{
    if (title == _title)
        return;
    _title = title;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setMetadataSourceUrl(const QString &url)
{
    if (url == _metadataSourceUrl)
        return;
    _metadataSourceUrl = url;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setThumbnailUrl(const QString &url)
{
    if (url == _thumbnailUrl)
        return;
    _thumbnailUrl = url;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setExitAction(const QJSValue &action)
{
    _exitAction = action;
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setEpisodePlaylist(const QVariant &playlist)
{
    _playlistValue = playlist;
    // The value is kept as given and also parsed once; the offers use the parsed form. A value
    // that cannot be read leaves no playlist, and with it no next episode.
    _playlist = playlistFrom(playlist);
    Q_EMIT parametersChanged();
}

void PlayerEndOffers::setShown(bool shown)
{
    if (shown == _shown)
        return;
    _shown = shown;
    Q_EMIT shownChanged();
}

void PlayerEndOffers::setSuppressed(bool suppressed)
{
    if (suppressed == _suppressed)
        return;
    // The offer flags are left as they are; the hold is worked out again before the signals go
    // out.
    _suppressed = suppressed;
    if (_controls)
        _controls->setActivityHeld(covering());
    Q_EMIT suppressedChanged();
    Q_EMIT offersChanged();
}

std::optional<SeriesEpisodePlaylist> PlayerEndOffers::playlistFrom(const QVariant &value)
{
    // A ready playlist is what nextPageProperties hands to the following page; maps and script
    // objects come from QML. Any other type counts as no playlist.
    if (value.metaType() == QMetaType::fromType<SeriesEpisodePlaylist>())
        return value.value<SeriesEpisodePlaylist>();
    // A script object (from QML) is read as the map it holds.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return playlistFrom(value.value<QJSValue>().toVariant());
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = value.toMap();
    SeriesEpisodePlaylistBuilder::Source source;
    for (const QVariant &item : map.value(u"items"_s).toList())
        source.items.append(item.toMap());
    source.currentFileName = map.value(u"currentFileName"_s).toString().trimmed();
    // The first item whose trimmed file name equals the current one is taken as the current item;
    // without a match the source's currentItem stays at its default.
    for (const QVariantMap &item : std::as_const(source.items)) {
        if (item.value(u"file_name"_s).toString().trimmed() == source.currentFileName) {
            source.currentItem = item;
            break;
        }
    }
    // A blank reference is left unset, so the builder does not receive it as a real episode.
    if (const std::optional<QString> reference = textOrNone(map, u"currentEpisodeRef"_s);
        reference && !reference->trimmed().isEmpty())
        source.currentEpisodeRef = reference;
    source.contentType = map.value(u"contentType"_s).toString();
    source.entryId = map.value(u"entryId"_s).toInt();
    source.displayLabel = textOrNone(map, u"displayLabel"_s);
    source.thumbnailUrl = textOrNone(map, u"thumbnailUrl"_s);
    source.priceLabel = textOrNone(map, u"priceLabel"_s);
    return SeriesEpisodePlaylistBuilder::fromAporteMediaItems(source);
}

QString PlayerEndOffers::entryContentType() const
{
    // The entry arrives either as a LibraryEntry or as a map. A blank type in it, or another kind
    // of value, falls back to the page's content type.
    QString fromEntry;
    if (_entry.metaType() == QMetaType::fromType<LibraryEntry>())
        fromEntry = _entry.value<LibraryEntry>().contentType;
    else if (_entry.metaType() == QMetaType::fromType<QVariantMap>())
        fromEntry = _entry.toMap().value(u"contentType"_s).toString();
    return fromEntry.trimmed().isEmpty() ? _contentType : fromEntry;
}

bool PlayerEndOffers::isEpisodicPlayback() const
{
    return _playlist || showEpisodeRefForLibraryContentType(entryContentType());
}

bool PlayerEndOffers::canOfferLogWatch() const
{
    // An episodic title opened without a playlist therefore gets neither offer.
    return _entryId >= 1 && AppState::hasMemberSession() && !isEpisodicPlayback();
}

std::optional<SeriesEpisodeCue> PlayerEndOffers::nextCue() const
{
    // The index check matters because -1 plus 1 would pick cue 0 and offer the first episode as
    // the next one.
    if (!_playlist || !_playlist->hasNext() || _playlist->currentIndex < 0)
        return std::nullopt;
    return _playlist->cues.at(_playlist->currentIndex + 1);
}

QString PlayerEndOffers::nextEpisodeSubtitle() const
{
    const std::optional<SeriesEpisodeCue> cue = nextCue();
    return cue ? _playlist->titleLine(*cue, _title) : QString();
}

bool PlayerEndOffers::nextEpisodeFree() const
{
    const std::optional<SeriesEpisodeCue> cue = nextCue();
    return cue && cue->alreadyOnline;
}

QString PlayerEndOffers::nextEpisodePrice() const
{
    // A value from nextCue also proves that the playlist exists, which makes the access below
    // valid. A free episode has no price text.
    if (!nextCue() || nextEpisodeFree())
        return {};
    return _playlist->priceLabel.value_or(QString()).trimmed();
}

void PlayerEndOffers::onPositionForEpisodeEnd(double positionSeconds, double durationSeconds, bool finishedOrStopped)
{
    if (!_shown || _suppressed)
        return;
    if (!_playlist && !canOfferLogWatch())
        return;
    // With a duration of 0 the time left would be 0 or less and look like the end, so nothing is
    // decided until a duration is known.
    if (qint64(durationSeconds * 1000.0) <= 0)
        return;
    // Example: 99 s of 100 s leaves 1000 ms, inside the last 2 s. Paused there, the offer comes up
    // at once; still playing, it waits for the completion report.
    const double leftMs = (durationSeconds - positionSeconds) * 1000.0;
    if (leftMs > double(rearmMs)) {
        // Back before the end: the next end may raise an offer again; one that is shown stays.
        const bool wasHandled = _endHandled && !_showNextEpisodeOffer && !_showWatchEndOffer;
        // Position reports keep coming during normal playback; without a dismissed or handled end
        // to clear, returning here avoids emitting offersChanged for each of them.
        if (!_endOfferDismissed && !wasHandled)
            return;
        _endOfferDismissed = false;
        if (wasHandled)
            _endHandled = false;
        Q_EMIT offersChanged();
        return;
    }
    // While the player still plays inside the last 2 s, its completion raises the offer.
    if (!_endOfferDismissed && !_endHandled && !_showNextEpisodeOffer && !_showWatchEndOffer
        && leftMs <= double(finishMs) && finishedOrStopped)
        onPlaybackCompleted();
}

void PlayerEndOffers::onPlaybackCompleted()
{
    // One end can be reported twice, by a position and by the completion, so the second report
    // must stop here.
    if (_endHandled || _endOfferDismissed || _suppressed)
        return;
    // A playlist takes precedence: the log offer is considered just for pages without one.
    const bool next = _playlist.has_value();
    const bool log = !next && canOfferLogWatch();
    if (!next && !log)
        return;
    // Set before saving, so a report that comes in while the save runs finds this end already
    // handled.
    _endHandled = true;
    // At the end of the media the 95 % rule deletes the resume point.
    saveProgress();
    // A page that is not shown still has its progress saved and its end marked, but raises no
    // offer.
    if (!_shown) {
        Q_EMIT offersChanged();
        return;
    }
    if (_controls)
        _controls->hide();
    setFlags(next, log, false);
}

void PlayerEndOffers::setFlags(bool next, bool watch, bool loading)
{
    // The three flags change together, and the hold is updated before offersChanged, so listeners
    // find the controls already in the matching state.
    _showNextEpisodeOffer = next;
    _showWatchEndOffer = watch;
    _loadingNextEpisode = loading;
    if (_controls)
        _controls->setActivityHeld(covering());
    Q_EMIT offersChanged();
}

void PlayerEndOffers::dismiss()
{
    // Stays set until playback moves back before the end; otherwise the next position report near
    // the end could bring the offer back. The flags are cleared before the activity call, which
    // does nothing while the controls are held. A running request keeps its loading state.
    _endOfferDismissed = true;
    setFlags(false, false, _loadingNextEpisode);
    showActivity();
}

bool PlayerEndOffers::dismissShown()
{
    // The result tells the caller whether there was an offer to close, so it can go on with its
    // own action on false.
    if (_suppressed || (!_showNextEpisodeOffer && !_showWatchEndOffer))
        return false;
    dismiss();
    return true;
}

void PlayerEndOffers::openLogWatchSheet()
{
    if (_entryId < 1)
        return;
    // Only the watch offer is closed; a next-episode offer and the loading state pass through
    // unchanged.
    setFlags(_showNextEpisodeOffer, false, _loadingNextEpisode);
    if (_openWatchSheet)
        _openWatchSheet(_context, _entryId);
    else
        showLibraryEntryWatchedSheet(_context, _entryId);
    showActivity();
}

void PlayerEndOffers::openNextEpisode()
{
    // The loading check keeps a second press from sending another redeem request while the first
    // is under way.
    if (!nextCue() || _entryId < 1 || _loadingNextEpisode)
        return;
    setFlags(false, _showWatchEndOffer, true);
    redeemNextEpisode();
}

void PlayerEndOffers::redeemNextEpisode()
{
    // Copied because the page's playlist may be replaced while the request runs; the answer must
    // be applied to the playlist it was asked for. nextCue() must hold a value here, which
    // openNextEpisode has checked.
    const SeriesEpisodePlaylist playlist = *_playlist;
    const SeriesEpisodeCue cue = *nextCue();
    // The site decides whether tickets are spent: none for a file already played online.
    // Online play of the contribution's own file: no source and no media URL. One of the member's own files
    // is named by its media URL in the form the site keeps (without the server's access token).
    ReelmondeApi::AporteRedeem redeem;
    redeem.entryId = _entryId;
    redeem.mode = u"ON"_s;
    redeem.fileName = cue.fileName;
    redeem.label = cue.label;
    redeem.displayLabel = playlist.displayLabel;
    redeem.episodeRef = cue.episodeRef;
    if (cue.mediaUrl) {
        redeem.source = u"user_folder"_s;
        redeem.mediaUrl = ReelmondeServerStreamUrl::forProgressStorage(*cue.mediaUrl);
    }
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryEntryAporteRedeem(std::move(redeem));
    // A page left or closed meanwhile opens nothing.
    QCoro::connect(std::move(request), this, [this, playlist](const QVariantMap &answer) {
        if (_shown)
            applyRedeemAnswer(answer, playlist);
    });
}

void PlayerEndOffers::applyRedeemAnswer(const QVariantMap &answer, const SeriesEpisodePlaylist &playlist)
{
    // There are three outcomes. An accepted answer with a URL opens the next page and leaves the
    // loading flag set. One without a URL ends the loading and shows a message. A refused one
    // shows the error and raises the offer again if there is a next episode, so the member can
    // retry.
    if (ApiResultView(answer).ok()) {
        const QString url = answer.value(u"media_url"_s).toString().trimmed();
        if (!url.isEmpty()) {
            openNextPage(url, playlist);
            return;
        }
        setFlags(false, _showWatchEndOffer, false);
        snack(S::current()->libraryMediaUrlMissing());
        return;
    }
    const QString detail = ApiResultView(answer).errorText();
    snack(userFacingErrorDetail(detail, S::current()->libraryEntryContentRedeemError()));
    setFlags(hasNextEpisode(), _showWatchEndOffer, false);
}

void PlayerEndOffers::openNextPage(const QString &mediaUrl, const SeriesEpisodePlaylist &playlist)
{
    // The index is valid because redeemNextEpisode took its cue from this same playlist.
    const SeriesEpisodeCue &cue = playlist.cues.at(playlist.currentIndex + 1);
    // An episode without its own media URL is a contribution's file, and the address from the
    // answer is opened as it is.
    if (!cue.mediaUrl) {
        replacePage(nextPageProperties(mediaUrl, playlist));
        return;
    }
    // A media server's URL gets the current access token first, as the entry page's Play does.
    QCoro::Task<QString> refreshing = ReelmondeServerStreamAccess::playbackUrl(mediaUrl);
    // This is a second wait, during which the page may have been left, so _shown is checked again.
    QCoro::connect(std::move(refreshing), this, [this, playlist](const QString &url) {
        if (_shown)
            replacePage(nextPageProperties(url, playlist));
    });
}

QVariantMap PlayerEndOffers::nextPageProperties(const QString &mediaUrl, const SeriesEpisodePlaylist &playlist) const
{
    // The new page gets the playlist moved on by one: with currentIndex 3, cue 4 is opened and the
    // playlist passed along stands at 4, so that page can offer cue 5 in turn.
    const int nextIndex = playlist.currentIndex + 1;
    const SeriesEpisodeCue &cue = playlist.cues.at(nextIndex);
    // The page's content type wins; the playlist's is used when the page has none.
    const QString contentType = _contentType.isEmpty() ? playlist.contentType.value_or(QString()) : _contentType;
    // An own file is described by its own local path (a media server's file by nothing); a contribution's
    // episodes share the page's source.
    QString metadataSource = _metadataSourceUrl;
    if (cue.mediaUrl)
        metadataSource = mediaInfoIsRemoteUrl(*cue.mediaUrl) ? QString() : cue.mediaUrl->trimmed();
    // No initial position and no known duration: the new page looks up the next episode's saved point itself.
    return {{u"mediaUrl"_s, mediaUrl},
            {u"metadataSourceUrl"_s, metadataSource},
            {u"episodeRef"_s, cue.episodeRef.value_or(QString()).trimmed()},
            {u"title"_s, playlist.titleLine(cue, _title)},
            {u"entryId"_s, _entryId},
            {u"thumbnailUrl"_s, _thumbnailUrl},
            {u"entry"_s, _entry},
            {u"contentType"_s, contentType},
            {u"episodePlaylist"_s, QVariant::fromValue(playlist.atIndex(nextIndex))},
            {u"onExit"_s, QVariant::fromValue(_exitAction)}};
}

void PlayerEndOffers::replacePage(const QVariantMap &properties)
{
    // A callback set on this object takes the place of the shell's navigation. With neither a
    // callback nor navigation, the page stays open.
    if (_replacePage) {
        _replacePage(properties);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    ShellServices *services = engine ? ShellServices::fromEngine(engine) : nullptr;
    if (services && services->navigation())
        services->navigation()->replaceWithPlayerPage(properties);
}

void PlayerEndOffers::saveProgress()
{
    // The callback replaces the controller's save instead of adding to it, so progress is stored
    // by one of the two, not both.
    if (_saveProgress)
        _saveProgress();
    else if (_controller)
        _controller->persistProgress();
}

void PlayerEndOffers::showActivity()
{
    // Has no effect while the controls are held, so callers lower the offer flags first.
    if (_controls)
        _controls->activity(false);
}

UiKit *PlayerEndOffers::kit()
{
    // Looked up on first use and tried again while null, because the object may not have a QML
    // engine yet.
    if (!_kit) {
        if (QQmlEngine *engine = qmlEngine(this))
            _kit = UiKit::of(engine);
    }
    return _kit;
}

void PlayerEndOffers::snack(const QString &message)
{
    // Without a kit the message is dropped and the offer's flow goes on.
    if (UiKit *uiKit = kit())
        uiKit->showCustomSnackBar(message, -1);
}
