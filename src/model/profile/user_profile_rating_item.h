#pragma once

#include "model/profile/user_profile_activity_entry.h"
#include "model/social/community_feed_author.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One rating in a profile's ratings tab or in the community ratings feed.
class UserProfileRatingItem
{
    Q_GADGET
    Q_PROPERTY(double rating MEMBER rating CONSTANT FINAL)
    Q_PROPERTY(QString updatedAt MEMBER updatedAt CONSTANT FINAL)
    Q_PROPERTY(UserProfileActivityEntry entry MEMBER entry CONSTANT FINAL)
    /// A CommunityFeedAuthor, or null.
    Q_PROPERTY(QVariant author READ authorValue CONSTANT FINAL)

public:
    double rating = 0.0;
    QString updatedAt;
    UserProfileActivityEntry entry;
    std::optional<CommunityFeedAuthor> author;

    /// Throws JsonTypeError on a value of the wrong type.
    static UserProfileRatingItem fromJson(const QJsonObject &json);
    QVariant authorValue() const;
};

Q_DECLARE_METATYPE(UserProfileRatingItem)
