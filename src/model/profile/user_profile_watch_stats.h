#pragma once

#include "model/profile/profile_activity_chart.h"
#include "model/profile/profile_busiest_day.h"
#include "model/profile/profile_rating_summary.h"
#include "model/profile/profile_reviews_summary.h"
#include "model/profile/profile_stats_breakdown.h"
#include "model/profile/profile_watch_counts.h"
#include "model/profile/profile_watch_counts_all_time.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// A member's or the community's watch statistics for one period.
class UserProfileWatchStats
{
    Q_GADGET
    Q_PROPERTY(QString period MEMBER period CONSTANT FINAL)
    Q_PROPERTY(int year MEMBER year CONSTANT FINAL)
    Q_PROPERTY(int month MEMBER month CONSTANT FINAL)
    /// The period's first day as the site writes it, or null.
    Q_PROPERTY(QVariant rangeStart READ rangeStartValue CONSTANT FINAL)
    /// The period's last day as the site writes it, or null.
    Q_PROPERTY(QVariant rangeEnd READ rangeEndValue CONSTANT FINAL)
    Q_PROPERTY(ProfileWatchCounts watches MEMBER watches CONSTANT FINAL)
    Q_PROPERTY(ProfileWatchCountsAllTime allTime MEMBER allTime CONSTANT FINAL)
    Q_PROPERTY(ProfileRatingSummary ratings MEMBER ratings CONSTANT FINAL)
    Q_PROPERTY(ProfileRatingSummary allTimeRatings MEMBER allTimeRatings CONSTANT FINAL)
    Q_PROPERTY(ProfileReviewsSummary reviews MEMBER reviews CONSTANT FINAL)
    Q_PROPERTY(ProfileReviewsSummary allTimeReviews MEMBER allTimeReviews CONSTANT FINAL)
    /// Minutes watched in the period, or null when the site does not know.
    Q_PROPERTY(QVariant minutesWatched READ minutesWatchedValue CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> byContentType MEMBER byContentType CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> byGenre MEMBER byGenre CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> bySubgenre MEMBER bySubgenre CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> byCountry MEMBER byCountry CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> byStyle MEMBER byStyle CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> byDirector MEMBER byDirector CONSTANT FINAL)
    Q_PROPERTY(QList<ProfileStatsBreakdown> byCast MEMBER byCast CONSTANT FINAL)
    Q_PROPERTY(ProfileActivityChart activityChart MEMBER activityChart CONSTANT FINAL)
    /// A ProfileBusiestDay, or null.
    Q_PROPERTY(QVariant busiestDay READ busiestDayValue CONSTANT FINAL)

public:
    using Breakdown = QList<ProfileStatsBreakdown>;

    QString period = QStringLiteral("month");
    int year = 0;
    int month = 0;
    std::optional<QString> rangeStart;
    std::optional<QString> rangeEnd;
    ProfileWatchCounts watches;
    ProfileWatchCountsAllTime allTime;
    ProfileRatingSummary ratings;
    ProfileRatingSummary allTimeRatings;
    ProfileReviewsSummary reviews;
    ProfileReviewsSummary allTimeReviews;
    std::optional<int> minutesWatched;
    Breakdown byContentType;
    Breakdown byGenre;
    Breakdown bySubgenre;
    Breakdown byCountry;
    Breakdown byStyle;
    Breakdown byDirector;
    Breakdown byCast;
    ProfileActivityChart activityChart;
    std::optional<ProfileBusiestDay> busiestDay;

    /// A missing year or month is the local clock's. Throws JsonTypeError on a value of the wrong type.
    static UserProfileWatchStats fromJson(const QJsonObject &json);
    /// A copy in which every list that is given replaces the list of the same name.
    UserProfileWatchStats copyWithBreakdowns(const std::optional<Breakdown> &newByContentType = {},
                                             const std::optional<Breakdown> &newByGenre = {},
                                             const std::optional<Breakdown> &newBySubgenre = {},
                                             const std::optional<Breakdown> &newByCountry = {},
                                             const std::optional<Breakdown> &newByStyle = {},
                                             const std::optional<Breakdown> &newByDirector = {},
                                             const std::optional<Breakdown> &newByCast = {}) const;

    QVariant rangeStartValue() const;
    QVariant rangeEndValue() const;
    QVariant minutesWatchedValue() const;
    QVariant busiestDayValue() const;
};

Q_DECLARE_METATYPE(UserProfileWatchStats)
