/*
 * Reads one leaderboard row from JSON and leaves the nested member to its own parser, or blank
 * when objectIfObject finds none.
 */
#include "model/social/leaderboard_entry.h"

#include "core/json_read.h"

LeaderboardEntry LeaderboardEntry::fromJson(const QJsonObject &json)
{
    LeaderboardEntry entry;
    entry.rank = readInt(json, u"rank");
    entry.value = readInt(json, u"value");
    if (const auto user = objectIfObject(json, u"user"))
        entry.user = ReelmondeUser::fromJson(*user);
    return entry;
}
