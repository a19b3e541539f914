#include "shell/app_session.h"

#include "core/app_state.h"
#include "shell/session_backend.h"
#include "shell/shell_services.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcSession, "reelmonde.session")

namespace {

bool memberSignedIn()
{
    const AppState *state = AppState::current();
    return state && state->isSignedIn();
}

} // namespace

AppSession::AppSession(SessionBackend *backend, QObject *parent)
    : SessionGate(parent)
    , _backend(backend)
    , _lastSignedIn(memberSignedIn())
{
}

AppSession *AppSession::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *session = ShellServices::fromEngine(qmlEngine)->session();
    QQmlEngine::setObjectOwnership(session, QQmlEngine::CppOwnership);
    return session;
}

bool AppSession::isSignedIn() const
{
    return memberSignedIn();
}

QCoro::Task<bool> AppSession::restoreSession()
{
    co_return co_await restore();
}

void AppSession::notifySignInChanged()
{
    const bool signedIn = isSignedIn();
    if (signedIn == _lastSignedIn)
        return;
    _lastSignedIn = signedIn;
    Q_EMIT signedInChanged();
}

void AppSession::updateMember(const ReelmondeUser &member)
{
    AppState::instance().updateCurrentUser(member);
}

bool AppSession::adoptMemberRecord(const QVariantMap &user)
{
    return AppState::instance().adoptMemberRecord(user);
}

void AppSession::cacheMember(const ReelmondeUser &member)
{
    // Once the token and the member are set the member is signed in: the cached copy is best effort.
    try {
        _backend->storeCachedMember(member);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "The member could not be cached:" << error.what();
    }
}

QCoro::Task<bool> AppSession::restore()
{
    QPointer<AppSession> self(this);
    const QString token = co_await _backend->readStoredToken();
    if (!self || token.isEmpty())
        co_return false;
    try {
        const std::optional<ReelmondeUser> member = co_await _backend->validateToken(token);
        if (!self)
            co_return false;
        if (!member) {
            // The site answered and refused the token: it will never be accepted again, so it must not be
            // sent on every guarded navigation. A lost connection keeps it for the next start.
            co_await _backend->removeStoredToken();
            co_return false;
        }
        AppState &state = AppState::instance();
        state.setKeepsSignIn(true);
        state.setAuthToken(token);
        state.setCurrentUser(*member);
        notifySignInChanged();
        cacheMember(*member);
        co_await _backend->loadMediaServers();
        co_return bool(self);
    } catch (const std::exception &error) {
        qCInfo(lcSession) << "Stored sign-in not restored:" << error.what();
        co_return false;
    }
}

QCoro::Task<> AppSession::adopt(QString token, ReelmondeUser member, bool keep)
{
    QPointer<AppSession> self(this);
    if (keep) {
        // A store that cannot be written fails here, before anything has changed.
        co_await _backend->storeToken(token);
    } else {
        try {
            co_await _backend->removeStoredToken();
            _backend->clearCachedMember();
        } catch (const std::exception &error) {
            qCWarning(lcSession) << "An earlier stored sign-in could not be removed:" << error.what();
        }
    }
    if (!self)
        co_return;
    AppState &state = AppState::instance();
    // Later updates of the member (a language change, a purchase) then leave the stores alone too.
    state.setKeepsSignIn(keep);
    state.setAuthToken(token);
    state.setCurrentUser(member);
    notifySignInChanged();
    if (keep)
        cacheMember(member);
    loadMediaServersBehind();
}

QCoro::Task<> AppSession::loadMediaServersBehind()
{
    QPointer<AppSession> self(this);
    ++_serverLoadsBehind;
    try {
        co_await _backend->loadMediaServers();
    } catch (const std::exception &error) {
        // The member can still use everything but the media servers.
        qCWarning(lcSession) << "The media servers were not loaded:" << error.what();
    }
    if (!self)
        co_return;
    --_serverLoadsBehind;
    Q_EMIT mediaServersLoadedBehind();
}

QCoro::Task<> AppSession::signOut()
{
    QPointer<AppSession> self(this);
    // A load still running would bring the servers back after their disconnection.
    while (_serverLoadsBehind > 0) {
        co_await qCoro(this, &AppSession::mediaServersLoadedBehind);
        if (!self)
            co_return;
    }
    co_await _backend->disconnectMediaServers();
    if (!self)
        co_return;
    const QString token = AppState::instance().authToken();
    if (!token.isEmpty())
        co_await _backend->endSiteSession(token);
    if (!self)
        co_return;
    AppState &state = AppState::instance();
    state.setAuthToken({});
    state.setCurrentUser(ReelmondeUser());
    state.setKeepsSignIn(true);
    notifySignInChanged();
    co_await _backend->removeStoredToken();
    _backend->clearCachedMember();
}
