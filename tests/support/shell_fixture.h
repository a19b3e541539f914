#pragma once

#include "core/app_state.h"
#include "doubles/memory_session_backend.h"
#include "generated/s.h"
#include "root/qml_loader.h"
#include "shell/app_session.h"
#include "shell/language_provider.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/shell_services.h"
#include "shell/splash_boot.h"
#include "shell/theme_provider.h"
#include "shell/user_preferences_shell_preferences.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QCoro/QCoroTimer>

#include <functional>
#include <memory>

// The whole window over fakes: a site whose status answers are scripted, the real session over stores held
// in memory (a stored sign-in is valid or not), and preferences in a throwaway directory.
struct ShellFixture
{
    struct Site
    {
        QList<std::optional<SiteStatus>> answers;
        int requests = 0;
    };

    QTemporaryDir dataDir;
    AppState state {configIn(dataDir)};
    std::shared_ptr<Site> site = std::make_shared<Site>();
    std::optional<int> exitCode;
    QStringList catalogueLoads;
    MemorySessionBackend sessionBackend;
    /// The stores and site the session uses; a fixture may put the real ones in before `build`.
    SessionBackend *sessionBackendInUse = &sessionBackend;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<UserPreferencesShellPreferences> preferences;
    SplashBoot boot;
    ShellServices services;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<LanguageProvider> language;
    std::unique_ptr<QQmlApplicationEngine> engine;
    /// Runs on the engine after `build` and before the main QML loads (singletons a test gives the pages).
    std::function<void(QQmlApplicationEngine &)> beforeLoad;

    static QCoro::Task<std::optional<SiteStatus>> answer(std::shared_ptr<Site> site)
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        const int index = site->requests++;
        co_return index < site->answers.size() ? site->answers.at(index)
                                               : site->answers.value(site->answers.size() - 1);
    }

    static AppConfig configIn(const QTemporaryDir &dir)
    {
        AppConfig config = AppConfig::defaults();
        config.dataDir = dir.path();
        return config;
    }

    ShellFixture()
    {

        boot.fetchStatus = [s = site] { return answer(s); };
        boot.restoreSession = [this] { return session->restore(); };
        boot.loadRegistry = []() -> QCoro::Task<> { co_return; };
        boot.appVersion = [] { return QStringLiteral("1.0.0"); };
        boot.username = [this] { return state.currentUser().username; };
        boot.displayName = [] { return QStringLiteral("  "); };
        boot.avatarUrl = [] { return QString(); };
        boot.exitProcess = [this](int code) { exitCode = code; };
        boot.firstRetryPause = std::chrono::milliseconds(5);
        boot.minimumIntro = std::chrono::milliseconds(20);
    }

    /// Points the site at a loopback port nothing listens on, for tests that reach a page which loads (the home
    /// feed) without a site double: its requests are refused at once instead of reaching the real site.
    void refuseSiteRequests()
    {
        AppConfig config = state.config();
        config.siteOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        state.setConfig(config);
    }

    /// A stored sign-in that the site accepts, or none.
    void storeSignIn(bool valid) { sessionBackend.storedToken = valid ? QStringLiteral("stored-token") : QString(); }
    /// Signs the member in or out in memory only, as a finished sign-in or sign-out leaves it.
    void setSignedIn(bool signedIn)
    {
        ReelmondeUser member;
        if (signedIn)
            member.username = QStringLiteral("cinefilo");
        state.setAuthToken(signedIn ? QStringLiteral("token") : QString());
        state.setCurrentUser(member);
    }

    void build()
    {
        preferences = std::make_unique<UserPreferencesShellPreferences>(dataDir.path());
        session = std::make_unique<AppSession>(sessionBackendInUse);
        QObject::connect(&state, &AppState::currentUserChanged, session.get(), &AppSession::notifySignInChanged);
        router.reset(createAppRouter(session.get()));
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
        services.setSession(session.get());
        services.setSplashBoot(&boot);
        engine = std::make_unique<QQmlApplicationEngine>();
        ShellServices::attach(engine.get(), &services);
    }

    bool load()
    {
        build();
        if (beforeLoad)
            beforeLoad(*engine);
        return loadMainQml(*engine);
    }

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(engine->rootObjects().value(0)); }
    template<typename T = QObject> T *find(const char *name) const
    {
        return window() ? window()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
};
