#pragma once

#include <QCoroTask>

class AppNavigation;
class CastService;

/// Brings the player page back for the running cast.
class CastNavigation
{
public:
    /// Pushes a player page built from the cast's context (its media URL, so that the page adopts the
    /// cast; no entry, playlist, exit action, initial position or known duration) and completes when it
    /// closes. Nothing while a player page is shown, without a context or without navigation.
    static QCoro::Task<void> openCastPlayer(CastService &service, AppNavigation *navigation);
};
