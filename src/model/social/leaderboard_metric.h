#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

/// The twelve ranking measures of the leaderboard.
class LeaderboardMetrics
{
    Q_GADGET

public:
    enum class LeaderboardMetric {
        TicketsTotal,
        TicketsCurrent,
        SiteVisits,
        RouletteSpins,
        ContentRedeems,
        Watches,
        Ratings,
        Reviews,
        LikesReceived,
        LikesGiven,
        DislikesReceived,
        DislikesGiven,
    };
    Q_ENUM(LeaderboardMetric)

    static const QList<LeaderboardMetric> &values();
    /// The name the site knows the metric by, such as "tickets_total".
    static QString apiValue(LeaderboardMetric metric);
    /// Trims and lower-cases the text; none when no metric has it as its wire name.
    static std::optional<LeaderboardMetric> fromApiValue(const QString &text);
    /// "LeaderboardMetric." followed by the value's name.
    static QString toString(LeaderboardMetric metric);
};

using LeaderboardMetric = LeaderboardMetrics::LeaderboardMetric;
