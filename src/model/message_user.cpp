/*
 * Builds a message user from JSON, taking the id through the lenient parseMessageInt so that "12"
 * and 12 read alike.
 */
#include "model/message_user.h"

#include "core/json_read.h"
#include "model/message_readers.h"

MessageUser MessageUser::fromJson(const QJsonObject &json)
{
    MessageUser user;
    user.id = truncatedInt(static_cast<double>(parseMessageInt(json.value(u"id"))));
    user.username = readText(json, u"username");
    user.avatarUrl = readText(json, u"avatar_url");
    return user;
}
