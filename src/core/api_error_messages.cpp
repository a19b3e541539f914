/*
 * Turns failed HTTP answers, error codes and raw error details into texts for the user in the
 * active language. An HTTP answer is decoded as a JSON object and then matched from the most
 * specific clue to the least: account code, site code, wording of the message, status number. A
 * raw detail takes another path, which filters out internal and network failures and shows the
 * rest only if it is short. The texts come from the current `S` instance, and no function here
 * keeps state between calls beyond constant tables.
 */
#include "core/api_error_messages.h"

#include "core/json_read.h"
#include "core/rank_localization.h"
#include "generated/s.h"

#include <QJsonDocument>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Never null: `S::current()` makes an instance if none has been loaded yet, so the callers use the
// pointer without a test.
S *texts()
{
    return S::current();
}

QString rankRequiredMessage(const QJsonObject &body)
{
    const QString slug = reelmondeRequiredRankSlugFromErrorJson(body).value_or(QString());
    const QString name = localizeReelmondeRankSlug(slug);
    // A slug that has no localized name is shown as it came, so the user still sees which rank the
    // site asked for. A body without a slug counts as an empty slug.
    return texts()->errorReelmondeLeyendaRequired(name.isEmpty() ? slug : name);
}

// Maps the codes that are not account codes. Returns nullopt for an unknown code, which tells
// mapJsonErrorToUserMessage to go on with the message wording and the status.
std::optional<QString> siteCodeMessage(const QString &code, const QJsonObject &body)
{
    S *s = texts();
    if (code == u"rest_no_route" || code == u"rest_no_match" || code == u"rest_invalid_handler"
        || code == u"rest_unsupported_method")
        return s->errorApiEndpointUnavailable();
    if (code == u"rest_forbidden" || code == u"rest_cannot_view" || code == u"rest_cannot_edit"
        || code == u"rest_cannot_create" || code == u"rest_cannot_delete")
        return s->errorApiForbidden();
    if (code == u"rest_not_found")
        return s->errorApiNotFound();
    if (code == u"rest_cookie_invalid_nonce" || code == u"rest_not_logged_in")
        return s->errorApiUnauthorized();
    // The code itself fixes the rank here, so the body is not read; reelmonde_rank_required takes
    // the rank from the body instead.
    if (code == u"reelmonde_leyenda_required")
        return s->errorReelmondeLeyendaRequired(s->rankLegend());
    if (code == u"reelmonde_rank_required")
        return rankRequiredMessage(body);
    if (code == u"recipient_not_found")
        return s->errorTicketTransferRecipientNotFound();
    if (code == u"transfer_to_self")
        return s->errorTicketTransferToSelf();
    if (code == u"insufficient_balance")
        return s->errorTicketTransferInsufficient();
    // Returning the generic text differs from leaving the code unmapped: with status 403, an
    // unmapped code would end in the "forbidden" text.
    if (code == u"transfer_limit")
        return s->errorApiGeneric();
    if (code == u"reelmonde_mycred_log_missing")
        return s->errorReelmondeMycredLogMissing();
    if (code == u"reelmonde_invalid_date_range")
        return s->errorReelmondeInvalidDateRange();
    if (code == u"reelmonde_invalid_target_user")
        return s->errorReelmondeInvalidTargetUser();
    if (code == u"library_aporte_forbidden_rank")
        return s->errorLibraryAporteForbiddenRank();
    if (code == u"library_aporte_not_enough_tickets")
        return s->errorLibraryAporteNotEnoughTickets();
    if (code == u"profile_cover_not_enough_tickets")
        return s->errorProfileCoverNotEnoughTickets();
    if (code == u"profile_avatar_not_enough_tickets")
        return s->errorProfileAvatarNotEnoughTickets();
    if (code == u"ads_free_not_enough_tickets")
        return s->adsFreeNotEnoughTickets();
    if (code == u"ads_free_invalid_plan" || code == u"ads_free_charge_failed")
        return s->adsFreeErrorRedeem();
    if (code == u"profile_image_too_large")
        return s->messageMaxSizeUploadFiles();
    if (code == u"profile_image_invalid")
        return s->errorProcessingImage();
    if (code == u"blocked")
        return s->errorBlockedByThemInteraction();
    if (code == u"you_blocked_them")
        return s->errorYouBlockedThemInteraction();
    if (code == u"interaction_blocked")
        return s->errorBlockBetweenUsers();
    if (code == u"roulette_already_spun")
        return s->rouletteAlreadySpunToday();
    if (code == u"roulette_mycred_failed" || code == u"mycred_unavailable")
        return s->errorApiServer();
    // Pattern matches come after the exact codes, so an exact code added above takes precedence.
    // "jwt_auth_failed" matches by its prefix, "my_expired_token_x" by its middle.
    if (code.startsWith(u"jwt_") || code.contains(u"invalid_token") || code.contains(u"expired_token"))
        return s->errorApiUnauthorized();
    return std::nullopt;
}

