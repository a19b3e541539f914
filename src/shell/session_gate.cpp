#include "shell/session_gate.h"

#include "shell/shell_services.h"

#include <QQmlEngine>

SessionGate *SessionGate::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *session = ShellServices::fromEngine(qmlEngine)->session();
    QQmlEngine::setObjectOwnership(session, QQmlEngine::CppOwnership);
    return session;
}
