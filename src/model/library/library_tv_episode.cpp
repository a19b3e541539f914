/*
 * Reads a TV episode from JSON and formats the short reference made of its season and episode
 * numbers. Texts are trimmed, so a blank one ends up empty.
 */
#include "model/library/library_tv_episode.h"

#include "core/json_read.h"
#include "model/optional_value.h"

using namespace Qt::StringLiterals;
LibraryTvEpisode LibraryTvEpisode::fromJson(const QJsonObject &json)
{
    LibraryTvEpisode episode;
    episode.seasonNumber = readInt(json, u"season_number");
    episode.episodeNumber = readInt(json, u"episode_number");
    episode.tmdbEpisodeId = readInt(json, u"tmdb_episode_id");
    episode.title = readText(json, u"title").trimmed();
    episode.airDate = readText(json, u"air_date").trimmed();
    // Without a runtime the field keeps its default. The 64-bit value is narrowed through
    // truncatedInt; the double in between is exact for whole numbers up to 2^53.
    if (const std::optional<qint64> minutes = readOptionalInt(json, u"runtime"))
        episode.runtime = truncatedInt(static_cast<double>(*minutes));
    episode.stillPath = readText(json, u"still_path").trimmed();
    episode.stillUrl = readText(json, u"still_url").trimmed();
    episode.syncedAt = readText(json, u"synced_at").trimmed();
    episode.watched = readTrueOnly(json, u"watched");
    return episode;
}

// Season 1, episode 5 gives "1x05" and episode 12 gives "1x12"; the season is not padded. Episode
// -1 gives "1x-1". Widening to 64 bits before negating matters for the smallest int, whose
// positive counterpart does not fit in an int.
QString LibraryTvEpisode::episodeRefOf(int seasonNumber, int episodeNumber)
{
    // The sign stays in front of the padding, so a negative number never reads as "0-1".
    const QString episode = episodeNumber < 0 ? u"-"_s + QString::number(-static_cast<qint64>(episodeNumber))
                                              : QString::number(episodeNumber).rightJustified(2, u'0');
    return QString::number(seasonNumber) + u'x' + episode;
}

QVariant LibraryTvEpisode::runtimeValue() const
{
    return optionalToVariant(runtime);
}
