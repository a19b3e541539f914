#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The other member of a conversation.
class MessageUser
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(QString username MEMBER username FINAL)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl FINAL)

public:
    int id = 0;
    QString username;
    QString avatarUrl;

    /// Throws JsonTypeError when "username" or "avatar_url" is not a text.
    static MessageUser fromJson(const QJsonObject &json);

    bool operator==(const MessageUser &) const = default;
};

Q_DECLARE_METATYPE(MessageUser)
