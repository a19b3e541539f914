#pragma once

#include <QtGlobal>

class QIODevice;

namespace cast_engine {

/// What a whole-file remux did.
struct TsFileRemuxResult
{
    qint64 bytesWritten = 0;
    qint64 videoPackets = 0;
    qint64 audioPackets = 0;
    qint64 droppedPackets = 0;
};

/// Remuxes the video stream of one MPEG-TS file and the audio stream of another into one transport
/// stream, as `TsAltAudioRemuxer` does for a segment pair, streaming: both inputs are read in chunks of
/// `chunkBytes` and the output is written as it is made, so memory stays at a few chunks whatever the
/// files' sizes. Each input's streams come from the program tables within its first `probeBytes`;
/// without a video and an audio stream there, the video input is copied unchanged.
///
/// Blocks until done: callers on the engine's event loop run it on a worker thread. Throws
/// `TsFileError` when a device cannot be read or written.
class TsFileRemuxer
{
public:
    static constexpr qint64 chunkBytes = 2 * 1024 * 1024;
    static constexpr qint64 probeBytes = 4 * 1024 * 1024;

    static TsFileRemuxResult remux(QIODevice &video, QIODevice &audio, QIODevice &output);
};

} // namespace cast_engine
