/*
 * Turns requests to open a page into router calls, and turns route states back into the properties
 * of the pages. The push methods are coroutines that check their input, await the router and
 * return its result; many open methods wrap them for QML, either passing the result to a callback
 * or dropping it. Other open methods push a page directly. The FromRoute builders read the same
 * extra keys that the push methods write, so both sides must change together. Without a router
 * nothing is opened.
 */
#include "shell/routing/app_navigation.h"

#include "core/url_encoding.h"
#include "shell/qml_callback.h"
#include "shell/record_field.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/routing/app_routes.h"
#include "shell/shell_services.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

AppNavigation::AppNavigation(AppRouter *router, QObject *parent)
    : QObject(parent)
    , _router(router)
{
}

AppNavigation *AppNavigation::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *navigation = ShellServices::fromEngine(qmlEngine)->navigation();
    // The shell services hand out this one object, so the QML engine must not delete it as its own
    // singleton.
    QQmlEngine::setObjectOwnership(navigation, QQmlEngine::CppOwnership);
    return navigation;
}

QCoro::Task<QVariant> AppNavigation::pushLibraryEntry(int entryId, std::optional<LibraryEntryRouteExtra> extra)
{
    // Refused input ends the task at once with an invalid value, so a waiting callback is still
    // called.
    if (entryId <= 0 || !_router)
        co_return QVariant();
    // Built before the await: GCC mis-evaluates a conditional inside a co_await operand.
    QVariant extraValue;
    if (extra)
        extraValue = QVariant::fromValue(*extra);
    co_return co_await _router->push(AppRoutes::libraryEntryOf(entryId), extraValue);
}

QCoro::Task<QVariant> AppNavigation::pushPublicProfile(QString username, std::optional<PublicProfileRouteExtra> extra)
{
    // The trimmed name is both tested and used for the path, so a name of spaces opens nothing and
    // " anna " opens the page of "anna".
    const QString trimmed = username.trimmed();
    if (trimmed.isEmpty() || !_router)
        co_return QVariant();
    QVariant extraValue;
    if (extra)
        extraValue = QVariant::fromValue(*extra);
    co_return co_await _router->push(AppRoutes::publicProfileOf(trimmed), extraValue);
}

QCoro::Task<QVariant> AppNavigation::pushPublicProfileById(int userId)
{
    if (userId <= 0 || !_router)
        co_return QVariant();
    co_return co_await _router->push(AppRoutes::publicProfileByIdOf(userId));
}

