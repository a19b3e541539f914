#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QVariant>

#include <optional>

/// One member's follow counters; the blocked counters come only on the viewer's own profile.
class FollowStats
{
    Q_GADGET
    Q_PROPERTY(int followersCount MEMBER followersCount CONSTANT FINAL)
    Q_PROPERTY(int followingCount MEMBER followingCount CONSTANT FINAL)
    /// The members this one blocked, or null when the site did not say.
    Q_PROPERTY(QVariant blockedCount READ blockedCountValue CONSTANT FINAL)
    /// The members who blocked this one, or null when the site did not say.
    Q_PROPERTY(QVariant blockedByCount READ blockedByCountValue CONSTANT FINAL)

public:
    int followersCount = 0;
    int followingCount = 0;
    std::optional<int> blockedCount;
    std::optional<int> blockedByCount;

    /// Throws JsonTypeError on a counter that is not a number.
    static FollowStats fromJson(const QJsonObject &json);
    QVariant blockedCountValue() const;
    QVariant blockedByCountValue() const;

    bool operator==(const FollowStats &) const = default;
};

Q_DECLARE_METATYPE(FollowStats)
