/*
 * Builds 188-byte transport packets in memory, layer by layer: elementary bytes go behind a PES
 * header, the result becomes a packet's payload, and packets are joined into a stream. packet()
 * alone lays out the header and the adaptation field; the makers above it differ in the spec and
 * payload they hand over. The continuity counter stays 0 in each packet and the four bytes closing
 * a table section are constant, so the output suits readers that check neither.
 */
#include "ts_packet_writer.h"

#include <QtGlobal>

QByteArray TsPacketWriter::packet(const Packet &spec)
{
    QByteArray out(188, char(0xFF));
    out[0] = char(0x47);
    out[1] = char((spec.payloadUnitStart ? 0x40 : 0) | ((spec.pid >> 8) & 0x1F));
    out[2] = char(spec.pid & 0xFF);
    const bool adaptation = spec.randomAccess || spec.adaptationOnly || spec.emptyAdaptationField || spec.stuffing > 0;
    // 1 is payload only, 2 adaptation field only, 3 both. The shift leaves the low four bits, the
    // continuity counter, at 0.
    const int control = spec.adaptationOnly ? 2 : adaptation ? 3 : 1;
    out[3] = char(control << 4);
    qsizetype at = 4;
    if (spec.emptyAdaptationField) {
        out[4] = 0;
        at = 5;
    } else if (adaptation) {
        // The length byte does not count itself: one flags byte plus the stuffing. Stuffing 100
        // gives 101 and a payload at byte 106; 183 fills the packet, as 5 + 183 = 188.
        const int length = spec.adaptationOnly ? 183 : 1 + spec.stuffing;
        out[4] = char(length);
        out[5] = char(spec.randomAccess ? 0x40 : 0);
        at = 5 + length;
    }
    if (!spec.adaptationOnly) {
        // With a longer payload replace() would grow the array past 188 bytes and shift the
        // packets joined behind it.
        Q_ASSERT(at + spec.payload.size() <= 188);
        out.replace(at, spec.payload.size(), spec.payload);
    }
    return out;
}

QByteArray TsPacketWriter::pes(std::optional<qint64> pts, const QByteArray &elementary, int streamId)
{
    QByteArray out("\x00\x00\x01", 3);
    out += char(streamId);
    out += QByteArray("\x00\x00\x80", 3);
    out += char(pts ? 0x80 : 0x00);
    out += char(pts ? 5 : 0);
    if (pts) {
        const qint64 v = *pts;
        // The 33 bits are split 3, 15 and 15, with a marker bit of 1 closing each group. 90000
        // becomes 21 00 05 BF 21.
        out += char(0x21 | ((v >> 29) & 0x0E));
        out += char((v >> 22) & 0xFF);
        out += char(((v >> 14) & 0xFE) | 1);
        out += char((v >> 7) & 0xFF);
        out += char(((v << 1) & 0xFE) | 1);
    }
    return out + elementary;
}

QByteArray TsPacketWriter::accessUnit(bool idr, bool fourByteStart)
{
    const QByteArray start = fourByteStart ? QByteArray("\x00\x00\x00\x01", 4) : QByteArray("\x00\x00\x01", 3);
    return start + QByteArray("\x09\xF0", 2) + start + char(idr ? 0x65 : 0x41) + QByteArray("\x88\x84\x00", 3);
}

QByteArray TsPacketWriter::keyframe(qint64 pts)
{
    return packet({.payloadUnitStart = true, .randomAccess = true, .payload = pes(pts, accessUnit(true))});
}

QByteArray TsPacketWriter::markedOnly()
{
    return packet({.randomAccess = true, .payload = QByteArray(20, '\x11')});
}

QByteArray TsPacketWriter::frame(qint64 pts)
{
    return packet({.payloadUnitStart = true, .payload = pes(pts, accessUnit(false))});
}

QByteArray TsPacketWriter::nullPackets(int count)
{
    const QByteArray one = packet({.pid = 0x1FFF});
    QByteArray out;
    out.reserve(188 * qsizetype(count));
    for (int i = 0; i < count; ++i)
        out += one;
    return out;
}

QByteArray TsPacketWriter::pat(int programPid, int pointer, bool networkFirst)
{
    QByteArray entries;
    if (networkFirst)
        entries += QByteArray("\x00\x00\xE0\x10", 4);
    entries += QByteArray("\x00\x01", 2);
    entries += char(0xE0 | ((programPid >> 8) & 0x1F));
    entries += char(programPid & 0xFF);
    // Counts what follows the length field: 5 fixed bytes, the entries and 4 closing bytes, so 13
    // for one entry and 17 with the network entry.
    const int sectionLength = 5 + int(entries.size()) + 4;
    QByteArray section;
    section += char(0x00);
    section += char(0xB0 | ((sectionLength >> 8) & 0x0F));
    section += char(sectionLength & 0xFF);
    section += QByteArray("\x00\x01\xC1\x00\x00", 5);
    section += entries;
    section += QByteArray("\xDE\xAD\xBE\xEF", 4);
    return packet(
        {.pid = 0, .payloadUnitStart = true, .payload = char(pointer) + QByteArray(pointer, '\xFF') + section});
}

QByteArray TsPacketWriter::pmt(int programPid)
{
    // Program 1: PCR on the video PID, one H.264 stream.
    const QByteArray section = QByteArray("\x02\xB0\x12\x00\x01\xC1\x00\x00\xE1\x00\xF0\x00\x1B\xE1\x00\xF0\x00", 17)
        + QByteArray("\xDE\xAD\xBE\xEF", 4);
    // `programPid` changes the packet's PID, not the section. The leading zero is the pointer
    // field: the section starts right behind it.
    return packet({.pid = programPid, .payloadUnitStart = true, .payload = '\x00' + section});
}

QByteArray TsPacketWriter::groups(const QList<qint64> &pts, int fillerPackets)
{
    const QByteArray filler = nullPackets(fillerPackets);
    QByteArray out;
    out.reserve(pts.size() * (fillerPackets + 1) * 188);
    for (const qint64 stamp : pts)
        out += keyframe(stamp) + filler;
    return out;
}
