/*
 * Reads both follow directions from JSON and turns each optional flag into a QVariant for its
 * property.
 */
#include "model/social/follow_state.h"

#include "core/json_read.h"

FollowState FollowState::fromJson(const QJsonObject &json)
{
    // Sets both optionals, so a parsed state never reads as null; a default-constructed one does.
    return {readTrueOnly(json, u"is_following"), readTrueOnly(json, u"follows_me")};
}

QVariant FollowState::isFollowingValue() const
{
    return isFollowing ? QVariant(*isFollowing) : QVariant();
}

QVariant FollowState::followsMeValue() const
{
    return followsMe ? QVariant(*followsMe) : QVariant();
}
