#pragma once

#include "cast_engine/core/hls/hls_muxed_audio_source.h"
#include "cast_engine/core/hls/hls_segment.h"
#include "cast_engine/core/hls/hls_stream_timeline.h"
#include "cast_engine/core/proxy/body/upstream_body_relay.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace cast_engine {

class HttpConnection;
class UpstreamReply;

/// One "/ts-stream/" request (see `HlsStreamHandler`): fetches the source playlist, picks the variant,
/// then writes the segments one after the other, never more than the connection has room for. A
/// segment that answers an error status or fails is left out; a failure before the answer began
/// answers 502. The stream begins with the segment its route's timeline asks for. A child of the connection; deletes
/// itself when the answer is over or the connection closes.
class HlsStreamRequest : public QObject
{
    Q_OBJECT

public:
    /// Starts the stream where `timeline` asks (at the first segment without one) and records there
    /// where it began.
    HlsStreamRequest(HttpConnection *connection, const QString &sourceUrl, const UpstreamFetcher &fetcher,
                     HlsMuxedAudioSourceFactory muxedAudio, std::shared_ptr<HlsStreamTimeline> timeline = {});

    void start();

private:
    void onSourceFetched();
    void onVariantFetched();
    /// The playlist text of a finished whole-body fetch, or none after answering 502.
    std::optional<QString> playlistText(UpstreamReply *reply);
    void concatenate(const QString &text, const QString &base);
    void writeHead();
    void nextSegment();
    void onSegmentStarted();
    void onSegmentEnded();
    void onRelayFinished(UpstreamBodyRelay::Outcome outcome);
    void startMuxed();
    void nextMuxedSegment();
    void failBeforeAnswer(const QString &reason);
    void endAnswer();
    void finish();
    bool connectionOpen() const;

    QPointer<HttpConnection> _connection;
    QString _sourceUrl;
    UpstreamFetcher _fetcher;
    HlsMuxedAudioSourceFactory _muxedAudioFactory;
    std::shared_ptr<HlsMuxedAudioSource> _muxedAudio;
    std::shared_ptr<HlsStreamTimeline> _timeline;
    UpstreamReply *_playlist = nullptr;
    UpstreamReply *_segment = nullptr;
    QList<HlsSegment> _segments;
    int _next = 0;
    int _muxedCount = 0;
    bool _finished = false;
};

} // namespace cast_engine
