/*
 * Reads one badge tier from JSON, checking the types of "min" and "reward" although neither value
 * is kept.
 */
#include "model/ticket/reelmonde_badge_tier.h"

#include "core/json_read.h"

ReelmondeBadgeTier ReelmondeBadgeTier::fromJson(const QJsonObject &json)
{
    ReelmondeBadgeTier tier;
    checkNumberKeys(json, {u"min", u"reward"});
    tier.level = readInt(json, u"level", -1);
    tier.metal = readText(json, u"metal").trimmed();
    tier.unlocked = readTrueOnly(json, u"unlocked");
    return tier;
}
