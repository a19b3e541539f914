#pragma once

#include "core/reelmonde_secure_storage.h"
#include "shell/session_backend.h"

/// The session's real stores and site: the secure store (on `storage`'s keychain service), the site's
/// "/auth/me" and "/auth/logout", the preference store of the current AppState and the media-server
/// registry.
class SiteSessionBackend : public SessionBackend
{
public:
    explicit SiteSessionBackend(ReelmondeSecureStorage storage = ReelmondeSecureStorage());

    QCoro::Task<QString> readStoredToken() override;
    QCoro::Task<> storeToken(QString token) override;
    QCoro::Task<> removeStoredToken() override;
    QCoro::Task<std::optional<ReelmondeUser>> validateToken(QString token) override;
    QCoro::Task<> endSiteSession(QString token) override;
    void storeCachedMember(const ReelmondeUser &member) override;
    void clearCachedMember() override;
    QCoro::Task<> loadMediaServers() override;
    QCoro::Task<> disconnectMediaServers() override;

private:
    ReelmondeSecureStorage _storage;
};
