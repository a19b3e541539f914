#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class AppNavigation;
class AppRouter;

/// The member's unread messages and notifications, which the app bar's counting buttons show, and those
/// buttons' pages: each refreshes its own count once it closes. The home feed's timer keeps them fresh.
class HomeUnreadCounts : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(int unreadMessagesCount READ unreadMessagesCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int unreadNotificationsCount READ unreadNotificationsCount NOTIFY countsChanged FINAL)

public:
    explicit HomeUnreadCounts(QObject *parent = nullptr);

    void classBegin() override { }
    /// Takes the router and navigation of the page's engine unless a test set them.
    void componentComplete() override;

    void setRouter(AppRouter *router) { _router = router; }
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }

    int unreadMessagesCount() const { return _unreadMessagesCount; }
    int unreadNotificationsCount() const { return _unreadNotificationsCount; }

    QCoro::Task<> refreshUnreadNotifications();
    QCoro::Task<> refreshUnreadMessages();
    /// Both counts at once.
    void refresh();

    /// The counting buttons: the page, and its own count refreshed once it closes.
    Q_INVOKABLE void openConversations();
    Q_INVOKABLE void openNotifications();
    /// The text of an unread badge: empty (no badge) below 1, the number below 10, else "9+".
    Q_INVOKABLE static QString badgeText(int count);

Q_SIGNALS:
    void countsChanged();

private:
    QCoro::Task<> openCountingPage(bool messages);

    QPointer<AppRouter> _router;
    QPointer<AppNavigation> _navigation;
    int _unreadNotificationsCount = 0;
    int _unreadMessagesCount = 0;
};
