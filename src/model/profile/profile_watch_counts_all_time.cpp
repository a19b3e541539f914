/*
 * Reads two counters by position, in the order the members are declared.
 */
#include "model/profile/profile_watch_counts_all_time.h"

#include "core/json_read.h"

ProfileWatchCountsAllTime ProfileWatchCountsAllTime::fromJson(const QJsonObject &json)
{
    return {readInt(json, u"logs"), readInt(json, u"unique_entries")};
}
