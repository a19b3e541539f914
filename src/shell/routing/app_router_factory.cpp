/*
 * Builds the application's router from a table of path patterns and QML pages, a sign-in redirect
 * and an error page. For each navigation the router first asks the redirect, which may try to
 * restore a stored session, and then calls the builder of the matching route. Builders turn the
 * path parameters, query and extra of the route state into the page's initial properties, mostly
 * through AppNavigation's static functions.
 */
#include "shell/routing/app_router_factory.h"

#include "shell/record_field.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_routes.h"
#include "shell/session_gate.h"

using namespace Qt::StringLiterals;

bool isAuthPath(const QString &path)
{
    return path == AppRoutes::login || path == AppRoutes::registration || path == AppRoutes::forgotPassword;
}

bool isPublicProfilePath(const QString &path)
{
    // The trailing slash matters: "/user/anna" is public, while "/user" and "/users" are not.
    return path.startsWith(u"/user/"_s) || path.startsWith(u"/user-id/"_s);
}

// The router calls this again for each target it returns, so the targets must settle. A signed-out
// visitor to "/library/12" without a stored session gets "/login", which then stays because it is
// a sign-in path.
QCoro::Task<std::optional<QString>> appRedirect(QPointer<SessionGate> gate, QString path)
{
    if (!gate)
        co_return std::nullopt;
    // The splash, sign-in and public profile paths open without a restore attempt. Other paths try
    // one on each navigation while signed out.
    if (!gate->isSignedIn() && path != AppRoutes::splash && !isAuthPath(path) && !isPublicProfilePath(path)) {
        bool restored = false;
        try {
            restored = co_await gate->restoreSession();
        } catch (const std::exception &) {
            // A store that cannot be read counts as no stored sign-in.
        }
        // The gate may have been destroyed while the restore was suspended, so it is checked again
        // before further use.
        if (!gate)
            co_return std::nullopt;
        if (!restored)
            co_return AppRoutes::login;
    }
    if (gate->isSignedIn() && isAuthPath(path))
        co_return AppRoutes::home;
    co_return std::nullopt;
}

QUrl pageSource(const QString &relativePath)
{
    // The prefix ends in a slash, so the relative path must start without one.
    return QUrl(u"qrc:/qt/qml/Reelmonde/"_s + relativePath);
}

static QVariantMap chatProperties(const RouteState &state)
{
    // Only the id is part of the path; the name and picture travel in the extra and are empty when
    // the chat is opened without it.
    const QVariantMap extra = state.extra.toMap();
    return {{u"userId"_s, decimalOrZero(state.params.value(u"userId"_s).toString())},
            {u"username"_s, extra.value(u"username"_s).toString()},
            {u"avatarUrl"_s, extra.value(u"avatarUrl"_s).toString()}};
}

AppRouter *createAppRouter(SessionGate *gate, QObject *parent)
{
    // The router takes the first match in this order, so a pattern that overlaps another must
    // stand after the more specific one. The name behind a colon is the key under which a builder
    // finds the parameter.
    QList<AppRoute> routes {
        {RoutePattern(AppRoutes::splash),
         [](const RouteState &) {
             return RoutePage {pageSource(u"Pages/Home/splash/SplashScreenPage.qml"_s), {}};
         }},
        {RoutePattern(AppRoutes::login),
         [](const RouteState &) {
             return RoutePage {pageSource(u"Pages/Login/LoginPage.qml"_s), {}};
         }},
        {RoutePattern(AppRoutes::registration),
         [](const RouteState &) {
             return RoutePage {pageSource(u"Pages/Login/RegisterPage.qml"_s), {}};
         }},
        {RoutePattern(AppRoutes::forgotPassword),
         [](const RouteState &) {
             return RoutePage {pageSource(u"Pages/Login/ForgotPasswordPage.qml"_s), {}};
         }},
        {RoutePattern(AppRoutes::home),
         [](const RouteState &) {
             return RoutePage {pageSource(u"Pages/Home/HomePage.qml"_s), {}};
         }},
        {RoutePattern(AppRoutes::library),
         [](const RouteState &state) {
             return RoutePage {pageSource(u"Pages/Library/LibraryPage.qml"_s),
                               AppNavigation::libraryPageFromRoute(state)};
         }},
        {RoutePattern(u"/library/:id"_s),
         [](const RouteState &state) {
             return RoutePage {pageSource(u"Pages/Entry/LibraryEntryNavigatorPage.qml"_s),
                               AppNavigation::libraryEntryPageFromRoute(state)};
         }},
        {RoutePattern(AppRoutes::accountProfile),
         [](const RouteState &state) {
             return RoutePage {pageSource(u"Pages/Account/AccountProfilePage.qml"_s),
                               AppNavigation::accountProfilePageFromRoute(state)};
         }},
        {RoutePattern(u"/user/:username"_s),
         [](const RouteState &state) {
             return RoutePage {pageSource(u"Pages/Profile/PublicUserProfilePage.qml"_s),
                               AppNavigation::publicProfilePageFromRoute(state)};
         }},
        {RoutePattern(u"/user-id/:id"_s),
         [](const RouteState &state) {
             // Both profile routes show the same QML page and differ only in the properties they
             // pass.
             return RoutePage {pageSource(u"Pages/Profile/PublicUserProfilePage.qml"_s),
                               AppNavigation::publicProfileByIdPageFromRoute(state)};
         }},
        {RoutePattern(AppRoutes::conversations),
         [](const RouteState &) {
             return RoutePage {pageSource(u"Pages/Inbox/chat/PrivateConversationsPage.qml"_s), {}};
         }},
        {RoutePattern(u"/chat/:userId"_s),
         [](const RouteState &state) {
             return RoutePage {pageSource(u"Pages/Inbox/chat/PrivateChatPage.qml"_s), chatProperties(state)};
         }},
    };
    // The redirect is stored in the router and may outlive the gate, so it holds a guarded pointer
    // that turns null.
    QPointer<SessionGate> guardedGate(gate);
    return new AppRouter(
        std::move(routes), [guardedGate](QString path) { return appRedirect(guardedGate, std::move(path)); },
        [](const QString &path) {
            // Shown when no route matches and also when the redirect limit is exceeded.
            return RoutePage {pageSource(u"Pages/NotFoundPage.qml"_s), {{u"path"_s, path}}};
        },
        parent);
}
