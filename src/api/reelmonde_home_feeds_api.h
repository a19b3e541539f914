#pragma once

#include "model/social/leaderboard_metric.h"

#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

/// The home page's entry feeds, the member's notifications and the community leaderboard. No operation
/// throws.
class ReelmondeHomeFeedsApi
{
public:
    /// "today", "week7", "month", "year" or "all", trimmed and lower-cased; anything else is "week7".
    static QString normalisedPopularPeriod(const QString &period);

    /// "items" ({"entry_id", "watch_count"}), "entries" (LibraryEntry by decimal entry id) and "period"; no
    /// "success" key on success.
    static QCoro::Task<QVariantMap> getCommunityPopularEntries(QString period);
    /// "items" ({"entry_id"}), "entries", "subgenres" and "success".
    static QCoro::Task<QVariantMap> getUserRecommendations();
    /// "notifications" (the site's objects), "total", "page", "per_page", "total_pages".
    static QCoro::Task<QVariantMap> getNotifications(int page);
    /// 0 on any failure.
    static QCoro::Task<int> getUnreadNotificationsCount();
    /// 0 marks every notification of the member.
    static QCoro::Task<QVariantMap> markNotificationAsRead(int notificationId);
    /// Deletes all of the member's notifications.
    static QCoro::Task<QVariantMap> deleteNotifications();
    /// "leaderboard": a LeaderboardResponse, or null on failure.
    static QCoro::Task<QVariantMap> getLeaderboard(LeaderboardMetric metric, QString period, int page,
                                                   std::optional<int> year = {}, std::optional<int> month = {});
};
