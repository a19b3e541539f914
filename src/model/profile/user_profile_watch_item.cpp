/*
 * Reads one logged watch, keeping date and rating optional so that property readers can tell a
 * missing value from a real one.
 */
#include "model/profile/user_profile_watch_item.h"

#include "core/json_read.h"

UserProfileWatchItem UserProfileWatchItem::fromJson(const QJsonObject &json)
{
    UserProfileWatchItem item;
    checkNumberKeys(json, {u"watch_id"});
    // An absent key and an explicit null both leave the date unset.
    const QJsonValue watchedAt = json.value(u"watched_at");
    if (!watchedAt.isUndefined() && !watchedAt.isNull())
        item.watchedAt = jsonTextForm(watchedAt);
    // A rating of 0 or below counts as no rating: 3.5 is kept, while 0 leaves the field unset.
    if (const auto rating = doubleIfNumber(json, u"rating"); rating && *rating > 0)
        item.rating = rating;
    item.entry = UserProfileActivityEntry::fromJson(readObject(json, u"entry"));
    return item;
}

QVariant UserProfileWatchItem::watchedAtValue() const
{
    return watchedAt ? QVariant(*watchedAt) : QVariant();
}

QVariant UserProfileWatchItem::ratingValue() const
{
    return rating ? QVariant(*rating) : QVariant();
}
