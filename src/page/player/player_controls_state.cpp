/*
 * Stands between the player and the page's QML controls. Player reports are passed on as this
 * object's own change signals, and the getters work out position, duration and volume from the
 * player when they are read. Kept here are the overlay's visibility and hold, the chosen rate, the
 * page's known duration and the parsed track lists. Commands go the other way and are skipped
 * while no player is set. Seeking, pausing and the volume switch then count as activity, which
 * shows the overlay and restarts the single-shot hide timer.
 */
#include "page/player/player_controls_state.h"

#include "player/player_track_reader.h"
#include "widget/kit/ui_kit.h"
#include "widget/media/media_info_formats.h"
#include "widget/media/media_info_rows_builder.h"
#include "widget/media/media_info_sheet.h"
#include "widget/media/media_info_vintorium_urls.h"

#include "widget/media/media_info_track_rules.h"
#include <QQmlEngine>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A dimension that is missing or is no integer becomes nullopt instead of 0, so the snapshot keeps
// unknown apart from a real number.
std::optional<int> videoDimension(const QVariantMap &params, const QString &key)
{
    bool ok = false;
    const int value = params.value(key).toInt(&ok);
    return ok && params.contains(key) ? std::optional<int>(value) : std::nullopt;
}

// Each value is exact in binary, so speedOptions can compare it with the chosen rate by ==. A rate
// outside the list leaves no option selected.
constexpr double speedList[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

// Audio and subtitle tracks are named by one rule.
QVariantList trackTiles(const QList<PlayerTrack> &selectable, const std::optional<PlayerTrack> &active)
{
    QVariantList tiles;
    for (const PlayerTrack &track : selectable) {
        tiles.append(QVariantMap {{u"id"_s, track.id},
                                  {u"label"_s, mediaInfoAudioTrackLabel(track.title, track.language)},
                                  {u"selected"_s, active && active->id == track.id}});
    }
    return tiles;
}

} // namespace

PlayerControlsState::PlayerControlsState(QObject *parent)
    : QObject(parent)
{
    _hideTimer.setSingleShot(true);
    _hideTimer.setInterval(std::chrono::seconds(3));
    connect(&_hideTimer, &QTimer::timeout, this, [this] { setControlsVisible(false); });
    // Gives the selectors the reader's result for an empty list until a player reports its tracks.
    _tracks = PlayerTrackReader::read({});
}

void PlayerControlsState::setPlayer(MpvPlayer *player)
{
    if (player == _player)
        return;
    // Old connections go first, or reports of the former player would still reach the page. A
    // player destroyed meanwhile reads as null here, and Qt has already dropped its connections.
    if (_player)
        _player->disconnect(this);
    _player = player;
    if (_player) {
        connect(_player, &MpvPlayer::playingChanged, this, &PlayerControlsState::playingChanged);
        connect(_player, &MpvPlayer::positionChanged, this, &PlayerControlsState::timesChanged);
        connect(_player, &MpvPlayer::durationChanged, this, &PlayerControlsState::timesChanged);
        connect(_player, &MpvPlayer::volumeChanged, this, &PlayerControlsState::volumeChanged);
        connect(_player, &MpvPlayer::trackListChanged, this, &PlayerControlsState::readTracks);
        connect(_player, &MpvPlayer::currentTracksChanged, this, &PlayerControlsState::tracksChanged);
        // The controls show at the page's start and hide after the usual delay.
        startHideTimer();
    }
    // Runs without a player too: the lists are then read from an empty list, so the former
    // player's tracks go. The signals after it make bindings read the new player's values at once
    // instead of waiting for its next report.
    readTracks();
    Q_EMIT playerChanged();
    Q_EMIT playingChanged();
    Q_EMIT timesChanged();
    Q_EMIT volumeChanged();
}

void PlayerControlsState::setKnownDurationMs(double ms)
{
    // Values below 1, and NaN, are stored as 0, which stands for none. The fraction is cut before
    // the comparison, so going from 1500.2 to 1500.9 emits nothing.
    const qint64 value = ms >= 1 ? qint64(ms) : 0;
    if (value == _knownDurationMs)
        return;
    _knownDurationMs = value;
    Q_EMIT timesChanged();
}

qint64 PlayerControlsState::shownDurationMs() const
{
    if (_knownDurationMs >= 1)
        return _knownDurationMs;
    // Seconds become whole milliseconds by cutting: 12.3456 s gives 12345. No player, a zero or a
    // negative duration all give 0, which the callers take as unknown.
    const double seconds = _player ? _player->duration() : 0.0;
    return seconds > 0 ? qint64(seconds * 1000.0) : 0;
}

