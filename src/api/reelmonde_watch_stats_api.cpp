/*
 * Builds the four watch-statistics requests, two for one member and two for the community, and
 * shapes each answer into a result map. A public operation composes a path and a query and hands
 * both to fetchStats, together with the reader for a successful body: readStats for the summaries,
 * readWholeReply for the breakdowns. The member operations check the id before anything is sent.
 * No state is kept between calls.
 */
#include "api/reelmonde_watch_stats_api.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "model/profile/user_profile_watch_stats.h"

using namespace Qt::StringLiterals;
namespace {

// Shared by all four operations, so a caller can handle failures the same way whichever of them it
// used.
const ApiAnswerShape statsShape {
    .withCode = true, .withStatusCode = true, .unusableCode = u"client_network"_s, .unusableNullStatusCode = true};

// The parsed object travels inside the QVariant, so a reader of "stats" has to ask for a
// UserProfileWatchStats and not for a map.
QVariantMap readStats(const QJsonObject &body)
{
    return reelmondeApiOk({{u"stats"_s, QVariant::fromValue(UserProfileWatchStats::fromJson(body))}});
}

// The reply is passed on unparsed, as a plain map.
QVariantMap readWholeReply(const QJsonObject &body)
{
    return reelmondeApiOk({{u"data"_s, body.toVariantMap()}});
}

// Path, query and reader are taken by value: the coroutine frame then owns them and they stay
// valid while the request is waiting.
QCoro::Task<QVariantMap> fetchStats(QString path, QueryItems query, ApiAnswerReader reader,
                                    std::chrono::milliseconds timeout)
{
    ApiRequest request {.path = path, .query = query, .tokenPolicy = TokenPolicy::Optional, .timeout = timeout};
    co_return co_await ApiClient::call(std::move(request), statsShape, reader);
}

// The tail has to bring its own leading slash: id 7 with "/watch-stats" gives
// "/user/7/watch-stats".
QString memberPath(int userId, QStringView tail)
{
    return u"/user/"_s + QString::number(userId) + tail;
}

} // namespace

QueryItems ReelmondeWatchStatsApi::watchStatsQuery(const QString &period, std::optional<int> year,
                                                   std::optional<int> month, const std::optional<QString> &dimension)
{
    // " YEAR " becomes "year", while "week" or an empty text ends up as "month", so a period is
    // sent in every case.
    const QString normalised = period.trimmed().toLower();
    QueryItems query {{u"period"_s, normalised == u"year" || normalised == u"all" ? normalised : u"month"_s}};
    // Year and month are checked for their own range but not against the period: "all" with month
    // 5 sends both, and month 13 is left out.
    if (year && *year > 0)
        query.append({u"year"_s, QString::number(*year)});
    if (month && *month >= 1 && *month <= 12)
        query.append({u"month"_s, QString::number(*month)});
    if (dimension) {
        if (const QString value = dimension->trimmed().toLower(); !value.isEmpty())
            query.append({u"dimension"_s, value});
    }
    return query;
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getUserProfileWatchStats(int userId, QString period,
                                                                          std::optional<int> year,
                                                                          std::optional<int> month,
                                                                          std::chrono::milliseconds timeout)
{
    // Checked before the path is built, so an id of 0 completes at once with a failure map.
    if (userId <= 0)
        co_return reelmondeApiInvalidUserFail();
    co_return co_await fetchStats(memberPath(userId, u"/watch-stats"), watchStatsQuery(period, year, month), readStats,
                                  timeout);
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getUserProfileWatchStatsBreakdowns(int userId, QString dimension,
                                                                                    QString period,
                                                                                    std::optional<int> year,
                                                                                    std::optional<int> month,
                                                                                    std::chrono::milliseconds timeout)
{
    if (userId <= 0)
        co_return reelmondeApiInvalidUserFail();
    co_return co_await fetchStats(memberPath(userId, u"/watch-stats/breakdowns"),
                                  watchStatsQuery(period, year, month, dimension), readWholeReply, timeout);
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getCommunityWatchStats(QString period, std::optional<int> year,
                                                                        std::optional<int> month,
                                                                        std::chrono::milliseconds timeout)
{
    co_return co_await fetchStats(u"/community/watch-stats"_s, watchStatsQuery(period, year, month), readStats,
                                  timeout);
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getCommunityWatchStatsBreakdowns(QString dimension, QString period,
                                                                                  std::optional<int> year,
                                                                                  std::optional<int> month,
                                                                                  std::chrono::milliseconds timeout)
{
    co_return co_await fetchStats(u"/community/watch-stats/breakdowns"_s,
                                  watchStatsQuery(period, year, month, dimension), readWholeReply, timeout);
}
