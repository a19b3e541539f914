#pragma once

#include "model/profile/profile_activity_bucket.h"
#include "model/profile/user_profile_watch_stats.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The statistics tab's texts and chart geometry, computed here so that the views only place boxes and
/// texts: bar heights and widths, where a bar's number stands, the axis row's height, the durations, averages,
/// titles, tooltips and axis labels of the activity chart and the period's hint.
class UserProfileStatsCharts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// What the Watched section's chart shows.
    enum class View { Activity, Type, Genre, Subgenre, Country, Director, Cast };
    Q_ENUM(View)

    /// The activity chart's bar area and tallest bar.
    static constexpr qreal activityBarAreaHeight = 84;
    static constexpr qreal breakdownMinBarWidth = 28;
    /// A bar at least this wide carries its number inside.
    static constexpr qreal breakdownNumberInsideWidth = 36;

    using QObject::QObject;

    /// The dimension the site knows the view by; empty for the activity view.
    static QString dimension(View view);
    /// The view's name in the selector.
    Q_INVOKABLE static QString viewName(UserProfileStatsCharts::View view);
    /// The view's own empty text.
    Q_INVOKABLE static QString breakdownEmptyText(UserProfileStatsCharts::View view);
    /// The label column of a breakdown view's rows.
    Q_INVOKABLE static qreal breakdownLabelWidth(UserProfileStatsCharts::View view);

    /// Four items or more make a compact row.
    Q_INVOKABLE static bool metricsCompact(int itemCount) { return itemCount > 3; }
    /// count × 84 / max clamped to 4..84; 2 for an empty bucket or an empty chart.
    Q_INVOKABLE static qreal activityBarHeight(int count, int max);
    /// 0 without buckets, 16 for up to 14, else 28.
    Q_INVOKABLE static qreal axisRowHeight(int bucketCount);
    /// One breakdown bar in an area `areaWidth` wide: "hasBar" (a count above 0), "barWidth" (at least 28, at
    /// most the area), "numberInside" (the bar is 36 wide or more) and "numberEdge": inside, where the number
    /// ends (6 before the bar's end); outside, where it starts (4 after the bar).
    Q_INVOKABLE static QVariantMap breakdownBar(int count, int max, qreal areaWidth);

    /// "—" for none or fewer than 30 minutes, else the rounded hours + " h".
    static QString formatDuration(std::optional<int> minutes);
    /// "Avg: " + logs per bucket (one decimal unless whole); none without buckets or logs.
    static std::optional<QString> watchActivityAverageLabel(int logs, int bucketCount);
    static QString chartTitle(const QString &granularity);
    static QString chartAxisLabel(const QString &granularity, const ProfileActivityBucket &bucket);
    static QString chartTooltip(const QString &granularity, const ProfileActivityBucket &bucket);
    /// The full month name of a "yyyy-MM" key in `language` (the interface's when empty); a key without "-"
    /// comes back as it is.
    static QString monthNameFromYm(const QString &key, const QString &language = {});
    /// The full name of month 1..12 in `language` (the interface's when empty).
    static QString monthLabel(int month, const QString &language = {});
    /// From the loaded result's own period: all logged activity, the site's range, or this year or month.
    static QString periodRangeHint(const UserProfileWatchStats &stats);
    /// The member's date format without the time; "" for a blank text.
    static QString formatBusiestDate(const QString &date);
};
