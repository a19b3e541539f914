/*
 * Reads one rating with its entry and an optional author. The author stays unset unless "author"
 * is an object, and authorValue hands that absence to property readers as an invalid QVariant.
 */
#include "model/profile/user_profile_rating_item.h"

#include "core/json_read.h"

UserProfileRatingItem UserProfileRatingItem::fromJson(const QJsonObject &json)
{
    UserProfileRatingItem item;
    item.rating = readDouble(json, u"rating");
    item.updatedAt = readTextForm(json, u"updated_at");
    item.entry = UserProfileActivityEntry::fromJson(readObject(json, u"entry"));
    if (const auto author = objectIfObject(json, u"author"))
        item.author = CommunityFeedAuthor::fromJson(*author);
    return item;
}

QVariant UserProfileRatingItem::authorValue() const
{
    return author ? QVariant::fromValue(*author) : QVariant();
}
