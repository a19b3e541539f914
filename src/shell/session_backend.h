#pragma once

#include "model/member/reelmonde_user.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/// What the session reaches beyond the process state: the bearer token in the secure store, the site's
/// token check and sign-out, the cached member in the preference store and the member's media servers.
/// `SiteSessionBackend` is the real one; tests record or fail single steps.
class SessionBackend
{
public:
    virtual ~SessionBackend() = default;

    /// The stored bearer token; empty when there is none. A store that cannot be read throws.
    virtual QCoro::Task<QString> readStoredToken() = 0;
    /// Keeps the token in the secure store. A store that cannot be written throws.
    virtual QCoro::Task<> storeToken(QString token) = 0;
    virtual QCoro::Task<> removeStoredToken() = 0;
    /// The member of a token, or nothing when the site refuses it. A failure without an answer throws.
    virtual QCoro::Task<std::optional<ReelmondeUser>> validateToken(QString token) = 0;
    /// Tells the site that the token's session ends; never fails because of the site.
    virtual QCoro::Task<> endSiteSession(QString token) = 0;
    /// The cached member in the preference store. A store that cannot be written throws.
    virtual void storeCachedMember(const ReelmondeUser &member) = 0;
    virtual void clearCachedMember() = 0;
    /// The member's media servers into the registry; never fails.
    virtual QCoro::Task<> loadMediaServers() = 0;
    /// Forgets every media server's token, in memory and in the secure store.
    virtual QCoro::Task<> disconnectMediaServers() = 0;
};
