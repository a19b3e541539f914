#include "model/library/library_tv_season.h"

#include "core/json_read.h"

#include <QJsonArray>

LibraryTvSeason LibraryTvSeason::fromJson(const QJsonObject &json)
{
    LibraryTvSeason season;
    season.seasonNumber = readInt(json, u"season_number");
    // Only a list carries episodes; any other value is read as none.
    for (const QJsonObject &episode : objectElements(arrayIfArray(json, u"episodes")))
        season.episodes.append(LibraryTvEpisode::fromJson(episode));
    return season;
}
