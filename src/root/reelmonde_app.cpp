#include "root/reelmonde_app.h"

#include "api/adopt_current_user.h"
#include "api/reelmonde_api.h"
#include "api/reelmonde_server_registry.h"
#include "core/reelmonde_secure_storage.h"
#include "generated/s.h"
#include "root/qml_loader.h"
#include "root/window_test_hook.h"
#include "shell/app_router_factory.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

static void printLine(const QString &line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

ReelmondeApp::ReelmondeApp(AppConfig config, bool printRoutes, QObject *parent)
    : QObject(parent)
    , _state(std::move(config))
    , _preferences(_state.config().resolvedDataDir())
    , _printRoutes(printRoutes)
{
    _state.loadAppVersion();
    wireSession();
    wireSplash();
    wireUrlOpener();
    _router.reset(createAppRouter(_session.get()));
    _navigation = std::make_unique<AppNavigation>(_router.get());
    _theme = std::make_unique<ThemeProvider>(&_preferences, &ThemeProvider::paletteIsDark);
    LanguageProvider::Hooks hooks;
    hooks.loadCatalogue = [](const QString &code) { return S::load(code) != nullptr; };
    hooks.tellSite = &ReelmondeApp::tellSiteLanguage;
    _language = std::make_unique<LanguageProvider>(&_preferences, hooks, _state.systemLocale().name());
    _services.setRouter(_router.get());
    _services.setNavigation(_navigation.get());
    _services.setTheme(_theme.get());
    _services.setLanguage(_language.get());
    _services.setSession(_session.get());
    _services.setSplashBoot(&_splashBoot);
    _services.setUrlOpener(&_urlOpener);
    connect(&_state, &AppState::currentUserChanged, _session.get(), &AppSession::notifySignInChanged);
}

ReelmondeApp::~ReelmondeApp()
{
    _engine.reset();
}

void ReelmondeApp::wireSession()
{
    AppSession::Backend backend;
    backend.readStoredToken = []() -> QCoro::Task<QString> {
        const std::optional<QString> token = co_await ReelmondeSecureStorage().getToken();
        co_return token.value_or(QString());
    };
    backend.validateToken = [](QString token) -> QCoro::Task<std::optional<QJsonObject>> {
        const std::optional<ReelmondeUser> user = co_await ReelmondeApi::validateToken(token);
        if (!user)
            co_return std::nullopt;
        co_return QJsonDocument::fromJson(user->toJson().toJson()).object();
    };
    backend.removeStoredToken = []() -> QCoro::Task<> { co_await ReelmondeSecureStorage().removeToken(); };
    backend.installSignIn = [](const QString &token, const QJsonObject &member) {
        AppState::instance().setAuthToken(token);
        AppState::instance().setCurrentUser(ReelmondeUser::fromJson(member));
    };
    backend.currentUsername = [] { return AppState::instance().currentUser().username; };
    backend.storeCachedMember = [](QJsonObject member) -> QCoro::Task<> {
        UserPreferences().setCachedUser(ReelmondeUser::fromJson(member));
        co_return;
    };
    backend.clearCachedMember = []() -> QCoro::Task<> {
        UserPreferences().clearCachedUser();
        co_return;
    };
    backend.loadRegistry = &ReelmondeServerRegistry::loadIntoGlobal;
    backend.disconnectRegistry = &ReelmondeServerRegistry::disconnectAll;
    backend.logoutAndClear = &ReelmondeApi::logoutAndClear;
    _session = std::make_unique<AppSession>(std::move(backend));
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
    _splashBoot.restoreSession = [this] { return _session->loginUser(); };
    _splashBoot.loadRegistry = &ReelmondeServerRegistry::loadIntoGlobal;
    _splashBoot.appVersion = [] { return AppState::instance().appVersion(); };
    _splashBoot.username = [] { return AppState::instance().currentUser().username; };
    _splashBoot.displayName = [] { return AppState::instance().currentUser().displayName; };
    _splashBoot.avatarUrl = [] { return AppState::instance().currentUser().avatarUrl; };
    _splashBoot.exitProcess = [](int code) { QCoreApplication::exit(code); };
}

void ReelmondeApp::wireUrlOpener()
{
    if (!_state.config().recordOpenedUrls)
        return;
    // The scheme check stays in front; every openable link counts as openable and is only printed.
    _urlOpener.hasHandler = [](QString) -> QCoro::Task<bool> { co_return true; };
    _urlOpener.launch = [](const QUrl &url, UrlOpener::Mode mode) {
        printLine(u"opened "_s + UrlOpener::modeName(mode) + u' ' + url.toString(QUrl::FullyEncoded));
        return true;
    };
}

QCoro::Task<> ReelmondeApp::tellSiteLanguage(QString code)
{
    const AppState &state = AppState::instance();
    if (state.authToken().isEmpty() || state.currentUser().username.isEmpty())
        co_return;
    const ReelmondeUser member = state.currentUser();
    UpdateUserArgs args {.email = member.email};
    args.language = code;
    args.dateFormat = member.dateFormat;
    args.weekStart = member.startDayWeek;
    const QVariantMap result = co_await ReelmondeApi::updateUser(std::move(args));
    const QVariant user = result.value(u"user"_s);
    if (result.value(u"success"_s) != QVariant(true) || user.metaType() != QMetaType::fromType<QVariantMap>())
        co_return;
    try {
        adoptCurrentUser(ReelmondeUser::fromJson(QJsonObject::fromVariantMap(user.toMap())));
    } catch (const std::exception &) {
        // The language change stands; the member record stays as it was.
    }
}

bool ReelmondeApp::start()
{
    _engine = std::make_unique<QQmlApplicationEngine>();
    ShellServices::attach(_engine.get(), &_services);
    if (_printRoutes)
        enableTestHook();
    if (!loadMainQml(*_engine))
        return false;
    if (_printRoutes) {
        _windowHook->reportSnackBars();
        if (auto *window = qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst()))
            connect(
                window, &QQuickWindow::frameSwapped, this, [] { printLine(u"first-frame"_s); },
                Qt::SingleShotConnection);
    }
    return true;
}

