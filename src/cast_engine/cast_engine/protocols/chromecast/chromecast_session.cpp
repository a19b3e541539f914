/*
 * Drives one receiver through a message channel: opens it, launches the media receiver
 * application, loads media and mirrors the reported status in the session's state. connect obtains
 * _transportId, which media commands need as their destination; a media status supplies
 * _mediaSessionId, without which play, pause and seek are refused. Arriving messages go to
 * handleMessage and, while a load is pending, to onLoadWaiterMessage as well, and both pass media
 * statuses to applyMediaStatus. The coroutines hold a QPointer to the session, because it may be
 * destroyed while they are suspended.
 */
#include "cast_engine/protocols/chromecast/chromecast_session.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/first_event.h"
#include "cast_engine/core/hls/hls_alt_audio_handler.h"
#include "cast_engine/core/media_load_failed_exception.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/session_proxy.h"
#include "cast_engine/core/state_error.h"
#include "cast_engine/core/timeout_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Signals the end of a task, whether it succeeded or failed.
struct Finished
{
};

// Success and a thrown std::exception both end in one Finished event. The coroutine shares
// ownership of the source, because awaitAtMost may have timed out and returned before the task
// ends.
QCoro::Task<void> runToSource(QCoro::Task<void> task, std::shared_ptr<EventSource<Finished>> done)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        qCDebug(castLog) << "Chromecast cleanup step failed:" << error.what();
    }
    done->add({});
}

/// Waits for the task at most `timeout`; its failure is swallowed. The task goes on after a time-out.
QCoro::Task<void> awaitAtMost(QCoro::Task<void> task, std::chrono::milliseconds timeout)
{
    auto done = std::make_shared<EventSource<Finished>>();
    // The wait is set up before the task is run: a QCoro task starts at once and may finish
    // without suspending, and its event would then come before anyone listened.
    auto waiting = firstEvent(done->stream(), timeout);
    auto running = runToSource(std::move(task), done);
    co_await waiting;
}

/// "15", "0.3": the whole or shortest form of a time-out in seconds.
QString secondsText(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0, 'g', QLocale::FloatingPointShortest);
}

QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        // Whole numbers take the integer path, which keeps all digits of a 64-bit value; a double
        // would round beyond 2^53.
        return value.toVariant().typeId() == QMetaType::LongLong
            ? QString::number(value.toInteger())
            : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

/// The route key of a proxy URL: its path's second segment, or its last when it has fewer than two.
QString tokenOf(const QString &url)
{
    // Skipping empty parts drops the piece before the leading slash, so "/a/b/c" gives "b" and
    // "/a" gives "a".
    const QStringList segments = QUrl(url).path().split(u'/', Qt::SkipEmptyParts);
    if (segments.size() >= 2)
        return segments.at(1);
    return segments.isEmpty() ? QString() : segments.constLast();
}

} // namespace

// The default channel: it forwards every call unchanged to a CastV2Channel. The session itself
// uses only the ChannelAdapter interface, so the constructor can take another channel instead.
ChromecastSession::RealChannelAdapter::RealChannelAdapter(std::chrono::milliseconds connectTimeout)
    : _channel(connectTimeout)
{
}

QCoro::Task<void> ChromecastSession::RealChannelAdapter::connect(QString host, int port)
{
    return _channel.connect(std::move(host), port);
}

EventStream<CastMessage> ChromecastSession::RealChannelAdapter::messageStream() const
{
    return _channel.messageStream();
}

void ChromecastSession::RealChannelAdapter::sendMessage(const QString &destinationId, const QString &namespaceName,
                                                        const QString &payload)
{
    _channel.sendMessage(destinationId, namespaceName, payload);
}

QCoro::Task<void> ChromecastSession::RealChannelAdapter::close()
{
    return _channel.close();
}

