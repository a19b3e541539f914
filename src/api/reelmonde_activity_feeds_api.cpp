/*
 * Fetches one page of reviews, watches or ratings, of a member or of the community, and gives them
 * all the same map layout. The public methods choose feed, path and answer shape. Member calls
 * pass through fetchMemberFeed, which turns away bad ids, and all calls meet in fetchFeed, which
 * builds the query and gives ApiClient::call a reader that ends in readPage.
 */
#include "api/reelmonde_activity_feeds_api.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "api/reelmonde_api.h"
#include "core/json_read.h"
#include "model/profile/user_profile_rating_item.h"
#include "model/profile/user_profile_review_item.h"
#include "model/profile/user_profile_watch_item.h"

using namespace Qt::StringLiterals;
namespace {

// Chooses the item model in readItem and the extra total in readPage. A new value needs its own
// case in readItem, or its items become invalid variants.
enum class Feed { Reviews, Watches, Ratings };

// A member's feeds report the site's code and the status; the community's only their text.
const ApiAnswerShape memberFeedShape {
    .withCode = true, .withStatusCode = true, .unusableCode = u"client_network"_s, .unusableNullStatusCode = true};
const ApiAnswerShape communityFeedShape {.unusableCode = {}};

QVariant readItem(Feed feed, const QJsonObject &json)
{
    switch (feed) {
    case Feed::Reviews:
        return QVariant::fromValue(UserProfileReviewItem::fromJson(json));
    case Feed::Watches:
        return QVariant::fromValue(UserProfileWatchItem::fromJson(json));
    case Feed::Ratings:
        return QVariant::fromValue(UserProfileRatingItem::fromJson(json));
    }
    return {};
}

// Missing paging values fall back to what is known: for page 3 with 15 items and no "pagination",
// the result is page 3, total_pages 1 and total 15.
QVariantMap readPage(Feed feed, int page, const QJsonObject &body)
{
    QVariantList items;
    for (const QJsonObject &item : objectElements(body, u"items"))
        items.append(readItem(feed, item));
    const QJsonObject pagination = readObject(body, u"pagination");
    QVariantMap pages {{u"page"_s, readInt(pagination, u"page", page)},
                       {u"total_pages"_s, readInt(pagination, u"total_pages", 1)},
                       {u"total"_s, readInt(pagination, u"total", static_cast<int>(items.size()))}};
    if (feed == Feed::Watches) {
        // Only watches carry this count. When the site gives none the key is still present with
        // null, so a reader can tell an unknown count from 0.
        const std::optional<qint64> unique = readOptionalInt(pagination, u"unique_total");
        pages.insert(u"unique_total"_s,
                     unique ? QVariant(truncatedInt(static_cast<double>(*unique))) : QVariant::fromValue(nullptr));
    }
    return reelmondeApiOk({{u"items"_s, items}, {u"pagination"_s, pages}});
}

// Strings are taken by value because the coroutine can outlive the caller's arguments; the reader
// copies feed and page for the same reason.
QCoro::Task<QVariantMap> fetchFeed(Feed feed, QString path, int page, QString sort, bool following,
                                   ApiAnswerShape shape, std::chrono::milliseconds timeout = {})
{
    ApiRequest request {.path = path, .tokenPolicy = TokenPolicy::Optional, .timeout = timeout};
    request.query = {{u"page"_s, QString::number(page)}, {u"per_page"_s, u"15"_s}, {u"sort"_s, sort}};
    // The scope is sent only when narrowed to followed members; otherwise the parameter is left
    // out altogether. Member feeds pass false.
    if (following)
        request.query.append({u"user_scope"_s, u"following"_s});
    request.query.append(ReelmondeApi::guestLanguageQueryParam());
    const ApiAnswerReader reader = [feed, page](const QJsonObject &body) { return readPage(feed, page, body); };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// The tail is a view, so its text must outlive the call; the callers here pass literals. User 7
// with "/reviews" gives "/user/7/reviews".
QCoro::Task<QVariantMap> fetchMemberFeed(Feed feed, int userId, QStringView tail, int page, QString sort,
                                         std::chrono::milliseconds timeout)
{
    // Zero and negative ids fail without a request. The code and the null status are added by
    // hand, so this failure carries the same fields that memberFeedShape asks of a real answer.
    if (userId <= 0) {
        const QVariantMap extra {{u"code"_s, u"invalid_user"_s}, {u"statusCode"_s, QVariant::fromValue(nullptr)}};
        co_return reelmondeApiInvalidUserFail(extra);
    }
    co_return co_await fetchFeed(feed, u"/user/"_s + QString::number(userId) + tail, page, sort, false, memberFeedShape,
                                 timeout);
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeActivityFeedsApi::getUserProfileReviews(int userId, int page, QString sort,
                                                                          std::chrono::milliseconds timeout)
{
    co_return co_await fetchMemberFeed(Feed::Reviews, userId, u"/reviews", page, sort, timeout);
}

// The one feed whose paging map also holds "unique_total".
QCoro::Task<QVariantMap> ReelmondeActivityFeedsApi::getUserProfileWatches(int userId, int page, QString sort,
                                                                          std::chrono::milliseconds timeout)
{
    co_return co_await fetchMemberFeed(Feed::Watches, userId, u"/watches", page, sort, timeout);
}

QCoro::Task<QVariantMap> ReelmondeActivityFeedsApi::getUserProfileRatings(int userId, int page, QString sort,
                                                                          std::chrono::milliseconds timeout)
{
    co_return co_await fetchMemberFeed(Feed::Ratings, userId, u"/ratings", page, sort, timeout);
}

// The scope must be exactly "following", in lower case; any other text, an empty one included,
// asks for the whole community.
QCoro::Task<QVariantMap> ReelmondeActivityFeedsApi::getCommunityReviews(int page, QString sort, QString userScope,
                                                                        std::chrono::milliseconds timeout)
{
    co_return co_await fetchFeed(Feed::Reviews, u"/community/reviews"_s, page, sort, userScope == u"following",
                                 communityFeedShape, timeout);
}

// Follows the scope rule of getCommunityReviews. The feed value and the path have to be changed
// together, because the items are read by the feed value and not by the path.
QCoro::Task<QVariantMap> ReelmondeActivityFeedsApi::getCommunityRatings(int page, QString sort, QString userScope,
                                                                        std::chrono::milliseconds timeout)
{
    co_return co_await fetchFeed(Feed::Ratings, u"/community/ratings"_s, page, sort, userScope == u"following",
                                 communityFeedShape, timeout);
}
