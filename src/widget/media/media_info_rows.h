#pragma once

#include "utils/file_metadata.h"
#include "widget/media/media_info_player_snapshot.h"
#include "widget/media/media_info_row.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

// The rows of the media information sheet, from a metadata map (a media server's or the related site's) or
// from the facts ffprobe collected, with the live player's snapshot filling the gaps.

/// The rows of a metadata map, in the sheet's order; none when a text key ("ext", "quality", "codec",
/// "aspectRatio", "displayName") holds something other than a text. Keys of another kind count as absent.
std::optional<QList<MediaInfoRow>> mediaInfoServerRows(const QJsonObject &metadata,
                                                       const std::optional<MediaInfoPlayerSnapshot> &livePlayer);
/// The rows of a file ffprobe looked at (or could not), with its extension and date, in the sheet's order.
QList<MediaInfoRow> mediaInfoCollectedRows(const FileMetadata &facts, const QString &ext,
                                           const std::optional<QDateTime> &fileDate,
                                           const std::optional<MediaInfoPlayerSnapshot> &livePlayer);
