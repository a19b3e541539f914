#pragma once

#include <QString>

#include <optional>

/// One episode of a series playlist: a file of the contribution, or one of the member's own files on a media
/// server. Immutable value.
struct SeriesEpisodeCue
{
    /// The file's name or relative path as the contribution lists it, trimmed.
    QString fileName;
    /// The file's label, trimmed; may be empty.
    QString label;
    /// Season, "x", episode of at least two digits (1x03, 2x12, 1x105); none when unknown.
    std::optional<QString> episodeRef;
    /// The member already redeemed the file for online play: playing it again costs no tickets.
    bool alreadyOnline = false;
    /// The media server's play URL of one of the member's own files; none for a file of the contribution.
    std::optional<QString> mediaUrl;

    bool operator==(const SeriesEpisodeCue &other) const = default;
};
