#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

/// The site's answer to the status request.
struct SiteStatus
{
    QString version;
    int status = 0;
};

/// What the splash page's start-up check calls, wired by the root and replaced in tests. The task
/// factories must not capture anything that dies before their tasks finish.
class SplashBoot : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// One status attempt: the status, or nothing when the attempt failed.
    std::function<QCoro::Task<std::optional<SiteStatus>>()> fetchStatus;
    /// Restores the stored sign-in; true when a member is signed in afterwards.
    std::function<QCoro::Task<bool>()> restoreSession;
    /// Loads the member's media servers into the registry.
    std::function<QCoro::Task<>()> loadRegistry;
    std::function<QString()> appVersion;
    /// The signed-in member's user name (empty when signed out), display name and avatar URL.
    std::function<QString()> username;
    std::function<QString()> displayName;
    std::function<QString()> avatarUrl;
    /// Ends the process; the default quits the application's event loop with the code.
    std::function<void(int)> exitProcess;

    std::chrono::milliseconds firstRetryPause {350};
    std::chrono::milliseconds minimumIntro {900};
    static constexpr int statusAttempts = 3;

Q_SIGNALS:
    /// A stop dialog was asked for; `reason` is "connection", "version" or "maintenance".
    void stopShown(const QString &reason);
};
