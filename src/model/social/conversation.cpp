/*
 * Assembles a conversation from two nested objects, each handed to its own type's parser, and an
 * unread flag.
 */
#include "model/social/conversation.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
Conversation Conversation::fromJson(const QJsonObject &json)
{
    Conversation conversation;
    // If either required object fails to read, the exception leaves before the return, so no
    // half-filled conversation gets out.
    conversation.otherUser = MessageUser::fromJson(readRequiredObject(json, u"other_user"));
    conversation.lastMessage = ConversationLastMessage::fromJson(readRequiredObject(json, u"last_message"));
    conversation.hasUnread = readTrueOnly(json, u"has_unread");
    return conversation;
}
