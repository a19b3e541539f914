/*
 * Lists ticket packs, starts a checkout for one of them and afterwards reloads the member. The two
 * payment calls share one shape and use fetchOrThrow, so their exceptions travel to the caller.
 * The reload goes through memberCheck and writes its result to AppState.
 */
#include "api/reelmonde_stripe_tickets_service.h"

#include "api/api_answer.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "json/json_writer.h"

using namespace Qt::StringLiterals;
namespace {

// The payment calls: a body that is not JSON reaches the caller; JSON that is not an object is an empty answer.
const ApiAnswerShape paymentShape {.body = AnswerBody::AnyJson};

} // namespace

// Can be replaced, but must always hold a callable: calling an empty std::function throws
// std::bad_function_call.
ReelmondeStripeTicketsService::MemberCheck ReelmondeStripeTicketsService::memberCheck = ReelmondeApi::validateToken;

QCoro::Task<QList<ReelmondeTicketPack>> ReelmondeStripeTicketsService::fetchPacks()
{
    ApiRequest request {
        .path = u"/stripe/tickets/packs"_s, .tokenPolicy = TokenPolicy::None, .headers = HeaderSet::Plain};
    const ApiAnswer answer = co_await ApiAnswer::fetchOrThrow(std::move(request), paymentShape);
    // A missing "packs" reads as an undefined value, fails the array test and gives an empty list
    // rather than an exception.
    const QJsonValue packList = answer.body.value(u"packs");
    if (!answer.ok || !packList.isArray())
        co_return {};
    QList<ReelmondeTicketPack> packs;
    for (const QJsonObject &element : objectElements(packList.toArray())) {
        const ReelmondeTicketPack pack = ReelmondeTicketPack::fromJson(element);
        // A pack without an id could not be bought anyway, as createCheckoutSession refuses a
        // blank one.
        if (!pack.id.isEmpty() && pack.tickets > 0)
            packs.append(pack);
    }
    co_return packs;
}

QCoro::Task<std::optional<QString>> ReelmondeStripeTicketsService::createCheckoutSession(QString packId)
{
    // Read once and passed on as the given token, so the token tested here is the one sent.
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
    const ApiAnswer answer = co_await ApiAnswer::fetchOrThrow(std::move(request), paymentShape);
    if (!answer.ok)
        co_return std::nullopt;
    const QString url = readText(answer.body, u"url").trimmed();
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
    // Reached only with a member in hand; a refused token leaves the current user as it was.
    AppState::instance().updateCurrentUser(*member);
    co_return true;
}
