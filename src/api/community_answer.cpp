#include "api/community_answer.h"

#include "api/api_exception.h"
#include "api/api_result.h"
#include "core/json_read.h"

using namespace Qt::StringLiterals;

namespace {

QVariant codeOf(const QJsonObject &body)
{
    const QJsonValue code = body.value(u"code");
    return code.isString() ? QVariant(code.toString()) : QVariant::fromValue(nullptr);
}

} // namespace

QVariantMap communityNetworkFailure(const AnswerFailureShape &shape)
{
    QVariantMap result = reelmondeApiNetworkFail();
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
    if (!response.answered)
        return communityNetworkFailure(shape);
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if (response.statusCode == 200 && reelmonde::readTrueOnly(body, u"success"))
            return reelmondeApiOk(read ? read(body) : QVariantMap());
        QVariantMap result {{u"success"_s, false},
                            {u"errorMessage"_s, mapJsonErrorToUserMessage(response.statusCode, body)}};
        if (shape.withCode)
            result.insert(u"code"_s, codeOf(body));
        if (shape.withStatusCode)
            result.insert(u"statusCode"_s, response.statusCode);
        if (shape.withData)
            result.insert(u"data"_s, body.toVariantMap());
        result.insert(shape.payload);
        return result;
    } catch (const ApiException &) {
    } catch (const reelmonde::JsonTypeError &) {
    }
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

QVariantMap invalidIdFailure()
{
    return {{u"success"_s, false}, {u"code"_s, u"invalid_id"_s}, {u"errorMessage"_s, u"ID no válido"_s}};
}
