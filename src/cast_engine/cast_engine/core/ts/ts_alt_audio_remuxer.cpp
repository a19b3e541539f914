/*
 * Finds a video stream in one buffer and an audio stream in the other through their program
 * tables, then runs both buffers through a TsInterleavingMuxer that builds the joined segment. The
 * two-argument mux makes a muxer for a single call. The other borrows the caller's, whose
 * continuity counters and packet totals run on from one call to the next.
 */
#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"

#include "cast_engine/core/ts/ts_scan.h"

namespace cast_engine {

namespace {

constexpr qsizetype packetSize = 188;

} // namespace

QList<TsTypedStream> TsAltAudioRemuxer::inspect(QByteArrayView bytes)
{
    QList<TsTypedStream> streams;
    const std::optional<int> pmtPid = TsScan::findPmtPid(bytes);
    if (!pmtPid)
        return streams;
    for (const TsPmtStream &stream : TsScan::readPmtStreams(bytes, *pmtPid))
        streams.append(TsTypedStream::fromPmtStream(stream));
    return streams;
}

std::optional<TsTypedStream> TsAltAudioRemuxer::pickByCategory(const QList<TsTypedStream> &streams,
                                                               TsStreamCategory category)
{
    // The first match in PMT order wins, so of two audio tracks the second is not copied.
    for (const TsTypedStream &stream : streams) {
        if (stream.category == category)
            return stream;
    }
    return std::nullopt;
}

RemuxedSegment TsAltAudioRemuxer::mux(QByteArrayView audio, QByteArrayView video)
{
    TsInterleavingMuxer muxer;
    return mux(audio, video, muxer);
}

RemuxedSegment TsAltAudioRemuxer::mux(QByteArrayView audio, QByteArrayView video, TsInterleavingMuxer &muxer)
{
    const std::optional<TsTypedStream> videoStream = pickByCategory(inspect(video), TsStreamCategory::Video);
    const std::optional<TsTypedStream> audioStream = pickByCategory(inspect(audio), TsStreamCategory::Audio);

    RemuxedSegment result;
    // The muxer is left untouched here, so its counters do not advance. One missing stream is no
    // obstacle: the other is muxed alone.
    if (!videoStream && !audioStream) {
        result.bytes = video.toByteArray();
        result.packets = video.size() / packetSize;
        return result;
    }
    // beginSegment does not reset the muxer's totals, so this segment's counts are differences
    // from these values.
    const qint64 videoBefore = muxer.videoPackets();
    const qint64 audioBefore = muxer.audioPackets();
    const qint64 droppedBefore = muxer.droppedPackets();
    muxer.beginSegment(videoStream, audioStream);
    muxer.add(TsInterleavingMuxer::Input::Video, video);
    muxer.end(TsInterleavingMuxer::Input::Video);
    muxer.add(TsInterleavingMuxer::Input::Audio, audio);
    // Only end closes a stream's last unit, as no further PES start follows it; without it that
    // unit could stay out of takeOutput.
    muxer.end(TsInterleavingMuxer::Input::Audio);
    result.bytes = muxer.takeOutput();
    result.video = muxer.videoPackets() - videoBefore;
    result.audio = muxer.audioPackets() - audioBefore;
    result.dropped = muxer.droppedPackets() - droppedBefore;
    result.packets = result.bytes.size() / packetSize;
    return result;
}

} // namespace cast_engine