ChromecastSession::ChromecastSession(CastDevice device, CastTimings timings, std::unique_ptr<ChannelAdapter> channel,
                                     QObject *parent)
    : CastSession(std::move(device), parent)
    , _timings(timings)
    , _channel(channel ? std::move(channel) : std::make_unique<RealChannelAdapter>(timings.castTlsConnectTimeout))
    , _proxy(makeSessionProxy())
{
    // Sending raises an exception while the channel is unconnected, and an exception must not
    // leave a slot called by the event loop. A PING that cannot be sent is logged and the timer
    // goes on.
    QObject::connect(&_heartbeatTimer, &QTimer::timeout, this, [this] {
        try {
            send(CastEndpoints::platformReceiverId.toString(), CastEndpoints::heartbeatNamespace,
                 _receiverChannel.buildPing());
        } catch (const std::exception &error) {
            qCDebug(castLog) << "Chromecast PING not sent:" << error.what();
        }
    });
    QObject::connect(&_pollTimer, &QTimer::timeout, this, [this] {
        // A status request needs the application's transport as its destination and a media
        // session to ask about. Without either the tick is skipped, but the timer keeps running.
        if (_pollInFlight || !_mediaSessionId || !_transportId)
            return;
        _pollInFlight = true;
        try {
            sendMediaCommand(_mediaChannel.buildGetStatus());
        } catch (const std::exception &error) {
            qCDebug(castLog) << "Chromecast status poll not sent:" << error.what();
        }
        _pollInFlight = false;
    });
}

ChromecastSession::~ChromecastSession()
{
    // The subscriptions' handlers capture this, so they are cancelled before the members go. No
    // CLOSE is sent here; that is left to doDisconnect.
    _heartbeatTimer.stop();
    _pollTimer.stop();
    _loadWaiter.cancel();
    _messageSubscription.cancel();
}

QString ChromecastSession::contentTypeFor(CastMediaType type)
{
    switch (type) {
    case CastMediaType::Hls:
        return u"application/x-mpegURL"_s;
    case CastMediaType::Mp4:
        return u"video/mp4"_s;
    case CastMediaType::Mkv:
        return u"video/x-matroska"_s;
    case CastMediaType::MpegTs:
        return u"video/mp2t"_s;
    }
    return u"video/mp4"_s;
}

QString ChromecastSession::labelFor(LoadMode mode)
{
    return mode == LoadMode::Bare ? u"bare (no muxer, no DVB stripper)"_s : u"muxed alt-audio + DVB stripper"_s;
}

// Builds a suffix for an error text: a reason "X" and an errorCode 7 give " [reason=X,
// errorCode=7]", in the fixed order of the keys below. Absent and null keys are left out, and with
// none present the suffix is empty, so callers can append it without a check.
QString ChromecastSession::formatErrorDetail(const QJsonObject &payload)
{
    QStringList pieces;
    for (const QString &key :
         {u"reason"_s, u"detailedErrorCode"_s, u"errorCode"_s, u"errorMessage"_s, u"errorReason"_s, u"customData"_s}) {
        const QJsonValue value = payload.value(key);
        if (value.isNull() || value.isUndefined())
            continue;
        pieces.append(key + u'=' + valueText(value));
    }
    return pieces.isEmpty() ? QString() : u" ["_s + pieces.join(u", "_s) + u']';
}

QString ChromecastSession::connectTimeoutMessage(const CastTimings &timings)
{
    return u"Chromecast connect timed out after "_s + secondsText(timings.chromecastLaunchTimeout) + u" seconds"_s;
}

QString ChromecastSession::loadTimeoutMessage(const CastTimings &timings, const QString &label)
{
    return u"Chromecast loadMedia timed out after "_s + secondsText(timings.chromecastLoadTimeout)
        + u" seconds — receiver never reported a playable state (attempt="_s + label + u')';
}

