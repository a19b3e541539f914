/*
 * Turns a JSON array of label and count rows into value objects, keeping the array's order and
 * building each through fromJson.
 */
#include "model/profile/profile_stats_breakdown.h"

#include "core/json_read.h"

ProfileStatsBreakdown ProfileStatsBreakdown::fromJson(const QJsonObject &json)
{
    return {readText(json, u"label"), readInt(json, u"count")};
}

QList<ProfileStatsBreakdown> ProfileStatsBreakdown::listFromJson(const QJsonArray &rows)
{
    QList<ProfileStatsBreakdown> list;
    for (const QJsonObject &row : objectElements(rows))
        list.append(fromJson(row));
    return list;
}