qint64 PlayerControlsState::shownPositionMs() const
{
    const double seconds = _player ? _player->position() : 0.0;
    return seconds > 0 ? qint64(seconds * 1000.0) : 0;
}

double PlayerControlsState::sliderMaximum() const
{
    // The fallback of 1 keeps the slider's range from being empty before a duration is known.
    const qint64 duration = shownDurationMs();
    return duration >= 1 ? double(duration) : 1.0;
}

double PlayerControlsState::sliderValue() const
{
    // The position can pass a known duration that is slightly short: 61000 against 60000 is shown
    // as 60000.
    return qBound(0.0, double(shownPositionMs()), sliderMaximum());
}

QString PlayerControlsState::timeText() const
{
    return formatDuration(shownPositionMs()) + u" / "_s + formatDuration(shownDurationMs());
}

double PlayerControlsState::volume() const
{
    return _player ? qBound(0.0, _player->volume(), 100.0) : 100.0;
}

QVariantList PlayerControlsState::speedOptions() const
{
    QVariantList options;
    for (const double value : speedList) {
        options.append(QVariantMap {
            {u"value"_s, value}, {u"label"_s, QString(speedLabel(value) + u'×')}, {u"selected"_s, value == _rate}});
    }
    return options;
}

QVariantList PlayerControlsState::audioTracks() const
{
    return trackTiles(mediaInfoSelectableAudioTracks(_tracks.audio), activeAudioTrack());
}

QVariantList PlayerControlsState::subtitleTracks() const
{
    return trackTiles(mediaInfoSelectableSubtitleTracks(_tracks.subtitles), activeSubtitleTrack());
}

std::optional<PlayerTrack> PlayerControlsState::currentTrack(const QList<PlayerTrack> &all, const QString &id) const
{
    // Without a player there is no current track at all. With one, an id that matches no listed
    // track, such as "no" for subtitles, is returned as a track with just that id, and the track
    // rules decide what it means.
    if (!_player)
        return std::nullopt;
    for (const PlayerTrack &track : all) {
        if (track.id == id)
            return track;
    }
    return PlayerTrack {id, std::nullopt, std::nullopt};
}

std::optional<PlayerTrack> PlayerControlsState::activeAudioTrack() const
{
    const QString id = _player ? _player->audioTrack() : QString();
    return mediaInfoResolveActiveAudioTrack(currentTrack(_tracks.audio, id), _tracks.audio,
                                            mediaInfoSelectableAudioTracks(_tracks.audio));
}

std::optional<PlayerTrack> PlayerControlsState::activeSubtitleTrack() const
{
    const QString id = _player ? _player->subtitleTrack() : QString();
    return mediaInfoResolveActiveSubtitleTrack(currentTrack(_tracks.subtitles, id), _tracks.subtitles,
                                               mediaInfoSelectableSubtitleTracks(_tracks.subtitles));
}

void PlayerControlsState::readTracks()
{
    // The parsed lists are cached because several getters use them; a change of the current track
    // alone emits tracksChanged without reading them again.
    _tracks = PlayerTrackReader::read(_player ? _player->trackList() : QVariantList());
    Q_EMIT tracksChanged();
}

void PlayerControlsState::activity(bool toggleIfVisible)
{
    // The hold blocks this method only: hide() and a hide timer that is already running still take
    // the overlay away.
    if (_activityHeld)
        return;
    if (toggleIfVisible && _controlsVisible) {
        hide();
        return;
    }
    setControlsVisible(true);
    startHideTimer();
}

void PlayerControlsState::hide()
{
    _hideTimer.stop();
    setControlsVisible(false);
}

void PlayerControlsState::setActivityHeld(bool held)
{
    if (held == _activityHeld)
        return;
    _activityHeld = held;
    Q_EMIT activityHeldChanged();
}

void PlayerControlsState::startHideTimer()
{
    // Runs while paused too: the picture is not kept covered.
    _hideTimer.start();
}

void PlayerControlsState::setControlsVisible(bool visible)
{
    // Repeated pointer activity on a shown overlay restarts the timer but emits no further signal.
    if (visible == _controlsVisible)
        return;
    _controlsVisible = visible;
    Q_EMIT controlsVisibleChanged();
}