std::optional<std::chrono::milliseconds> ChromecastSession::millisecondsOf(double seconds)
{
    // 12.3456 seconds become 12345.6 and are rounded to 12346 ms. NaN needs the isfinite test, as
    // it passes both comparisons, and the upper limit keeps llround within 64 bits.
    const double milliseconds = seconds * 1000.0;
    // A receiver's number that no position can be (negative, or beyond any media) is not published.
    if (!std::isfinite(milliseconds) || milliseconds < 0 || milliseconds > 9.0e15)
        return std::nullopt;
    return std::chrono::milliseconds(std::llround(milliseconds));
}

QCoro::Task<void> ChromecastSession::connect()
{
    QPointer self(this);
    transitionTo(SessionState::Connecting);
    std::exception_ptr failure;
    try {
        auto opening = _channel->connect(device().addressText(), device().port());
        co_await opening;
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept and the cleanup runs after
        // the catch block, before it is thrown again.
        failure = std::current_exception();
    }
    if (failure) {
        // The state stays connecting; nothing but the channel was taken.
        if (self) {
            auto release = releaseAfterFailedConnect();
            co_await release;
        }
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;

    // The stream can be taken only from a connected channel, so this follows the opening. An error
    // and a plain end of the stream both lead to onSocketLost.
    _messageSubscription = _channel->messageStream().subscribe(
        [this](const CastMessage &message) { handleMessage(message); },
        [this](std::exception_ptr error) { onChannelFailure(error); }, [this] { onSocketLost(); });
    // Listening before LAUNCH goes out, so that the answer cannot be missed.
    auto launched = firstEvent(_launched.stream(), _timings.chromecastLaunchTimeout);
    // The platform receiver gets CONNECT first, as it answers requests only from a sender that has
    // a virtual connection to it.
    send(CastEndpoints::platformReceiverId.toString(), CastEndpoints::connectionNamespace,
         _receiverChannel.buildConnect());
    startHeartbeat();
    send(CastEndpoints::platformReceiverId.toString(), CastEndpoints::receiverNamespace,
         _receiverChannel.buildLaunchWithId());
    const std::optional<QString> transport = co_await launched;
    if (!self)
        co_return;
    // No transport means that the launch time-out ran out. Listeners are told before the release,
    // which may itself take as long as chromecastDisconnectCleanup.
    if (!transport) {
        transitionTo(SessionState::Disconnected);
        auto release = releaseAfterFailedConnect();
        co_await release;
        throw TimeoutError(connectTimeoutMessage(_timings));
    }
    // The launched application is an endpoint of its own, so it needs a second CONNECT before
    // media commands can be addressed to it.
    send(*transport, CastEndpoints::connectionNamespace, _receiverChannel.buildConnect());
    transitionTo(SessionState::Connected);
}

// Cancels the subscription before closing, so that the end of the stream does not reach
// onSocketLost and change the state. The caller decides which state a failed connect leaves
// behind.
QCoro::Task<void> ChromecastSession::releaseAfterFailedConnect()
{
    stopHeartbeat();
    _messageSubscription.cancel();
    _transportId.reset();
    auto closing = _channel->close();
    auto bounded = awaitAtMost(std::move(closing), _timings.chromecastDisconnectCleanup);
    co_await bounded;
}

QCoro::Task<void> ChromecastSession::loadMedia(CastMedia media)
{
    if (!_transportId)
        throw StateError(u"Not connected. Call connect() first."_s);
    // Only a remote HLS source whose every arrangement the receiver refused goes back to idle.
    const FailedLoad failed = isRemoteHls(media) ? FailedLoad::IdleWhenRefused : FailedLoad::AsReported;
    auto loading = loadOneAtATime([this, media] { return loadMediaInternal(media); }, failed);
    co_await loading;
}

// Remote HLS gets up to two attempts, bare first and then muxed; other media is transformed once
// and gets a single attempt. Only a MediaLoadFailedException leads on to the next attempt: a
// StateError from a lost connection, for example, ends the load at once.
QCoro::Task<void> ChromecastSession::loadMediaInternal(CastMedia media)
{
    QPointer self(this);
    transitionTo(SessionState::Loading);
    _deprecatedMediaSessionIds.clear();
    _proxy->start(device().addressText());

    if (isRemoteHls(media)) {
        std::exception_ptr lastFailure;
        for (const LoadMode mode : {LoadMode::Bare, LoadMode::Muxed}) {
            // The failed attempt may have moved the state, for instance to idle through an
            // IDLE/ERROR status, so the second one starts from loading again.
            if (state() != SessionState::Loading && canTransitionTo(SessionState::Loading))
                transitionTo(SessionState::Loading);
            try {
                auto attempt = attemptHlsLoad(media, mode);
                co_await attempt;
                co_return;
            } catch (const MediaLoadFailedException &failure) {
                // The session may have been destroyed during the attempt; from here on its members
                // are used.
                if (!self)
                    throw;
                qCInfo(castLog) << "Chromecast load attempt failed:" << failure.message();
                lastFailure = std::current_exception();
                // Statuses of the failed attempt's media session are dropped from now on.
                if (_mediaSessionId)
                    _deprecatedMediaSessionIds.insert(*_mediaSessionId);
            }
        }
        // Reached only when both attempts failed, since a success returns from inside the loop.
        // The caller sees the failure of the muxed attempt; the bare one is only logged.
        std::rethrow_exception(lastFailure);
    }

    auto transform = _transformer.transform(media, *_proxy);
    const TransformedMedia transformed = co_await transform;
    if (!self)
        co_return;
    auto attempt = attemptLoad(u"standard"_s, transformed.mediaType, std::move(media), transformed.url,
                               transformed.hasRealDuration);
    co_await attempt;
}

QCoro::Task<void> ChromecastSession::attemptHlsLoad(CastMedia media, LoadMode mode)
{
    QPointer self(this);
    QString url;
    if (mode == LoadMode::Bare) {
        url = _proxy->registerMedia(media.url, false);
    } else {
        auto registering = HlsAltAudioHandler::registerAltAudioMuxed(*_proxy, media.url);
        const std::optional<QString> muxed = co_await registering;
        if (!self)
            co_return;
        // When no muxed route comes back, the plain URL is registered with the flag set, so this
        // attempt still differs from the bare one. The label stays that of the muxed mode in both
        // cases.
        url = muxed ? *muxed : _proxy->registerMedia(media.url, true);
    }
    auto attempt = attemptLoad(labelFor(mode), CastMediaType::Hls, std::move(media), url, true);
    co_await attempt;
}

QCoro::Task<void> ChromecastSession::attemptLoad(QString label, CastMediaType type, CastMedia media, QString url,
                                                 bool realDuration)
{
    QPointer self(this);
    _proxy->cleanupPreviousMedia(tokenOf(url));
    // The receiver counts in seconds: 90500 ms become 90.5. Without a start position the field
    // stays absent rather than 0.
    const std::optional<double> startTime
        = media.startPosition ? std::optional<double>(double(media.startPosition->count()) / 1000.0) : std::nullopt;
    // Only a null title is left out; an empty but non-null one is passed on.
    const std::optional<QString> title = media.title.isNull() ? std::nullopt : std::optional<QString>(media.title);
    const QString payload = _mediaChannel.buildLoad(url, contentTypeFor(type), startTime, {}, title);
    // buildLoad returns only the finished text, so the id it assigned is read back from the JSON.
    // The waiter uses it to tell answers to this load from older ones.
    const qint64 requestId = QJsonDocument::fromJson(payload.toUtf8()).object().value(u"requestId").toInteger();
    const std::optional<qint64> prior = _mediaSessionId;
    _publishesDuration = realDuration;

    // The order matters: the waiter subscribes, the outcome gets its listener, and only then does
    // LOAD go out. An answer or an early status therefore always finds both in place.
    startLoadWaiter(requestId, prior);
    auto outcome = firstEvent(_loadOutcome->stream(), _timings.chromecastLoadTimeout);
    sendMediaCommand(payload);
    const std::optional<LoadOutcome> result = co_await outcome;
    if (!self)
        co_return;
    if (!result) {
        // An empty result is a time-out. The waiter is still subscribed then and would go on
        // treating later messages as answers to this attempt.
        cancelLoadWaiter();
        throw MediaLoadFailedException(loadTimeoutMessage(_timings, label));
    }
    if (result->failure)
        throw MediaLoadFailedException(*result->failure);
}

void ChromecastSession::startLoadWaiter(qint64 requestId, std::optional<qint64> priorMediaSessionId)
{
    cancelLoadWaiter();
    // A new source for each attempt, so an outcome of an earlier one cannot settle this one. The
    // waiter is a second listener on the broadcast stream, beside handleMessage.
    _loadOutcome = std::make_unique<EventSource<LoadOutcome>>();
    _loadWaiter
        = _channel->messageStream().subscribe([this, requestId, priorMediaSessionId](const CastMessage &message) {
              onLoadWaiterMessage(message, requestId, priorMediaSessionId);
          });
}

void ChromecastSession::cancelLoadWaiter()
{
    // No outcome is emitted here, so cancelling does not by itself wake an attempt that is
    // waiting; its time-out still runs.
    _loadWaiter.cancel();
}

void ChromecastSession::onLoadWaiterMessage(const CastMessage &message, qint64 requestId, std::optional<qint64> prior)
{
    if (namespaceOf(message) != CastEndpoints::mediaNamespace)
        return;
    const std::optional<QJsonObject> payload = payloadOf(message);
    if (!payload)
        return;
    const QString type = payload->value(u"type").toString();
    static const QStringList errorTypes {u"LOAD_FAILED"_s, u"LOAD_CANCELLED"_s, u"INVALID_PLAYER_STATE"_s,
                                         u"INVALID_REQUEST"_s, u"ERROR"_s};
    if (errorTypes.contains(type)) {
        const QJsonValue answered = payload->value(u"requestId");
        // For request 7, an error answering 6 is stale and ignored, while one answering 7, or
        // carrying no id or a null one, fails the load. An id that is not a number counts as
        // stale.
        const bool stale = !answered.isUndefined() && !answered.isNull()
            && !(answered.isDouble() && answered.toDouble() == double(requestId));
        if (stale)
            return;
        finishLoad({u"Receiver returned "_s + type + formatErrorDetail(*payload)});
        return;
    }
    if (type != u"MEDIA_STATUS"_s)
        return;
    const std::optional<MediaStatusInfo> status = CastMediaChannel::parseMediaStatus(*payload);
    // The media session that was active before the load may still report PLAYING; taken as an
    // answer, it would make the load succeed too early.
    if (status && prior && status->mediaSessionId == *prior)
        return;
    if (!status)
        return;
    // Applied before the outcome is given, so _mediaSessionId is set when the waiting attempt
    // resumes and play, pause and seek can be used at once.
    applyMediaStatus(*status);
    // IDLE settles the load only when its reason is ERROR; with another reason the waiting goes
    // on. A status in any other player state, BUFFERING or PAUSED included, counts as loaded.
    if (status->playerState == u"IDLE"_s) {
        if (status->idleReason == u"ERROR"_s)
            finishLoad({u"Receiver rejected media (IDLE/ERROR)"_s + formatErrorDetail(*payload)});
        return;
    }
    finishLoad({});
}

void ChromecastSession::finishLoad(LoadOutcome outcome)
{
    // Cancelled first, so that later messages cannot add a second outcome to the same attempt.
    _loadWaiter.cancel();
    if (_loadOutcome)
        _loadOutcome->add(std::move(outcome));
}

void ChromecastSession::handleMessage(const CastMessage &message)
{
    const std::optional<QJsonObject> payload = payloadOf(message);
    if (!payload)
        return;
    const QString namespaceName = namespaceOf(message);
    const QString type = payload->value(u"type").toString();
    if (namespaceName == CastEndpoints::receiverNamespace && type == u"RECEIVER_STATUS"_s) {
        const std::optional<ReceiverStatusInfo> status = CastReceiverChannel::parseReceiverStatus(*payload);
        if (!status)
            return;
        updateVolume(status->volumeLevel);
        // Only the application this session launched carries the transport for its media.
        if (!_launchSignalled && status->appId == CastEndpoints::defaultMediaReceiverAppId) {
            // Only the first matching status signals the launch; later ones update just the
            // volume. The transport is stored before the event, so code woken by it finds
            // _transportId set.
            _launchSignalled = true;
            _transportId = status->transportId;
            _launched.add(status->transportId);
        }
    } else if (namespaceName == CastEndpoints::mediaNamespace && type == u"MEDIA_STATUS"_s) {
        const std::optional<MediaStatusInfo> status = CastMediaChannel::parseMediaStatus(*payload);
        // A late status of a failed attempt would otherwise put its old id back into
        // _mediaSessionId and change the state during the next attempt.
        if (!status || _deprecatedMediaSessionIds.contains(status->mediaSessionId))
            return;
        applyMediaStatus(*status);
    }
    // Anything else is not ours to answer, the receiver's PING included.
}

void ChromecastSession::applyMediaStatus(const MediaStatusInfo &status)
{
    _mediaSessionId = status.mediaSessionId;
    if (const auto position = millisecondsOf(status.currentTime))
        updatePosition(*position);
    // attemptLoad sets the flag for the current media. When it is false, the reported duration is
    // not published, while position and state still are.
    if (status.duration && _publishesDuration) {
        if (const auto duration = millisecondsOf(*status.duration))
            updateDuration(*duration);
    }
    // Comes last, so whoever reacts to the new state already finds the media session, position and
    // duration of the same status.
    updateState(status.playerState);
}

// Maps the receiver's player state to a session state; an unknown text changes nothing. PLAYING
// and BUFFERING start polling and IDLE stops it, while PAUSED and LOADING leave the timer as it
// is.
void ChromecastSession::updateState(const QString &playerState)
{
    std::optional<SessionState> requested;
    if (playerState == u"PLAYING"_s) {
        requested = SessionState::Playing;
        // Each poll is answered with another status. Restarting a running timer on each of them
        // would keep pushing the next poll back.
        if (!_pollTimer.isActive())
            startPositionPolling();
    } else if (playerState == u"BUFFERING"_s) {
        requested = SessionState::Buffering;
        if (!_pollTimer.isActive())
            startPositionPolling();
    } else if (playerState == u"PAUSED"_s) {
        requested = SessionState::Paused;
    } else if (playerState == u"IDLE"_s) {
        requested = SessionState::Idle;
        stopPositionPolling();
    } else if (playerState == u"LOADING"_s) {
        requested = SessionState::Loading;
    }
    // Repeated states and transitions that the session does not allow are dropped, so a status
    // arriving at an odd moment has no effect on the state.
    if (requested && state() != *requested && canTransitionTo(*requested))
        transitionTo(*requested);
}

void ChromecastSession::onChannelFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        qCInfo(castLog) << "Chromecast channel failed:" << failure.what();
    } catch (...) {
        qCInfo(castLog) << "Chromecast channel failed";
    }
    onSocketLost();
}

