#include "api/auth_api.h"

#include "api/api_client.h"
#include "api/api_exception.h"
#include "api/api_result.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "generated/s.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QCoroNetworkReply>

using namespace Qt::StringLiterals;

namespace {

UploadTimeouts uploadTimeouts;

ApiRequest postJson(const QString &path, const OrderedJsonObject &body, TokenPolicy policy)
{
    return ApiRequest {.method = "POST", .path = path, .body = body.toJson(), .tokenPolicy = policy};
}

QVariant codeOf(const QJsonObject &body)
{
    const std::optional<QString> code = readOptionalText(body, u"code");
    return code ? QVariant(*code) : QVariant();
}

// A refused sign-in, registration or reset: the site's code, the mapped message, the status and the body.
QVariantMap refusal(const ApiResponse &response, const QJsonObject &body)
{
    const QVariant code = codeOf(body);
    return reelmondeApiFail(code.isNull() ? QVariant(u"http_error"_s) : code,
                            ApiFailure {.errorMessage = mapJsonErrorToUserMessage(response.statusCode, body),
                                        .statusCode = response.statusCode,
                                        .data = body.toVariantMap()});
}

QVariantMap tokenFailure()
{
    return {
        {u"success"_s, false}, {u"code"_s, u"missing_token"_s}, {u"errorMessage"_s, S::current()->errorApiSession()}};
}

QVariantMap networkFailure()
{
    return {
        {u"success"_s, false}, {u"code"_s, u"network_error"_s}, {u"errorMessage"_s, S::current()->errorApiNetwork()}};
}

QCoro::Task<QVariantMap> sendForm(QString path, std::unique_ptr<QHttpMultiPart> form, bool withAccept)
{
    AppState &state = AppState::instance();
    QNetworkRequest request(ApiClient::url(path));
    request.setRawHeader("Authorization", "Bearer " + state.authToken().toUtf8());
    request.setRawHeader("User-Agent", ApiClient::userAgent().toUtf8());
    if (withAccept)
        request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = state.network()->post(request, form.get());
    form.release()->setParent(reply);

    // Two limits: until the head arrives, then for the body.
    QTimer headTimer;
    QTimer bodyTimer;
    headTimer.setSingleShot(true);
    bodyTimer.setSingleShot(true);
    QObject::connect(&headTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(&bodyTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &headTimer, [&headTimer, &bodyTimer] {
        if (headTimer.isActive()) {
            headTimer.stop();
            bodyTimer.start(uploadTimeouts.body);
        }
    });
    headTimer.start(uploadTimeouts.head);
    co_await reply;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        co_return networkFailure();
    const QByteArray bytes = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !(document.isObject() || document.isNull()))
        co_return networkFailure();
    const QJsonObject body = document.object();
    if (status == 200 && body.value(u"success"_s).toBool(false) && body.value(u"success"_s).isBool())
        co_return body.toVariantMap();
    co_return QVariantMap {{u"success"_s, false},
                           {u"errorMessage"_s, mapJsonErrorToUserMessage(status, body)},
                           {u"code"_s, codeOf(body)},
                           {u"data"_s, body.toVariantMap()}};
}

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"%1\""_s.arg(name));
    part.setBody(value.toUtf8());
    return part;
}

QHttpPart filePart(const QString &name, const QString &fileName, const QByteArray &bytes)
{
    QHttpPart part;
    QString safeName = fileName;
    safeName.remove(u'"').remove(u'\r').remove(u'\n');
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   u"form-data; name=\"%1\"; filename=\"%2\""_s.arg(name, safeName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, u"application/octet-stream"_s);
    part.setBody(bytes);
    return part;
}

} // namespace

void ReelmondeApi::setUploadTimeouts(const UploadTimeouts &timeouts)
{
    uploadTimeouts = timeouts;
}

QCoro::Task<QVariantMap> ReelmondeApi::login(QString login, QString password)
{
    // Requests are built before the await: GCC 12 mishandles temporaries inside a co_await operand.
    ApiRequest request
        = postJson(u"/auth/login"_s, {{u"login"_s, login}, {u"password"_s, password}}, TokenPolicy::None);
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const QJsonObject body = ApiClient::decodeObject(response);
    if (ApiClient::succeeded(response, body))
        co_return body.toVariantMap();
    co_return refusal(response, body);
}

QCoro::Task<QVariantMap> ReelmondeApi::registerUser(RegisterArgs args)
{
    OrderedJsonObject fields {{u"username"_s, args.username},
                              {u"email"_s, args.email},
                              {u"password"_s, args.password},
                              {u"marketing_consent"_s, args.marketingConsent}};
    if (args.displayName && !args.displayName->isEmpty())
        fields.insert(u"display_name"_s, *args.displayName);
    if (!args.language.isEmpty())
        fields.insert(u"language"_s, args.language);
    ApiRequest request = postJson(u"/auth/register"_s, fields, TokenPolicy::None);
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const QJsonObject body = ApiClient::decodeObject(response);
    if (ApiClient::succeeded(response, body, {201}))
        co_return body.toVariantMap();
    co_return refusal(response, body);
}

