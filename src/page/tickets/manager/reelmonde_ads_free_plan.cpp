/*
 * Reads one plan from JSON and words it for display. The id alone chooses between the year and
 * month texts, while the day count and cost are filled in from the record.
 */
#include "reelmonde_ads_free_plan.h"

#include "core/json_read.h"
#include "generated/s.h"

using namespace Qt::StringLiterals;

std::optional<ReelmondeAdsFreePlan> ReelmondeAdsFreePlan::fromJson(const QJsonObject &json)
{
    try {
        ReelmondeAdsFreePlan plan;
        plan.id = readText(json, u"id").trimmed();
        plan.cost = readInt(json, u"cost");
        plan.days = readInt(json, u"days");
        return plan;
    } catch (const JsonTypeError &) {
        // The wrong type in one field discards the whole plan, so the caller can skip it and keep
        // the others. Missing fields do not end here; isValid() sorts those out.
        return std::nullopt;
    }
}

bool ReelmondeAdsFreePlan::isYear() const
{
    return id == u"year";
}

QString ReelmondeAdsFreePlan::title(const S &s) const
{
    return isYear() ? s.adsFreePlanYearTitle() : s.adsFreePlanMonthTitle();
}

QString ReelmondeAdsFreePlan::subtitle(const S &s) const
{
    const QString length = isYear() ? s.adsFreePlanYearSubtitle(days) : s.adsFreePlanMonthSubtitle(days);
    return length + u" · "_s + s.adsFreePlanCost(cost);
}
