/*
 * Loads notifications through the paged list and runs one mark or deletion at a time. Pages go
 * from fetchPage to applyPage, which replaces the rows on the first page and appends on later
 * ones. Each action opens a turn on _actionTurn, sends its request and applies the answer only if
 * that turn is still open, so a late answer changes nothing. Model signals are passed on as
 * listChanged, on which the empty and mark-all properties depend.
 */
#include "page/inbox/notifications/notifications_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_home_feeds_api.h"
#include "generated/s.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// What the site's operation answers for a page it could not fetch: no rows and no page left.
QVariantMap unfetchedPage(int page)
{
    // Shaped like a real answer so that applyPage can read it unchanged: with 0 total pages, any
    // page number ends paging.
    return reelmondeApiNetworkFail({{u"notifications"_s, QVariantList()},
                                    {u"total"_s, 0},
                                    {u"page"_s, page},
                                    {u"per_page"_s, 20},
                                    {u"total_pages"_s, 0}});
}

} // namespace

NotificationsController::NotificationsController(QObject *parent)
    : QObject(parent)
    , _pages(1, this)
    , _actionTurn(this)
{
    connect(&_notifications, &QAbstractItemModel::rowsInserted, this, &NotificationsController::listChanged);
    connect(&_notifications, &QAbstractItemModel::modelReset, this, &NotificationsController::listChanged);
    // Needed besides the row signals because marking a row read can hide the mark-all action
    // without changing the row count.
    connect(&_notifications, &QAbstractItemModel::dataChanged, this, &NotificationsController::listChanged);
    _pages.setLoadMoreDistance(scrollTrigger);
    _pages.setSource<QVariantMap>(
        [this](PagedList::Request request) { return fetchPage(request); },
        [this](const QVariantMap &answer, PagedList::Request request) { return applyPage(answer, request); },
        [](PagedList::Request request) { return unfetchedPage(request.page); });
}

NotificationsController::~NotificationsController() = default;

void NotificationsController::componentComplete()
{
    // A kit set earlier is kept; the engine's is only the fallback.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    start();
}

void NotificationsController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    _pages.setRequestTimeout(timeout);
    _actionTurn.setTimeout(timeout);
}

void NotificationsController::start()
{
    if (_started)
        return;
    _started = true;
    reload();
}

QString NotificationsController::titleText(const QString &label, int total)
{
    // "Inbox" with 12 gives "Inbox (12)"; with 0 it stays "Inbox".
    return total >= 1 ? label + u" ("_s + QString::number(total) + u')' : label;
}

void NotificationsController::activate(int row)
{
    if (row < 0 || row >= _notifications.size() || busy())
        return;
    const QVariantMap &notification = _notifications.at(row);
    const int id = NotificationListModel::idOf(notification);
    // Id 0 must not get through: markRead(0) means every notification, so one tap on a row without
    // a usable id would mark the whole list.
    if (id != 0 && !NotificationListModel::isRead(notification))
        markRead(id);
}

void NotificationsController::confirmMarkAll()
{
    // The returned task can be dropped, since a QCoro task starts at once and runs on without its
    // handle.
    markAllAfterConfirmation();
}

void NotificationsController::confirmDeleteAll()
{
    deleteAllAfterConfirmation();
}

QCoro::Task<QVariantMap> NotificationsController::fetchPage(PagedList::Request request)
{
    return ReelmondeHomeFeedsApi::getNotifications(request.page);
}

PagedList::Outcome NotificationsController::applyPage(const QVariantMap &answer, PagedList::Request request)
{
    const bool success = ApiResultView(answer).ok();
    // Returns before the total or the rows are touched, so a failed reload keeps what was on show.
    // The error text falls back to a general one when the answer carries none.
    if (request.first && !success) {
        const QString text = reelmondeApiErrorMessage(answer).value_or(S::current()->errorApiGeneric());
        showSnack(text, -1);
        return {.state = LoadState::failedState(text, reelmondeApiCode(answer).value_or(QString()))};
    }
    if (request.first) {
        // Only a first page sets the total, and the signal goes out only when the number differs.
        if (const int total = answer.value(u"total"_s, 0).toInt(); total != _total) {
            _total = total;
            Q_EMIT totalChanged();
        }
        _notifications.replace(answer.value(u"notifications"_s).toList());
    }
    // After a replace the whole list counts as added; a further page counts just its own rows.
    const int added
        = request.first ? _notifications.size() : _notifications.append(answer.value(u"notifications"_s).toList());
    // Page 2 of 3 gives next 3 and more to come; page 3 of 3 ends paging. An answer without a page
    // number counts as the page asked for, and one without total_pages reads as 0 and ends paging.
    const int page = answer.value(u"page"_s, request.page).toInt();
    const int totalPages = answer.value(u"total_pages"_s).toInt();
    // A further page that failed adds nothing and ends paging, without a word.
    return {.state = success ? LoadState::loadedState() : LoadState::failedState(QString()),
            .added = added,
            .hasMore = page < totalPages,
            .next = page + 1};
}

