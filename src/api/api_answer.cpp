/*
 * Judges a raw response and turns it into the result map an operation hands back. readOrThrow does
 * the judging: it rejects a response without an HTTP status, decodes the body by the shape's rule
 * and sets ok. The read and fetch variants wrap it and differ in whether a failure becomes nullopt
 * or an exception. shape() goes on to result(), which picks the reader or refusal(), and turns
 * both exception types into the failure map.
 */
#include "api/api_answer.h"

#include "api/api_exception.h"
#include "api/api_result.h"
#include "core/api_error_messages.h"
#include "core/json_read.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QJsonObject bodyOf(const ApiResponse &response, AnswerBody rule)
{
    switch (rule) {
    case AnswerBody::Object:
        return ApiClient::decodeObject(response);
    case AnswerBody::ObjectNotNull:
        // decodeObject() reads JSON null as {}, so null has to be caught on the text first. An
        // empty body still passes and gives {}.
        if (response.bodyText().trimmed() == u"null")
            throw ApiException(ApiException::Kind::Undecodable, u"the answer is null"_s);
        return ApiClient::decodeObject(response);
    case AnswerBody::Lenient:
        return tryDecodeJsonObject(response.bodyText()).value_or(QJsonObject());
    case AnswerBody::AnyJson: {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(response.bodyText().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw ApiException(ApiException::Kind::Undecodable, error.errorString());
        // A valid array such as [1,2] becomes {}, so under SuccessFlag::Required it ends as a
        // refusal, not as an unusable answer.
        return document.isObject() ? document.object() : QJsonObject();
    }
    }
    return {};
}

bool successFlagHolds(const QJsonObject &body, SuccessFlag flag)
{
    switch (flag) {
    case SuccessFlag::Required:
        return readTrueOnly(body, u"success");
    case SuccessFlag::TrueWhenPresent:
        return !body.contains(u"success") || readTrueOnly(body, u"success");
    }
    return false;
}

QString siteMessage(const QJsonObject &body)
{
    for (const QStringView key : {u"message", u"errorMessage"}) {
        if (const std::optional<QString> text = textIfText(body, key))
            return *text;
    }
    return u"Error"_s;
}

} // namespace

ApiAnswer ApiAnswer::readOrThrow(const ApiResponse &response, const ApiAnswerShape &shape)
{
    if (!response.answered)
        throw ApiException(response.timedOut ? ApiException::Kind::Timeout : ApiException::Kind::Connection,
                           response.failureText());
    ApiAnswer answer;
    answer.statusCode = response.statusCode;
    answer.body = bodyOf(response, shape.body);
    // Failing either test is no exception: with the default shape, a 200 with "success" false and
    // a 404 with "success" true both just give ok false.
    answer.ok = shape.successStatuses.contains(response.statusCode) && successFlagHolds(answer.body, shape.successFlag);
    return answer;
}

std::optional<ApiAnswer> ApiAnswer::read(const ApiResponse &response, const ApiAnswerShape &shape)
{
    try {
        return readOrThrow(response, shape);
    } catch (const ApiException &) {
        return std::nullopt;
    }
}

std::optional<ApiAnswer> ApiAnswer::read(const ApiResponse &response)
{
    return read(response, ApiAnswerShape());
}

// Both parameters are taken by value so that they live in the coroutine frame across the co_await;
// a reference could dangle once the caller's temporary is gone.
QCoro::Task<std::optional<ApiAnswer>> ApiAnswer::fetch(ApiRequest request, ApiAnswerShape shape)
{
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    co_return read(response, shape);
}

QCoro::Task<std::optional<ApiAnswer>> ApiAnswer::fetch(ApiRequest request)
{
    return fetch(std::move(request), ApiAnswerShape());
}

QCoro::Task<ApiAnswer> ApiAnswer::fetchOrThrow(ApiRequest request, ApiAnswerShape shape)
{
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    co_return readOrThrow(response, shape);
}

QCoro::Task<ApiAnswer> ApiAnswer::fetchOrThrow(ApiRequest request)
{
    return fetchOrThrow(std::move(request), ApiAnswerShape());
}

QVariantMap ApiAnswer::shape(const ApiResponse &response, const ApiAnswerShape &shape, const ApiAnswerReader &reader)
{
    try {
        // The reader runs inside this try, so a JsonTypeError over one malformed field ends like a
        // missing answer, even when the site reported success.
        return readOrThrow(response, shape).result(shape, reader);
    } catch (const ApiException &failure) {
        if (shape.throwWhenUnusable)
            throw;
        return reelmondeApiNetworkFail(shape, QString::fromUtf8(failure.what()));
    } catch (const JsonTypeError &failure) {
        if (shape.throwWhenUnusable)
            throw;
        return reelmondeApiNetworkFail(shape, QString::fromUtf8(failure.what()));
    }
}

QVariantMap ApiAnswer::result(const ApiAnswerShape &shape, const ApiAnswerReader &reader) const
{
    if (ok)
        return reader ? reader(body) : body.toVariantMap();
    return refusal(shape);
}

QVariantMap ApiAnswer::refusal(const ApiAnswerShape &shape) const
{
    QVariantMap result {{u"success"_s, false}};
    switch (shape.refusalText) {
    case RefusalText::Mapped:
        result.insert(u"errorMessage"_s, refusalMessage());
        break;
    case RefusalText::SiteMessage:
        result.insert(u"errorMessage"_s, siteMessage(body));
        break;
    }
    if (shape.withCode) {
        const std::optional<QString> code = readOptionalText(body, u"code");
        // The key is written even when the body has no code; the value is then null by default and
        // "http_error" under fromHttp().
        result.insert(u"code"_s, code ? QVariant(*code) : shape.codeWhenNone);
    }
    if (shape.withStatusCode)
        result.insert(u"statusCode"_s, statusCode);
    if (shape.withData)
        result.insert(u"data"_s, body.toVariantMap());
    // Inserting a map replaces equal keys, so failurePayload can override the entries set above,
    // and refusalEntries can override the payload.
    result.insert(shape.failurePayload);
    if (shape.refusalEntries)
        result.insert(shape.refusalEntries(body));
    return result;
}

QString ApiAnswer::refusalMessage() const
{
    return mapJsonErrorToUserMessage(statusCode, body);
}
