#pragma once

#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/event_stream.h"
#include "cast_engine/core/mdns/mdns_query_client.h"
#include "cast_engine/core/mdns/mdns_service_info.h"

#include <QString>

#include <functional>
#include <memory>

namespace cast_engine {

/// The DNS-SD walk over an mDNS query client: the PTR records of a service type in three rounds, then
/// the SRV, address and TXT records of every instance heard of.
class MdnsDiscovery
{
public:
    using ClientFactory = std::function<std::unique_ptr<MdnsQueryClient>()>;

    /// A single-listener stream with one item per resolved address of every instance found; it ends
    /// when the walk is over, at once and empty when the client cannot start. A failure of one
    /// instance's SRV or address lookup skips that instance or record, a TXT failure leaves keys out;
    /// only a failing PTR lookup ends the stream with its error. Cancelling the subscription stops the
    /// walk and its client at the walk's next step. An empty factory makes the real UDP client on the
    /// mDNS group.
    static EventStream<MdnsServiceInfo> discover(const QString &serviceType, ClientFactory makeClient = {},
                                                 CastTimings timings = {});
};

} // namespace cast_engine
