#include "page/login/sign_in_services.h"

#include "api/reelmonde_api.h"
#include "api/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"
#include "page/login/sign_in_page_controller.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

SignInServices SignInServices::real()
{
    SignInServices services;
    services.isNotABot = []() -> QCoro::Task<bool> { co_return true; };
    services.saveToken = &ReelmondeApi::saveToken;
    services.holdToken = [](const QString &token) { AppState::instance().setAuthToken(token); };
    services.forgetStoredSignIn = []() -> QCoro::Task<> {
        co_await ReelmondeSecureStorage().removeToken();
        UserPreferences().clearCachedUser();
    };
    services.setCurrentUser = [](const ReelmondeUser &user) { AppState::instance().setCurrentUser(user); };
    services.cacheUser = [](const ReelmondeUser &user) { UserPreferences().setCachedUser(user); };
    services.loadServers = &ReelmondeServerRegistry::loadIntoGlobal;
    return services;
}

QCoro::Task<> SignInServices::adopt(SignInServices services, QVariantMap result, bool keepSignedIn)
{
    const QString token = result.value(u"token"_s).toString();
    const ReelmondeUser user = ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(u"user"_s).toMap()));
    if (keepSignedIn) {
        // A store that cannot be written fails here, before anything has changed.
        co_await services.saveToken(token);
    } else {
        try {
            co_await services.forgetStoredSignIn();
        } catch (const std::exception &error) {
            qCWarning(lcSignIn) << "An earlier stored sign-in could not be removed:" << error.what();
        }
        services.holdToken(token);
    }
    // Later updates of the member (a language change, a purchase) then leave the stores alone too.
    AppState::instance().setKeepsSignIn(keepSignedIn);
    services.setCurrentUser(user);
    // Once the token and the member are set the member is signed in; the cached copy is best effort.
    if (keepSignedIn) {
        try {
            services.cacheUser(user);
        } catch (const std::exception &error) {
            qCWarning(lcSignIn) << "The member could not be cached:" << error.what();
        }
    }
    co_await services.loadServers();
}
