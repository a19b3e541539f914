/*
 * Reads a review author from JSON, one key per field, into a value that starts out blank.
 */
#include "model/review/library_review_user.h"

#include "core/json_read.h"

LibraryReviewUser LibraryReviewUser::fromJson(const QJsonObject &json)
{
    LibraryReviewUser user;
    user.id = readInt(json, u"id");
    user.name = readText(json, u"name");
    user.avatarUrl = readText(json, u"avatar_url");
    user.isAdmin = readTrueOnly(json, u"is_admin");
    return user;
}