QCoro::Task<> NotificationsController::markRead(int id)
{
    QPointer<NotificationsController> self(this);
    // The callback applies a network failure if the time-out ends the turn first. The turn begins
    // before busyChanged goes out, so that listeners read the new state.
    const quint64 turn = _actionTurn.begin([this, id] { applyMark(reelmondeApiNetworkFail(), id); });
    Q_EMIT busyChanged();
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::markNotificationAsRead(id);
    const QVariantMap answer = co_await std::move(request);
    // `self` is tested first because _actionTurn is a member and must not be touched once the
    // controller is gone. A turn that is no longer open means the outcome was already handled.
    if (!self || !_actionTurn.end(turn))
        co_return;
    applyMark(answer, id);
}

void NotificationsController::applyMark(const QVariantMap &answer, int id)
{
    const S &s = *S::current();
    if (ApiResultView(answer).ok()) {
        // Rows change only after the site agrees, so a failure leaves nothing to undo.
        _notifications.markRead(id);
        showSnack(id == 0 ? s.notificationsAllMarkedRead() : s.notificationMarkedRead(), 1);
    } else {
        showSnack(reelmondeApiErrorMessage(answer).value_or(s.notificationMarkReadError()), -1);
    }
    Q_EMIT busyChanged();
}

QCoro::Task<> NotificationsController::markAllAfterConfirmation()
{
    if (!_kit || busy())
        co_return;
    QPointer<NotificationsController> self(this);
    const S &s = *S::current();
    DialogRequest *question = _kit->showConfirmDialogGlobal(s.notificationMarkAllAsk(), s.markAllAsRead());
    const QVariant confirmed = co_await question->result();
    // The dialog may stay open for long, so both the controller's life and the busy state are
    // checked again after the wait. An answer other than true ends here.
    if (!self || confirmed != QVariant(true) || busy())
        co_return;
    // Id 0 stands for all, here and in the model's markRead.
    markRead(0);
}

QCoro::Task<> NotificationsController::deleteAllAfterConfirmation()
{
    if (!_kit || busy())
        co_return;
    QPointer<NotificationsController> self(this);
    const S &s = *S::current();
    DialogRequest *question = _kit->showConfirmDialogGlobal(s.notificationDeleteAllAsk(), s.deleteAllNotifications(),
                                                            s.deleteAllNotifications(), true);
    const QVariant confirmed = co_await question->result();
    // Same second check as for marking: another action may have begun while the question was open.
    if (!self || confirmed != QVariant(true) || busy())
        co_return;
    deleteAll();
}

QCoro::Task<> NotificationsController::deleteAll()
{
    QPointer<NotificationsController> self(this);
    // Follows the same turn order as markRead: begin, signal, send, then apply only while the turn
    // is open.
    const quint64 turn = _actionTurn.begin([this] { applyDeletion(reelmondeApiNetworkFail()); });
    Q_EMIT busyChanged();
    QCoro::Task<QVariantMap> request = ReelmondeHomeFeedsApi::deleteNotifications();
    const QVariantMap answer = co_await std::move(request);
    if (!self || !_actionTurn.end(turn))
        co_return;
    applyDeletion(answer);
}

void NotificationsController::applyDeletion(const QVariantMap &answer)
{
    const S &s = *S::current();
    Q_EMIT busyChanged();
    if (!ApiResultView(answer).ok()) {
        showSnack(reelmondeApiErrorMessage(answer).value_or(s.notificationsDeletedError()), -1);
        return;
    }
    showSnack(s.notificationsDeletedOk(), 1);
    // The rows are not cleared here; the reloaded first page replaces them and brings the new
    // total.
    reload();
}

void NotificationsController::showSnack(const QString &text, int type)
{
    // The kit is held by a QPointer and may be unset or gone; the message is then dropped.
    if (_kit)
        _kit->showCustomSnackBar(text, type);
}
