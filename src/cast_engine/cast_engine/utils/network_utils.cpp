/*
 * Picks the host's own IPv4 address to show a given receiver, and holds the text helpers for
 * addresses and durations. The choice filters the host's addresses once and then tries ever weaker
 * evidence: the kernel's route, the interface subnets, equal leading parts, and finally the order
 * of the list. The network comes in as a parameter, so the outcome depends on that object and the
 * target alone.
 */
#include "cast_engine/utils/network_utils.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Loopback goes too, because another device cannot reach it; a target on this host gets its answer
// separately.
bool isUsable(const QHostAddress &address)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const quint32 value = address.toIPv4Address();
    return !address.isLoopback() && !address.isLinkLocal() && !address.isMulticast() && !address.isBroadcast()
        && value != 0;
}

// isEqual() compares tolerantly by default, so a route address reported as IPv4-mapped IPv6 still
// matches its plain IPv4 entry.
bool contains(const QList<HostNetwork::InterfaceAddress> &addresses, const QHostAddress &address)
{
    return std::any_of(addresses.cbegin(), addresses.cend(),
                       [&address](const auto &entry) { return entry.address.isEqual(address); });
}

} // namespace

QCoro::Task<std::optional<QString>> NetworkUtils::getLocalIpAddress(std::optional<QString> targetDeviceIp,
                                                                    std::shared_ptr<const HostNetwork> network)
{
    if (!network)
        network = HostNetwork::system();
    // Nothing is awaited, so the interface and route queries run on the calling thread.
    co_return chooseLocalIpAddress(*network, targetDeviceIp);
}

std::optional<QString> NetworkUtils::chooseLocalIpAddress(const HostNetwork &network,
                                                          const std::optional<QString> &targetDeviceIp)
{
    QList<HostNetwork::InterfaceAddress> collected = network.ipv4Addresses();
    collected.removeIf([](const auto &entry) { return !isUsable(entry.address); });
    // This comes before the loopback case, so a host without a usable address gets none even for a
    // loopback target.
    if (collected.isEmpty())
        return std::nullopt;

    const bool privateTarget = targetDeviceIp && isPrivateAddress(*targetDeviceIp);
    const auto acceptable = [privateTarget](const QHostAddress &address) {
        return !privateTarget || isPrivateAddress(address.toString());
    };

    if (targetDeviceIp) {
        const QHostAddress target(*targetDeviceIp);
        if (target.protocol() == QAbstractSocket::IPv4Protocol) {
            // A receiver on this host is reached over loopback, never over a LAN address.
            if (target.isLoopback())
                return u"127.0.0.1"_s;
            // The route is what the receiver will actually see; a /24 guess picks virtual adapters
            // on multi-homed hosts.
            if (const auto routed = network.sourceAddressTowards(target)) {
                // A routed address that was filtered out, such as a link-local one, or that is
                // public for a private target, is ignored and the weaker rules decide.
                if (contains(collected, *routed) && acceptable(*routed))
                    return routed->toString();
            }
            for (const auto &entry : std::as_const(collected)) {
                // Length -1 means unknown, and length 0 would match every target.
                if (entry.prefixLength > 0 && target.isInSubnet(entry.address, entry.prefixLength))
                    return entry.address.toString();
            }
        }
        if (const auto prefix = subnetPrefix(*targetDeviceIp)) {
            for (const auto &entry : std::as_const(collected)) {
                if (subnetPrefix(entry.address.toString()) == prefix)
                    return entry.address.toString();
            }
        }
    }
    for (const auto &entry : std::as_const(collected)) {
        if (isPrivateAddress(entry.address.toString()))
            return entry.address.toString();
    }
    if (privateTarget)
        return std::nullopt;
    // The list cannot be empty here, because that case returned at the start.
    return collected.constFirst().address.toString();
}

bool NetworkUtils::isPrivateAddress(const QString &address)
{
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4)
        return false;
    bool firstOk = false;
    bool secondOk = false;
    const int first = parts.at(0).toInt(&firstOk);
    const int second = parts.at(1).toInt(&secondOk);
    if (!firstOk || !secondOk)
        return false;
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}

std::optional<QString> NetworkUtils::subnetPrefix(const QString &address)
{
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    return parts.mid(0, 3).join(u'.');
}

QString NetworkUtils::formatDuration(std::chrono::milliseconds duration)
{
    // A negative position has no hours:minutes:seconds form; a seek there means the start.
    const auto totalSeconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    const auto pad = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
    // Part seconds are cut off, and hours are not wrapped: 59999 ms gives "00:00:59", 360000 s
    // gives "100:00:00".
    return pad(totalSeconds / 3600) + u':' + pad(totalSeconds / 60 % 60) + u':' + pad(totalSeconds % 60);
}

} // namespace cast_engine
