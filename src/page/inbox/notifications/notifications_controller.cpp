#include "page/inbox/notifications/notifications_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_home_feeds_api.h"
#include "generated/s.h"

#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// What the site's operation answers for a page it could not fetch: no rows and no page left.
QVariantMap unfetchedPage(int page)
{
    return reelmondeApiNetworkFail({{u"notifications"_s, QVariantList()},
                                    {u"total"_s, 0},
                                    {u"page"_s, page},
                                    {u"per_page"_s, 20},
                                    {u"total_pages"_s, 0}});
}

} // namespace

NotificationsController::NotificationsController(QObject *parent)
    : QObject(parent)
{
    connect(&_notifications, &QAbstractItemModel::rowsInserted, this, &NotificationsController::listChanged);
    connect(&_notifications, &QAbstractItemModel::modelReset, this, &NotificationsController::listChanged);
    connect(&_notifications, &QAbstractItemModel::dataChanged, this, &NotificationsController::listChanged);
}

NotificationsController::~NotificationsController() = default;

void NotificationsController::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    start();
}

void NotificationsController::start()
{
    if (_started)
        return;
    _started = true;
    reload();
}

NotificationsController::Footer NotificationsController::footer() const
{
    if (_loadingMore)
        return Footer::Spinner;
    return _more ? Footer::Blank : Footer::NoMoreRecords;
}

QString NotificationsController::titleText(const QString &label, int total)
{
    return total >= 1 ? label + u" ("_s + QString::number(total) + u')' : label;
}

void NotificationsController::reload()
{
    fetchFirstPage();
}

void NotificationsController::scrolled(qreal position, qreal maximumExtent)
{
    if (position >= maximumExtent - scrollTrigger)
        loadMore();
}

void NotificationsController::checkFill(bool attached, qreal maximumExtent)
{
    if (!_fillCheckArmed || !attached)
        return;
    if (maximumExtent <= 0 && _more && !_loadingMore) {
        loadMore();
        return;
    }
    setFillCheckArmed(false);
}

void NotificationsController::activate(int row)
{
    if (row < 0 || row >= _notifications.size() || _busy)
        return;
    const QVariantMap &notification = _notifications.at(row);
    const int id = NotificationListModel::idOf(notification);
    if (id != 0 && !NotificationListModel::isRead(notification))
        markRead(id);
}

void NotificationsController::confirmMarkAll()
{
    markAllAfterConfirmation();
}

void NotificationsController::confirmDeleteAll()
{
    deleteAllAfterConfirmation();
}

void NotificationsController::loadMore()
{
    if (_loading || _loadingMore || !_more)
        return;
    fetchFurtherPage();
}

void NotificationsController::guardTurn(quint64 &turn, quint64 serial, std::function<void()> onTimeout)
{
    // `turn` is a member of this controller, which the timer's context keeps alive for the lambda.
    QTimer::singleShot(_requestTimeout, this, [&turn, serial, onTimeout = std::move(onTimeout)] {
        if (turn != serial)
            return;
        ++turn;
        onTimeout();
    });
}

QCoro::Task<> NotificationsController::fetchFirstPage()
{
    QPointer<NotificationsController> self(this);
    const quint64 generation = ++_generation;
    // A further page still in flight belongs to the list being replaced.
    ++_furtherTurn;
    setLoadingMore(false);
    setLoading(true);
    setMore(true);
    setFillCheckArmed(true);
    const quint64 turn = ++_firstTurn;
    guardTurn(_firstTurn, turn, [this] {
        ++_generation;
        applyFirstPage(unfetchedPage(1));
    });
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::getNotifications(1);
    const QVariantMap answer = co_await std::move(request);
    if (!self || generation != _generation)
        co_return;
    ++_firstTurn;
    applyFirstPage(answer);
}

QCoro::Task<> NotificationsController::fetchFurtherPage()
{
    QPointer<NotificationsController> self(this);
    const quint64 generation = _generation;
    const quint64 turn = ++_furtherTurn;
    const int requested = _page + 1;
    setLoadingMore(true);
    guardTurn(_furtherTurn, turn, [this, requested] { applyFurtherPage(unfetchedPage(requested), requested); });
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::getNotifications(requested);
    const QVariantMap answer = co_await std::move(request);
    if (!self || generation != _generation || turn != _furtherTurn)
        co_return;
    ++_furtherTurn;
    applyFurtherPage(answer, requested);
}

