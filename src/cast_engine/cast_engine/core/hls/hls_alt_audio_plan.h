#pragma once

#include "cast_engine/core/hls/hls_segment.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace cast_engine {

/// One muxed segment of an alternate-audio presentation: a video segment and the audio segment
/// played with it.
struct HlsAltAudioSegmentPair
{
    HlsSegment video;
    HlsSegment audio;
    /// Seconds.
    double duration = 6.0;

    bool operator==(const HlsAltAudioSegmentPair &) const = default;
};

/// What the proxy serves for an HLS source whose audio lives in a separate rendition: one variant of
/// muxed segments, in playback order.
struct HlsAltAudioPlan
{
    /// The CODECS of the proxy's master playlist.
    QString codecs;
    /// Such as "1280x720", when the chosen variant names one.
    std::optional<QString> resolution;
    qint64 bandwidth = 0;
    QList<HlsAltAudioSegmentPair> segments;

    bool operator==(const HlsAltAudioPlan &) const = default;
};

} // namespace cast_engine

Q_DECLARE_METATYPE(cast_engine::HlsAltAudioPlan)
