#include "api/reelmonde_ads_free_api.h"

#include "api/community_answer.h"
#include "core/app_state.h"
#include "core/json_writer.h"
#include "model/reelmonde_user.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QVariantMap> adsFreeRequest(ApiRequest request)
{
    if (AppState::instance().authToken().isEmpty())
        co_return missingTokenFailure();
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    const AnswerFailureShape failure {.withData = true, .networkCode = u"network_error"_s};
    std::optional<ReelmondeUser> member;
    const AnswerReader read = [&member](const QJsonObject &body) {
        if (const QJsonValue user = body.value(u"user"); user.isObject())
            member = ReelmondeUser::fromJson(user.toObject());
        return body.toVariantMap();
    };
    QVariantMap result = communityAnswer(response, failure, read);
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
