/*
 * Reads a feed author from JSON; the texts go through readTextForm, not the readText that review
 * and message users go through.
 */
#include "model/social/community_feed_author.h"

#include "core/json_read.h"

CommunityFeedAuthor CommunityFeedAuthor::fromJson(const QJsonObject &json)
{
    CommunityFeedAuthor author;
    author.userId = readInt(json, u"user_id");
    author.username = readTextForm(json, u"username");
    author.displayName = readTextForm(json, u"display_name");
    author.avatarUrl = readTextForm(json, u"avatar_url");
    return author;
}
