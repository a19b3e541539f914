#pragma once

#include "model/reelmonde_user.h"

#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>

/// What the sign-in pages use beyond the site requests: the bot check and the shared writes that end a
/// sign-in. `real()` wires the process-wide services; tests replace single steps to record or fail them.
struct SignInServices
{
    /// The bot check before a request; passes at once on the desktop.
    std::function<QCoro::Task<bool>()> isNotABot;
    /// Secure store, then the token in memory. A store failure throws.
    std::function<QCoro::Task<>(QString token)> saveToken;
    /// The token in memory only, for this run.
    std::function<void(const QString &token)> holdToken;
    /// Removes a stored token and cached member left from an earlier sign-in.
    std::function<QCoro::Task<>()> forgetStoredSignIn;
    std::function<void(const ReelmondeUser &user)> setCurrentUser;
    /// The cached member in the preference store.
    std::function<void(const ReelmondeUser &user)> cacheUser;
    /// The member's media servers into the registry; never fails.
    std::function<QCoro::Task<>()> loadServers;

    static SignInServices real();

    /// Makes the member of a complete sign-in answer current, each step awaited before the next: the
    /// token, the member, the cached member and the media servers. With `keepSignedIn` false an earlier
    /// stored sign-in is removed, the token stays in memory and nothing is stored. Only a secure store
    /// that cannot be written fails, and then nothing has changed.
    static QCoro::Task<> adopt(SignInServices services, QVariantMap result, bool keepSignedIn);
};
