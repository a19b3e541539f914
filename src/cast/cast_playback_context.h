#pragma once

#include <QString>

#include <optional>

/// What is being cast, as the player page knew it when the cast began; the indicators show its title and
/// the remote sheet reopens the player page from it.
struct CastPlaybackContext
{
    /// The page's media URL or path as the page received it (never the refreshed one the receiver got).
    QString url;
    QString metadataUrl;
    QString episodeRef;
    QString title;
    /// The resume point is saved only when it is above 0.
    std::optional<int> entryId;
    QString thumbnailUrl;
    QString contentType;
    /// 0 when the page knew none.
    qint64 durationMs = 0;
};
