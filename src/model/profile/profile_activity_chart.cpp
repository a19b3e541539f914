/*
 * Builds an activity chart from JSON, appending one bar for each object in "buckets" and taking
 * "day" when no granularity is given.
 */
#include "model/profile/profile_activity_chart.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
ProfileActivityChart ProfileActivityChart::fromJson(const QJsonObject &json)
{
    ProfileActivityChart chart;
    chart.granularity = readText(json, u"granularity", u"day"_s);
    for (const QJsonObject &bucket : objectElements(json, u"buckets"))
        chart.buckets.append(ProfileActivityBucket::fromJson(bucket));
    return chart;
}
