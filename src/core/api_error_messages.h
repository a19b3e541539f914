#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Every failure a member sees becomes one sentence of the current catalogue. The catalogue must be loaded
// before the first request.

/// By the body's "code" (authentication codes, then site codes), then the route phrases of its "message",
/// then the status. body may be absent. Throws JsonTypeError when "code" or "message" is present
/// but not a text.
QString mapJsonErrorToUserMessage(int statusCode, const std::optional<QJsonObject> &body);
/// The sentence for one of the authentication codes; the generic one for any other, null or empty code.
QString getAuthErrorMessage(const QString &code);
bool isReelmondeAuthErrorCode(const QString &code);
QString userFacingNetworkError();
QString userFacingMessageFromHttp(int statusCode, const QString &bodyText);
/// The text's JSON object; null for an empty text, other JSON values and unparsable text. Never throws.
std::optional<QJsonObject> tryDecodeJsonObject(const QString &text);
/// The detail when it may be shown to a member (short, not internal, not a network failure), else fallback.
QString userFacingErrorDetail(const QString &detail, const QString &fallback);
bool messageLooksLikeNetworkFailure(const QString &text);
/// Whether a text is an internal failure of Qt, the QML engine or the C++ run time.
bool isLikelyInternalFrameworkError(const QString &text);
