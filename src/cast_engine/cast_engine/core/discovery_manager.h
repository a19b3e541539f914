#pragma once

#include "cast_engine/core/cast_device.h"
#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/device_discovery_provider.h"
#include "cast_engine/core/event_stream.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cast_engine {

/// Runs one discovery round at a time over a fixed list of providers and publishes the merged,
/// de-duplicated and filtered receiver list each time a provider reports. Lives on the application's
/// event loop; a round ends by its own timer, stopDiscovery, the next startDiscovery or dispose.
class DiscoveryManager : public QObject
{
    Q_OBJECT

public:
    /// Yields the host's own IPv4 address, or none; defaults to NetworkUtils::getLocalIpAddress().
    using LocalAddressDetector = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit DiscoveryManager(QList<std::shared_ptr<DeviceDiscoveryProvider>> providers, CastTimings timings = {},
                              LocalAddressDetector localAddressDetector = {}, QObject *parent = nullptr);
    ~DiscoveryManager() override;

    const QList<std::shared_ptr<DeviceDiscoveryProvider>> &providers() const { return _providers; }
    /// The address the self filter uses, once a detection has completed.
    const std::optional<QString> &localAddress() const { return _localAddress; }

    /// Ends any running round and starts a new one. Broadcast; each event is the whole merged list; the
    /// stream ends with the round (at once when there are no providers).
    EventStream<QList<CastDevice>> startDiscovery();
    /// Ends the round; harmless when none runs.
    void stopDiscovery();
    /// stopDiscovery, then dispose of every provider in list order.
    void dispose();

private:
    QCoro::Task<void> _detectLocalAddress();
    void _emitCombined();
    bool _shouldFilter(const CastDevice &device) const;

    const QList<std::shared_ptr<DeviceDiscoveryProvider>> _providers;
    std::vector<Subscription> _subscriptions;
    QList<std::shared_ptr<DeviceDiscoveryProvider>> _activeProviders;
    std::optional<EventSource<QList<CastDevice>>> _output;
    QTimer _roundTimer;
    std::optional<QString> _localAddress;
    /// In the order the providers first reported in this round.
    std::vector<std::pair<int, QList<CastDevice>>> _latestLists;
    CastTimings _timings;
    LocalAddressDetector _localAddressDetector;
};

} // namespace cast_engine
