/*
 * Builds the client's long-lived objects and joins them by pointers and callbacks. The constructor
 * wires the splash steps, makes the router, navigation, theme and language, and lists them in the
 * services; `start` then gives these to a new engine and loads the window. Sign-in changes flow
 * from the state to the session, and a new language is reported to the site by a coroutine.
 */
#include "root/reelmonde_app.h"

#include "api/api_result_view.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/reelmonde_api.h"
#include "generated/s.h"
#include "root/qml_loader.h"
#include "shell/app_session.h"
#include "shell/routing/app_router_factory.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// The initialisers follow the members' order: the preferences read the data directory from
// `_state`, which has taken over `config` by then, and the session points at the backend built
// before it.
ReelmondeApp::ReelmondeApp(AppConfig config, QObject *parent)
    : QObject(parent)
    , _state(std::move(config))
    , _preferences(_state.config().resolvedDataDir())
    , _session(&_sessionBackend)
{
    _state.loadAppVersion();
    wireSplash();
    _router.reset(createAppRouter(&_session));
    _navigation = std::make_unique<AppNavigation>(_router.get());
    _theme = std::make_unique<ThemeProvider>(&_preferences, &ThemeProvider::paletteIsDark);
    LanguageProvider::Hooks hooks;
    hooks.loadCatalogue = [](const QString &code) { return S::load(code) != nullptr; };
    hooks.tellSite = &ReelmondeApp::tellSiteLanguage;
    _language = std::make_unique<LanguageProvider>(&_preferences, hooks, _state.systemLocale().name());
    // The services get plain pointers; the objects stay owned by this root.
    _services.setRouter(_router.get());
    _services.setNavigation(_navigation.get());
    _services.setTheme(_theme.get());
    _services.setLanguage(_language.get());
    _services.setSession(&_session);
    _services.setSplashBoot(&_splashBoot);
    _services.setUrlOpener(&_urlOpener);
    _services.setLocalFileOpener(&_localFileOpener);
    connect(&_state, &AppState::currentUserChanged, &_session, &AppSession::notifySignInChanged);
}

ReelmondeApp::~ReelmondeApp()
{
    // The window goes first, while the services and providers its QML uses are still alive.
    _engine.reset();
}

static QCoro::Task<std::optional<SiteStatus>> fetchSiteStatus()
{
    const std::optional<ReelmondeAppStatus> status = co_await ReelmondeApi::getStatus();
    if (!status)
        co_return std::nullopt;
    co_return SiteStatus {status->version, status->status};
}

void ReelmondeApp::wireSplash()
{
    _splashBoot.fetchStatus = &fetchSiteStatus;
    _splashBoot.restoreSession = [this] { return _session.restore(); };
    _splashBoot.loadRegistry = &ReelmondeServerRegistry::loadIntoGlobal;
    // These read the state when called, not now, so they give the member known at that moment.
    _splashBoot.appVersion = [] { return AppState::instance().appVersion(); };
    _splashBoot.username = [] { return AppState::instance().currentUser().username; };
    _splashBoot.displayName = [] { return AppState::instance().currentUser().displayName; };
    _splashBoot.avatarUrl = [] { return AppState::instance().currentUser().avatarUrl; };
    _splashBoot.exitProcess = [](int code) { QCoreApplication::exit(code); };
}

QCoro::Task<> ReelmondeApp::tellSiteLanguage(QString code)
{
    const AppState &state = AppState::instance();
    if (!AppState::hasMemberSession() || state.currentUser().username.isEmpty())
        co_return;
    const ReelmondeUser member = state.currentUser();
    // The stored email, date format and week start go along with the new language.
    UpdateUserArgs args {.email = member.email};
    args.language = code;
    args.dateFormat = member.dateFormat;
    args.weekStart = member.startDayWeek;
    const QVariantMap result = co_await ReelmondeApi::updateUser(std::move(args));
    const QVariant user = result.value(u"user"_s);
    // An answer without a "user" map gives an invalid or differently typed value and ends here,
    // leaving the current member unchanged.
    if (!ApiResultView(result).ok() || user.metaType() != QMetaType::fromType<QVariantMap>())
        co_return;
    // The language change stands even when the member record cannot be read.
    AppSession::adoptMemberRecord(user.toMap());
}

bool ReelmondeApp::start()
{
    _engine = std::make_unique<QQmlApplicationEngine>();
    // Attached before loading, since QML may look the services up while the window is being
    // created.
    ShellServices::attach(_engine.get(), &_services);
    return loadMainQml(*_engine);
}
