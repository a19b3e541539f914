#pragma once

#include <chrono>

namespace cast_engine {

/// What a renderer's GetPositionInfo answer says: RelTime and TrackDuration, whole seconds.
struct DlnaPositionInfo
{
    std::chrono::milliseconds position {0};
    std::chrono::milliseconds duration {0};
};

} // namespace cast_engine
