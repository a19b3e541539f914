#pragma once

#include "core/app_state.h"
#include "shell/app_session.h"
#include "shell/desktop_local_file_opener.h"
#include "shell/desktop_url_opener.h"
#include "shell/language_provider.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/shell_services.h"
#include "shell/site_session_backend.h"
#include "shell/splash_boot.h"
#include "shell/theme_provider.h"
#include "shell/user_preferences_shell_preferences.h"

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

/// The root of the running client: the process-wide state, the session, the providers, the router and the
/// window. Built once by the program's entry point (the client, or its test program, which drives the same
/// root); lives for the process.
class ReelmondeApp : public QObject
{
    Q_OBJECT

public:
    explicit ReelmondeApp(AppConfig config, QObject *parent = nullptr);
    ~ReelmondeApp() override;

    /// Loads the window; false when it could not be created.
    bool start();

    AppRouter *router() const { return _router.get(); }
    AppNavigation *navigation() const { return _navigation.get(); }
    SplashBoot *splashBoot() { return &_splashBoot; }
    /// The link opener; a test program replaces its launch step before `start`.
    DesktopUrlOpener *urlOpener() { return &_urlOpener; }
    /// The file opener; a test program replaces its launch step before `start`.
    DesktopLocalFileOpener *localFileOpener() { return &_localFileOpener; }
    /// Null before `start`.
    QQmlApplicationEngine *engine() const { return _engine.get(); }

    /// The language provider's report to the site: a signed-in member's new language, with the member's stored
    /// date format and week start; an accepted answer's member replaces the current one, a failure is ignored.
    static QCoro::Task<> tellSiteLanguage(QString code);

private:
    void wireSplash();

    AppState _state;
    UserPreferencesShellPreferences _preferences;
    SiteSessionBackend _sessionBackend;
    AppSession _session;
    SplashBoot _splashBoot;
    DesktopUrlOpener _urlOpener;
    DesktopLocalFileOpener _localFileOpener;
    ShellServices _services;
    std::unique_ptr<AppRouter> _router;
    std::unique_ptr<AppNavigation> _navigation;
    std::unique_ptr<ThemeProvider> _theme;
    std::unique_ptr<LanguageProvider> _language;
    std::unique_ptr<QQmlApplicationEngine> _engine;
};
