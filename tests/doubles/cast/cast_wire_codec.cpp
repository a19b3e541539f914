/*
 * Turns a CastWireMessage into Protocol Buffers bytes and back, and puts the length in front of a
 * record. Each field is a key, holding the field number and a wire type, followed by its value.
 * Decoding walks one offset through the bytes and gives up at the first malformed field, while
 * well-formed fields it does not know are stepped over.
 */
#include "doubles/cast/cast_wire_codec.h"

#include <QtEndian>

namespace CastWireCodec {

namespace {

// Seven bits go into each byte, lowest first, with the top bit set while more follow: 300 becomes
// AC 02 in hex.
void writeVarint(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

void writeVarintField(QByteArray &out, int number, quint64 value)
{
    writeVarint(out, quint64(number) << 3);
    writeVarint(out, value);
}

void writeBytesField(QByteArray &out, int number, const QByteArray &bytes)
{
    // Wire type 2 says that a length and that many bytes follow; field 6 gives the key 6 * 8 + 2 =
    // 50.
    writeVarint(out, (quint64(number) << 3) | 2);
    writeVarint(out, quint64(bytes.size()));
    out.append(bytes);
}

std::optional<quint64> readVarint(const QByteArray &bytes, qsizetype &at)
{
    quint64 value = 0;
    // The shifts run from 0 to 63, ten bytes at most; a tenth byte that still announces another
    // gives no value.
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= bytes.size())
            return std::nullopt;
        const auto byte = quint8(bytes.at(at++));
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

} // namespace

QByteArray encode(const CastWireMessage &message)
{
    QByteArray out;
    writeVarintField(out, 1, message.protocolVersion);
    writeBytesField(out, 2, message.sourceId.toUtf8());
    writeBytesField(out, 3, message.destinationId.toUtf8());
    writeBytesField(out, 4, message.namespaceName.toUtf8());
    writeVarintField(out, 5, message.payloadType);
    writeBytesField(out, 6, message.payloadUtf8.toUtf8());
    return out;
}

std::optional<CastWireMessage> decode(const QByteArray &bytes)
{
    CastWireMessage message;
    qsizetype at = 0;
    // Empty input gives a message of defaults with no field present, and of a repeated field the
    // last value stays.
    while (at < bytes.size()) {
        const std::optional<quint64> key = readVarint(bytes, at);
        if (!key)
            return std::nullopt;
        const auto number = int(*key >> 3);
        const int wireType = int(*key & 7);
        if (number == 0)
            return std::nullopt;
        if (wireType == 0) {
            const std::optional<quint64> value = readVarint(bytes, at);
            if (!value)
                return std::nullopt;
            if (number == 1)
                message.protocolVersion = *value;
            else if (number == 5)
                message.payloadType = *value;
        } else if (wireType == 2) {
            const std::optional<quint64> length = readVarint(bytes, at);
            // Compared unsigned and before the cast, so an enormous length is refused instead of
            // becoming a negative size.
            if (!length || *length > quint64(bytes.size() - at))
                return std::nullopt;
            const QByteArray value = bytes.mid(at, qsizetype(*length));
            at += qsizetype(*length);
            switch (number) {
            case 2:
                message.sourceId = QString::fromUtf8(value);
                break;
            case 3:
                message.destinationId = QString::fromUtf8(value);
                break;
            case 4:
                message.namespaceName = QString::fromUtf8(value);
                break;
            case 6:
                message.payloadUtf8 = QString::fromUtf8(value);
                break;
            case 7:
                message.payloadBinary = value;
                break;
            default:
                break;
            }
        } else if (wireType == 1 || wireType == 5) {
            // Fixed-width values, 8 bytes for type 1 and 4 for type 5, belong to no field kept
            // here and are skipped.
            const qsizetype width = wireType == 1 ? 8 : 4;
            if (bytes.size() - at < width)
                return std::nullopt;
            at += width;
        } else {
            return std::nullopt;
        }
        // Marks the field number whatever its wire type was; numbers from 32 up have no bit in the
        // mask.
        if (number < 32)
            message.presentFields |= 1u << number;
    }
    return message;
}

QByteArray frame(const QByteArray &record)
{
    QByteArray length(4, Qt::Uninitialized);
    // Fills all four bytes left uninitialized above: a record of 300 bytes gets 00 00 01 2C in
    // hex.
    qToBigEndian(quint32(record.size()), length.data());
    return length + record;
}

} // namespace CastWireCodec
