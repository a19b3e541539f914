/*
 * Fetches the popular and recommended entry feeds, the notifications and the leaderboard, and
 * turns their replies into maps. The two feeds share readEntryFeed, and the notification
 * operations share notificationShape. Where an operation returns rows, its failure payload has the
 * keys of a success with empty or null values, so a caller can read them in both cases. Results
 * are not kept between calls; recommendations also depend on the current user in AppState.
 */
#include "api/reelmonde_home_feeds_api.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "model/library/library_entry.h"
#include "model/social/leaderboard_response.h"
#include "json/json_writer.h"

using namespace Qt::StringLiterals;
namespace {

// Tells readEntryFeed whether the rows carry a watch count.
enum class FeedKind { Popular, Recommended };

// Reads the rows of an entry feed into "items" and "entries".
QVariantMap readEntryFeed(const QJsonObject &body, FeedKind kind)
{
    // `items` keeps the order of the reply, repeated ids included. `entries` maps an id, as text,
    // to its card, so a later card with the same id replaces the earlier one.
    QVariantList items;
    QVariantMap entries;
    for (const QJsonObject &row : objectElements(body, u"data")) {
        // "entry_id" counts only when "post_id" is missing or null. A null "post_id" with
        // "entry_id" 15 gives 15, but a "post_id" of 0 is taken as it is and the row is dropped
        // below.
        const QJsonValue postId = row.value(u"post_id");
        const int rowId = looseInt(postId.isUndefined() || postId.isNull() ? row.value(u"entry_id") : postId);
        // A row without a positive id is skipped whole, its card included.
        if (rowId < 1)
            continue;
        QVariantMap item {{u"entry_id"_s, rowId}};
        if (kind == FeedKind::Popular)
            item.insert(u"watch_count"_s, looseInt(row.value(u"watch_count")));
        items.append(item);
        // The item is already in the list at this point, so a row without a card still shows up in
        // `items` and a lookup in `entries` can find nothing.
        if (const auto cardJson = objectIfObject(row, u"entry_card")) {
            LibraryEntry card = LibraryEntry::fromJson(*cardJson);
            // A card without an id of its own takes the row's; otherwise such cards would not be
            // stored under the id their item carries.
            if (card.id < 1)
                card.id = rowId;
            entries.insert(QString::number(card.id), QVariant::fromValue(card));
        }
    }
    return {{u"items"_s, items}, {u"entries"_s, entries}};
}

// Has the same two keys as readEntryFeed's result, so a failed feed reads like one without rows.
QVariantMap emptyFeed()
{
    return {{u"items"_s, QVariantList()}, {u"entries"_s, QVariantMap()}};
}

// Has the keys getNotifications gives on success, and keeps the page asked for. The page size of
// 20 must match the one in that request.
QVariantMap emptyNotificationsPage(int page)
{
    return {{u"notifications"_s, QVariantList()},
            {u"total"_s, 0},
            {u"page"_s, page},
            {u"per_page"_s, 20},
            {u"total_pages"_s, 0}};
}

// The notification operations read their reply leniently, as reelmondeApiFromHttp does.
ApiAnswerShape notificationShape(QVariantMap failurePayload = {})
{
    // Starts from the shared HTTP shape and replaces only the failure payload, so other changes to
    // that shape reach the notification operations too.
    ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    shape.failurePayload = std::move(failurePayload);
    return shape;
}

} // namespace

