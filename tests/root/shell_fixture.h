/*
 * Opens the real main window over scripted answers, so that a test can steer the start-up and
 * watch it from outside. The constructor fills the boot hooks; load() then makes the router, the
 * providers and the engine and loads the QML. Answers, the sign-in and replaced hooks belong
 * between the two, before the start-up reads them. Until build() has run, the router, the
 * providers and the engine are null.
 */
#pragma once

#include "generated/s.h"
#include "root/qml_loader.h"
#include "shell/app_navigation.h"
#include "shell/app_router.h"
#include "shell/app_router_factory.h"
#include "shell/fake_session_gate.h"
#include "shell/language_provider.h"
#include "shell/shell_services.h"
#include "shell/splash_boot.h"
#include "shell/theme_provider.h"
#include "shell/user_preferences_shell_preferences.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QCoro/QCoroTimer>

#include <memory>

// The whole window over fakes: a site whose status answers are scripted, a session whose stored
// sign-in is valid or not, and preferences in a throwaway directory.
struct ShellFixture
{
    struct Site
    {
        QList<std::optional<SiteStatus>> answers;
        int requests = 0;
    };

    // Members are destroyed from last to first: the engine and its window go before the router and
    // providers that the QML uses, and the directory goes after the preferences kept in it.
    QTemporaryDir dataDir;
    std::shared_ptr<Site> site = std::make_shared<Site>();
    std::optional<int> exitCode;
    QStringList catalogueLoads;
    FakeSessionGate session;
    std::unique_ptr<UserPreferencesShellPreferences> preferences;
    SplashBoot boot;
    ShellServices services;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<LanguageProvider> language;
    std::unique_ptr<QQmlApplicationEngine> engine;

    // Takes the pointer by value: the coroutine's frame then shares the site, which stays alive
    // even if the fixture goes during the pause.
    static QCoro::Task<std::optional<SiteStatus>> answer(std::shared_ptr<Site> site)
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        const int index = site->requests++;
        // The last answer repeats: with answers {A, B}, requests 0, 1 and 2 get A, B and B. An
        // empty list makes the index -1, for which value() gives an empty optional.
        co_return index < site->answers.size() ? site->answers.at(index)
                                               : site->answers.value(site->answers.size() - 1);
    }

    ShellFixture()
    {
        boot.fetchStatus = [s = site] { return answer(s); };
        boot.restoreSession = [this] { return session.restoreSession(); };
        boot.loadRegistry = []() -> QCoro::Task<> { co_return; };
        boot.appVersion = [] { return QStringLiteral("1.0.0"); };
        boot.username = [this] { return session.signedIn ? QStringLiteral("cinefilo") : QString(); };
        boot.displayName = [] { return QStringLiteral("  "); };
        boot.avatarUrl = [] { return QString(); };
        boot.exitProcess = [this](int code) { exitCode = code; };
        boot.firstRetryPause = std::chrono::milliseconds(5);
        boot.minimumIntro = std::chrono::milliseconds(20);
    }

    void build()
    {
        preferences = std::make_unique<UserPreferencesShellPreferences>(dataDir.path());
        router.reset(createAppRouter(&session));
        navigation = std::make_unique<AppNavigation>(router.get());
        theme = std::make_unique<ThemeProvider>(preferences.get(), [] { return true; });
        LanguageProvider::Hooks hooks;
        hooks.loadCatalogue = [this](const QString &code) {
            catalogueLoads.append(code);
            return S::load(code) != nullptr;
        };
        language = std::make_unique<LanguageProvider>(preferences.get(), hooks, QStringLiteral("en_US"));
        services.setRouter(router.get());
        services.setNavigation(navigation.get());
        services.setTheme(theme.get());
        services.setLanguage(language.get());
        services.setSession(&session);
        services.setSplashBoot(&boot);
        engine = std::make_unique<QQmlApplicationEngine>();
        // Attached before any QML loads, so the first bindings already find the services.
        ShellServices::attach(engine.get(), &services);
    }

    bool load()
    {
        build();
        return loadMainQml(*engine);
    }

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(engine->rootObjects().value(0)); }
    // Searches the object tree by objectName. Null when there is no window, no such object yet, or
    // only one of another type; the engine must exist.
    template<typename T = QObject> T *find(const char *name) const
    {
        return window() ? window()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
};
