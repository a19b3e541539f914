#include "api/reelmonde_home_feeds_api.h"

#include "api/api_exception.h"
#include "api/api_result.h"
#include "api/community_answer.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/json_value_forms.h"
#include "model/leaderboard_response.h"
#include "model/library_entry.h"

using namespace Qt::StringLiterals;
namespace {

enum class FeedKind { Popular, Recommended };

// Reads the rows of an entry feed into "items" and "entries".
QVariantMap readEntryFeed(const QJsonObject &body, FeedKind kind)
{
    QVariantList items;
    QVariantMap entries;
    for (const QJsonObject &row : objectElements(body, u"data")) {
        const QJsonValue postId = row.value(u"post_id");
        const int rowId = looseInt(postId.isUndefined() || postId.isNull() ? row.value(u"entry_id") : postId);
        if (rowId < 1)
            continue;
        QVariantMap item {{u"entry_id"_s, rowId}};
        if (kind == FeedKind::Popular)
            item.insert(u"watch_count"_s, looseInt(row.value(u"watch_count")));
        items.append(item);
        if (const auto cardJson = objectIfObject(row, u"entry_card")) {
            LibraryEntry card = LibraryEntry::fromJson(*cardJson);
            if (card.id < 1)
                card.id = rowId;
            entries.insert(QString::number(card.id), QVariant::fromValue(card));
        }
    }
    return {{u"items"_s, items}, {u"entries"_s, entries}};
}

QVariantMap emptyFeed()
{
    return {{u"items"_s, QVariantList()}, {u"entries"_s, QVariantMap()}};
}

QVariantMap emptyNotificationsPage(int page)
{
    return {{u"notifications"_s, QVariantList()},
            {u"total"_s, 0},
            {u"page"_s, page},
            {u"per_page"_s, 20},
            {u"total_pages"_s, 0}};
}

bool hasToken()
{
    return !AppState::instance().authToken().isEmpty();
}

// The frame's lenient reading, with a connection failure for no answer or a malformed "code".
QVariantMap fromHttp(const ApiResponse &response)
{
    if (!response.answered)
        return reelmondeApiNetworkFail();
    try {
        return reelmondeApiFromHttp(response);
    } catch (const JsonTypeError &) {
        return reelmondeApiNetworkFail();
    }
}

} // namespace

