#pragma once

#include "utils/series_episode_cue.h"

#include <QList>
#include <QString>

#include <optional>

/// The episodes of a series that play one after another, and the one playing now. Immutable value.
struct SeriesEpisodePlaylist
{
    int entryId = 0;
    /// The entry's display title: the display label of the next episode's redeem, and a title line.
    std::optional<QString> displayLabel;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> contentType;
    /// The contribution's ticket price for online play, as the site gave it.
    std::optional<QString> priceLabel;
    /// In play order.
    QList<SeriesEpisodeCue> cues;
    int currentIndex = 0;

    /// Whether a cue follows the current one.
    bool hasNext() const;
    /// The same playlist (the same cues) with another current cue; the index must exist.
    SeriesEpisodePlaylist atIndex(int index) const;

    /// The title line of `cue`: its displayed reference, " · " and its label (or its file's short name);
    /// without a reference the display label, else `pageTitle`.
    QString titleLine(const SeriesEpisodeCue &cue, const QString &pageTitle) const;
    /// The title line of the current cue; `pageTitle` without one.
    QString currentTitleLine(const QString &pageTitle) const;
    /// The last non-empty segment of a path (backslashes read as slashes) without its extension, trimmed.
    static QString shortMediaLabel(const QString &path);

    bool operator==(const SeriesEpisodePlaylist &other) const = default;
};