void ChromecastSession::onSocketLost()
{
    // An error is followed by the end of the stream, so this can be called twice for one loss; the
    // second call stops here.
    if (state() == SessionState::Disconnected)
        return;
    stopHeartbeat();
    stopPositionPolling();
    cancelLoadWaiter();
    _transportId.reset();
    _mediaSessionId.reset();
    forgetLoadInProgress();
    // Comes after the ids are cleared, so a listener that reacts by sending a command gets a
    // StateError instead of using a dead session.
    transitionTo(SessionState::Disconnected);
}

QCoro::Task<void> ChromecastSession::play()
{
    // The checks run inside the coroutine, so a StateError reaches the caller through the task.
    // The command is only sent: the session's state changes when the receiver reports a new
    // status, not here.
    requireMediaSession();
    sendMediaCommand(_mediaChannel.buildPlay(*_mediaSessionId));
    co_return;
}

QCoro::Task<void> ChromecastSession::pause()
{
    requireMediaSession();
    sendMediaCommand(_mediaChannel.buildPause(*_mediaSessionId));
    co_return;
}

QCoro::Task<void> ChromecastSession::seek(std::chrono::milliseconds position)
{
    requireMediaSession();
    sendMediaCommand(_mediaChannel.buildSeek(*_mediaSessionId, double(position.count()) / 1000.0));
    co_return;
}

