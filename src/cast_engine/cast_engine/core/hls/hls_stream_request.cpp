/*
 * Turns an HLS source into one continuous HTTP answer through a chain of callbacks, each step
 * started by the end of the one before. A media playlist goes straight to concatenation; a master
 * leads through its best variant's playlist or, when the audio is separate, to the muxed-audio
 * source. Both paths choose a start index, write the head once and then advance `_next` until the
 * segments run out. Until the head is written a failure can still become a 502; after it, a failed
 * segment is skipped and the stream goes on.
 */
#include "cast_engine/core/hls/hls_stream_request.h"

#include "cast_engine/core/hls/hls_parser.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/http/http_response.h"
#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/upstream_reply.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace cast_engine {

HlsStreamRequest::HlsStreamRequest(HttpConnection *connection, const QString &sourceUrl, const UpstreamFetcher &fetcher,
                                   HlsMuxedAudioSourceFactory muxedAudio, std::shared_ptr<HlsStreamTimeline> timeline)
    : QObject(connection)
    , _connection(connection)
    , _sourceUrl(sourceUrl)
    , _fetcher(fetcher)
    , _muxedAudioFactory(std::move(muxedAudio))
    , _timeline(std::move(timeline))
{
}

void HlsStreamRequest::start()
{
    // Connected before the first fetch, so that a client leaving while a playlist is still loading
    // also ends the request.
    connect(_connection, &HttpConnection::closed, this, &HlsStreamRequest::finish);
    _playlist = _fetcher.getWhole(_sourceUrl, this);
    connect(_playlist, &UpstreamReply::ended, this, &HlsStreamRequest::onSourceFetched);
}

void HlsStreamRequest::onSourceFetched()
{
    const std::optional<QString> text = playlistText(_playlist);
    if (!text)
        return;
    // Relative URIs are relative to where the playlist was found, after any redirect.
    const QString base = _playlist->url().toString(QUrl::FullyEncoded);
    if (!HlsParser::isMasterPlaylist(*text)) {
        concatenate(*text, base);
        return;
    }
    const QList<HlsVariant> variants = HlsParser::extractVariants(*text, base);
    if (variants.isEmpty()) {
        failBeforeAnswer(u"master playlist without variants: "_s + redactedUrl(_sourceUrl));
        return;
    }
    // The parser sorts by bandwidth, so the first entry is the best one.
    const HlsVariant &best = variants.constFirst();
    if (best.audioGroup && !best.audioGroup->isEmpty()) {
        for (const HlsAudioRendition &rendition : HlsParser::extractAudioRenditions(*text, base)) {
            // A rendition without a URI has its audio inside the variant's own segments, so only
            // one with a URI needs muxing. A variant naming group "aud" whose renditions all lack
            // a URI is concatenated like any other.
            if (rendition.groupId == *best.audioGroup && rendition.uri) {
                startMuxed();
                return;
            }
        }
    }
    // Deletion is deferred because this code runs inside the old reply's signal. The variant's
    // fetch takes over `_playlist`, which lets `finish()` abort whichever playlist is loading.
    _playlist->deleteLater();
    _playlist = _fetcher.getWhole(best.url, this);
    connect(_playlist, &UpstreamReply::ended, this, &HlsStreamRequest::onVariantFetched);
}

void HlsStreamRequest::onVariantFetched()
{
    if (const std::optional<QString> text = playlistText(_playlist))
        concatenate(*text, _playlist->url().toString(QUrl::FullyEncoded));
}

