#include "page/home/feed/home_unread_counts.h"

#include "api/reelmonde_api.h"
#include "api/reelmonde_home_feeds_api.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_routes.h"
#include "shell/shell_services.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

HomeUnreadCounts::HomeUnreadCounts(QObject *parent)
    : QObject(parent)
{
}

void HomeUnreadCounts::componentComplete()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return;
    ShellServices *shell = ShellServices::fromEngine(engine);
    if (!_router)
        _router = shell->router();
    if (!_navigation)
        _navigation = shell->navigation();
}

QString HomeUnreadCounts::badgeText(int count)
{
    if (count < 1)
        return {};
    return count < 10 ? QString::number(count) : u"9+"_s;
}

void HomeUnreadCounts::refresh()
{
    refreshUnreadNotifications();
    refreshUnreadMessages();
}

QCoro::Task<> HomeUnreadCounts::refreshUnreadNotifications()
{
    QPointer<HomeUnreadCounts> self(this);
    QCoro::Task<int> request = ReelmondeHomeFeedsApi::getUnreadNotificationsCount();
    const int count = co_await std::move(request);
    if (!self || _unreadNotificationsCount == count)
        co_return;
    _unreadNotificationsCount = count;
    Q_EMIT countsChanged();
}

QCoro::Task<> HomeUnreadCounts::refreshUnreadMessages()
{
    QPointer<HomeUnreadCounts> self(this);
    QCoro::Task<int> request = ReelmondeApi::getUnreadMessagesCount();
    const int count = co_await std::move(request);
    if (!self || _unreadMessagesCount == count)
        co_return;
    _unreadMessagesCount = count;
    Q_EMIT countsChanged();
}

void HomeUnreadCounts::openConversations()
{
    openCountingPage(true);
}

void HomeUnreadCounts::openNotifications()
{
    openCountingPage(false);
}

QCoro::Task<> HomeUnreadCounts::openCountingPage(bool messages)
{
    if (!_router || (!messages && !_navigation))
        co_return;
    QPointer<HomeUnreadCounts> self(this);
    // The conversations have a path of their own; the notifications are a page without one.
    QCoro::Task<QVariant> page
        = messages ? _router->push(AppRoutes::conversations) : _navigation->pushNotificationsPage();
    co_await std::move(page);
    if (!self)
        co_return;
    if (messages)
        self->refreshUnreadMessages();
    else
        self->refreshUnreadNotifications();
}
