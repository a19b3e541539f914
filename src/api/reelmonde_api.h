#pragma once

#include "api/auth_api.h"
#include "api/reelmonde_content_api.h"
#include "core/url_encoding.h"
#include "model/member/reelmonde_user.h"
#include "model/reelmonde_app_status.h"

#include <QCoroTask>

#include <optional>

/// The community site's REST client: one static operation per endpoint, built on ApiClient. Operations of
/// each domain are declared here and defined in their own source files.
class ReelmondeApi : public ReelmondeContentApi
{
public:
    /// GET /status without a token. Null for any status but 200 and for every failure; never throws.
    static QCoro::Task<std::optional<ReelmondeAppStatus>> getStatus();

    /// Sign-in and account operations. login, registerUser, forgotPassword, resetPassword, validateToken and
    /// deleteAccount let a failure without an answer (ApiException) reach the caller; the others return
    /// their network failure.
    static QCoro::Task<QVariantMap> login(QString login, QString password);
    /// Succeeds on status 201 only.
    static QCoro::Task<QVariantMap> registerUser(RegisterArgs args);
    static QCoro::Task<QVariantMap> forgotPassword(QString login);
    static QCoro::Task<QVariantMap> resetPassword(QString code, QString login, QString newPassword);
    /// GET /auth/me with the given token: the member, or nothing when the site refuses the token.
    static QCoro::Task<std::optional<ReelmondeUser>> validateToken(QString token);
    static QCoro::Task<QVariantMap> logout(QString token);
    static QCoro::Task<QVariantMap> deleteAccount(QString password);
    static QCoro::Task<QVariantMap> changePassword(QString currentPassword, QString newPassword);
    /// Multipart profile and cover uploads with their own head and body time-outs.
    static QCoro::Task<QVariantMap> updateUser(UpdateUserArgs args);
    static QCoro::Task<QVariantMap> updateUserCover(UpdateUserCoverArgs args);
    static void setUploadTimeouts(const UploadTimeouts &timeouts);

    /// "language" for signed-out visitors (the member's language, else the platform's); empty when signed in.
    static QueryItems guestLanguageQueryParam();

    /// The web-app origin without trailing slashes.
    static QString publicAppBaseUrl();
    /// A link into the public web app; empty for an empty path. Pairs with a blank key or value are dropped.
    static QString buildPublicAppUrl(const QString &path, const QueryItems &queryParameters = {});
    static QString buildPublicProfileUrl(const QString &userName);
    static QString buildLibraryEntryPublicUrl(int entryId);
    static QString buildLibraryPublicUrl(const QueryItems &filters);
};
