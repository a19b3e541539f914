/*
 * Sends a request to the site and reports what came back as plain data. call() checks for a
 * required token, hands the request to send() and lets ApiAnswer shape the response. send()
 * resolves the token, builds the URL and headers, starts the transfer through sendReply and
 * attaches the upload deadlines and the size limit before it waits. Both of these work by aborting
 * the reply, so the code after the wait has to tell the cases apart. responseOf() then copies the
 * outcome out while the reply is still alive.
 */
#include "api/api_client.h"

#include "api/api_answer.h"
#include "api/api_exception.h"
#include "api/api_result.h"
#include "core/app_state.h"
#include "core/json_read.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

#include <QCoroNetworkReply>

#include <memory>

Q_LOGGING_CATEGORY(lcApi, "reelmonde.api")

using namespace Qt::StringLiterals;

namespace {

// Gives the charset without quotes, or nothing when none is named: application/json;
// charset="UTF-8" gives UTF-8. The prefix is matched on a lower-case copy, but the value is cut
// from the original text after the 8 characters of "charset=".
QByteArray charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().replace('"', "");
    }
    return {};
}

QHttpPart formPart(const ApiFormPart &field)
{
    QHttpPart part;
    if (field.fileName) {
        QString safeName = *field.fileName;
        // A quote would end the quoted value early and a line break would end the header line, so
        // both are dropped: a"b.png is sent as ab.png.
        safeName.remove(u'"').remove(u'\r').remove(u'\n');
        // The two-argument arg() fills both places in one pass, so a %1 or %2 inside a name is not
        // taken for a placeholder.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       u"form-data; name=\"%1\"; filename=\"%2\""_s.arg(field.name, safeName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, u"application/octet-stream"_s);
    } else {
        part.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"%1\""_s.arg(field.name));
    }
    part.setBody(field.body);
    return part;
}

// Starts the transfer with the Qt call that fits the method. A DELETE with a body takes the custom
// path because deleteResource() carries none. The deleter uses deleteLater() because the awaiting
// coroutine may resume from the reply's own finished signal, where deleting the reply directly is
// not allowed.
std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>
sendReply(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
          const std::optional<QByteArray> &body, const QList<ApiFormPart> &form)
{
    QNetworkReply *reply = nullptr;
    if (!form.isEmpty()) {
        auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const ApiFormPart &field : form)
            multiPart->append(formPart(field));
        reply = network->sendCustomRequest(request, method, multiPart);
        // Qt reads the form while it sends, so the form must live as long as the transfer; as a
        // child of the reply it is freed together with it.
        multiPart->setParent(reply);
    } else if (method == "GET")
        reply = network->get(request);
    else if (method == "DELETE" && !body)
        reply = network->deleteResource(request);
    else
        reply = network->sendCustomRequest(request, method, body.value_or(QByteArray()));
    return {reply, [](QNetworkReply *r) { r->deleteLater(); }};
}

// An upload's two limits: the wait for the answer's head, then the rest of the answer. Either running out
// aborts the reply. Lives in the frame that awaits the reply.
class StagedDeadlines
{
public:
    // With head 10 s and body 60 s, a head that comes after 8 s lets the rest run until 68 s;
    // without a head the reply is aborted at 10 s.
    StagedDeadlines(QNetworkReply *reply, std::chrono::milliseconds head, std::chrono::milliseconds body)
    {
        _head.setSingleShot(true);
        _body.setSingleShot(true);
        QObject::connect(&_head, &QTimer::timeout, reply, &QNetworkReply::abort);
        QObject::connect(&_body, &QTimer::timeout, reply, &QNetworkReply::abort);
        // _head is the context object, so the connection ends with this object and the lambda
        // cannot run on a dead `this` while the reply waits for its deferred deletion.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &_head, [this, body] {
            // The signal can come more than once; without the flag a later one would restart the
            // body timer and stretch the limit.
            if (_waitingForHead) {
                _waitingForHead = false;
                _head.stop();
                if (body.count() > 0)
                    _body.start(body);
            }
        });
        if (head.count() > 0)
            _head.start(head);
    }
    StagedDeadlines(const StagedDeadlines &) = delete;
    StagedDeadlines &operator=(const StagedDeadlines &) = delete;

private:
    QTimer _head;
    QTimer _body;
    bool _waitingForHead = true;
};

// Aborts a reply whose answer grows past ApiClient::maxAnswerBytes: at its head when it announces a longer
// body, else as soon as more has arrived (decompressed). Lives in the frame that awaits the reply.
class AnswerSizeLimit
{
public:
    explicit AnswerSizeLimit(QNetworkReply *reply)
    {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &_context, [this, reply] {
            // This spares the download when the length is announced. An answer without
            // Content-Length is caught by the readyRead check below.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > ApiClient::maxAnswerBytes)
                exceed(reply);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &_context, [this, reply] {
            // bytesAvailable() is the whole amount received only because nothing reads from the
            // reply before it has finished; reading earlier would make this count just the unread
            // rest. Exactly 8388608 bytes still pass.
            if (reply->bytesAvailable() > ApiClient::maxAnswerBytes)
                exceed(reply);
        });
    }

