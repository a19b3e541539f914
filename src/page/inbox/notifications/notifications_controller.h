#pragma once

#include "api/page_request_timeout.h"
#include "page/inbox/notifications/notification_list_model.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

/// The member's notifications: pages of 20, further pages while scrolling or while the rows do not fill
/// the view (the fill check), marking one or all read, deleting all. One load generation covers the first
/// and the further pages, so a further page asked before a reload never lands on the reloaded list; the
/// fill check stops after a further page that added no row. Lives as long as its page; continuations check
/// it is still there.
class NotificationsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The loaded notifications.
    Q_PROPERTY(NotificationListModel *notifications READ notifications CONSTANT FINAL)
    /// The first page is loading (the content is replaced by a spinner).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A mark or a deletion is in flight (the page is covered).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    /// A further page is loading.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged FINAL)
    /// The last page loaded is below the site's page count.
    Q_PROPERTY(bool more READ more NOTIFY moreChanged FINAL)
    /// The site's total from the last first page that loaded.
    Q_PROPERTY(int total READ total NOTIFY totalChanged FINAL)
    /// No notification is loaded.
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged FINAL)
    /// The mark-all action shows: notifications are loaded and not all of them are read.
    Q_PROPERTY(bool markAllShown READ markAllShown NOTIFY listChanged FINAL)
    /// What the row under the list shows.
    Q_PROPERTY(Footer footer READ footer NOTIFY footerChanged FINAL)
    /// The check after layout may still load further pages to fill the view.
    Q_PROPERTY(bool fillCheckArmed READ fillCheckArmed NOTIFY fillCheckArmedChanged FINAL)

public:
    enum class Footer { Spinner, Blank, NoMoreRecords };
    Q_ENUM(Footer)

    /// The further page loads when the list is scrolled this close to its end.
    static constexpr qreal scrollTrigger = 200;

    explicit NotificationsController(QObject *parent = nullptr);
    ~NotificationsController() override;

    void classBegin() override { }
    /// Takes the page engine's kit unless a test set one, and starts.
    void componentComplete() override;

    NotificationListModel *notifications() { return &_notifications; }
    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    bool loadingMore() const { return _loadingMore; }
    bool more() const { return _more; }
    int total() const { return _total; }
    bool empty() const { return _notifications.isEmpty(); }
    bool markAllShown() const { return !_notifications.isEmpty() && !_notifications.allRead(); }
    Footer footer() const;
    bool fillCheckArmed() const { return _fillCheckArmed; }
    /// Number of the last page loaded.
    int page() const { return _page; }

    void setUiKit(UiKit *kit) { _kit = kit; }
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

    /// The first load; runs once.
    void start();

    /// The app bar's refresh action shows only on a window wider than 800 px.
    Q_INVOKABLE static bool refreshActionShown(qreal windowWidth) { return windowWidth > 800; }
    /// The app bar's title: `label`, followed by the total in brackets when it is 1 or more.
    Q_INVOKABLE static QString titleText(const QString &label, int total);

    /// Loads the first page again, replacing the list when it arrives.
    Q_INVOKABLE void reload();
    /// The list scrolled: within 200 px of its end, the next page loads.
    Q_INVOKABLE void scrolled(qreal position, qreal maximumExtent);
    /// The check after layout: `attached` is false while the list is not shown; `maximumExtent` is how far
    /// the list can scroll. Loads the next page while the rows do not fill the view, else disarms itself.
    Q_INVOKABLE void checkFill(bool attached, qreal maximumExtent);
    /// A tap on row `row`: an unread notification with an id is marked read.
    Q_INVOKABLE void activate(int row);
    /// Asks for confirmation, then marks every notification read.
    Q_INVOKABLE void confirmMarkAll();
    /// Asks for confirmation (destructive), then deletes every notification and reloads.
    Q_INVOKABLE void confirmDeleteAll();

Q_SIGNALS:
    void loadingChanged();
    void busyChanged();
    void loadingMoreChanged();
    void moreChanged();
    void totalChanged();
    void listChanged();
    void footerChanged();
    void fillCheckArmedChanged();
    /// The list should be laid out and `checkFill` called with what it then measures.
    void fillCheckRequested();

private:
    QCoro::Task<> fetchFirstPage();
    QCoro::Task<> fetchFurtherPage();
    QCoro::Task<> markRead(int id);
    QCoro::Task<> markAllAfterConfirmation();
    QCoro::Task<> deleteAllAfterConfirmation();
    QCoro::Task<> deleteAll();

    void loadMore();
    /// After the time-out `onTimeout` runs once unless `turn` has moved past `serial` by then.
    void guardTurn(quint64 &turn, quint64 serial, std::function<void()> onTimeout);
    void applyFirstPage(const QVariantMap &answer);
    void applyFurtherPage(const QVariantMap &answer, int requestedPage);
    void applyMark(const QVariantMap &answer, int id);
    void applyDeletion(const QVariantMap &answer);
    void requestFillCheck();
    void showSnack(const QString &text, int type);
    void setLoading(bool loading);
    void setBusy(bool busy);
    void setLoadingMore(bool loading);
    void setMore(bool more);
    void setFillCheckArmed(bool armed);

    NotificationListModel _notifications;
    QPointer<UiKit> _kit;
    std::chrono::milliseconds _requestTimeout = pageRequestTimeout;
    /// Raised by every first-page load: answers of an older generation are dropped.
    quint64 _generation = 0;
    /// Turns of the time-out guards: an answer that arrives ends its guard.
    quint64 _firstTurn = 0;
    quint64 _furtherTurn = 0;
    quint64 _actionTurn = 0;
    bool _started = false;
    bool _loading = true;
    bool _busy = false;
    bool _loadingMore = false;
    bool _more = true;
    bool _fillCheckArmed = true;
    int _total = 0;
    int _page = 1;
    int _totalPages = 1;
};
