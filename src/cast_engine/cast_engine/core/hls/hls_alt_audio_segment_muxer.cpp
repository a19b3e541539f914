/*
 * Checks the index, then starts a coroutine that fetches both halves of the pair and hands them to
 * the remuxer.
 */
#include "cast_engine/core/hls/hls_alt_audio_segment_muxer.h"

#include "cast_engine/core/hls/hls_alt_audio_error.h"
#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Owns the pair and a share of `stream`, so neither the plan nor the source that made the call has
// to outlive the fetches.
QCoro::Task<RemuxedSegment> muxPair(HlsAltAudioPlanner planner, HlsAltAudioSegmentPair pair,
                                    std::shared_ptr<TsInterleavingMuxer> stream)
{
    auto videoFetch = planner.fetchSegment(pair.video);
    // Started before the video is awaited, so the wait is about as long as the slower fetch, not
    // the sum of both.
    auto audioFetch = planner.fetchSegment(pair.audio);
    const QByteArray video = co_await videoFetch;
    const QByteArray audio = co_await audioFetch;
    if (stream)
        co_return TsAltAudioRemuxer::mux(audio, video, *stream);
    co_return TsAltAudioRemuxer::mux(audio, video);
}

} // namespace

HlsAltAudioSegmentMuxer::HlsAltAudioSegmentMuxer(const HlsAltAudioPlanner &planner)
    : _planner(planner)
{
}

QCoro::Task<RemuxedSegment> HlsAltAudioSegmentMuxer::muxSegment(const HlsAltAudioPlan &plan, int index,
                                                                std::shared_ptr<TsInterleavingMuxer> stream) const
{
    // This method is not a coroutine itself, so the throw reaches the caller at the call and not
    // at the await.
    if (index < 0 || index >= plan.segments.size()) {
        throw HlsAltAudioError(u"segmentIndex "_s + QString::number(index) + u" out of range (0.."_s
                               + QString::number(plan.segments.size() - 1) + u')');
    }
    return muxPair(_planner, plan.segments.at(index), std::move(stream));
}

} // namespace cast_engine
