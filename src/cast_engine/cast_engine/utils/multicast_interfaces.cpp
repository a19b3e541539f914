/*
 * Narrows the system's interfaces to those that can carry an IPv4 multicast search, reading them
 * afresh on each call. The list is empty when none qualifies, for example on an offline host.
 */
#include "cast_engine/utils/multicast_interfaces.h"

#include <algorithm>

namespace cast_engine {

QList<QNetworkInterface> multicastInterfaces()
{
    QList<QNetworkInterface> chosen;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &candidate : all) {
        const auto flags = candidate.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::CanMulticast)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = candidate.addressEntries();
        // One IPv4 address is enough; an interface with IPv6 addresses alone is dropped.
        const bool hasV4 = std::any_of(entries.cbegin(), entries.cend(), [](const QNetworkAddressEntry &entry) {
            return entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
        });
        if (hasV4)
            chosen.append(candidate);
    }
    return chosen;
}

} // namespace cast_engine
