#pragma once

#include "cast_engine/core/mdns/dns_message.h"

#include <QByteArray>
#include <QByteArrayView>

namespace cast_engine {

/// Writes and reads DNS messages in the wire format (RFC 1035) with name compression.
///
/// Every datagram read is hostile input: a compression pointer must point before the name (or part of
/// a name) that holds it, and at most `maxPointersPerName` are followed; labels and names keep their
/// length limits; the header's counts cannot claim more records than the datagram has room for; every
/// record's data must fill its declared length exactly. A datagram that breaks a rule raises
/// DnsFormatError and nothing of it is used.
class DnsMessageCodec
{
public:
    static constexpr int headerBytes = 12;
    static constexpr int maxPointersPerName = 16;

    /// Compresses every name against the names written before it, in record data too.
    static QByteArray encode(const DnsMessage &message);
    static DnsMessage decode(QByteArrayView datagram);
};

} // namespace cast_engine
