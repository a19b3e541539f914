/*
 * Builds a season from JSON with its episodes in array order; a missing or non-array episode value
 * gives an empty season, and elements that are not objects are skipped.
 */
#include "model/library_tv_season.h"

#include "core/json_read.h"

#include <QJsonArray>

LibraryTvSeason LibraryTvSeason::fromJson(const QJsonObject &json)
{
    LibraryTvSeason season;
    season.seasonNumber = readInt(json, u"season_number");
    const QJsonValue episodes = json.value(u"episodes");
    if (!episodes.isArray())
        return season;
    for (const QJsonValue &element : episodes.toArray()) {
        if (element.isObject())
            season.episodes.append(LibraryTvEpisode::fromJson(element.toObject()));
    }
    return season;
}
