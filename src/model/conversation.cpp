/*
 * Builds a conversation from JSON by passing its two nested objects to their own readers.
 */
#include "model/conversation.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
namespace {

QJsonObject requiredObject(const QJsonObject &json, QStringView key)
{
    const QJsonValue value = json.value(key);
    // An absent key reads as Undefined, so a missing, null or wrongly typed part throws here
    // instead of yielding an empty record.
    if (!value.isObject())
        throw JsonTypeError(key.toString(), "an object");
    return value.toObject();
}

} // namespace

Conversation Conversation::fromJson(const QJsonObject &json)
{
    Conversation conversation;
    conversation.otherUser = MessageUser::fromJson(requiredObject(json, u"other_user"));
    conversation.lastMessage = ConversationLastMessage::fromJson(requiredObject(json, u"last_message"));
    conversation.hasUnread = readTrueOnly(json, u"has_unread");
    return conversation;
}
