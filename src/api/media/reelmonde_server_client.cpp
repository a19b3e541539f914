/*
 * Turns each media-server operation into one HTTP exchange and folds the outcome into a plain
 * result value. An operation first checks its inputs, then fills a Request and hands it to send,
 * which returns an Answer holding the transport outcome, the status and the parsed body. The
 * operation reads that Answer in a fixed order: whether anything arrived, then the status where it
 * matters, then the "success" flag. The two file lookups share lookupResult for this. The only
 * state is the base address set at construction; the network manager and most timeouts come from
 * AppState.
 */
#include "api/media/reelmonde_server_client.h"

#include "api/api_client.h"
#include "api/media/reelmonde_server_user_agent.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/url_encoding.h"
#include "json/json_writer.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include <QCoroNetworkReply>

#include <memory>

Q_LOGGING_CATEGORY(lcMediaServer, "reelmonde.mediaserver")

using namespace Qt::StringLiterals;

namespace {

// Reported when the base address or the token is empty, so a caller seeing it knows that no
// request went out.
const QString notConfigured = u"not_configured"_s;

// An HTML error page and a bare array such as [1] both give none, while {} gives an empty object.
std::optional<QJsonObject> objectBody(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A missing body counts as failure, so callers may dereference the body once this has returned
// true.
bool succeeded(const std::optional<QJsonObject> &body)
{
    return body && readTrueOnly(*body, u"success");
}

// None covers both a missing body and a missing error text; callers then fill in a code of their
// own with value_or.
std::optional<QString> errorText(const std::optional<QJsonObject> &body)
{
    return body ? textIfText(*body, u"error") : std::nullopt;
}

// A text the server may leave out or send as another type; only a text counts.
QString looseText(const QJsonObject &body, QStringView key)
{
    return textIfText(body, key).value_or(QString()).trimmed();
}

} // namespace

ReelmondeServerClient::ReelmondeServerClient(const QString &baseUrl)
    : _baseUrl(normalizeBaseUrl(baseUrl))
{
}

QString ReelmondeServerClient::apiBase() const
{
    // The operations read the address before their first suspension and not after it. QCoro tasks
    // start running at the call, which is why the client may go away while they wait.
    return _baseUrl + u"/api/v1"_s;
}

// Static and given its request by value, so the running coroutine holds no pointer to the client.
// It fills the Answer for failures too instead of throwing for them.
QCoro::Task<ReelmondeServerClient::Answer> ReelmondeServerClient::send(Request sent)
{
    const QByteArray method = sent.method;
    const std::optional<QByteArray> body = sent.body;
    const QString token = sent.token;
    const std::chrono::milliseconds timeout = sent.timeout;
    const QUrl target(sent.url);
    QNetworkRequest request(target);
    if (sent.sendsUserAgent)
        request.setRawHeader("User-Agent", ReelmondeServerUserAgent::get().toUtf8());
    if (body)
        request.setRawHeader("Content-Type", "application/json");
    // Without a token the header is left out entirely; the health check and the metadata request
    // rely on that.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Qt 6 offers HTTP/2 by default; this keeps the exchange on HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Zero sets no limit here. The limit counts silence, not total time: with 5000 ms, an answer
    // that trickles in for a minute with gaps of two seconds is not cut off.
    if (timeout.count() > 0)
        request.setTransferTimeout(static_cast<int>(timeout.count()));

    QNetworkAccessManager *network = AppState::instance().network();
    // The coroutine resumes from the reply's own finished signal, so the reply is released through
    // the event loop; deleting it directly could destroy it while it is still emitting.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        method == "GET" ? network->get(request) : network->sendCustomRequest(request, method, body.value_or("")),
        [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();

    const ApiResponse response = ApiClient::responseOf(reply.get());
    Answer answer;
    answer.answered = response.answered;
    answer.status = response.statusCode;
    // The query can carry a token, as in fetchMediaMetadata, so the log lines take the redacted
    // form.
    const QString logUrl = ApiClient::redactedForLog(target);
    if (!response.answered) {
        answer.failure = response.failureText();
        qCInfo(lcMediaServer).noquote() << method << logUrl << "failed without an answer:" << answer.failure;
        co_return answer;
    }
    // Parsed whatever the status is, because checkSession reads the "code" of a 401 body.
    answer.body = objectBody(response.body);
    qCDebug(lcMediaServer).noquote() << method << logUrl << "->" << response.statusCode;
    co_return answer;
}

QCoro::Task<ReelmondeServerHealth> ReelmondeServerClient::fetchHealthInfo(std::chrono::milliseconds timeout) const
{
    ReelmondeServerHealth health;
    if (_baseUrl.isEmpty())
        co_return health;
    Request request {.url = apiBase() + u"/health"_s, .timeout = timeout};
    const Answer answer = co_await send(std::move(request));
    // Both conditions must hold: a 503 whose body says "success" true still leaves ok false.
    if (!answer.answered || answer.status != 200 || !succeeded(answer.body))
        co_return health;
    health.ok = true;
    health.displayName = looseText(*answer.body, u"displayName");
    // A missing id leaves the field unset, while a blank one becomes an empty text.
    if (const std::optional<QString> serverId = textIfText(*answer.body, u"serverId"))
        health.serverId = serverId->trimmed();
    co_return health;
}

QCoro::Task<ReelmondeServerSession> ReelmondeServerClient::checkSession(QString token) const
{
    if (_baseUrl.isEmpty() || token.isEmpty())
        co_return ReelmondeServerSession {notConfigured, false};
    Request request {.url = apiBase() + u"/auth/session"_s,
                     .token = token,
                     .timeout = AppState::instance().timeouts().mediaServerSession};
    const Answer answer = co_await send(std::move(request));
    if (!answer.answered)
        co_return ReelmondeServerSession {answer.failure, false};
    // Tested before the "success" flag, so a 401 is a refusal whatever its body claims. The
    // registry drops a token on either of these two codes and on no other error.
    if (answer.status == 401) {
        const QString code = answer.body ? looseText(*answer.body, u"code") : QString();
        const bool revoked = code == u"SESSION_REVOKED" || code == u"NAS_TOKEN_REVOKED";
        co_return ReelmondeServerSession {revoked ? u"session_revoked"_s : u"unauthorized"_s, false};
    }
    if (succeeded(answer.body))
        co_return ReelmondeServerSession {std::nullopt, true};
    // A body with the error "busy" gives "busy"; one without an error text gives
    // "session_invalid".
    co_return ReelmondeServerSession {errorText(answer.body).value_or(u"session_invalid"_s), false};
}

// Matches are filled only on the success path. The fallback code names the operation when the
// server sent no error text.
ReelmondeServerLookup ReelmondeServerClient::lookupResult(const Answer &answer, const QString &fallbackError)
{
    if (!answer.answered)
        return {answer.failure, {}, false};
    if (answer.status == 401)
        return {u"unauthorized"_s, {}, false};
    if (!succeeded(answer.body))
        return {errorText(answer.body).value_or(fallbackError), {}, false};
    try {
        return {std::nullopt, ReelmondeServerMatch::listFromJson(answer.body->value(u"matches")), true};
    } catch (const JsonTypeError &error) {
        // One entry of the wrong type fails the whole lookup, with the parser's message as the
        // error.
        return {QString::fromUtf8(error.what()), {}, false};
    }
}

QCoro::Task<ReelmondeServerLookup> ReelmondeServerClient::search(QString contentType, QStringList titles, QString token,
                                                                 QString year) const
{
    if (_baseUrl.isEmpty() || token.isEmpty())
        co_return ReelmondeServerLookup {notConfigured, {}, false};
    QStringList kept;
    QSet<QString> seen;
    for (const QString &title : std::as_const(titles)) {
        const QString trimmed = title.trimmed();
        // Lower case serves the comparison only. From " Heat ", "heat" and "" just "Heat" is kept:
        // the first spelling wins and the order stays.
        if (trimmed.isEmpty() || seen.contains(trimmed.toLower()))
            continue;
        seen.insert(trimmed.toLower());
        kept.append(trimmed);
    }
    // Also guards constFirst below, which needs a list that is not empty.
    if (kept.isEmpty())
        co_return ReelmondeServerLookup {u"title_required"_s, {}, false};
    // The year goes out even when blank, as an empty text, whereas a blank content type is left
    // out.
    OrderedJsonObject body {{u"titles"_s, kept}, {u"title"_s, kept.constFirst()}, {u"year"_s, year.trimmed()}};
    if (!contentType.trimmed().isEmpty())
        body.insert(u"contentType"_s, contentType.trimmed());
    Request request {.method = "POST",
                     .url = apiBase() + u"/search"_s,
                     .body = body.toJson(),
                     .token = token,
                     .timeout = AppState::instance().timeouts().mediaServerSearch};
    const Answer answer = co_await send(std::move(request));
    co_return lookupResult(answer, u"search_failed"_s);
}

QCoro::Task<ReelmondeServerLookup> ReelmondeServerClient::mediaByEntry(QString contentType, qint64 entryId,
                                                                       QString token) const
{
    if (_baseUrl.isEmpty() || token.isEmpty())
        co_return ReelmondeServerLookup {notConfigured, {}, false};
    // Entry ids start at 1, so 0 or a negative id is answered without a request.
    if (entryId < 1)
        co_return ReelmondeServerLookup {u"entry_id_required"_s, {}, false};
    OrderedJsonObject body {{u"entry_id"_s, entryId}};
    if (!contentType.trimmed().isEmpty())
        body.insert(u"contentType"_s, contentType.trimmed());
    Request request {.method = "POST",
                     .url = apiBase() + u"/media-by-entry"_s,
                     .body = body.toJson(),
                     .token = token,
                     .timeout = AppState::instance().timeouts().mediaServerMediaByEntry};
    const Answer answer = co_await send(std::move(request));
    co_return lookupResult(answer, u"media_by_entry_failed"_s);
}

QCoro::Task<std::optional<QJsonObject>> ReelmondeServerClient::fetchMediaMetadata(QString path, QString token) const
{
    if (_baseUrl.isEmpty() || path.isEmpty() || token.isEmpty())
        co_return std::nullopt;
    // The token field of the request stays empty because the token travels in the query; send then
    // adds no "Authorization" header.
    Request request {.url = apiBase() + u"/media/metadata?"_s + formQuery({{u"path"_s, path}, {u"token"_s, token}}),
                     .timeout = AppState::instance().timeouts().mediaServerMetadata,
                     .sendsUserAgent = false};
    const Answer answer = co_await send(std::move(request));
    if (!answer.answered || answer.status != 200 || !succeeded(answer.body))
        co_return std::nullopt;
    const QJsonValue metadata = answer.body->value(u"metadata");
    // Null, an array or a missing key gives none; an empty object is passed on as it is.
    if (!metadata.isObject())
        co_return std::nullopt;
    co_return metadata.toObject();
}
