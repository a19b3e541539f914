#include "api/reelmonde_badges_api.h"

#include "api/api_client.h"
#include "api/api_exception.h"
#include "core/json_read.h"
#include "model/json_value_forms.h"
#include "model/reelmonde_badge_progress.h"

using namespace Qt::StringLiterals;
namespace {

QVariantMap badgeFailure(const QString &message)
{
    return {{u"success"_s, false}, {u"errorMessage"_s, message}, {u"badges"_s, QVariantList()}};
}

} // namespace

QCoro::Task<QVariantMap> ReelmondeBadgesApi::getUserBadges(int userId)
{
    if (userId <= 0)
        co_return badgeFailure(u"Invalid user"_s);
    ApiRequest request {.path = u"/user/"_s + QString::number(userId) + u"/badges"_s,
                        .tokenPolicy = TokenPolicy::Optional};
    const ApiResponse response = co_await ApiClient::send(std::move(request));
    if (!response.answered)
        co_return badgeFailure(response.timedOut ? u"Timed out"_s : u"Connection failed"_s);
    try {
        const QJsonObject body = ApiClient::decodeObject(response);
        if (response.statusCode == 200 && readTrueOnly(body, u"success")) {
            QVariantList badges;
            for (const QJsonObject &badge : objectElements(body, u"badges"))
                badges.append(QVariant::fromValue(ReelmondeBadgeProgress::fromJson(badge)));
            const QVariantMap reply101 {{u"success"_s, true}, {u"badges"_s, badges}};
            co_return reply101;
        }
        const QJsonValue message = body.value(u"message");
        const QJsonValue errorMessage = body.value(u"errorMessage");
        co_return badgeFailure(message.isString()            ? message.toString()
                                   : errorMessage.isString() ? errorMessage.toString()
                                                             : u"Error"_s);
    } catch (const std::exception &failure) {
        co_return badgeFailure(QString::fromStdString(failure.what()));
    }
}
