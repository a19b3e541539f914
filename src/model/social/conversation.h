#pragma once

#include "model/social/conversation_last_message.h"
#include "model/social/message_user.h"

#include <QJsonObject>
#include <QMetaType>

/// One conversation of the member with its other member and newest message.
class Conversation
{
    Q_GADGET
    Q_PROPERTY(MessageUser otherUser MEMBER otherUser FINAL)
    Q_PROPERTY(ConversationLastMessage lastMessage MEMBER lastMessage FINAL)
    Q_PROPERTY(bool hasUnread MEMBER hasUnread FINAL)

public:
    MessageUser otherUser;
    ConversationLastMessage lastMessage;
    bool hasUnread = false;

    /// "other_user" and "last_message" must be objects; throws JsonTypeError otherwise.
    static Conversation fromJson(const QJsonObject &json);

    bool operator==(const Conversation &) const = default;
};

Q_DECLARE_METATYPE(Conversation)
