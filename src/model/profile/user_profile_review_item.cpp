/*
 * Reads one review item from its nested review, entry and optional author objects, and exposes the
 * optional parts as QVariants.
 */
#include "model/profile/user_profile_review_item.h"

#include "core/json_read.h"

UserProfileReviewItem UserProfileReviewItem::fromJson(const QJsonObject &json)
{
    UserProfileReviewItem item;
    const QJsonObject review = readObject(json, u"review");
    // The rating sits inside the review object, not beside it, so item.rating and item.review are
    // filled from the same JSON.
    item.rating = readOptionalDouble(review, u"rating");
    item.entry = UserProfileActivityEntry::fromJson(readObject(json, u"entry"));
    item.review = LibraryReviewEntry::fromJson(review);
    if (const auto author = objectIfObject(json, u"author"))
        item.author = CommunityFeedAuthor::fromJson(*author);
    return item;
}

QVariant UserProfileReviewItem::ratingValue() const
{
    return rating ? QVariant(*rating) : QVariant();
}

QVariant UserProfileReviewItem::authorValue() const
{
    return author ? QVariant::fromValue(*author) : QVariant();
}
