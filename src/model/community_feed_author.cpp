/*
 * Builds a feed author from JSON, taking the three texts in whatever type they arrive: a username
 * sent as 2001 becomes "2001", and null becomes empty.
 */
#include "model/community_feed_author.h"

#include "core/json_read.h"
#include "model/json_value_forms.h"

CommunityFeedAuthor CommunityFeedAuthor::fromJson(const QJsonObject &json)
{
    CommunityFeedAuthor author;
    author.userId = readInt(json, u"user_id");
    author.username = jsonTextForm(json.value(u"username"));
    author.displayName = jsonTextForm(json.value(u"display_name"));
    author.avatarUrl = jsonTextForm(json.value(u"avatar_url"));
    return author;
}
