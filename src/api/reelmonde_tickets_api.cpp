/*
 * Covers the ticket ledger, the roulette and transfers between members. Each operation builds a
 * request and passes it to ApiClient::call with the ticket shape and a reader, which renames the
 * site's snake_case fields to camelCase keys. The roulette and transfer operations first stop on
 * signedOut, while the ledger leaves the token to the call. No balance is stored here:
 * "ticketBalance" is whatever the current reply reports.
 */
#include "api/reelmonde_tickets_api.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "core/json_read.h"
#include "model/ticket/mycred_ticket_log_entry.h"
#include "model/ticket/roulette_wheel_segment.h"
#include "json/json_writer.h"

using namespace Qt::StringLiterals;
namespace {

// Hands over the raw value, array or not, so that RouletteWheelSegment alone decides what to do
// with a missing or malformed wheel.
QVariantList wheelOf(const QJsonObject &body)
{
    QVariantList segments;
    for (const RouletteWheelSegment &segment : RouletteWheelSegment::fromApiList(body.value(u"segments")))
        segments.append(QVariant::fromValue(segment));
    return segments;
}

// The ticket operations report the site's code; a connection failure has a code of its own.
const ApiAnswerShape ticketShape {.withCode = true, .unusableCode = u"client_network"_s};

// The roulette and the transfers count a blank token as none.
bool signedOut()
{
    return !ApiClient::hasToken(TokenPolicy::Optional);
}

} // namespace

// Filters that are empty or out of range are left out of the query instead of being sent blank.
QCoro::Task<QVariantMap> ReelmondeTicketsApi::getMycredTicketLog(LedgerQuery query)
{
    ApiRequest request {.path = u"/mycred/ticket-log"_s};
    request.query = {{u"page"_s, QString::number(query.page)}, {u"per_page"_s, QString::number(query.perPage)}};
    if (const QString refs = query.refs.trimmed(); !refs.isEmpty())
        request.query.append({u"refs"_s, refs});
    if (!query.dateFrom.isEmpty())
        request.query.append({u"date_from"_s, query.dateFrom});
    if (!query.dateTo.isEmpty())
        request.query.append({u"date_to"_s, query.dateTo});
    // A user id of 0 or less means no particular member, so the key is not sent.
    if (query.userId > 0)
        request.query.append({u"user_id"_s, QString::number(query.userId)});
    // Only the exact text "following" is passed on; any other scope is dropped without an error.
    if (query.userScope == u"following")
        request.query.append({u"user_scope"_s, u"following"_s});
    // Copied out so that the reader captures one number instead of the whole query.
    const int page = query.page;
    // A copy, because ticketShape is constant and shared; the status code is added for the ledger
    // only.
    ApiAnswerShape shape = ticketShape;
    shape.withStatusCode = true;
    const ApiAnswerReader reader = [page](const QJsonObject &body) {
        QVariantList items;
        for (const QJsonObject &row : objectElements(body, u"items"))
            items.append(QVariant::fromValue(MycredTicketLogEntry::fromJson(row)));
        const QJsonObject meta = readObject(body, u"meta");
        // Kept optional so that an absent target stays distinct from an id of 0. In the result the
        // absent case becomes a null value under "targetUserId", so the key is there either way.
        const std::optional<qint64> target = readOptionalInt(meta, u"target_user_id");
        // Without usable pagination the reader falls back to 25 per page, the requested page and
        // one page in total, so the ledger reads as a single page.
        const QJsonObject pagination = readObject(body, u"pagination");
        return reelmondeApiOk({
            {u"items"_s, items},
            {u"targetUserId"_s,
             target ? QVariant(truncatedInt(static_cast<double>(*target))) : QVariant::fromValue(nullptr)},
            {u"pagination"_s,
             QVariantMap {{u"total"_s, readInt(pagination, u"total")},
                          {u"perPage"_s, readInt(pagination, u"per_page", 25)},
                          {u"currentPage"_s, readInt(pagination, u"current_page", page)},
                          {u"totalPages"_s, readInt(pagination, u"total_pages", 1)}}},
        });
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}

// "canSpin" and "alreadySpun" are read as two separate fields; neither is worked out from the
// other.
QCoro::Task<QVariantMap> ReelmondeTicketsApi::getRouletteStatus()
{
    if (signedOut())
        co_return reelmondeApiMissingTokenFail();
    ApiRequest request {.path = u"/roulette/status"_s};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({
            {u"segments"_s, wheelOf(body)},
            {u"ticketBalance"_s, readInt(body, u"ticket_balance")},
            {u"canSpin"_s, readTrueOnly(body, u"can_spin")},
            {u"alreadySpun"_s, readTrueOnly(body, u"already_spun")},
        });
    };
    co_return co_await ApiClient::call(std::move(request), ticketShape, reader);
}

