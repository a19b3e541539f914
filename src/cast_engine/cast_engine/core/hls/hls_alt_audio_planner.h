#pragma once

#include "cast_engine/core/hls/hls_alt_audio_plan.h"
#include "cast_engine/core/hls/hls_audio_rendition.h"
#include "cast_engine/core/hls/hls_variant.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace cast_engine {

/// Reads an HLS master playlist and, when its best variant takes its audio from a separate rendition,
/// plans the muxed presentation: the variant of highest bandwidth, the DEFAULT=YES rendition of its
/// audio group (else the group's first with a URI), and one pair of segments per video segment, the
/// audio list padded with its last segment. CODECS and RESOLUTION come from the chosen variant's own
/// line. Byte ranges of either playlist are kept, so each segment is fetched as its range.
///
/// Fetches go through the engine's upstream fetcher; an answer other than 2xx fails the fetch, so an
/// error page never becomes a playlist or a segment. Copies are cheap; the coroutines hold their own
/// copy of the fetcher, never the planner.
class HlsAltAudioPlanner
{
public:
    /// Largest segment held whole; a larger one fails its pair.
    static constexpr qint64 maxSegmentBytes = 64 * 1024 * 1024;
    /// Announced when the variant's line has no CODECS.
    static constexpr QStringView defaultCodecs = u"avc1.4D4028,mp4a.40.2";
    /// The duration of a video segment without its own "#EXTINF:".
    static constexpr double defaultDuration = 6.0;

    explicit HlsAltAudioPlanner(const UpstreamFetcher &fetcher);

    /// The plan of the master at `masterUrl`; none when the source has no usable alternate audio.
    /// Throws `HlsAltAudioError` when a fetch fails or the audio playlist lists no segment.
    QCoro::Task<std::optional<HlsAltAudioPlan>> plan(const QString &masterUrl) const;
    /// The bytes of one segment (its byte range only, when it has one), at most `maxSegmentBytes`.
    QCoro::Task<QByteArray> fetchSegment(const HlsSegment &segment) const;

    /// The rendition played with `variant`: among its group's renditions with a URI, the first default
    /// one, else the first; none when there is none.
    static std::optional<HlsAudioRendition> pickRendition(const HlsVariant &variant,
                                                          const QList<HlsAudioRendition> &renditions);
    /// The attribute list of the "#EXT-X-STREAM-INF:" line whose URI resolves to `variant`'s URL (and
    /// whose bandwidth is the variant's); empty when none does.
    static QString variantAttributes(const QString &master, const QString &masterUrl, const HlsVariant &variant);

private:
    UpstreamFetcher _playlists;
    UpstreamFetcher _segments;
};

} // namespace cast_engine
