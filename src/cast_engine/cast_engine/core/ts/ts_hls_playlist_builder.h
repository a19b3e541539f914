#pragma once

#include "cast_engine/core/proxy/transformed_media.h"
#include "cast_engine/core/ts/keyframe_info.h"
#include "cast_engine/core/ts/ts_segment_plan.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <stop_token>

namespace cast_engine {

class MediaProxy;

/// Serves a local MPEG-TS recording as a VOD HLS playlist of keyframe-aligned byte ranges of its
/// "/file/" route, stored with the proxy as a generated playlist.
class TsHlsPlaylistBuilder
{
public:
    /// What the worker thread learns of a recording.
    struct Scan
    {
        /// The file exists and is named ".ts", ".mts" or ".m2ts" (in any case).
        bool isRecording = false;
        /// The file's length when the scan began.
        qint64 length = 0;
        /// The time-stamped keyframes, when there were at least two.
        std::optional<QList<KeyframeInfo>> timestamps;
        /// Otherwise the keyframe offsets of the byte scan.
        QList<qint64> offsets;
    };

    /// The playlist of the local file at `path`, registered with the proxy as `fileUrl`: keyframe-aligned
    /// byte ranges for a recording, a single entry naming `fileUrl` for any other file or for fewer
    /// than two keyframes. The scans run on a worker thread while the calling loop goes on. The result
    /// is the playlist's "/synthetic/" URL, typed HLS; a single-entry playlist has no real duration.
    /// Throws TsFileError when the file cannot be read, and LoadAbandonedError when `stop` is
    /// requested or the proxy is destroyed before the scan ends: nothing is stored then.
    static QCoro::Task<TransformedMedia> wrapLocalFileAsHls(MediaProxy &proxy, QString fileUrl, QString path,
                                                            std::stop_token stop);

    /// The blocking part of `wrapLocalFileAsHls`: the time-stamp scan, and the byte scan when that
    /// finds fewer than two keyframes.
    static Scan scanRecording(const QString &path, std::stop_token stop = {});
    /// The playlist's segments; empty when the file is to be served as one entry.
    static QList<TsSegmentPlan::Segment> segmentsOf(const Scan &scan);
};

} // namespace cast_engine
