/*
 * Serialises a PAT and a PMT into one 188-byte transport packet each. Both builders append the
 * section's fields in order, add the CRC last and pass the result to the wrapper, which supplies
 * the packet header and padding. The PID announced in the PAT is the one the PMT packet is sent
 * on.
 */
#include "cast_engine/core/ts/ts_psi_builder.h"

#include "cast_engine/core/ts/crc32_mpeg.h"

namespace cast_engine {

namespace {

constexpr qsizetype packetSize = 188;

void appendPid(QByteArray &bytes, int topBits, int pid)
{
    bytes.append(static_cast<char>(topBits | ((pid >> 8) & 0x1F)));
    bytes.append(static_cast<char>(pid & 0xFF));
}

void appendCrc(QByteArray &section)
{
    // The CRC covers exactly the bytes appended so far, so the section must not change afterwards.
    // It goes out most significant byte first.
    const std::uint32_t crc = Crc32Mpeg::compute(section);
    for (int shift = 24; shift >= 0; shift -= 8)
        section.append(static_cast<char>((crc >> shift) & 0xFF));
}

} // namespace

QByteArray TsPsiBuilder::buildPatPacket()
{
    QByteArray section;
    // The explicit length keeps the zero bytes, at which a plain C string would end. The section
    // length 0x0D counts what follows it: 7 bytes here, 2 of PID and 4 of CRC.
    section.append("\x00\xB0\x0D\x00\x01\xC1\x00\x00\x00\x01", 10);
    appendPid(section, 0xE0, pmtPid);
    appendCrc(section);
    return wrapPsiInTsPacket(0, section);
}

QByteArray TsPsiBuilder::buildPmtPacket(int pcrPid, const QList<TsPmtStream> &streams)
{
    // A packet holds at most 36 entries; the remuxer writes two.
    const int sectionLength = 9 + 5 * int(streams.size()) + 4;
    QByteArray section;
    section.append(char(0x02));
    section.append(static_cast<char>(0xB0 | ((sectionLength >> 8) & 0x0F)));
    section.append(static_cast<char>(sectionLength & 0xFF));
    section.append("\x00\x01\xC1\x00\x00", 5);
    appendPid(section, 0xE0, pcrPid);
    section.append("\xF0\x00", 2);
    for (const TsPmtStream &stream : streams) {
        section.append(static_cast<char>(stream.streamType & 0xFF));
        appendPid(section, 0xE0, stream.pid);
        section.append("\xF0\x00", 2);
    }
    appendCrc(section);
    return wrapPsiInTsPacket(pmtPid, section);
}

QByteArray TsPsiBuilder::wrapPsiInTsPacket(int pid, QByteArrayView section)
{
    QByteArray packet;
    packet.reserve(packetSize);
    packet.append(char(0x47));
    appendPid(packet, 0x40, pid);
    packet.append(char(0x10));
    // A pointer field of 0: the section begins with the very next byte.
    packet.append(char(0x00));
    packet.append(section.first(qMin(section.size(), packetSize - 5)));
    packet.append(packetSize - packet.size(), char(0xFF));
    return packet;
}

} // namespace cast_engine
