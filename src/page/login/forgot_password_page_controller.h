#pragma once

#include "page/login/sign_in_page_controller.h"

/// The password reset page, in two steps on one page: a login asks the site for a code by e-mail, then
/// the code and a new password set it. Signs nobody in and stores nothing.
class ForgotPasswordPageController : public SignInPageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY fieldsChanged FINAL)
    /// The verification code as entered (the field lets only digits in).
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged FINAL)
    /// False: the first step (ask for a code); true: the second step (code and new password).
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged FINAL)
    /// Both password fields hide their text.
    Q_PROPERTY(bool passwordsHidden READ passwordsHidden WRITE setPasswordsHidden NOTIFY passwordsHiddenChanged FINAL)
    /// A code request is running.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged FINAL)
    /// A reset request is running.
    Q_PROPERTY(bool resetting READ resetting NOTIFY resettingChanged FINAL)
    Q_PROPERTY(QString loginError READ loginError NOTIFY errorsChanged FINAL)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged FINAL)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY errorsChanged FINAL)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged FINAL)

public:
    static constexpr int codeLength = 6;
    static constexpr int passwordMinLength = 6;

    explicit ForgotPasswordPageController(QObject *parent = nullptr);

    QString login() const { return _login; }
    void setLogin(const QString &text);
    QString code() const { return _code; }
    void setCode(const QString &text);
    QString newPassword() const { return _newPassword; }
    void setNewPassword(const QString &text);
    QString confirmation() const { return _confirmation; }
    void setConfirmation(const QString &text);
    bool codeSent() const { return _codeSent; }
    bool passwordsHidden() const { return _passwordsHidden; }
    void setPasswordsHidden(bool hidden);
    bool sending() const { return _sending; }
    bool resetting() const { return _resetting; }
    QString loginError() const { return _loginError; }
    QString codeError() const { return _codeError; }
    QString newPasswordError() const { return _newPasswordError; }
    QString confirmationError() const { return _confirmationError; }

    /// First step: validates the login and asks for a code; does nothing while a code request runs.
    Q_INVOKABLE void sendCode();
    /// Second step: validates the four fields and sets the new password; does nothing while it runs.
    Q_INVOKABLE void resetPassword();
    /// Back from the second step to the first; every field keeps its text.
    Q_INVOKABLE void backToFirstStep();

Q_SIGNALS:
    void fieldsChanged();
    void codeSentChanged();
    void passwordsHiddenChanged();
    void sendingChanged();
    void resettingChanged();
    void errorsChanged();

private:
    QCoro::Task<> requestCode(QString login);
    QCoro::Task<> requestReset(QString code, QString login, QString newPassword);
    bool validate(bool secondStep);
    void setCodeSent(bool sent);
    void setSending(bool sending);
    void setResetting(bool resetting);

    QString _login;
    QString _code;
    QString _newPassword;
    QString _confirmation;
    bool _codeSent = false;
    bool _passwordsHidden = true;
    bool _sending = false;
    bool _resetting = false;
    QString _loginError;
    QString _codeError;
    QString _newPasswordError;
    QString _confirmationError;
};
