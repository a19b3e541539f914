/*
 * Cuts a recording into byte ranges that start at keyframes and writes them as an HLS playlist.
 * Segments come either from keyframes with time stamps, which give real durations, or from offsets
 * alone, where durations are estimated from a nominal byte rate. Both ways first drop positions
 * outside the file, then merge keyframes that follow too closely into the segment before, and
 * return an empty list when fewer than two usable positions remain. The ranges join without gaps
 * from byte 0 to the end of the file.
 */
#include "cast_engine/core/ts/ts_segment_plan.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// A drop larger than half the clock's range cannot be a jump back in the recording.
constexpr qint64 wrapDropTicks = TsSegmentPlan::ptsWrapTicks / 2;

struct SegmentStart
{
    qint64 offset = 0;
    qint64 pts = 0;
};

double bytesToSeconds(qint64 bytes)
{
    return double(bytes) / double(TsSegmentPlan::nominalBytesPerSecond);
}

} // namespace

QList<TsSegmentPlan::Segment> TsSegmentPlan::fromTimestamps(const QList<KeyframeInfo> &records, qint64 length)
{
    QList<KeyframeInfo> usable;
    for (const KeyframeInfo &record : records) {
        // A recording still being written may have grown since its length was taken.
        if (record.byteOffset >= 0 && record.byteOffset < length)
            usable.append(record);
    }
    if (usable.size() < 2)
        return {};
    // The first segment starts at byte 0 even when its keyframe lies later, so that no leading
    // bytes are lost.
    QList<SegmentStart> starts {{0, usable.constFirst().pts}};
    qint64 wraps = 0;
    qint64 previous = usable.constFirst().pts;
    for (qsizetype i = 1; i < usable.size(); ++i) {
        const KeyframeInfo &record = usable.at(i);
        // The clock wrapped: from here on each time stamp is raised by one more full range. A
        // smaller drop adds nothing, and such a record starts no segment until the time passes the
        // last start by the minimum again.
        if (previous - record.pts > wrapDropTicks)
            wraps += ptsWrapTicks;
        // Keeps the raw value, as the next comparison is between raw time stamps; it also advances
        // for records that start no segment.
        previous = record.pts;
        const qint64 pts = record.pts + wraps;
        if (pts >= starts.constLast().pts + minimumSegmentTicks && record.byteOffset > starts.constLast().offset)
            starts.append({record.byteOffset, pts});
    }
    QList<Segment> segments;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const bool last = i + 1 == starts.size();
        const qint64 next = last ? length : starts.at(i + 1).offset;
        // No keyframe follows the last segment to end its time span, so its length is estimated
        // from its bytes.
        const double seconds = last ? bytesToSeconds(length - starts.at(i).offset)
                                    : double(starts.at(i + 1).pts - starts.at(i).pts) / double(ptsTicksPerSecond);
        // `end` is inclusive: starts 0 and 1000 in a file of 1500 bytes give 0-999 and 1000-1499.
        segments.append({starts.at(i).offset, next - 1, seconds});
    }
    return segments;
}

QList<TsSegmentPlan::Segment> TsSegmentPlan::fromOffsets(const QList<qint64> &offsets, qint64 length)
{
    QList<qint64> usable;
    for (const qint64 offset : offsets) {
        if (offset >= 0 && offset < length)
            usable.append(offset);
    }
    if (usable.size() < 2)
        return {};
    QList<qint64> starts {0};
    // The first usable offset is skipped because the start at 0 stands for it.
    for (qsizetype i = 1; i < usable.size(); ++i) {
        if (usable.at(i) >= starts.constLast() + minimumSegmentBytes)
            starts.append(usable.at(i));
    }
    QList<Segment> segments;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qint64 next = i + 1 == starts.size() ? length : starts.at(i + 1);
        segments.append({starts.at(i), next - 1, bytesToSeconds(next - starts.at(i))});
    }
    return segments;
}

qint64 TsSegmentPlan::targetDuration(const QList<Segment> &segments)
{
    double longest = 0;
    for (const Segment &segment : segments)
        longest = std::max(longest, segment.seconds);
    // Rounded up so that no segment exceeds the announced target: 9.2 seconds gives 10. An empty
    // list gives 0.
    return qint64(std::ceil(longest));
}

QString TsSegmentPlan::playlistText(const QString &fileUrl, const QList<Segment> &segments)
{
    QString text = u"#EXTM3U\n"
                   u"#EXT-X-VERSION:3\n"
                   u"#EXT-X-PLAYLIST-TYPE:VOD\n"
                   u"#EXT-X-TARGETDURATION:"_s
        + QString::number(targetDuration(segments)) + u"\n#EXT-X-MEDIA-SEQUENCE:0\n"_s;
    // Appending a string builder grows the text to the exact size: reserve once instead.
    text.reserve(text.size() + segments.size() * (fileUrl.size() + 64) + 16);
    for (const Segment &segment : segments) {
        // Every entry is the same URL with its own byte range as the query, so `fileUrl` must not
        // carry a query already.
        text += u"#EXTINF:"_s + QString::number(segment.seconds, 'f', 3) + u",\n"_s + fileUrl + u"?start="_s
            + QString::number(segment.start) + u"&end="_s + QString::number(segment.end) + u'\n';
    }
    text += u"#EXT-X-ENDLIST\n"_s;
    return text;
}

} // namespace cast_engine
