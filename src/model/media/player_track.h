#pragma once

#include <QList>
#include <QString>

#include <optional>

/// One audio or subtitle track of the player: its id as text ("1", or the pseudo-tracks "auto" and "no"),
/// and its title and language when the media names them.
struct PlayerTrack
{
    QString id;
    std::optional<QString> title;
    std::optional<QString> language;

    bool operator==(const PlayerTrack &) const = default;
};

/// The player's audio and subtitle tracks, in its order, each list led by its pseudo-track ("auto" for
/// audio, "no" for subtitles).
struct PlayerTrackLists
{
    QList<PlayerTrack> audio;
    QList<PlayerTrack> subtitles;

    bool operator==(const PlayerTrackLists &) const = default;
};
