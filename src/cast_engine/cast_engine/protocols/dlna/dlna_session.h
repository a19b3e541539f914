#pragma once

#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/hls/hls_stream_timeline.h"
#include "cast_engine/core/proxy/default_media_transformer.h"
#include "cast_engine/protocols/dlna/dlna_device_description.h"
#include "cast_engine/protocols/dlna/dlna_http_client.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>

namespace cast_engine {

class MediaProxy;

/// The session of a DLNA renderer: UPnP AVTransport over SOAP, a poll of position, transport state and
/// volume every `dlnaPoll`, and every byte of the media from the session's own proxy (HLS as one
/// continuous MPEG-TS stream).
///
/// Many televisions report "STOPPED" while they still fetch the media, so after a load (and after a
/// play that restarts a stopped renderer) "STOPPED" counts only once the renderer has reported playing
/// or paused, or once `dlnaStoppedGrace` has passed; a genuine stop ends polling until `play`.
///
/// Disconnect stops the renderer only when this session gave it media: connecting alone sends nothing,
/// so a television playing something else is never stopped by a mere connect and disconnect.
///
/// An HLS source reaches the renderer as the proxy's live MPEG-TS stream, which cannot seek: a start
/// position, and every later seek, starts a new stream at the segment that holds the position (no Seek
/// is sent), and the renderer's position in that stream is reported as a position in the media, from
/// where the stream began. Files keep the renderer's Seek.
class DlnaSession : public CastSession
{
    Q_OBJECT

public:
    DlnaSession(DlnaDeviceDescription description, CastDevice device, CastTimings timings = {},
                QObject *parent = nullptr);
    ~DlnaSession() override;

    /// A session over the control URLs discovery put in the device's metadata. Throws
    /// std::invalid_argument naming the device and its metadata keys when the AVTransport URL is missing.
    static std::shared_ptr<DlnaSession> fromDevice(const CastDevice &device, CastTimings timings = {});

    const DlnaDeviceDescription &description() const { return _description; }
    /// The session's proxy, for tests that inspect its routes.
    MediaProxy &proxy() const { return *_proxy; }
    bool isPolling() const { return _pollTimer.isActive(); }

    QCoro::Task<void> connect() override;
    /// Refuses a local HLS file with a MediaLoadFailedException before anything is sent: the stream
    /// route reads only remote playlists.
    QCoro::Task<void> loadMedia(CastMedia media) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;

    /// The protocolInfo announced for a media type. HLS goes out as the "/ts-stream/" route, which cannot
    /// honour Range, so it announces no byte seek ("DLNA.ORG_OP=00").
    static QString protocolInfoFor(CastMediaType type);

protected:
    QCoro::Task<void> doDisconnect() override;

private:
    QCoro::Task<void> runLoad(CastMedia media);
    QCoro::Task<QString> sendAvTransport(QString action, QString body);
    void startPolling();
    void stopPolling();
    QCoro::Task<void> poll();
    void handleTransportState(const QString &state);
    QCoro::Task<void> applyPendingStart(std::chrono::milliseconds position);
    /// Registers the HLS source as a stream that begins at `position` and hands it to the renderer.
    QCoro::Task<void> sendHlsStream(CastMedia media, std::chrono::milliseconds position);
    /// The renderer's position in the stream it plays, as a position in the media.
    std::chrono::milliseconds mediaPosition(std::chrono::milliseconds rendererPosition) const;

    DlnaDeviceDescription _description;
    CastTimings _timings;
    DlnaHttpClient _soap;
    std::unique_ptr<MediaProxy> _proxy;
    DefaultMediaTransformer _transformer {false};
    QTimer _pollTimer;
    bool _pollInFlight = false;
    std::optional<std::chrono::milliseconds> _pendingStartPosition;
    /// The HLS media being streamed, and where its current stream begins; none for other media.
    std::optional<CastMedia> _hlsMedia;
    std::shared_ptr<HlsStreamTimeline> _streamTimeline;
    /// Set from a load (or a restarting play) until the renderer reports playing or paused.
    bool _awaitingPlayback = false;
    QElapsedTimer _awaitingSince;
    /// Whether a media was loaded, so that play may restart polling.
    bool _hasMedia = false;
    /// Whether a load reached the renderer (SetAVTransportURI sent), so that disconnect stops it.
    bool _sentMedia = false;
    /// Set when disconnect begins: a poll still in flight reports and asks nothing more.
    bool _leaving = false;
};

} // namespace cast_engine
