#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

/// How an answer's body is read before the success test.
enum class AnswerBody {
    /// A JSON object; JSON null and an empty body read as {}; any other body is unusable.
    Object,
    /// As Object, but JSON null is unusable too (operations that need a reply object).
    ObjectNotNull,
    /// Any body that is not a JSON object reads as {}; never unusable.
    Lenient,
    /// A body that is not JSON is unusable; JSON that is not an object reads as {}.
    AnyJson,
};

/// What the body's "success" must hold for an answer to succeed.
enum class SuccessFlag {
    /// JSON true.
    Required,
    /// JSON true when the body has the key; an answer without it succeeds on its status alone.
    TrueWhenPresent,
};

/// The "errorMessage" of a refusal (an answer that fails the success test).
enum class RefusalText {
    /// The mapped sentence of the status and the body (mapJsonErrorToUserMessage).
    Mapped,
    /// The body's own "message" text, else its "errorMessage" text, else "Error".
    SiteMessage,
};

/// The "errorMessage" of a failure without a usable answer.
enum class UnusableText {
    /// The connection sentence (userFacingNetworkError).
    Connection,
    /// The failure's own text: "Timed out", "Connection failed" or what the decoder or a reader reported.
    FailureText,
    /// No "errorMessage".
    None,
};

/// Turns a successful answer's body into the operation's result; may throw JsonTypeError, which counts as an
/// unusable answer. An empty reader makes the result a copy of the body.
using ApiAnswerReader = std::function<QVariantMap(const QJsonObject &body)>;

/// Everything in which the result maps of the site operations differ: the success test, how the body is
/// read, and which entries each kind of failure carries. The defaults are the request skeleton's: status 200
/// and "success" true; a refusal carries the mapped "errorMessage" only; a missing token carries "code"
/// "missing_token"; a failure without a usable answer carries "code" "network_error" and the connection text.
struct ApiAnswerShape
{
    QList<int> successStatuses {200};
    SuccessFlag successFlag = SuccessFlag::Required;
    AnswerBody body = AnswerBody::Object;

    // Refusals.
    RefusalText refusalText = RefusalText::Mapped;
    /// "code": the body's code when it is a text, else codeWhenNone.
    bool withCode = false;
    /// "statusCode": the HTTP status.
    bool withStatusCode = false;
    /// "data": the body.
    bool withData = false;
    /// "code" of a refusal whose body has none: null, or a client code such as "http_error".
    QVariant codeWhenNone = QVariant::fromValue(nullptr);
    /// Entries a refusal takes from the body, added last (after failurePayload).
    ApiAnswerReader refusalEntries;

    // Failures without a usable answer: no answer, a body the rule above cannot read, a wrong-typed field.
    /// "code"; empty adds none.
    QString unusableCode = QStringLiteral("network_error");
    UnusableText unusableText = UnusableText::Connection;
    /// Adds "statusCode" null.
    bool unusableNullStatusCode = false;
    /// Adds the failure's own text under this key; empty adds nothing.
    QString unusableDetailKey;
    /// Lets the failure reach the caller instead (ApiException, or the reader's JsonTypeError).
    bool throwWhenUnusable = false;

    /// The missing-token failure carries "code" "missing_token".
    bool missingTokenCode = true;
    /// Added to every failure, last.
    QVariantMap failurePayload;

    /// The lenient reading of reelmondeApiFromHttp: any 2xx with "success" true gives a copy of the body; a
    /// body that is not a JSON object reads as {}; a refusal carries the body's code (or "http_error"),
    /// "statusCode" and "data".
    static ApiAnswerShape fromHttp()
    {
        ApiAnswerShape shape;
        shape.successStatuses.clear();
        for (int status = 200; status <= 299; ++status)
            shape.successStatuses.append(status);
        shape.body = AnswerBody::Lenient;
        shape.withCode = true;
        shape.withStatusCode = true;
        shape.withData = true;
        shape.codeWhenNone = QStringLiteral("http_error");
        return shape;
    }
};
