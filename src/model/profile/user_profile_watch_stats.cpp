/*
 * Assembles one period's statistics from a JSON object by handing each nested object to the type
 * that parses it and each breakdown array to a shared helper. Values that may be missing stay in
 * optionals, which the Value getters turn into QVariants for the properties. Once read, the
 * breakdown lists can be swapped through copyWithBreakdowns, which leaves the source untouched.
 */
#include "model/profile/user_profile_watch_stats.h"

#include "core/json_read.h"

#include <QDate>

using namespace Qt::StringLiterals;
namespace {

// Gives the seven breakdown lists one reading path, so they all treat odd rows alike.
UserProfileWatchStats::Breakdown breakdown(const QJsonObject &json, QStringView key)
{
    return ProfileStatsBreakdown::listFromJson(readArray(json, key));
}

} // namespace

UserProfileWatchStats UserProfileWatchStats::fromJson(const QJsonObject &json)
{
    // Taken once so that both defaults come from the same day; separate readings around New Year
    // could pair the old year with January.
    const QDate today = QDate::currentDate();
    UserProfileWatchStats stats;
    stats.period = readText(json, u"period", u"month"_s);
    stats.year = readInt(json, u"year", today.year());
    stats.month = readInt(json, u"month", today.month());
    // The two range ends are independent, so either may be unset while the other holds a date.
    const QJsonObject range = readObject(json, u"period_range");
    stats.rangeStart = readOptionalText(range, u"start");
    stats.rangeEnd = readOptionalText(range, u"end");
    stats.watches = ProfileWatchCounts::fromJson(readObject(json, u"watches"));
    stats.allTime = ProfileWatchCountsAllTime::fromJson(readObject(json, u"all_time"));
    stats.ratings = ProfileRatingSummary::fromJson(readObject(json, u"ratings"));
    stats.allTimeRatings = ProfileRatingSummary::fromJson(readObject(json, u"all_time_ratings"));
    stats.reviews = ProfileReviewsSummary::fromJson(readObject(json, u"reviews"));
    stats.allTimeReviews = ProfileReviewsSummary::fromJson(readObject(json, u"all_time_reviews"));
    // Absent minutes stay unset, which keeps "not known" apart from a real 0.
    if (const auto minutes = readOptionalInt(json, u"minutes_watched"))
        stats.minutesWatched = truncatedInt(static_cast<double>(*minutes));
    stats.byContentType = breakdown(json, u"by_content_type");
    stats.byGenre = breakdown(json, u"by_genre");
    stats.bySubgenre = breakdown(json, u"by_subgenre");
    stats.byCountry = breakdown(json, u"by_country");
    stats.byStyle = breakdown(json, u"by_style");
    stats.byDirector = breakdown(json, u"by_director");
    stats.byCast = breakdown(json, u"by_cast");
    stats.activityChart = ProfileActivityChart::fromJson(readObject(json, u"activity_chart"));
    if (const auto busiest = objectIfObject(json, u"busiest_day"))
        stats.busiestDay = ProfileBusiestDay::fromJson(*busiest);
    return stats;
}

// Works on a full copy, so counters, ratings, chart and busiest day carry over and are not
// recomputed from the new lists.
UserProfileWatchStats UserProfileWatchStats::copyWithBreakdowns(const std::optional<Breakdown> &newByContentType,
                                                                const std::optional<Breakdown> &newByGenre,
                                                                const std::optional<Breakdown> &newBySubgenre,
                                                                const std::optional<Breakdown> &newByCountry,
                                                                const std::optional<Breakdown> &newByStyle,
                                                                const std::optional<Breakdown> &newByDirector,
                                                                const std::optional<Breakdown> &newByCast) const
{
    UserProfileWatchStats copy = *this;
    // The test is whether the optional is set, not whether its list has rows: passing an empty
    // list clears the breakdown, while passing nothing keeps it.
    copy.byContentType = newByContentType.value_or(byContentType);
    copy.byGenre = newByGenre.value_or(byGenre);
    copy.bySubgenre = newBySubgenre.value_or(bySubgenre);
    copy.byCountry = newByCountry.value_or(byCountry);
    copy.byStyle = newByStyle.value_or(byStyle);
    copy.byDirector = newByDirector.value_or(byDirector);
    copy.byCast = newByCast.value_or(byCast);
    return copy;
}

// An unset date becomes an invalid QVariant, distinct from a date that was sent as empty text.
QVariant UserProfileWatchStats::rangeStartValue() const
{
    return rangeStart ? QVariant(*rangeStart) : QVariant();
}

QVariant UserProfileWatchStats::rangeEndValue() const
{
    return rangeEnd ? QVariant(*rangeEnd) : QVariant();
}

QVariant UserProfileWatchStats::minutesWatchedValue() const
{
    return minutesWatched ? QVariant(*minutesWatched) : QVariant();
}

// ProfileBusiestDay is not a type QVariant has a constructor for, so it is wrapped with fromValue,
// unlike the texts and numbers above.
QVariant UserProfileWatchStats::busiestDayValue() const
{
    return busiestDay ? QVariant::fromValue(*busiestDay) : QVariant();
}
