#pragma once

#include "cast_engine/core/event_stream.h"
#include "cast_engine/core/mdns/dns_message.h"

namespace cast_engine {

/// What the DNS-SD walk asks of an mDNS client. Lives on the application's event loop.
class MdnsQueryClient
{
public:
    virtual ~MdnsQueryClient() = default;

    /// Opens the client's sockets; raises std::runtime_error when it can have none at all.
    virtual void start() = 0;
    /// Asks for the records of a type and name. A single-listener stream of the matching records, each
    /// once; it ends by itself a while after the question, or at once with the answers the client
    /// already holds.
    virtual EventStream<DnsRecord> lookup(DnsRecordType type, const DnsName &name) = 0;
    /// Closes the sockets and ends every lookup that still runs.
    virtual void stop() = 0;
};

} // namespace cast_engine