QCoro::Task<void> ChromecastSession::doDisconnect()
{
    QPointer self(this);
    stopHeartbeat();
    stopPositionPolling();
    cancelLoadWaiter();
    // A channel that never connected refuses to send; that is no failure here.
    try {
        // The application is told first, while its transport id is still known. Each CLOSE has its
        // own try block, so a failure of the first does not keep the second from being sent.
        if (_transportId)
            send(*_transportId, CastEndpoints::connectionNamespace, _receiverChannel.buildClose());
    } catch (const std::exception &error) {
        qCDebug(castLog) << "Chromecast CLOSE to the application not sent:" << error.what();
    }
    try {
        send(CastEndpoints::platformReceiverId.toString(), CastEndpoints::connectionNamespace,
             _receiverChannel.buildClose());
    } catch (const std::exception &error) {
        qCDebug(castLog) << "Chromecast CLOSE to the receiver not sent:" << error.what();
    }
    _transportId.reset();
    _mediaSessionId.reset();
    // The state changes before the channel closes, so listeners need not wait for the cleanup
    // time.
    transitionTo(SessionState::Disconnected);

    _messageSubscription.cancel();
    _proxy->stop();
    auto closing = _channel->close();
    auto bounded = awaitAtMost(std::move(closing), _timings.chromecastDisconnectCleanup);
    co_await bounded;
    // The session may have been destroyed while the channel was closing, so the member is touched
    // only if it still exists.
    if (self)
        _messageSubscription = Subscription();
}

