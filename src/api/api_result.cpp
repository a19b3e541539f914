#include "api/api_result.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;

QVariantMap reelmondeApiOk(const QVariantMap &entries)
{
    QVariantMap result {{u"success"_s, true}};
    result.insert(entries);
    return result;
}

QVariantMap reelmondeApiFail(const QVariant &code, const ApiFailure &failure)
{
    QVariantMap result {{u"success"_s, false}, {u"code"_s, code.isValid() ? code : QVariant::fromValue(nullptr)}};
    if (failure.statusCode)
        result.insert(u"statusCode"_s, *failure.statusCode);
    if (failure.errorMessage) {
        result.insert(u"errorMessage"_s, *failure.errorMessage);
    } else {
        QJsonObject body;
        if (code.typeId() == QMetaType::QString)
            body.insert(u"code"_s, code.toString());
        result.insert(u"errorMessage"_s, mapJsonErrorToUserMessage(failure.statusCode.value_or(400), body));
    }
    if (failure.data)
        result.insert(u"data"_s, *failure.data);
    result.insert(failure.payload);
    return result;
}

QVariantMap reelmondeApiNetworkFail(const QVariantMap &payload)
{
    return reelmondeApiFail(u"network_error"_s, {.errorMessage = userFacingNetworkError(), .payload = payload});
}

QString invalidIdMessage()
{
    return u"ID no válido"_s;
}

QVariantMap invalidIdFailure()
{
    return reelmondeApiFail(u"invalid_id"_s, {.errorMessage = invalidIdMessage()});
}

QVariantMap reelmondeApiFromHttp(int statusCode, const QString &bodyText)
{
    const QJsonObject body = tryDecodeJsonObject(bodyText).value_or(QJsonObject());
    const std::optional<QString> code = readOptionalText(body, u"code");
    if (statusCode >= 200 && statusCode <= 299 && readTrueOnly(body, u"success"))
        return body.toVariantMap();
    return reelmondeApiFail(code.value_or(u"http_error"_s),
                            {.errorMessage = mapJsonErrorToUserMessage(statusCode, body),
                             .statusCode = statusCode,
                             .data = body.toVariantMap()});
}

QVariantMap reelmondeApiFromHttp(const ApiResponse &response)
{
    return reelmondeApiFromHttp(response.statusCode, response.bodyText());
}

std::optional<int> reelmondeApiStatusCode(const QVariantMap &result)
{
    const QVariant value = result.value(u"statusCode"_s);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return truncatedInt(number);
}

std::optional<QString> reelmondeApiErrorMessage(const QVariantMap &result)
{
    const QVariant value = result.value(u"errorMessage"_s);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> reelmondeApiCode(const QVariantMap &result)
{
    const QVariant value = result.value(u"code"_s);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}
