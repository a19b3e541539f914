#pragma once

#include "shell/session_gate.h"

#include <QJsonObject>

#include <functional>
#include <optional>

/// Restores and ends the signed-in state outside the sign-in pages. The stores, the token check and
/// the media-server registry are reached through `Backend`, wired by the root and faked in tests.
class AppSession : public SessionGate
{
    Q_OBJECT

public:
    struct Backend
    {
        /// The stored bearer token; empty when none. A store failure throws.
        std::function<QCoro::Task<QString>()> readStoredToken;
        /// The member of a token, or nothing when the site refuses it. A lost connection throws.
        std::function<QCoro::Task<std::optional<QJsonObject>>(QString token)> validateToken;
        /// Deletes the stored token once the site has refused it.
        std::function<QCoro::Task<>()> removeStoredToken;
        /// Makes the token and the member current (in memory only).
        std::function<void(const QString &token, const QJsonObject &member)> installSignIn;
        /// The current member's user name; empty when signed out.
        std::function<QString()> currentUsername;
        std::function<QCoro::Task<>(QJsonObject member)> storeCachedMember;
        std::function<QCoro::Task<>()> clearCachedMember;
        std::function<QCoro::Task<>()> loadRegistry;
        std::function<QCoro::Task<>()> disconnectRegistry;
        /// Tells the site, clears the token and member, removes the stored token.
        std::function<QCoro::Task<>()> logoutAndClear;
    };

    explicit AppSession(Backend backend, QObject *parent = nullptr);

    bool isSignedIn() const override;
    QCoro::Task<bool> restoreSession() override;

    /// Restores the stored sign-in; true when it was restored.
    QCoro::Task<bool> loginUser();
    /// Ends the sign-in: media-server tokens, the site session and the cached member.
    QCoro::Task<> logoutUser();
    /// Announces a sign-in made elsewhere (the sign-in pages) or a sign-out.
    void notifySignInChanged();

private:
    Backend _backend;
    bool _lastSignedIn = false;
};
