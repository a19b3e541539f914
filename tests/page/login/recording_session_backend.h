#pragma once

#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"
#include "shell/site_session_backend.h"

#include <QStringList>

/// The session's real stores and site, every step named in `steps` as it happens; `failing` names a step
/// ("secure store" or "cached member") that fails as a locked keyring or a read-only disk would.
class RecordingSessionBackend : public SiteSessionBackend
{
public:
    RecordingSessionBackend(QStringList *steps, const QString &keychainService)
        : SiteSessionBackend(ReelmondeSecureStorage(keychainService))
        , _steps(steps)
    {
    }

    QString failing;

    QCoro::Task<> storeToken(QString token) override
    {
        _steps->append(QStringLiteral("secure store"));
        if (failing == QStringLiteral("secure store"))
            throw SecureStorageError("the keyring is locked");
        co_await SiteSessionBackend::storeToken(std::move(token));
    }
    QCoro::Task<> removeStoredToken() override
    {
        _steps->append(QStringLiteral("forget stored"));
        co_await SiteSessionBackend::removeStoredToken();
    }
    void storeCachedMember(const ReelmondeUser &member) override
    {
        _steps->append(QStringLiteral("cached member"));
        if (failing == QStringLiteral("cached member"))
            throw PreferenceStoreError("read-only");
        SiteSessionBackend::storeCachedMember(member);
    }
    QCoro::Task<> loadMediaServers() override
    {
        _steps->append(QStringLiteral("media servers"));
        co_await SiteSessionBackend::loadMediaServers();
        _steps->append(QStringLiteral("media servers loaded"));
    }

private:
    QStringList *_steps;
};
