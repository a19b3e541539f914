#pragma once

#include "model/media/player_track.h"

#include <QVariantList>

/// Reads libmpv's "track-list" (one map per track with "id", "type", "title", "lang") into the player's
/// track lists: the audio list starts with "auto", the subtitle list with "no", then the tracks of that
/// type in libmpv's order with their ids as text. Entries without a usable id or of another type are left
/// out; a blank title or language counts as none.
class PlayerTrackReader
{
public:
    static PlayerTrackLists read(const QVariantList &trackList);
};