static QVariantMap withInfoMessage(const QJsonObject &body)
{
    const QJsonValue message = body.value(u"message"_s);
    if (message.isUndefined() || message.isNull())
        return reelmondeApiOk();
    return reelmondeApiOk({{u"infoMessage"_s, message.toVariant()}});
}

QCoro::Task<QVariantMap> ReelmondeApi::forgotPassword(QString login)
{
    ApiRequest request = postJson(u"/auth/forgot-password"_s, {{u"login"_s, login}}, TokenPolicy::None);
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const QJsonObject body = ApiClient::decodeObject(response);
    if (ApiClient::succeeded(response, body))
        co_return withInfoMessage(body);
    co_return refusal(response, body);
}

QCoro::Task<QVariantMap> ReelmondeApi::resetPassword(QString code, QString login, QString newPassword)
{
    ApiRequest request
        = postJson(u"/auth/reset-password"_s,
                   {{u"login"_s, login}, {u"code"_s, code}, {u"new_password"_s, newPassword}}, TokenPolicy::None);
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const QJsonObject body = ApiClient::decodeObject(response);
    if (ApiClient::succeeded(response, body))
        co_return withInfoMessage(body);
    co_return refusal(response, body);
}

QCoro::Task<std::optional<ReelmondeUser>> ReelmondeApi::validateToken(QString token)
{
    ApiRequest request {.path = u"/auth/me"_s,
                        .tokenPolicy = TokenPolicy::Given,
                        .token = token,
                        .timeout = AppState::instance().timeouts().session};
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const QJsonObject body = ApiClient::decodeObject(response);
    if (!ApiClient::succeeded(response, body) || !body.value(u"user"_s).isObject())
        co_return std::nullopt;
    co_return ReelmondeUser::fromJson(body.value(u"user"_s).toObject());
}

QCoro::Task<QVariantMap> ReelmondeApi::logout(QString token)
{
    ApiRequest request {.method = "POST",
                        .path = u"/auth/logout"_s,
                        .tokenPolicy = TokenPolicy::Given,
                        .token = token,
                        .timeout = AppState::instance().timeouts().session};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return reelmondeApiNetworkFail();
    try {
        co_return reelmondeApiFromHttp(response);
    } catch (const std::exception &) {
        co_return reelmondeApiNetworkFail();
    }
}

QCoro::Task<QVariantMap> ReelmondeApi::deleteAccount(QString password)
{
    if (AppState::instance().authToken().isEmpty())
        co_return tokenFailure();
    ApiRequest request = postJson(u"/auth/delete-account"_s, {{u"password"_s, password}}, TokenPolicy::Required);
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const QJsonObject body = ApiClient::decodeObject(response);
    if (ApiClient::succeeded(response, body))
        co_return body.toVariantMap();
    co_return QVariantMap {{u"success"_s, false},
                           {u"errorMessage"_s, mapJsonErrorToUserMessage(response.statusCode, body)},
                           {u"code"_s, codeOf(body)},
                           {u"data"_s, body.toVariantMap()}};
}

QCoro::Task<QVariantMap> ReelmondeApi::changePassword(QString currentPassword, QString newPassword)
{
    if (AppState::instance().authToken().isEmpty())
        co_return tokenFailure();
    ApiRequest request
        = postJson(u"/auth/change-password"_s,
                   {{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword}}, TokenPolicy::Required);
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return networkFailure();
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if (ApiClient::succeeded(response, body))
            co_return body.toVariantMap();
        co_return QVariantMap {{u"success"_s, false},
                               {u"code"_s, codeOf(body)},
                               {u"errorMessage"_s, mapJsonErrorToUserMessage(response.statusCode, body)}};
    } catch (const std::exception &) {
        co_return networkFailure();
    }
}

QCoro::Task<QVariantMap> ReelmondeApi::updateUser(UpdateUserArgs args)
{
    if (AppState::instance().authToken().isEmpty())
        co_return tokenFailure();
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    const auto addText = [&form](const QString &name, const std::optional<QString> &value) {
        if (value)
            form->append(textPart(name, *value));
    };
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
    if (args.marketingConsent)
        addText(u"marketing_consent"_s, *args.marketingConsent ? u"true"_s : u"false"_s);
    if (args.deleteAvatar)
        addText(u"delete_avatar"_s, u"true"_s);
    if (args.avatarBytes && !args.avatarBytes->isEmpty())
        form->append(filePart(u"avatar"_s, args.avatarFilename, *args.avatarBytes));
    co_return co_await sendForm(u"/user/update"_s, std::move(form), true);
}

QCoro::Task<QVariantMap> ReelmondeApi::updateUserCover(UpdateUserCoverArgs args)
{
    if (AppState::instance().authToken().isEmpty())
        co_return tokenFailure();
    if (!args.deleteCover && (!args.coverBytes || args.coverBytes->isEmpty()))
        co_return QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, QString()}, {u"code"_s, u"missing_cover"_s}};
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    if (args.deleteCover)
        form->append(textPart(u"delete_cover"_s, u"true"_s));
    else
        form->append(filePart(u"cover"_s, args.coverFilename, *args.coverBytes));
    co_return co_await sendForm(u"/user/cover"_s, std::move(form), false);
}
