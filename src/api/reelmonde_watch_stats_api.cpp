#include "api/reelmonde_watch_stats_api.h"

#include "api/community_answer.h"
#include "model/user_profile_watch_stats.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;
namespace {

const AnswerFailureShape statsFailure {.withStatusCode = true, .nullStatusCodeWithoutAnswer = true};

QVariantMap readStats(const QJsonObject &body)
{
    return {{u"stats"_s, QVariant::fromValue(UserProfileWatchStats::fromJson(body))}};
}

QVariantMap readWholeReply(const QJsonObject &body)
{
    return {{u"data"_s, body.toVariantMap()}};
}

QCoro::Task<QVariantMap> fetchStats(QString path, QueryItems query, AnswerReader read)
{
    ApiRequest request {.path = path, .query = query, .tokenPolicy = TokenPolicy::Optional};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    co_return communityAnswer(response, statsFailure, read);
}

QString memberPath(int userId, QStringView tail)
{
    return u"/user/"_s + QString::number(userId) + tail;
}

} // namespace

QueryItems ReelmondeWatchStatsApi::watchStatsQuery(const QString &period, std::optional<int> year,
                                                   std::optional<int> month, const std::optional<QString> &dimension)
{
    const QString normalised = period.trimmed().toLower();
    QueryItems query {{u"period"_s, normalised == u"year" || normalised == u"all" ? normalised : u"month"_s}};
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
                                                                          std::optional<int> month)
{
    if (userId <= 0)
        co_return invalidUserFailure();
    co_return co_await fetchStats(memberPath(userId, u"/watch-stats"), watchStatsQuery(period, year, month), readStats);
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getUserProfileWatchStatsBreakdowns(int userId, QString dimension,
                                                                                    QString period,
                                                                                    std::optional<int> year,
                                                                                    std::optional<int> month)
{
    if (userId <= 0)
        co_return invalidUserFailure();
    co_return co_await fetchStats(memberPath(userId, u"/watch-stats/breakdowns"),
                                  watchStatsQuery(period, year, month, dimension), readWholeReply);
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getCommunityWatchStats(QString period, std::optional<int> year,
                                                                        std::optional<int> month)
{
    co_return co_await fetchStats(u"/community/watch-stats"_s, watchStatsQuery(period, year, month), readStats);
}

QCoro::Task<QVariantMap> ReelmondeWatchStatsApi::getCommunityWatchStatsBreakdowns(QString dimension, QString period,
                                                                                  std::optional<int> year,
                                                                                  std::optional<int> month)
{
    co_return co_await fetchStats(u"/community/watch-stats/breakdowns"_s,
                                  watchStatsQuery(period, year, month, dimension), readWholeReply);
}
