#pragma once

#include "page/inbox/notifications/notification_list_model.h"
#include "widget/kit/load/paged_list.h"
#include "widget/kit/load/request_turn.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>

/// The member's notifications: pages of 20, further pages while scrolling or while the rows do not fill the
/// view (the kit's paged list, whose one generation keeps a further page asked before a reload off the
/// reloaded list), marking one or all read, deleting all. A failed first page is reported in a snack bar and
/// leaves the list as it was; with nothing to show, the page shows the failure with Retry. Lives as long as
/// its page; continuations check it is still there.
class NotificationsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The loaded notifications.
    Q_PROPERTY(NotificationListModel *notifications READ notifications CONSTANT FINAL)
    /// Their pages: the first page's wait, the further pages, the fill check and the row under the list.
    Q_PROPERTY(PagedList *pages READ pages CONSTANT FINAL)
    /// A mark or a deletion is in flight (the page is covered).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    /// The site's total from the last first page that loaded.
    Q_PROPERTY(int total READ total NOTIFY totalChanged FINAL)
    /// No notification is loaded.
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged FINAL)
    /// The mark-all action shows: notifications are loaded and not all of them are read.
    Q_PROPERTY(bool markAllShown READ markAllShown NOTIFY listChanged FINAL)

public:
    /// The further page loads when the list is scrolled this close to its end.
    static constexpr qreal scrollTrigger = 200;

    explicit NotificationsController(QObject *parent = nullptr);
    ~NotificationsController() override;

    void classBegin() override { }
    /// Takes the page engine's kit unless a test set one, and starts.
    void componentComplete() override;

    NotificationListModel *notifications() { return &_notifications; }
    PagedList *pages() { return &_pages; }
    bool loading() const { return _pages.loading(); }
    bool busy() const { return _actionTurn.busy(); }
    bool loadingMore() const { return _pages.loadingMore(); }
    bool more() const { return _pages.hasMore(); }
    int total() const { return _total; }
    bool empty() const { return _notifications.isEmpty(); }
    bool markAllShown() const { return !_notifications.isEmpty() && !_notifications.allRead(); }
    PagedList::Footer footer() const { return _pages.footer(); }
    bool fillCheckArmed() const { return _pages.fillCheckArmed(); }
    /// Number of the last page loaded.
    int page() const { return _pages.nextPage() - 1; }

    void setUiKit(UiKit *kit) { _kit = kit; }
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    /// The first load; runs once.
    void start();

    /// The app bar's refresh action shows only on a window wider than 800 px.
    Q_INVOKABLE static bool refreshActionShown(qreal windowWidth) { return windowWidth > 800; }
    /// The app bar's title: `label`, followed by the total in brackets when it is 1 or more.
    Q_INVOKABLE static QString titleText(const QString &label, int total);

    /// Loads the first page again, replacing the list when it arrives.
    Q_INVOKABLE void reload() { _pages.reload(); }
    /// The list scrolled: within 200 px of its end, the next page loads.
    void scrolled(qreal position, qreal maximumExtent) { _pages.scrolled(position, maximumExtent); }
    /// A tap on row `row`: an unread notification with an id is marked read.
    Q_INVOKABLE void activate(int row);
    /// Asks for confirmation, then marks every notification read.
    Q_INVOKABLE void confirmMarkAll();
    /// Asks for confirmation (destructive), then deletes every notification and reloads.
    Q_INVOKABLE void confirmDeleteAll();

Q_SIGNALS:
    void busyChanged();
    void totalChanged();
    void listChanged();

private:
    QCoro::Task<QVariantMap> fetchPage(PagedList::Request request);
    PagedList::Outcome applyPage(const QVariantMap &answer, PagedList::Request request);
    QCoro::Task<> markRead(int id);
    QCoro::Task<> markAllAfterConfirmation();
    QCoro::Task<> deleteAllAfterConfirmation();
    QCoro::Task<> deleteAll();

    void applyMark(const QVariantMap &answer, int id);
    void applyDeletion(const QVariantMap &answer);
    void showSnack(const QString &text, int type);

    NotificationListModel _notifications;
    PagedList _pages;
    QPointer<UiKit> _kit;
    /// The mark or deletion in flight.
    RequestTurn _actionTurn;
    bool _started = false;
    int _total = 0;
};
