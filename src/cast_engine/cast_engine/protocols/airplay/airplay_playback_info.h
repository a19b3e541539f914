#pragma once

#include <QString>

namespace cast_engine {

/// What an AirPlay receiver answers to "/playback-info".
struct PlaybackInfo
{
    /// Seconds.
    double duration = 0.0;
    /// Seconds.
    double position = 0.0;
    double rate = 0.0;
    bool readyToPlay = false;

    /// "PlaybackInfo(duration: …, position: …, rate: …, readyToPlay: …)".
    QString toString() const;

    friend bool operator==(const PlaybackInfo &, const PlaybackInfo &) = default;
};

} // namespace cast_engine
