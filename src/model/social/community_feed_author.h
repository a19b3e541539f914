#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The member who wrote or rated an item of a community feed.
class CommunityFeedAuthor
{
    Q_GADGET
    Q_PROPERTY(int userId MEMBER userId CONSTANT FINAL)
    Q_PROPERTY(QString username MEMBER username CONSTANT FINAL)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT FINAL)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT FINAL)

public:
    int userId = 0;
    QString username;
    QString displayName;
    QString avatarUrl;

    static CommunityFeedAuthor fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(CommunityFeedAuthor)