// Trims and lower-cases before comparing, so " Month " gives "month". Whatever is not in the list,
// an empty text or "week" for example, gives "week7".
QString ReelmondeHomeFeedsApi::normalisedPopularPeriod(const QString &period)
{
    static const QStringList periods = {u"today"_s, u"week7"_s, u"month"_s, u"year"_s, u"all"_s};
    const QString normalised = period.trimmed().toLower();
    return periods.contains(normalised) ? normalised : u"week7"_s;
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getCommunityPopularEntries(QString period)
{
    // The normalised period is used three times: in the query, in the failure payload and as the
    // fallback for a reply that names no period.
    const QString sent = normalisedPopularPeriod(period);
    ApiRequest request {.path = u"/community/popular-entries"_s, .tokenPolicy = TokenPolicy::Optional};
    request.query = {{u"period"_s, sent}, {u"limit"_s, u"24"_s}};
    QVariantMap failurePayload = emptyFeed();
    failurePayload.insert(u"period"_s, sent);
    const ApiAnswerShape shape {.unusableCode = {}, .failurePayload = failurePayload};
    // A success carries no "success".
    const ApiAnswerReader reader = [sent](const QJsonObject &body) {
        QVariantMap feed = readEntryFeed(body, FeedKind::Popular);
        // Trimmed so that a period of blanks counts as missing and gives way to the one sent.
        const QString answered = readText(body, u"period").trimmed();
        feed.insert(u"period"_s, answered.isEmpty() ? sent : answered);
        return feed;
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getUserRecommendations()
{
    // Both a token and a current user with a positive id are needed. Without either, the empty
    // feed comes back and no request is made.
    if (!ApiClient::hasToken(TokenPolicy::Optional) || AppState::instance().currentUser().id <= 0)
        co_return reelmondeApiRefuseSilently(emptyFeed());
    ApiRequest request {.path = u"/user/recommendations"_s};
    request.query = {{u"limit"_s, u"20"_s}};
    const ApiAnswerShape shape {.unusableCode = {}, .failurePayload = emptyFeed()};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        QVariantMap feed = readEntryFeed(body, FeedKind::Recommended);
        QStringList subgenres;
        // Held in a const local because looping over a non-const QJsonArray would call the
        // non-const begin(), which can detach and copy the array.
        const QJsonArray subgenreValues = readArray(body, u"subgenres");
        for (const QJsonValue &subgenre : subgenreValues) {
            // Values whose text form is empty are left out, so the list can be shorter than the
            // array in the reply.
            if (const QString text = jsonTextForm(subgenre); !text.isEmpty())
                subgenres.append(text);
        }
        feed.insert(u"subgenres"_s, subgenres);
        return reelmondeApiOk(feed);
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getNotifications(int page)
{
    // The query is written out as text here instead of as pairs: page 3 gives
    // "page=3&per_page=20".
    ApiRequest request {.path = u"/notifications"_s,
                        .literalQuery = u"page="_s + QString::number(page) + u"&per_page="_s + QString::number(20)};
    // A refusal keeps the code and the status of the lenient reading, but not its body.
    ApiAnswerShape shape = notificationShape(emptyNotificationsPage(page));
    shape.withData = false;
    const ApiAnswerReader reader = [page](const QJsonObject &body) {
        QVariantList notifications;
        // The notifications are passed on as plain maps with the site's own keys, without a model
        // type in between.
        for (const QJsonObject &notification : readObjects(body, u"notifications"))
            notifications.append(notification.toVariantMap());
        return reelmondeApiOk({
            {u"notifications"_s, notifications},
            {u"total"_s, readInt(body, u"total")},
            {u"page"_s, readInt(body, u"page", page)},
            {u"per_page"_s, readInt(body, u"per_page", 20)},
            {u"total_pages"_s, readInt(body, u"total_pages")},
        });
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<int> ReelmondeHomeFeedsApi::getUnreadNotificationsCount()
{
    // Without a token the count is 0 and no request is made.
    if (!ApiClient::hasToken())
        co_return 0;
    ApiRequest request {.path = u"/notifications/unread-count"_s};
    const ApiAnswerShape shape = notificationShape();
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({{u"unread_count"_s, readInt(body, u"unread_count")}});
    };
    const QVariantMap result = co_await ApiClient::call(std::move(request), shape, reader);
    // A failure gives 0 as well, so a caller cannot tell it from having no unread notifications.
    co_return reelmondeApiIsSuccess(result) ? result.value(u"unread_count"_s).toInt() : 0;
}

// Marks one notification per call. The id travels in the JSON body, while deleteNotifications puts
// its own in the query.
QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::markNotificationAsRead(int notificationId)
{
    const OrderedJsonObject body {{u"notification_id"_s, notificationId}};
    ApiRequest request {.method = "POST", .path = u"/notifications/mark-read"_s, .body = body.toJson()};
    const ApiAnswerShape shape = notificationShape();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::deleteNotifications()
{
    ApiRequest request {.method = "DELETE", .path = u"/notifications"_s};
    // The id is a fixed 0, so this method offers no way to name a single notification.
    request.query = {{u"notification_id"_s, u"0"_s}};
    const ApiAnswerShape shape = notificationShape();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeHomeFeedsApi::getLeaderboard(LeaderboardMetric metric, QString period, int page,
                                                               std::optional<int> year, std::optional<int> month)
{
    const QString normalised = period.trimmed().toLower();
    // Only "year" and "all" pass; anything else, an empty text included, becomes "month". The
    // tests below use this corrected value, not the caller's text.
    const QString sent = normalised == u"year" || normalised == u"all" ? normalised : u"month"_s;
    ApiRequest request {.path = u"/leaderboard"_s};
    request.query = {{u"metric"_s, LeaderboardMetrics::apiValue(metric)},
                     {u"period"_s, sent},
                     {u"page"_s, QString::number(page)},
                     {u"per_page"_s, u"50"_s}};
    // The year goes with the periods "month" and "year", the month with "month" alone. Period
    // "year" with year 2024 and month 5 sends year=2024 and no month, and "all" sends neither. A
    // month outside 1 to 12 is left out without failing the call.
    if (year && *year > 0 && sent != u"all")
        request.query.append({u"year"_s, QString::number(*year)});
    if (month && *month >= 1 && *month <= 12 && sent == u"month")
        request.query.append({u"month"_s, QString::number(*month)});
    // On failure "leaderboard" is present but null, so check it before converting it to a
    // LeaderboardResponse.
    const ApiAnswerShape shape {.withCode = true,
                                .withStatusCode = true,
                                .unusableCode = u"client_network"_s,
                                .unusableNullStatusCode = true,
                                .missingTokenCode = false,
                                .failurePayload = {{u"leaderboard"_s, QVariant::fromValue(nullptr)}}};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({{u"leaderboard"_s, QVariant::fromValue(LeaderboardResponse::fromJson(body))}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}
