/*
 * Reads three watch counters from a JSON object; "no_date" is checked but not stored.
 */
#include "model/profile/profile_watch_counts.h"

#include "core/json_read.h"

ProfileWatchCounts ProfileWatchCounts::fromJson(const QJsonObject &json)
{
    checkNumberKeys(json, {u"no_date"});
    return {readInt(json, u"logs"), readInt(json, u"unique_entries"), readInt(json, u"repeats")};
}
