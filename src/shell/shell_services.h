#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QJSEngine;

class AppNavigation;
class AppRouter;
class LanguageProvider;
class AppSession;
class SplashBoot;
class ThemeProvider;
class UrlOpener;
class LocalFileOpener;

/// The application-wide objects the QML singletons of one engine stand for. One per engine, so each
/// test builds its own; attached to the engine before QML is loaded.
class ShellServices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Makes `services` the ones of `engine`'s singletons.
    static void attach(QJSEngine *engine, ShellServices *services);
    /// The services attached to `engine`; aborts when none were (a wiring fault, not a run-time state).
    static ShellServices *fromEngine(QJSEngine *engine);
    /// The services attached to `engine`, or null (an engine of a test that runs without the shell).
    static ShellServices *find(QJSEngine *engine);

    AppRouter *router() const;
    AppNavigation *navigation() const;
    ThemeProvider *theme() const;
    LanguageProvider *language() const;
    AppSession *session() const;
    SplashBoot *splashBoot() const;
    UrlOpener *urlOpener() const;
    LocalFileOpener *localFileOpener() const;
    void setRouter(AppRouter *router);
    void setNavigation(AppNavigation *navigation);
    void setTheme(ThemeProvider *theme);
    void setLanguage(LanguageProvider *language);
    void setSession(AppSession *session);
    void setSplashBoot(SplashBoot *boot);
    void setUrlOpener(UrlOpener *opener);
    void setLocalFileOpener(LocalFileOpener *opener);
    /// Asks the platform to close the application (the home page's exit dialog); by default the
    /// event loop ends.
    void quitApplication() const;
    /// Replaces how the application is closed; tests record the call instead.
    void setQuitApplication(std::function<void()> quit);

private:
    QPointer<AppRouter> _router;
    QPointer<AppNavigation> _navigation;
    QPointer<ThemeProvider> _theme;
    QPointer<LanguageProvider> _language;
    QPointer<AppSession> _session;
    QPointer<SplashBoot> _splashBoot;
    QPointer<UrlOpener> _urlOpener;
    QPointer<LocalFileOpener> _localFileOpener;
    std::function<void()> _quit;
};
