#pragma once

#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/device_discovery_provider.h"
#include "cast_engine/core/mdns/mdns_service_info.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace cast_engine {

/// Finds Google Cast receivers: browses "_googlecast._tcp.local" by mDNS and names each receiver from
/// its TXT keys "fn" and "id" (or "deviceid"). Of the instances with the same id, the first found in a
/// search is the one reported.
///
/// A search lasts `mdnsSearch` whatever time-out it is given, or less when the lookup ends first. Its
/// timer belongs to it alone: stopDiscovery cancels it, so a search started soon after another is never
/// cut short by the earlier one.
class ChromecastDiscoveryProvider : public DeviceDiscoveryProvider
{
    Q_OBJECT

public:
    /// A stream of the resolved instances of a service type.
    using Lookup = std::function<EventStream<MdnsServiceInfo>(const QString &serviceType)>;

    static inline const QString serviceType = QStringLiteral("_googlecast._tcp.local");

    /// TXT "fn"; else the part of the instance name before its first "._" when that does not stand
    /// first; else the whole name.
    static QString friendlyName(const MdnsServiceInfo &service);
    /// TXT "id"; else "deviceid"; else the empty text.
    static QString deviceId(const MdnsServiceInfo &service);
    /// A Chromecast device at the service's address and CASTV2 port, with the TXT entries as its metadata.
    static CastDevice toChromecastDevice(const MdnsServiceInfo &service);

    /// An empty lookup: MdnsDiscovery::discover over the real mDNS client, with these timings.
    explicit ChromecastDiscoveryProvider(Lookup lookup = {}, CastTimings timings = {}, QObject *parent = nullptr);
    ~ChromecastDiscoveryProvider() override;

    CastProtocol protocol() const override { return CastProtocol::Chromecast; }
    EventStream<QList<CastDevice>> startDiscovery(std::chrono::milliseconds timeout) override;
    void stopDiscovery() override;
    void dispose() override;

private:
    void onServiceFound(const MdnsServiceInfo &service);
    void publish();

    Lookup _lookup;
    CastTimings _timings;
    std::optional<EventSource<QList<CastDevice>>> _output;
    Subscription _serviceSubscription;
    /// The devices found in this search by id, in the order found.
    QStringList _order;
    QHash<QString, CastDevice> _found;
    QTimer _searchTimer;
};

} // namespace cast_engine
