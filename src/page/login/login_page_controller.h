#pragma once

#include "page/login/sign_in_page_controller.h"

#include <QTimer>

#include <chrono>

/// The sign-in page: a login and a password become the signed-in member. A refused sign-in locks the
/// page for a few seconds with a countdown.
class LoginPageController : public SignInPageController
{
    Q_OBJECT
    QML_ELEMENT
    /// User name or e-mail address, as typed.
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged FINAL)
    /// The password, as typed.
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged FINAL)
    /// "Keep me signed in": when false the token lives in memory for this run only.
    Q_PROPERTY(bool keepSignedIn READ keepSignedIn WRITE setKeepSignedIn NOTIFY keepSignedInChanged FINAL)
    /// The password field hides its text.
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY passwordHiddenChanged FINAL)
    /// A sign-in request is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    /// Submitting and the page's buttons are blocked: during a request and the lock after a refusal.
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged FINAL)
    /// Seconds shown in the lock message; 0 hides it.
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged FINAL)
    /// Message under the login field; empty when it passed.
    Q_PROPERTY(QString loginError READ loginError NOTIFY errorsChanged FINAL)
    /// Message under the password field; empty when it passed.
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged FINAL)

public:
    static constexpr int lockSeconds = 5;

    explicit LoginPageController(QObject *parent = nullptr);

    QString login() const { return _login; }
    void setLogin(const QString &login);
    QString password() const { return _password; }
    void setPassword(const QString &password);
    bool keepSignedIn() const { return _keepSignedIn; }
    void setKeepSignedIn(bool keep);
    bool passwordHidden() const { return _passwordHidden; }
    void setPasswordHidden(bool hidden);
    bool busy() const { return _busy; }
    bool locked() const { return _locked; }
    int countdown() const { return _countdown; }
    QString loginError() const { return _loginError; }
    QString passwordError() const { return _passwordError; }

    /// Period of the lock's countdown (1 s); tests shorten it.
    void setTickInterval(std::chrono::milliseconds interval) { _lockTimer.setInterval(interval); }

    /// Validates both fields and signs in; does nothing while the page is locked.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void loginChanged();
    void passwordChanged();
    void keepSignedInChanged();
    void passwordHiddenChanged();
    void busyChanged();
    void lockedChanged();
    void countdownChanged();
    void errorsChanged();

private:
    QCoro::Task<> signIn(QString login, QString password);
    bool validate();
    void startCountDown();
    void tick();
    void setBusy(bool busy);
    void setLocked(bool locked);
    void setCountdown(int seconds);
    void finishRequest();

    QString _login;
    QString _password;
    bool _keepSignedIn = true;
    bool _passwordHidden = true;
    bool _busy = false;
    bool _locked = false;
    int _countdown = 0;
    QString _loginError;
    QString _passwordError;
    QTimer _lockTimer;
};
