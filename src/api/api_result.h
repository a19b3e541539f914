#pragma once

#include "api/api_answer_shape.h"
#include "api/api_client.h"
#include "core/api_error_messages.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Result maps: "success", and on failure "errorMessage", "code", "statusCode" and "data", read by QML as
// they are. Client codes: "missing_token", "network_error", "http_error" (plus a few operation codes). Every
// result map is built by the reelmondeApi… functions below, or by ApiAnswer from a shape.

/// Optional parts of a failure; an unset errorMessage is the mapped message of statusCode (400 when unset).
struct ApiFailure
{
    std::optional<QString> errorMessage;
    std::optional<int> statusCode;
    std::optional<QVariantMap> data;
    /// Added last; replaces earlier entries of the same name.
    QVariantMap payload;
};

/// "success" true plus the entries (an entry named "success" replaces it).
QVariantMap reelmondeApiOk(const QVariantMap &entries = {});
/// "success" false, "code" (a text or null) and the parts of the failure.
QVariantMap reelmondeApiFail(const QVariant &code, const ApiFailure &failure = {});
/// "network_error" with the connection message.
QVariantMap reelmondeApiNetworkFail(const QVariantMap &payload = {});
/// The failure without a usable answer that the shape describes; failureText is the failure's own text.
QVariantMap reelmondeApiNetworkFail(const ApiAnswerShape &shape, const QString &failureText = {});
/// The failure of a token-required operation without a token: the session text, "code" "missing_token"
/// unless the shape leaves it out, and the shape's payload.
QVariantMap reelmondeApiMissingTokenFail(const ApiAnswerShape &shape = {});
/// The client's own refusal before a request: "success" false, "errorMessage" text, then the extra entries.
QVariantMap reelmondeApiRefuse(const QString &text, const QVariantMap &extra = {});
/// The client's own refusal before a request that names no text (the caller shows its own): "success" false
/// and the entries.
QVariantMap reelmondeApiRefuseSilently(const QVariantMap &entries);
/// An id the site cannot have (below 1) refused with its own code: "code" "invalid_id" and "ID no válido".
QVariantMap reelmondeApiInvalidIdFail();
/// A member id below 1 refused: "Invalid user" and the extra entries.
QVariantMap reelmondeApiInvalidUserFail(const QVariantMap &extra = {});
/// A successful page of members: "users" (the reply's member objects as maps), "total" (the number of users
/// when absent), "offset" (the requested one when absent), "limit" (defaultLimit when absent), "has_more".
/// Throws JsonTypeError on a malformed field.
QVariantMap reelmondeApiMemberPage(const QJsonObject &body, int offset, int defaultLimit);
/// Lenient: a body that is not a JSON object counts as {}. 2xx with "success" true gives a copy of the body;
/// anything else fails with the body's code (or "http_error"), the mapped message, statusCode and data.
/// Throws JsonTypeError when "code" is present but not a text.
QVariantMap reelmondeApiFromHttp(const ApiResponse &response);
QVariantMap reelmondeApiFromHttp(int statusCode, const QString &bodyText);

/// "success" is true.
bool reelmondeApiIsSuccess(const QVariantMap &result);
std::optional<int> reelmondeApiStatusCode(const QVariantMap &result);
std::optional<QString> reelmondeApiErrorMessage(const QVariantMap &result);
std::optional<QString> reelmondeApiCode(const QVariantMap &result);

/// The client's fixed refusal texts, not translated.
QString invalidIdText();
QString invalidModeText();
QString invalidListText();
QString invalidUserText();
/// The session text of a missing token.
QString missingTokenText();
