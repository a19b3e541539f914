#include "utils/series_episode_playlist.h"

bool SeriesEpisodePlaylist::hasNext() const
{
    return currentIndex + 1 < cues.size();
}

SeriesEpisodePlaylist SeriesEpisodePlaylist::atIndex(int index) const
{
    SeriesEpisodePlaylist moved = *this;
    moved.currentIndex = index;
    return moved;
}
