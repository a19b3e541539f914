#include "core/cast/cast_engine_setup.h"

CastEngineSetup CastEngineSetup::standard()
{
    // The protocols register here in discovery order, Chromecast first, then DLNA; AirPlay has a session
    // but no discovery of its own.
    return {};
}
