/*
 * Maps leaderboard metrics to and from their API keys. The switch in apiValue is the one table of
 * keys, and fromApiValue searches it through values(), so the two directions cannot disagree. A
 * new metric has to go into both the list and the switch: left out of the list it is never found
 * from a text, left out of the switch it has an empty key.
 */
#include "model/leaderboard_metric.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

const QList<LeaderboardMetric> &LeaderboardMetrics::values()
{
    // Static, so the returned reference stays valid after the call.
    static const QList<LeaderboardMetric> all = {
        LeaderboardMetric::ticketsTotal,  LeaderboardMetric::ticketsCurrent,   LeaderboardMetric::siteVisits,
        LeaderboardMetric::rouletteSpins, LeaderboardMetric::contentRedeems,   LeaderboardMetric::watches,
        LeaderboardMetric::ratings,       LeaderboardMetric::reviews,          LeaderboardMetric::likesReceived,
        LeaderboardMetric::likesGiven,    LeaderboardMetric::dislikesReceived, LeaderboardMetric::dislikesGiven,
    };
    return all;
}

QString LeaderboardMetrics::apiValue(LeaderboardMetric metric)
{
    switch (metric) {
    case LeaderboardMetric::ticketsTotal:
        return u"tickets_total"_s;
    case LeaderboardMetric::ticketsCurrent:
        return u"tickets_current"_s;
    case LeaderboardMetric::siteVisits:
        return u"site_visits"_s;
    case LeaderboardMetric::rouletteSpins:
        return u"roulette_spins"_s;
    case LeaderboardMetric::contentRedeems:
        return u"content_redeems"_s;
    case LeaderboardMetric::watches:
        return u"watches"_s;
    case LeaderboardMetric::ratings:
        return u"ratings"_s;
    case LeaderboardMetric::reviews:
        return u"reviews"_s;
    case LeaderboardMetric::likesReceived:
        return u"likes_received"_s;
    case LeaderboardMetric::likesGiven:
        return u"likes_given"_s;
    case LeaderboardMetric::dislikesReceived:
        return u"dislikes_received"_s;
    case LeaderboardMetric::dislikesGiven:
        return u"dislikes_given"_s;
    }
    // With no default label above, a compiler can warn when an enumerator has no case.
    return {};
}

std::optional<LeaderboardMetric> LeaderboardMetrics::fromApiValue(const QString &text)
{
    // The keys are all lower case, so " Tickets_Total " finds ticketsTotal. A blank text matches
    // nothing, as every listed metric has a key.
    const QString wanted = text.trimmed().toLower();
    for (const LeaderboardMetric metric : values()) {
        if (apiValue(metric) == wanted)
            return metric;
    }
    return std::nullopt;
}

QString LeaderboardMetrics::toString(LeaderboardMetric metric)
{
    const QMetaEnum meta = QMetaEnum::fromType<LeaderboardMetric>();
    // valueToKey returns null for a number that is no enumerator; fromLatin1 makes that an empty
    // string, leaving only the prefix.
    return u"LeaderboardMetric."_s + QString::fromLatin1(meta.valueToKey(static_cast<int>(metric)));
}
