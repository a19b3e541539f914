/*
 * Turns a recording into a playlist in two stages: a blocking scan on a worker thread, then
 * planning and storing on the calling loop. The scan result carries either time-stamped keyframes
 * or plain offsets, and segmentsOf picks the matching planner. An empty plan leads to the
 * single-entry playlist.
 */
#include "cast_engine/core/ts/ts_hls_playlist_builder.h"

#include "cast_engine/core/proxy/load_abandoned_error.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/ts/ts_keyframe_scanner.h"
#include "cast_engine/utils/run_on_worker.h"

#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

bool isRecordingName(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(u".ts") || lower.endsWith(u".mts") || lower.endsWith(u".m2ts");
}

} // namespace

TsHlsPlaylistBuilder::Scan TsHlsPlaylistBuilder::scanRecording(const QString &path, std::stop_token stop)
{
    const QFileInfo info(path);
    Scan scan;
    if (!info.exists() || !isRecordingName(path))
        return scan;
    scan.isRecording = true;
    scan.length = info.size();
    auto timestamps = TsKeyframeScanner::findKeyframeOffsetsWithPts(path, stop);
    // One keyframe bounds no segment between two keyframes, so a list of 0 or 1 falls through to
    // the byte scan.
    if (timestamps && timestamps->size() >= 2) {
        scan.timestamps = std::move(timestamps);
        return scan;
    }
    // After a stop the second pass over the file would be wasted, as the caller discards the
    // result.
    if (!stop.stop_requested())
        scan.offsets = TsKeyframeScanner::findKeyframeOffsets(path, stop);
    return scan;
}

QList<TsSegmentPlan::Segment> TsHlsPlaylistBuilder::segmentsOf(const Scan &scan)
{
    if (!scan.isRecording)
        return {};
    if (scan.timestamps)
        return TsSegmentPlan::fromTimestamps(*scan.timestamps, scan.length);
    return TsSegmentPlan::fromOffsets(scan.offsets, scan.length);
}

QCoro::Task<TransformedMedia> TsHlsPlaylistBuilder::wrapLocalFileAsHls(MediaProxy &proxy, QString fileUrl, QString path,
                                                                       std::stop_token stop)
{
    // The proxy is held by reference and may be destroyed while the scan is awaited; the guarded
    // pointer shows that afterwards.
    const QPointer<MediaProxy> alive(&proxy);
    QCoro::Task<Scan> scanning = runOnWorker([path, stop] { return scanRecording(path, stop); });
    const Scan scan = co_await scanning;
    // This must come before the proxy is used again. It also keeps a scan cut short by a stop from
    // being stored as a playlist. No further await follows, so the check holds to the end.
    if (!alive || stop.stop_requested())
        throw LoadAbandonedError(u"the load of "_s + path + u" was abandoned during its keyframe scan"_s);
    const QList<TsSegmentPlan::Segment> segments = segmentsOf(scan);
    TransformedMedia result;
    result.mediaType = CastMediaType::Hls;
    if (segments.isEmpty()) {
        result.url = proxy.wrapInHlsPlaylist(fileUrl);
        result.hasRealDuration = false;
    } else {
        result.url = proxy.storeGeneratedPlaylist(TsSegmentPlan::playlistText(fileUrl, segments));
    }
    co_return result;
}

} // namespace cast_engine
