/*
 * Joins two files by reading them in chunks and letting the muxer decide which one to read next.
 * The first window of each file serves twice: it is searched for the streams and then fed to the
 * muxer as the start of the data. Output leaves through a sink that writes to the device and
 * counts bytes, so a failed write is thrown out of the muxer's add or end.
 */
#include "cast_engine/core/ts/ts_file_remuxer.h"

#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"
#include "cast_engine/core/ts/ts_file_error.h"
#include "cast_engine/core/ts/ts_interleaving_muxer.h"
#include "cast_engine/core/ts/ts_scan_error.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

using Input = TsInterleavingMuxer::Input;

/// Reads up to `size` bytes into `buffer`; throws when the device fails.
qint64 readChunk(QIODevice &device, QByteArray &buffer, qint64 size)
{
    // The buffer must have its full size before the read fills it, and is then cut to what
    // arrived. A result of 0 is taken by the callers as the end of the input.
    buffer.resize(size);
    const qint64 got = device.read(buffer.data(), size);
    if (got < 0)
        throw TsFileError(u"cannot read the input: "_s + device.errorString());
    buffer.resize(got);
    return got;
}

void writeAll(QIODevice &output, QByteArrayView bytes, TsFileRemuxResult &result)
{
    if (bytes.isEmpty())
        return;
    // A short write counts as a failure too, since the rest would be missing from the output.
    if (output.write(bytes.data(), bytes.size()) != bytes.size())
        throw TsFileError(u"cannot write the output: "_s + output.errorString());
    result.bytesWritten += bytes.size();
}

std::optional<TsTypedStream> streamOf(QByteArrayView window, TsStreamCategory category)
{
    try {
        return TsAltAudioRemuxer::pickByCategory(TsAltAudioRemuxer::inspect(window), category);
    } catch (const TsScanError &) {
        // A table cut off by the end of the window names no stream.
        return std::nullopt;
    }
}

} // namespace

TsFileRemuxResult TsFileRemuxer::remux(QIODevice &video, QIODevice &audio, QIODevice &output)
{
    TsFileRemuxResult result;
    QByteArray videoWindow;
    QByteArray audioWindow;
    readChunk(video, videoWindow, probeBytes);
    readChunk(audio, audioWindow, probeBytes);
    const std::optional<TsTypedStream> videoStream = streamOf(videoWindow, TsStreamCategory::Video);
    const std::optional<TsTypedStream> audioStream = streamOf(audioWindow, TsStreamCategory::Audio);
    QByteArray chunk;
    if (!videoStream && !audioStream) {
        // The window has already been consumed from the device, so it must go out before the
        // remaining chunks.
        writeAll(output, videoWindow, result);
        while (readChunk(video, chunk, chunkBytes) > 0)
            writeAll(output, chunk, result);
        return result;
    }

    TsInterleavingMuxer muxer;
    // Units go from the muxer's queues to the output as they are ready, without a copy in between.
    muxer.setSink([&output, &result](QByteArrayView bytes) { writeAll(output, bytes, result); });
    muxer.beginSegment(videoStream, audioStream);
    muxer.add(Input::Video, videoWindow);
    muxer.add(Input::Audio, audioWindow);
    videoWindow = {};
    audioWindow = {};
    // Reading only the input that the merge waits for keeps the other one's queue from growing. An
    // empty read ends that input, which lets the merge go on with the other until neither has
    // anything left.
    while (const std::optional<Input> input = muxer.wanted()) {
        QIODevice &device = *input == Input::Video ? video : audio;
        if (readChunk(device, chunk, chunkBytes) == 0)
            muxer.end(*input);
        else
            muxer.add(*input, chunk);
    }
    // The muxer was made for this call, so its totals need no subtraction.
    result.videoPackets = muxer.videoPackets();
    result.audioPackets = muxer.audioPackets();
    result.droppedPackets = muxer.droppedPackets();
    return result;
}

} // namespace cast_engine
