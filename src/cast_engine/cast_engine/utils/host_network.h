#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace cast_engine {

/// What the engine needs to know of the host's network: its IPv4 addresses and, where the platform can
/// tell, which of them it would send from towards a receiver. Tests replace it with a table.
class HostNetwork
{
public:
    struct InterfaceAddress
    {
        QString interfaceName;
        QHostAddress address;
        /// Length of the interface's network prefix, or -1 when unknown.
        int prefixLength = -1;
    };

    virtual ~HostNetwork() = default;

    /// IPv4 addresses of the interfaces that are up, interface by interface in the platform's order.
    virtual QList<InterfaceAddress> ipv4Addresses() const = 0;
    /// The local address the routing table would use to reach target, or none when it cannot tell.
    /// Sends nothing.
    virtual std::optional<QHostAddress> sourceAddressTowards(const QHostAddress &target) const = 0;

    /// The host's real interfaces and routing table.
    static std::shared_ptr<const HostNetwork> system();
};

} // namespace cast_engine
