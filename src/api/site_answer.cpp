/*
 * Sends a request and reduces the response to a status, a JSON object and a success flag, or to
 * nothing when there is no object to read. Both fetch() overloads end in decode(). The free
 * functions build pieces of the result maps.
 */
#include "api/site_answer.h"

#include "api/api_exception.h"
#include "core/api_error_messages.h"
#include "core/json_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<SiteAnswer>> SiteAnswer::fetch(ApiRequest request)
{
    const QList<int> ok(1, 200);
    co_return co_await fetch(std::move(request), ok, false);
}

QCoro::Task<std::optional<SiteAnswer>> SiteAnswer::fetch(ApiRequest request, QList<int> successStatuses,
                                                         bool nullIsUnreadable)
{
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    co_return decode(response, successStatuses, nullIsUnreadable);
}

std::optional<SiteAnswer> SiteAnswer::decode(const ApiResponse &response, const QList<int> &successStatuses,
                                             bool nullIsUnreadable)
{
    if (!response.answered)
        return std::nullopt;
    // This has to come before decodeObject(), which reads null as an empty object and would hide
    // the difference.
    if (nullIsUnreadable && response.bodyText().trimmed() == u"null")
        return std::nullopt;
    SiteAnswer answer;
    answer.statusCode = response.statusCode;
    try {
        answer.body = ApiClient::decodeObject(response);
    } catch (const ApiException &) {
        return std::nullopt;
    }
    // A refusal still yields an answer, with ok false, so that its message and code can be read.
    answer.ok = ApiClient::succeeded(response, answer.body, successStatuses);
    return answer;
}

QString SiteAnswer::refusalMessage() const
{
    return mapJsonErrorToUserMessage(statusCode, body);
}

QVariant SiteAnswer::code() const
{
    const QJsonValue value = body.value(u"code");
    // A number or a missing entry gives a variant holding nullptr, not an invalid one.
    return value.isString() ? QVariant(value.toString()) : QVariant::fromValue(nullptr);
}

QVariantMap failureMap(const QString &message, const QVariantMap &extra)
{
    QVariantMap result {{u"success"_s, false}, {u"errorMessage"_s, message}};
    // insert() replaces, so an extra "errorMessage" wins over the message argument.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

QString missingTokenText()
{
    return getAuthErrorMessage(u"missing_token"_s);
}

QVariantList objectMaps(const QJsonArray &list)
{
    QVariantList maps;
    for (const QJsonValue &element : list) {
        if (element.isObject())
            maps.append(element.toObject().toVariantMap());
    }
    return maps;
}
