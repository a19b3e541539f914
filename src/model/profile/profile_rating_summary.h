#pragma once

#include "model/library/rating_score_bucket.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <optional>

/// How many ratings a period holds, their average and their half-step distribution.
class ProfileRatingSummary
{
    Q_GADGET
    Q_PROPERTY(int count MEMBER count CONSTANT FINAL)
    /// The average, or null when the site sent none.
    Q_PROPERTY(QVariant average READ averageValue CONSTANT FINAL)
    /// Always the 19 buckets 1.0 to 10.0.
    Q_PROPERTY(QList<RatingScoreBucket> distribution MEMBER distribution CONSTANT FINAL)

public:
    int count = 0;
    std::optional<double> average;
    QList<RatingScoreBucket> distribution = RatingScoreBucket::emptyHalfStepDistribution();

    static ProfileRatingSummary fromJson(const QJsonObject &json);
    QVariant averageValue() const;
};

Q_DECLARE_METATYPE(ProfileRatingSummary)
