/*
 * Runs a password reset as two requests: one has a code sent, the other sets a new password with
 * that code. Each step starts in a method that returns early while its own flag is up, validates,
 * and passes copies of the fields to a coroutine. The coroutine raises the flag before its first
 * wait and lowers it when it ends, provided the page still exists and endRequest accepts its
 * serial. A successful first request moves the page to the second step, a successful second one
 * goes to the login page.
 */
#include "page/login/forgot_password_page_controller.h"

#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "generated/s.h"
#include "page/login/auth_result.h"
#include "shell/routing/app_routes.h"

using namespace Qt::StringLiterals;

ForgotPasswordPageController::ForgotPasswordPageController(QObject *parent)
    : SignInPageController(parent)
{
}

// The four text setters share this and one signal, so a change to any field makes QML read all
// four again. Equal text emits nothing, which keeps a two-way binding from looping.
static void assign(QString &field, const QString &text, ForgotPasswordPageController *controller)
{
    if (field == text)
        return;
    field = text;
    Q_EMIT controller->fieldsChanged();
}

void ForgotPasswordPageController::setLogin(const QString &text)
{
    assign(_login, text, this);
}

void ForgotPasswordPageController::setCode(const QString &text)
{
    assign(_code, text, this);
}

void ForgotPasswordPageController::setNewPassword(const QString &text)
{
    assign(_newPassword, text, this);
}

void ForgotPasswordPageController::setConfirmation(const QString &text)
{
    assign(_confirmation, text, this);
}

void ForgotPasswordPageController::setPasswordsHidden(bool hidden)
{
    if (hidden == _passwordsHidden)
        return;
    _passwordsHidden = hidden;
    Q_EMIT passwordsHiddenChanged();
}

void ForgotPasswordPageController::setCodeSent(bool sent)
{
    if (sent == _codeSent)
        return;
    _codeSent = sent;
    Q_EMIT codeSentChanged();
}

void ForgotPasswordPageController::setSending(bool sending)
{
    if (sending == _sending)
        return;
    _sending = sending;
    Q_EMIT sendingChanged();
}

void ForgotPasswordPageController::setResetting(bool resetting)
{
    if (resetting == _resetting)
        return;
    _resetting = resetting;
    Q_EMIT resettingChanged();
}

// Fills all four messages before the single errorsChanged, so a listener never sees a half-updated
// set. The login is checked in both steps because the reset request sends it too.
bool ForgotPasswordPageController::validate(bool secondStep)
{
    const S *s = S::current();
    const QString required = s->fieldRequired();
    // Emptiness wins over the specific failure: an empty code also has the wrong size, yet it
    // reports the required text, while "12345" reports the six-digit one.
    const auto rule = [&](const QString &text, const QString &failure) { return text.isEmpty() ? required : failure; };
    _loginError = rule(_login, {});
    if (secondStep) {
        _codeError = rule(_code, _code.size() != codeLength ? s->code6Digits() : QString());
        _newPasswordError
            = rule(_newPassword, _newPassword.size() < passwordMinLength ? s->passwordMinLength() : QString());
        _confirmationError = rule(_confirmation, _confirmation != _newPassword ? s->passwordMismatch() : QString());
    } else {
        // The second step's fields are not on screen and keep no messages.
        _codeError.clear();
        _newPasswordError.clear();
        _confirmationError.clear();
    }
    Q_EMIT errorsChanged();
    return _loginError.isEmpty() && _codeError.isEmpty() && _newPasswordError.isEmpty() && _confirmationError.isEmpty();
}

void ForgotPasswordPageController::sendCode()
{
    if (_sending || !validate(false))
        return;
    requestCode(_login.trimmed());
}

void ForgotPasswordPageController::backToFirstStep()
{
    setCodeSent(false);
}

// The login is taken by value because the coroutine outlives sendCode, whose trimmed temporary is
// gone after the first suspension.
QCoro::Task<> ForgotPasswordPageController::requestCode(QString login)
{
    QPointer<ForgotPasswordPageController> self(this);
    // Raised before the bot check, so a second press during that wait is stopped in sendCode.
    setSending(true);
    const bool human = co_await isNotABot();
    if (!self)
        co_return;
    if (!human) {
        showSnackBar(S::current()->recaptchaError(), -1);
        setSending(false);
        co_return;
    }
    const quint64 serial = beginRequest([this] {
        showSnackBar(S::current()->errorApiNetwork(), -1);
        setSending(false);
    });
    QVariantMap result;
    try {
        result = co_await ReelmondeApi::forgotPassword(login);
    } catch (const std::exception &error) {
        logRequestFailure("Code request", error);
        // The page may have been destroyed during the wait, so self is tested before the member
        // call. If endRequest rejects the serial, message and flag are left alone here.
        if (self && endRequest(serial)) {
            showSnackBar(S::current()->errorApiNetwork(), -1);
            setSending(false);
        }
        co_return;
    }
    if (!self || !endRequest(serial))
        co_return;
    if (ApiResultView(result).ok()) {
        setCodeSent(true);
        showSnackBar(S::current()->codeSent(), 1);
    } else {
        showSnackBar(authFailureMessage(result), -1);
    }
    setSending(false);
}

void ForgotPasswordPageController::resetPassword()
{
    if (_resetting || !validate(true))
        return;
    QString digits;
    // validate only counted characters, so "12a456" gets this far with size 6 and is stopped below
    // with five digits left. The range test takes ASCII digits only, where QChar::isDigit would
    // also take those of other scripts.
    for (const QChar c : std::as_const(_code)) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    if (digits.size() != codeLength) {
        showSnackBar(S::current()->code6Digits(), -1);
        return;
    }
    requestReset(digits, _login.trimmed(), _newPassword);
}

QCoro::Task<> ForgotPasswordPageController::requestReset(QString code, QString login, QString newPassword)
{
    QPointer<ForgotPasswordPageController> self(this);
    setResetting(true);
    const quint64 serial = beginRequest([this] {
        showSnackBar(S::current()->errorApiNetwork(), -1);
        setResetting(false);
    });
    QVariantMap result;
    try {
        result = co_await ReelmondeApi::resetPassword(code, login, newPassword);
    } catch (const std::exception &error) {
        logRequestFailure("Password reset", error);
        if (self && endRequest(serial)) {
            showSnackBar(S::current()->errorApiNetwork(), -1);
            setResetting(false);
        }
        co_return;
    }
    if (!self || !endRequest(serial))
        co_return;
    // A refusal stays on the second step with its fields unchanged, so the code can be corrected
    // and sent again.
    if (ApiResultView(result).ok()) {
        showSnackBar(S::current()->passwordChanged(), 1);
        go(AppRoutes::login);
    } else {
        showSnackBar(authFailureMessage(result), -1);
    }
    setResetting(false);
}
