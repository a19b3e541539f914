#include "cast_engine/core/ts/ts_keyframe_scanner.h"
#include "cast_engine/core/ts/ts_segment_plan.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using cast_engine::KeyframeInfo;
using cast_engine::TsKeyframeScanner;
using cast_engine::TsSegmentPlan;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Segments cover the file without gaps or overlaps; all but the last last at least 20 s; the
// target duration covers each; the playlist has two lines per segment and six more.
void checkPlan(const QList<TsSegmentPlan::Segment> &segments, qint64 length)
{
    if (segments.isEmpty())
        return;
    const double target = double(TsSegmentPlan::targetDuration(segments));
    qint64 next = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const TsSegmentPlan::Segment &segment = segments.at(i);
        check(segment.start == next && segment.end >= segment.start);
        check(segment.seconds > 0 && (i + 1 == segments.size() || segment.seconds >= 20.0));
        check(target >= segment.seconds);
        next = segment.end + 1;
    }
    check(next == length);
    const QString text = TsSegmentPlan::playlistText(QStringLiteral("F"), segments);
    check(text.count(u'\n') == 6 + 2 * segments.size());
}

// The input read as a recording.
void scanAsRecording(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const qint64 length = bytes.size();
    const qsizetype sync = bytes.indexOf('\x47');

    const QList<qint64> offsets = TsKeyframeScanner::findKeyframeOffsets(buffer);
    check(!offsets.isEmpty() && offsets.constFirst() == 0);
    for (qsizetype i = 1; i < offsets.size(); ++i) {
        const qint64 offset = offsets.at(i);
        check(offset > offsets.at(i - 1) && offset + 188 <= length && (offset - sync) % 188 == 0);
        check(TsKeyframeScanner::isKeyframePacket(QByteArrayView(bytes).sliced(offset, 188)));
    }
    checkPlan(TsSegmentPlan::fromOffsets(offsets, length), length);

    const auto records = TsKeyframeScanner::findKeyframeOffsetsWithPts(buffer);
    if (records) {
        const QByteArrayView view(bytes);
        check(!records->isEmpty() && records->constFirst().byteOffset == 0);
        for (qsizetype i = 0; i < records->size(); ++i) {
            const KeyframeInfo &record = records->at(i);
            check(record.pts >= 0 && record.pts < TsSegmentPlan::ptsWrapTicks);
            if (i == 0) {
                // Either the packet at 0 itself, or a copy of the first record found later.
                const bool own = sync == 0 && TsKeyframeScanner::keyframePts(view.first(188)) == record.pts;
                check(own || (records->size() > 1 && records->at(1).pts == record.pts));
                continue;
            }
            check(record.byteOffset > records->at(i - 1).byteOffset);
            // Every time-stamped keyframe is one the byte scan found, with the time stamp it carries.
            check(offsets.contains(record.byteOffset));
            check(TsKeyframeScanner::keyframePts(view.sliced(record.byteOffset, 188)) == record.pts);
        }
        checkPlan(TsSegmentPlan::fromTimestamps(*records, length), length);
    }

    const auto tables = TsKeyframeScanner::extractPatPmt(buffer);
    if (tables) {
        check(tables->size() == 188 || tables->size() == 376);
        check(tables->at(0) == '\x47' && (tables->at(1) & 0x1F) == 0 && tables->at(2) == 0);
        for (qsizetype at = 0; at < tables->size(); at += 188) {
            const qsizetype found = bytes.left(TsKeyframeScanner::patPmtWindowBytes).indexOf(tables->mid(at, 188));
            check(found >= 0);
        }
    }
}

// The input's start read as keyframe records (8 bytes each: a 3-byte offset step and a 5-byte time
// stamp), for the time-stamp plan's clock arithmetic, wraps and drops included.
void planRecords(const uint8_t *data, size_t size)
{
    // A few hundred records reach every branch; more would only slow the fuzzer down.
    size = std::min<size_t>(size, 256 * 8);
    QList<KeyframeInfo> records;
    qint64 offset = 0;
    for (size_t at = 0; at + 8 <= size; at += 8) {
        if (!records.isEmpty())
            offset += 188 * (1 + ((qint64(data[at]) << 16) | (qint64(data[at + 1]) << 8) | data[at + 2]));
        qint64 pts = 0;
        std::memcpy(&pts, data + at + 3, 5);
        records.append({offset, pts & (TsSegmentPlan::ptsWrapTicks - 1)});
    }
    const qint64 length = offset + 188 * (1 + (size % 8));
    checkPlan(TsSegmentPlan::fromTimestamps(records, length), length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    scanAsRecording(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    planRecords(data, size);
    return 0;
}
