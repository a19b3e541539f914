#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// The newest message of a conversation, as the conversation list carries it.
class ConversationLastMessage
{
    Q_GADGET
    Q_PROPERTY(int senderId MEMBER senderId FINAL)
    Q_PROPERTY(QVariant content READ contentValue FINAL)
    Q_PROPERTY(bool isRead MEMBER isRead FINAL)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt FINAL)
    Q_PROPERTY(QDateTime editedAt MEMBER editedAt FINAL)
    Q_PROPERTY(QDateTime deletedAt MEMBER deletedAt FINAL)

public:
    int senderId = 0;
    std::optional<QString> content;
    bool isRead = false;
    QDateTime createdAt;
    QDateTime editedAt;
    QDateTime deletedAt;

    /// The text comes from "content" (never "message"); throws JsonTypeError when it is not a text.
    static ConversationLastMessage fromJson(const QJsonObject &json);

    QVariant contentValue() const;

    bool operator==(const ConversationLastMessage &) const = default;
};

Q_DECLARE_METATYPE(ConversationLastMessage)
