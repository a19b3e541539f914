/*
 * Creates an account and signs it in with the same answer. submit checks the fields, then the
 * terms box, and packs the values into RegisterArgs for the registerAccount coroutine, which
 * passes the bot check, sends the request, adopts the returned sign-in and goes to the home page.
 * The busy flag spans all of this and blocks a second submit. Opening the legal pages is separate
 * and runs in a coroutine that does not depend on the controller.
 */
#include "page/login/register_page_controller.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "page/login/auth_result.h"
#include "shell/routing/app_routes.h"
#include "shell/shell_services.h"
#include "shell/url_opener.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

RegisterPageController::RegisterPageController(QObject *parent)
    : SignInPageController(parent)
{
}

// All four text fields notify through fieldsChanged, and only on a real change, so a binding that
// writes the same text back ends here.
static void assign(QString &field, const QString &text, RegisterPageController *controller)
{
    if (field == text)
        return;
    field = text;
    Q_EMIT controller->fieldsChanged();
}

void RegisterPageController::setUsername(const QString &text)
{
    assign(_username, text, this);
}

void RegisterPageController::setEmail(const QString &text)
{
    assign(_email, text, this);
}

void RegisterPageController::setPassword(const QString &text)
{
    assign(_password, text, this);
}

void RegisterPageController::setConfirmation(const QString &text)
{
    assign(_confirmation, text, this);
}

void RegisterPageController::setPasswordsHidden(bool hidden)
{
    if (hidden == _passwordsHidden)
        return;
    _passwordsHidden = hidden;
    Q_EMIT passwordsHiddenChanged();
}

void RegisterPageController::setTermsAccepted(bool accepted)
{
    if (accepted == _termsAccepted)
        return;
    _termsAccepted = accepted;
    Q_EMIT termsAcceptedChanged();
}

void RegisterPageController::setMarketingConsent(bool consent)
{
    if (consent == _marketingConsent)
        return;
    _marketingConsent = consent;
    Q_EMIT marketingConsentChanged();
}

void RegisterPageController::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

// The path is appended to the origin text as it is, so callers pass it with its leading slash.
// Without an AppState the result is an empty URL.
QUrl RegisterPageController::sitePage(const QString &path)
{
    const AppState *state = AppState::current();
    if (!state)
        return {};
    return QUrl(AppConfig::originText(state->config().siteOrigin) + path);
}

QUrl RegisterPageController::termsUrl()
{
    return sitePage(u"/terms-and-conditions/"_s);
}

QUrl RegisterPageController::privacyUrl()
{
    return sitePage(u"/privacy-policy/"_s);
}

// The URL is a copy because the caller's reference may be gone once this suspends, and the opener
// is a QPointer because it may already be null. Exceptions are caught and logged here since the
// caller drops the task and would never see them.
static QCoro::Task<> openOutside(QPointer<UrlOpener> opener, QUrl url)
{
    if (!opener)
        co_return;
    try {
        co_await opener->open(url, UrlOpener::Mode::ExternalApplication);
    } catch (const std::exception &error) {
        qCInfo(lcSignIn) << "A legal page could not be opened:" << error.what();
    }
}

void RegisterPageController::openInBrowser(const QUrl &url)
{
    // qmlEngine gives null for an object that was not created in a QML engine, and then nothing is
    // opened. The returned task is dropped on purpose: a QCoro task starts at once and runs on
    // without its handle.
    if (QQmlEngine *engine = qmlEngine(this))
        openOutside(ShellServices::fromEngine(engine)->urlOpener(), url);
}

bool RegisterPageController::validate()
{
    const S *s = S::current();
    const QString required = s->fieldRequired();
    // An empty field gets the required text whatever the second argument says; a filled one gets
    // its own failure, or an empty text when it passed.
    const auto rule = [&](const QString &text, const QString &failure) { return text.isEmpty() ? required : failure; };
    _usernameError = rule(_username, _username.size() < usernameMinLength ? s->usernameMinLength() : QString());
    _emailError = rule(_email, _email.contains(u'@') && _email.contains(u'.') ? QString() : s->invalidEmail());
    _passwordError = rule(_password, _password.size() < passwordMinLength ? s->passwordMinLength() : QString());
    _confirmationError = rule(_confirmation, _confirmation != _password ? s->passwordMismatch() : QString());
    Q_EMIT errorsChanged();
    return _usernameError.isEmpty() && _emailError.isEmpty() && _passwordError.isEmpty()
        && _confirmationError.isEmpty();
}

void RegisterPageController::submit()
{
    if (_busy || !validate())
        return;
    // The terms box has no error text of its own, so it is checked after the fields and answered
    // with a snack bar.
    if (!_termsAccepted) {
        showSnackBar(S::current()->registerTermsAndConditionsError(), -1);
        return;
    }
    // The values are fixed here, before the bot check, so later edits or a change of language do
    // not reach this request.
    RegisterArgs args {.username = _username.trimmed(),
                       .email = _email.trimmed(),
                       .password = _password,
                       .marketingConsent = _marketingConsent,
                       .language = languageCode()};
    registerAccount(std::move(args));
}

QCoro::Task<> RegisterPageController::registerAccount(RegisterArgs args)
{
    QPointer<RegisterPageController> self(this);
    // Set before the first wait, because submit relies on this flag alone to refuse a second
    // press.
    setBusy(true);
    const bool human = co_await isNotABot();
    if (!self)
        co_return;
    if (!human) {
        setBusy(false);
        showSnackBar(S::current()->recaptchaError(), -1);
        co_return;
    }
    const quint64 serial = beginRequest([this] {
        showSnackBar(S::current()->errorApiNetwork(), -1);
        setBusy(false);
    });
    QVariantMap result;
    try {
        result = co_await ReelmondeApi::registerUser(std::move(args));
    } catch (const std::exception &error) {
        logRequestFailure("Registration", error);
        if (self && endRequest(serial)) {
            showSnackBar(S::current()->errorApiNetwork(), -1);
            setBusy(false);
        }
        co_return;
    }
    // self comes first, since endRequest is a member call and must not run on a destroyed page. A
    // serial it rejects ends the coroutine without touching message or flag.
    if (!self || !endRequest(serial))
        co_return;
    if (!isCompleteSignIn(result)) {
        showSnackBar(authFailureMessage(result), -1);
        setBusy(false);
        co_return;
    }
    try {
        // This page offers no choice to stay signed in, so it passes true where the login page
        // passes its setting. If this step throws, the site has already accepted the registration,
        // and the message speaks of the session instead.
        co_await adoptSignIn(result, true);
    } catch (const std::exception &error) {
        logRequestFailure("Storing the sign-in", error);
        if (self) {
            showSnackBar(S::current()->errorAuthSessionFailed(), -1);
            setBusy(false);
        }
        co_return;
    }
    if (!self)
        co_return;
    showSnackBar(S::current()->welcome());
    go(AppRoutes::home);
    setBusy(false);
}
