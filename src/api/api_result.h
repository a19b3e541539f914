#pragma once

#include "api/api_client.h"
#include "core/api_error_messages.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Result maps: "success", and on failure "errorMessage", "code", "statusCode" and "data", read by QML as
// they are. Client codes: "missing_token", "network_error", "http_error" (plus a few operation codes).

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
/// code is a text or null.
QVariantMap reelmondeApiFail(const QVariant &code, const ApiFailure &failure = {});
/// "network_error" with the connection message.
QVariantMap reelmondeApiNetworkFail(const QVariantMap &payload = {});
/// The client's fixed refusal text of an id the site cannot have (below 1); not translated.
QString invalidIdMessage();
/// That refusal as a failure: "success" false, "code" "invalid_id" and the text.
QVariantMap invalidIdFailure();
/// Lenient: a body that is not a JSON object counts as {}. 2xx with "success" true gives a copy of the body;
/// anything else fails with the body's code (or "http_error"), the mapped message, statusCode and data.
/// Throws JsonTypeError when "code" is present but not a text.
QVariantMap reelmondeApiFromHttp(const ApiResponse &response);
QVariantMap reelmondeApiFromHttp(int statusCode, const QString &bodyText);

std::optional<int> reelmondeApiStatusCode(const QVariantMap &result);
std::optional<QString> reelmondeApiErrorMessage(const QVariantMap &result);
std::optional<QString> reelmondeApiCode(const QVariantMap &result);
