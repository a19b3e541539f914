#pragma once

#include "shell/routing/home_page_table.h"
#include "shell/routing/library_entry_route_extra.h"
#include "shell/routing/public_profile_route_extra.h"
#include "shell/routing/route_state.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class QJSEngine;
class QQmlEngine;

class AppRouter;

/// The navigation functions every page uses to open entries and profiles, go back or go home.
class AppNavigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppNavigation(AppRouter *router, QObject *parent = nullptr);

    static AppNavigation *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Completes with the entry page's result; ids below 1 push nothing and complete with nothing.
    QCoro::Task<QVariant> pushLibraryEntry(int entryId, std::optional<LibraryEntryRouteExtra> extra = {});
    /// The name is trimmed; an empty one pushes nothing and completes with nothing.
    QCoro::Task<QVariant> pushPublicProfile(QString username, std::optional<PublicProfileRouteExtra> extra = {});
    QCoro::Task<QVariant> pushPublicProfileById(int userId);
    /// Pushes the player page with its start properties; completes when it is closed, after the episodes that
    /// replaced it, if any.
    QCoro::Task<QVariant> pushPlayerPage(QVariantMap properties);
    /// Puts a player page with its start properties in place of the top page (the next episode); completes
    /// when it is closed.
    QCoro::Task<QVariant> replaceWithPlayerPage(QVariantMap properties);
    /// Pushes "My content"; completes when it is closed.
    QCoro::Task<QVariant> pushMediaSettingsPage();
    /// Pushes the general settings; completes when they are closed.
    QCoro::Task<QVariant> pushGeneralSettings();
    /// Pushes the data import page; completes when it is closed.
    QCoro::Task<QVariant> pushImportData();
    /// Pushes the account page, in editing mode when `editing`; completes when it is closed.
    QCoro::Task<QVariant> pushAccountProfile(bool editing);
    /// Pushes the chat with member `userId`, whose name and picture its app bar shows; ids below 1 push
    /// nothing. Completes when it is closed.
    QCoro::Task<QVariant> pushPrivateChat(int userId, QString username, QString avatarUrl);
    /// Pushes the member's notifications; completes when they are closed.
    QCoro::Task<QVariant> pushNotificationsPage();

    /// Opens an entry page; `onResult`, when callable, gets the page's result.
    Q_INVOKABLE void openLibraryEntry(int entryId, const QVariant &extra = {}, const QJSValue &onResult = {});
    /// Opens a profile by user name; `onResult`, when callable, gets the page's result.
    Q_INVOKABLE void openPublicProfile(const QString &username, const QVariant &extra = {},
                                       const QJSValue &onResult = {});
    /// Opens a profile by member id; `onResult`, when callable, gets the page's result.
    Q_INVOKABLE void openPublicProfileById(int userId, const QJSValue &onResult = {});
    /// Pushes the library page at "/library" with the browse query as its initial query (each push stacks one
    /// more page). The default sort, when not blank, is added unless the query has a non-blank "orderby".
    /// An empty query pushes nothing.
    QCoro::Task<QVariant> pushLibraryBrowse(QVariantMap query,
                                            QString defaultOrderby = QStringLiteral("rating_average_desc"));
    /// Pushes the library page at "/library" browsing one member list; its title and owner's name label the
    /// list chip. Owner id 0 browses the signed-in member's list. A blank key pushes nothing.
    QCoro::Task<QVariant> pushLibraryList(QString listKey, QString listTitle, int listOwnerId, QString listOwnerName);

    /// Opens the library with a browse query (an entry page's person, term, saga or similar entries).
    Q_INVOKABLE void openLibraryBrowse(const QVariantMap &query,
                                       const QString &defaultOrderby = QStringLiteral("rating_average_desc"));
    /// Opens the library on one member list (a profile's lists).
    Q_INVOKABLE void openLibraryList(const QString &listKey, const QString &listTitle, int listOwnerId = 0,
                                     const QString &listOwnerName = {});
    /// Pushes the entry page of one library result with the properties the library computed for it (the
    /// entry, its result block and the whole loaded list); nothing without an entry.
    Q_INVOKABLE void openLibraryResult(const QVariantMap &properties);
    /// Pushes the support page (channels, legal pages) on top of the current page.
    Q_INVOKABLE void openContactPage();
    /// Pushes the frequently asked questions on top of the current page.
    Q_INVOKABLE void openFaqPage();
    /// Pushes the history of the application's versions on top of the current page.
    Q_INVOKABLE void openVersionChangeLog();
    /// Opens the account page, in editing mode when `editing`; `onClosed`, when callable, runs once it closes.
    Q_INVOKABLE void openAccountProfile(bool editing = false, const QJSValue &onClosed = {});
    /// Pushes the general settings (theme, language, week start, date format, title display) on top of the
    /// current page.
    Q_INVOKABLE void openGeneralSettings();
    /// Pushes the data import page (a film history from another service) on top of the current page.
    Q_INVOKABLE void openImportData();
    /// Pushes "My content", the member's media servers with their status, on top of the current page.
    Q_INVOKABLE void openMediaSettingsPage();
    /// Pushes the ticket manager on tab `initialTab` (0 Buy; clamped to the tabs present).
    Q_INVOKABLE void openTicketManager(int initialTab = 0);
    /// Pushes one of the home page's community pages as a page of its own (not embedded).
    Q_INVOKABLE void openCommunityPage(HomePageTable::Page page);
    /// Pushes the daily roulette on top of the current page.
    Q_INVOKABLE void openRoulette();
    /// Pushes the ticket history of the whole community (the tickets menu's entry) on top of the current page.
    Q_INVOKABLE void openTicketHistory();
    /// Pushes the page that explains tickets, ranks, badges and the rules, with an app bar of its own.
    Q_INVOKABLE void openTicketsHowItWorks();
    /// The back request (app-bar back, mouse Back button, Alt+Left): goes back one page; else closes the
    /// overlay host's top dialog or sheet; else, on "/home", tells the home page (`homeBackRequested`);
    /// else goes to "/home".
    Q_INVOKABLE void popOrGoHome();
    /// The item whose `closeTop()` closes the topmost dialog or sheet opened outside the router,
    /// answering true when it closed one.
    Q_INVOKABLE void setOverlayHost(QObject *host);

Q_SIGNALS:
    /// A back request reached "/home" with nothing to pop or close: the home page asks before the
    /// application closes.
    void homeBackRequested();

public:
    /// {initialBrowseQuery}: the location's query; with a list extra also {listKey, listTitle, listOwnerId,
    /// listOwnerName}.
    static QVariantMap libraryPageFromRoute(const RouteState &state);
    static QVariantMap libraryEntryPageFromRoute(const RouteState &state);
    static QVariantMap publicProfilePageFromRoute(const RouteState &state);
    static QVariantMap publicProfileByIdPageFromRoute(const RouteState &state);
    /// {editing}: true only when the navigation's extra asks for it.
    static QVariantMap accountProfilePageFromRoute(const RouteState &state);

private:
    QPointer<AppRouter> _router;
    QPointer<QObject> _overlayHost;
};

/// Opens the profile of member `userId` when the id is above 0.
QCoro::Task<> navigateToPublicProfileById(AppNavigation *navigation, int userId);
