#pragma once

#include "model/member/reelmonde_user.h"
#include "model/social/block_state.h"
#include "model/social/follow_state.h"
#include "model/social/follow_stats.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

/// The member directory and the social graph: search, online members, public profiles, follows, blocks and
/// their paged lists. No operation throws.
class ReelmondeMembersApi
{
public:
    struct MembersQuery
    {
        int page = 1;
        int perPage = 128;
        std::optional<QString> search;
        std::optional<QString> orderBy;
        std::optional<QString> order;
        std::optional<QString> country;
        std::optional<QString> rankSlug;
        bool authorsOnly = false;
        /// "following", "followers", "soulmates", "blocked" or "blocked_by"; anything else lists everyone.
        QString userScope = QStringLiteral("all");
        bool onlineOnly = false;
        std::optional<int> forUserId;
    };

    /// "users" (ReelmondeUser), "pagination" (total, perPage, currentPage, totalPages) and "soulmatesMeta" when
    /// the site sends it. Without a token: no request, empty users, no "success".
    static QCoro::Task<QVariantMap> getMembers(MembersQuery query);
    /// "users" (ReelmondeUser), "total", "minutes".
    static QCoro::Task<QVariantMap> getCommunityOnlineUsers();
    /// A public profile as the site answered it: the member and the object it was read from, whose keys tell
    /// which fields the public answer carries.
    struct PublicUserRecord
    {
        ReelmondeUser user;
        QJsonObject json;
    };

    static QCoro::Task<std::optional<ReelmondeUser>> getPublicUserByUsername(QString username);
    static QCoro::Task<std::optional<ReelmondeUser>> getPublicUserById(int userId);
    /// The same loads, with the answer's object.
    static QCoro::Task<std::optional<PublicUserRecord>> getPublicUserRecordByUsername(QString username);
    static QCoro::Task<std::optional<PublicUserRecord>> getPublicUserRecordById(int userId);
    /// "success" and "already_following".
    static QCoro::Task<QVariantMap> followUser(int userId);
    /// A copy of the reply on success. A member id below 1 gives "invalid_id" without a request.
    static QCoro::Task<QVariantMap> unfollowUser(int userId);
    static QCoro::Task<QVariantMap> blockUser(int userId);
    static QCoro::Task<QVariantMap> unblockUser(int userId);
    static QCoro::Task<FollowState> isFollowingUser(int userId);
    static QCoro::Task<BlockState> isBlockedUser(int userId);
    static QCoro::Task<FollowStats> getFollowStats(int userId);
    /// Pages of 50: "users" (the site's member objects), "total", "limit", "offset", "has_more".
    static QCoro::Task<QVariantMap> getUserFollowing(int userId, int offset);
    static QCoro::Task<QVariantMap> getUserFollowers(int userId, int offset);
    static QCoro::Task<QVariantMap> getBlockedUsers(int offset);
    static QCoro::Task<QVariantMap> getBlockedByUsers(int offset);
};
