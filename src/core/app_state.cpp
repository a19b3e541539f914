/*
 * Holds the running client's shared state and announces changes of member and token by signal.
 * Each new state becomes the current one and remembers its predecessor, which takes over again
 * when it is destroyed; the static look-ups rely on this. A member update changes memory first and
 * the preference store second, so a failed write costs the cached copy but not the session.
 */
#include "core/app_state.h"

#include "core/user_preferences.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>

Q_LOGGING_CATEGORY(lcState, "reelmonde.state")

namespace {
AppState *currentState = nullptr;
}

AppState::AppState(AppConfig config, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , _config(std::move(config))
    , _network(network)
    , _previous(currentState)
{
    if (!_network) {
        _ownedNetwork = new QNetworkAccessManager(this);
        _network = _ownedNetwork;
    }
    // Redirects stay on the same origin so the bearer token never reaches another host.
    _network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    currentState = this;
}

AppState::~AppState()
{
    if (currentState == this)
        currentState = _previous;
}

AppState *AppState::current()
{
    return currentState;
}

bool AppState::hasMemberSession()
{
    const AppState *state = current();
    return state && !state->authToken().isEmpty();
}

AppState &AppState::instance()
{
    // The assertion is compiled out of release builds, so code that may run without a state must
    // ask current() and test for null.
    Q_ASSERT_X(currentState, "AppState::instance", "no AppState was created");
    return *currentState;
}

QNetworkAccessManager *AppState::network() const
{
    return _network;
}

void AppState::setCurrentUser(const ReelmondeUser &user)
{
    // Signals even when the record is equal to the old one, whereas setAuthToken stays silent for
    // an unchanged token.
    _currentUser = user;
    Q_EMIT currentUserChanged();
}

void AppState::updateCurrentUser(const ReelmondeUser &user)
{
    setCurrentUser(user);
    if (!_keepsSignIn)
        return;
    try {
        UserPreferences().setCachedUser(user);
    } catch (const PreferenceStoreError &error) {
        qCWarning(lcState) << "Could not cache the member:" << error.what();
    }
}

bool AppState::adoptMemberRecord(const QVariantMap &user)
{
    try {
        // The record is parsed before updateCurrentUser is entered, so an unreadable one changes
        // nothing and emits nothing.
        updateCurrentUser(ReelmondeUser::fromJson(QJsonObject::fromVariantMap(user)));
        return true;
    } catch (const std::exception &error) {
        qCInfo(lcState) << "The stored member could not be read:" << error.what();
        return false;
    }
}

void AppState::setAuthToken(const QString &token)
{
    if (_authToken == token)
        return;
    _authToken = token;
    Q_EMIT authTokenChanged();
}

void AppState::loadAppVersion()
{
    _appVersion = QStringLiteral(REELMONDE_VERSION);
}
