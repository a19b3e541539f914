/*
 * Drives a renderer by sending SOAP actions and turning its polled answers into session state. A
 * load puts the media behind the proxy, announces the proxy's URL with SetAVTransportURI, sends
 * Play and starts the poll timer; poll then feeds position, duration, transport state and volume
 * to the base class. HLS takes its own path: a start or seek means a new stream, and the timeline
 * held by the proxy's route maps renderer time to media time. Coroutines that use members after a
 * co_await check a QPointer first, because the session may be destroyed while they wait.
 */
#include "cast_engine/protocols/dlna/dlna_session.h"

#include "cast_engine/core/cast_log.h"
#include "cast_engine/core/hls/hls_stream_handler.h"
#include "cast_engine/core/media_load_failed_exception.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/session_proxy.h"
#include "cast_engine/core/state_error.h"
#include "cast_engine/protocols/dlna/dlna_soap_builder.h"
#include "cast_engine/protocols/dlna/dlna_soap_parser.h"

#include <QFileInfo>
#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Common ending of every protocolInfo below, so the entries differ only in MIME type, profile name
// and DLNA.ORG_OP.
constexpr QStringView flags = u"DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000";

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

DlnaSession::DlnaSession(DlnaDeviceDescription description, CastDevice device, CastTimings timings, QObject *parent)
    : CastSession(std::move(device), parent)
    , _description(std::move(description))
    , _timings(timings)
    , _soap(timings.dlnaSoapTimeout)
    , _proxy(makeSessionProxy())
{
    // A tick is dropped while the previous poll still waits for an answer, so a slow renderer
    // never has two polls running and answers cannot overtake each other.
    QObject::connect(&_pollTimer, &QTimer::timeout, this, [this] {
        if (!_pollInFlight)
            poll();
    });
}

DlnaSession::~DlnaSession()
{
    _pollTimer.stop();
}

// Rebuilds the description from the metadata alone, without contacting the device. Only the
// AVTransport URL is required; the other URLs and names may be missing, and poll leaves out the
// volume when there is no RenderingControl URL.
std::shared_ptr<DlnaSession> DlnaSession::fromDevice(const CastDevice &device, CastTimings timings)
{
    const QMap<QString, QString> &metadata = device.metadata();
    const QString avTransport = metadata.value(u"avTransportControlUrl"_s);
    if (avTransport.isEmpty()) {
        const QString message = u"CastDevice "_s + quoted(device.name())
            + u" is missing the DLNA AVTransport control URL in its metadata. This usually means the device was "
              "not discovered by DlnaDiscoveryProvider, or the device description XML did not contain an "
              "AVTransport service. Expected metadata key: \"avTransportControlUrl\". Available metadata keys: ["_s
            + QStringList(metadata.keyBegin(), metadata.keyEnd()).join(u", "_s) + u']';
        throw std::invalid_argument(message.toStdString());
    }
    // Keeps a missing key apart from an empty value: value() would return an empty string for
    // both, and an optional holding one would still count as set.
    const auto optionalValue = [&metadata](const QString &key) {
        const auto it = metadata.constFind(key);
        return it == metadata.cend() ? std::nullopt : std::optional<QString>(*it);
    };
    DlnaDeviceDescription description;
    description.friendlyName = device.name();
    description.udn = device.id();
    description.manufacturer = optionalValue(u"manufacturer"_s);
    description.modelName = optionalValue(u"modelName"_s);
    description.avTransportControlUrl = avTransport;
    description.renderingControlUrl = optionalValue(u"renderingControlUrl"_s);
    description.connectionManagerControlUrl = optionalValue(u"connectionManagerControlUrl"_s);
    // Only scheme, address and port are known here, so the location carries no path to the
    // description document.
    description.location = u"http://"_s + device.addressText() + u':' + QString::number(device.port());
    return std::make_shared<DlnaSession>(std::move(description), device, timings);
}

QString DlnaSession::protocolInfoFor(CastMediaType type)
{
    switch (type) {
    case CastMediaType::Hls:
        return u"http-get:*:video/mp2t:DLNA.ORG_PN=MPEG_TS_HD_NA_ISO;DLNA.ORG_OP=00;"_s + flags;
    case CastMediaType::MpegTs:
        return u"http-get:*:video/mp2t:DLNA.ORG_PN=MPEG_TS_HD_NA_ISO;DLNA.ORG_OP=01;"_s + flags;
    case CastMediaType::Mkv:
        return u"http-get:*:video/x-matroska:DLNA.ORG_OP=01;"_s + flags;
    // MP4 shares the return after the switch, which also serves a value outside the enumeration;
    // without it such a value would run off the end of the function.
    case CastMediaType::Mp4:
        break;
    }
    return u"http-get:*:video/mp4:DLNA.ORG_PN=AVC_MP4_HP_HD_AAC;DLNA.ORG_OP=01;"_s + flags;
}