QCoro::Task<QVariantMap> ReelmondeTicketsApi::postRouletteSpin()
{
    // Tested before the request is built, so a signed-out member never sends a spin.
    if (signedOut())
        co_return reelmondeApiMissingTokenFail();
    ApiRequest request {.method = "POST", .path = u"/roulette/spin"_s};
    // The list is read a second time for "segmentsFromSite", because the result of wheelOf does
    // not show whether its segments came from the reply. A caller needs that to know whether
    // "segmentIndex" and the wheel beside it belong together.
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({
            {u"segmentIndex"_s, readInt(body, u"segment_index")},
            {u"isRetry"_s, readTrueOnly(body, u"is_retry")},
            {u"ticketDelta"_s, readInt(body, u"ticket_delta")},
            {u"ticketBalance"_s, readInt(body, u"ticket_balance")},
            {u"segments"_s, wheelOf(body)},
            {u"segmentsFromSite"_s, !RouletteWheelSegment::readApiList(body.value(u"segments")).isEmpty()},
            {u"canSpin"_s, readTrueOnly(body, u"can_spin")},
        });
    };
    co_return co_await ApiClient::call(std::move(request), ticketShape, reader);
}

QCoro::Task<QVariantMap> ReelmondeTicketsApi::getTicketTransferStatus()
{
    if (signedOut())
        co_return reelmondeApiMissingTokenFail();
    ApiRequest request {.path = u"/tickets/transfer/status"_s};
    // The required rank falls back to "leyenda", while the member's own rank has no named
    // fallback.
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        return reelmondeApiOk({
            {u"canTransfer"_s, readTrueOnly(body, u"can_transfer")},
            {u"canApplyToHistorical"_s, readTrueOnly(body, u"can_apply_to_historical")},
            {u"ticketBalance"_s, readInt(body, u"ticket_balance")},
            {u"rankSlug"_s, readText(body, u"rank_slug")},
            {u"requiredRankSlug"_s, readText(body, u"required_rank_slug", u"leyenda"_s)},
        });
    };
    co_return co_await ApiClient::call(std::move(request), ticketShape, reader);
}

QCoro::Task<QVariantMap> ReelmondeTicketsApi::postTicketTransfer(int amount, bool applyToHistorical, QString recipient)
{
    if (signedOut())
        co_return reelmondeApiMissingTokenFail();
    // Blanks around the recipient are removed here, so the site receives the bare name.
    OrderedJsonObject body {{u"recipient"_s, recipient.trimmed()}, {u"amount"_s, amount}};
    // The site reads a present key as a request to apply the transfer to the historical total, so false is
    // expressed by leaving it out.
    if (applyToHistorical)
        body.insert(u"apply_to_historical"_s, true);
    ApiRequest request {.method = "POST", .path = u"/tickets/transfer"_s, .body = body.toJson()};
    // The amount asked for is the fallback: a transfer of 5 whose reply has no "amount" is
    // reported as 5. The parameter is called reply because body already names the request's
    // object.
    const ApiAnswerReader reader = [amount](const QJsonObject &reply) {
        return reelmondeApiOk({
            {u"amount"_s, readInt(reply, u"amount", amount)},
            {u"ticketBalance"_s, readInt(reply, u"ticket_balance")},
            {u"recipientLogin"_s, readText(reply, u"recipient_login")},
            {u"recipientDisplayName"_s, readText(reply, u"recipient_display_name")},
        });
    };
    co_return co_await ApiClient::call(std::move(request), ticketShape, reader);
}
