#include "api/reelmonde_members_api.h"

#include "api/api_exception.h"
#include "api/api_result.h"
#include "api/community_answer.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "model/json_value_forms.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;
namespace {

bool hasToken()
{
    return !AppState::instance().authToken().isEmpty();
}

QVariantList membersOf(const QJsonObject &body, QStringView key)
{
    QVariantList users;
    for (const QJsonObject &user : objectElements(body, key))
        users.append(QVariant::fromValue(ReelmondeUser::fromJson(user)));
    return users;
}

QVariantMap defaultPagination(int page, int perPage)
{
    return {{u"total"_s, 0}, {u"perPage"_s, perPage}, {u"currentPage"_s, page}, {u"totalPages"_s, 0}};
}

std::optional<QJsonObject> lenientObject(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QString idPath(QStringView prefix, int userId)
{
    return prefix + QString::number(userId);
}

// The unfollow, block and unblock shape: the frame's lenient reading of the reply.
QCoro::Task<QVariantMap> relationChange(QByteArray method, QString path, int userId)
{
    if (!hasToken())
        co_return missingTokenFailure();
    if (userId < 1)
        co_return invalidIdFailure();
    ApiRequest request {.method = method, .path = idPath(path, userId)};
    co_return co_await ApiClient::sendFromHttp(std::move(request));
}

QVariantMap pagedFailure()
{
    return {{u"success"_s, false}, {u"users"_s, QVariantList()}};
}

QCoro::Task<QVariantMap> pagedMembers(QString path, TokenPolicy policy, int offset)
{
    ApiRequest request {.path = path, .tokenPolicy = policy};
    request.query = {{u"limit"_s, u"50"_s}, {u"offset"_s, QString::number(offset)}};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return pagedFailure();
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if (response.statusCode != 200 || !readTrueOnly(body, u"success")) {
            QVariantMap failure = pagedFailure();
            failure.insert(u"errorMessage"_s, mapJsonErrorToUserMessage(response.statusCode, body));
            co_return failure;
        }
        QVariantList users;
        for (const QJsonObject &user : objectElements(body, u"users"))
            users.append(user.toVariantMap());
        const QVariantMap reply102 {
            {u"success"_s, true},
            {u"users"_s, users},
            {u"total"_s, readInt(body, u"total", static_cast<int>(users.size()))},
            {u"limit"_s, readInt(body, u"limit", 50)},
            {u"offset"_s, readInt(body, u"offset", offset)},
            {u"has_more"_s, readTrueOnly(body, u"has_more")},
        };
        co_return reply102;
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    co_return pagedFailure();
}

QCoro::Task<std::optional<ReelmondeUser>> publicUser(QString path)
{
    ApiRequest request {.path = path, .tokenPolicy = TokenPolicy::Optional};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered || response.statusCode != 200)
        co_return std::nullopt;
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        const QJsonValue user = body.value(u"user");
        if (!readTrueOnly(body, u"success") || !user.isObject())
            co_return std::nullopt;
        co_return ReelmondeUser::fromJson(user.toObject());
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeMembersApi::getMembers(MembersQuery query)
{
    const QVariantMap emptyPage {{u"users"_s, QVariantList()},
                                 {u"pagination"_s, defaultPagination(query.page, query.perPage)}};
    if (!hasToken())
        co_return emptyPage;
    ApiRequest request {.path = u"/users"_s};
    request.query = {{u"page"_s, QString::number(query.page)}, {u"per_page"_s, QString::number(query.perPage)}};
    const auto addTrimmed = [&request](const QString &key, const std::optional<QString> &value, auto normalise) {
        if (value && !value->trimmed().isEmpty())
            request.query.append({key, normalise(value->trimmed())});
    };
    const auto same = [](const QString &text) { return text; };
    addTrimmed(u"search"_s, query.search, same);
    addTrimmed(u"orderby"_s, query.orderBy, same);
    addTrimmed(u"order"_s, query.order, same);
    addTrimmed(u"country"_s, query.country, [](const QString &text) { return text.toUpper(); });
    addTrimmed(u"rank_slug"_s, query.rankSlug, [](const QString &text) { return text.toLower(); });
    if (query.authorsOnly)
        request.query.append({u"authors_only"_s, u"1"_s});
    static const QStringList scopes = {u"following"_s, u"followers"_s, u"soulmates"_s, u"blocked"_s, u"blocked_by"_s};
    if (scopes.contains(query.userScope))
        request.query.append({u"user_scope"_s, query.userScope});
    if (query.onlineOnly)
        request.query.append({u"online_only"_s, u"1"_s});
    if (query.forUserId && *query.forUserId > 0)
        request.query.append({u"for_user_id"_s, QString::number(*query.forUserId)});

    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return reelmondeApiNetworkFail(emptyPage);
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if (response.statusCode != 200) {
            QVariantMap failure {
                {u"success"_s, false},
                {u"errorMessage"_s, mapJsonErrorToUserMessage(response.statusCode, lenientObject(response.body))}};
            failure.insert(emptyPage);
            co_return failure;
        }
        // The reply usually carries no "success"; one that says anything but true is a refusal.
        if (body.contains(u"success") && !readTrueOnly(body, u"success")) {
            QVariantMap failure {{u"success"_s, false}, {u"errorMessage"_s, mapJsonErrorToUserMessage(200, body)}};
            failure.insert(emptyPage);
            co_return failure;
        }
        const QVariantList users = membersOf(body, u"users");
        const QJsonObject pagination = readObject(body, u"pagination");
        QVariantMap result {
            {u"success"_s, true},
            {u"users"_s, users},
            {u"pagination"_s,
             QVariantMap {{u"total"_s, readInt(pagination, u"total")},
                          {u"perPage"_s, readInt(pagination, u"per_page", query.perPage)},
                          {u"currentPage"_s, readInt(pagination, u"current_page", query.page)},
                          {u"totalPages"_s, readInt(pagination, u"total_pages")}}},
        };
        const QJsonObject soulmates = readObject(body, u"soulmates_meta");
        if (body.value(u"soulmates_meta").isObject())
            result.insert(u"soulmatesMeta"_s, soulmates.toVariantMap());
        co_return result;
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    co_return reelmondeApiNetworkFail(emptyPage);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::getCommunityOnlineUsers()
{
    const QVariantMap emptyPage {{u"users"_s, QVariantList()}, {u"total"_s, 0}};
    if (!hasToken()) {
        QVariantMap result = emptyPage;
        result.insert(u"success"_s, false);
        co_return result;
    }
    ApiRequest request {.path = u"/community/online-users"_s};
    request.query = {{u"limit"_s, u"40"_s}, {u"minutes"_s, u"10"_s}};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    const AnswerFailureShape shape {.withCode = false, .networkCode = {}, .payload = emptyPage};
    const AnswerReader read = [](const QJsonObject &body) {
        QVariantList users;
        for (const QVariant &user : membersOf(body, u"data")) {
            const auto member = user.value<ReelmondeUser>();
            if (member.id > 0 && !member.username.trimmed().isEmpty())
                users.append(user);
        }
        return QVariantMap {
            {u"users"_s, users},
            {u"total"_s, readInt(body, u"total", static_cast<int>(users.size()))},
            {u"minutes"_s, readInt(body, u"minutes", 10)},
        };
    };
    co_return communityAnswer(response, shape, read);
}

QCoro::Task<std::optional<ReelmondeUser>> ReelmondeMembersApi::getPublicUserByUsername(QString username)
{
    const QString name = username.trimmed();
    if (name.isEmpty())
        co_return std::nullopt;
    co_return co_await publicUser(u"/user/public/"_s + encodeUriComponent(name));
}

QCoro::Task<std::optional<ReelmondeUser>> ReelmondeMembersApi::getPublicUserById(int userId)
{
    if (userId < 1)
        co_return std::nullopt;
    co_return co_await publicUser(idPath(u"/user/public-id/", userId));
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::followUser(int userId)
{
    if (!hasToken()) {
        QVariantMap failure = missingTokenFailure();
        failure.remove(u"code"_s);
        co_return failure;
    }
    ApiRequest request {.method = "POST", .path = idPath(u"/follow/", userId)};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return reelmondeApiNetworkFail();
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if ((response.statusCode == 200 || response.statusCode == 201) && readTrueOnly(body, u"success")) {
            const QVariantMap reply103 {{u"success"_s, true},
                                        {u"already_following"_s, readTrueOnly(body, u"already_following")}};
            co_return reply103;
        }
        const QJsonValue code = body.value(u"code");
        const QVariantMap failure3
            = reelmondeApiFail(code.isString() ? code.toString() : u"http_error"_s,
                               {.errorMessage = mapJsonErrorToUserMessage(response.statusCode, body),
                                .statusCode = response.statusCode,
                                .data = body.toVariantMap()});
        co_return failure3;
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    co_return reelmondeApiNetworkFail();
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::unfollowUser(int userId)
{
    co_return co_await relationChange("DELETE", u"/follow/"_s, userId);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::blockUser(int userId)
{
    co_return co_await relationChange("POST", u"/block/"_s, userId);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::unblockUser(int userId)
{
    co_return co_await relationChange("DELETE", u"/block/"_s, userId);
}

QCoro::Task<FollowState> ReelmondeMembersApi::isFollowingUser(int userId)
{
    if (!hasToken() || userId < 1)
        co_return FollowState {};
    ApiRequest request {.path = idPath(u"/is-following/", userId)};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    try {
        if (response.answered) {
            const QJsonObject body = ApiClient::decodeObject(response);
            if (response.statusCode == 200 && readTrueOnly(body, u"success"))
                co_return FollowState::fromJson(body);
        }
    } catch (const ApiException &) {
    }
    co_return FollowState {};
}

QCoro::Task<BlockState> ReelmondeMembersApi::isBlockedUser(int userId)
{
    if (!hasToken() || userId < 1)
        co_return BlockState {};
    ApiRequest request {.path = idPath(u"/is-blocked/", userId)};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    try {
        if (response.answered) {
            const QJsonObject body = ApiClient::decodeObject(response);
            if (response.statusCode == 200 && readTrueOnly(body, u"success"))
                co_return BlockState::fromJson(body);
        }
    } catch (const ApiException &) {
    }
    co_return BlockState {};
}

QCoro::Task<FollowStats> ReelmondeMembersApi::getFollowStats(int userId)
{
    ApiRequest request {.path = idPath(u"/follow-stats/", userId), .tokenPolicy = TokenPolicy::Optional};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered || response.statusCode != 200)
        co_return FollowStats {};
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if (readTrueOnly(body, u"success"))
            co_return FollowStats::fromJson(body);
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    co_return FollowStats {};
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::getUserFollowing(int userId, int offset)
{
    if (userId < 1)
        co_return pagedFailure();
    co_return co_await pagedMembers(idPath(u"/following/", userId), TokenPolicy::Optional, offset);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::getUserFollowers(int userId, int offset)
{
    if (userId < 1)
        co_return pagedFailure();
    co_return co_await pagedMembers(idPath(u"/followers/", userId), TokenPolicy::Optional, offset);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::getBlockedUsers(int offset)
{
    if (!hasToken())
        co_return pagedFailure();
    co_return co_await pagedMembers(u"/blocked-users"_s, TokenPolicy::Required, offset);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::getBlockedByUsers(int offset)
{
    if (!hasToken())
        co_return pagedFailure();
    co_return co_await pagedMembers(u"/blocked-by-users"_s, TokenPolicy::Required, offset);
}
