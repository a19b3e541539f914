/*
 * Parses the newest message of a conversation from JSON and offers its optional text as a QVariant
 * for the property.
 */
#include "model/social/conversation_last_message.h"

#include "core/json_read.h"
#include "model/optional_value.h"

ConversationLastMessage ConversationLastMessage::fromJson(const QJsonObject &json)
{
    ConversationLastMessage last;
    last.senderId = looseInt(json.value(u"sender_id"));
    last.content = readOptionalText(json, u"content");
    last.isRead = looseBool(json.value(u"is_read"));
    last.createdAt = parseMessageDate(json.value(u"created_at"));
    if (!last.createdAt.isValid())
        last.createdAt = QDateTime::currentDateTime();
    last.editedAt = parseMessageDate(json.value(u"edited_at"));
    last.deletedAt = parseMessageDate(json.value(u"deleted_at"));
    return last;
}

QVariant ConversationLastMessage::contentValue() const
{
    return optionalToVariant(content);
}
