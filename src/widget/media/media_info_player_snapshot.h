#pragma once

#include "model/media/player_track.h"

#include <optional>

/// What the live player knows at the moment the media information sheet opens: it fills what the file's
/// own facts leave open.
struct MediaInfoPlayerSnapshot
{
    /// The picture's size as the player decodes and displays it; each may be unknown.
    struct VideoParams
    {
        std::optional<int> width;
        std::optional<int> height;
        std::optional<int> displayWidth;
        std::optional<int> displayHeight;
    };

    /// The media's duration (ms); 0 while the player has none.
    qint64 durationMs = 0;
    VideoParams videoParams;
    /// The player's full audio and subtitle lists.
    std::optional<PlayerTrackLists> tracks;
    /// Playback speed (1.0 is normal).
    double rate = 1.0;
};
