/*
 * Merges one PID from each of two transport streams, unit by unit, in time-stamp order.
 * beginSegment comes first: it chooses the PIDs and puts out the tables. add and end then pass
 * packets through copyPackets, which renumbers them into the stream's queue and closes a unit
 * where the next PES starts, and drain writes head units while nextStream's choice is complete.
 * wanted names the input the merge waits for. Continuity counters and packet totals outlive a
 * segment; queues and time stamps do not.
 */
#include "cast_engine/core/ts/ts_interleaving_muxer.h"

#include "cast_engine/core/ts/ts_dvb_stripper.h"
#include "cast_engine/core/ts/ts_psi_builder.h"

#include <cstring>

namespace cast_engine {

namespace {

constexpr qsizetype packetSize = 188;
constexpr int nullPid = 0x1FFF;
constexpr qint64 clockMask = (qint64(1) << 33) - 1;

// The 33 bits lie in five bytes as 3, 8, 7, 8 and 7 bits, with marker bits shifted out. For
// example 21 00 05 BF 21 gives 65536 + 24448 + 16 = 90000, one second.
qint64 readTimestamp(const uchar *p)
{
    return (qint64((p[0] >> 1) & 0x07) << 30) | (qint64(p[1]) << 22) | (qint64(p[2] >> 1) << 15) | (qint64(p[3]) << 7)
        | qint64(p[4] >> 1);
}

/// The DTS (else the PTS) of the PES that starts in this packet, when its header lies in the packet.
std::optional<qint64> pesTimestamp(const uchar *p)
{
    const int control = (p[3] >> 4) & 0x03;
    if (!(control & 0x01))
        return std::nullopt;
    // An adaptation field puts its length byte and that many bytes before the payload: a length of
    // 7 starts the PES at 12. The bound is tested first because a large length would point past
    // the packet.
    const qsizetype start = control == 3 ? 5 + qsizetype(p[4]) : 4;
    if (start + 14 > packetSize || p[start] != 0 || p[start + 1] != 0 || p[start + 2] != 1)
        return std::nullopt;
    const int flags = p[start + 7] >> 6;
    if (!(flags & 0x02))
        return std::nullopt;
    // Value 3 means that a DTS follows the PTS. If it does not fit in the packet, the PTS is used.
    if (flags == 3 && start + 19 <= packetSize)
        return readTimestamp(p + start + 14);
    return readTimestamp(p + start + 9);
}

/// Whether `a` decodes no later than `b` on the 33-bit clock; a unit without a time stamp goes first.
bool notLater(qint64 a, qint64 b)
{
    if (a < 0 || b < 0)
        return a < 0;
    // The masked difference survives the clock's wrap: a = 2^33 - 10 and b = 20 differ by 30, so a
    // is earlier. Equal stamps give 0 and count as not later, which puts video first.
    return ((b - a) & clockMask) < (qint64(1) << 32);
}

} // namespace

void TsInterleavingMuxer::beginSegment(std::optional<TsTypedStream> video, std::optional<TsTypedStream> audio)
{
    const std::optional<TsTypedStream> chosen[2] = {video, audio};
    for (int i = 0; i < 2; ++i) {
        Stream &stream = _streams[size_t(i)];
        stream.active = chosen[i].has_value();
        // A missing stream starts as ended, so the merge never waits for it.
        stream.ended = !stream.active;
        stream.sourcePid = stream.active ? chosen[i]->pid : -1;
        stream.targetPid = i == 0 ? videoPid : audioPid;
        stream.tail.clear();
        stream.queue.clear();
        stream.base = 0;
        stream.written = 0;
        stream.units.clear();
        stream.hasOpen = false;
        stream.openTimestamp = -1;
        stream.lastTimestamp = -1;
    }
    if (!video && !audio)
        return;
    QList<TsPmtStream> entries;
    if (video)
        entries.append({video->streamType, videoPid});
    if (audio)
        entries.append({audio->streamType, audioPid});
    QByteArray pat = TsPsiBuilder::buildPatPacket();
    QByteArray pmt = TsPsiBuilder::buildPmtPacket(video ? videoPid : audioPid, entries);
    // Both tables take one packet per segment, so a single counter serves the two PIDs. 0x10 marks
    // a packet with payload only.
    pat[3] = char(0x10 | _psiCounter);
    pmt[3] = char(0x10 | _psiCounter);
    _psiCounter = (_psiCounter + 1) % 16;
    put(pat);
    put(pmt);
}

void TsInterleavingMuxer::add(Input input, QByteArrayView bytes)
{
    Stream &stream = _streams[input == Input::Video ? 0 : 1];
    if (!stream.active || stream.ended || bytes.isEmpty())
        return;
    if (!stream.tail.isEmpty()) {
        // Completes the packet cut by the previous chunk: a tail of 100 bytes takes 88 more.
        // Packets are counted in 188-byte steps from the segment's start, without a search for
        // sync bytes.
        const qsizetype missing = qMin(packetSize - stream.tail.size(), bytes.size());
        stream.tail.append(bytes.first(missing));
        bytes = bytes.sliced(missing);
        if (stream.tail.size() < packetSize)
            return;
        const QByteArray slot = std::exchange(stream.tail, {});
        copyPackets(stream, slot);
    }
    const qsizetype whole = bytes.size() / packetSize * packetSize;
    copyPackets(stream, bytes.first(whole));
    if (whole < bytes.size())
        stream.tail = bytes.sliced(whole).toByteArray();
    drain();
}

void TsInterleavingMuxer::end(Input input)
{
    Stream &stream = _streams[input == Input::Video ? 0 : 1];
    if (stream.ended)
        return;
    stream.ended = true;
    // A partial packet at the end of the input is discarded.
    stream.tail.clear();
    closeOpenUnit(stream, stream.queueEnd());
    drain();
}

std::optional<TsInterleavingMuxer::Input> TsInterleavingMuxer::wanted() const
{
    const Stream *next = nextStream();
    if (!next || next->ended)
        return std::nullopt;
    return next == &_streams[0] ? Input::Video : Input::Audio;
}

QByteArray TsInterleavingMuxer::takeOutput()
{
    return std::exchange(_output, {});
}

void TsInterleavingMuxer::copyPackets(Stream &stream, QByteArrayView bytes)
{
    // Written bytes leave the front before the queue grows, so that growing moves only the unit not yet
    // written (the queue's buffer is kept, and reallocated only when a chunk is larger than any before).
    const qsizetype done = stream.written - stream.base;
    // base is the position, within the segment's kept bytes, of the queue's first byte. Unit ends
    // and written use the same positions, so they stay valid when the front is removed: with
    // written at 376 and base at 0, 376 bytes go and base becomes 376.
    if (done > 0) {
        const qsizetype rest = stream.queue.size() - done;
        std::memmove(stream.queue.data(), stream.queue.constData() + done, size_t(rest));
        stream.queue.truncate(rest);
        stream.base = stream.written;
    }
    const qsizetype start = stream.queue.size();
    // Room is made for the whole input and cut back after the loop to what was kept. The pointers
    // below are taken after this, since resizing may move the buffer.
    stream.queue.resize(start + bytes.size());
    auto *out = reinterpret_cast<uchar *>(stream.queue.data()) + start;
    auto *const begin = reinterpret_cast<uchar *>(stream.queue.data());
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype position = 0; position + packetSize <= bytes.size(); position += packetSize) {
        const uchar *p = data + position;
        if (p[0] != 0x47)
            continue;
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        if (pid != stream.sourcePid || pid == 0 || pid == nullPid || TsDvbStripper::isDvbPid(pid)) {
            ++stream.dropped;
            continue;
        }
        const bool hasPayload = (p[3] & 0x10) != 0;
        if ((p[1] & 0x40) && hasPayload) {
            // The packet before this one ends a unit.
            closeOpenUnit(stream, stream.base + (out - begin));
            stream.hasOpen = true;
            const std::optional<qint64> timestamp = pesTimestamp(p);
            if (timestamp)
                stream.lastTimestamp = *timestamp;
            // A PES without a time stamp takes the one before it, or -1 at the start of a segment,
            // which sorts first.
            stream.openTimestamp = stream.lastTimestamp;
        } else if (!stream.hasOpen) {
            stream.hasOpen = true;
            stream.openTimestamp = stream.lastTimestamp;
        }
        std::memcpy(out, p, packetSize);
        // The three flag bits above the PID are kept; only the 13 PID bits change.
        out[1] = uchar((p[1] & 0xE0) | ((stream.targetPid >> 8) & 0x1F));
        out[2] = uchar(stream.targetPid & 0xFF);
        // A packet without payload repeats the counter of the payload packet before it (15 before the
        // first), as the continuity rule asks; keeping its source counter would break it wherever a
        // source puts its PCR in adaptation-only packets.
        const int counter = hasPayload ? stream.nextCounter : (stream.nextCounter + 15) % 16;
        out[3] = uchar((p[3] & 0xF0) | counter);
        if (hasPayload)
            stream.nextCounter = (stream.nextCounter + 1) % 16;
        out += packetSize;
        ++stream.copied;
        const qint64 here = stream.base + (out - begin);
        // A very long PES is split into units that share its time stamp, so it need not be queued
        // whole.
        if (here - stream.openStart() >= maxUnitBytes) {
            const qint64 timestamp = stream.openTimestamp;
            closeOpenUnit(stream, here);
            stream.hasOpen = true;
            stream.openTimestamp = timestamp;
        }
    }
    stream.queue.truncate(out - begin);
}