QString statusMessage(int status)
{
    S *s = texts();
    switch (status) {
    case 400:
    case 405:
    case 409:
    case 422:
        return s->errorApiBadRequest();
    case 401:
        return s->errorApiUnauthorized();
    case 403:
        return s->errorApiForbidden();
    case 404:
        return s->errorApiNotFound();
    default:
        // Numbers without a case of their own split at 500: 503 gives the server text, while 429
        // or 0 gives the generic one.
        return status >= 500 ? s->errorApiServer() : s->errorApiGeneric();
    }
}

} // namespace

bool isReelmondeAuthErrorCode(const QString &code)
{
    // Keep this set in step with getAuthErrorMessage. A code listed only here gets the generic
    // account text, and a code handled only there is not reached through
    // mapJsonErrorToUserMessage. Matching is exact and case-sensitive.
    static const QSet<QString> codes {
        u"invalid_username"_s,  u"invalid_email"_s,       u"invalid_password"_s, u"username_exists"_s,
        u"email_exists"_s,      u"register_failed"_s,     u"session_failed"_s,   u"too_many_requests"_s,
        u"missing_fields"_s,    u"invalid_credentials"_s, u"missing_login"_s,    u"invalid_code"_s,
        u"too_many_attempts"_s, u"expired_code"_s,        u"wrong_password"_s,   u"missing_password"_s,
        u"delete_failed"_s,     u"missing_token"_s,       u"network_error"_s,
    };
    return codes.contains(code);
}

QString getAuthErrorMessage(const QString &code)
{
    S *s = texts();
    if (code == u"invalid_username")
        return s->errorAuthInvalidUsername();
    if (code == u"invalid_email")
        return s->errorAuthInvalidEmail();
    if (code == u"invalid_password" || code == u"missing_password")
        return s->errorAuthInvalidPassword();
    if (code == u"username_exists")
        return s->errorAuthUsernameExists();
    if (code == u"email_exists")
        return s->errorAuthEmailExists();
    if (code == u"register_failed")
        return s->errorAuthRegisterFailed();
    if (code == u"session_failed")
        return s->errorAuthSessionFailed();
    if (code == u"too_many_requests")
        return s->errorAuthTooManyRequests();
    if (code == u"missing_fields")
        return s->errorAuthMissingFields();
    if (code == u"invalid_credentials")
        return s->errorAuthInvalidCredentials();
    if (code == u"missing_login")
        return s->errorAuthMissingLogin();
    if (code == u"invalid_code")
        return s->errorAuthInvalidCode();
    if (code == u"too_many_attempts")
        return s->errorAuthTooManyAttempts();
    if (code == u"expired_code")
        return s->errorAuthExpiredCode();
    if (code == u"wrong_password")
        return s->errorAuthWrongPassword();
    if (code == u"delete_failed")
        return s->errorAuthDeleteAccountFailed();
    if (code == u"missing_token")
        return s->errorApiSession();
    if (code == u"network_error")
        return s->errorApiNetwork();
    // Also reached by codes outside the set when a caller passes one directly.
    return s->errorAuthGeneric();
}

