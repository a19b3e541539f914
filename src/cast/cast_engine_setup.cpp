/*
 * Assembles the factories a casting engine is built from, two for discovery and three for
 * sessions. Each factory creates a new object per call, so one setup can serve several engines in
 * turn.
 */
#include "cast/cast_engine_setup.h"

#include "cast_engine/protocols/airplay/airplay_session.h"
#include "cast_engine/protocols/chromecast/chromecast_discovery_provider.h"
#include "cast_engine/protocols/chromecast/chromecast_session.h"
#include "cast_engine/protocols/dlna/dlna_discovery_provider.h"
#include "cast_engine/protocols/dlna/dlna_session.h"

CastEngineSetup CastEngineSetup::standard()
{
    // The protocols register here in discovery order, Chromecast first, then DLNA; AirPlay has a session
    // but no discovery of its own.
    CastEngineSetup setup;
    // The factories capture this copy by value because setup is a local that gets returned.
    // Changing the timings of the returned setup therefore does not reach them.
    const cast_engine::CastTimings timings = setup.timings;
    setup.providers.append([timings] {
        return std::make_shared<cast_engine::ChromecastDiscoveryProvider>(
            cast_engine::ChromecastDiscoveryProvider::Lookup(), timings);
    });
    setup.providers.append([timings] {
        return std::make_shared<cast_engine::DlnaDiscoveryProvider>(
            cast_engine::DlnaDiscoveryProvider::SocketBinder(),
            cast_engine::DlnaDiscoveryProvider::DescriptionFetcher(), cast_engine::SsdpSearchTarget(), timings);
    });
    // Filed under the protocol because the engine's session factory looks it up by
    // device.protocol(); a protocol without an entry here gets a null session.
    setup.sessions[cast_engine::CastProtocol::Chromecast] = [timings](const cast_engine::CastDevice &device) {
        return std::static_pointer_cast<cast_engine::CastSession>(
            std::make_shared<cast_engine::ChromecastSession>(device, timings));
    };
    setup.sessions[cast_engine::CastProtocol::Airplay] = [timings](const cast_engine::CastDevice &device) {
        return std::static_pointer_cast<cast_engine::CastSession>(
            std::make_shared<cast_engine::AirPlaySession>(device, timings));
    };
    setup.sessions[cast_engine::CastProtocol::Dlna] = [timings](const cast_engine::CastDevice &device) {
        return std::static_pointer_cast<cast_engine::CastSession>(
            cast_engine::DlnaSession::fromDevice(device, timings));
    };
    return setup;
}
