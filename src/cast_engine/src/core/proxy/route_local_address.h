#pragma once

#include <QHostAddress>

namespace cast_engine {

/// The address of this computer that the system's routing table uses to reach `peer`, found by
/// connecting a UDP socket (no datagram is sent). Null when there is no route.
QHostAddress routeLocalAddress(const QHostAddress &peer);

/// Loopback, link-local, RFC 1918, shared (100.64/10) and unique-local IPv6 addresses.
bool isNonPublicAddress(const QHostAddress &address);

} // namespace cast_engine
