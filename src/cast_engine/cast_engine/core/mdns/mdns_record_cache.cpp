/*
 * Keeps heard records in a flat list, each with the time it was last heard and the time it
 * expires. insert() and find() read the clock once and drop expired entries before they search. No
 * timer runs, so between calls expired entries stay in the list and still count in size().
 */
#include "cast_engine/core/mdns/mdns_record_cache.h"

#include <algorithm>

namespace cast_engine {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds flushGrace = std::chrono::seconds(1);

milliseconds steadyNow()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

// A capacity below one becomes one, because insert() dereferences the soonest entry of a full
// list, which must not be empty.
MdnsRecordCache::MdnsRecordCache(int capacity, Clock clock)
    : _capacity(std::max(1, capacity))
    , _clock(clock ? std::move(clock) : Clock(steadyNow))
{
}

void MdnsRecordCache::insert(const DnsRecord &record)
{
    const milliseconds now = _clock();
    dropExpired(now);
    const auto same = std::find_if(_entries.begin(), _entries.end(),
                                   [&record](const Entry &entry) { return entry.record.hasSameData(record); });
    if (record.ttl == 0) {
        if (same != _entries.end())
            _entries.erase(same);
        return;
    }
    if (record.cacheFlush) {
        for (Entry &entry : _entries) {
            // An entry heard 5 s ago is cut to 1 s more, while one heard 0.5 s ago stays, as it
            // may belong to the same set of answers.
            if (entry.record.type == record.type && entry.record.name == record.name && entry.heardAt + flushGrace < now
                && !entry.record.hasSameData(record))
                entry.expiresAt = std::min(entry.expiresAt, now + flushGrace);
        }
    }
    const milliseconds expiresAt = now + std::chrono::seconds(record.ttl);
    // Updated in place, which keeps the first-heard order.
    if (same != _entries.end()) {
        same->record = record;
        same->heardAt = now;
        same->expiresAt = expiresAt;
        return;
    }
    if (int(_entries.size()) >= _capacity) {
        const auto soonest = std::min_element(_entries.begin(), _entries.end(),
                                              [](const Entry &a, const Entry &b) { return a.expiresAt < b.expiresAt; });
        // The newcomer would be the first to expire, so it is the one left out.
        if (soonest->expiresAt > expiresAt)
            return;
        _entries.erase(soonest);
    }
    _entries.push_back({record, now, expiresAt});
}

QList<DnsRecord> MdnsRecordCache::find(DnsRecordType type, const DnsName &name)
{
    const milliseconds now = _clock();
    dropExpired(now);
    QList<DnsRecord> found;
    for (const Entry &entry : _entries) {
        if (entry.record.type != type || !(entry.record.name == name))
            continue;
        DnsRecord record = entry.record;
        // Whole seconds, rounded down: 2.9 s gives 2. With 0.4 s left the result is 0, raised to 1
        // because a TTL of 0 means a goodbye.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(entry.expiresAt - now);
        record.ttl = quint32(std::max<qint64>(1, left.count()));
        found.append(record);
    }
    return found;
}

void MdnsRecordCache::dropExpired(milliseconds now)
{
    std::erase_if(_entries, [now](const Entry &entry) { return entry.expiresAt <= now; });
}

} // namespace cast_engine
