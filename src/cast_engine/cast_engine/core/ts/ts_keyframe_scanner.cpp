#include "cast_engine/core/ts/ts_keyframe_scanner.h"

#include "cast_engine/core/ts/ts_file_error.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

constexpr qsizetype packetBytes = TsKeyframeScanner::packetBytes;
constexpr uchar syncByte = 0x47;

// Header fields of ISO/IEC 13818-1, on a slice of exactly 188 bytes.
int adaptationFieldControl(const uchar *p)
{
    return (p[3] >> 4) & 3;
}

bool hasPayload(const uchar *p)
{
    const int control = adaptationFieldControl(p);
    return control == 1 || control == 3;
}

bool payloadUnitStart(const uchar *p)
{
    return p[1] & 0x40;
}

int pidOf(const uchar *p)
{
    return ((p[1] & 0x1F) << 8) | p[2];
}

// Only meaningful with a payload; may lie beyond the slice when the adaptation field claims so.
qsizetype payloadStart(const uchar *p)
{
    return adaptationFieldControl(p) == 3 ? 5 + qsizetype(p[4]) : 4;
}

bool randomAccess(const uchar *p)
{
    const int control = adaptationFieldControl(p);
    return (control == 2 || control == 3) && p[4] != 0 && (p[5] & 0x40);
}

// The caller makes sure that `at` + 3 lies inside the slice.
bool videoPesStartsAt(const uchar *p, qsizetype at)
{
    return p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1 && (p[at + 3] & 0xF0) == 0xE0;
}

// An H.264 NAL unit of type 5 behind a three- or four-byte start code, from `from` on. The type byte
// of either form is never the slice's last byte.
bool idrStartFrom(const uchar *p, qsizetype from)
{
    for (qsizetype j = from; j + 4 < packetBytes; ++j) {
        if (p[j] != 0 || p[j + 1] != 0)
            continue;
        if (p[j + 2] == 1 && (p[j + 3] & 0x1F) == 5)
            return true;
        if (j + 5 < packetBytes && p[j + 2] == 0 && p[j + 3] == 1 && (p[j + 4] & 0x1F) == 5)
            return true;
    }
    return false;
}

bool startsIdrPes(const uchar *p)
{
    if (!hasPayload(p) || !payloadUnitStart(p))
        return false;
    const qsizetype start = payloadStart(p);
    return start + 9 < packetBytes && videoPesStartsAt(p, start) && idrStartFrom(p, start + 9);
}

bool isKeyframe(const uchar *p)
{
    return randomAccess(p) || startsIdrPes(p);
}

std::optional<qint64> pesPts(const uchar *p)
{
    if (!hasPayload(p) || !payloadUnitStart(p))
        return std::nullopt;
    const qsizetype start = payloadStart(p);
    if (start + 14 >= packetBytes || !videoPesStartsAt(p, start) || !(p[start + 7] & 0x80))
        return std::nullopt;
    const uchar *b = p + start + 9;
    return (qint64(b[0] & 0x0E) << 29) | (qint64(b[1]) << 22) | (qint64(b[2] & 0xFE) << 14) | (qint64(b[3]) << 7)
        | (qint64(b[4]) >> 1);
}

std::optional<qint64> recordedPts(const uchar *p)
{
    return isKeyframe(p) ? pesPts(p) : std::nullopt;
}

// The PMT PID named by the first program of a PAT slice with a non-zero program number.
std::optional<int> pmtPidOf(const uchar *p)
{
    if (!hasPayload(p))
        return std::nullopt;
    const qsizetype pointer = payloadStart(p);
    if (pointer >= packetBytes)
        return std::nullopt;
    const qsizetype section = pointer + 1 + p[pointer];
    if (section + 12 >= packetBytes)
        return std::nullopt;
    const qsizetype sectionLength = ((p[section + 1] & 0x0F) << 8) | p[section + 2];
    for (qsizetype entry = section + 8; entry + 4 <= section + sectionLength - 1 && entry + 4 <= packetBytes;
         entry += 4) {
        const int programNumber = (p[entry] << 8) | p[entry + 1];
        if (programNumber != 0)
            return ((p[entry + 2] & 0x1F) << 8) | p[entry + 3];
    }
    return std::nullopt;
}

QString deviceName(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFile *>(&device))
        return file->fileName();
    return u"the recording"_s;
}

