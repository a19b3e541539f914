#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// One Cast channel record as the receiver double sees it: the fields by their numbers, and which of
/// them the encoded bytes held.
struct CastWireMessage
{
    quint64 protocolVersion = 0;
    QString sourceId;
    QString destinationId;
    QString namespaceName;
    quint64 payloadType = 0;
    QString payloadUtf8;
    QByteArray payloadBinary;
    /// Bit n set when field n was present in the decoded bytes.
    quint32 presentFields = 0;
};

/// The Protocol Buffers wire form of the Cast record, written by hand for the receiver double so that
/// it shares no code with the engine's generated one: a fault of either side shows against the other.
namespace CastWireCodec {

/// Writes the six fields a receiver writes (all of them, in field order; payloadBinary never).
QByteArray encode(const CastWireMessage &message);
/// None when the bytes are no valid record (truncated, a wrong wire type, an unknown group).
std::optional<CastWireMessage> decode(const QByteArray &bytes);
/// The 4-byte big-endian length, then the record.
QByteArray frame(const QByteArray &record);

} // namespace CastWireCodec
