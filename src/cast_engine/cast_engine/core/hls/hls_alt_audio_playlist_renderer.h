#pragma once

#include "cast_engine/core/hls/hls_alt_audio_plan.h"

#include <QString>

#include <functional>

namespace cast_engine {

/// Writes the proxy's master and media playlists of an alternate-audio plan. Stateless.
class HlsAltAudioPlaylistRenderer
{
public:
    /// One variant with the plan's bandwidth, codecs and resolution, whose playlist is `variantUrl`.
    static QString renderMaster(const HlsAltAudioPlan &plan, const QString &variantUrl);
    /// A finished (VOD) media playlist of the plan's pairs, segment i at `segmentUrl(i)`.
    static QString renderVariant(const HlsAltAudioPlan &plan, const std::function<QString(int)> &segmentUrl);
    /// The shortest decimal text that reads back as `seconds`, with at least one digit after the point.
    static QString formatDuration(double seconds);
};

} // namespace cast_engine
