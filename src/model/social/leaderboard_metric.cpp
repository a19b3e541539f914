/*
 * Maps leaderboard metrics to the site's names and back. The switch in apiValue is the one table
 * of those names; fromApiValue searches it by walking values(), so a metric must be in both before
 * it can be parsed. toString goes another way and derives its text from the enumerator's own name
 * in Qt's meta-object data.
 */
#include "model/social/leaderboard_metric.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

const QList<LeaderboardMetric> &LeaderboardMetrics::values()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between calls. A metric left out here would still have an apiValue, but fromApiValue would
    // not find it.
    static const QList<LeaderboardMetric> all = {
        LeaderboardMetric::TicketsTotal,  LeaderboardMetric::TicketsCurrent,   LeaderboardMetric::SiteVisits,
        LeaderboardMetric::RouletteSpins, LeaderboardMetric::ContentRedeems,   LeaderboardMetric::Watches,
        LeaderboardMetric::Ratings,       LeaderboardMetric::Reviews,          LeaderboardMetric::LikesReceived,
        LeaderboardMetric::LikesGiven,    LeaderboardMetric::DislikesReceived, LeaderboardMetric::DislikesGiven,
    };
    return all;
}

QString LeaderboardMetrics::apiValue(LeaderboardMetric metric)
{
    // Without a default label, compilers can warn when a new enumerator has no case.
    switch (metric) {
    case LeaderboardMetric::TicketsTotal:
        return u"tickets_total"_s;
    case LeaderboardMetric::TicketsCurrent:
        return u"tickets_current"_s;
    case LeaderboardMetric::SiteVisits:
        return u"site_visits"_s;
    case LeaderboardMetric::RouletteSpins:
        return u"roulette_spins"_s;
    case LeaderboardMetric::ContentRedeems:
        return u"content_redeems"_s;
    case LeaderboardMetric::Watches:
        return u"watches"_s;
    case LeaderboardMetric::Ratings:
        return u"ratings"_s;
    case LeaderboardMetric::Reviews:
        return u"reviews"_s;
    case LeaderboardMetric::LikesReceived:
        return u"likes_received"_s;
    case LeaderboardMetric::LikesGiven:
        return u"likes_given"_s;
    case LeaderboardMetric::DislikesReceived:
        return u"dislikes_received"_s;
    case LeaderboardMetric::DislikesGiven:
        return u"dislikes_given"_s;
    }
    // Reached only when a number that names no metric was cast to the enum; the result is a null
    // string.
    return {};
}

std::optional<LeaderboardMetric> LeaderboardMetrics::fromApiValue(const QString &text)
{
    // The names in apiValue are all lower case, so " Tickets_Total " becomes "tickets_total" and
    // gives TicketsTotal.
    const QString wanted = text.trimmed().toLower();
    for (const LeaderboardMetric metric : values()) {
        if (apiValue(metric) == wanted)
            return metric;
    }
    return std::nullopt;
}

QString LeaderboardMetrics::toString(LeaderboardMetric metric)
{
    // The value's name as the site's vocabulary writes it: a lower-case first letter.
    QString name = QString::fromLatin1(QMetaEnum::fromType<LeaderboardMetric>().valueToKey(static_cast<int>(metric)));
    // Needs a declared enumerator: valueToKey has no key for other numbers, and name[0] needs a
    // character to change. TicketsTotal ends up as "LeaderboardMetric.ticketsTotal".
    name[0] = name[0].toLower();
    return u"LeaderboardMetric."_s + name;
}
