/*
 * Drives one libmpv handle and mirrors its observed properties into the fields the getters read.
 * The constructor sets options, initialises the handle, starts the observations and only then
 * stores the core, so a null _core marks an unusable player. Commands go out through command(),
 * setMpvProperty() and seek(); results return through the wakeup callback, which queues
 * drainEvents() on the player's thread, and property changes go on to onPropertyChange(). With
 * picture output, open() parks its request in _pendingOpen until the renderer reports success or
 * failure, or the wait runs out.
 */
#include "player/mpv_player.h"

#include "player/mpv_log_redaction.h"

#include <QRegularExpression>

#include <clocale>
#include <vector>

Q_LOGGING_CATEGORY(lcPlayer, "reelmonde.player")

using namespace Qt::StringLiterals;

namespace {

// These ids are handed to observeProperty() and come back with each change event, where
// onPropertyChange() switches on them.
enum Observed : quint64 {
    ObservedPause = 1,
    ObservedEofReached,
    ObservedTimePos,
    ObservedDuration,
    ObservedVolume,
    ObservedVideoParams,
    ObservedTrackList,
    ObservedAid,
    ObservedSid,
    ObservedVid,
    ObservedSubText,
};

// Replies to seeks carry ids from here on, apart from the observation ids.
constexpr quint64 seekReplyBase = 1000;

// Copies a node tree into Qt values, recursing into arrays and maps, so the result outlives
// libmpv's memory. Any other format gives an invalid QVariant.
QVariant fromNode(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return qint64(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(fromNode(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), fromNode(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

QString textOf(const mpv_event_property &property)
{
    if (property.format != MPV_FORMAT_STRING || !property.data)
        return {};
    // For this format data points to a char pointer, not to the characters themselves.
    return QString::fromUtf8(*static_cast<char **>(property.data));
}

// An unavailable property arrives without the double format and reads as 0, so a caller that must
// tell it from a real 0 has to check the format itself.
double doubleOf(const mpv_event_property &property)
{
    return property.format == MPV_FORMAT_DOUBLE && property.data ? *static_cast<double *>(property.data) : 0.0;
}

bool flagOf(const mpv_event_property &property)
{
    // libmpv stores a flag as an int, so it is read at that width.
    return property.format == MPV_FORMAT_FLAG && property.data && *static_cast<int *>(property.data) != 0;
}

QVariant nodeOf(const mpv_event_property &property)
{
    return property.format == MPV_FORMAT_NODE && property.data ? fromNode(*static_cast<mpv_node *>(property.data))
                                                               : QVariant();
}

// The arguments as one array node; the texts must outlive the node.
struct CommandNode
{
    explicit CommandNode(const QStringList &arguments)
    {
        for (const QString &argument : arguments)
            texts.push_back(argument.toUtf8());
        for (QByteArray &text : texts) {
            mpv_node item {};
            item.format = MPV_FORMAT_STRING;
            item.u.string = text.data();
            items.push_back(item);
        }
        list.num = int(items.size());
        // Taken after the last push_back, because growing the vector could move its buffer.
        list.values = items.data();
        node.format = MPV_FORMAT_NODE_ARRAY;
        // The node points at this object's own list, so a copied or moved CommandNode would still
        // refer to the old one. Build it in place and keep it alive through the call.
        node.u.list = &list;
    }

    std::vector<QByteArray> texts;
    std::vector<mpv_node> items;
    mpv_node_list list {};
    mpv_node node {};
};

} // namespace

MpvPlayer::MpvPlayer(Output output, QObject *parent)
    : QObject(parent)
    , _output(output)
{
    // libmpv refuses to start under a locale whose numbers are not written the C way; Qt sets the
    // system's locale when the application object is made.
    std::setlocale(LC_NUMERIC, "C");
    // The library is opened by the first player; without it every command is ignored and opening fails.
    _mpv = MpvLibrary::functions();
    if (!_mpv) {
        qCWarning(lcPlayer).noquote() << "libmpv could not be loaded:" << MpvLibrary::loadError();
        return;
    }
    mpv_handle *handle = _mpv->create();
    if (!handle) {
        qCWarning(lcPlayer) << "libmpv could not be created";
        return;
    }
    // The core owns the handle from here on: if initialising fails, the early return drops the
    // last reference and destroys the handle, while _core stays null.
    auto core = std::make_shared<MpvCore>(*_mpv, handle);
    // Used before initialize(), since libmpv honours options such as "config" and "load-scripts"
    // only when they are set by then. A refused option is logged and the set-up goes on.
    const auto set = [this, handle](const char *name, const char *value) {
        if (const int error = _mpv->setOptionString(handle, name, value); error < 0)
            qCWarning(lcPlayer) << "libmpv refused" << name << value << _mpv->errorString(error);
    };
    set("config", "no");
    set("terminal", "no");
    set("input-default-bindings", "no");
    set("input-vo-keyboard", "no");
    set("load-scripts", "no");
    set("ytdl", "no");
    set("keep-open", "yes");
    set("idle", "yes");
    set("hwdec", "no");
    // Decoding is done in software, so the renderer need not probe the graphics drivers' decoders.
    set("gpu-hwdec-interop", "no");
    set("sub-visibility", "no");
    set("vo", output == Output::Headless ? "null" : "libmpv");
    if (output == Output::Headless) {
        set("ao", "null");
    } else {
        // Accepts a list such as "pulse,alsa" but not "alsa/hw:0". An unset variable gives an
        // empty text, which does not match, so libmpv chooses the output itself.
        static const QRegularExpression outputName(u"^[a-z0-9_,]+$"_s);
        const QString requested = qEnvironmentVariable("REELMONDE_AUDIO_OUTPUT");
        if (outputName.match(requested).hasMatch())
            set("ao", requested.toUtf8().constData());
    }
    // Requested before initialize() so that messages from the start-up are included.
    _mpv->requestLogMessages(handle, "info");
    if (const int error = _mpv->initialize(handle); error < 0) {
        qCWarning(lcPlayer) << "libmpv could not be initialised:" << _mpv->errorString(error);
        return;
    }
    // libmpv sends a first change event for every observation, so the fields need no separate
    // initial read. Each format must agree with the helper that onPropertyChange() uses for that
    // id, or the value reads as empty, false or 0.
    _mpv->observeProperty(handle, ObservedPause, "pause", MPV_FORMAT_FLAG);
    _mpv->observeProperty(handle, ObservedEofReached, "eof-reached", MPV_FORMAT_FLAG);
    _mpv->observeProperty(handle, ObservedTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    _mpv->observeProperty(handle, ObservedDuration, "duration", MPV_FORMAT_DOUBLE);
    _mpv->observeProperty(handle, ObservedVolume, "volume", MPV_FORMAT_DOUBLE);
    _mpv->observeProperty(handle, ObservedVideoParams, "video-params", MPV_FORMAT_NODE);
    _mpv->observeProperty(handle, ObservedTrackList, "track-list", MPV_FORMAT_NODE);
    _mpv->observeProperty(handle, ObservedAid, "aid", MPV_FORMAT_STRING);
    _mpv->observeProperty(handle, ObservedSid, "sid", MPV_FORMAT_STRING);
    _mpv->observeProperty(handle, ObservedVid, "vid", MPV_FORMAT_STRING);
    _mpv->observeProperty(handle, ObservedSubText, "sub-text", MPV_FORMAT_STRING);
    _core = std::move(core);
    _mpv->setWakeupCallback(handle, &MpvPlayer::wakeUp, this);
    connect(
        _core.get(), &MpvCore::renderContextReady, this,
        [this] {
            _renderReady = true;
            _pictureWait.stop();
            // std::exchange empties _pendingOpen before open() runs, and _renderReady is already
            // true, so the request goes on to "loadfile" instead of being parked again.
            if (const std::optional<std::pair<QString, bool>> pending = std::exchange(_pendingOpen, std::nullopt))
                open(pending->first, pending->second);
        },
        Qt::QueuedConnection);
    connect(_core.get(), &MpvCore::renderContextUnavailable, this, &MpvPlayer::playWithoutPicture,
            Qt::QueuedConnection);
    _pictureWait.setSingleShot(true);
    _pictureWait.setInterval(std::chrono::seconds(3));
    connect(&_pictureWait, &QTimer::timeout, this, [this] {
        qCWarning(lcPlayer) << "No picture renderer came up: the video plays without a picture";
        playWithoutPicture();
    });
}

MpvPlayer::~MpvPlayer()
{
    if (!_core)
        return;
    // Once this returns the callback no longer runs, so no event is queued to a destroyed player.
    _mpv->setWakeupCallback(_core->handle(), nullptr, nullptr);
    // The renderer may hold the handle a moment longer; the media stops now.
    command({u"stop"_s});
}

void MpvPlayer::wakeUp(void *context)
{
    // Runs on libmpv's thread: the events are read on the player's own.
    QMetaObject::invokeMethod(static_cast<MpvPlayer *>(context), &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::open(const QString &location, bool paused)
{
    if (!_core)
        return;
    if (_output == Output::Picture && !_renderReady) {
        // A later open() replaces the parked request and restarts the timer, so only the newest
        // location is opened.
        _pendingOpen = std::pair(location, paused);
        _pictureWait.start();
        return;
    }
    // Pause is set before "loadfile" so that a paused open does not play a moment first. The
    // variable is an int because libmpv reads a flag as one.
    int flag = paused ? 1 : 0;
    _mpv->setProperty(_core->handle(), "pause", MPV_FORMAT_FLAG, &flag);
    command({u"loadfile"_s, location});
}

void MpvPlayer::playWithoutPicture()
{
    // Without a picture the media still plays: its sound, subtitles and positions.
    if (_renderReady)
        return;
    _pictureWait.stop();
    // The video output must change before the parked request runs, or "loadfile" would still meet
    // the output that needs a render context.
    setMpvProperty(u"vo"_s, u"null"_s);
    // Here the flag means that opening need not wait any longer, not that a renderer exists. It
    // also makes a second call, from the timer or the signal, return early.
    _renderReady = true;
    if (const std::optional<std::pair<QString, bool>> pending = std::exchange(_pendingOpen, std::nullopt))
        open(pending->first, pending->second);
}

void MpvPlayer::play()
{
    // A parked open() sets "pause" from its own flag when it runs, which would undo the property
    // set below, so the flag is changed too.
    if (_pendingOpen)
        _pendingOpen->second = false;
    setMpvProperty(u"pause"_s, u"no"_s);
}

void MpvPlayer::pause()
{
    // For example, open(location, false) followed by pause() before the renderer is ready opens
    // the media paused.
    if (_pendingOpen)
        _pendingOpen->second = true;
    setMpvProperty(u"pause"_s, u"yes"_s);
}

void MpvPlayer::togglePause()
{
    command({u"cycle"_s, u"pause"_s});
}

void MpvPlayer::seek(double seconds)
{
    if (!_core) {
        // Emitted before seek() returns, so a receiver must already be connected.
        Q_EMIT seekFinished(false);
        return;
    }
    // Fixed notation keeps milliseconds: 12345.678 stays "12345.678", where the default six
    // significant digits would give "12345.7".
    CommandNode node({u"seek"_s, QString::number(seconds, 'f', 3), u"absolute"_s});
    // The first seek gets id 1000, the next 1001; drainEvents() recognises the replies by that
    // base.
    if (const int error = _mpv->commandNodeAsync(_core->handle(), seekReplyBase + _nextSeek++, &node.node); error < 0) {
        qCWarning(lcPlayer) << "libmpv refused the seek:" << _mpv->errorString(error);
        // A refused command gets no reply event, so the failure is reported from here, queued so
        // that seek() returns first.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT seekFinished(false); }, Qt::QueuedConnection);
    }
}

void MpvPlayer::setSpeed(double speed)
{
    setMpvProperty(u"speed"_s, QString::number(speed));
}

void MpvPlayer::setVolume(double volume)
{
    // 130 becomes 100 and -5 becomes 0. _volume is left alone and follows when libmpv reports the
    // change.
    setMpvProperty(u"volume"_s, QString::number(qBound(0.0, volume, 100.0)));
}

void MpvPlayer::setAudioTrack(const QString &id)
{
    setMpvProperty(u"aid"_s, id);
}

void MpvPlayer::setSubtitleTrack(const QString &id)
{
    setMpvProperty(u"sid"_s, id);
}

void MpvPlayer::stop()
{
    command({u"stop"_s});
}

bool MpvPlayer::setMpvProperty(const QString &name, const QString &value)
{
    if (!_core)
        return false;
    // The toUtf8() temporaries live until the end of this statement, which covers the call; their
    // pointers must not be kept beyond it.
    const int error = _mpv->setPropertyString(_core->handle(), name.toUtf8().constData(), value.toUtf8().constData());
    if (error < 0)
        qCWarning(lcPlayer).noquote() << "libmpv refused" << name << "=" << redactedMpvLogLine(value) << ":"
                                      << _mpv->errorString(error);
    return error >= 0;
}

QVariant MpvPlayer::mpvProperty(const QString &name) const
{
    if (!_core)
        return {};
    mpv_node node {};
    if (_mpv->getProperty(_core->handle(), name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return {};
    const QVariant value = fromNode(node);
    // fromNode() has copied the contents, so libmpv's allocation can be released; without this
    // each successful read would leak. A failed read returned above with nothing to free.
    _mpv->freeNodeContents(&node);
    return value;
}

void MpvPlayer::command(const QStringList &arguments)
{
    if (!_core)
        return;
    // "loadfile" returns before the media is open; its outcome arrives later as a file-loaded or
    // end-file event.
    CommandNode node(arguments);
    // Only the command's name is logged, because an argument may be a URL carrying a token.
    if (const int error = _mpv->commandNode(_core->handle(), &node.node, nullptr); error < 0)
        qCWarning(lcPlayer) << "libmpv refused the command" << arguments.value(0) << _mpv->errorString(error);
}

// One wakeup can stand for several events, so each run reads until the queue is empty; a run
// queued by a further wakeup may find nothing and return.
void MpvPlayer::drainEvents()
{
    if (!_core)
        return;
    for (;;) {
        // The zero timeout keeps this from blocking the thread. The event stays valid only until
        // the next waitEvent() call, so anything kept must be copied within this pass.
        const mpv_event *event = _mpv->waitEvent(_core->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        // playing() depends on three fields that different events change, so it is compared before
        // and after each event. A pause during playback thus emits pausedChanged, then
        // playingChanged.
        const bool wasPlaying = playing();
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE:
            onPropertyChange(event->reply_userdata, *static_cast<mpv_event_property *>(event->data));
            break;
        case MPV_EVENT_FILE_LOADED:
            _loaded = true;
            Q_EMIT fileLoaded();
            break;
        case MPV_EVENT_END_FILE: {
            _loaded = false;
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            // Other endings, such as a stop or a replacement by another file, only clear _loaded.
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                Q_EMIT openFailed(QString::fromUtf8(_mpv->errorString(end->error)));
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (event->reply_userdata >= seekReplyBase)
                Q_EMIT seekFinished(event->error >= 0);
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<mpv_event_log_message *>(event->data);
            const QString line = redactedMpvLogLine(QString::fromUtf8(message->prefix) + u": "_s
                                                    + QString::fromUtf8(message->text).trimmed());
            // libmpv's levels rise with verbosity, so "at most error" also takes in fatal
            // messages, and warnings fall into the info branch.
            if (message->log_level <= MPV_LOG_LEVEL_ERROR)
                qCWarning(lcPlayer).noquote() << line;
            else if (message->log_level <= MPV_LOG_LEVEL_INFO)
                qCInfo(lcPlayer).noquote() << line;
            else
                qCDebug(lcPlayer).noquote() << line;
            break;
        }
        default:
            break;
        }
        if (playing() != wasPlaying)
            Q_EMIT playingChanged();
    }
}

void MpvPlayer::onPropertyChange(quint64 id, const mpv_event_property &property)
{
    switch (id) {
    case ObservedPause:
        // Comparing first keeps a report that repeats the current value, such as an initial "not
        // paused", from emitting a signal.
        if (const bool value = flagOf(property); value != _paused) {
            _paused = value;
            Q_EMIT pausedChanged();
        }
        break;
    case ObservedEofReached:
        if (const bool value = flagOf(property); value != _completed) {
            _completed = value;
            Q_EMIT completedChanged();
        }
        break;
    case ObservedTimePos:
        // Unavailable between media items: the last position stays until a new one is reported.
        if (property.format == MPV_FORMAT_DOUBLE) {
            _position = doubleOf(property);
            Q_EMIT positionChanged();
        }
        break;
    case ObservedDuration:
        // Unlike the position, an unavailable duration is taken over as 0, so it goes back to
        // unknown.
        if (const double value = doubleOf(property); value != _duration) {
            _duration = value;
            Q_EMIT durationChanged();
        }
        break;
    case ObservedVolume:
        // The format check keeps an unavailable volume, which doubleOf() turns into 0, from
        // passing for silence.
        if (const double value = doubleOf(property); value != _volume && property.format == MPV_FORMAT_DOUBLE) {
            _volume = value;
            Q_EMIT volumeChanged();
        }
        break;
    case ObservedVideoParams: {
        // Without video parameters the map is empty, so the ratio and both sides of the size fall
        // back to 0.
        const QVariantMap params = nodeOf(property).toMap();
        _aspectRatio = params.value(u"aspect"_s).toDouble();
        _videoSize = QSize(params.value(u"w"_s).toInt(), params.value(u"h"_s).toInt());
        Q_EMIT videoParamsChanged();
        break;
    }
    case ObservedTrackList:
        _trackList = nodeOf(property).toList();
        Q_EMIT trackListChanged();
        break;
    case ObservedAid:
    case ObservedSid:
    case ObservedVid: {
        // The reference selects the field to update, letting the three track ids share one
        // comparison and one signal.
        QString &track = id == ObservedAid ? _audioTrack : id == ObservedSid ? _subtitleTrack : _videoTrack;
        if (const QString value = textOf(property); value != track) {
            track = value;
            Q_EMIT currentTracksChanged();
        }
        break;
    }
    case ObservedSubText:
        // An unavailable text reads as empty, which clears the last subtitle line.
        if (const QString value = textOf(property); value != _subtitleText) {
            _subtitleText = value;
            Q_EMIT subtitleTextChanged();
        }
        break;
    default:
        break;
    }
}
