#pragma once

#include "shell/routing/app_router.h"

class SessionGate;

/// The sign-in paths a signed-in member is sent home from.
bool isAuthPath(const QString &path);
/// Profiles anyone may open: paths under "/user/" and "/user-id/".
bool isPublicProfilePath(const QString &path);

/// The sign-in redirect: a signed-out visitor opening a guarded path gets the stored sign-in tried,
/// else "/login"; a signed-in member opening a sign-in page goes "/home".
QCoro::Task<std::optional<QString>> appRedirect(QPointer<SessionGate> gate, QString path);

/// The application's router with its twelve routes, starting nowhere: the root goes to "/".
AppRouter *createAppRouter(SessionGate *gate, QObject *parent = nullptr);

/// The QML file of a page of the root module, e.g. "page/NotFoundPage.qml".
QUrl pageSource(const QString &relativePath);
