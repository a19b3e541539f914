#include "api/reelmonde_stripe_tickets_service.h"

#include "api/api_client.h"
#include "api/api_exception.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "core/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
namespace {

// The body as JSON; text that is not JSON throws. JSON that is not an object gives none.
std::optional<QJsonObject> parsedObject(const ApiResponse &response)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.bodyText().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ApiException(ApiException::Kind::Undecodable, error.errorString());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QCoro::Task<std::optional<ReelmondeUser>> currentMemberOf(QString token)
{
    ApiRequest request {.path = u"/auth/me"_s, .tokenPolicy = TokenPolicy::Given, .token = token};
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const std::optional<QJsonObject> body = parsedObject(response);
    if (response.statusCode != 200 || !body || !readTrueOnly(*body, u"success") || !body->value(u"user").isObject())
        co_return std::nullopt;
    co_return ReelmondeUser::fromJson(body->value(u"user").toObject());
}

} // namespace

ReelmondeStripeTicketsService::MemberCheck ReelmondeStripeTicketsService::memberCheck = currentMemberOf;

QCoro::Task<QList<ReelmondeTicketPack>> ReelmondeStripeTicketsService::fetchPacks()
{
    ApiRequest request {
        .path = u"/stripe/tickets/packs"_s, .tokenPolicy = TokenPolicy::None, .headers = HeaderSet::Plain};
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const std::optional<QJsonObject> body = parsedObject(response);
    if (response.statusCode != 200 || !body || !readTrueOnly(*body, u"success") || !body->value(u"packs").isArray())
        co_return {};
    QList<ReelmondeTicketPack> packs;
    for (const QJsonValue &element : body->value(u"packs").toArray()) {
        if (!element.isObject())
            continue;
        const ReelmondeTicketPack pack = ReelmondeTicketPack::fromJson(element.toObject());
        if (!pack.id.isEmpty() && pack.tickets > 0)
            packs.append(pack);
    }
    co_return packs;
}

QCoro::Task<std::optional<QString>> ReelmondeStripeTicketsService::createCheckoutSession(QString packId)
{
    const QString token = AppState::instance().authToken().trimmed();
    const QString pack = packId.trimmed();
    if (token.isEmpty() || pack.isEmpty())
        co_return std::nullopt;
    const OrderedJsonObject body {{u"pack_id"_s, pack}};
    ApiRequest request {.method = "POST",
                        .path = u"/stripe/tickets/checkout-session"_s,
                        .body = body.toJson(),
                        .tokenPolicy = TokenPolicy::Given,
                        .token = token,
                        .headers = HeaderSet::Authorized};
    const ApiResponse response = co_await ApiClient::sendOrThrow(std::move(request));
    const std::optional<QJsonObject> reply = parsedObject(response);
    if (response.statusCode != 200 || !reply || !readTrueOnly(*reply, u"success"))
        co_return std::nullopt;
    const QString url = readText(*reply, u"url").trimmed();
    if (url.isEmpty())
        co_return std::nullopt;
    co_return url;
}

QCoro::Task<bool> ReelmondeStripeTicketsService::refreshCurrentUserFromServer()
{
    const QString token = AppState::instance().authToken().trimmed();
    if (token.isEmpty())
        co_return false;
    const std::optional<ReelmondeUser> member = co_await memberCheck(token);
    if (!member)
        co_return false;
    AppState::instance().updateCurrentUser(*member);
    co_return true;
}
