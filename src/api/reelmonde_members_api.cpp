/*
 * Asks the site for members, profiles, follows and blocks, and turns each reply into a map or a
 * typed value. Operations that return a map go through ApiClient::call, where a shape says how a
 * failure is reported and, for most, a reader builds the success map. Typed operations go through
 * ApiAnswer::fetch instead and fold a failed answer into an empty optional or a default state. The
 * helpers in the unnamed namespace carry the steps shared by several operations. Nothing is
 * remembered between calls, so every result stands on its own reply.
 */
#include "api/reelmonde_members_api.h"

#include "api/api_answer.h"
#include "api/api_result.h"
#include "core/json_read.h"
#include "core/url_encoding.h"

using namespace Qt::StringLiterals;
namespace {

// Wraps each parsed member in a QVariant, in the order of the reply. ReelmondeUser::fromJson can
// throw JsonTypeError and nothing catches it here, so one unreadable member ends the whole list.
// Both uses are inside a reader.
QVariantList membersOf(const QJsonObject &body, QStringView key)
{
    QVariantList users;
    for (const QJsonObject &user : objectElements(body, key))
        users.append(QVariant::fromValue(ReelmondeUser::fromJson(user)));
    return users;
}

// Uses the same camelCase keys as the getMembers reader, so a caller reads one form in both cases.
// Asking for page 3 with 128 per page gives total 0, perPage 128, currentPage 3 and totalPages 0.
QVariantMap defaultPagination(int page, int perPage)
{
    return {{u"total"_s, 0}, {u"perPage"_s, perPage}, {u"currentPage"_s, page}, {u"totalPages"_s, 0}};
}

// Adds no separator, so the prefix has to end in a slash: "/follow/" and 42 give "/follow/42".
QString idPath(QStringView prefix, int userId)
{
    return prefix + QString::number(userId);
}

// The unfollow, block and unblock shape: the frame's lenient reading of the reply.
QCoro::Task<QVariantMap> relationChange(QByteArray method, QString path, int userId)
{
    // The token is tested before the id, so a signed-out caller with a bad id hears about the
    // missing token.
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail();
    if (userId < 1)
        co_return reelmondeApiInvalidIdFail();
    ApiRequest request {.method = method, .path = idPath(path, userId)};
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    // No reader is passed, since callers need nothing from the reply beyond what the shape already
    // reports.
    co_return co_await ApiClient::call(std::move(request), shape);
}

// A paged member list that was not read: "success" false and no users. A connection failure adds no text, so
// that the sheet shows its own.
ApiAnswerShape pagedShape()
{
    return {.unusableCode = {}, .unusableText = UnusableText::None, .failurePayload = {{u"users"_s, QVariantList()}}};
}

// For refusals made before any request. It takes its payload from pagedShape, so a list that was
// refused here and one that failed on the way both hold an empty "users".
QVariantMap pagedFailure()
{
    return reelmondeApiRefuseSilently(pagedShape().failurePayload);
}

// The path is taken by value because the coroutine may resume after the caller's own string is
// gone. The offset goes out unchanged: with pages of 50, the third page is offset 100.
QCoro::Task<QVariantMap> pagedMembers(QString path, TokenPolicy policy, int offset)
{
    ApiRequest request {.path = path, .tokenPolicy = policy};
    request.query = {{u"limit"_s, u"50"_s}, {u"offset"_s, QString::number(offset)}};
    // The 50 given to reelmondeApiMemberPage must equal the "limit" in the query, or the page
    // would be described with another size than the one requested. The offset is captured by value
    // because the reader runs after the reply has arrived.
    const ApiAnswerReader reader
        = [offset](const QJsonObject &body) { return reelmondeApiMemberPage(body, offset, 50); };
    co_return co_await ApiClient::call(std::move(request), pagedShape(), reader);
}

// Serves both profile lookups, which differ only in their path. No answer, a refused answer, a
// "user" that is not an object and a field of the wrong type all end as none.
QCoro::Task<std::optional<ReelmondeMembersApi::PublicUserRecord>> publicUser(QString path)
{
    ApiRequest request {.path = path, .tokenPolicy = TokenPolicy::Optional};
    const std::optional<ApiAnswer> answer = co_await ApiAnswer::fetch(std::move(request));
    if (!answer || !answer->ok)
        co_return std::nullopt;
    const std::optional<QJsonObject> user = objectIfObject(answer->body, u"user");
    if (!user)
        co_return std::nullopt;
    // ApiAnswer::fetch takes no reader, so the parsing happens here and its exception has to be
    // stopped here to keep the promise that no operation throws. The empty handler falls through
    // to the last co_return.
    try {
        // The object is kept beside the parsed member because the parsed form alone cannot tell an
        // absent field from one holding its default.
        ReelmondeMembersApi::PublicUserRecord record {ReelmondeUser::fromJson(*user), *user};
        co_return record;
    } catch (const JsonTypeError &) {
    }
    co_return std::nullopt;
}

// The follow and block states and the counters never fail: any answer but a success gives none.
QCoro::Task<std::optional<QJsonObject>> stateBody(ApiRequest request)
{
    const std::optional<ApiAnswer> answer = co_await ApiAnswer::fetch(std::move(request));
    if (!answer || !answer->ok)
        co_return std::nullopt;
    co_return answer->body;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeMembersApi::getMembers(MembersQuery query)
{
    // Serves twice: as the whole answer when there is no token, and as the payload of a failed
    // call, so "users" and "pagination" can be read in either case.
    const QVariantMap emptyPage {{u"users"_s, QVariantList()},
                                 {u"pagination"_s, defaultPagination(query.page, query.perPage)}};
    if (!ApiClient::hasToken())
        co_return emptyPage;
    ApiRequest request {.path = u"/users"_s};
    request.query = {{u"page"_s, QString::number(query.page)}, {u"per_page"_s, QString::number(query.perPage)}};
    // Leaves out a filter that is unset or blank, and normalises the trimmed text of the others: "
    // es " as country is sent as "ES", while "  " sends no key. The lambda holds the request by
    // reference, so it may be used only before the request is moved into the call.
    const auto addTrimmed = [&request](const QString &key, const std::optional<QString> &value, auto normalise) {
        if (value && !value->trimmed().isEmpty())
            request.query.append({key, normalise(value->trimmed())});
    };
    // Passes the text through for filters whose case is left as the caller wrote it.
    const auto same = [](const QString &text) { return text; };
    addTrimmed(u"search"_s, query.search, same);
    addTrimmed(u"orderby"_s, query.orderBy, same);
    addTrimmed(u"order"_s, query.order, same);
    addTrimmed(u"country"_s, query.country, [](const QString &text) { return text.toUpper(); });
    addTrimmed(u"rank_slug"_s, query.rankSlug, [](const QString &text) { return text.toLower(); });
    if (query.authorsOnly)
        request.query.append({u"authors_only"_s, u"1"_s});
    // The comparison is exact and case-sensitive. The default "all" is deliberately absent from
    // the list, so it sends no "user_scope" at all.
    static const QStringList scopes = {u"following"_s, u"followers"_s, u"soulmates"_s, u"blocked"_s, u"blocked_by"_s};
    if (scopes.contains(query.userScope))
        request.query.append({u"user_scope"_s, query.userScope});
    if (query.onlineOnly)
        request.query.append({u"online_only"_s, u"1"_s});
    // An id of 0 or less counts as not given. The presence test must come first, because
    // dereferencing an empty optional is undefined.
    if (query.forUserId && *query.forUserId > 0)
        request.query.append({u"for_user_id"_s, QString::number(*query.forUserId)});

    // The reply usually carries no "success"; one that says anything but true is a refusal.
    const ApiAnswerShape shape {.successFlag = SuccessFlag::TrueWhenPresent, .failurePayload = emptyPage};
    // The query is captured by value, since its page and perPage stand in for numbers that the
    // reply's pagination lacks.
    const ApiAnswerReader reader = [query](const QJsonObject &body) {
        const QJsonObject pagination = readObject(body, u"pagination");
        QVariantMap result = reelmondeApiOk({
            {u"users"_s, membersOf(body, u"users")},
            {u"pagination"_s,
             QVariantMap {{u"total"_s, readInt(pagination, u"total")},
                          {u"perPage"_s, readInt(pagination, u"per_page", query.perPage)},
                          {u"currentPage"_s, readInt(pagination, u"current_page", query.page)},
                          {u"totalPages"_s, readInt(pagination, u"total_pages")}}},
        });
        // Only an object adds the key, so a caller can tell "not sent" from "sent but empty": an
        // empty object still inserts an empty map.
        const QJsonObject soulmates = readObject(body, u"soulmates_meta");
        if (body.value(u"soulmates_meta").isObject())
            result.insert(u"soulmatesMeta"_s, soulmates.toVariantMap());
        return result;
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// Without a token no request is made and the refusal carries the same empty "users" and zero
// "total" as a failed call.
QCoro::Task<QVariantMap> ReelmondeMembersApi::getCommunityOnlineUsers()
{
    const QVariantMap emptyPage {{u"users"_s, QVariantList()}, {u"total"_s, 0}};
    if (!ApiClient::hasToken())
        co_return reelmondeApiRefuseSilently(emptyPage);
    ApiRequest request {.path = u"/community/online-users"_s};
    request.query = {{u"limit"_s, u"40"_s}, {u"minutes"_s, u"10"_s}};
    const ApiAnswerShape shape {.unusableCode = {}, .failurePayload = emptyPage};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        QVariantList users;
        for (const QVariant &user : membersOf(body, u"data")) {
            // Entries without a positive id or with a blank username are dropped, as neither
            // profile lookup would accept them.
            const auto member = user.value<ReelmondeUser>();
            if (member.id > 0 && !member.username.trimmed().isEmpty())
                users.append(user);
        }
        // The fallback for "total" counts the members kept after the filter: 12 sent and 2 dropped
        // give 10 when the reply has no total of its own. The fallback for "minutes" has to match
        // the 10 sent in the query.
        return reelmondeApiOk({
            {u"users"_s, users},
            {u"total"_s, readInt(body, u"total", static_cast<int>(users.size()))},
            {u"minutes"_s, readInt(body, u"minutes", 10)},
        });
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// Public lookup by name; a blank name ends without a request, because the path would then name no
// member.
QCoro::Task<std::optional<ReelmondeMembersApi::PublicUserRecord>>
ReelmondeMembersApi::getPublicUserRecordByUsername(QString username)
{
    const QString name = username.trimmed();
    if (name.isEmpty())
        co_return std::nullopt;
    // The name becomes one segment of the path, so it is encoded; a raw slash or question mark in
    // it would change which address is asked.
    co_return co_await publicUser(u"/user/public/"_s + encodeUriComponent(name));
}

QCoro::Task<std::optional<ReelmondeMembersApi::PublicUserRecord>>
ReelmondeMembersApi::getPublicUserRecordById(int userId)
{
    if (userId < 1)
        co_return std::nullopt;
    co_return co_await publicUser(idPath(u"/user/public-id/", userId));
}

// Runs the record lookup and keeps only the parsed member, so trimming, encoding and failure
// handling stay in one place.
QCoro::Task<std::optional<ReelmondeUser>> ReelmondeMembersApi::getPublicUserByUsername(QString username)
{
    QCoro::Task<std::optional<PublicUserRecord>> load = getPublicUserRecordByUsername(std::move(username));
    const std::optional<PublicUserRecord> record = co_await std::move(load);
    if (!record)
        co_return std::nullopt;
    co_return record->user;
}

// The id counterpart, with the same reduction of the record to its member.
QCoro::Task<std::optional<ReelmondeUser>> ReelmondeMembersApi::getPublicUserById(int userId)
{
    QCoro::Task<std::optional<PublicUserRecord>> load = getPublicUserRecordById(userId);
    const std::optional<PublicUserRecord> record = co_await std::move(load);
    if (!record)
        co_return std::nullopt;
    co_return record->user;
}

// Does not share relationChange, because its result needs a field from the reply: the shape
// therefore asks for an object body, and lists 200 and 201 as the successful statuses.
QCoro::Task<QVariantMap> ReelmondeMembersApi::followUser(int userId)
{
    ApiRequest request {.method = "POST", .path = idPath(u"/follow/", userId)};
    ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    shape.successStatuses = {200, 201};
    shape.body = AnswerBody::Object;
    shape.missingTokenCode = false;
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({{u"already_following"_s, readTrueOnly(body, u"already_following")}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// Following and unfollowing share one path; the HTTP method alone tells them apart.
QCoro::Task<QVariantMap> ReelmondeMembersApi::unfollowUser(int userId)
{
    co_return co_await relationChange("DELETE", u"/follow/"_s, userId);
}

// Uses relationChange like its reverse, so a missing token or an id below 1 is refused before
// anything is sent.
QCoro::Task<QVariantMap> ReelmondeMembersApi::blockUser(int userId)
{
    co_return co_await relationChange("POST", u"/block/"_s, userId);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::unblockUser(int userId)
{
    co_return co_await relationChange("DELETE", u"/block/"_s, userId);
}

// Signed out, a bad id and a failed load all give a default FollowState, so the result alone does
// not tell "could not ask" from a real answer with those values.
QCoro::Task<FollowState> ReelmondeMembersApi::isFollowingUser(int userId)
{
    if (!ApiClient::hasToken() || userId < 1)
        co_return FollowState {};
    ApiRequest request {.path = idPath(u"/is-following/", userId)};
    const std::optional<QJsonObject> body = co_await stateBody(std::move(request));
    co_return body ? FollowState::fromJson(*body) : FollowState {};
}

QCoro::Task<BlockState> ReelmondeMembersApi::isBlockedUser(int userId)
{
    if (!ApiClient::hasToken() || userId < 1)
        co_return BlockState {};
    ApiRequest request {.path = idPath(u"/is-blocked/", userId)};
    const std::optional<QJsonObject> body = co_await stateBody(std::move(request));
    co_return body ? BlockState::fromJson(*body) : BlockState {};
}

// Unlike the follow and block states, the counters are requested without a token check, in line
// with the optional token policy.
QCoro::Task<FollowStats> ReelmondeMembersApi::getFollowStats(int userId)
{
    ApiRequest request {.path = idPath(u"/follow-stats/", userId), .tokenPolicy = TokenPolicy::Optional};
    const std::optional<QJsonObject> body = co_await stateBody(std::move(request));
    if (!body)
        co_return FollowStats {};
    // A counter of the wrong type makes the parser throw; the handler turns that into default
    // counters instead of passing it on.
    try {
        co_return FollowStats::fromJson(*body);
    } catch (const JsonTypeError &) {
    }
    co_return FollowStats {};
}

// The id is tested here because pagedMembers sees only the finished path.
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

// The path carries no member id: the list is that of the token's owner, which is why a token is
// required and tested first.
QCoro::Task<QVariantMap> ReelmondeMembersApi::getBlockedUsers(int offset)
{
    if (!ApiClient::hasToken())
        co_return pagedFailure();
    co_return co_await pagedMembers(u"/blocked-users"_s, TokenPolicy::Required, offset);
}

QCoro::Task<QVariantMap> ReelmondeMembersApi::getBlockedByUsers(int offset)
{
    if (!ApiClient::hasToken())
        co_return pagedFailure();
    co_return co_await pagedMembers(u"/blocked-by-users"_s, TokenPolicy::Required, offset);
}