    bool exceeded() const { return _exceeded; }

private:
    void exceed(QNetworkReply *reply)
    {
        if (_exceeded)
            return;
        // Set before abort(), which can finish the reply at once: the resumed send() must already
        // find exceeded() true.
        _exceeded = true;
        reply->abort();
    }

    // Receiver of both connections; its destruction drops them before the captured `this` becomes
    // invalid.
    QObject _context;
    bool _exceeded = false;
};

} // namespace

QString ApiResponse::bodyText() const
{
    const QByteArray charset = charsetOf(contentType);
    // JSON is UTF-8 unless the answer names another charset.
    if (!charset.isEmpty()) {
        // A charset name Qt does not know leaves the decoder invalid, and the bytes are then read
        // as UTF-8.
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

QString ApiResponse::failureText() const
{
    return timedOut ? u"Timed out"_s : u"Connection failed"_s;
}

QString ApiClient::restBase()
{
    return AppConfig::originText(AppState::instance().config().siteOrigin) + u"/wp-json/reelmonde/v1";
}

// Path "/films" with the pair page=2 and the literal "limit=20" gives restBase() +
// "/films?page=2&limit=20". Path and literalQuery are joined as they are, so they must arrive
// encoded: strict parsing makes the URL invalid instead of correcting it.
QUrl ApiClient::url(const QString &path, const QueryItems &query, const QString &literalQuery)
{
    QString text = restBase() + path;
    QString queryText = formQuery(query);
    if (!literalQuery.isEmpty())
        queryText += (queryText.isEmpty() ? QString() : u"&"_s) + literalQuery;
    if (!queryText.isEmpty())
        text += u'?' + queryText;
    return QUrl(text, QUrl::StrictMode);
}

QString ApiClient::userAgent()
{
    const QString version = AppState::instance().appVersion();
    return u"Reelmonde/"_s + (version.isEmpty() ? u"1.0.0"_s : version) + u" (Windows)"_s;
}

HeaderList ApiClient::headers(const QString &token)
{
    return headersFor(HeaderSet::Main, token);
}

HeaderList ApiClient::headersFor(HeaderSet set, const QString &token)
{
    const QByteArray json = "application/json";
    // Built for every set, but only Main tests the token: with an empty one, List, Authorized and
    // both upload sets send "Bearer " with nothing after it.
    const QByteArray bearer = "Bearer " + token.toUtf8();
    switch (set) {
    case HeaderSet::Main: {
        HeaderList list {{"Content-Type", json}, {"Accept", json}, {"User-Agent", userAgent().toUtf8()}};
        if (!token.isEmpty())
            list.append({"Authorization", bearer});
        return list;
    }
    case HeaderSet::List:
        return {{"Authorization", bearer}, {"Content-Type", json}, {"Accept", json}};
    case HeaderSet::Plain:
        return {{"Content-Type", json}, {"Accept", json}};
    case HeaderSet::Authorized:
        return {{"Authorization", bearer}, {"Content-Type", json}, {"Accept", json}};
    // No Content-Type here: Qt writes the multipart type with the boundary it generated, and a
    // fixed value would lose that boundary.
    case HeaderSet::Upload:
        return {{"Authorization", bearer}, {"User-Agent", userAgent().toUtf8()}};
    case HeaderSet::UploadWithAccept:
        return {{"Authorization", bearer}, {"User-Agent", userAgent().toUtf8()}, {"Accept", json}};
    }
    return {};
}

QString ApiClient::tokenFor(TokenPolicy policy, const QString &givenToken)
{
    switch (policy) {
    case TokenPolicy::Required:
        return AppState::instance().authToken();
    case TokenPolicy::Optional: {
        const QString &token = AppState::instance().authToken();
        // The trimmed text serves the test alone; a token that passes is sent with any spaces it
        // has.
        return token.trimmed().isEmpty() ? QString() : token;
    }
    case TokenPolicy::None:
        return {};
    case TokenPolicy::Given:
        return givenToken;
    }
    return {};
}

bool ApiClient::hasToken(TokenPolicy policy)
{
    // No given token is passed on, so TokenPolicy::Given yields false here, as None does.
    return !tokenFor(policy).isEmpty();
}

QString ApiClient::redactedForLog(const QUrl &url)
{
    QUrl copy = url.adjusted(QUrl::RemoveUserInfo);
    if (copy.hasQuery()) {
        // Splitting the encoded text keeps an "&" inside a value (%26) from being taken for a
        // separator. A query page=2&access_token=abc becomes page=2&access_token=redacted.
        const QStringList pairs = copy.query(QUrl::FullyEncoded).split(u'&');
        QStringList redacted;
        for (const QString &pair : pairs) {
            const QString key = pair.section(u'=', 0, 0);
            redacted.append(key.contains(u"token", Qt::CaseInsensitive) ? key + u"=redacted"_s : pair);
        }
        copy.setQuery(redacted.join(u'&'), QUrl::StrictMode);
    }
    return copy.toString(QUrl::FullyEncoded);
}

bool ApiClient::hasDotSegment(const QString &path)
{
    const QList<QStringView> segments = QStringView(path).split(u'/');
    for (const QStringView segment : segments) {
        if (segment == u"." || segment == u".." || segment.compare(u"%2e", Qt::CaseInsensitive) == 0
            || segment.compare(u"%2e%2e", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    AppState &state = AppState::instance();
    // QUrl turns "%2E" back into "." and the site would resolve the dot segment to another route, so a
    // path holding one (a member named ".." from a link) is never sent.
    if (hasDotSegment(request.path)) {
        qCWarning(lcApi).noquote() << request.method << "refused: the path has a dot segment";
        ApiResponse refused;
        refused.error = QNetworkReply::ProtocolInvalidOperationError;
        co_return refused;
    }
    const QString token = tokenFor(request.tokenPolicy, request.token);
    const QUrl target = url(request.path, request.query, request.literalQuery);

    QNetworkRequest networkRequest(target);
    for (const auto &[name, value] : headersFor(request.headers, token))
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (request.timeout.count() > 0)
        networkRequest.setTransferTimeout(static_cast<int>(request.timeout.count()));

    const QString logUrl = redactedForLog(target);
    auto reply = sendReply(state.network(), networkRequest, request.method, request.body, request.form);
    // Both guards are attached before the wait, and being declared after `reply` they are
    // destroyed before it.
    const StagedDeadlines deadlines(reply.get(), request.headTimeout, request.bodyTimeout);
    const AnswerSizeLimit sizeLimit(reply.get());
    co_await reply.get();

    // Must come before responseOf(): the abort leaves OperationCanceledError, which would be read
    // there as a time-out, and the cut answer may already have a status.
    if (sizeLimit.exceeded()) {
        qCWarning(lcApi).noquote() << request.method << logUrl << "refused: the answer is longer than"
                                   << ApiClient::maxAnswerBytes << "bytes";
        // No answer: the caller reports a lost connection, never a time-out.
        ApiResponse refused;
        refused.error = QNetworkReply::UnknownContentError;
        co_return refused;
    }
    const ApiResponse response = responseOf(reply.get());
    // Qt's error texts repeat the full URL, so only the error number is logged.
    if (response.answered)
        qCDebug(lcApi).noquote() << request.method << logUrl << "->" << response.statusCode;
    else
        qCWarning(lcApi).noquote() << request.method << logUrl << "failed without an answer, error"
                                   << int(response.error);
    co_return response;
}

ApiResponse ApiClient::responseOf(QNetworkReply *reply)
{
    ApiResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status alone decides: a 404 counts as answered although reply->error() is set for it.
    response.answered = status.isValid();
    response.statusCode = status.toInt();
    response.error = reply->error();
    // The timers of StagedDeadlines end a reply through abort(), which gives
    // OperationCanceledError, so that code counts as a time-out too.
    response.timedOut
        = response.error == QNetworkReply::TimeoutError || response.error == QNetworkReply::OperationCanceledError;
    // An aborted reply can already be closed, and reading a closed device yields only a warning.
    if (reply->isOpen())
        response.body = reply->readAll();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return response;
}

// Only a missing status throws; a 404 or 500 is returned like any other answer, and the caller has
// to check statusCode.
QCoro::Task<ApiResponse> ApiClient::sendOrThrow(ApiRequest request)
{
    ApiResponse response = co_await send(std::move(request));
    if (!response.answered) {
        throw ApiException(response.timedOut ? ApiException::Kind::Timeout : ApiException::Kind::Connection,
                           response.failureText());
    }
    co_return response;
}

QJsonObject ApiClient::decodeObject(const ApiResponse &response)
{
    const QString text = response.bodyText();
    const QString trimmed = text.trimmed();
    // Handled before parsing because fromJson() reports empty text as an error.
    if (trimmed.isEmpty() || trimmed == u"null")
        return {};
    QJsonParseError error;
    // Encoded again because fromJson() takes UTF-8, while the body may have come in another
    // charset.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ApiException(ApiException::Kind::Undecodable, u"the answer is not JSON"_s);
    if (document.isNull())
        return {};
    if (!document.isObject())
        throw ApiException(ApiException::Kind::Undecodable, u"the answer is not a JSON object"_s);
    return document.object();
}

QCoro::Task<QVariantMap> ApiClient::call(ApiRequest request, ApiAnswerShape shape, ApiAnswerReader reader)
{
    // Only Required stops here; an Optional request without a token goes out with an empty one.
    // The policy has to be read before the request is moved into send().
    if (request.tokenPolicy == TokenPolicy::Required && !hasToken())
        co_return reelmondeApiMissingTokenFail(shape);
    const ApiResponse response = co_await send(std::move(request));
    co_return ApiAnswer::shape(response, shape, reader);
}

QCoro::Task<QVariantMap> ApiClient::call(ApiRequest request, ApiAnswerShape shape)
{
    // Not a coroutine itself: it returns the other overload's task, whose frame takes over the
    // moved arguments.
    return call(std::move(request), std::move(shape), ApiAnswerReader());
}

QCoro::Task<QVariantMap> ApiClient::call(ApiRequest request)
{
    return call(std::move(request), ApiAnswerShape(), ApiAnswerReader());
}