QCoro::Task<void> DlnaSession::connect()
{
    // The renderer is first contacted by loadMedia.
    transitionTo(SessionState::Connecting);
    transitionTo(SessionState::Connected);
    co_return;
}

QCoro::Task<void> DlnaSession::loadMedia(CastMedia media)
{
    // A second load during a running one returns at once without an error and without loading its
    // media.
    if (loadInProgress())
        co_return;
    if (media.isLocalFile && media.type == CastMediaType::Hls)
        throw MediaLoadFailedException(u"A local HLS playlist cannot be cast to a DLNA renderer: only remote HLS "
                                       "sources are streamed as MPEG-TS."_s);
    // The lambda captures its own copy of the media, so the load does not depend on this
    // coroutine's parameter.
    auto loading = loadOneAtATime([this, media] { return runLoad(media); });
    co_await loading;
}

QCoro::Task<void> DlnaSession::runLoad(CastMedia media)
{
    QPointer self(this);
    transitionTo(SessionState::Loading);
    // The proxy is started before the transformer uses it, since the URL sent to the renderer
    // comes from there.
    _proxy->start(device().addressText());
    auto transform = _transformer.transform(media, *_proxy);
    const TransformedMedia transformed = co_await transform;
    if (!self)
        co_return;
    if (media.type == CastMediaType::Hls) {
        // HLS reaches the renderer as one MPEG-TS stream that starts where the media should; the
        // transformer's route stays, unused.
        const std::chrono::milliseconds start = media.startPosition.value_or(std::chrono::milliseconds(0));
        auto send = sendHlsStream(media, start);
        co_await send;
        if (!self)
            co_return;
        _hasMedia = true;
        startPolling();
        co_return;
    }
    // Leaving HLS mode: with these set, seek would restart the old stream and mediaPosition would
    // add its offset to the file's position.
    _hlsMedia.reset();
    _streamTimeline.reset();
    const QString url = transformed.url;
    std::optional<qint64> size;
    // Only a local file has a size to announce. A missing file ends the load here, before the
    // renderer has been sent anything and before _sentMedia is set.
    if (media.isLocalFile) {
        const QFileInfo file(media.url);
        if (!file.isFile())
            throw MediaLoadFailedException(u"The local file to cast does not exist."_s);
        size = file.size();
    }
    // Set before the request rather than after its answer: if the answer is lost, the renderer may
    // still have taken the media, and disconnect must then send Stop.
    _sentMedia = true;
    auto setUri
        = sendAvTransport(u"SetAVTransportURI"_s,
                          DlnaSoapBuilder::buildSetAVTransportURI(url, protocolInfoFor(media.type), size, media.title));
    co_await setUri;
    if (!self)
        co_return;
    auto play = sendAvTransport(u"Play"_s, DlnaSoapBuilder::buildPlay());
    co_await play;
    if (!self)
        co_return;
    transitionTo(SessionState::Playing);
    // The start position is only noted here; handleTransportState applies it at the first PLAYING
    // report, when the renderer has media to seek in. Zero needs no seek.
    if (media.startPosition && *media.startPosition > std::chrono::milliseconds(0))
        _pendingStartPosition = media.startPosition;
    _hasMedia = true;
    // Starts the grace period before the first poll, so that an early STOPPED is not taken for the
    // end of the media.
    _awaitingPlayback = true;
    _awaitingSince.start();
    startPolling();
}

// Used for both the first load and each later seek. It takes the media by value because seek
// passes the content of _hlsMedia, which is assigned again below.
QCoro::Task<void> DlnaSession::sendHlsStream(CastMedia media, std::chrono::milliseconds position)
{
    QPointer self(this);
    const QString url = HlsStreamHandler::registerHlsAsStream(*_proxy, media.url, position);
    _hlsMedia = media;
    // The last path section of the URL is the route's key in the proxy. The timeline is shared
    // with that route, so what the stream later records there, such as its real start, is visible
    // to mediaPosition and poll.
    _streamTimeline = _proxy->route(url.section(u'/', -1))->timeline;
    // The stream already begins at the wanted position; a start left pending would restart it once
    // more at the first PLAYING report.
    _pendingStartPosition.reset();
    _sentMedia = true;
    auto setUri = sendAvTransport(
        u"SetAVTransportURI"_s,
        DlnaSoapBuilder::buildSetAVTransportURI(url, protocolInfoFor(CastMediaType::Hls), std::nullopt, media.title));
    co_await setUri;
    if (!self)
        co_return;
    auto play = sendAvTransport(u"Play"_s, DlnaSoapBuilder::buildPlay());
    co_await play;
    if (!self)
        co_return;
    if (state() != SessionState::Playing && canTransitionTo(SessionState::Playing))
        transitionTo(SessionState::Playing);
    // The renderer has to fetch the new stream from its beginning, so STOPPED gets a fresh grace
    // period after a seek too.
    _awaitingPlayback = true;
    _awaitingSince.start();
    // Reports the requested position at once instead of leaving the old one in place until the
    // next poll.
    updatePosition(position);
}

