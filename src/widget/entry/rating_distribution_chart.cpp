/*
 * Turns rating buckets into the bars and axis labels that QML draws. The setters store their input
 * and emit changed(), and bars() computes the whole list anew on each read, so nothing derived is
 * kept.
 */
#include "widget/entry/rating_distribution_chart.h"

#include "model/library/rating_score_bucket.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Bucket
{
    double score = 0;
    int count = 0;
};

// Accepts both forms of a bucket. Missing map keys read as 0, and a negative count becomes 0.
Bucket bucketOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<RatingScoreBucket>()) {
        const auto bucket = value.value<RatingScoreBucket>();
        return {bucket.score, std::max(0, bucket.count)};
    }
    const QVariantMap map = value.toMap();
    return {map.value(u"score"_s).toDouble(), std::max(0, map.value(u"count"_s).toInt())};
}

} // namespace

RatingDistributionChartModel::RatingDistributionChartModel(QObject *parent)
    : QObject(parent)
{
}

void RatingDistributionChartModel::setBuckets(const QVariantList &buckets)
{
    _buckets = buckets;
    Q_EMIT changed();
}

void RatingDistributionChartModel::setHeight(qreal height)
{
    if (_height == height)
        return;
    _height = height;
    Q_EMIT changed();
}

qreal RatingDistributionChartModel::barHeight(int count, int largest, qreal height)
{
    if (count <= 0 || largest <= 0)
        return emptyBarHeight;
    // 5 of 20 ratings at height 72 give 18; 1 of 100 gives 0.72, raised to 4. top is never below
    // the minimum, because std::clamp needs a lower bound no higher than the upper one.
    const qreal top = std::max(height, minimumBarHeight);
    return std::clamp(qreal(count) * top / qreal(largest), minimumBarHeight, top);
}

QString RatingDistributionChartModel::axisLabel(double score)
{
    const double clamped = std::isfinite(score) ? std::clamp(score, 1.0, 10.0) : 1.0;
    // Counts in half steps: 7.5 gives 15, which is odd, so no label; 7.0 gives 14 and the label 7.
    const int h = static_cast<int>(std::round(clamped * 2.0));
    return h % 2 != 0 ? QString() : QString::number(h / 2);
}

QVariantList RatingDistributionChartModel::bars() const
{
    // The largest count must be known before the first bar can be scaled, hence the two passes.
    QList<Bucket> buckets;
    int largest = 0;
    for (const QVariant &value : _buckets) {
        buckets.append(bucketOf(value));
        largest = std::max(largest, buckets.constLast().count);
    }
    QVariantList bars;
    for (const Bucket &bucket : std::as_const(buckets)) {
        bars.append(QVariantMap {{u"score"_s, bucket.score},
                                 {u"count"_s, bucket.count},
                                 {u"barHeight"_s, barHeight(bucket.count, largest, _height)},
                                 {u"empty"_s, bucket.count <= 0},
                                 {u"axisLabel"_s, axisLabel(bucket.score)}});
    }
    return bars;
}
