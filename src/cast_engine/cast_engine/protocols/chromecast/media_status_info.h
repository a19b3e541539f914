#pragma once

#include <QString>

#include <optional>

namespace cast_engine {

/// What the first entry of a MEDIA_STATUS says.
struct MediaStatusInfo
{
    qint64 mediaSessionId = 0;
    QString playerState;
    /// Seconds; 0.0 when absent.
    double currentTime = 0.0;
    /// Seconds of "media"."duration"; none when the entry has no media or no duration.
    std::optional<double> duration;
    /// 1.0 when absent.
    double volumeLevel = 1.0;
    bool muted = false;
    std::optional<QString> idleReason;

    bool operator==(const MediaStatusInfo &other) const = default;
};

} // namespace cast_engine
