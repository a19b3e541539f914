#pragma once

#include <QList>

#include <chrono>
#include <optional>

namespace cast_engine {

/// Where a "/ts-stream/" answer begins in its source's presentation, and how long the presentation is,
/// for the session that turns the renderer's position in the stream into a position in the media. The
/// stream starts with the segment that holds `wantedStart`, so a resumed cast needs no seek on a stream
/// that cannot seek. Shared by the route and the answers made for it, on the engine's event loop.
struct HlsStreamTimeline
{
    /// The presentation time the stream should start at.
    std::chrono::milliseconds wantedStart {0};
    /// The presentation time of the first segment the latest answer sent; none before one began.
    std::optional<std::chrono::milliseconds> startedAt;
    /// The sum of every segment's duration, when each has one.
    std::optional<std::chrono::milliseconds> length;

    /// The index of the first segment to send among `count` segments whose durations in seconds are
    /// `durations` (in order, possibly fewer than `count`): the one whose time span holds
    /// `wantedStart`, the last one when the position lies beyond the end, and the first one of
    /// unknown duration when the position lies beyond the known ones. Records where that segment
    /// starts and the presentation's length.
    int chooseStart(const QList<double> &durations, int count);
};

} // namespace cast_engine
