/*
 * Drives a NotificationsController against scripted answers and keeps what it shows the user for
 * tests to compare. A test scripts the list with holdNotifications() or its own GET route, calls
 * open() and then start(), and waits with settled(). Requests are read back through pages() and
 * the site's requestsTo(), rows through titles(), and messages from `snacks`. Marking and deleting
 * succeed unless a test routes them otherwise, but the list has no GET route until the test sets
 * one.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/inbox/notifications/notifications_controller.h"
#include "support/signed_in_member.h"
#include "widget/kit/ui_kit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The notifications controller of a signed-in member against a scripted site double on 127.0.0.1: the kit's
// snack bars recorded and its dialogs answered by `dialogAnswer`. No window.
struct NotificationsFixture : SignedInMember
{
    UiKit kit;
    std::unique_ptr<NotificationsController> controller;
    // Snack bars as shown: message and type.
    QList<std::pair<QString, QVariant>> snacks;
    QList<DialogRequest *> dialogs;
    // Copied when a dialog is requested, not when it is finished, so set it before the action that
    // asks.
    QVariant dialogAnswer = true;

    NotificationsFixture()
        : SignedInMember(1)
    {
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // A change of the queue need not mean a new message; the serial keeps one snack bar
            // from being recorded twice.
            if (queue->shown() && queue->serial() != _lastSerial) {
                _lastSerial = queue->serial();
                snacks.append({queue->message(), queue->type()});
            }
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *request) {
            dialogs.append(request);
            // The answer comes on a later turn of the event loop, after the signal has returned.
            // With `request` as the context, the timer does nothing if the dialog is gone by then.
            QTimer::singleShot(0, request, [request, answer = dialogAnswer] { request->finish(answer); });
        });
        site.route("POST", api(u"/notifications/mark-read"), ok());
        site.route("DELETE", api(u"/notifications"), ok());
    }

    // The controller goes first, while the kit it points to and the site are still alive.
    ~NotificationsFixture() { controller.reset(); }

    static QString api(QStringView path) { return SiteDouble::apiPath(path); }
    static QString listPath() { return api(u"/notifications"); }

    static ScriptedResponse ok() { return ScriptedResponse::json(200, R"({"success":true})"); }

    static QJsonObject notification(int id, bool read = false, const QString &prefix = u"n"_qs)
    {
        return {{u"id"_qs, id},
                {u"title"_qs, QString(prefix + QString::number(id))},
                {u"message"_qs, u"message %1"_qs.arg(id)},
                {u"created_at"_qs, u"2026-03-01 09:00:00"_qs},
                {u"read_status"_qs, read}};
    }

    static ScriptedResponse page(const QJsonArray &rows, int page, int totalPages, int total)
    {
        return ScriptedResponse::json(200,
                                      QJsonObject {{u"success"_qs, true},
                                                   {u"notifications"_qs, rows},
                                                   {u"total"_qs, total},
                                                   {u"page"_qs, page},
                                                   {u"per_page"_qs, 20},
                                                   {u"total_pages"_qs, totalPages}});
    }

    // Page `number` of a site holding `total` unread notifications, numbered from 1.
    static ScriptedResponse pageOf(int total, int number, const QString &prefix = u"n"_qs)
    {
        QJsonArray rows;
        // Page 3 of 45 holds ids 41 to 45; a page past the end comes back empty.
        for (int id = (number - 1) * 20 + 1; id <= qMin(total, number * 20); ++id)
            rows.append(notification(id, false, prefix));
        // Rounds up: a total of 45 gives 64 / 20 = 3 pages, 20 gives 39 / 20 = 1, and 0 gives 0.
        return page(rows, number, (total + 19) / 20, total);
    }

    void holdNotifications(int total)
    {
        site.route("GET", listPath(), [total](const RecordedRequest &request) {
            return pageOf(total, qMax(1, request.queryValue(u"page"_qs).toInt()));
        });
    }

    NotificationsController *open()
    {
        controller = std::make_unique<NotificationsController>();
        controller->setUiKit(&kit);
        return controller.get();
    }

    // True at once when nothing is running, so an action that starts later, such as one behind a
    // dialog, needs its own wait first. False if something still runs after 5 seconds.
    bool settled() const
    {
        return QTest::qWaitFor(
            [this] { return !controller->loading() && !controller->loadingMore() && !controller->busy(); }, 5000);
    }

    // The pages asked for, in order.
    QList<int> pages() const
    {
        QList<int> asked;
        for (const RecordedRequest &request : site.requestsTo(listPath())) {
            if (request.method != "GET")
                continue;
            // Another page size turns the result into {-1}, which matches no expected list of
            // pages.
            if (request.queryValue(u"per_page"_qs) != u"20"_qs)
                return {-1};
            asked.append(request.queryValue(u"page"_qs).toInt());
        }
        return asked;
    }

    QStringList titles() const
    {
        QStringList held;
        NotificationListModel *model = controller->notifications();
        for (int row = 0; row < model->rowCount(); ++row)
            held.append(model->index(row).data(NotificationListModel::TitleRole).toString());
        return held;
    }

private:
    int _lastSerial = -1;
};
