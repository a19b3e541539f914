#pragma once

#include "model/member/reelmonde_user.h"

#include "shell/app_session.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

/// The member's side of the home page's app bar: who is signed in (for the user button, the panel's
/// header and the feed's shortcut card), the panel's width, its entries' pages, the own profile and the
/// logout. The panel refreshes the member shown after the settings, account and content pages close.
class HomeUserPanel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// The signed-in member as last read (a blank member when signed out).
    Q_PROPERTY(ReelmondeUser member READ member NOTIFY memberChanged FINAL)
    /// The panel header's name: the display name, or the user name when it is empty.
    Q_PROPERTY(QString headerName READ headerName NOTIFY memberChanged FINAL)
    /// The shortcut card's name: the trimmed display name, or the user name when that is empty.
    Q_PROPERTY(QString cardName READ cardName NOTIFY memberChanged FINAL)
    /// The feed shows the shortcut card: the member's trimmed user name is not empty.
    Q_PROPERTY(bool hasShortcutCard READ hasShortcutCard NOTIFY memberChanged FINAL)
    /// The application's version, for the panel's settings row.
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT FINAL)

public:
    explicit HomeUserPanel(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the router, navigation, session and kit of the page's engine unless a test set them.
    void componentComplete() override;

    void setRouter(AppRouter *router) { _router = router; }
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }
    void setSession(AppSession *session) { _session = session; }
    void setUiKit(UiKit *kit) { _kit = kit; }

    ReelmondeUser member() const { return _member; }
    QString headerName() const;
    QString cardName() const;
    QString appVersion() const;
    bool hasShortcutCard() const { return !_member.username.trimmed().isEmpty(); }

    /// The panel's width in a window `windowWidth` wide: 40 % on the wide layout, else 85 %.
    Q_INVOKABLE static qreal panelWidth(qreal windowWidth);

    /// Reads the signed-in member again (a changed name or picture shows at once).
    Q_INVOKABLE void refreshUserChrome();
    Q_INVOKABLE void openGeneralSettings();
    Q_INVOKABLE void openAccountSettings();
    Q_INVOKABLE void openMediaSettings();
    Q_INVOKABLE void openImportData();
    Q_INVOKABLE void openFaq();
    Q_INVOKABLE void openContact();
    /// The panel header: the profile of the user name as it stands (untrimmed), on its first tab.
    Q_INVOKABLE void openProfileFromHeader();
    /// The shortcut card: the profile of the trimmed user name; nothing for a blank one.
    Q_INVOKABLE void navigateToMyProfile();
    /// Asks, then signs out and goes to "/login" (also when the page is gone meanwhile).
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void memberChanged();
    /// The member said no to the logout question: the panel stays as it is.
    void logoutCancelled();

private:
    QCoro::Task<> openAndRefresh(QCoro::Task<QVariant> page);
    QCoro::Task<> pushProfile(QString username);
    QCoro::Task<> logoutAfterQuestion();

    QPointer<AppRouter> _router;
    QPointer<AppNavigation> _navigation;
    QPointer<AppSession> _session;
    QPointer<UiKit> _kit;
    ReelmondeUser _member;
};
