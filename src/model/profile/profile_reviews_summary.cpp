/*
 * Reads review counters from JSON, three of which may come under either of two keys. fromJson
 * sends those three through readIntEither and reads the others directly.
 */
#include "model/profile/profile_reviews_summary.h"

#include "core/json_read.h"

namespace {

// The second key is read only when the first is absent or null.
int readIntEither(const QJsonObject &json, QStringView key, QStringView olderKey)
{
    // The test is on the optional, not the number, so a 0 under the first key wins: {"total": 0,
    // "count": 5} gives 0.
    if (const auto value = readOptionalInt(json, key))
        return truncatedInt(static_cast<double>(*value));
    return readInt(json, olderKey);
}

} // namespace

ProfileReviewsSummary ProfileReviewsSummary::fromJson(const QJsonObject &json)
{
    ProfileReviewsSummary summary;
    summary.total = readIntEither(json, u"total", u"count");
    summary.replies = readInt(json, u"replies");
    summary.repliesReceived = readInt(json, u"replies_received");
    summary.rewatch = readInt(json, u"rewatch");
    summary.likesReceived = readIntEither(json, u"likes_received", u"likes");
    summary.dislikesReceived = readIntEither(json, u"dislikes_received", u"dislikes");
    summary.likesGiven = readInt(json, u"likes_given");
    summary.dislikesGiven = readInt(json, u"dislikes_given");
    return summary;
}
