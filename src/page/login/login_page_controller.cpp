/*
 * Signs a member in from a login and a password and holds the page locked meanwhile. submit
 * validates and starts the signIn coroutine, which locks the page, passes the bot check, sends the
 * request and stores the answer before going to the home page. Failures of the check, the network
 * or the storing release the lock at once, but an answer that is not a complete sign-in starts a
 * countdown, and then tick releases it.
 */
#include "page/login/login_page_controller.h"

#include "api/reelmonde_api.h"
#include "generated/s.h"
#include "page/login/auth_result.h"
#include "shell/routing/app_routes.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

LoginPageController::LoginPageController(QObject *parent)
    : SignInPageController(parent)
{
    // A precise timer: the default one may fire a little early, and the lock lasts at least its seconds.
    _lockTimer.setTimerType(Qt::PreciseTimer);
    _lockTimer.setInterval(1s);
    connect(&_lockTimer, &QTimer::timeout, this, &LoginPageController::tick);
}

void LoginPageController::setLogin(const QString &login)
{
    if (login == _login)
        return;
    _login = login;
    Q_EMIT loginChanged();
}

void LoginPageController::setPassword(const QString &password)
{
    if (password == _password)
        return;
    _password = password;
    Q_EMIT passwordChanged();
}

void LoginPageController::setKeepSignedIn(bool keep)
{
    if (keep == _keepSignedIn)
        return;
    _keepSignedIn = keep;
    Q_EMIT keepSignedInChanged();
}

void LoginPageController::setPasswordHidden(bool hidden)
{
    if (hidden == _passwordHidden)
        return;
    _passwordHidden = hidden;
    Q_EMIT passwordHiddenChanged();
}

void LoginPageController::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void LoginPageController::setLocked(bool locked)
{
    if (locked == _locked)
        return;
    _locked = locked;
    Q_EMIT lockedChanged();
}

void LoginPageController::setCountdown(int seconds)
{
    if (seconds == _countdown)
        return;
    _countdown = seconds;
    Q_EMIT countdownChanged();
}

// Sets both messages before the one signal, so an empty form shows both at once instead of one per
// press.
bool LoginPageController::validate()
{
    const QString required = S::current()->fieldRequired();
    _loginError = _login.isEmpty() ? required : QString();
    _passwordError = _password.isEmpty() ? required : QString();
    Q_EMIT errorsChanged();
    return _loginError.isEmpty() && _passwordError.isEmpty();
}

void LoginPageController::submit()
{
    if (_locked || !validate())
        return;
    signIn(_login.trimmed(), _password);
}

// Both texts are copies held by the coroutine, so edits made in the fields during the request do
// not change what is sent.
QCoro::Task<> LoginPageController::signIn(QString login, QString password)
{
    // Each wait can outlast the page; self turns null when it is destroyed and is tested before
    // members are used again.
    QPointer<LoginPageController> self(this);
    // The lock is taken before the bot check so that a second press cannot start another sign-in.
    setLocked(true);
    const bool human = co_await isNotABot();
    if (!self)
        co_return;
    if (!human) {
        setLocked(false);
        showSnackBar(S::current()->recaptchaError(), -1);
        co_return;
    }
    setBusy(true);
    const quint64 serial = beginRequest([this] {
        showSnackBar(S::current()->errorApiNetwork(), -1);
        finishRequest();
    });
    QVariantMap result;
    try {
        result = co_await ReelmondeApi::login(login, password);
    } catch (const std::exception &error) {
        logRequestFailure("Sign-in", error);
        if (self && endRequest(serial)) {
            showSnackBar(S::current()->errorApiNetwork(), -1);
            finishRequest();
        }
        co_return;
    }
    if (!self || !endRequest(serial))
        co_return;
    if (!isCompleteSignIn(result)) {
        showSnackBar(authFailureMessage(result), -1);
        // The countdown starts before busy drops, and the lock taken at the start is simply kept,
        // so the page is never open to a press in between.
        startCountDown();
        setBusy(false);
        co_return;
    }
    try {
        // The keep setting is read here, after the answer, so a box changed while the request ran
        // still counts.
        co_await adoptSignIn(result, _keepSignedIn);
    } catch (const std::exception &error) {
        logRequestFailure("Storing the sign-in", error);
        if (self) {
            showSnackBar(S::current()->errorAuthSessionFailed(), -1);
            finishRequest();
        }
        co_return;
    }
    if (!self)
        co_return;
    go(AppRoutes::home);
    showSnackBar(S::current()->welcome());
    finishRequest();
}

// Unlocks only when no countdown is showing; otherwise the lock belongs to the timer and must last
// until tick ends it.
void LoginPageController::finishRequest()
{
    setBusy(false);
    if (_countdown == 0)
        setLocked(false);
}

void LoginPageController::startCountDown()
{
    setCountdown(lockSeconds);
    setLocked(true);
    _lockTimer.start();
}

// Zero is shown for one full period before the lock opens: from 5, the first five ticks count down
// to 0 and the sixth stops the timer and unlocks.
void LoginPageController::tick()
{
    if (_countdown <= 0) {
        _lockTimer.stop();
        setLocked(false);
        return;
    }
    setCountdown(_countdown - 1);
}
