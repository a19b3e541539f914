/*
 * Reads follow counters from JSON, the two follow counts as plain numbers and the two block counts
 * as optionals that their property readers turn into null when absent.
 */
#include "model/social/follow_stats.h"

#include "core/json_read.h"

namespace {

// The key's presence decides: absent gives none, null gives 0.
std::optional<int> counterIfPresent(const QJsonObject &json, QStringView key)
{
    if (!json.contains(key))
        return std::nullopt;
    return readInt(json, key);
}

} // namespace

FollowStats FollowStats::fromJson(const QJsonObject &json)
{
    // Filled by position, so the order must stay that of the field declarations.
    return {readInt(json, u"followers_count"), readInt(json, u"following_count"),
            counterIfPresent(json, u"blocked_count"), counterIfPresent(json, u"blocked_by_count")};
}

QVariant FollowStats::blockedCountValue() const
{
    // Tests for presence, not for the number: a count of 0 stays 0 and does not become null.
    return blockedCount ? QVariant(*blockedCount) : QVariant();
}

QVariant FollowStats::blockedByCountValue() const
{
    return blockedByCount ? QVariant(*blockedByCount) : QVariant();
}
