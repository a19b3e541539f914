/*
 * Supplies a sign-in page with the shell objects it needs and passes the page's work on to them.
 * When QML finishes building the object, componentComplete fills the pointers that are still null,
 * so whatever a setter supplied earlier stays. The helpers then tolerate a missing object by doing
 * nothing or returning a default, except adoptSignIn, which throws without a session.
 */
#include "page/login/sign_in_page_controller.h"

#include "core/app_state.h"
#include "shell/language_provider.h"
#include "shell/routing/app_router.h"
#include "shell/shell_services.h"
#include "widget/kit/ui_kit.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSignIn, "reelmonde.signin")

SignInPageController::SignInPageController(QObject *parent)
    : QObject(parent)
{
}

void SignInPageController::componentComplete()
{
    QQmlEngine *engine = qmlEngine(this);
    // An object that no QML engine created has no engine; its pointers then stay as the setters
    // left them.
    if (!engine)
        return;
    if (!_kit)
        _kit = UiKit::of(engine);
    ShellServices *shell = ShellServices::fromEngine(engine);
    if (!_router)
        _router = shell->router();
    if (!_session)
        _session = shell->session();
    if (!_language)
        _language = shell->language();
}

QString SignInPageController::appVersion()
{
    const AppState *state = AppState::current();
    return state ? state->appVersion() : QString();
}

void SignInPageController::showSnackBar(const QString &message, const QVariant &type) const
{
    if (_kit)
        _kit->showCustomSnackBar(message, type);
}

void SignInPageController::go(const QString &location) const
{
    if (_router)
        _router->go(location);
}

QString SignInPageController::languageCode() const
{
    return _language ? _language->currentLanguage() : u"en"_s;
}

void SignInPageController::logRequestFailure(const char *operation, const std::exception &error)
{
    // The exception names the kind of failure and the URL, never the body or the token.
    qCInfo(lcSignIn) << operation << "failed without an answer:" << error.what();
}

QCoro::Task<bool> SignInPageController::isNotABot()
{
    co_return true;
}

QCoro::Task<> SignInPageController::adoptSignIn(QVariantMap result, bool keep)
{
    const QString token = result.value(u"token"_s).toString();
    const ReelmondeUser user = ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(u"user"_s).toMap()));
    QPointer<AppSession> session(_session);
    if (!session)
        throw std::logic_error("the sign-in page has no session");
    // Awaiting passes a failure of the session on to the caller as an exception.
    co_await session->adopt(token, user, keep);
}
