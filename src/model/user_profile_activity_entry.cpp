/*
 * Reads a library item from a member's activity and converts it to the LibraryEntry form. The text
 * fields pass through jsonTextForm() as raw JSON values.
 */
#include "model/user_profile_activity_entry.h"

#include "core/json_read.h"
#include "model/json_value_forms.h"

UserProfileActivityEntry UserProfileActivityEntry::fromJson(const QJsonObject &json)
{
    UserProfileActivityEntry entry;
    entry.id = readInt(json, u"id");
    entry.title = jsonTextForm(json.value(u"title"));
    entry.thumbnailUrl = jsonTextForm(json.value(u"thumbnail_url"));
    entry.year = jsonTextForm(json.value(u"year"));
    entry.contentType = jsonTextForm(json.value(u"content_type"));
    return entry;
}

LibraryEntry UserProfileActivityEntry::toLibraryEntry() const
{
    // Only these five fields are copied; whatever else LibraryEntry holds keeps its default.
    LibraryEntry card;
    card.id = id;
    card.title = title;
    card.thumbnailUrl = thumbnailUrl;
    card.year = year;
    card.contentType = contentType;
    return card;
}
