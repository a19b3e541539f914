#pragma once

#include "cast_engine/core/ts/remuxed_segment.h"
#include "cast_engine/core/ts/ts_interleaving_muxer.h"
#include "cast_engine/core/ts/ts_pmt_stream.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace cast_engine {

/// Builds one MPEG-TS segment out of the video stream of an HLS video segment and the audio stream of
/// the matching segment of a separate audio rendition: a fresh PAT and PMT (program 1, PMT on
/// 0x1000), the video on PID 0x100 (also the PCR PID), the audio on 0x101 (the PCR PID when there is
/// no video), and nothing else. Video and audio are interleaved by their time stamps
/// (`TsInterleavingMuxer`), so a demuxer finds the audio beside the video it plays with. Inputs are
/// read in 188-byte steps from offset 0; PAT, null and DVB service-information packets are never
/// copied.
///
/// Stateless; one call holds both inputs and the output.
class TsAltAudioRemuxer
{
public:
    static constexpr int videoPid = 0x100;
    static constexpr int audioPid = 0x101;

    /// The muxed segment. Without a video stream in `video` and an audio stream in `audio` it is
    /// `video` unchanged. Throws `TsScanError` for a PAT whose program loop runs past its data.
    /// Each output PID counts its continuity from 0.
    static RemuxedSegment mux(QByteArrayView audio, QByteArrayView video);
    /// The same as the next segment of `muxer`'s stream: continuity counters carry on from the segment
    /// before, so that consecutive segments read as one stream.
    static RemuxedSegment mux(QByteArrayView audio, QByteArrayView video, TsInterleavingMuxer &muxer);

    /// The streams of a segment's first program in PMT order; empty without a PAT or PMT.
    static QList<TsTypedStream> inspect(QByteArrayView bytes);
    static std::optional<TsTypedStream> pickByCategory(const QList<TsTypedStream> &streams, TsStreamCategory category);
};

} // namespace cast_engine
