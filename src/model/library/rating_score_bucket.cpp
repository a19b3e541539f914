#include "model/library/rating_score_bucket.h"

#include "core/json_read.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace {

// Twice the score, rounded half away from zero, as a bucket step 2 … 20. NaN (a score text may spell it)
// compares false with everything, so it is taken as the lowest bucket before clamping.
int halfSteps(double score)
{
    if (std::isnan(score))
        score = 1.0;
    const double clamped = std::clamp(score, 1.0, 10.0);
    return std::clamp(static_cast<int>(std::round(clamped * 2.0)), 2, 20);
}

} // namespace

RatingScoreBucket RatingScoreBucket::fromJson(const QJsonObject &json)
{
    RatingScoreBucket bucket;
    bucket.score = looseDouble(json.value(u"score"));
    bucket.count = readInt(json, u"count");
    return bucket;
}

QList<RatingScoreBucket> RatingScoreBucket::emptyHalfStepDistribution()
{
    QList<RatingScoreBucket> buckets;
    buckets.reserve(bucketCount);
    for (int i = 2; i <= 20; ++i)
        buckets.append(RatingScoreBucket {i / 2.0, 0});
    return buckets;
}

QList<RatingScoreBucket> RatingScoreBucket::distributionFromJsonList(const std::optional<QJsonArray> &list)
{
    QList<RatingScoreBucket> buckets = emptyHalfStepDistribution();
    if (!list)
        return buckets;
    for (const QJsonObject &element : objectElements(*list)) {
        const RatingScoreBucket bucket = fromJson(element);
        buckets[halfSteps(bucket.score) - 2] = bucket;
    }
    return buckets;
}

QString formatRatingDistributionScore(double score)
{
    const int h = halfSteps(score);
    if (h % 2 != 0)
        return QString::number(h / 2.0, 'f', 1);
    return QString::number(h / 2);
}