QString ReelmondeHomeFeedsApi::normalisedPopularPeriod(const QString &period)
{
    static const QStringList periods = {u"today"_s, u"week7"_s, u"month"_s, u"year"_s, u"all"_s};
    const QString normalised = period.trimmed().toLower();
    return periods.contains(normalised) ? normalised : u"week7"_s;
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getCommunityPopularEntries(QString period)
{
    const QString sent = normalisedPopularPeriod(period);
    ApiRequest request {.path = u"/community/popular-entries"_s, .tokenPolicy = TokenPolicy::Optional};
    request.query = {{u"period"_s, sent}, {u"limit"_s, u"24"_s}};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    QVariantMap failurePayload = emptyFeed();
    failurePayload.insert(u"period"_s, sent);
    const AnswerFailureShape shape {.withCode = false, .networkCode = {}, .payload = failurePayload};
    const AnswerReader read = [sent](const QJsonObject &body) {
        QVariantMap feed = readEntryFeed(body, FeedKind::Popular);
        const QString answered = readText(body, u"period").trimmed();
        feed.insert(u"period"_s, answered.isEmpty() ? sent : answered);
        return feed;
    };
    QVariantMap result = communityAnswer(response, shape, read);
    if (result.value(u"success"_s).toBool())
        result.remove(u"success"_s);
    co_return result;
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getUserRecommendations()
{
    if (AppState::instance().authToken().trimmed().isEmpty() || AppState::instance().currentUser().id <= 0) {
        QVariantMap result = emptyFeed();
        result.insert(u"success"_s, false);
        co_return result;
    }
    ApiRequest request {.path = u"/user/recommendations"_s};
    request.query = {{u"limit"_s, u"20"_s}};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    const AnswerFailureShape shape {.withCode = false, .networkCode = {}, .payload = emptyFeed()};
    const AnswerReader read = [](const QJsonObject &body) {
        QVariantMap feed = readEntryFeed(body, FeedKind::Recommended);
        QStringList subgenres;
        for (const QJsonValue &subgenre : readArray(body, u"subgenres")) {
            if (const QString text = jsonTextForm(subgenre); !text.isEmpty())
                subgenres.append(text);
        }
        feed.insert(u"subgenres"_s, subgenres);
        return feed;
    };
    co_return communityAnswer(response, shape, read);
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getNotifications(int page)
{
    if (!hasToken())
        co_return missingTokenFailure(emptyNotificationsPage(page));
    ApiRequest request {.path = u"/notifications"_s,
                        .literalQuery = u"page="_s + QString::number(page) + u"&per_page="_s + QString::number(20)};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return reelmondeApiNetworkFail(emptyNotificationsPage(page));
    try {
        const QVariantMap answer = reelmondeApiFromHttp(response);
        if (!answer.value(u"success"_s).toBool()) {
            const QVariantMap failure11 = reelmondeApiFail(answer.value(u"code"_s),
                                                           {.errorMessage = answer.value(u"errorMessage"_s).toString(),
                                                            .statusCode = answer.value(u"statusCode"_s).toInt(),
                                                            .payload = emptyNotificationsPage(page)});
            co_return failure11;
        }
        const QJsonObject body = ApiClient::decodeObject(response);
        QVariantList notifications;
        for (const QJsonValue &notification : readArray(body, u"notifications")) {
            if (!notification.isObject())
                throw JsonTypeError(u"notifications"_s, "a list of objects");
            notifications.append(notification.toObject().toVariantMap());
        }
        const QVariantMap reply110 {
            {u"success"_s, true},
            {u"notifications"_s, notifications},
            {u"total"_s, readInt(body, u"total")},
            {u"page"_s, readInt(body, u"page", page)},
            {u"per_page"_s, readInt(body, u"per_page", 20)},
            {u"total_pages"_s, readInt(body, u"total_pages")},
        };
        co_return reply110;
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    co_return reelmondeApiNetworkFail(emptyNotificationsPage(page));
}

QCoro::Task<int> ReelmondeHomeFeedsApi::getUnreadNotificationsCount()
{
    if (!hasToken())
        co_return 0;
    ApiRequest request {.path = u"/notifications/unread-count"_s};
    const QVariantMap answer = fromHttp(co_await ApiClient::send(std::move(request)));
    if (!answer.value(u"success"_s).toBool())
        co_return 0;
    try {
        co_return readInt(QJsonObject::fromVariantMap(answer), u"unread_count");
    } catch (const JsonTypeError &) {
    }
    co_return 0;
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::markNotificationAsRead(int notificationId)
{
    if (!hasToken())
        co_return missingTokenFailure();
    const OrderedJsonObject body {{u"notification_id"_s, notificationId}};
    ApiRequest request {.method = "POST", .path = u"/notifications/mark-read"_s, .body = body.toJson()};
    co_return fromHttp(co_await ApiClient::send(std::move(request)));
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::deleteNotifications()
{
    if (!hasToken())
        co_return missingTokenFailure();
    ApiRequest request {.method = "DELETE", .path = u"/notifications"_s};
    request.query = {{u"notification_id"_s, u"0"_s}};
    co_return fromHttp(co_await ApiClient::send(std::move(request)));
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric metric, QString period, int page,
                                                               std::optional<int> year, std::optional<int> month)
{
    const QVariantMap noPage {{u"leaderboard"_s, QVariant::fromValue(nullptr)}};
    if (!hasToken()) {
        QVariantMap failure = missingTokenFailure(noPage);
        failure.remove(u"code"_s);
        co_return failure;
    }
    const QString normalised = period.trimmed().toLower();
    const QString sent = normalised == u"year" || normalised == u"all" ? normalised : u"month"_s;
    ApiRequest request {.path = u"/leaderboard"_s};
    request.query = {{u"metric"_s, LeaderboardMetrics::apiValue(metric)},
                     {u"period"_s, sent},
                     {u"page"_s, QString::number(page)},
                     {u"per_page"_s, u"50"_s}};
    if (year && *year > 0 && sent != u"all")
        request.query.append({u"year"_s, QString::number(*year)});
    if (month && *month >= 1 && *month <= 12 && sent == u"month")
        request.query.append({u"month"_s, QString::number(*month)});
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    const AnswerFailureShape shape {.withStatusCode = true, .nullStatusCodeWithoutAnswer = true, .payload = noPage};
    const AnswerReader read = [](const QJsonObject &body) {
        return QVariantMap {{u"leaderboard"_s, QVariant::fromValue(LeaderboardResponse::fromJson(body))}};
    };
    co_return communityAnswer(response, shape, read);
}
