/*
 * Reads a conversation's other member from JSON, the id through looseInt and the texts through
 * readText.
 */
#include "model/social/message_user.h"

#include "core/json_read.h"

MessageUser MessageUser::fromJson(const QJsonObject &json)
{
    MessageUser user;
    user.id = looseInt(json.value(u"id"));
    user.username = readText(json, u"username");
    user.avatarUrl = readText(json, u"avatar_url");
    return user;
}
