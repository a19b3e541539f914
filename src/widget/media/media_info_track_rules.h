#pragma once

#include "model/media/player_track.h"

#include <QList>
#include <QString>

#include <optional>

// Which of the player's tracks are offered, how they are named and which one is active. The player's
// selectors and the media information sheet both use these, so they always show the same names.

/// An absent or blank title, or one such as "Track 2", "Pista #01", "sub3" or "Subtítulo 1".
bool mediaInfoIsGenericTrackTitle(const std::optional<QString> &title);
/// A generic title gives the language (empty for none or "und"), a language code by the language's own name
/// ("eng" reads "English", "spa" "Español"); any other title gives itself, trimmed.
QString mediaInfoAudioTrackLabel(const std::optional<QString> &title, const std::optional<QString> &language);
QString mediaInfoSubtitleTrackLabel(const std::optional<QString> &title, const std::optional<QString> &language);

/// The tracks to offer, in the player's order: no pseudo-track, no repeated id, no empty label and no
/// label met before (case ignored).
QList<PlayerTrack> mediaInfoSelectableAudioTracks(const QList<PlayerTrack> &tracks);
QList<PlayerTrack> mediaInfoSelectableSubtitleTracks(const QList<PlayerTrack> &tracks);

/// The entry of `selectable` standing for the player's current track (`current`, found in `all`), or
/// none. For audio, "auto" stands for the first listed track that has a selectable namesake, else the only
/// selectable track.
std::optional<PlayerTrack> mediaInfoResolveActiveAudioTrack(const std::optional<PlayerTrack> &current,
                                                            const QList<PlayerTrack> &all,
                                                            const QList<PlayerTrack> &selectable);
/// As for audio, without the "auto" fallback; "no" (or no current track) gives none.
std::optional<PlayerTrack> mediaInfoResolveActiveSubtitleTrack(const std::optional<PlayerTrack> &current,
                                                               const QList<PlayerTrack> &all,
                                                               const QList<PlayerTrack> &selectable);
