/*
 * Acts as a media application on a Cast receiver: it answers receiver and media messages, and on a
 * LOAD it really fetches and probes the content before it reports playback. startLoad resets the
 * state and starts fetch, which follows a playlist down to its first segment; the path ends in
 * probe and its statuses, or in failLoad. Fetches and probes run asynchronously and carry the
 * generation of their load, so results of a load since replaced are dropped. The position is a
 * base value plus a clock that runs only while playing.
 */
#include "doubles/cast/default_media_receiver_double.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView receiverNamespace = u"urn:x-cast:com.google.cast.receiver";
constexpr QStringView mediaNamespace = u"urn:x-cast:com.google.cast.media";
/// What the receiver keeps of one fetched body; it aborts the rest.
constexpr qint64 fetchLimit = 16 * 1024 * 1024;

// What a fetch was started for: the URL of the LOAD, the media playlist a master names, or a first
// segment.
enum FetchStep { Content = 0, Variant = 1, Segment = 2 };

/// The first URI line after a line beginning with `marker` (any line when `marker` is empty).
QString firstUriLine(const QString &playlist, QStringView marker)
{
    // With the marker #EXTINF, the lines "#EXTM3U", "#EXTINF:4," and "seg0.ts" give "seg0.ts".
    // Other tags between the marker and the URI are passed over, and a playlist without such a URI
    // gives an empty string.
    bool armed = marker.isEmpty();
    for (const QString &raw : playlist.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!marker.isEmpty() && line.startsWith(marker))
            armed = true;
        else if (armed && !line.isEmpty() && !line.startsWith(u'#'))
            return line;
    }
    return {};
}

/// ffprobe reading as a receiver does: it neither judges HLS playlists and segments by the ending of their
/// URLs nor asks for playlists by Range, both of which ffmpeg does by default.
QStringList receiverHlsOptions()
{
    return {u"-allowed_extensions"_s,
            u"ALL"_s,
            u"-allowed_segment_extensions"_s,
            u"ALL"_s,
            u"-extension_picky"_s,
            u"0"_s,
            u"-seekable"_s,
            u"0"_s,
            u"-http_seekable"_s,
            u"0"_s};
}

