#pragma once

#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/device_discovery_provider.h"
#include "cast_engine/core/discovery_manager.h"

#include <QList>

#include <functional>
#include <map>
#include <memory>

/// How the cast controller builds a casting engine, at start and after each reset: the discovery
/// providers in discovery order (Chromecast, then DLNA) and one session factory per protocol. Each
/// protocol adds its provider and its session here; a receiver of a protocol without them is never found.
struct CastEngineSetup
{
    using ProviderFactory = std::function<std::shared_ptr<cast_engine::DeviceDiscoveryProvider>()>;
    using SessionFactory = std::function<std::shared_ptr<cast_engine::CastSession>(const cast_engine::CastDevice &)>;

    QList<ProviderFactory> providers;
    std::map<cast_engine::CastProtocol, SessionFactory> sessions;
    cast_engine::CastTimings timings;
    /// Empty: the manager's own detection of this computer's address.
    cast_engine::DiscoveryManager::LocalAddressDetector localAddressDetector;

    /// The product's engine: every protocol built into this client.
    static CastEngineSetup standard();
};