void NotificationsController::applyFirstPage(const QVariantMap &answer)
{
    if (!ApiResultView(answer).ok()) {
        setLoading(false);
        showSnack(reelmondeApiErrorMessage(answer).value_or(S::current()->errorApiGeneric()), -1);
        return;
    }
    if (const int total = answer.value(u"total"_s, 0).toInt(); total != _total) {
        _total = total;
        Q_EMIT totalChanged();
    }
    _notifications.replace(answer.value(u"notifications"_s).toList());
    _page = answer.value(u"page"_s, 1).toInt();
    _totalPages = answer.value(u"total_pages"_s, 1).toInt();
    setMore(_page < _totalPages);
    setLoading(false);
    requestFillCheck();
}

void NotificationsController::applyFurtherPage(const QVariantMap &answer, int requestedPage)
{
    const int added = _notifications.append(answer.value(u"notifications"_s).toList());
    _page = answer.value(u"page"_s, requestedPage).toInt();
    _totalPages = answer.value(u"total_pages"_s, _totalPages).toInt();
    setMore(_page < _totalPages);
    setLoadingMore(false);
    // A page that added nothing would be asked for again and again while the view stays unfilled.
    if (added == 0)
        setFillCheckArmed(false);
    requestFillCheck();
}

void NotificationsController::requestFillCheck()
{
    if (_fillCheckArmed && _more)
        Q_EMIT fillCheckRequested();
}

QCoro::Task<> NotificationsController::markRead(int id)
{
    QPointer<NotificationsController> self(this);
    const quint64 turn = ++_actionTurn;
    setBusy(true);
    guardTurn(_actionTurn, turn, [this, id] { applyMark(reelmondeApiNetworkFail(), id); });
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::markNotificationAsRead(id);
    const QVariantMap answer = co_await std::move(request);
    if (!self || turn != _actionTurn)
        co_return;
    ++_actionTurn;
    applyMark(answer, id);
}

void NotificationsController::applyMark(const QVariantMap &answer, int id)
{
    const S &s = *S::current();
    if (ApiResultView(answer).ok()) {
        _notifications.markRead(id);
        showSnack(id == 0 ? s.notificationsAllMarkedRead() : s.notificationMarkedRead(), 1);
    } else {
        showSnack(reelmondeApiErrorMessage(answer).value_or(s.notificationMarkReadError()), -1);
    }
    setBusy(false);
}

QCoro::Task<> NotificationsController::markAllAfterConfirmation()
{
    if (!_kit || _busy)
        co_return;
    QPointer<NotificationsController> self(this);
    const S &s = *S::current();
    DialogRequest *question = _kit->showConfirmDialogGlobal(s.notificationMarkAllAsk(), s.markAllAsRead());
    const QVariant confirmed = co_await question->result();
    if (!self || confirmed != QVariant(true) || _busy)
        co_return;
    markRead(0);
}

QCoro::Task<> NotificationsController::deleteAllAfterConfirmation()
{
    if (!_kit || _busy)
        co_return;
    QPointer<NotificationsController> self(this);
    const S &s = *S::current();
    DialogRequest *question = _kit->showConfirmDialogGlobal(s.notificationDeleteAllAsk(), s.deleteAllNotifications(),
                                                            s.deleteAllNotifications(), true);
    const QVariant confirmed = co_await question->result();
    if (!self || confirmed != QVariant(true) || _busy)
        co_return;
    deleteAll();
}

QCoro::Task<> NotificationsController::deleteAll()
{
    QPointer<NotificationsController> self(this);
    const quint64 turn = ++_actionTurn;
    setBusy(true);
    guardTurn(_actionTurn, turn, [this] { applyDeletion(reelmondeApiNetworkFail()); });
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::deleteNotifications();
    const QVariantMap answer = co_await std::move(request);
    if (!self || turn != _actionTurn)
        co_return;
    ++_actionTurn;
    applyDeletion(answer);
}

void NotificationsController::applyDeletion(const QVariantMap &answer)
{
    const S &s = *S::current();
    setBusy(false);
    if (!ApiResultView(answer).ok()) {
        showSnack(reelmondeApiErrorMessage(answer).value_or(s.notificationsDeletedError()), -1);
        return;
    }
    showSnack(s.notificationsDeletedOk(), 1);
    reload();
}

void NotificationsController::showSnack(const QString &text, int type)
{
    if (_kit)
        _kit->showCustomSnackBar(text, type);
}

void NotificationsController::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void NotificationsController::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void NotificationsController::setLoadingMore(bool loading)
{
    if (_loadingMore == loading)
        return;
    _loadingMore = loading;
    Q_EMIT loadingMoreChanged();
    Q_EMIT footerChanged();
}

void NotificationsController::setMore(bool more)
{
    if (_more == more)
        return;
    _more = more;
    Q_EMIT moreChanged();
    Q_EMIT footerChanged();
}

void NotificationsController::setFillCheckArmed(bool armed)
{
    if (_fillCheckArmed == armed)
        return;
    _fillCheckArmed = armed;
    Q_EMIT fillCheckArmedChanged();
}