/// ffprobe over a local file: it reads nothing from this process, so waiting for it blocks nothing.
QStringList probeFile(const QStringList &arguments, bool *ok)
{
    QProcess probe;
    probe.start(u"ffprobe"_s, QStringList {u"-v"_s, u"error"_s} + arguments);
    *ok = probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

DefaultMediaReceiverDouble::DefaultMediaReceiverDouble(QObject *parent)
    : CastReceiverDouble(parent)
{
}

DefaultMediaReceiverDouble::~DefaultMediaReceiverDouble()
{
    if (_pending)
        _pending->abort();
    if (_probe) {
        // Disconnected before the kill, since the wait below emits finished and its handler would
        // send statuses from an object being destroyed. The wait lets the process end before its
        // QProcess goes.
        QObject::disconnect(_probe, nullptr, this, nullptr);
        _probe->kill();
        _probe->waitForFinished(5000);
    }
}

QJsonObject DefaultMediaReceiverDouble::receiverStatus(const QJsonArray &applications, double volumeLevel,
                                                       int requestId)
{
    QJsonObject status {{u"volume"_s, QJsonObject {{u"level"_s, volumeLevel}, {u"muted"_s, false}}}};
    // An empty list leaves the key out altogether instead of sending an empty array.
    if (!applications.isEmpty())
        status.insert(u"applications"_s, applications);
    return {{u"type"_s, u"RECEIVER_STATUS"_s}, {u"requestId"_s, requestId}, {u"status"_s, status}};
}

QJsonObject DefaultMediaReceiverDouble::application(const QString &id, const QString &transportId,
                                                    const QString &sessionId)
{
    return {{u"appId"_s, id},
            {u"displayName"_s, id == appId ? u"Default Media Receiver"_s : u"Backdrop"_s},
            {u"sessionId"_s, sessionId},
            {u"transportId"_s, transportId},
            {u"statusText"_s, u"Ready To Cast"_s}};
}

// With a base of 30 and 2500 ms on the clock this gives 32.5. Outside PLAYING the clock is invalid
// and the base alone counts. Nothing caps the value at the duration.
double DefaultMediaReceiverDouble::currentTime() const
{
    return _positionBase + (_playClock.isValid() ? double(_playClock.elapsed()) / 1000.0 : 0.0);
}

CastReceiverDouble::Reaction DefaultMediaReceiverDouble::loadError(const QString &type)
{
    // The request id is known only when the message arrives, so the reaction with a fixed id is
    // built and run at that moment.
    return [type](CastReceiverDouble &receiver, const CastReceivedMessage &message) {
        loadErrorFor(type, requestIdOf(message))(receiver, message);
    };
}

CastReceiverDouble::Reaction DefaultMediaReceiverDouble::loadErrorFor(const QString &type, std::optional<int> requestId)
{
    return [type, requestId](CastReceiverDouble &receiver, const CastReceivedMessage &message) {
        QJsonObject payload {{u"type"_s, type}, {u"reason"_s, u"INVALID_PARAMS"_s}, {u"detailedErrorCode"_s, 104}};
        // Without a value the key is missing from the payload, which a sender sees differently
        // from an id of 0.
        if (requestId)
            payload.insert(u"requestId"_s, *requestId);
        receiver.send(mediaNamespace.toString(), payload, message.record.destinationId, message.record.sourceId);
    };
}

CastReceiverDouble::Reaction DefaultMediaReceiverDouble::idleStatus(const QString &idleReason)
{
    return [idleReason](CastReceiverDouble &receiver, const CastReceivedMessage &message) {
        // This reaction has to be scripted on a DefaultMediaReceiverDouble, as the cast gives null
        // for any other receiver.
        auto *media = qobject_cast<DefaultMediaReceiverDouble *>(&receiver);
        // sendMediaStatus sends an empty list while the session id is 0; counting up makes sure
        // there is an entry to carry the idle reason.
        ++media->_mediaSessionId;
        media->setPlayerState(u"IDLE"_s);
        media->sendMediaStatus(requestIdOf(message), idleReason);
    };
}

CastReceiverDouble::Reaction DefaultMediaReceiverDouble::loadAsUsual()
{
    // A scripted message does not reach answer, so a script that should still load, perhaps after
    // other reactions, needs this one in its list.
    return [](CastReceiverDouble &receiver, const CastReceivedMessage &message) {
        qobject_cast<DefaultMediaReceiverDouble *>(&receiver)->startLoad(message);
    };
}

CastReceiverDouble::Reaction DefaultMediaReceiverDouble::statusOfSession(qint64 mediaSessionId,
                                                                         const QString &playerState)
{
    return [mediaSessionId, playerState](CastReceiverDouble &receiver, const CastReceivedMessage &) {
        auto *media = qobject_cast<DefaultMediaReceiverDouble *>(&receiver);
        // Starts from the present state and overwrites two values in the copy; the double's own
        // session and player state stay as they are.
        QJsonObject entry = media->mediaStatusEntry({});
        entry.insert(u"mediaSessionId"_s, mediaSessionId);
        entry.insert(u"playerState"_s, playerState);
        // Without ids the message goes from receiver-0 to sender-0, not from the application's
        // transport as sendMediaStatus does.
        receiver.send(mediaNamespace.toString(),
                      {{u"type"_s, u"MEDIA_STATUS"_s}, {u"requestId"_s, 0}, {u"status"_s, QJsonArray {entry}}});
    };
}

void DefaultMediaReceiverDouble::answer(const CastReceivedMessage &message)
{
    const QString &ns = message.record.namespaceName;
    if (ns == receiverNamespace && (message.type == u"LAUNCH"_s || message.type == u"GET_STATUS"_s)) {
        const int requestId = requestIdOf(message);
        if (message.type == u"LAUNCH"_s && !_launchStatuses.isEmpty()) {
            // Each scripted status goes out in order with the id of this LAUNCH. They serve one
            // LAUNCH only: once cleared, the next one gets the usual status.
            for (QJsonObject status : std::as_const(_launchStatuses)) {
                status.insert(u"requestId"_s, requestId);
                send(ns, status, message.record.destinationId, message.record.sourceId);
            }
            _launchStatuses.clear();
            return;
        }
        // The application is listed as running for GET_STATUS too, whether or not a LAUNCH came
        // before.
        const QJsonArray applications {application(appId.toString(), _transportId, u"session-1"_s)};
        send(ns, receiverStatus(applications, _volumeLevel, requestId), message.record.destinationId,
             message.record.sourceId);
        return;
    }
    // Media commands count only when they reach the launched application.
    if (ns == mediaNamespace && message.record.destinationId == _transportId) {
        const QJsonObject &payload = message.payload;
        if (message.type == u"LOAD"_s) {
            startLoad(message);
        } else if (message.type == u"GET_STATUS"_s) {
            // A status request is answered even without a session, with an empty list, while PLAY,
            // PAUSE and SEEK then get no answer.
            sendMediaStatus(requestIdOf(message));
        } else if (message.type == u"PLAY"_s && _mediaSessionId > 0) {
            setPlayerState(u"PLAYING"_s);
            sendMediaStatus(requestIdOf(message));
        } else if (message.type == u"PAUSE"_s && _mediaSessionId > 0) {
            setPlayerState(u"PAUSED"_s);
            sendMediaStatus(requestIdOf(message));
        } else if (message.type == u"SEEK"_s && _mediaSessionId > 0) {
            // A running clock starts again from zero, or the time already played would be added to
            // the target: at base 10 with 5 seconds played, a seek to 60 reports 60 and not 65.
            // While paused the clock stays stopped.
            _positionBase = payload.value(u"currentTime").toDouble();
            if (_playClock.isValid())
                _playClock.start();
            sendMediaStatus(requestIdOf(message));
        }
        // Other media commands to the application end here in silence.
        return;
    }
    // Media messages addressed elsewhere come here as well, and the base class answers them only
    // if they are a PING.
    CastReceiverDouble::answer(message);
}

void DefaultMediaReceiverDouble::startLoad(const CastReceivedMessage &message)
{
    // The abort emits finished while the generation is still the old one, so an unfinished fetch
    // is reported as a failed load under its own request id before the new load takes over the
    // state.
    if (_pending)
        _pending->abort();
    // From here on, handlers of earlier fetches and probes find a different number and return
    // without touching the new load.
    ++_loadGeneration;
    ++_mediaSessionId;
    // Kept because the LOAD is answered only after the content has been probed or has failed.
    _loadRequestId = requestIdOf(message);
    const QJsonObject media = message.payload.value(u"media").toObject();
    _contentId = media.value(u"contentId").toString();
    _contentType = media.value(u"contentType").toString();
    _title = media.value(u"metadata").toObject().value(u"title").toString();
    _startTime = message.payload.value(u"currentTime").toDouble();
    _fetches.clear();
    _probeTarget.clear();
    _probedDuration = 0;
    _loadFault.clear();
    // The position rests at the start time until PLAYING starts the clock.
    _playClock.invalidate();
    _positionBase = _startTime;
    // No status is sent for this state; only a GET_STATUS in the meantime shows it.
    _playerState = u"LOADING"_s;
    fetch(_contentId, Content);
}

// Gets one URL and decides by its body what follows, calling itself for the variant and the
// segment. Every failure on the way ends in failLoad.
void DefaultMediaReceiverDouble::fetch(const QString &url, int step)
{
    if (!_client)
        _client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request {QUrl(url)};
    request.setRawHeader("User-Agent", "Mozilla/5.0 (X11; Linux aarch64) CrKey/1.56.500000 CastReceiverDouble/1.0");
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect is not followed; its status is neither 200 nor 206, so the load fails.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = _client->get(request);
    _pending = reply;
    // Shared by the two handlers below, which run after this method has returned.
    auto body = std::make_shared<QByteArray>();
    const int generation = _loadGeneration;
    QObject::connect(reply, &QNetworkReply::readyRead, this, [reply, body] {
        body->append(reply->read(std::max<qint64>(0, fetchLimit - body->size())));
        // Enough of a media stream to probe; the rest is not needed.
        if (body->size() >= fetchLimit)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, body, step, generation] {
        reply->deleteLater();
        if (generation != _loadGeneration)
            return;
        // Takes what is left unread in the reply. A reply that was aborted is closed and must not
        // be read.
        if (reply->isOpen() && body->size() < fetchLimit)
            body->append(reply->read(fetchLimit - body->size()));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Noted before the result is judged, so failed fetches appear too, with status 0 when no
        // HTTP answer came.
        _fetches.append({reply->url().toString(), status, body->size()});
        // Stopping at the size limit is this double's own doing and counts as success; an abort
        // with a smaller body is a failure.
        const bool aborted = reply->error() == QNetworkReply::OperationCanceledError && body->size() >= fetchLimit;
        if ((status != 200 && status != 206) || (reply->error() != QNetworkReply::NoError && !aborted)) {
            failLoad(
                u"fetch of %1 answered %2 (%3)"_s.arg(reply->url().toString()).arg(status).arg(reply->errorString()));
            return;
        }
        const bool playlist = body->startsWith("#EXTM3U");
        // Content that is no playlist is the media itself, and ffprobe reads it from its URL
        // rather than from the bytes kept here.
        if (step == Content && !playlist) {
            _probeTarget = _contentId;
            probe();
            return;
        }
        if (step != Segment) {
            const QString text = QString::fromUtf8(*body);
            const bool master = text.contains(u"#EXT-X-STREAM-INF"_s);
            // A receiver's duration is that of the media playlist it plays.
            if (!master)
                _probeTarget = reply->url().toString();
            // A master leads to its first variant and a media playlist to its first segment, so a
            // LOAD that names a media playlist skips the variant step.
            const QString next = firstUriLine(text, master ? u"#EXT-X-STREAM-INF" : u"#EXTINF");
            if (next.isEmpty()) {
                failLoad(u"playlist "_s + reply->url().toString() + u" names nothing to play"_s);
                return;
            }
            // Entries may be relative: "seg0.ts" in a playlist at /a/index.m3u8 becomes /a/seg0.ts
            // on the same host.
            fetch(reply->url().resolved(QUrl(next)).toString(), master ? Variant : Segment);
            return;
        }
        const QString path = _spool.filePath(u"segment-%1.ts"_s.arg(generation));
        QFile segment(path);
        if (!segment.open(QIODevice::WriteOnly) || segment.write(*body) != body->size()) {
            failLoad(u"cannot keep the segment"_s);
            return;
        }
        // Closed first, so that buffered bytes are in the file when ffprobe opens it.
        segment.close();
        bool ok = false;
        // Prints one stream type per line, such as video and audio, which the audio check below
        // relies on.
        const QStringList streams = probeFile(
            {u"-show_entries"_s, u"stream=codec_type"_s, u"-of"_s, u"default=noprint_wrappers=1:nokey=1"_s, path}, &ok);
        if (!ok || streams.isEmpty()) {
            failLoad(u"the first segment does not probe"_s);
            return;
        }
        if (_refusesSegmentsWithoutAudio && !streams.contains(u"audio"_s)) {
            failLoad(u"the first segment has no audio"_s);
            return;
        }
        // The segment was only a check; the duration is read from the media playlist in
        // _probeTarget.
        probe();
    });
}

void DefaultMediaReceiverDouble::probe()
{
    // In its own process and awaited by signal: ffprobe reads the content from the proxy, which runs on
    // this very event loop.
    auto *process = new QProcess(this);
    const int generation = _loadGeneration;
    QObject::connect(process, &QProcess::finished, this, [this, process, generation] {
        process->deleteLater();
        if (generation != _loadGeneration)
            return;
        const QString output = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        bool isNumber = false;
        // Only the first line counts. Text that is no number, such as N/A for an unknown duration,
        // clears isNumber and fails the load.
        const double seconds = output.section(u'\n', 0, 0).toDouble(&isNumber);
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0 || !isNumber || seconds <= 0) {
            failLoad(u"ffprobe reads no duration from "_s + _probeTarget
                     + u" (exit %1, \"%2\"): "_s.arg(process->exitCode()).arg(output.left(40))
                     + QString::fromUtf8(process->readAllStandardError()).trimmed().left(400));
            return;
        }
        // Set before the statuses go out, so that both carry the duration.
        _probedDuration = seconds;
        // BUFFERING answers the LOAD under its request id. PLAYING follows with id 0, as a status
        // nobody asked for, and starts the clock.
        setPlayerState(u"BUFFERING"_s);
        sendMediaStatus(_loadRequestId);
        setPlayerState(u"PLAYING"_s);
        sendMediaStatus(0);
        Q_EMIT loadFinished();
    });
    // Lets the destructor reach the process if it is still running.
    _probe = process;
    process->start(u"ffprobe"_s,
                   QStringList {u"-v"_s, u"error"_s} + receiverHlsOptions()
                       + QStringList {u"-show_entries"_s, u"format=duration"_s, u"-of"_s,
                                      u"default=noprint_wrappers=1:nokey=1"_s, _probeTarget});
}