QCoro::Task<QVariant> AppNavigation::pushPlayerPage(QVariantMap properties)
{
    if (!_router)
        co_return QVariant();
    QCoro::Task<QVariant> page
        = _router->pushPage(pageSource(u"Pages/Player/LibraryAportePlayerPage.qml"_s), properties);
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::replaceWithPlayerPage(QVariantMap properties)
{
    // Takes the same properties as pushPlayerPage but replaces the top page, so going back does
    // not return to the page that was there.
    if (!_router)
        co_return QVariant();
    QCoro::Task<QVariant> page
        = _router->replaceTopPage(pageSource(u"Pages/Player/LibraryAportePlayerPage.qml"_s), properties);
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::pushMediaSettingsPage()
{
    if (!_router)
        co_return QVariant();
    QCoro::Task<QVariant> page = _router->pushPage(pageSource(u"Pages/Settings/media/MediaSettingsPage.qml"_s));
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::pushPrivateChat(int userId, QString username, QString avatarUrl)
{
    if (userId <= 0 || !_router)
        co_return QVariant();
    // Only the id is part of the path; the name and picture travel beside it as the route's extra.
    const QVariantMap extra {{u"username"_s, username}, {u"avatarUrl"_s, avatarUrl}};
    QCoro::Task<QVariant> page = _router->push(AppRoutes::privateChatOf(userId), extra);
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::pushNotificationsPage()
{
    if (!_router)
        co_return QVariant();
    QCoro::Task<QVariant> page = _router->pushPage(pageSource(u"Pages/Inbox/notifications/NotificationsPage.qml"_s));
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::pushGeneralSettings()
{
    if (!_router)
        co_return QVariant();
    QCoro::Task<QVariant> page = _router->pushPage(pageSource(u"Pages/Settings/general/GeneralSettingsPage.qml"_s));
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::pushImportData()
{
    if (!_router)
        co_return QVariant();
    QCoro::Task<QVariant> page = _router->pushPage(pageSource(u"Pages/Import/ImportDataPage.qml"_s));
    co_return co_await std::move(page);
}

QCoro::Task<QVariant> AppNavigation::pushLibraryBrowse(QVariantMap query, QString defaultOrderby)
{
    // An empty query is refused before the default order is considered, so a default order alone
    // opens nothing.
    if (query.isEmpty() || !_router)
        co_return QVariant();
    const QString orderby = defaultOrderby.trimmed();
    // The default fills in only for a missing or blank order. With {"genre": "drama"} and the
    // default "title" the location becomes "/library?genre=drama&orderby=title"; a query that
    // already names an order keeps it. The query is a copy, so the caller's map is unchanged.
    if (query.value(u"orderby"_s).toString().trimmed().isEmpty() && !orderby.isEmpty())
        query.insert(u"orderby"_s, orderby);
    // Every key and value percent-encoded, so that a studio called "Tom & Jerry" stays one value.
    QStringList pairs;
    // A QVariantMap is walked in key order, so equal queries give the same location.
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        pairs.append(encodeUriComponent(it.key()) + u'=' + encodeUriComponent(it.value().toString()));
    const QString location = u"/library?"_s + pairs.join(u'&');
    co_return co_await _router->push(location);
}

QCoro::Task<QVariant> AppNavigation::pushLibraryList(QString listKey, QString listTitle, int listOwnerId,
                                                     QString listOwnerName)
{
    // The key decides whether this is a list at all: libraryPageFromRoute ignores the other list
    // values when it is blank.
    const QString key = listKey.trimmed();
    if (key.isEmpty() || !_router)
        co_return QVariant();
    // These keys are read back by libraryPageFromRoute. A negative owner id becomes 0.
    const QVariantMap extra {{u"listKey"_s, key},
                             {u"listTitle"_s, listTitle},
                             {u"listOwnerId"_s, std::max(0, listOwnerId)},
                             {u"listOwnerName"_s, listOwnerName}};
    QCoro::Task<QVariant> page = _router->push(AppRoutes::library, extra);
    co_return co_await std::move(page);
}

void AppNavigation::openLibraryBrowse(const QVariantMap &query, const QString &defaultOrderby)
{
    // An empty QJSValue is not callable, so deliverToCallback drops the result.
    deliverToCallback(pushLibraryBrowse(query, defaultOrderby), this, QJSValue());
}

void AppNavigation::openLibraryList(const QString &listKey, const QString &listTitle, int listOwnerId,
                                    const QString &listOwnerName)
{
    deliverToCallback(pushLibraryList(listKey, listTitle, listOwnerId, listOwnerName), this, QJSValue());
}

void AppNavigation::openLibraryEntry(int entryId, const QVariant &extra, const QJSValue &onResult)
{
    // The push starts while this argument is evaluated; only the delivery of its result waits. The
    // result is dropped if this object is destroyed first.
    deliverToCallback(pushLibraryEntry(entryId, LibraryEntryRouteExtra::fromVariant(extra)), this, onResult);
}

void AppNavigation::openPublicProfile(const QString &username, const QVariant &extra, const QJSValue &onResult)
{
    deliverToCallback(pushPublicProfile(username, PublicProfileRouteExtra::fromVariant(extra)), this, onResult);
}

void AppNavigation::openPublicProfileById(int userId, const QJSValue &onResult)
{
    deliverToCallback(pushPublicProfileById(userId), this, onResult);
}

QCoro::Task<QVariant> AppNavigation::pushAccountProfile(bool editing)
{
    if (!_router)
        co_return QVariant();
    // Read back under the same key by accountProfilePageFromRoute.
    const QVariantMap extra {{u"editing"_s, editing}};
    QCoro::Task<QVariant> page = _router->push(AppRoutes::accountProfile, extra);
    co_return co_await std::move(page);
}

void AppNavigation::openAccountProfile(bool editing, const QJSValue &onClosed)
{
    deliverToCallback(pushAccountProfile(editing), this, onClosed);
}

void AppNavigation::openLibraryResult(const QVariantMap &properties)
{
    // Only the presence of the key is checked, not its value; the properties go to the page as
    // they are.
    if (_router && properties.contains(u"entry"_s))
        _router->pushPage(pageSource(u"Pages/Entry/LibraryEntryNavigatorPage.qml"_s), properties);
}

void AppNavigation::openContactPage()
{
    // The returned task is dropped here and in the similar methods below: a QCoro task runs
    // without being awaited, and nobody needs the page's result.
    if (_router)
        _router->pushPage(pageSource(u"Pages/Help/ContactPage.qml"_s));
}

void AppNavigation::openFaqPage()
{
    if (_router)
        _router->pushPage(pageSource(u"Pages/Help/FaqPage.qml"_s));
}

void AppNavigation::openVersionChangeLog()
{
    if (_router)
        _router->pushPage(pageSource(u"Pages/Help/VersionChangeLogPage.qml"_s));
}

void AppNavigation::openGeneralSettings()
{
    pushGeneralSettings();
}

void AppNavigation::openImportData()
{
    pushImportData();
}

void AppNavigation::openTicketManager(int initialTab)
{
    if (_router)
        _router->pushPage(pageSource(u"Pages/Tickets/manager/TicketManagePage.qml"_s), {{u"initialTab"_s, initialTab}});
}

void AppNavigation::openCommunityPage(HomePageTable::Page page)
{
    if (!_router)
        return;
    // The table supplies both the source and the properties, so the roulette and ticket methods
    // below differ only in the value they pass.
    const RoutePage pushed = HomePageTable::pushedPage(page);
    _router->pushPage(pushed.source, pushed.properties);
}

void AppNavigation::openRoulette()
{
    openCommunityPage(HomePageTable::Page::Roulette);
}

void AppNavigation::openTicketHistory()
{
    openCommunityPage(HomePageTable::Page::TicketHistory);
}

void AppNavigation::openTicketsHowItWorks()
{
    openCommunityPage(HomePageTable::Page::TicketsHowItWorks);
}

void AppNavigation::openMediaSettingsPage()
{
    pushMediaSettingsPage();
}

// Goes back by one step, trying in turn: the router's top page, the top overlay, then the home
// route. The first one that succeeds ends the call, so one press never closes two things.
void AppNavigation::popOrGoHome()
{
    if (!_router)
        return;
    if (_router->pop())
        return;
    // Stays false when there is no host or the call to closeTop fails, and the way back then
    // continues to the home route.
    bool closed = false;
    if (_overlayHost)
        QMetaObject::invokeMethod(_overlayHost, "closeTop", Q_RETURN_ARG(bool, closed));
    if (closed)
        return;
    // Already at home there is nowhere left to go, so the decision is left to whoever listens to
    // the signal.
    if (_router->location() == AppRoutes::home)
        Q_EMIT homeBackRequested();
    else
        _router->go(AppRoutes::home);
}

void AppNavigation::setOverlayHost(QObject *host)
{
    _overlayHost = host;
}

// An invalid QVariant reaches QML as undefined; this makes an absent value an explicit null
// instead.
static QVariant orNull(const QVariant &value)
{
    return value.isValid() ? value : QVariant::fromValue(nullptr);
}

QVariantMap AppNavigation::accountProfilePageFromRoute(const RouteState &state)
{
    // An extra that is missing or not a map reads as an empty map, so the page then opens without
    // editing.
    return {{u"editing"_s, state.extra.toMap().value(u"editing"_s).toBool()}};
}

QVariantMap AppNavigation::libraryPageFromRoute(const RouteState &state)
{
    QVariantMap query;
    // If a key occurs more than once, the last value replaces the earlier ones.
    for (const auto &[key, value] : state.query)
        query.insert(key, value);
    QVariantMap properties {{u"initialBrowseQuery"_s, query}};
    const QVariantMap extra = state.extra.toMap();
    // A location opened without a list key, such as one from pushLibraryBrowse, gets only the
    // browse query; the list properties are left out entirely rather than set empty.
    if (const QString listKey = extra.value(u"listKey"_s).toString().trimmed(); !listKey.isEmpty()) {
        properties.insert(u"listKey"_s, listKey);
        properties.insert(u"listTitle"_s, extra.value(u"listTitle"_s).toString());
        // Limited again here, because the extra may come from a caller other than pushLibraryList.
        properties.insert(u"listOwnerId"_s, std::max(0, extra.value(u"listOwnerId"_s).toInt()));
        properties.insert(u"listOwnerName"_s, extra.value(u"listOwnerName"_s).toString());
    }
    return properties;
}

QVariantMap AppNavigation::libraryEntryPageFromRoute(const RouteState &state)
{
    const std::optional<LibraryEntryRouteExtra> extra = LibraryEntryRouteExtra::fromVariant(state.extra);
    // Path text that is not a decimal number gives 0. An id in the extra takes precedence: path
    // "7" with an extra for entry 42 opens 42.
    int entryId = decimalOrZero(state.params.value(u"id"_s).toString());
    if (extra && extra->entryId())
        entryId = *extra->entryId();
    // A route names a single entry, so the paging properties describe a first page without entries
    // or query. What the extra does not supply becomes null.
    return {{u"entry"_s, orNull(extra ? extra->entry : QVariant())},
            {u"entryId"_s, entryId},
            {u"libraryPage"_s, 1},
            {u"indexInPage"_s, 0},
            {u"pageEntries"_s, QVariantList()},
            {u"pageSize"_s, 64},
            {u"query"_s, QVariantMap()},
            {u"siblingEntries"_s, orNull(extra ? extra->siblingEntries : QVariant())},
            {u"siblingIndex"_s, orNull(extra ? extra->siblingIndex : QVariant())},
            {u"scrollToReviewId"_s, orNull(extra ? extra->scrollToReviewId : QVariant())}};
}

// Shared by both profile routes, which add username and userId themselves. Without an extra the
// first tab, 0, is chosen and the rest is null.
static QVariantMap profileProperties(const std::optional<PublicProfileRouteExtra> &extra)
{
    return {{u"initialTab"_s, extra ? extra->initialTab : 0},
            {u"initialUser"_s, orNull(extra ? extra->user : QVariant())},
            {u"carouselUsers"_s, orNull(extra ? extra->carouselUsers : QVariant())},
            {u"carouselIndex"_s, orNull(extra ? extra->carouselIndex : QVariant())}};
}

QVariantMap AppNavigation::publicProfilePageFromRoute(const RouteState &state)
{
    QVariantMap properties = profileProperties(PublicProfileRouteExtra::fromVariant(state.extra));
    properties.insert(u"username"_s, state.params.value(u"username"_s).toString());
    // On this route the name identifies the member, so the id is explicitly null.
    properties.insert(u"userId"_s, QVariant::fromValue(nullptr));
    return properties;
}

QVariantMap AppNavigation::publicProfileByIdPageFromRoute(const RouteState &state)
{
    const std::optional<PublicProfileRouteExtra> extra = PublicProfileRouteExtra::fromVariant(state.extra);
    QVariantMap properties = profileProperties(extra);
    // The reverse of the route by name: the id from the path identifies the member, 0 when it is
    // not a number, and the name is only what the extra happens to know, else empty.
    properties.insert(u"userId"_s, decimalOrZero(state.params.value(u"id"_s).toString()));
    properties.insert(u"username"_s, extra ? extra->username() : QString());
    return properties;
}

QCoro::Task<> navigateToPublicProfileById(AppNavigation *navigation, int userId)
{
    // The pointer must be tested before the member call; the id is tested here as well, so a
    // refused one starts no second coroutine. The task ends only when the push has delivered its
    // result, which is discarded.
    if (userId > 0 && navigation)
        co_await navigation->pushPublicProfileById(userId);
}
