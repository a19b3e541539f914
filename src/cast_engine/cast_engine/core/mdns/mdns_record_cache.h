#pragma once

#include "cast_engine/core/mdns/dns_message.h"

#include <QList>

#include <chrono>
#include <functional>
#include <vector>

namespace cast_engine {

/// The records an mDNS client has heard, each until its TTL runs out. Bounded: when full, the record
/// nearest to expiry gives way, so a flood of answers cannot grow it. A record with TTL 0 (a goodbye)
/// removes its copy; one with the cache-flush bit makes the other records of its name and type that
/// were heard more than a second earlier expire a second later (RFC 6762 §10.2).
class MdnsRecordCache
{
public:
    /// Monotonic time.
    using Clock = std::function<std::chrono::milliseconds()>;

    static constexpr int defaultCapacity = 512;

    /// An empty clock: the steady clock.
    explicit MdnsRecordCache(int capacity = defaultCapacity, Clock clock = {});

    void insert(const DnsRecord &record);
    /// The unexpired records of a type and name, in the order they were first heard, each with the TTL
    /// it has left.
    QList<DnsRecord> find(DnsRecordType type, const DnsName &name);
    int size() const { return int(_entries.size()); }

private:
    struct Entry
    {
        DnsRecord record;
        std::chrono::milliseconds heardAt;
        std::chrono::milliseconds expiresAt;
    };

    void dropExpired(std::chrono::milliseconds now);

    int _capacity;
    Clock _clock;
    /// In the order first heard.
    std::vector<Entry> _entries;
};

} // namespace cast_engine
