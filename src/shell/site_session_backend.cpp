/*
 * Carries out the session steps by forwarding each to the secure storage, the site's API, the
 * preference store or the media server registry. It adds no error handling, so an exception from
 * an awaited call reaches whoever awaits the task.
 */
#include "shell/site_session_backend.h"

#include "api/media/reelmonde_server_registry.h"
#include "api/reelmonde_api.h"
#include "core/user_preferences.h"

SiteSessionBackend::SiteSessionBackend(ReelmondeSecureStorage storage)
    : _storage(std::move(storage))
{
}

QCoro::Task<QString> SiteSessionBackend::readStoredToken()
{
    const std::optional<QString> token = co_await _storage.getToken();
    // A missing token becomes an empty string, the form the interface promises.
    co_return token.value_or(QString());
}

// The token is taken by value so that it lives in the coroutine's frame while the task is
// suspended.
QCoro::Task<> SiteSessionBackend::storeToken(QString token)
{
    co_await _storage.setToken(token);
}

QCoro::Task<> SiteSessionBackend::removeStoredToken()
{
    co_await _storage.removeToken();
}

QCoro::Task<std::optional<ReelmondeUser>> SiteSessionBackend::validateToken(QString token)
{
    co_return co_await ReelmondeApi::validateToken(std::move(token));
}

QCoro::Task<> SiteSessionBackend::endSiteSession(QString token)
{
    co_await ReelmondeApi::logout(std::move(token));
}

void SiteSessionBackend::storeCachedMember(const ReelmondeUser &member)
{
    UserPreferences().setCachedUser(member);
}

void SiteSessionBackend::clearCachedMember()
{
    UserPreferences().clearCachedUser();
}

QCoro::Task<> SiteSessionBackend::loadMediaServers()
{
    co_await ReelmondeServerRegistry::loadIntoGlobal();
}

QCoro::Task<> SiteSessionBackend::disconnectMediaServers()
{
    co_await ReelmondeServerRegistry::disconnectAll();
}