// Answers the LOAD with an IDLE status and the reason ERROR. loadFinished is emitted after success
// as well, so the fault is stored first for listeners to tell the two apart.
void DefaultMediaReceiverDouble::failLoad(const QString &fault)
{
    qDebug() << "receiver double: the load failed:" << fault;
    _loadFault = fault;
    setPlayerState(u"IDLE"_s);
    sendMediaStatus(_loadRequestId, u"ERROR"_s);
    Q_EMIT loadFinished();
}

void DefaultMediaReceiverDouble::sendMediaStatus(int requestId, const QString &idleReason)
{
    // Before the first session there is nothing to describe, and the status list stays empty.
    const QJsonArray entries = _mediaSessionId > 0 ? QJsonArray {mediaStatusEntry(idleReason)} : QJsonArray {};
    send(mediaNamespace.toString(),
         {{u"type"_s, u"MEDIA_STATUS"_s}, {u"requestId"_s, requestId}, {u"status"_s, entries}}, _transportId, u"*"_s);
}

QJsonObject DefaultMediaReceiverDouble::mediaStatusEntry(const QString &idleReason) const
{
    QJsonObject media {{u"contentId"_s, _contentId},
                       {u"contentType"_s, _contentType},
                       {u"streamType"_s, u"BUFFERED"_s},
                       {u"metadata"_s, QJsonObject {{u"metadataType"_s, 0}, {u"title"_s, _title}}}};
    // Left out until a probe has found it, so a status sent while loading does not claim a
    // duration of 0.
    if (_probedDuration > 0)
        media.insert(u"duration"_s, _probedDuration);
    QJsonObject entry {{u"mediaSessionId"_s, _mediaSessionId},
                       {u"playbackRate"_s, 1},
                       {u"playerState"_s, _playerState},
                       {u"currentTime"_s, currentTime()},
                       {u"supportedMediaCommands"_s, 274447},
                       {u"volume"_s, QJsonObject {{u"level"_s, _volumeLevel}, {u"muted"_s, false}}},
                       {u"media"_s, media}};
    if (!idleReason.isEmpty())
        entry.insert(u"idleReason"_s, idleReason);
    return entry;
}

// Keeps the clock in step with the state. A repeated PLAYING leaves it running and loses no time.
void DefaultMediaReceiverDouble::setPlayerState(const QString &state)
{
    if (state == u"PLAYING"_s) {
        if (!_playClock.isValid())
            _playClock.start();
    } else if (_playClock.isValid()) {
        // Read while the clock is still valid: a pause 2.5 seconds after base 30 stores 32.5, and
        // a later PLAY goes on from there. Invalidating first would lose the played time.
        _positionBase = currentTime();
        _playClock.invalidate();
    }
    _playerState = state;
}

int DefaultMediaReceiverDouble::requestIdOf(const CastReceivedMessage &message)
{
    // Gives 0 when the id is missing or no whole number, the same value that unrequested statuses
    // carry.
    return message.payload.value(u"requestId").toInt();
}
