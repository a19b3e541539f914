#pragma once

#include "cast_engine/core/ts/keyframe_info.h"

#include <QList>
#include <QString>

namespace cast_engine {

/// Cuts a local MPEG-TS recording into the keyframe-aligned byte ranges of its HLS playlist, each at
/// least 20 s long, and writes that playlist. Pure functions of the keyframes and the file's length.
class TsSegmentPlan
{
public:
    /// One playlist entry: bytes `start`..`end` inclusive of the file, lasting `seconds`.
    struct Segment
    {
        qint64 start = 0;
        qint64 end = -1;
        double seconds = 0;

        friend bool operator==(const Segment &, const Segment &) = default;
    };

    static constexpr qint64 ptsTicksPerSecond = 90000;
    /// 20 s of presentation time.
    static constexpr qint64 minimumSegmentTicks = 1800000;
    /// The bit rate assumed where time stamps are missing.
    static constexpr qint64 nominalBytesPerSecond = 625000;
    /// 20 s at the nominal bit rate.
    static constexpr qint64 minimumSegmentBytes = 12500000;
    /// The 33-bit time-stamp clock wraps after this many ticks (about 26.5 hours).
    static constexpr qint64 ptsWrapTicks = qint64(1) << 33;

    /// Time-stamp mode, over keyframe records sorted by offset. A record starts a segment when its
    /// time stamp lies at least 20 s after the current segment's start. A time stamp that drops by
    /// more than 2^32 ticks from the record before it is taken as a wrap of the 33-bit clock, and
    /// counts on from 2^33; a smaller drop only delays the next start. Segments last until the next
    /// segment's time stamp; the last one is timed by its bytes at the nominal rate. Records at or
    /// beyond `length` are ignored. Empty when fewer than two records remain.
    static QList<Segment> fromTimestamps(const QList<KeyframeInfo> &records, qint64 length);
    /// Byte mode, over keyframe offsets sorted ascending: a keyframe starts a segment when it lies at
    /// least 12,500,000 bytes after the current segment's start; every segment is timed by its bytes
    /// at the nominal rate. Empty when fewer than two offsets lie inside the file.
    static QList<Segment> fromOffsets(const QList<qint64> &offsets, qint64 length);

    /// The largest duration, rounded up to whole seconds.
    static qint64 targetDuration(const QList<Segment> &segments);
    /// The VOD playlist naming each segment as `fileUrl` + "?start=" + first byte + "&end=" + last
    /// byte, with three-decimal "#EXTINF" values; every line ends with a line feed.
    static QString playlistText(const QString &fileUrl, const QList<Segment> &segments);
};

} // namespace cast_engine
