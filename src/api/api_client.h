#pragma once

#include "api/api_answer_shape.h"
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
    /// A multipart form (an upload): Authorization and User-Agent; the content type is the form's own.
    Upload,
    /// Upload, and Accept "application/json".
    UploadWithAccept,
};

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

/// One part of a multipart form body: a text field, or a file when it has a file name.
struct ApiFormPart
{
    QString name;
    QByteArray body;
    /// The file's name as sent (quotes and line breaks left out); none for a text field.
    std::optional<QString> fileName;
};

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
    /// The parts of a multipart form body; when there are any they are the body, and `body` is unused.
    QList<ApiFormPart> form;
    /// An upload's two limits: the whole wait for the answer's head, then for the rest of the answer once the
    /// head is there; zero means none.
    std::chrono::milliseconds headTimeout {0};
    std::chrono::milliseconds bodyTimeout {0};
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
    /// Why no answer arrived: "Timed out" or "Connection failed".
    QString failureText() const;
};

/// The request frame shared by every site operation. Stateless: the token, origins, version and network
/// access manager come from AppState::instance(), read once when an operation starts.
class ApiClient
{
public:
    /// The largest answer the client reads: a longer one (by its announced length or by what arrives) is cut
    /// off and fails as a lost connection, so that a faulty or hostile site cannot make it hold tens of
    /// megabytes. The site's largest pages are a few hundred kilobytes.
    static constexpr qint64 maxAnswerBytes = 8 * 1024 * 1024;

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
    /// Whether the policy has a token to send: Required any non-empty token, Optional a non-blank one.
    static bool hasToken(TokenPolicy policy = TokenPolicy::Required);

    /// Sends the request and waits for the whole answer. Never throws: failures without an answer are
    /// reported in the response.
    static QCoro::Task<ApiResponse> send(ApiRequest request);
    /// True when a segment of `path` is "." or ".." (also percent-encoded): such a path is never sent.
    static bool hasDotSegment(const QString &path);
    /// Like send, but a failure without an answer throws ApiException.
    static QCoro::Task<ApiResponse> sendOrThrow(ApiRequest request);
    /// What a finished reply brought back.
    static ApiResponse responseOf(QNetworkReply *reply);

    /// The body as a JSON object: JSON null and an empty body give an empty map; anything else that is not
    /// an object throws ApiException (Undecodable).
    static QJsonObject decodeObject(const ApiResponse &response);

    /// The common operation: a missing required token gives the shape's missing-token failure without a
    /// request; otherwise the request is sent and its answer shaped by ApiAnswer::shape (the reader's result
    /// on success, the shape's refusal or its failure without a usable answer otherwise). Callers pass the
    /// shape and the reader as named values: GCC 12 destroys temporaries inside a co_await operand twice.
    static QCoro::Task<QVariantMap> call(ApiRequest request, ApiAnswerShape shape, ApiAnswerReader reader);
    static QCoro::Task<QVariantMap> call(ApiRequest request, ApiAnswerShape shape);
    static QCoro::Task<QVariantMap> call(ApiRequest request);

    /// The URL for log lines: token query values replaced.
    static QString redactedForLog(const QUrl &url);
};
