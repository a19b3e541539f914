#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// The bars of a rating distribution: one per bucket, their heights in a bar area `height` high and the
/// labels under them. RatingDistributionChart draws them; the member statistics use it too.
class RatingDistributionChartModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The buckets in order: RatingScoreBucket values or {score, count} maps.
    Q_PROPERTY(QVariantList buckets READ buckets WRITE setBuckets NOTIFY changed FINAL)
    /// The height of the bar area and of the tallest bar.
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY changed FINAL)
    /// One map per bucket: score, count, barHeight, empty (no ratings) and axisLabel.
    Q_PROPERTY(QVariantList bars READ bars NOTIFY changed FINAL)

public:
    /// The lowest bar of a bucket with ratings, and the bar of an empty bucket.
    static constexpr qreal minimumBarHeight = 4;
    static constexpr qreal emptyBarHeight = 2;

    explicit RatingDistributionChartModel(QObject *parent = nullptr);

    QVariantList buckets() const { return _buckets; }
    void setBuckets(const QVariantList &buckets);
    qreal height() const { return _height; }
    void setHeight(qreal height);
    QVariantList bars() const;

    /// A bucket's bar: `count` of at most `largest` scaled to `height`, kept between 4 px and `height`; 2 px
    /// for an empty bucket.
    static qreal barHeight(int count, int largest, qreal height);
    /// The label under a bucket: the whole score (1 … 10) under whole scores, nothing under halves.
    static QString axisLabel(double score);

Q_SIGNALS:
    void changed();

private:
    QVariantList _buckets;
    qreal _height = 72;
};