// Fills `buffer` from the device's position; fewer bytes only at the end of the data.
qsizetype readFully(QIODevice &device, QByteArray &buffer, qsizetype wanted)
{
    buffer.resize(wanted);
    qsizetype filled = 0;
    while (filled < wanted) {
        const qint64 got = device.read(buffer.data() + filled, wanted - filled);
        if (got < 0)
            throw TsFileError(u"cannot read "_s + deviceName(device) + u": "_s + device.errorString());
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    return filled;
}

void seekTo(QIODevice &device, qint64 position)
{
    if (!device.seek(position))
        throw TsFileError(u"cannot seek in "_s + deviceName(device) + u": "_s + device.errorString());
}

// A whole number of packets: one full chunk, or less for a small file, which then needs no more.
qsizetype chunkSize(const QIODevice &device)
{
    const qint64 packets = (device.size() + packetBytes - 1) / packetBytes;
    return qsizetype(std::clamp<qint64>(packets * packetBytes, packetBytes, TsKeyframeScanner::chunkBytes));
}

// The position of the first sync byte, or -1.
qint64 firstSyncByte(QIODevice &device, QByteArray &buffer, qsizetype chunk, const std::stop_token &stop)
{
    seekTo(device, 0);
    qint64 position = 0;
    while (!stop.stop_requested()) {
        const qsizetype got = readFully(device, buffer, chunk);
        if (const void *found = std::memchr(buffer.constData(), syncByte, size_t(got)))
            return position + (static_cast<const char *>(found) - buffer.constData());
        if (got < chunk)
            break;
        position += got;
    }
    return -1;
}

// Calls `visit(offset, slice)` for every slice that begins with the sync byte, chunk after chunk
// from the device's first sync byte. Returns false when the device has no sync byte.
template<typename Visit> bool forEachPacket(QIODevice &device, const std::stop_token &stop, Visit visit)
{
    if (device.size() < packetBytes)
        return false;
    QByteArray buffer;
    const qsizetype chunk = chunkSize(device);
    qint64 position = firstSyncByte(device, buffer, chunk, stop);
    if (position < 0)
        return false;
    seekTo(device, position);
    while (!stop.stop_requested()) {
        const qsizetype got = readFully(device, buffer, chunk);
        if (got < packetBytes)
            break;
        const auto *bytes = reinterpret_cast<const uchar *>(buffer.constData());
        for (qsizetype at = 0; at + packetBytes <= got; at += packetBytes) {
            if (bytes[at] == syncByte)
                visit(position + at, bytes + at);
        }
        position += got;
    }
    return true;
}

void openForReading(QFile &file)
{
    // The scans read large chunks themselves; Qt's own buffer would only copy them once more.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TsFileError(u"cannot open "_s + file.fileName() + u": "_s + file.errorString());
}

const uchar *packetBytesOf(QByteArrayView packet)
{
    return packet.size() == packetBytes && uchar(packet.front()) == syncByte
        ? reinterpret_cast<const uchar *>(packet.data())
        : nullptr;
}

} // namespace

QList<qint64> TsKeyframeScanner::findKeyframeOffsets(QIODevice &device, std::stop_token stop)
{
    QList<qint64> offsets {0};
    forEachPacket(device, stop, [&offsets](qint64 offset, const uchar *p) {
        if (offset > 0 && isKeyframe(p))
            offsets.append(offset);
    });
    std::sort(offsets.begin(), offsets.end());
    offsets.resize(std::unique(offsets.begin(), offsets.end()) - offsets.begin());
    return offsets;
}

QList<qint64> TsKeyframeScanner::findKeyframeOffsets(const QString &path, std::stop_token stop)
{
    QFile file(path);
    openForReading(file);
    return findKeyframeOffsets(file, std::move(stop));
}

std::optional<QList<KeyframeInfo>> TsKeyframeScanner::findKeyframeOffsetsWithPts(QIODevice &device,
                                                                                 std::stop_token stop)
{
    QList<KeyframeInfo> records;
    forEachPacket(device, stop, [&records](qint64 offset, const uchar *p) {
        // Most packets are no keyframe: they are passed over before any time stamp is looked for.
        if (!isKeyframe(p))
            return;
        if (const auto pts = pesPts(p))
            records.append({offset, *pts});
    });
    if (records.isEmpty())
        return std::nullopt;
    if (records.constFirst().byteOffset > 0)
        records.prepend({0, records.constFirst().pts});
    const auto byOffset = [](const KeyframeInfo &a, const KeyframeInfo &b) { return a.byteOffset < b.byteOffset; };
    const auto sameOffset = [](const KeyframeInfo &a, const KeyframeInfo &b) { return a.byteOffset == b.byteOffset; };
    // Stable, so that of two records at one offset the first found stays.
    std::stable_sort(records.begin(), records.end(), byOffset);
    records.resize(std::unique(records.begin(), records.end(), sameOffset) - records.begin());
    return records;
}

std::optional<QList<KeyframeInfo>> TsKeyframeScanner::findKeyframeOffsetsWithPts(const QString &path,
                                                                                 std::stop_token stop)
{
    QFile file(path);
    openForReading(file);
    return findKeyframeOffsetsWithPts(file, std::move(stop));
}

std::optional<QByteArray> TsKeyframeScanner::extractPatPmt(QIODevice &device)
{
    if (device.size() < packetBytes)
        return std::nullopt;
    seekTo(device, 0);
    QByteArray window;
    const qsizetype got = readFully(device, window, qsizetype(std::min<qint64>(patPmtWindowBytes, device.size())));
    const auto *data = reinterpret_cast<const uchar *>(window.constData());
    QByteArray pat;
    std::optional<int> pmtPid;
    for (qsizetype at = 0; at + packetBytes <= got; at += packetBytes) {
        const uchar *p = data + at;
        if (p[0] != syncByte)
            continue;
        if (pat.isEmpty()) {
            if (pidOf(p) != 0)
                continue;
            pat = window.mid(at, packetBytes);
            pmtPid = pmtPidOf(p);
            if (!pmtPid)
                break;
        } else if (pidOf(p) == *pmtPid) {
            return pat + window.mid(at, packetBytes);
        }
    }
    if (pat.isEmpty())
        return std::nullopt;
    return pat;
}

std::optional<QByteArray> TsKeyframeScanner::extractPatPmt(const QString &path)
{
    QFile file(path);
    openForReading(file);
    return extractPatPmt(file);
}

bool TsKeyframeScanner::isKeyframePacket(QByteArrayView packet)
{
    const uchar *p = packetBytesOf(packet);
    return p && isKeyframe(p);
}

std::optional<qint64> TsKeyframeScanner::keyframePts(QByteArrayView packet)
{
    const uchar *p = packetBytesOf(packet);
    return p ? recordedPts(p) : std::nullopt;
}

} // namespace cast_engine
