#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"

#include "cast_engine/core/ts/ts_dvb_stripper.h"
#include "cast_engine/core/ts/ts_psi_builder.h"
#include "cast_engine/core/ts/ts_scan.h"

#include <cstring>

namespace cast_engine {

namespace {

constexpr qsizetype packetSize = 188;
constexpr int nullPid = 0x1FFF;

/// Copies the packets of one source PID to one output PID, writing at `out`, and counts them.
class StreamCopier
{
public:
    StreamCopier(int sourcePid, int targetPid)
        : _sourcePid(sourcePid)
        , _targetPid(targetPid)
    {
    }

    /// Writes the copies at `out` and returns the end of what it wrote.
    char *copy(QByteArrayView input, char *out)
    {
        const char *data = input.data();
        const qsizetype size = input.size();
        for (qsizetype position = 0; position + packetSize <= size; position += packetSize) {
            const char *packet = data + position;
            if (packet[0] != 0x47)
                continue;
            const int pid
                = ((static_cast<unsigned char>(packet[1]) & 0x1F) << 8) | static_cast<unsigned char>(packet[2]);
            if (pid != _sourcePid || pid == 0 || pid == nullPid || TsDvbStripper::isDvbPid(pid)) {
                ++_dropped;
                continue;
            }
            std::memcpy(out, packet, packetSize);
            out[1] = static_cast<char>((packet[1] & 0xE0) | ((_targetPid >> 8) & 0x1F));
            out[2] = static_cast<char>(_targetPid & 0xFF);
            const auto flags = static_cast<unsigned char>(packet[3]);
            const bool hasPayload = (flags & 0x10) != 0;
            // A packet without payload repeats the counter of the payload packet before it (15 before
            // the first), as the continuity rule asks; keeping its source counter would break it
            // wherever a source puts its PCR in adaptation-only packets.
            const int counter = hasPayload ? _nextCounter : (_nextCounter + 15) % 16;
            out[3] = static_cast<char>((flags & 0xF0) | counter);
            if (hasPayload)
                _nextCounter = (_nextCounter + 1) % 16;
            out += packetSize;
            ++_copied;
        }
        return out;
    }

    qint64 copied() const { return _copied; }
    qint64 dropped() const { return _dropped; }

private:
    int _sourcePid;
    int _targetPid;
    int _nextCounter = 0;
    qint64 _copied = 0;
    qint64 _dropped = 0;
};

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
    for (const TsTypedStream &stream : streams) {
        if (stream.category == category)
            return stream;
    }
    return std::nullopt;
}

RemuxedSegment TsAltAudioRemuxer::mux(QByteArrayView audio, QByteArrayView video)
{
    const std::optional<TsTypedStream> videoStream = pickByCategory(inspect(video), TsStreamCategory::Video);
    const std::optional<TsTypedStream> audioStream = pickByCategory(inspect(audio), TsStreamCategory::Audio);

    RemuxedSegment result;
    if (!videoStream && !audioStream) {
        result.bytes = video.toByteArray();
        result.packets = video.size() / packetSize;
        return result;
    }

    QList<TsPmtStream> entries;
    if (videoStream)
        entries.append({videoStream->streamType, videoPid});
    if (audioStream)
        entries.append({audioStream->streamType, audioPid});
    const QByteArray pat = TsPsiBuilder::buildPatPacket();
    const QByteArray pmt = TsPsiBuilder::buildPmtPacket(videoStream ? videoPid : audioPid, entries);

    // Room for every whole input packet; the copies never outgrow it.
    const qsizetype capacity = 2 * packetSize + (videoStream ? video.size() / packetSize * packetSize : 0)
        + (audioStream ? audio.size() / packetSize * packetSize : 0);
    result.bytes = QByteArray(capacity, Qt::Uninitialized);
    char *const begin = result.bytes.data();
    char *out = begin;
    std::memcpy(out, pat.constData(), packetSize);
    std::memcpy(out + packetSize, pmt.constData(), packetSize);
    out += 2 * packetSize;

    if (videoStream) {
        StreamCopier copier(videoStream->pid, videoPid);
        out = copier.copy(video, out);
        result.video = copier.copied();
        result.dropped += copier.dropped();
    }
    if (audioStream) {
        StreamCopier copier(audioStream->pid, audioPid);
        out = copier.copy(audio, out);
        result.audio = copier.copied();
        result.dropped += copier.dropped();
    }
    result.bytes.truncate(out - begin);
    result.packets = result.bytes.size() / packetSize;
    return result;
}

} // namespace cast_engine
