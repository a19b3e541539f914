#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

/// One bucket of a half-step rating distribution (1.0 … 10.0).
class RatingScoreBucket
{
    Q_GADGET
    Q_PROPERTY(double score MEMBER score FINAL)
    Q_PROPERTY(int count MEMBER count FINAL)

public:
    static constexpr int bucketCount = 19;

    double score = 0.0;
    int count = 0;

    static RatingScoreBucket fromJson(const QJsonObject &json);
    /// 19 buckets 1.0, 1.5, … 10.0, each with count 0.
    static QList<RatingScoreBucket> emptyHalfStepDistribution();
    /// Fills the empty distribution from the site's list; the result always has 19 buckets.
    static QList<RatingScoreBucket> distributionFromJsonList(const std::optional<QJsonArray> &list);

    bool operator==(const RatingScoreBucket &) const = default;
};

/// The bar label of a score: 7.5 for a half step, 7 for a whole one.
QString formatRatingDistributionScore(double score);

Q_DECLARE_METATYPE(RatingScoreBucket)
