/*
 * Turns a raw reply into a result map under a failure shape. communityAnswer decodes the reply,
 * then lets the reader build the success entries or copies the parts of a refusal that the shape
 * asks for. An undecodable reply or a wrong-typed field ends in communityNetworkFailure instead.
 */
#include "api/community_answer.h"

#include "api/api_exception.h"
#include "api/api_result.h"
#include "api/site_answer.h"
#include "core/json_read.h"

using namespace Qt::StringLiterals;

QVariantMap communityNetworkFailure(const AnswerFailureShape &shape)
{
    QVariantMap result = reelmondeApiNetworkFail();
    // The common failure brings its own "network_error"; it must go first, or a shape with an
    // empty networkCode would still carry a code.
    result.remove(u"code"_s);
    if (!shape.networkCode.isEmpty())
        result.insert(u"code"_s, shape.networkCode);
    if (shape.nullStatusCodeWithoutAnswer)
        result.insert(u"statusCode"_s, QVariant::fromValue(nullptr));
    result.insert(shape.payload);
    return result;
}

QVariantMap communityAnswer(const ApiResponse &response, const AnswerFailureShape &shape, const AnswerReader &read)
{
    // Count and value: a list holding the single status 200. Braces would make it the two statuses
    // 1 and 200.
    const QList<int> ok(1, 200);
    const std::optional<SiteAnswer> answer = SiteAnswer::decode(response, ok, false);
    if (!answer)
        return communityNetworkFailure(shape);
    try {
        if (answer->ok)
            return reelmondeApiOk(read ? read(answer->body) : QVariantMap());
        QVariantMap result {{u"success"_s, false}, {u"errorMessage"_s, answer->refusalMessage()}};
        if (shape.withCode)
            result.insert(u"code"_s, answer->code());
        if (shape.withStatusCode)
            result.insert(u"statusCode"_s, answer->statusCode);
        if (shape.withData)
            result.insert(u"data"_s, answer->body.toVariantMap());
        result.insert(shape.payload);
        return result;
    } catch (const ApiException &) {
    } catch (const JsonTypeError &) {
    }
    // Both handlers are empty so that control falls through to here.
    return communityNetworkFailure(shape);
}

QVariantMap missingTokenFailure(const QVariantMap &payload)
{
    return reelmondeApiFail(u"missing_token"_s, {.payload = payload});
}

QVariantMap invalidUserFailure(const QVariantMap &extra)
{
    QVariantMap result {{u"success"_s, false}, {u"errorMessage"_s, u"Invalid user"_s}};
    result.insert(extra);
    return result;
}
