#pragma once

#include "cast_engine/core/hls/hls_alt_audio_plan.h"
#include "cast_engine/core/hls/hls_alt_audio_planner.h"
#include "cast_engine/core/ts/remuxed_segment.h"

#include <QCoroTask>

#include <memory>

namespace cast_engine {

class TsInterleavingMuxer;

/// Builds one muxed segment of a plan on request: fetches its video and audio segments at the same
/// time through the planner's fetches and remuxes them. Nothing is cached.
class HlsAltAudioSegmentMuxer
{
public:
    explicit HlsAltAudioSegmentMuxer(const HlsAltAudioPlanner &planner);

    /// The muxed segment `index` (from 0), as the next segment of `stream`'s muxer when given (its
    /// continuity counters carry on), else standing alone. Throws `HlsAltAudioError` for an index out of
    /// range or a failed fetch, `TsScanError` for a PAT that runs past its segment.
    QCoro::Task<RemuxedSegment> muxSegment(const HlsAltAudioPlan &plan, int index,
                                           std::shared_ptr<TsInterleavingMuxer> stream = {}) const;

private:
    HlsAltAudioPlanner _planner;
};

} // namespace cast_engine
