#pragma once

#include "cast_engine/utils/host_network.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace cast_engine {

/// The engine's network helpers; no state of their own.
class NetworkUtils
{
public:
    NetworkUtils() = delete;

    /// The host's own IPv4 address in dotted form, for the self filter of discovery (no target) and for
    /// the address the local proxy listens on (the receiver as target). With a target, the address the
    /// routing table uses towards it wins; then one on the target's subnet, then one with its /24
    /// prefix, then the first private one. A private-range target never gets a public address, and
    /// "0.0.0.0" is never chosen. None when the host has no usable address. A null network means the
    /// real one.
    static QCoro::Task<std::optional<QString>> getLocalIpAddress(std::optional<QString> targetDeviceIp = std::nullopt,
                                                                 std::shared_ptr<const HostNetwork> network = nullptr);
    /// The same choice, synchronously.
    static std::optional<QString> chooseLocalIpAddress(const HostNetwork &network,
                                                       const std::optional<QString> &targetDeviceIp = std::nullopt);

    /// 10/8, 172.16/12 and 192.168/16, judged by the first two dotted parts only.
    static bool isPrivateAddress(const QString &address);
    /// The first three dotted parts of a four-part text ("192.168.1.20" gives "192.168.1").
    static std::optional<QString> subnetPrefix(const QString &address);
    /// Hours, minutes and seconds, each at least two digits: 3725 s gives "01:02:05".
    static QString formatDuration(std::chrono::milliseconds duration);
};

} // namespace cast_engine
