/*
 * Reads an entry's counters from the "stats" object inside the given JSON and writes them back
 * flat. The output of toListStatsJson therefore has no wrapper, and fromJson would read it as all
 * zeros.
 */
#include "model/library/entry_list_stats.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
EntryListStats EntryListStats::fromJson(const QJsonObject &json)
{
    EntryListStats stats;
    const std::optional<QJsonObject> found = objectIfObject(json, u"stats");
    // A missing or null "stats" is no error: the counters stay 0 and viewerHasReview false.
    if (!found)
        return stats;
    const QJsonObject &object = *found;
    stats.likes = readInt(object, u"likes");
    stats.favorites = readInt(object, u"favorites");
    stats.watchlist = readInt(object, u"watchlist");
    stats.watched = readInt(object, u"watched");
    stats.reviews = readInt(object, u"reviews");
    stats.viewerHasReview = readTrueOnly(object, u"viewer_has_review");
    return stats;
}

QJsonObject EntryListStats::toListStatsJson() const
{
    return QJsonObject {{u"likes"_s, likes},         {u"favorites"_s, favorites},
                        {u"watchlist"_s, watchlist}, {u"watched"_s, watched},
                        {u"reviews"_s, reviews},     {u"viewer_has_review"_s, viewerHasReview}};
}
