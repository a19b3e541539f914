#pragma once

#include "core/app_state.h"
#include "core/user_preferences.h"
#include "shell/app_navigation.h"
#include "shell/app_router.h"
#include "shell/app_session.h"
#include "shell/desktop_url_opener.h"
#include "shell/language_provider.h"
#include "shell/shell_services.h"
#include "shell/splash_boot.h"
#include "shell/theme_provider.h"
#include "shell/user_preferences_shell_preferences.h"

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

class QSocketNotifier;

class WindowTestHook;

/// The root of the running client: the process-wide state, the providers, the session, the router and
/// the window. Built once by main; lives for the process.
class ReelmondeApp : public QObject
{
    Q_OBJECT

public:
    /// `printRoutes` is the test hook of the e2e harness: every route change is printed as
    /// "route <location>", every stop dialog as "dialog <reason>", every snack bar as "snack …"; a line
    /// "close-dialog" on standard input closes the open stop dialog, and the lines of WindowTestHook
    /// drive the window.
    ReelmondeApp(AppConfig config, bool printRoutes, QObject *parent = nullptr);
    ~ReelmondeApp() override;

    /// Loads the window; false when it could not be created.
    bool start();

    AppRouter *router() const { return _router.get(); }

private:
    void wireSession();
    void wireSplash();
    void wireUrlOpener();
    void enableTestHook();
    void closeStopDialog();
    void readTestCommands();
    static QCoro::Task<> tellSiteLanguage(QString code);

    AppState _state;
    UserPreferencesShellPreferences _preferences;
    std::unique_ptr<AppSession> _session;
    SplashBoot _splashBoot;
    DesktopUrlOpener _urlOpener;
    ShellServices _services;
    std::unique_ptr<AppRouter> _router;
    std::unique_ptr<AppNavigation> _navigation;
    std::unique_ptr<ThemeProvider> _theme;
    std::unique_ptr<LanguageProvider> _language;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QSocketNotifier *_stdinNotifier = nullptr;
    QByteArray _stdinBuffer;
    WindowTestHook *_windowHook = nullptr;
    bool _printRoutes = false;
};
