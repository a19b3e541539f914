/*
 * Answers two questions about the host's IPv4 network from live system data: which addresses its
 * running interfaces hold, and which of them the kernel would send from towards a target. Both
 * methods ask the system again on every call and the object keeps no state, so a result may be
 * outdated as soon as an interface changes.
 */
#include "cast_engine/utils/host_network.h"

#include <QNetworkInterface>
#include <QUdpSocket>

namespace cast_engine {

namespace {

class SystemHostNetwork final : public HostNetwork
{
public:
    QList<InterfaceAddress> ipv4Addresses() const override
    {
        QList<InterfaceAddress> addresses;
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &interface : interfaces) {
            const auto flags = interface.flags();
            if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
                continue;
            const auto entries = interface.addressEntries();
            for (const QNetworkAddressEntry &entry : entries) {
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    addresses.append({interface.name(), entry.ip(), entry.prefixLength()});
            }
        }
        return addresses;
    }

    std::optional<QHostAddress> sourceAddressTowards(const QHostAddress &target) const override
    {
        // Connecting a UDP socket only asks the kernel for a route; no datagram leaves the host.
        QUdpSocket probe;
        probe.connectToHost(target, discardPort);
        // The state is read at once, without waiting, so a target the kernel has no route for
        // counts as unknown.
        if (probe.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        const QHostAddress local = probe.localAddress();
        // The wildcard address names no interface, so it is no answer either.
        if (local.isNull() || local == QHostAddress::AnyIPv4)
            return std::nullopt;
        return local;
    }

private:
    static constexpr quint16 discardPort = 9;
};

} // namespace

std::shared_ptr<const HostNetwork> HostNetwork::system()
{
    return std::make_shared<SystemHostNetwork>();
}

} // namespace cast_engine
