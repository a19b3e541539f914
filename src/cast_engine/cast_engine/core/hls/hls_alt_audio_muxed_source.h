#pragma once

#include "cast_engine/core/hls/hls_alt_audio_plan.h"
#include "cast_engine/core/hls/hls_alt_audio_segment_muxer.h"
#include "cast_engine/core/hls/hls_muxed_audio_source.h"
#include "cast_engine/core/ts/ts_interleaving_muxer.h"

#include <memory>

namespace cast_engine {

/// The muxed segments of "/ts-stream/" for a master with alternate audio: a fresh plan per request,
/// then one muxed segment after the other, as one stream whose continuity counters run on from segment
/// to segment. A pair that fails yields nothing and is left out.
class HlsAltAudioMuxedSource : public HlsMuxedAudioSource
{
public:
    explicit HlsAltAudioMuxedSource(const UpstreamFetcher &fetcher);

    QCoro::Task<std::optional<QList<double>>> plan(QString masterUrl) override;
    QCoro::Task<QByteArray> muxedSegment(int index) override;

    /// The factory that the "/ts-stream/" handler is given.
    static HlsMuxedAudioSourceFactory factory();

private:
    HlsAltAudioPlanner _planner;
    HlsAltAudioSegmentMuxer _muxer;
    /// Shared with the running tasks, which may outlast the source.
    std::shared_ptr<HlsAltAudioPlan> _plan = std::make_shared<HlsAltAudioPlan>();
    std::shared_ptr<TsInterleavingMuxer> _stream = std::make_shared<TsInterleavingMuxer>();
};

} // namespace cast_engine
