/*
 * Finds a segment's PMT PID through its PAT, then lists the elementary streams of that PMT. Both
 * steps walk the data in fixed 188-byte steps to a packet that starts a section on the wanted PID,
 * and follow the pointer field to the section itself. The PID from the first step is meant as
 * input to the second.
 */
#include "cast_engine/core/ts/ts_scan.h"

#include "cast_engine/core/ts/ts_scan_error.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

constexpr qsizetype packetSize = 188;

int byteAt(QByteArrayView bytes, qsizetype index)
{
    // Plain char may be signed: without the cast, a byte such as 0xE1 would turn negative and
    // spoil the shifts and masks.
    return static_cast<unsigned char>(bytes[index]);
}

int pidAt(QByteArrayView bytes, qsizetype index)
{
    return ((byteAt(bytes, index) & 0x1F) << 8) | byteAt(bytes, index + 1);
}

int twelveBitsAt(QByteArrayView bytes, qsizetype index)
{
    return ((byteAt(bytes, index) & 0x0F) << 8) | byteAt(bytes, index + 1);
}

/// Whether a section of `pid` starts in the packet at `position`.
bool startsSection(QByteArrayView bytes, qsizetype position, int pid)
{
    return bytes[position] == 0x47 && (byteAt(bytes, position + 1) & 0x40) != 0 && pidAt(bytes, position + 1) == pid;
}

} // namespace

std::optional<int> TsScan::findPmtPid(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype position = 0; position + packetSize <= size; position += packetSize) {
        if (!startsSection(bytes, position, 0))
            continue;
        const qsizetype section = position + 5 + byteAt(bytes, position + 4);
        if (section + 8 >= size)
            return std::nullopt;
        // The section ends 3 + length bytes from its start, and the last 4 are the CRC, hence the
        // -1. With length 13 the loop ends at section + 12, room for the single entry at section +
        // 8.
        const qsizetype loopEnd = section + twelveBitsAt(bytes, section + 1) - 1;
        for (qsizetype entry = section + 8; entry + 4 <= loopEnd; entry += 4) {
            if (entry + 4 > size)
                throw TsScanError(u"PAT program loop runs past the end of the data"_s);
            // Program number 0 names the network PID, not a PMT. A PAT with only such entries lets
            // the search go on to the next one.
            if (byteAt(bytes, entry) != 0 || byteAt(bytes, entry + 1) != 0)
                return pidAt(bytes, entry + 2);
        }
    }
    return std::nullopt;
}

QList<TsPmtStream> TsScan::readPmtStreams(QByteArrayView bytes, int pmtPid)
{
    const qsizetype size = bytes.size();
    QList<TsPmtStream> streams;
    for (qsizetype position = 0; position + packetSize <= size; position += packetSize) {
        if (!startsSection(bytes, position, pmtPid))
            continue;
        const qsizetype section = position + 5 + byteAt(bytes, position + 4);
        if (section + 12 >= size)
            return streams;
        const qsizetype sectionEnd = section + twelveBitsAt(bytes, section + 1) - 1;
        // Program descriptors lie between the 12 fixed bytes and the first stream entry.
        qsizetype entry = section + 12 + twelveBitsAt(bytes, section + 10);
        while (entry + 5 <= sectionEnd && entry + 5 <= size) {
            streams.append({byteAt(bytes, entry), pidAt(bytes, entry + 1)});
            // An entry is 5 bytes plus its own descriptors, whose length is in its last two bytes.
            entry += 5 + twelveBitsAt(bytes, entry + 3);
        }
        return streams;
    }
    return streams;
}

} // namespace cast_engine
