/*
 * Asks for the site's status and builds texts other code needs: the visitor's language pair and
 * links into the public web app. The link builders meet in buildPublicAppUrl, which joins origin,
 * encoded path and query. Token, member and origin are read from AppState at each call, so results
 * follow its current state.
 */
#include "api/reelmonde_api.h"

#include "api/api_answer.h"
#include "api/api_client.h"
#include "core/app_state.h"
#include "core/json_read.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<ReelmondeAppStatus>> ReelmondeApi::getStatus()
{
    ApiRequest request {
        .path = u"/status"_s, .tokenPolicy = TokenPolicy::None, .timeout = AppState::instance().timeouts().status};
    const std::optional<ApiAnswer> answer = co_await ApiAnswer::fetch(std::move(request));
    if (!answer || answer->statusCode != 200)
        co_return std::nullopt;
    // A field of the wrong type makes fromJson throw, which ends here as "no status" like a failed
    // request.
    try {
        co_return ReelmondeAppStatus::fromJson(answer->body);
    } catch (const JsonTypeError &) {
    }
    co_return std::nullopt;
}

QueryItems ReelmondeApi::guestLanguageQueryParam()
{
    const AppState &state = AppState::instance();
    if (!state.authToken().trimmed().isEmpty())
        return {};
    QString language = state.currentUser().language.trimmed();
    if (language.isEmpty())
        language = state.systemLocale().name();
    // Keeps only the language part, whichever separator is used: "pt_BR" and "pt-BR" both become
    // "pt".
    language = language.toLower().section(u'-', 0, 0).section(u'_', 0, 0).trimmed();
    if (language.isEmpty())
        return {};
    return {{u"language"_s, language}};
}

QString ReelmondeApi::publicAppBaseUrl()
{
    QString base = AppConfig::originText(AppState::instance().config().webAppOrigin);
    // Paths are joined with their own leading slash, so one left here would be doubled.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString ReelmondeApi::buildPublicAppUrl(const QString &path, const QueryItems &queryParameters)
{
    QString cleanPath = path.trimmed();
    if (cleanPath.isEmpty())
        return {};
    if (!cleanPath.startsWith(u'/'))
        cleanPath.prepend(u'/');
    // Keys and values are sent trimmed. If no pair survives, the link gets no "?" either:
    // "library" with a blank filter ends in "/library".
    QueryItems kept;
    for (const auto &[key, value] : queryParameters) {
        const QString k = key.trimmed();
        const QString v = value.trimmed();
        if (!k.isEmpty() && !v.isEmpty())
            kept.append({k, v});
    }
    QString url = publicAppBaseUrl() + encodePath(cleanPath);
    if (!kept.isEmpty())
        url += u'?' + formQuery(kept);
    return url;
}

QString ReelmondeApi::buildPublicProfileUrl(const QString &userName)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        return {};
    return buildPublicAppUrl(u"/user/"_s + encodeUriComponent(name));
}

QString ReelmondeApi::buildLibraryEntryPublicUrl(int entryId)
{
    if (entryId <= 0)
        return {};
    return buildPublicAppUrl(u"/library/"_s + QString::number(entryId));
}

QString ReelmondeApi::buildLibraryPublicUrl(const QueryItems &filters)
{
    return buildPublicAppUrl(u"/library"_s, filters);
}