void TsInterleavingMuxer::closeOpenUnit(Stream &stream, qint64 end)
{
    // A split may fall exactly where the next PES starts; the unit left open is then empty and is
    // not queued.
    if (stream.hasOpen && end > stream.openStart())
        stream.units.push_back({end, stream.openTimestamp});
    stream.hasOpen = false;
}

void TsInterleavingMuxer::drain()
{
    while (Stream *next = nextStream()) {
        if (!next->headComplete())
            return;
        writeHead(*next);
    }
}

const TsInterleavingMuxer::Stream *TsInterleavingMuxer::nextStream() const
{
    const Stream &video = _streams[0];
    const Stream &audio = _streams[1];
    if (video.exhausted())
        return audio.exhausted() ? nullptr : &audio;
    if (audio.exhausted())
        return &video;
    // A live stream without a head is returned although it has nothing to write: its next time
    // stamp is unknown, so drain must stop and wanted must ask for it.
    if (!video.hasHead())
        return &video;
    if (!audio.hasHead())
        return &audio;
    return notLater(video.headTimestamp(), audio.headTimestamp()) ? &video : &audio;
}

TsInterleavingMuxer::Stream *TsInterleavingMuxer::nextStream()
{
    return const_cast<Stream *>(std::as_const(*this).nextStream());
}

void TsInterleavingMuxer::writeHead(Stream &stream)
{
    qint64 end = stream.queueEnd();
    if (!stream.units.empty()) {
        end = stream.units.front().end;
        stream.units.pop_front();
    } else {
        // With no closed unit the whole queue goes out. Clearing the flag makes a later packet of
        // the same PES open a new unit with the last time stamp.
        stream.hasOpen = false;
    }
    // Only written advances here; the bytes stay in the queue until the next copyPackets, so the
    // view is valid during the sink's call.
    put(QByteArrayView(stream.queue.constData() + (stream.written - stream.base), end - stream.written));
    stream.written = end;
}

void TsInterleavingMuxer::put(QByteArrayView bytes)
{
    if (_sink)
        _sink(bytes);
    else
        _output.append(bytes);
}

} // namespace cast_engine
