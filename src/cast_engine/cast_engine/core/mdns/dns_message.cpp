/*
 * Compares DNS records by only those data fields that their type uses, so values left in the
 * others do not count, and joins a record's strings into text.
 */
#include "cast_engine/core/mdns/dns_message.h"

#include <QStringList>

namespace cast_engine {

QString DnsRecord::text() const
{
    QStringList lines;
    lines.reserve(strings.size());
    for (const QByteArray &string : strings)
        lines.append(QString::fromUtf8(string));
    return lines.join(u'\n');
}

bool DnsRecord::hasSameData(const DnsRecord &other) const
{
    if (type != other.type || recordClass != other.recordClass || !(name == other.name))
        return false;
    // A type outside the four enumerators matches no case and falls through to the raw bytes.
    switch (type) {
    case DnsRecordType::A:
        return ipv4 == other.ipv4;
    case DnsRecordType::Ptr:
        return target == other.target;
    case DnsRecordType::Srv:
        return target == other.target && port == other.port && priority == other.priority && weight == other.weight;
    case DnsRecordType::Txt:
        return strings == other.strings;
    }
    return rawData == other.rawData;
}

} // namespace cast_engine
