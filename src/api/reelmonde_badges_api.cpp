/*
 * Fetches a member's badge progress and turns the objects of the reply's "badges" array into
 * ReelmondeBadgeProgress values. The user id is checked before a request is built, and the failure
 * payload holds an empty "badges" list.
 */
#include "api/reelmonde_badges_api.h"

#include "api/api_client.h"
#include "api/api_result.h"
#include "core/json_read.h"
#include "model/ticket/reelmonde_badge_progress.h"

using namespace Qt::StringLiterals;

QCoro::Task<QVariantMap> ReelmondeBadgesApi::getUserBadges(int userId, std::chrono::milliseconds timeout)
{
    // Failures carry no code: a refusal the site's own text, any other failure its own.
    const ApiAnswerShape shape {.refusalText = RefusalText::SiteMessage,
                                .unusableCode = {},
                                .unusableText = UnusableText::FailureText,
                                .failurePayload = {{u"badges"_s, QVariantList()}}};
    // An id of 0 or below ends here without a request. The shape is built first because this early
    // failure takes its payload from it, which gives it the same "badges" key as a failed request.
    if (userId <= 0)
        co_return reelmondeApiInvalidUserFail(shape.failurePayload);
    ApiRequest request {.path = u"/user/"_s + QString::number(userId) + u"/badges"_s,
                        .tokenPolicy = TokenPolicy::Optional,
                        .timeout = timeout};
    const ApiAnswerReader reader = [](const QJsonObject &body) {
        QVariantList badges;
        for (const QJsonObject &badge : objectElements(body, u"badges"))
            badges.append(QVariant::fromValue(ReelmondeBadgeProgress::fromJson(badge)));
        return reelmondeApiOk({{u"badges"_s, badges}});
    };
    co_return co_await ApiClient::call(std::move(request), shape, reader);
}
