#pragma once

#include "model/profile/user_profile_activity_entry.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One logged watch in a profile's watches tab.
class UserProfileWatchItem
{
    Q_GADGET
    /// The watch date as the site writes it, or null.
    Q_PROPERTY(QVariant watchedAt READ watchedAtValue CONSTANT FINAL)
    /// The member's rating above 0, or null.
    Q_PROPERTY(QVariant rating READ ratingValue CONSTANT FINAL)
    Q_PROPERTY(UserProfileActivityEntry entry MEMBER entry CONSTANT FINAL)

public:
    std::optional<QString> watchedAt;
    std::optional<double> rating;
    UserProfileActivityEntry entry;

    /// Throws JsonTypeError on a value of the wrong type.
    static UserProfileWatchItem fromJson(const QJsonObject &json);
    QVariant watchedAtValue() const;
    QVariant ratingValue() const;
};

Q_DECLARE_METATYPE(UserProfileWatchItem)
