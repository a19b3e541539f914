/*
 * Builds and reads the result maps that carry an operation's outcome. The builders start from
 * "success" and insert further entries in steps; a later insert replaces an entry of the same
 * name, so the payload or extra entries go in last and win. HTTP answers take another path: they
 * are judged and turned into a map by ApiAnswer under the fromHttp shape. The readers at the end
 * take the maps apart again, and the optional ones give nullopt for an entry that is missing or
 * unfit.
 */
#include "api/api_result.h"

#include "api/api_answer.h"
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
    // An invalid code becomes an explicit null, so "code" is present even when the caller has none
    // to give.
    QVariantMap result {{u"success"_s, false}, {u"code"_s, code.isValid() ? code : QVariant::fromValue(nullptr)}};
    if (failure.statusCode)
        result.insert(u"statusCode"_s, *failure.statusCode);
    // Only an unset text is mapped. A set but empty one is kept as it is, which is how
    // updateUserCover fails without a text.
    if (failure.errorMessage) {
        result.insert(u"errorMessage"_s, *failure.errorMessage);
    } else {
        // The mapper gets a body holding just the code, and only when that is a text. With
        // "http_error" and no status it maps 400 with that code, yet the result gets no
        // "statusCode" entry.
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

QVariantMap reelmondeApiNetworkFail(const ApiAnswerShape &shape, const QString &failureText)
{
    QVariantMap result {{u"success"_s, false}};
    // Unlike the overload above, an empty code here leaves "code" out of the map instead of
    // setting it to null.
    if (!shape.unusableCode.isEmpty())
        result.insert(u"code"_s, shape.unusableCode);
    switch (shape.unusableText) {
    case UnusableText::Connection:
        result.insert(u"errorMessage"_s, userFacingNetworkError());
        break;
    case UnusableText::FailureText:
        result.insert(u"errorMessage"_s, failureText);
        break;
    case UnusableText::None:
        break;
    }
    // The null marks a failure without a status; reelmondeApiStatusCode reads it back as nullopt.
    if (shape.unusableNullStatusCode)
        result.insert(u"statusCode"_s, QVariant::fromValue(nullptr));
    if (!shape.unusableDetailKey.isEmpty())
        result.insert(shape.unusableDetailKey, failureText);
    result.insert(shape.failurePayload);
    return result;
}

QVariantMap reelmondeApiMissingTokenFail(const ApiAnswerShape &shape)
{
    QVariantMap result {{u"success"_s, false}, {u"errorMessage"_s, missingTokenText()}};
    if (shape.missingTokenCode)
        result.insert(u"code"_s, u"missing_token"_s);
    result.insert(shape.failurePayload);
    return result;
}

QVariantMap reelmondeApiRefuse(const QString &text, const QVariantMap &extra)
{
    QVariantMap result {{u"success"_s, false}, {u"errorMessage"_s, text}};
    result.insert(extra);
    return result;
}

QVariantMap reelmondeApiRefuseSilently(const QVariantMap &entries)
{
    QVariantMap result {{u"success"_s, false}};
    result.insert(entries);
    return result;
}

QVariantMap reelmondeApiInvalidIdFail()
{
    return reelmondeApiFail(u"invalid_id"_s, {.errorMessage = invalidIdText()});
}

QVariantMap reelmondeApiInvalidUserFail(const QVariantMap &extra)
{
    return reelmondeApiRefuse(invalidUserText(), extra);
}

QVariantMap reelmondeApiMemberPage(const QJsonObject &body, int offset, int defaultLimit)
{
    // Read first because its size stands in for a missing "total": three users and no "total" give
    // 3.
    const QVariantList users = readObjectMaps(body, u"users");
    return reelmondeApiOk({{u"users"_s, users},
                           {u"total"_s, readInt(body, u"total", static_cast<int>(users.size()))},
                           {u"offset"_s, readInt(body, u"offset", offset)},
                           {u"limit"_s, readInt(body, u"limit", defaultLimit)},
                           {u"has_more"_s, readTrueOnly(body, u"has_more")}});
}

QVariantMap reelmondeApiFromHttp(const ApiResponse &response)
{
    const ApiAnswerShape shape = ApiAnswerShape::fromHttp();
    // The lenient body rule reads every answer that arrived.
    return ApiAnswer::readOrThrow(response, shape).result(shape, {});
}

QVariantMap reelmondeApiFromHttp(int statusCode, const QString &bodyText)
{
    ApiResponse response;
    response.answered = true;
    response.statusCode = statusCode;
    response.body = bodyText.toUtf8();
    return reelmondeApiFromHttp(response);
}

bool reelmondeApiIsSuccess(const QVariantMap &result)
{
    // A missing entry is an invalid QVariant, which does not equal true, so an empty map is no
    // success. ApiResultView also demands the boolean type.
    return result.value(u"success"_s) == QVariant(true);
}

std::optional<int> reelmondeApiStatusCode(const QVariantMap &result)
{
    const QVariant value = result.value(u"statusCode"_s);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    // Reading through double accepts integers, fractions and numeric texts such as "404"; other
    // text leaves ok false.
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return truncatedInt(number);
}

std::optional<QString> reelmondeApiErrorMessage(const QVariantMap &result)
{
    const QVariant value = result.value(u"errorMessage"_s);
    // The type decides, not convertibility: the number 5 could become "5" but counts as no
    // message, while an empty text is returned.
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

QString invalidIdText()
{
    return u"ID no válido"_s;
}

QString invalidModeText()
{
    return u"Modo no válido"_s;
}

QString invalidListText()
{
    return u"Lista no válida"_s;
}

QString invalidUserText()
{
    return u"Invalid user"_s;
}

QString missingTokenText()
{
    return getAuthErrorMessage(u"missing_token"_s);
}
