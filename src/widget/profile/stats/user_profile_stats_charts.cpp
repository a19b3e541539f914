/*
 * Computes what the statistics views draw: sizes for bars and rows, and the texts around them. The
 * functions are static and keep no state, so a result depends on the arguments, the class
 * constants and, for texts, the interface language and date format. UserProfileStatsTabState calls
 * the text functions and activityBarHeight while it builds its lists. A granularity of "year" or
 * "month" picks its own wording, and any other value reads as days.
 */
#include "widget/profile/stats/user_profile_stats_charts.h"

#include "core/date_helpers.h"
#include "generated/s.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QLocale interfaceLocale(const QString &language)
{
    // An empty language means the interface's, looked up at each call.
    return QLocale(language.isEmpty() ? S::current()->languageCode() : language);
}

} // namespace

QString UserProfileStatsCharts::dimension(View view)
{
    switch (view) {
    case View::Activity:
        return {};
    case View::Type:
        return u"type"_s;
    case View::Genre:
        return u"genre"_s;
    case View::Subgenre:
        return u"subgenre"_s;
    case View::Country:
        return u"country"_s;
    case View::Director:
        return u"director"_s;
    case View::Cast:
        break;
    }
    return u"cast"_s;
}

QString UserProfileStatsCharts::viewName(View view)
{
    S *texts = S::current();
    switch (view) {
    case View::Activity:
        return texts->profileStatsChartViewActivity();
    case View::Type:
        return texts->profileStatsChartViewType();
    case View::Genre:
        return texts->profileStatsChartViewGenre();
    case View::Subgenre:
        return texts->profileStatsChartViewSubgenre();
    case View::Country:
        return texts->profileStatsChartViewCountry();
    case View::Director:
        return texts->profileStatsChartViewDirector();
    case View::Cast:
        break;
    }
    return texts->profileStatsChartViewCast();
}

QString UserProfileStatsCharts::breakdownEmptyText(View view)
{
    S *texts = S::current();
    switch (view) {
    case View::Genre:
        return texts->profileStatsGenreEmpty();
    case View::Subgenre:
        return texts->profileStatsSubgenreEmpty();
    case View::Country:
        return texts->profileStatsCountryEmpty();
    case View::Director:
        return texts->profileStatsDirectorEmpty();
    case View::Cast:
        return texts->profileStatsCastEmpty();
    case View::Activity:
    case View::Type:
        break;
    }
    return texts->profileStatsBreakdownEmpty();
}

qreal UserProfileStatsCharts::breakdownLabelWidth(View view)
{
    switch (view) {
    case View::Type:
        return 76;
    case View::Genre:
    case View::Subgenre:
        return 72;
    case View::Country:
        return 100;
    case View::Director:
    case View::Cast:
        return 110;
    case View::Activity:
        break;
    }
    return 0;
}

qreal UserProfileStatsCharts::activityBarHeight(int count, int max)
{
    // Tested before the division, so a chart without counts can't divide by zero.
    if (max <= 0 || count <= 0)
        return 2;
    // Count 3 of a maximum 12 gives 3 × 84 / 12 = 21. Count 1 of 100 would give 0.84 and is raised
    // to 4, so a bucket with a watch stands above an empty one's 2.
    return std::clamp(count * activityBarAreaHeight / max, 4.0, activityBarAreaHeight);
}

qreal UserProfileStatsCharts::axisRowHeight(int bucketCount)
{
    if (bucketCount <= 0)
        return 0;
    return bucketCount <= 14 ? 16 : 28;
}

QVariantMap UserProfileStatsCharts::breakdownBar(int count, int max, qreal areaWidth)
{
    const qreal area = std::max<qreal>(0, areaWidth);
    // The same four keys are present without a bar, so a view can read them either way.
    if (count <= 0)
        return {{u"hasBar"_s, false}, {u"barWidth"_s, 0.0}, {u"numberInside"_s, false}, {u"numberEdge"_s, 0.0}};
    // A maximum below 1 can't be a divisor, and a count above the maximum is held at the full
    // width.
    const qreal ratio = max < 1 ? 0.0 : std::clamp(qreal(count) / max, 0.0, 1.0);
    // The minimum is applied before the cap, so the area wins when it is narrower than 28. In an
    // area of 200, 1 of 10 gives 20, raised to 28, with the number outside at 32; 5 of 10 gives
    // 100, with the number inside ending at 94.
    const qreal width = std::min(std::max(ratio * area, breakdownMinBarWidth), area);
    const bool inside = width >= breakdownNumberInsideWidth;
    return {{u"hasBar"_s, true},
            {u"barWidth"_s, width},
            {u"numberInside"_s, inside},
            {u"numberEdge"_s, inside ? width - 6 : width + 4}};
}

