#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QVariant>

#include <optional>

/// Whether the viewer and another member follow each other; both none when the state was not read.
class FollowState
{
    Q_GADGET
    /// True, false, or null when not read.
    Q_PROPERTY(QVariant isFollowing READ isFollowingValue CONSTANT FINAL)
    /// True, false, or null when not read.
    Q_PROPERTY(QVariant followsMe READ followsMeValue CONSTANT FINAL)

public:
    std::optional<bool> isFollowing;
    std::optional<bool> followsMe;

    static FollowState fromJson(const QJsonObject &json);
    QVariant isFollowingValue() const;
    QVariant followsMeValue() const;

    bool operator==(const FollowState &) const = default;
};

Q_DECLARE_METATYPE(FollowState)
