#pragma once

#include "utils/series_episode_playlist.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Builds the episode playlist of a series contribution from its file maps ("file_name", "label",
/// "group_name", "already_online", and for the member's own files their "media_url"): the files of the played file's
/// group (by group name, parent folder or season, as the entry page groups them), in file-name order, each with its
/// episode reference (SeriesEpisodeRefs). Stateless.
class SeriesEpisodePlaylistBuilder
{
public:
    /// What the entry page knows when a file is played online.
    struct Source
    {
        /// The contribution's file maps.
        QList<QVariantMap> items;
        /// The entry's content type; only episodic types get a playlist.
        QString contentType;
        /// The reference of the played file; none to work it out from its place in its group.
        std::optional<QString> currentEpisodeRef;
        QString currentFileName;
        /// The played file's map, one of items.
        QVariantMap currentItem;
        int entryId = 0;
        std::optional<QString> displayLabel;
        std::optional<QString> thumbnailUrl;
        std::optional<QString> priceLabel;
    };

    /// None for a type without episodes, fewer than two files in the played file's group, or a played file
    /// found neither by its reference nor by its name.
    static std::optional<SeriesEpisodePlaylist> fromAporteMediaItems(const Source &source);

    /// The identity of the file's group (SeriesEpisodeRefs::groupOf); empty for the files of no group.
    static QString groupKey(const QVariantMap &item);
    /// A copy ordered by the lower-cased file name, comparing code units (so "10" sorts before "2").
    static QList<QVariantMap> sortedByFileName(const QList<QVariantMap> &items);
    /// The index of the file with this reference, else of the first whose name is, or ends with, the given
    /// name (its last path part); -1 when neither finds one.
    static int indexOfCurrentItem(const std::optional<QString> &reference, const QString &fileName,
                                  const QList<QVariantMap> &ordered);
};