void PlayerControlsState::seekBy(double seconds)
{
    if (_player) {
        // The page's known duration wins, as in the shown times. At 95 s of 100 s, a seek by 10
        // gives 105000, cut back to 100000, so the player gets 100.0; at 4 s, a seek by -10 gives
        // -6000 and becomes 0.
        const qint64 length = _knownDurationMs >= 1 ? _knownDurationMs : qint64(_player->duration() * 1000.0);
        qint64 target = qint64(_player->position() * 1000.0) + qint64(std::llround(seconds * 1000.0));
        if (target < 0)
            target = 0;
        // Without a known length the seek is not limited at the end.
        if (length > 0 && target > length)
            target = length;
        _player->seek(double(target) / 1000.0);
    }
    activity();
}

void PlayerControlsState::seekToMs(double ms)
{
    if (_player)
        _player->seek(double(std::llround(qMax(0.0, ms))) / 1000.0);
    activity();
}

void PlayerControlsState::togglePlayPause()
{
    if (_player)
        _player->togglePause();
    activity();
}

void PlayerControlsState::toggleVolume()
{
    // The earlier level is not remembered: 40 goes to 0, and the next switch sets 100.
    if (_player)
        _player->setVolume(volume() > 0 ? 0.0 : 100.0);
    activity();
}

void PlayerControlsState::chooseRate(double rate)
{
    if (_player)
        _player->setSpeed(rate);
    // The chosen speed shows whatever the player answers.
    if (rate != _rate) {
        _rate = rate;
        Q_EMIT rateChanged();
    }
}

void PlayerControlsState::chooseAudioTrack(const QString &id)
{
    // Nothing is stored or emitted here; the selected tile moves when the player reports
    // currentTracksChanged.
    if (_player)
        _player->setAudioTrack(id);
}

void PlayerControlsState::chooseSubtitleTrack(const QString &id)
{
    if (_player)
        _player->setSubtitleTrack(id);
}

QString PlayerControlsState::formatDuration(qint64 ms)
{
    // Example: 3725000 ms is 3725 s, so hours are 1, minutes 62 - 60 = 2 and seconds 3725 - 3720 =
    // 5, shown as "1:02:05". Minutes are padded below an hour too, so 65000 gives "01:05".
    const qint64 totalSeconds = qMax<qint64>(0, ms) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 - 60 * hours;
    const qint64 seconds = totalSeconds - 60 * (totalSeconds / 60);
    const QString mmss = u"%1:%2"_s.arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
    return hours > 0 ? QString::number(hours) + u':' + mmss : mmss;
}

QString PlayerControlsState::speedLabel(double rate)
{
    return mediaInfoSpeedLabel(rate);
}

MediaInfoPlayerSnapshot PlayerControlsState::snapshot() const
{
    MediaInfoPlayerSnapshot snapshot;
    snapshot.rate = _rate;
    snapshot.tracks = _tracks;
    // The chosen rate and the cached tracks are valid without a player; duration and picture size
    // stay at their defaults.
    if (!_player)
        return snapshot;
    // Takes the player's own duration, not the page's known one, since the snapshot describes what
    // the player has found.
    snapshot.durationMs = _player->duration() > 0 ? qint64(_player->duration() * 1000.0) : 0;
    // In mpv, w and h are the picture's size before aspect correction, dw and dh the size after
    // it.
    const QVariantMap params = _player->mpvProperty(u"video-params"_s).toMap();
    snapshot.videoParams = {videoDimension(params, u"w"_s), videoDimension(params, u"h"_s),
                            videoDimension(params, u"dw"_s), videoDimension(params, u"dh"_s)};
    return snapshot;
}

void PlayerControlsState::openInfoSheet(const QString &mediaUrl, int entryId, const QString &title)
{
    QQmlEngine *engine = qmlEngine(this);
    // An object that QML did not create has no engine; the sheet is then skipped, but the call
    // still counts as activity.
    UiKit *kit = engine ? UiKit::of(engine) : nullptr;
    if (kit) {
        MediaInfoRowsBuilder::Request request {.path = mediaUrl, .livePlayer = snapshot(), .vintoriumEntryId = entryId};
        if (mediaInfoIsVintoriumUrl(mediaUrl))
            request.vintoriumFileName = mediaInfoFileNameFromVintoriumUrl(mediaUrl);
        MediaInfoSheet::show(kit, buildMediaInfoRowsForFile(std::move(request)), title);
    }
    activity(false);
}
