#pragma once

#include "core/url_encoding.h"

#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// Watch statistics of a member or of the community. Guests may read them; the token goes along when there
/// is one. A timeout above 0 ends a request without an answer as a connection failure. Failures carry "code"
/// ("client_network" without a usable answer) and "statusCode".
class ReelmondeWatchStatsApi
{
public:
    /// "period" ("year", "all", else "month"), then "year" above 0, "month" in 1..12 and the trimmed, lower-case
    /// "dimension" when not blank.
    static QueryItems watchStatsQuery(const QString &period, std::optional<int> year = {},
                                      std::optional<int> month = {}, const std::optional<QString> &dimension = {});

    /// "stats": a UserProfileWatchStats. A member id below 1 gives "Invalid user" without a request.
    static QCoro::Task<QVariantMap> getUserProfileWatchStats(int userId, QString period, std::optional<int> year = {},
                                                             std::optional<int> month = {},
                                                             std::chrono::milliseconds timeout = {});
    /// "data": the whole reply, holding the by_* lists of the dimension.
    static QCoro::Task<QVariantMap> getUserProfileWatchStatsBreakdowns(int userId, QString dimension, QString period,
                                                                       std::optional<int> year = {},
                                                                       std::optional<int> month = {},
                                                                       std::chrono::milliseconds timeout = {});
    static QCoro::Task<QVariantMap> getCommunityWatchStats(QString period, std::optional<int> year = {},
                                                           std::optional<int> month = {},
                                                           std::chrono::milliseconds timeout = {});
    static QCoro::Task<QVariantMap> getCommunityWatchStatsBreakdowns(QString dimension, QString period,
                                                                     std::optional<int> year = {},
                                                                     std::optional<int> month = {},
                                                                     std::chrono::milliseconds timeout = {});
};