void ReelmondeApp::enableTestHook()
{
    connect(_router.get(), &AppRouter::locationChanged, this, [this] { printLine(u"route "_s + _router->location()); });
    connect(&_splashBoot, &SplashBoot::stopShown, this,
            [](const QString &reason) { printLine(u"dialog "_s + reason); });
    _windowHook = new WindowTestHook(_engine.get(), this);
    _stdinNotifier = new QSocketNotifier(fileno(stdin), QSocketNotifier::Read, this);
    connect(_stdinNotifier, &QSocketNotifier::activated, this, &ReelmondeApp::readTestCommands);
}

void ReelmondeApp::readTestCommands()
{
    // Reads what is there without stdio's buffer, which would hold back lines the notifier never reports.
    char chunk[4096];
    const ssize_t got = ::read(fileno(stdin), chunk, sizeof chunk);
    if (got <= 0) {
        _stdinNotifier->setEnabled(false);
        return;
    }
    _stdinBuffer.append(chunk, got);
    qsizetype end;
    while ((end = _stdinBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = _stdinBuffer.left(end).trimmed();
        _stdinBuffer.remove(0, end + 1);
        if (line == "close-dialog")
            closeStopDialog();
        else if (!_windowHook->run(line))
            printLine(u"hook-error unknown command "_s + QString::fromUtf8(line));
    }
}

void ReelmondeApp::closeStopDialog()
{
    for (QObject *root : _engine->rootObjects()) {
        if (QObject *dialog = root->findChild<QObject *>(u"splashStopDialog"_s))
            QMetaObject::invokeMethod(dialog, "close");
    }
}
