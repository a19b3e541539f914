/*
 * Reads a rating summary from JSON and offers its optional average as a variant.
 */
#include "model/profile/profile_rating_summary.h"

#include "core/json_read.h"

ProfileRatingSummary ProfileRatingSummary::fromJson(const QJsonObject &json)
{
    ProfileRatingSummary summary;
    summary.count = readInt(json, u"count");
    summary.average = doubleIfNumber(json, u"average");
    // Stays empty for a missing or null distribution, leaving the result to
    // distributionFromJsonList; anything else must pass readArray.
    std::optional<QJsonArray> rows;
    if (json.contains(u"distribution") && !json.value(u"distribution").isNull())
        rows = readArray(json, u"distribution");
    summary.distribution = RatingScoreBucket::distributionFromJsonList(rows);
    return summary;
}

QVariant ProfileRatingSummary::averageValue() const
{
    return average ? QVariant(*average) : QVariant();
}
