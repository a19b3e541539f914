#pragma once

#include <QList>
#include <QNetworkInterface>

namespace cast_engine {

/// Every interface a multicast search goes out on: up, multicast-capable, not loopback, with an IPv4
/// address, in the platform's order. Sending on each of them, rather than on the default multicast
/// route, still reaches the television on the real LAN of a PC with virtual adapters.
QList<QNetworkInterface> multicastInterfaces();

} // namespace cast_engine