QString mapJsonErrorToUserMessage(int statusCode, const std::optional<QJsonObject> &body)
{
    // A missing body is treated as an empty object, so the same steps run and the status decides
    // in the end.
    const QJsonObject object = body.value_or(QJsonObject());
    const QString code = readText(object, u"code");
    const QString message = readText(object, u"message");
    if (!code.isEmpty()) {
        // Account codes are tested first and always yield a text, so a code in that set never
        // reaches siteCodeMessage.
        if (isReelmondeAuthErrorCode(code))
            return getAuthErrorMessage(code);
        if (const auto mapped = siteCodeMessage(code, object))
            return *mapped;
    }
    // The site's message is only searched for known wording, in English and Spanish, and is not
    // itself shown. A 404 whose message contains "No route" thus gives the "endpoint unavailable"
    // text instead of "not found".
    const QString lower = message.toLower();
    if (lower.contains(u"no route") || lower.contains(u"ninguna ruta") || lower.contains(u"coincida con la url")
        || lower.contains(u"matching the url and request method"))
        return texts()->errorApiEndpointUnavailable();
    return statusMessage(statusCode);
}

QString userFacingNetworkError()
{
    // messageLooksLikeNetworkFailure compares with this same text, so it is recognised if it later
    // comes back as a detail.
    return texts()->errorApiNetwork();
}

QString userFacingMessageFromHttp(int statusCode, const QString &bodyText)
{
    // A body that is no JSON object, such as an HTML error page sent with status 502, leaves only
    // the status to go by.
    return mapJsonErrorToUserMessage(statusCode, tryDecodeJsonObject(bodyText));
}

std::optional<QJsonObject> tryDecodeJsonObject(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON of another shape is refused too: "[]" gives nullopt, while "{}" gives an empty
    // object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString userFacingErrorDetail(const QString &detail, const QString &fallback)
{
    const QString d = detail.trimmed();
    // The internal check precedes the network check, so a detail holding both "std::" and "socket"
    // gives the fallback, not the network text.
    if (d.isEmpty() || isLikelyInternalFrameworkError(d))
        return fallback;
    if (messageLooksLikeNetworkFailure(d))
        return texts()->errorApiNetwork();
    const QString lower = d.toLower();
    // These phrases only say that the operation failed or should be tried later, so the caller's
    // fallback replaces them. They must be lower case, as the text is lowered first.
    if (lower.contains(u"no se ha podido completar la operación") || lower.contains(u"inténtalo más tarde")
        || lower.contains(u"intentalo mas tarde"))
        return fallback;
    constexpr qsizetype longestShown = 220;
    // The length is counted in UTF-16 units after trimming: 220 are still shown, 221 give the
    // fallback. The shown text keeps its original case.
    return d.size() <= longestShown ? d : fallback;
}

bool messageLooksLikeNetworkFailure(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return false;
    // Catches a text that was already translated into the active language, ignoring case and outer
    // blanks. The Spanish opening is matched whatever the active language is.
    if (t == texts()->errorApiNetwork().trimmed().toLower()
        || t.startsWith(u"no se ha podido conectar con el servidor"))
        return true;
    // Phrases must be lower case to match the lowered text. They match anywhere in it, so
    // "SocketException: failed" is found through "socket".
    static const QStringList phrases {
        u"socket"_s,           u"failed host lookup"_s,  u"network is unreachable"_s, u"connection refused"_s,
        u"connection reset"_s, u"connection timed out"_s};
    for (const QString &phrase : phrases) {
        if (t.contains(phrase))
            return true;
    }
    return false;
}

bool isLikelyInternalFrameworkError(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Blank text counts as internal, so a caller does not show it; messageLooksLikeNetworkFailure
    // answers false for the same input.
    if (t.isEmpty())
        return true;
    // Qt and QML counterparts of the toolkit-internal failures: context and attached-object look-ups,
    // use before completion, destroyed or deactivated objects, binding and layout loops, failed assertions
    // and C++ run-time texts.
    static const QStringList phrases {
        u"cannot read property"_s,   u"typeerror"_s,    u"referenceerror"_s,   u"is not defined"_s,
        u"component is not ready"_s, u"binding loop"_s, u"polish()"_s,         u"failed assertion"_s,
        u"assert failure"_s,         u"qqmlcontext"_s,  u"object destroyed"_s, u"has been deleted"_s,
        u"std::bad_alloc"_s,         u"std::"_s,        u"basic_string"_s,
    };
    // One phrase anywhere is enough: "ReferenceError: x is not defined" already matches on its
    // first word. A broader phrase added to the list also hides ordinary messages that contain it.
    for (const QString &phrase : phrases) {
        if (t.contains(phrase))
            return true;
    }
    return false;
}
