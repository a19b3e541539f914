#pragma once

#include <QVariantMap>

#include <QCoroTask>

/// A member's badge progress per category.
class ReelmondeBadgesApi
{
public:
    /// "success" and "badges" (ReelmondeBadgeProgress), with "errorMessage" on failure; never "code".
    static QCoro::Task<QVariantMap> getUserBadges(int userId);
};
