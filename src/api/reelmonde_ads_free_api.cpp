/*
 * Reads the ads-free plans and redeems one of them, while keeping the signed-in member in step
 * with the reply. Both operations build a request for the same path and hand it to one helper,
 * which sends it, stores the member found in the reply in AppState and returns the decoded body.
 */
#include "api/reelmonde_ads_free_api.h"

#include "api/api_client.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "model/member/reelmonde_user.h"
#include "json/json_writer.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QVariantMap> adsFreeRequest(ApiRequest request)
{
    const ApiAnswerShape shape {.withCode = true, .withData = true};
    std::optional<ReelmondeUser> member;
    const ApiAnswerReader reader = [&member](const QJsonObject &body) {
        // Without a "user" object in the reply member stays empty, and the current member is left
        // as it was.
        if (const std::optional<QJsonObject> user = objectIfObject(body, u"user"))
            member = ReelmondeUser::fromJson(*user);
        return body.toVariantMap();
    };
    const QVariantMap result = co_await ApiClient::call(std::move(request), shape, reader);
    // The update comes before co_return, so a caller resuming from the await already finds the new
    // member in AppState.
    if (member)
        AppState::instance().updateCurrentUser(*member);
    co_return result;
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeAdsFreeApi::getAdsFreeStatus()
{
    ApiRequest request {.path = u"/user/ads-free"_s};
    co_return co_await adsFreeRequest(std::move(request));
}

QCoro::Task<QVariantMap> ReelmondeAdsFreeApi::redeemAdsFree(QString plan)
{
    const OrderedJsonObject body {{u"plan"_s, plan}};
    ApiRequest request {.method = "POST", .path = u"/user/ads-free"_s, .body = body.toJson()};
    co_return co_await adsFreeRequest(std::move(request));
}
