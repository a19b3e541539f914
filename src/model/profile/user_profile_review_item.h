#pragma once

#include "model/profile/user_profile_activity_entry.h"
#include "model/review/library_review_entry.h"
#include "model/social/community_feed_author.h"

#include <QJsonObject>
#include <QMetaType>
#include <QVariant>

#include <optional>

/// One review in a profile's reviews tab or in the community reviews feed.
class UserProfileReviewItem
{
    Q_GADGET
    /// The rating the review carries, or null.
    Q_PROPERTY(QVariant rating READ ratingValue CONSTANT FINAL)
    Q_PROPERTY(UserProfileActivityEntry entry MEMBER entry CONSTANT FINAL)
    Q_PROPERTY(LibraryReviewEntry review MEMBER review CONSTANT FINAL)
    /// A CommunityFeedAuthor, or null.
    Q_PROPERTY(QVariant author READ authorValue CONSTANT FINAL)

public:
    std::optional<double> rating;
    UserProfileActivityEntry entry;
    LibraryReviewEntry review;
    std::optional<CommunityFeedAuthor> author;

    /// Throws JsonTypeError on a value of the wrong type.
    static UserProfileReviewItem fromJson(const QJsonObject &json);
    QVariant ratingValue() const;
    QVariant authorValue() const;
};

Q_DECLARE_METATYPE(UserProfileReviewItem)
