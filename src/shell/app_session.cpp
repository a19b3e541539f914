#include "shell/app_session.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSession, "reelmonde.session")

AppSession::AppSession(Backend backend, QObject *parent)
    : SessionGate(parent)
    , _backend(std::move(backend))
{
}

bool AppSession::isSignedIn() const
{
    return !_backend.currentUsername().isEmpty();
}

QCoro::Task<bool> AppSession::restoreSession()
{
    co_return co_await loginUser();
}

void AppSession::notifySignInChanged()
{
    const bool signedIn = isSignedIn();
    if (signedIn == _lastSignedIn)
        return;
    _lastSignedIn = signedIn;
    Q_EMIT signedInChanged();
}

QCoro::Task<bool> AppSession::loginUser()
{
    QPointer<AppSession> self(this);
    const QString token = co_await _backend.readStoredToken();
    if (!self || token.isEmpty())
        co_return false;
    try {
        const std::optional<QJsonObject> member = co_await _backend.validateToken(token);
        if (!self)
            co_return false;
        if (!member) {
            // The site answered and refused the token: it will never be accepted again, so it must not
            // be sent on every guarded navigation. A lost connection keeps it for the next start.
            co_await _backend.removeStoredToken();
            co_return false;
        }
        _backend.installSignIn(token, *member);
        notifySignInChanged();
        // Once the token and the member are set the member is signed in: the cache and the registry
        // are best effort, so their failures must not report a signed-in member as signed out.
        try {
            co_await _backend.storeCachedMember(*member);
            if (self)
                co_await _backend.loadRegistry();
        } catch (const std::exception &error) {
            qCWarning(lcSession) << "Sign-in restored, but storing its state failed:" << error.what();
        }
        co_return bool(self);
    } catch (const std::exception &error) {
        qCInfo(lcSession) << "Stored sign-in not restored:" << error.what();
        co_return false;
    }
}

QCoro::Task<> AppSession::logoutUser()
{
    QPointer<AppSession> self(this);
    co_await _backend.disconnectRegistry();
    if (!self)
        co_return;
    co_await _backend.logoutAndClear();
    if (!self)
        co_return;
    notifySignInChanged();
    co_await _backend.clearCachedMember();
}
