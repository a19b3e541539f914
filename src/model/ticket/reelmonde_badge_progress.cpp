/*
 * Reads a member's standing in one badge category, including its list of tiers, each parsed by
 * ReelmondeBadgeTier. The metal and rewarded level are checked for type but not kept.
 */
#include "model/ticket/reelmonde_badge_progress.h"

#include "core/json_read.h"

#include <QJsonArray>

ReelmondeBadgeProgress ReelmondeBadgeProgress::fromJson(const QJsonObject &json)
{
    ReelmondeBadgeProgress progress;
    checkTextKeys(json, {u"metal"});
    checkNumberKeys(json, {u"rewarded_level"});
    progress.category = readText(json, u"category").trimmed();
    progress.count = readInt(json, u"count");
    progress.level = readInt(json, u"level", -1);
    // Without a value nextMin stays empty, and nextMinValue() then returns an invalid QVariant
    // instead of a misleading 0.
    if (const auto nextMin = readOptionalInt(json, u"next_min"))
        progress.nextMin = truncatedInt(static_cast<double>(*nextMin));
    progress.progress = readDouble(json, u"progress");
    // Only a list carries tiers; any other value is read as none.
    for (const QJsonObject &tier : objectElements(arrayIfArray(json, u"tiers")))
        progress.tiers.append(ReelmondeBadgeTier::fromJson(tier));
    return progress;
}

QVariant ReelmondeBadgeProgress::nextMinValue() const
{
    return nextMin ? QVariant(*nextMin) : QVariant();
}
