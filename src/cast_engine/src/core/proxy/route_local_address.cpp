/*
 * Finds the local address that faces a peer, and sorts addresses into public and non-public by
 * their range. The two helpers are independent of each other.
 */
#include "cast_engine/src/core/proxy/route_local_address.h"

#include <QUdpSocket>

namespace cast_engine {

QHostAddress routeLocalAddress(const QHostAddress &peer)
{
    QUdpSocket socket;
    // The discard port: connecting a UDP socket only asks the kernel for a route.
    socket.connectToHost(peer, 9);
    // Blocks the calling thread for at most one second.
    if (!socket.waitForConnected(1000))
        return {};
    return socket.localAddress();
}

bool isNonPublicAddress(const QHostAddress &address)
{
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return true;
    static const std::pair<QHostAddress, int> privateSubnets[] = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
    };
    for (const auto &subnet : privateSubnets) {
        if (address.isInSubnet(subnet))
            return true;
    }
    return false;
}

} // namespace cast_engine
