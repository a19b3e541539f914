#pragma once

#include "cast_engine/core/mdns/dns_name.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace cast_engine {

/// The record types the discovery reads; any other type is carried as raw data.
enum class DnsRecordType : quint16 { A = 1, Ptr = 12, Txt = 16, Srv = 33 };

/// The Internet class, the only one mDNS uses.
inline constexpr quint16 dnsClassInternet = 1;

struct DnsQuestion
{
    DnsName name;
    DnsRecordType type = DnsRecordType::Ptr;
    quint16 recordClass = dnsClassInternet;
    /// The mDNS "QU" bit: the asker would take a unicast answer.
    bool unicastResponse = false;

    friend bool operator==(const DnsQuestion &, const DnsQuestion &) = default;
};

/// One resource record. Which data fields count depends on the type: `target` for PTR (the domain name)
/// and SRV (the host), `priority`, `weight` and `port` for SRV, `ipv4` for A, `strings` for TXT, and
/// `rawData` for every other type.
struct DnsRecord
{
    DnsName name;
    DnsRecordType type = DnsRecordType::A;
    quint16 recordClass = dnsClassInternet;
    /// The mDNS cache-flush bit: this record replaces the earlier ones of its name and type.
    bool cacheFlush = false;
    /// Seconds.
    quint32 ttl = 0;

    DnsName target;
    quint16 priority = 0;
    quint16 weight = 0;
    quint16 port = 0;
    quint32 ipv4 = 0;
    QList<QByteArray> strings;
    QByteArray rawData;

    /// A TXT record's strings as UTF-8, separated by line feeds.
    QString text() const;
    /// The same record whatever its TTL and cache-flush bit: owner, type, class and data.
    bool hasSameData(const DnsRecord &other) const;

    friend bool operator==(const DnsRecord &, const DnsRecord &) = default;
};

struct DnsMessage
{
    quint16 id = 0;
    /// The header's flag word: QR, opcode, AA, TC, RD, RA, Z, AD, CD and the response code.
    quint16 flags = 0;
    QList<DnsQuestion> questions;
    QList<DnsRecord> answers;
    QList<DnsRecord> authorities;
    QList<DnsRecord> additionals;

    static constexpr quint16 responseFlag = 0x8000;
    static constexpr quint16 authoritativeFlag = 0x0400;

    bool isResponse() const { return flags & responseFlag; }
    int opcode() const { return (flags >> 11) & 0xF; }
    int responseCode() const { return flags & 0xF; }

    friend bool operator==(const DnsMessage &, const DnsMessage &) = default;
};

} // namespace cast_engine