std::optional<QString> HlsStreamRequest::playlistText(UpstreamReply *reply)
{
    // The status is not looked at: whatever text came is read as a playlist.
    if (reply->hasFailed()) {
        failBeforeAnswer(reply->errorString());
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(reply->body());
    if (decoder.hasError()) {
        failBeforeAnswer(u"playlist is not UTF-8: "_s + redactedUrl(reply->url().toString()));
        return std::nullopt;
    }
    return text;
}

void HlsStreamRequest::concatenate(const QString &text, const QString &base)
{
    _segments = HlsParser::extractSegments(text, base);
    if (_segments.isEmpty()) {
        failBeforeAnswer(u"media playlist without segments: "_s + redactedUrl(base));
        return;
    }
    // The list is not empty here, so the chosen index is valid; without a timeline `_next` keeps
    // its 0.
    if (_timeline)
        _next = _timeline->chooseStart(HlsParser::extractDurations(text), int(_segments.size()));
    writeHead();
    if (_connection->request().isHead()) {
        endAnswer();
        return;
    }
    nextSegment();
}

void HlsStreamRequest::writeHead()
{
    HttpResponse response(200);
    response.addHeader("Content-Type", "video/mp2t");
    response.addHeader("Accept-Ranges", "none");
    response.addHeader("Access-Control-Allow-Origin", "*");
    // An HTTP/1.1 client learns the stream's end from its last chunk; a close alone reads to it as a
    // stream that broke off.
    const HttpRequest &request = _connection->request();
    if (request.versionMinor < 1) {
        _connection->write(response.http11StreamHead());
        return;
    }
    response.addHeader("Transfer-Encoding", "chunked");
    // A HEAD answer announces the same headers as a GET but has no body, so chunk framing is not
    // begun for it.
    if (request.isHead())
        _connection->write(response.http11StreamHead());
    else
        _connection->startChunkedBody(response.http11StreamHead());
}

// One step of the concatenation loop: drops the reply just dealt with and requests the following
// segment. The reply may still be running, for instance when its status was refused, hence the
// abort.
void HlsStreamRequest::nextSegment()
{
    if (!connectionOpen()) {
        finish();
        return;
    }
    if (_segment) {
        _segment->abort();
        _segment->deleteLater();
        _segment = nullptr;
    }
    if (_next >= _segments.size()) {
        endAnswer();
        return;
    }
    // After the increment `_next` is the number, counted from 1, of the segment in flight: the
    // slot handlers find it at `_next - 1` and the log prints `_next` itself.
    const HlsSegment &segment = _segments.at(_next++);
    // A segment of 1000 bytes at offset 500 is asked for as "bytes=500-1499"; one without a
    // sub-range passes an empty value.
    _segment = _fetcher.get(segment.url, segment.rangeHeader(), this);
    connect(_segment, &UpstreamReply::started, this, &HlsStreamRequest::onSegmentStarted);
    connect(_segment, &UpstreamReply::ended, this, &HlsStreamRequest::onSegmentEnded);
}

void HlsStreamRequest::onSegmentStarted()
{
    const HlsSegment &segment = _segments.at(_next - 1);
    const int status = _segment->status();
    // A 206 is accepted only where a range was asked for; otherwise it would be an unrequested
    // fragment of the segment.
    if (status != 200 && !(status == 206 && segment.hasByteRange())) {
        qCInfo(lcProxy).noquote() << "segment" << _next << "answered" << status << "and is left out";
        nextSegment();
        return;
    }
    auto *relay = new UpstreamBodyRelay(_segment, _connection, nullptr, this);
    // A server that ignores "Range" sends the whole resource: only the segment's bytes of it are kept.
    if (segment.hasByteRange())
        relay->setWindow(status == 206 ? 0 : segment.offset, segment.length);
    connect(relay, &UpstreamBodyRelay::finished, this, &HlsStreamRequest::onRelayFinished);
    relay->start();
}

// Once a segment has started, its relay reports the end and moves the loop on; doing so here as
// well would skip a segment.
void HlsStreamRequest::onSegmentEnded()
{
    // A segment that failed before it answered; one that answered is the relay's.
    if (!_segment->hasStarted()) {
        qCInfo(lcProxy).noquote() << "segment" << _next << "failed and is left out:" << _segment->errorString();
        nextSegment();
    }
}

void HlsStreamRequest::onRelayFinished(UpstreamBodyRelay::Outcome outcome)
{
    // The relay is a child of this request and would otherwise stay until the whole stream is
    // over, one for each segment relayed.
    sender()->deleteLater();
    if (outcome == UpstreamBodyRelay::Outcome::ConnectionClosed) {
        finish();
        return;
    }
    // Bytes already written cannot be taken back, so the stream continues with the next segment.
    if (outcome == UpstreamBodyRelay::Outcome::UpstreamFailed)
        qCInfo(lcProxy).noquote() << "segment" << _next
                                  << "broke off; the rest of it is left out:" << _segment->errorString();
    nextSegment();
}

void HlsStreamRequest::startMuxed()
{
    if (!_muxedAudioFactory) {
        failBeforeAnswer(u"alternate audio cannot be muxed here: "_s + redactedUrl(_sourceUrl));
        return;
    }
    _muxedAudio = _muxedAudioFactory(_fetcher);
    // The source stays alive until its task is over, even when this request is gone by then.
    const std::shared_ptr<HlsMuxedAudioSource> source = _muxedAudio;
    // With this request as context, the callback does not run once the request is destroyed.
    QCoro::connect(source->plan(_sourceUrl), this, [this, source](const std::optional<QList<double>> &durations) {
        if (!connectionOpen()) {
            finish();
            return;
        }
        if (!durations || durations->isEmpty()) {
            failBeforeAnswer(u"no alternate-audio plan for "_s + redactedUrl(_sourceUrl));
            return;
        }
        // The plan holds one duration per muxed segment, so its size is also the loop's bound.
        _muxedCount = int(durations->size());
        if (_timeline)
            _next = _timeline->chooseStart(*durations, _muxedCount);
        writeHead();
        if (_connection->request().isHead()) {
            endAnswer();
            return;
        }
        nextMuxedSegment();
    });
}

void HlsStreamRequest::nextMuxedSegment()
{
    if (!connectionOpen()) {
        finish();
        return;
    }
    if (_next >= _muxedCount) {
        endAnswer();
        return;
    }
    // Room is checked before a segment is built, because its bytes arrive as one block. The
    // connection to `drained` is single-shot; a lasting one would start a further loop at each
    // later drain.
    if (!_connection->hasRoom()) {
        connect(_connection, &HttpConnection::drained, this, &HlsStreamRequest::nextMuxedSegment,
                Qt::SingleShotConnection);
        return;
    }
    const std::shared_ptr<HlsMuxedAudioSource> source = _muxedAudio;
    // The next segment is requested only from this callback, which keeps the output in order and
    // one build running at a time.
    QCoro::connect(source->muxedSegment(_next++), this, [this, source](const QByteArray &bytes) {
        if (!connectionOpen()) {
            finish();
            return;
        }
        // A pair that failed is left out.
        if (!bytes.isEmpty())
            _connection->write(bytes);
        nextMuxedSegment();
    });
}

// Valid only before `writeHead()`: later, a second status line would land inside the stream's
// body.
void HlsStreamRequest::failBeforeAnswer(const QString &reason)
{
    qCWarning(lcProxy).noquote() << "ts-stream failed:" << reason;
    if (connectionOpen())
        _connection->send(HttpResponse(502));
    finish();
}

void HlsStreamRequest::endAnswer()
{
    if (connectionOpen())
        _connection->finish();
    finish();
}

void HlsStreamRequest::finish()
{
    // Ending the answer and the `closed` signal can both lead here, so a repeated call does
    // nothing.
    if (_finished)
        return;
    // Set before the aborts, so that a signal they raise cannot run the ending again.
    _finished = true;
    if (_playlist)
        _playlist->abort();
    if (_segment)
        _segment->abort();
    // Deferred, since this is often reached from a signal of a reply or relay that the request
    // owns.
    deleteLater();
}

// The pointer turns null when the connection is destroyed, which can come after it has closed, so
// both are tested.
bool HlsStreamRequest::connectionOpen() const
{
    return _connection && !_connection->isClosed();
}

} // namespace cast_engine
