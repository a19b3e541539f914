/*
 * Reads the entry that an activity item refers to and turns it into a library card. The conversion
 * copies the same five fields that were read; whatever else the card holds keeps its default.
 */
#include "model/profile/user_profile_activity_entry.h"

#include "core/json_read.h"

UserProfileActivityEntry UserProfileActivityEntry::fromJson(const QJsonObject &json)
{
    UserProfileActivityEntry entry;
    entry.id = readInt(json, u"id");
    entry.title = readTextForm(json, u"title");
    entry.thumbnailUrl = readTextForm(json, u"thumbnail_url");
    entry.year = readTextForm(json, u"year");
    entry.contentType = readTextForm(json, u"content_type");
    return entry;
}

LibraryEntry UserProfileActivityEntry::toLibraryEntry() const
{
    LibraryEntry card;
    card.id = id;
    card.title = title;
    card.thumbnailUrl = thumbnailUrl;
    card.year = year;
    card.contentType = contentType;
    return card;
}
