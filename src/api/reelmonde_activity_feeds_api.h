#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>

/// Paged activity: a member's reviews, watches and ratings, and the community's latest reviews and ratings.
/// Guests may read all of them. Success: "items" and "pagination" ("page", "total_pages", "total", and for
/// watches "unique_total").
class ReelmondeActivityFeedsApi
{
public:
    /// Items are UserProfileReviewItem. A member id below 1 gives "invalid_user" without a request. A time-out
    /// above zero limits the wait for the answer.
    static QCoro::Task<QVariantMap> getUserProfileReviews(int userId, int page, QString sort,
                                                          std::chrono::milliseconds timeout = {});
    /// Items are UserProfileWatchItem.
    static QCoro::Task<QVariantMap> getUserProfileWatches(int userId, int page, QString sort,
                                                          std::chrono::milliseconds timeout = {});
    /// Items are UserProfileRatingItem.
    static QCoro::Task<QVariantMap> getUserProfileRatings(int userId, int page, QString sort,
                                                          std::chrono::milliseconds timeout = {});
    /// A scope of exactly "following" limits the feed to the members followed. Failures carry only
    /// "success" and "errorMessage".
    static QCoro::Task<QVariantMap> getCommunityReviews(int page, QString sort, QString userScope,
                                                        std::chrono::milliseconds timeout = {});
    static QCoro::Task<QVariantMap> getCommunityRatings(int page, QString sort, QString userScope,
                                                        std::chrono::milliseconds timeout = {});
};
