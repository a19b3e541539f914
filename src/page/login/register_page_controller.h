#pragma once

#include "api/auth_api.h"
#include "page/login/sign_in_page_controller.h"

#include <QUrl>

/// The registration page: a new account from a user name, an e-mail address and a password, signed in
/// as a sign-in does once the site has created it.
class RegisterPageController : public SignInPageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged FINAL)
    /// Both password fields hide their text.
    Q_PROPERTY(bool passwordsHidden READ passwordsHidden WRITE setPasswordsHidden NOTIFY passwordsHiddenChanged FINAL)
    /// The terms and privacy box is ticked.
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY termsAcceptedChanged FINAL)
    /// The promotions box is ticked.
    Q_PROPERTY(
        bool marketingConsent READ marketingConsent WRITE setMarketingConsent NOTIFY marketingConsentChanged FINAL)
    /// A registration request is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged FINAL)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged FINAL)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged FINAL)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged FINAL)
    /// The site's terms and conditions page.
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT FINAL)
    /// The site's privacy policy page.
    Q_PROPERTY(QUrl privacyUrl READ privacyUrl CONSTANT FINAL)

public:
    static constexpr int usernameMaxLength = 20;
    static constexpr int usernameMinLength = 4;
    static constexpr int passwordMinLength = 6;

    explicit RegisterPageController(QObject *parent = nullptr);

    QString username() const { return _username; }
    void setUsername(const QString &text);
    QString email() const { return _email; }
    void setEmail(const QString &text);
    QString password() const { return _password; }
    void setPassword(const QString &text);
    QString confirmation() const { return _confirmation; }
    void setConfirmation(const QString &text);
    bool passwordsHidden() const { return _passwordsHidden; }
    void setPasswordsHidden(bool hidden);
    bool termsAccepted() const { return _termsAccepted; }
    void setTermsAccepted(bool accepted);
    bool marketingConsent() const { return _marketingConsent; }
    void setMarketingConsent(bool consent);
    bool busy() const { return _busy; }
    QString usernameError() const { return _usernameError; }
    QString emailError() const { return _emailError; }
    QString passwordError() const { return _passwordError; }
    QString confirmationError() const { return _confirmationError; }
    static QUrl termsUrl();
    static QUrl privacyUrl();

    /// Validates the four fields and the terms box, then registers; does nothing while a request runs.
    Q_INVOKABLE void submit();
    /// Hands `url` to the system's browser without waiting for the outcome.
    Q_INVOKABLE void openInBrowser(const QUrl &url);

Q_SIGNALS:
    void fieldsChanged();
    void passwordsHiddenChanged();
    void termsAcceptedChanged();
    void marketingConsentChanged();
    void busyChanged();
    void errorsChanged();

private:
    QCoro::Task<> registerAccount(RegisterArgs args);
    bool validate();
    void setBusy(bool busy);
    static QUrl sitePage(const QString &path);

    QString _username;
    QString _email;
    QString _password;
    QString _confirmation;
    bool _passwordsHidden = true;
    bool _termsAccepted = false;
    bool _marketingConsent = false;
    bool _busy = false;
    QString _usernameError;
    QString _emailError;
    QString _passwordError;
    QString _confirmationError;
};
