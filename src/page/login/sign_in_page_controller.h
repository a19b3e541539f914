#pragma once

#include "shell/app_session.h"
#include "shell/language_provider.h"
#include "shell/routing/app_router.h"
#include "widget/kit/load/request_turn.h"
#include "widget/kit/ui_kit.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSignIn)

/// What the sign-in, registration and password-reset pages share: the router, the session, the snack bars
/// and the interface language, taken from the page's engine when the page is built. Lives as long as its page;
/// continuations check it is still there before touching anything.
class SignInPageController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    /// The installed application's version, for the settings row.
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT FINAL)

public:
    explicit SignInPageController(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the router, session, kit and language of the page's engine unless a test set them.
    void componentComplete() override;

    static QString appVersion();
    void setRouter(AppRouter *router) { _router = router; }
    void setSession(AppSession *session) { _session = session; }
    void setUiKit(UiKit *kit) { _kit = kit; }
    void setLanguage(LanguageProvider *language) { _language = language; }
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTurn.setTimeout(timeout); }

protected:
    /// `type` -1 error, 1 success, absent neutral.
    void showSnackBar(const QString &message, const QVariant &type = {}) const;
    /// Replaces the page stack with the page of `location`.
    void go(const QString &location) const;
    /// The interface language code; "en" without a language provider.
    QString languageCode() const;
    /// Logs a request that failed without an answer, without its content.
    static void logRequestFailure(const char *operation, const std::exception &error);
    /// Starts a request's turn and returns its serial; after the time-out `onTimeout` runs once and the
    /// request's late answer is dropped.
    quint64 beginRequest(std::function<void()> onTimeout) { return _requestTurn.begin(std::move(onTimeout)); }
    /// Ends the turn of `serial`; false when the page has moved on (a time-out or a newer request).
    bool endRequest(quint64 serial) { return _requestTurn.end(serial); }
    /// The bot check before a request; passes at once on the desktop.
    static QCoro::Task<bool> isNotABot();
    /// Hands the token and member of a complete sign-in answer to the session (kept in the stores or held
    /// for this run). Throws when the secure store cannot be written, or when the page has no session.
    QCoro::Task<> adoptSignIn(QVariantMap result, bool keep);

    QPointer<AppRouter> _router;
    QPointer<AppSession> _session;
    QPointer<UiKit> _kit;
    QPointer<LanguageProvider> _language;

private:
    RequestTurn _requestTurn {this};
};