QString UserProfileStatsCharts::formatDuration(std::optional<int> minutes)
{
    if (!minutes)
        return u"—"_s;
    // Dividing by 60.0 keeps the fraction for the rounding: 29 minutes round to 0 and show the
    // dash, 30 round up to "1 h" and 90 to "2 h".
    const long hours = std::lround(*minutes / 60.0);
    return *minutes > 0 && hours > 0 ? QString::number(hours) + u" h"_s : u"—"_s;
}

std::optional<QString> UserProfileStatsCharts::watchActivityAverageLabel(int logs, int bucketCount)
{
    if (bucketCount < 1 || logs <= 0)
        return std::nullopt;
    const double average = double(logs) / bucketCount;
    // A whole average drops its decimal: 30 logs in 10 buckets read "3", 31 read "3.1". The
    // unrounded value is tested, so 89 logs in 30 buckets read "3.0".
    const QString text
        = std::fmod(average, 1.0) == 0 ? QString::number(qint64(average)) : QString::number(average, 'f', 1);
    return S::current()->profileStatsWatchesPeriodAverage(text);
}

QString UserProfileStatsCharts::chartTitle(const QString &granularity)
{
    if (granularity == u"year")
        return S::current()->profileStatsChartByYear();
    if (granularity == u"month")
        return S::current()->profileStatsChartByMonth();
    return S::current()->profileStatsChartByDay();
}

QString UserProfileStatsCharts::chartAxisLabel(const QString &granularity, const ProfileActivityBucket &bucket)
{
    // Month names are made from the key, in the interface language; other buckets keep the label
    // they carry.
    return granularity == u"month" ? monthNameFromYm(bucket.key) : bucket.label;
}

QString UserProfileStatsCharts::chartTooltip(const QString &granularity, const ProfileActivityBucket &bucket)
{
    if (granularity == u"year")
        return S::current()->profileStatsChartTooltipYear(bucket.label, bucket.count);
    if (granularity == u"month")
        return S::current()->profileStatsChartTooltipMonth(monthNameFromYm(bucket.key), bucket.count);
    return S::current()->profileStatsChartTooltipDay(bucket.label, bucket.count);
}

QString UserProfileStatsCharts::monthNameFromYm(const QString &key, const QString &language)
{
    const QStringList parts = key.split(u'-');
    if (parts.size() < 2)
        return key;
    bool yearOk = false;
    bool monthOk = false;
    int year = parts.at(0).toInt(&yearOk);
    int month = parts.at(1).toInt(&monthOk);
    // A failed toInt leaves 0, so each part gets its own default. The year isn't shown and just
    // has to make a valid date; "2024-x" reads as January.
    if (!yearOk)
        year = 2000;
    if (!monthOk)
        month = 1;
    // Out-of-range months roll over, as a date built from them would.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1);
    return interfaceLocale(language).toString(date, u"MMMM"_s);
}

QString UserProfileStatsCharts::monthLabel(int month, const QString &language)
{
    // The clamp keeps the date valid: 0 reads as January and 13 as December.
    return interfaceLocale(language).toString(QDate(2000, std::clamp(month, 1, 12), 1), u"MMMM"_s);
}

QString UserProfileStatsCharts::periodRangeHint(const UserProfileWatchStats &stats)
{
    S *texts = S::current();
    if (stats.period == u"all")
        return texts->profileStatsRangeAll();
    const QString start = stats.rangeStart.value_or(QString()).trimmed();
    const QString end = stats.rangeEnd.value_or(QString()).trimmed();
    // One end alone is no range; the period's own wording then stands.
    if (!start.isEmpty() && !end.isEmpty())
        return texts->profileStatsRangeCustom(formatDate(start, false), formatDate(end, false));
    if (stats.period == u"year")
        return texts->profileStatsRangeYear();
    return texts->profileStatsRangeMonth();
}

QString UserProfileStatsCharts::formatBusiestDate(const QString &date)
{
    const QString trimmed = date.trimmed();
    return trimmed.isEmpty() ? QString() : formatDate(trimmed, false);
}
