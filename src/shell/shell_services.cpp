/*
 * Ties a set of application objects to a QML engine and hands them out again. The services object
 * is stored as a dynamic property of the engine, so code that has only the engine can find it, and
 * attaching must come before the first lookup that requires it. The objects are filled in through
 * setters and held by guarded pointers, without ownership.
 */
#include "shell/shell_services.h"

#include "shell/app_session.h"
#include "shell/language_provider.h"
#include "shell/local_file_opener.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/splash_boot.h"
#include "shell/theme_provider.h"
#include "shell/url_opener.h"

#include <QCoreApplication>
#include <QJSEngine>

// Storing and finding must use the same key, so both read it from here.
static constexpr char servicesProperty[] = "_reelmondeShellServices";

void ShellServices::attach(QJSEngine *engine, ShellServices *services)
{
    // Only the pointer is stored; the services must outlive their use through the engine.
    // Attaching again replaces the earlier pointer.
    engine->setProperty(servicesProperty, QVariant::fromValue(services));
}

ShellServices *ShellServices::find(QJSEngine *engine)
{
    // An engine without the property gives an invalid variant, which converts to null.
    return engine ? engine->property(servicesProperty).value<ShellServices *>() : nullptr;
}

ShellServices *ShellServices::fromEngine(QJSEngine *engine)
{
    auto *services = find(engine);
    // Ends the process, so callers may use the result without a null check.
    if (!services)
        qFatal("No ShellServices attached to the QML engine");
    return services;
}

AppRouter *ShellServices::router() const
{
    // Null before the setter has run and again once the router is destroyed, as for the other
    // getters.
    return _router;
}

void ShellServices::setRouter(AppRouter *router)
{
    _router = router;
}

AppNavigation *ShellServices::navigation() const
{
    return _navigation;
}

void ShellServices::setNavigation(AppNavigation *navigation)
{
    _navigation = navigation;
}

ThemeProvider *ShellServices::theme() const
{
    return _theme;
}

void ShellServices::setTheme(ThemeProvider *theme)
{
    _theme = theme;
}

LanguageProvider *ShellServices::language() const
{
    return _language;
}

void ShellServices::setLanguage(LanguageProvider *language)
{
    _language = language;
}

AppSession *ShellServices::session() const
{
    return _session;
}

void ShellServices::setSession(AppSession *session)
{
    _session = session;
}

SplashBoot *ShellServices::splashBoot() const
{
    return _splashBoot;
}

void ShellServices::setSplashBoot(SplashBoot *boot)
{
    _splashBoot = boot;
}

UrlOpener *ShellServices::urlOpener() const
{
    return _urlOpener;
}

void ShellServices::setUrlOpener(UrlOpener *opener)
{
    _urlOpener = opener;
}

LocalFileOpener *ShellServices::localFileOpener() const
{
    return _localFileOpener;
}

void ShellServices::setLocalFileOpener(LocalFileOpener *opener)
{
    _localFileOpener = opener;
}

void ShellServices::quitApplication() const
{
    // An empty function means the default; setting an empty one brings the default back.
    if (_quit)
        _quit();
    else
        QCoreApplication::quit();
}

void ShellServices::setQuitApplication(std::function<void()> quit)
{
    _quit = std::move(quit);
}
