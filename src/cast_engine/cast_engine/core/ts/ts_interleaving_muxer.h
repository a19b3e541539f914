#pragma once

#include "cast_engine/core/ts/ts_pmt_stream.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <deque>
#include <functional>
#include <optional>

namespace cast_engine {

/// Merges the video stream of one MPEG-TS input and the audio stream of another into one transport
/// stream: a PAT and PMT of its own at the start of every segment (program 1, PMT on 0x1000), the
/// video on PID 0x100 (also the PCR PID), the audio on 0x101 (the PCR PID without video), nothing else.
///
/// Packets are grouped into units, each from a packet that starts a PES to the packet before the next
/// one, and the units of the two streams go out in the order of their decoding time stamps (DTS, else
/// PTS; a unit without one follows the unit before it), so that a demuxer finds audio next to the
/// video it plays with. Continuity counters run on across segments, so a stream of many segments reads
/// as one.
///
/// Inputs may come in chunks of any size; whole 188-byte slots from each input's start count, and a
/// slot that does not begin with the sync byte is passed over. Memory holds the units not yet written,
/// at most one of each stream besides what was added beyond it: a caller that adds only what
/// `wanted()` asks for keeps it to about one unit (`maxUnitBytes`) per stream. Not thread-safe; the
/// state of one stream.
class TsInterleavingMuxer
{
public:
    enum class Input { Video, Audio };

    static constexpr int videoPid = 0x100;
    static constexpr int audioPid = 0x101;
    /// A unit that grows beyond this goes out in parts, each part timed as the unit.
    static constexpr qsizetype maxUnitBytes = 4 * 1024 * 1024;

    /// Starts a segment with the chosen streams (a stream's PID in its input; none when that input has
    /// no such stream) and writes its PAT and PMT. The previous segment must have ended.
    void beginSegment(std::optional<TsTypedStream> video, std::optional<TsTypedStream> audio);
    /// The next bytes of an input of the current segment; ignored for an input without a stream.
    void add(Input input, QByteArrayView bytes);
    /// No more bytes of that input in this segment.
    void end(Input input);
    /// The input whose bytes the muxer waits for to write more; none once both have ended (or have no
    /// stream).
    std::optional<Input> wanted() const;
    /// Whether every unit of the segment has been written.
    bool segmentDone() const { return !wanted() && _streams[0].exhausted() && _streams[1].exhausted(); }

    /// The bytes written since the last call.
    QByteArray takeOutput();
    /// The bytes written since the output was last taken or dropped, for a caller that copies them out
    /// itself and then calls `dropOutput`, which keeps the buffer for the next bytes.
    QByteArrayView output() const { return _output; }
    void dropOutput() { _output.resize(0); }
    /// Hands every later output byte to `sink` as it is made, straight from the queue it was copied
    /// to, instead of collecting it for `output()`; a long remux then copies each packet only once.
    /// The view is valid during the call only. An exception from the sink leaves the muxer unusable.
    void setSink(std::function<void(QByteArrayView)> sink) { _sink = std::move(sink); }

    /// Packets copied, and slots at a sync byte that were not, since the muxer was made.
    qint64 videoPackets() const { return _streams[0].copied; }
    qint64 audioPackets() const { return _streams[1].copied; }
    qint64 droppedPackets() const { return _streams[0].dropped + _streams[1].dropped; }

private:
    /// A run of restamped packets in a stream's queue, from the end of the one before to `end`.
    struct Unit
    {
        qint64 end = 0;
        /// 90 kHz, 33 bits; -1 when the unit carries no time stamp and none came before it.
        qint64 timestamp = -1;
    };

    struct Stream
    {
        int sourcePid = -1;
        int targetPid = 0;
        bool active = false;
        bool ended = true;
        /// The next payload packet's counter; runs on across segments.
        int nextCounter = 0;
        qint64 copied = 0;
        qint64 dropped = 0;
        /// An incomplete slot from the end of the last chunk.
        QByteArray tail;
        /// Restamped packets not yet written; `base` is the stream offset of its first byte.
        QByteArray queue;
        qint64 base = 0;
        qint64 written = 0;
        std::deque<Unit> units;
        /// The unit being filled: from the last closed unit's end to the queue's end.
        qint64 openTimestamp = -1;
        bool hasOpen = false;
        qint64 lastTimestamp = -1;

        qint64 queueEnd() const { return base + queue.size(); }
        qint64 openStart() const { return units.empty() ? written : units.back().end; }
        bool hasOpenBytes() const { return hasOpen && queueEnd() > openStart(); }
        bool hasHead() const { return !units.empty() || hasOpenBytes(); }
        bool headComplete() const { return !units.empty() || (ended && hasOpenBytes()); }
        qint64 headTimestamp() const { return units.empty() ? openTimestamp : units.front().timestamp; }
        bool exhausted() const { return !active || (ended && !hasHead()); }
    };

    void copyPackets(Stream &stream, QByteArrayView bytes);
    /// Ends the unit being filled at the stream offset `end`.
    void closeOpenUnit(Stream &stream, qint64 end);
    void drain();
    /// The stream whose head goes out next, or that must grow first; none when both are exhausted.
    Stream *nextStream();
    const Stream *nextStream() const;
    void writeHead(Stream &stream);
    void put(QByteArrayView bytes);

    std::array<Stream, 2> _streams;
    int _psiCounter = 0;
    QByteArray _output;
    std::function<void(QByteArrayView)> _sink;
};

} // namespace cast_engine
