/*
 * Sends the sign-in, registration, password and account requests and hands back their outcome. An
 * operation builds an ApiRequest and an ApiAnswerShape, then ApiClient::call sends the one and
 * turns the answer into a result map by the other; validateToken instead reads the answer itself
 * and gives a user. Operations before sign-in send no token, validateToken and logout carry the
 * one they are given, and the account changes need the member's own. The two uploads share
 * sendForm and the time limits held in one file-wide variable.
 */
#include "api/auth_api.h"

#include "api/api_answer.h"
#include "api/api_client.h"
#include "api/api_result.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "json/json_writer.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by both uploads. sendForm copies the values while building its request, so a change
// through setUploadTimeouts affects only requests built afterwards.
UploadTimeouts uploadTimeouts;

ApiRequest postJson(const QString &path, const OrderedJsonObject &body, TokenPolicy policy)
{
    return ApiRequest {.method = "POST", .path = path, .body = body.toJson(), .tokenPolicy = policy};
}

// Sign-in, registration and reset: a refusal carries the site's code (or "http_error"), the status and the
// body; a failure without a usable answer reaches the caller.
ApiAnswerShape signInShape(QList<int> successStatuses = {200})
{
    return {.successStatuses = std::move(successStatuses),
            .withCode = true,
            .withStatusCode = true,
            .withData = true,
            .codeWhenNone = u"http_error"_s,
            .throwWhenUnusable = true};
}

// The account changes: a refusal carries the site's code (null when absent) and the body.
const ApiAnswerShape accountShape {.withCode = true, .withData = true};

// Answer reader of the two password-reset steps: the success map gets at most "infoMessage", and
// the reply's other fields go no further.
QVariantMap withInfoMessage(const QJsonObject &body)
{
    const QJsonValue message = body.value(u"message"_s);
    // An absent key reads as undefined and a JSON null as null, so both need a test. Any other
    // value passes with its own type, so "infoMessage" need not be a text.
    if (message.isUndefined() || message.isNull())
        return reelmondeApiOk();
    return reelmondeApiOk({{u"infoMessage"_s, message.toVariant()}});
}

// The account's uploads: a multipart form with the member's token, through the request frame with the upload
// limits.
QCoro::Task<QVariantMap> sendForm(QString path, QList<ApiFormPart> form, HeaderSet headers)
{
    // With the default limits an upload may wait 90 s for the answer's head and 90 s more for its
    // body, 180 s in all.
    ApiRequest request {.method = "POST",
                        .path = std::move(path),
                        .headers = headers,
                        .form = std::move(form),
                        .headTimeout = uploadTimeouts.head,
                        .bodyTimeout = uploadTimeouts.body};
    co_return co_await ApiClient::call(std::move(request), accountShape);
}

} // namespace

void ReelmondeApi::setUploadTimeouts(const UploadTimeouts &timeouts)
{
    uploadTimeouts = timeouts;
}