// Adds the stream's beginning to the renderer's time. If a stream asked to start at 60 s really
// began at 54 s, a renderer time of 10 s means 64 s in the media; before startedAt is known the
// same answer gives 70 s. Without a timeline the renderer's time already is the media time.
std::chrono::milliseconds DlnaSession::mediaPosition(std::chrono::milliseconds rendererPosition) const
{
    if (!_streamTimeline)
        return rendererPosition;
    // Until the stream answers, it is taken to begin where it was asked to.
    return rendererPosition + _streamTimeline->startedAt.value_or(_streamTimeline->wantedStart);
}

// Common path of all AVTransport actions. The action name and the body must belong together, as
// the body already contains the action's element. Errors reach the caller at its co_await.
QCoro::Task<QString> DlnaSession::sendAvTransport(QString action, QString body)
{
    if (!_description.avTransportControlUrl)
        throw StateError(u"No AVTransport control URL available for "_s + quoted(device().name())
                         + u". Use DlnaSession.fromDevice() to auto-extract URLs from discovery metadata, or "
                           "ensure DlnaDeviceDescription has avTransportControlUrl set."_s);
    auto request = _soap.sendAction(*_description.avTransportControlUrl, DlnaSoapBuilder::avTransportService.toString(),
                                    action, body);
    co_return co_await request;
}

QCoro::Task<void> DlnaSession::play()
{
    QPointer self(this);
    auto request = sendAvTransport(u"Play"_s, DlnaSoapBuilder::buildPlay());
    co_await request;
    if (!self)
        co_return;
    // The next poll may have reported PLAYING while the answer was awaited, so the state is
    // checked again before the transition.
    if (state() != SessionState::Playing && canTransitionTo(SessionState::Playing))
        transitionTo(SessionState::Playing);
    // After a genuine stop the renderer may load the media afresh: follow it again.
    if (_hasMedia && !_pollTimer.isActive() && state() != SessionState::Disconnected) {
        _awaitingPlayback = true;
        _awaitingSince.start();
        startPolling();
    }
}

QCoro::Task<void> DlnaSession::pause()
{
    QPointer self(this);
    auto request = sendAvTransport(u"Pause"_s, DlnaSoapBuilder::buildPause());
    co_await request;
    if (self && state() != SessionState::Paused && canTransitionTo(SessionState::Paused))
        transitionTo(SessionState::Paused);
}

QCoro::Task<void> DlnaSession::seek(std::chrono::milliseconds position)
{
    QPointer self(this);
    if (_hlsMedia) {
        // The stream cannot seek: a new one starts at the position.
        auto restart = sendHlsStream(*_hlsMedia, position);
        co_await restart;
        // A stop may have ended polling before this seek; the new stream plays again and has to be
        // followed. If the timer still runs, it is left to its rhythm.
        if (self && !_pollTimer.isActive() && state() != SessionState::Disconnected)
            startPolling();
        co_return;
    }
    auto request = sendAvTransport(u"Seek"_s, DlnaSoapBuilder::buildSeek(position));
    co_await request;
    // Reached only when the renderer accepted the Seek, since a failed request leaves through its
    // exception.
    if (self)
        updatePosition(position);
}

QCoro::Task<void> DlnaSession::doDisconnect()
{
    QPointer self(this);
    // Set before the first wait, so that a poll resuming while Stop is under way returns without
    // touching the state.
    _leaving = true;
    stopPolling();
    _pendingStartPosition.reset();
    // A renderer this session never gave media plays someone else's: it is left alone.
    if (_sentMedia) {
        // A renderer that is switched off or unreachable must not keep the disconnect from
        // finishing: the failure is logged and the proxy is still stopped.
        try {
            auto stop = sendAvTransport(u"Stop"_s, DlnaSoapBuilder::buildStop());
            co_await stop;
        } catch (const std::exception &error) {
            qCInfo(castLog) << "DLNA Stop failed at disconnect:" << error.what();
        }
    }
    if (self)
        _proxy->stop();
}

