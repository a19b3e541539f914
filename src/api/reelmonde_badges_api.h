#pragma once

#include <QVariantMap>

#include <QCoroTask>

#include <chrono>

/// A member's badge progress per category.
class ReelmondeBadgesApi
{
public:
    /// "success" and "badges" (ReelmondeBadgeProgress), with "errorMessage" on failure; never "code". A
    /// timeout above 0 ends a request that stays silent that long as a failure.
    static QCoro::Task<QVariantMap> getUserBadges(int userId, std::chrono::milliseconds timeout = {});
};
