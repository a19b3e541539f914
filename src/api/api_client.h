#pragma once

#include "core/url_encoding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

/// Who supplies the bearer token of a request.
enum class TokenPolicy {
    /// The signed-in member's token; ApiClient::call answers "missing_token" without a request when there is none.
    Required,
    /// The member's token when it is not blank, else none.
    Optional,
    /// No "Authorization" header.
    None,
    /// ApiRequest::token as given (sign-in restore and sign-out).
    Given,
};

/// Which fixed header set a request carries.
enum class HeaderSet {
    /// Content-Type and Accept "application/json", User-Agent, Authorization when there is a token.
    Main,
    /// The list client: Authorization always (even "Bearer " with an empty token), Content-Type, Accept.
    List,
    /// Ticket packs: Content-Type and Accept only.
    Plain,
    /// Checkout: Authorization, Content-Type and Accept; no User-Agent.
    Authorized,
};

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

/// One request to the community site. The path is appended to the REST base; query pairs are form-encoded
/// in order and literalQuery (already encoded, e.g. "limit=20&offset=0") is appended after them.
struct ApiRequest
{
    QByteArray method = "GET";
    QString path;
    QueryItems query;
    QString literalQuery;
    /// The JSON text of the body (UTF-8); none sends no body.
    std::optional<QByteArray> body;
    TokenPolicy tokenPolicy = TokenPolicy::Required;
    /// Used with TokenPolicy::Given.
    QString token;
    HeaderSet headers = HeaderSet::Main;
    /// Transfer time-out (inactivity); zero means none.
    std::chrono::milliseconds timeout {0};
};

/// What came back. answered is false when no HTTP status arrived (refused, reset, timed out).
struct ApiResponse
{
    bool answered = false;
    int statusCode = 0;
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;

    /// The body decoded with the charset its content type names; UTF-8 when it names none.
    QString bodyText() const;
};

/// How ApiClient::call shapes the result map of an operation that follows the common convention.
struct ResultShape
{
    /// Statuses that may succeed; "success" must also be JSON true unless requireSuccessFlag is false.
    QList<int> successStatuses {200};
    bool requireSuccessFlag = true;
    /// Failure entries built from an answer: "code" (the body's code, null when absent), "statusCode", "data".
    bool withCode = false;
    bool withStatusCode = false;
    bool withData = false;
    /// Default entries on every failure (e.g. an empty list), added last.
    QVariantMap failurePayload;
};

/// Turns a successful body into the operation's result map; may throw JsonTypeError, which
/// counts as an undecodable answer.
using SuccessMapper = std::function<QVariantMap(const QJsonObject &body)>;

/// The request frame shared by every site operation. Stateless: the token, origins, version and network
/// access manager come from AppState::instance(), read once when an operation starts.
class ApiClient
{
public:
    /// Site origin + "/wp-json/reelmonde/v1".
    static QString restBase();
    static QUrl url(const QString &path, const QueryItems &query = {}, const QString &literalQuery = {});
    /// "Reelmonde/<version> (Windows)", version "1.0.0" when the application version is empty.
    static QString userAgent();
    /// The main header set; a null or empty token gives no "Authorization".
    static HeaderList headers(const QString &token = {});
    static HeaderList headersFor(HeaderSet set, const QString &token);
    /// The token a policy sends: empty for none.
    static QString tokenFor(TokenPolicy policy, const QString &givenToken = {});

    /// Sends the request and waits for the whole answer. Never throws: failures without an answer are
    /// reported in the response.
    static QCoro::Task<ApiResponse> send(ApiRequest request);
    /// Like send, but a failure without an answer throws ApiException.
    static QCoro::Task<ApiResponse> sendOrThrow(ApiRequest request);

    /// The body as a JSON object: JSON null and an empty body give an empty map; anything else that is not
    /// an object throws ApiException (Undecodable).
    static QJsonObject decodeObject(const ApiResponse &response);
    /// status in statuses and "success" is JSON true.
    static bool succeeded(const ApiResponse &response, const QJsonObject &body, const QList<int> &statuses = {200});

    /// The common operation: token policy, request, decode, success test, result map. A missing required token
    /// gives "missing_token" without a request; a failure without an answer or an undecodable body gives the
    /// network failure; any other answer gives "success" false with the mapped message and the entries the
    /// shape asks for. With no mapper the success result is a copy of the body.
    static QCoro::Task<QVariantMap> call(ApiRequest request, ResultShape shape = {}, SuccessMapper onSuccess = {});

    /// Sends the request and shapes the answer with reelmondeApiFromHttp; no answer or an undecodable one gives
    /// the network failure.
    static QCoro::Task<QVariantMap> sendFromHttp(ApiRequest request);

    /// The URL for log lines: token query values replaced.
    static QString redactedForLog(const QUrl &url);
};
