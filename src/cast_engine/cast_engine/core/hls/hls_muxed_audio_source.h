#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cast_engine {

class UpstreamFetcher;

/// The video segments of a master playlist's best variant muxed with the segments of its alternate
/// audio rendition, one MPEG-TS segment at a time: what "/ts-stream/" serves for a master whose audio
/// lives in a separate rendition. Implemented by the alternate-audio planner and muxer.
///
/// One per "/ts-stream/" request, on the engine's event loop. Its operations never throw: a failure is
/// an empty result.
class HlsMuxedAudioSource
{
public:
    virtual ~HlsMuxedAudioSource() = default;

    /// Plans the master playlist at `masterUrl`: the duration in seconds of each muxed segment, or none
    /// when no plan can be made.
    virtual QCoro::Task<std::optional<QList<double>>> plan(QString masterUrl) = 0;
    /// The muxed segment `index` (from 0) of the plan; empty when its pair fails.
    virtual QCoro::Task<QByteArray> muxedSegment(int index) = 0;
};

/// Makes the source of one request over the proxy's upstream fetcher.
using HlsMuxedAudioSourceFactory = std::function<std::shared_ptr<HlsMuxedAudioSource>(const UpstreamFetcher &)>;

} // namespace cast_engine