void ChromecastSession::requireMediaSession() const
{
    if (!_mediaSessionId)
        throw StateError(u"No active media session. Call loadMedia() first."_s);
}

void ChromecastSession::sendMediaCommand(const QString &payload)
{
    if (!_transportId)
        throw StateError(u"Not connected. Call connect() first."_s);
    send(*_transportId, CastEndpoints::mediaNamespace, payload);
}

void ChromecastSession::send(const QString &destinationId, QStringView namespaceName, const QString &payload)
{
    _channel->sendMessage(destinationId, namespaceName.toString(), payload);
}

void ChromecastSession::startHeartbeat()
{
    _heartbeatTimer.start(_timings.chromecastHeartbeat);
}

void ChromecastSession::stopHeartbeat()
{
    _heartbeatTimer.stop();
}

void ChromecastSession::startPositionPolling()
{
    // Stopping first also clears _pollInFlight, so a new round of polling cannot inherit a mark
    // that blocks its ticks.
    stopPositionPolling();
    _pollTimer.start(_timings.chromecastStatusPoll);
}

void ChromecastSession::stopPositionPolling()
{
    _pollTimer.stop();
    _pollInFlight = false;
}

std::optional<QJsonObject> ChromecastSession::payloadOf(const CastMessage &message)
{
    // Invalid JSON, an array or an empty payload gives no object, and both message handlers then
    // ignore the message instead of failing.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(message.payload_utf8()));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace cast_engine
