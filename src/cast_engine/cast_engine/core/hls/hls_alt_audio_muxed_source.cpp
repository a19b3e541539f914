/*
 * Adapts the alternate-audio planner and muxer to an interface whose failures are empty results
 * instead of exceptions. `plan` has to finish before segments are asked for, because it fills the
 * shared plan that `muxedSegment` reads; until then that plan is empty and each index is out of
 * range. The segments also share one muxer, so they are to be requested one after the other in
 * playback order.
 */
#include "cast_engine/core/hls/hls_alt_audio_muxed_source.h"

#include "cast_engine/core/proxy/proxy_log.h"

namespace cast_engine {

namespace {

QCoro::Task<std::optional<QList<double>>> planInto(HlsAltAudioPlanner planner, QString masterUrl,
                                                   std::shared_ptr<HlsAltAudioPlan> target)
{
    // The shared plan is written only on success, so a failed attempt leaves what was there
    // before.
    try {
        auto planning = planner.plan(masterUrl);
        const std::optional<HlsAltAudioPlan> plan = co_await planning;
        if (!plan)
            co_return std::nullopt;
        *target = *plan;
        QList<double> durations;
        for (const HlsAltAudioSegmentPair &pair : plan->segments)
            durations.append(pair.duration);
        co_return durations;
    } catch (const std::exception &error) {
        qCWarning(lcProxy) << "no alternate-audio plan:" << error.what();
        co_return std::nullopt;
    }
}

QCoro::Task<QByteArray> muxOrNothing(HlsAltAudioSegmentMuxer muxer, std::shared_ptr<HlsAltAudioPlan> plan, int index,
                                     std::shared_ptr<TsInterleavingMuxer> stream)
{
    try {
        // The pair is copied out of the plan before the first suspension, so the running task does
        // not read the plan again.
        auto muxing = muxer.muxSegment(*plan, index, std::move(stream));
        const RemuxedSegment segment = co_await muxing;
        co_return segment.bytes;
    } catch (const std::exception &error) {
        qCInfo(lcProxy) << "muxed segment" << index << "left out:" << error.what();
        co_return QByteArray();
    }
}

} // namespace

// `_muxer` is built from `_planner`, so `_planner` has to stay declared before it.
HlsAltAudioMuxedSource::HlsAltAudioMuxedSource(const UpstreamFetcher &fetcher)
    : _planner(fetcher)
    , _muxer(_planner)
{
}

QCoro::Task<std::optional<QList<double>>> HlsAltAudioMuxedSource::plan(QString masterUrl)
{
    return planInto(_planner, std::move(masterUrl), _plan);
}

QCoro::Task<QByteArray> HlsAltAudioMuxedSource::muxedSegment(int index)
{
    return muxOrNothing(_muxer, _plan, index, _stream);
}

HlsMuxedAudioSourceFactory HlsAltAudioMuxedSource::factory()
{
    return [](const UpstreamFetcher &fetcher) { return std::make_shared<HlsAltAudioMuxedSource>(fetcher); };
}

} // namespace cast_engine