// Arguments are taken by value here and in the other coroutines: the coroutine's frame owns its
// copies, while a reference could dangle if the caller's object ends during the await.
QCoro::Task<QVariantMap> ReelmondeApi::login(QString login, QString password)
{
    // Requests and shapes are built before the await: GCC 12 mishandles temporaries inside a co_await operand.
    ApiRequest request
        = postJson(u"/auth/login"_s, {{u"login"_s, login}, {u"password"_s, password}}, TokenPolicy::None);
    const ApiAnswerShape shape = signInShape();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeApi::registerUser(RegisterArgs args)
{
    OrderedJsonObject fields {{u"username"_s, args.username},
                              {u"email"_s, args.email},
                              {u"password"_s, args.password},
                              {u"marketing_consent"_s, args.marketingConsent}};
    // An empty display name or language is left out of the body, whereas updateUser sends a set
    // but empty text as an empty field.
    if (args.displayName && !args.displayName->isEmpty())
        fields.insert(u"display_name"_s, *args.displayName);
    if (!args.language.isEmpty())
        fields.insert(u"language"_s, args.language);
    ApiRequest request = postJson(u"/auth/register"_s, fields, TokenPolicy::None);
    // Registration succeeds with 201 alone; a 200 counts as a refusal here, though it is the
    // default for the other sign-in operations.
    const ApiAnswerShape shape = signInShape({201});
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeApi::forgotPassword(QString login)
{
    ApiRequest request = postJson(u"/auth/forgot-password"_s, {{u"login"_s, login}}, TokenPolicy::None);
    const ApiAnswerShape shape = signInShape();
    const ApiAnswerReader reader = withInfoMessage;
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<QVariantMap> ReelmondeApi::resetPassword(QString code, QString login, QString newPassword)
{
    ApiRequest request
        = postJson(u"/auth/reset-password"_s,
                   {{u"login"_s, login}, {u"code"_s, code}, {u"new_password"_s, newPassword}}, TokenPolicy::None);
    const ApiAnswerShape shape = signInShape();
    const ApiAnswerReader reader = withInfoMessage;
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

QCoro::Task<std::optional<ReelmondeUser>> ReelmondeApi::validateToken(QString token)
{
    ApiRequest request {.path = u"/auth/me"_s,
                        .tokenPolicy = TokenPolicy::Given,
                        .token = token,
                        .timeout = AppState::instance().timeouts().session};
    // A failure without a usable answer leaves as an exception. A nullopt below therefore means
    // that the site did answer, but refused or sent no user object, so callers can tell a lost
    // connection from a rejected token.
    const ApiAnswer answer = co_await ApiAnswer::fetchOrThrow(std::move(request));
    const std::optional<QJsonObject> user = objectIfObject(answer.body, u"user");
    if (!answer.ok || !user)
        co_return std::nullopt;
    co_return ReelmondeUser::fromJson(*user);
}

QCoro::Task<QVariantMap> ReelmondeApi::logout(QString token)
{
    ApiRequest request {.method = "POST",
                        .path = u"/auth/logout"_s,
                        .tokenPolicy = TokenPolicy::Given,
                        .token = token,
                        .timeout = AppState::instance().timeouts().session};
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeApi::deleteAccount(QString password)
{
    ApiRequest request = postJson(u"/auth/delete-account"_s, {{u"password"_s, password}}, TokenPolicy::Required);
    // Changes a copy, because accountShape also serves the uploads. With the flag set, a lost
    // connection reaches the caller as an exception and cannot be mistaken for a refusal by the
    // site.
    ApiAnswerShape shape = accountShape;
    shape.throwWhenUnusable = true;
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeApi::changePassword(QString currentPassword, QString newPassword)
{
    ApiRequest request
        = postJson(u"/auth/change-password"_s,
                   {{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword}}, TokenPolicy::Required);
    // Keeps the site's code but, unlike accountShape, not the reply's body.
    const ApiAnswerShape shape {.withCode = true};
    co_return co_await ApiClient::call(std::move(request), shape);
}

QCoro::Task<QVariantMap> ReelmondeApi::updateUser(UpdateUserArgs args)
{
    // Without a token the call ends here and nothing is sent.
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail();
    QList<ApiFormPart> form;
    // Appends a part for a set value, even an empty one. It holds form by reference, so it must
    // not be used after form is moved into sendForm.
    const auto addText = [&form](const QString &name, const std::optional<QString> &value) {
        if (value)
            form.append({.name = name, .body = value->toUtf8()});
    };
    // The email is a plain text, not an optional, so it converts to a set value and this part goes
    // out with each update, even when empty.
    addText(u"user_email"_s, args.email);
    addText(u"user_url"_s, args.websiteUrl);
    addText(u"display_name"_s, args.displayName);
    addText(u"description"_s, args.description);
    addText(u"language"_s, args.language);
    addText(u"title_display_preference"_s, args.titleDisplayPreference);
    addText(u"date_format"_s, args.dateFormat);
    addText(u"start_day_week"_s, args.weekStart);
    addText(u"country"_s, args.country);
    addText(u"birthdate"_s, args.birthdate);
    // There are three cases: unset sends no part, while true and false are sent as texts. Testing
    // the value alone would turn "not given" into a refusal of consent.
    if (args.marketingConsent)
        addText(u"marketing_consent"_s, *args.marketingConsent ? u"true"_s : u"false"_s);
    if (args.deleteAvatar)
        addText(u"delete_avatar"_s, u"true"_s);
    // Empty bytes count as no picture. The deletion flag above is independent of this, so one form
    // can carry both parts, whereas updateUserCover sends one or the other.
    if (args.avatarBytes && !args.avatarBytes->isEmpty())
        form.append({.name = u"avatar"_s, .body = *args.avatarBytes, .fileName = args.avatarFilename});
    co_return co_await sendForm(u"/user/update"_s, std::move(form), HeaderSet::UploadWithAccept);
}

QCoro::Task<QVariantMap> ReelmondeApi::updateUserCover(UpdateUserCoverArgs args)
{
    if (!ApiClient::hasToken())
        co_return reelmondeApiMissingTokenFail();
    // Guards the dereference of coverBytes below: past this point either deletion is asked for or
    // there are bytes to send. The empty text keeps a mapped message out, so the caller must go by
    // the code "missing_cover".
    if (!args.deleteCover && (!args.coverBytes || args.coverBytes->isEmpty()))
        co_return reelmondeApiFail(u"missing_cover"_s, {.errorMessage = QString()});
    QList<ApiFormPart> form;
    // Deletion wins: any cover bytes passed along with the flag are ignored.
    if (args.deleteCover)
        form.append({.name = u"delete_cover"_s, .body = "true"});
    else
        form.append({.name = u"cover"_s, .body = *args.coverBytes, .fileName = args.coverFilename});
    co_return co_await sendForm(u"/user/cover"_s, std::move(form), HeaderSet::Upload);
}
