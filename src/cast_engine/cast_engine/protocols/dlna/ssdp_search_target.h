#pragma once

#include <QHostAddress>

namespace cast_engine {

/// Where the search datagram goes: the SSDP group by default; tests give a unicast address on loopback.
struct SsdpSearchTarget
{
    QHostAddress address {QStringLiteral("239.255.255.250")};
    quint16 port = 1900;
};

} // namespace cast_engine
