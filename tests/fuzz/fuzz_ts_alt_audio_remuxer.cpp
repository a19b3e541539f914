#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"
#include "cast_engine/core/ts/ts_scan.h"
#include "cast_engine/core/ts/ts_scan_error.h"

#include <cstdint>
#include <cstdlib>

using namespace cast_engine;

namespace {

// Every copied packet is one whole input packet; the two tables are the only other output.
void checkSegment(const RemuxedSegment &segment, QByteArrayView audio, QByteArrayView video)
{
    if (segment.bytes.size() % 188 != 0 && segment.bytes != video)
        std::abort();
    if (segment.packets != segment.bytes.size() / 188)
        std::abort();
    if (segment.video + segment.audio == 0 && segment.bytes == video)
        return;
    if (segment.packets != 2 + segment.video + segment.audio)
        std::abort();
    if (segment.video * 188 > video.size() || segment.audio * 188 > audio.size())
        std::abort();
    if (segment.bytes.at(0) != 0x47 || segment.bytes.at(188) != 0x47)
        std::abort();
}

// Fed in chunks of `chunk` bytes, each input only when the muxer asks for it, the output is the same.
void checkChunked(const RemuxedSegment &whole, QByteArrayView audio, QByteArrayView video, qsizetype chunk)
{
    const std::optional<TsTypedStream> videoStream
        = TsAltAudioRemuxer::pickByCategory(TsAltAudioRemuxer::inspect(video), TsStreamCategory::Video);
    const std::optional<TsTypedStream> audioStream
        = TsAltAudioRemuxer::pickByCategory(TsAltAudioRemuxer::inspect(audio), TsStreamCategory::Audio);
    if (!videoStream && !audioStream)
        return;
    TsInterleavingMuxer muxer;
    muxer.beginSegment(videoStream, audioStream);
    const QByteArrayView inputs[2] = {video, audio};
    qsizetype at[2] = {0, 0};
    QByteArray out = muxer.takeOutput();
    while (const std::optional<TsInterleavingMuxer::Input> input = muxer.wanted()) {
        const int i = *input == TsInterleavingMuxer::Input::Video ? 0 : 1;
        if (at[i] >= inputs[i].size()) {
            muxer.end(*input);
        } else {
            const qsizetype n = qMin(chunk, inputs[i].size() - at[i]);
            muxer.add(*input, inputs[i].sliced(at[i], n));
            at[i] += n;
        }
        out += muxer.takeOutput();
    }
    if (out != whole.bytes || !muxer.segmentDone())
        std::abort();
}

} // namespace

// The first two bytes split the rest into an audio segment and a video segment; both are scanned and
// muxed. Nothing may be read outside the data, and the result must hold together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype cut = rest.isEmpty() ? 0 : qsizetype((data[0] << 8) | data[1]) % (rest.size() + 1);
    const QByteArrayView audio = rest.first(cut);
    const QByteArrayView video = rest.sliced(cut);
    try {
        if (const std::optional<int> pmtPid = TsScan::findPmtPid(video))
            TsScan::readPmtStreams(video, *pmtPid);
        // Any PID, also one that no PAT names.
        TsScan::readPmtStreams(audio, (data[0] & 0x1F) << 8 | data[1]);
        const RemuxedSegment whole = TsAltAudioRemuxer::mux(audio, video);
        checkSegment(whole, audio, video);
        checkChunked(whole, audio, video, data[0] % 200 + 1);
        // Twice in one stream: the second segment's counters run on, and it holds the same packets.
        TsInterleavingMuxer stream;
        const RemuxedSegment first = TsAltAudioRemuxer::mux(audio, video, stream);
        const RemuxedSegment second = TsAltAudioRemuxer::mux(audio, video, stream);
        if (first.bytes != whole.bytes || second.bytes.size() != whole.bytes.size() || second.video != whole.video
            || second.audio != whole.audio)
            std::abort();
    } catch (const TsScanError &) {
        // A PAT whose program loop runs past the data: the segment fails, nothing else happens.
    }
    return 0;
}
