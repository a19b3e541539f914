#pragma once

#include "utils/ffprobe_file_metadata.h"
#include "widget/media/media_info_player_snapshot.h"
#include "widget/media/media_info_row.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// Gathers the media information of one playable file, by the kind of its path: a media server's playback
/// URL asks that server for its metadata (with a fresh token), a contribution file of the related site asks
/// the community site, anything else is read by ffprobe, with the file's date (a HEAD request for a web URL,
/// the modification time of a local file) and the live player's snapshot filling the gaps; a location the
/// player would refuse (a network share outside the member's video folders) is not read at all. A metadata
/// request that fails gives no rows, never ffprobe's facts. Nothing is retried; nothing fails.
class MediaInfoRowsBuilder
{
public:
    struct Request
    {
        /// The local path or URL as the caller has it.
        QString path;
        /// An extension the caller already knows.
        std::optional<QString> extOverride;
        std::optional<MediaInfoPlayerSnapshot> livePlayer;
        /// The catalogue entry whose related-site contribution the file is.
        std::optional<int> vintoriumEntryId;
        std::optional<QString> vintoriumFileName;
    };

    /// The rows; empty when a metadata answer is missing or unreadable. The builder's settings are copied
    /// when the build starts.
    QCoro::Task<QList<MediaInfoRow>> build(Request request) const;

    /// The date of a file: a web URL's "Last-Modified" (UTC) from a HEAD request, a local file's
    /// modification time (local time); none on any failure.
    QCoro::Task<std::optional<QDateTime>> fileDate(QString path) const;

    /// The longest the HEAD request for a web file's date may take; 10 s.
    void setHeadTimeout(std::chrono::milliseconds timeout) { _headTimeout = timeout; }
    FfprobeFileMetadata &reader() { return _reader; }

private:
    std::chrono::milliseconds _headTimeout {10'000};
    FfprobeFileMetadata _reader;
};

/// MediaInfoRowsBuilder's build with its usual settings.
QCoro::Task<QList<MediaInfoRow>> buildMediaInfoRowsForFile(MediaInfoRowsBuilder::Request request);
