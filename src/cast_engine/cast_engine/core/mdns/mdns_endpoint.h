#pragma once

#include <QHostAddress>

namespace cast_engine {

/// Where an mDNS client asks and which port it listens on: the mDNS group and port by default. A
/// unicast address (a test's responder on loopback) joins no group and sends only there.
struct MdnsEndpoint
{
    QHostAddress group {QStringLiteral("224.0.0.251")};
    quint16 port = 5353;
    quint16 bindPort = 5353;
};

} // namespace cast_engine