void DlnaSession::startPolling()
{
    _pollTimer.start(_timings.dlnaPoll);
}

void DlnaSession::stopPolling()
{
    _pollTimer.stop();
}

// Asks for position, transport state and volume one after the other. A failure in the first two
// skips the rest of this round, changes no state and leaves the timer running, so the next tick
// tries again.
QCoro::Task<void> DlnaSession::poll()
{
    QPointer self(this);
    if (_leaving)
        co_return;
    _pollInFlight = true;
    try {
        auto positionRequest = sendAvTransport(u"GetPositionInfo"_s, DlnaSoapBuilder::buildGetPositionInfo());
        const QString positionAnswer = co_await positionRequest;
        // Checked after every answer, because the session can be destroyed or begin to disconnect
        // during each wait. Leaving here keeps _pollInFlight set, which matters no more since no
        // later poll would do anything.
        if (!self || _leaving)
            co_return;
        const DlnaPositionInfo info = DlnaSoapParser::parsePositionInfo(positionAnswer);
        updatePosition(mediaPosition(info.position));
        // A live stream has no length of its own for the renderer; the playlist has one.
        if (_streamTimeline && _streamTimeline->length)
            updateDuration(*_streamTimeline->length);
        else if (info.duration > std::chrono::milliseconds(0))
            updateDuration(info.duration);

        auto transportRequest = sendAvTransport(u"GetTransportInfo"_s, DlnaSoapBuilder::buildGetTransportInfo());
        const QString transportAnswer = co_await transportRequest;
        if (!self || _leaving)
            co_return;
        handleTransportState(DlnaSoapParser::parseTransportInfo(transportAnswer));

        if (_description.renderingControlUrl) {
            // Volume has its own handler, so a renderer that refuses GetVolume still delivers
            // position and state. A CurrentVolume of 35 is reported as 0.35.
            try {
                auto volumeRequest = _soap.sendAction(*_description.renderingControlUrl,
                                                      DlnaSoapBuilder::renderingControlService.toString(),
                                                      u"GetVolume"_s, DlnaSoapBuilder::buildGetVolume());
                const QString volumeAnswer = co_await volumeRequest;
                if (!self || _leaving)
                    co_return;
                updateVolume(DlnaSoapParser::parseVolume(volumeAnswer) / 100.0);
            } catch (const std::exception &error) {
                qCDebug(castLog) << "DLNA volume poll failed:" << error.what();
            }
        }
    } catch (const std::exception &error) {
        qCDebug(castLog) << "DLNA poll failed:" << error.what();
    }
    if (self)
        _pollInFlight = false;
}

// Maps the renderer's transport state to a session state. Other values, among them the parser's
// "UNKNOWN", change nothing and leave the grace period as it is.
void DlnaSession::handleTransportState(const QString &transportState)
{
    if (transportState == u"PLAYING"_s) {
        _awaitingPlayback = false;
        if (state() != SessionState::Playing && canTransitionTo(SessionState::Playing))
            transitionTo(SessionState::Playing);
        if (_pendingStartPosition) {
            const auto position = *_pendingStartPosition;
            // Cleared before it is used, so that later PLAYING reports do not seek again; a failed
            // attempt is not repeated.
            _pendingStartPosition.reset();
            // Not awaited: the seek continues on its own while the poll goes on.
            applyPendingStart(position);
        }
    } else if (transportState == u"PAUSED_PLAYBACK"_s) {
        _awaitingPlayback = false;
        if (state() != SessionState::Paused && canTransitionTo(SessionState::Paused))
            transitionTo(SessionState::Paused);
    } else if (transportState == u"STOPPED"_s) {
        // A television still fetching the media reports STOPPED; that is no end yet.
        if (_awaitingPlayback && _awaitingSince.elapsed() < _timings.dlnaStoppedGrace.count())
            return;
        _awaitingPlayback = false;
        if (state() != SessionState::Idle && canTransitionTo(SessionState::Idle)) {
            transitionTo(SessionState::Idle);
            stopPolling();
        }
    }
}

// Nobody awaits this task, so it handles its own errors; when the seek fails, playback simply
// continues where it is. No member is used after the wait, hence no QPointer.
QCoro::Task<void> DlnaSession::applyPendingStart(std::chrono::milliseconds position)
{
    try {
        auto move = seek(position);
        co_await move;
    } catch (const std::exception &error) {
        qCInfo(castLog) << "DLNA start position not applied:" << error.what();
    }
}

} // namespace cast_engine
