/*
 * Checks the controller through its public state, the requests that reach the site and the snack
 * bars the kit records. A typical test scripts the answers, opens and starts the controller, waits
 * for it to settle, acts, and settles again before comparing. Routes are read when a request
 * arrives, so replacing one between two steps changes only what follows. The tests on overlapping
 * requests depend on delays: each waits until a request has reached the site before scripting or
 * sending the next, so that every one-time answer goes to the request it was written for.
 */
#include "notifications_fixture.h"
#include "support/test_case.h"

#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// Lets a scripted answer be a column of a data table, which stores its cells as QVariant.
Q_DECLARE_METATYPE(ScriptedResponse)

// The notifications controller against a scripted site: pages, the scroll trigger and the fill check, the
// title and footer, marking one or all read, deleting all, and the four ways a request goes wrong.
class TestNotificationsController : public QObject
{
    Q_OBJECT

private:
    static const S &s() { return *S::current(); }
    using Footer = PagedList::Footer;

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    // The totals sit around the page size of 20: 45 loads as 20, 20 and 5 rows, while exactly 20
    // must not cause a request for an empty second page. Even an empty list costs one request.
    void pagesWhileScrolling_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<Footer>("footer");
        QTest::newRow("none") << 0 << QList<int> {1} << Footer::NoMore;
        QTest::newRow("one page: no more records at once") << 7 << QList<int> {1} << Footer::NoMore;
        QTest::newRow("exactly one page") << 20 << QList<int> {1} << Footer::NoMore;
        QTest::newRow("three pages") << 45 << QList<int> {1, 2, 3} << Footer::NoMore;
    }
    void pagesWhileScrolling()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, pages);
        QFETCH(Footer, footer);
        NotificationsFixture f;
        f.holdNotifications(total);
        NotificationsController *controller = f.open();
        // Follows the model through each page and fails the test if its row signals and its
        // contents disagree.
        QAbstractItemModelTester tester(controller->notifications(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        // The flag is up as soon as start() returns, before the event loop has run; the wait that
        // follows relies on that.
        QVERIFY(controller->loading());
        QVERIFY(f.settled());
        QCOMPARE(controller->total(), total);
        // With 45 notifications the loop runs twice, after 20 and after 40 rows; with 20 or fewer
        // it does not run at all.
        while (controller->more()) {
            QCOMPARE(controller->footer(), Footer::None);
            // Far from the end nothing loads; within 200 px of it the next page does, once.
            controller->scrolled(100, 400);
            QVERIFY(!controller->loadingMore());
            controller->scrolled(200, 400);
            QVERIFY(controller->loadingMore());
            QCOMPARE(controller->footer(), Footer::Spinner);
            // Reaching the very end while the page is still loading must not ask for it again; a
            // second request would show up in the list of pages compared below.
            controller->scrolled(400, 400);
            QVERIFY(f.settled());
        }
        QCOMPARE(f.pages(), pages);
        QCOMPARE(controller->footer(), footer);
        QCOMPARE(controller->notifications()->rowCount(), total);
        QCOMPARE(controller->empty(), total == 0);
        // Further pages leave the title's count as the first page gave it.
        QCOMPARE(controller->total(), total);
    }

    void titleCountsFromOne_data()
    {
        // The count appears from 1 upwards. Zero and negative totals leave the bare label, so an
        // odd total from the site never reaches the title.
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << 0 << u"Notifications"_s;
        QTest::newRow("negative") << -3 << u"Notifications"_s;
        QTest::newRow("one") << 1 << u"Notifications (1)"_s;
        QTest::newRow("many") << 245 << u"Notifications (245)"_s;
    }
    void titleCountsFromOne()
    {
        QFETCH(int, total);
        QFETCH(QString, title);
        // A static function of label and total, so neither a site nor a started controller is
        // needed.
        QCOMPARE(NotificationsController::titleText(s().notificationsLabel(), total), title);
    }

    void theRefreshActionShowsAbove800Pixels()
    {
        // The limit itself is excluded: 800 hides the action, 801 shows it.
        QVERIFY(!NotificationsController::refreshActionShown(800));
        QVERIFY(NotificationsController::refreshActionShown(801));
    }

    void rowsAsTheSiteSentThem()
    {
        NotificationsFixture f;
        // Three degrees of malformed input. The first row is complete, with its id as a
        // floating-point number; the second lacks id, message and date and has a number for its
        // read status; the third has strings for both id and read status.
        const QJsonArray rows {
            QJsonObject {{u"id"_s, 5.0},
                         {u"title"_s, u"<b>Hi</b> &amp; bye"_s},
                         {u"message"_s, u"m"_s},
                         {u"created_at"_s, u"2026-03-01T09:30:00"_s},
                         {u"read_status"_s, true}},
            QJsonObject {{u"title"_s, u"no id"_s}, {u"read_status"_s, 1}},
            QJsonObject {{u"id"_s, u"7"_s}, {u"read_status"_s, u"true"_s}},
        };
        f.site.route("GET", NotificationsFixture::listPath(), NotificationsFixture::page(rows, 1, 1, 3));
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        NotificationListModel *model = controller->notifications();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(0).data(NotificationListModel::NotificationIdRole).toInt(), 5);
        // Plain text: no entity is decoded, no mark-up read.
        QCOMPARE(model->index(0).data(NotificationListModel::TitleRole).toString(), u"<b>Hi</b> &amp; bye"_s);
        // Only the time of day is compared, which leaves the wording of the date around it open.
        QVERIFY(model->index(0).data(NotificationListModel::DateTextRole).toString().contains(u"09:30"_s));
        QVERIFY(model->index(0).data(NotificationListModel::ReadRole).toBool());
        // A missing id becomes 0, as does the string "7" in the third row. Missing texts become
        // empty strings, and the row itself is kept rather than skipped.
        QCOMPARE(model->index(1).data(NotificationListModel::NotificationIdRole).toInt(), 0);
        QCOMPARE(model->index(1).data(NotificationListModel::MessageRole).toString(), QString());
        QCOMPARE(model->index(1).data(NotificationListModel::DateTextRole).toString(), QString());
        // Only a JSON true counts as read: the number 1 here and the string "true" in the next row
        // both leave the row unread.
        QVERIFY(!model->index(1).data(NotificationListModel::ReadRole).toBool());
        QCOMPARE(model->index(2).data(NotificationListModel::NotificationIdRole).toInt(), 0);
        QVERIFY(!model->index(2).data(NotificationListModel::ReadRole).toBool());
    }

    // A tap marks an unread row with an id; read rows and rows without an id ask nothing.
    void aTapMarksOneRead()
    {
        NotificationsFixture f;
        // By index: 0 is unread, 1 is read, 2 has no id, and 3 is unread, so that something is
        // left to mark after row 0.
        const QJsonArray rows {NotificationsFixture::notification(11), NotificationsFixture::notification(12, true),
                               QJsonObject {{u"title"_s, u"no id"_s}}, NotificationsFixture::notification(13)};
        f.site.route("GET", NotificationsFixture::listPath(), NotificationsFixture::page(rows, 1, 1, 4));
        NotificationsController *controller = f.open();
        QAbstractItemModelTester tester(controller->notifications(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        QVERIFY(f.settled());
        QVERIFY(controller->markAllShown());
        // A read row, a row without an id and an index past the end. The row without an id matters
        // most: its id reads as 0, and 0 is what mark-all sends, so a tap on it must not go out.
        controller->activate(1);
        controller->activate(2);
        controller->activate(9);
        QVERIFY(!controller->busy());
        controller->activate(0);
        // Busy is raised within the call itself, which is also why checking it right after the
        // three ignored taps proves something.
        QVERIFY(controller->busy());
        QVERIFY(f.settled());
        const QList<RecordedRequest> marks = f.site.requestsTo(NotificationsFixture::api(u"/notifications/mark-read"));
        // A single request in all, so the three earlier taps sent nothing.
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.constFirst().body, QByteArray(R"({"notification_id":11})"));
        QVERIFY(controller->notifications()->index(0).data(NotificationListModel::ReadRole).toBool());
        QVERIFY(!controller->notifications()->index(3).data(NotificationListModel::ReadRole).toBool());
        // Another unread row is left, so mark-all stays.
        QVERIFY(controller->markAllShown());
        // Success messages carry type 1; the failures in the tests below carry -1.
        QCOMPARE(f.snacks, (QList<std::pair<QString, QVariant>> {{s().notificationMarkedRead(), 1}}));
    }

    void markAllAfterConfirmation_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void markAllAfterConfirmation()
    {
        QFETCH(bool, confirmed);
        NotificationsFixture f;
        // Set before the dialog is asked for, because the fixture copies the answer at that
        // moment.
        f.dialogAnswer = confirmed;
        f.holdNotifications(3);
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        controller->confirmMarkAll();
        QTRY_COMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.constFirst()->title(), s().markAllAsRead());
        QCOMPARE(f.dialogs.constFirst()->message(), s().notificationMarkAllAsk());
        QVERIFY(!f.dialogs.constFirst()->destructive());
        const QString markPath = NotificationsFixture::api(u"/notifications/mark-read");
        if (!confirmed) {
            // Declining leaves nothing to wait for, so a fixed pause gives an unwanted request
            // time to show itself.
            QTest::qWait(100);
            QCOMPARE(f.site.requestsTo(markPath).size(), 0);
            QVERIFY(controller->markAllShown());
            return;
        }
        // The list request and the mark. Without this wait settled() could return before the
        // dialog has been answered, when no request is running yet.
        QVERIFY(f.site.waitForRequests(2));
        QVERIFY(f.settled());
        // Marking all uses the same path as marking one, with id 0 in place of a row's id.
        QCOMPARE(f.site.requestsTo(markPath).constFirst().body, QByteArray(R"({"notification_id":0})"));
        QVERIFY(controller->notifications()->allRead());
        // With no unread row left the action goes away; the declined case above keeps it.
        QVERIFY(!controller->markAllShown());
        QCOMPARE(f.snacks, (QList<std::pair<QString, QVariant>> {{s().notificationsAllMarkedRead(), 1}}));
    }

    void deleteAllAfterConfirmationThenReload()
    {
        NotificationsFixture f;
        f.holdNotifications(3);
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        // Replaced after the first load, so the reload that follows the deletion finds an empty
        // list.
        f.holdNotifications(0);
        controller->confirmDeleteAll();
        QTRY_COMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.constFirst()->title(), s().deleteAllNotifications());
        QCOMPARE(f.dialogs.constFirst()->message(), s().notificationDeleteAllAsk());
        QVERIFY(f.dialogs.constFirst()->destructive());
        // The second 1 is the reload. Waiting for it covers the dialog, the deletion and the start
        // of the reload in one step.
        QTRY_COMPARE(f.pages(), (QList<int> {1, 1}));
        QVERIFY(f.settled());
        const QList<RecordedRequest> deletions = f.site.requestsTo(NotificationsFixture::listPath());
        // Loading and deleting share one path, so its requests are the first load, the deletion
        // and the reload, in that order; index 1 is the deletion.
        QCOMPARE(deletions.at(1).method, QByteArray("DELETE"));
        // Unlike a mark, the deletion carries its id in the query and has no body; 0 again stands
        // for all.
        QCOMPARE(deletions.at(1).rawQuery, QByteArray("notification_id=0"));
        QVERIFY(deletions.at(1).body.isEmpty());
        QVERIFY(controller->empty());
        QCOMPARE(controller->total(), 0);
        QCOMPARE(f.snacks, (QList<std::pair<QString, QVariant>> {{s().notificationsDeletedOk(), 1}}));
    }

    // Failed marks and deletions keep the list and show the site's text, else their own.
    void failedActionsKeepTheList_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        // The request layer words every failure: by status, or its generic text for a refusal without one.
        QTest::newRow("mark, refused") << false << ScriptedResponse::error(403, "nope", "Not allowed")
                                       << u"You do not have permission to do this"_s;
        QTest::newRow("mark, success false") << false << ScriptedResponse::json(200, R"({"success":false})")
                                             << u"The operation could not be completed. Please try again later."_s;
        QTest::newRow("delete, server error") << true << ScriptedResponse::error(500, "boom", "Boom")
                                              << u"A server error has occurred. Please try again later."_s;
        QTest::newRow("delete, success false") << true << ScriptedResponse::json(200, R"({"success":false})")
                                               << u"The operation could not be completed. Please try again later."_s;
    }
    void failedActionsKeepTheList()
    {
        QFETCH(bool, deletion);
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        NotificationsFixture f;
        f.holdNotifications(3);
        // Takes the place of the fixture's default success answer for this one action.
        f.site.route(deletion ? "DELETE" : "POST",
                     deletion ? NotificationsFixture::listPath()
                              : NotificationsFixture::api(u"/notifications/mark-read"),
                     answer);
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        if (deletion)
            controller->confirmDeleteAll();
        else
            controller->activate(0);
        // The deletion starts only after its dialog is answered, so the wait is for the message;
        // settled() alone could return before the request was sent.
        QTRY_COMPARE(f.snacks.size(), 1);
        QVERIFY(f.settled());
        // The 403 row expects the permission text and the 500 row the server error text, not the
        // "Not allowed" and "Boom" in the answers. Both kinds of failure have type -1.
        QCOMPARE(f.snacks.constFirst(), (std::pair<QString, QVariant> {message, -1}));
        QCOMPARE(f.titles(), (QStringList {u"n1"_s, u"n2"_s, u"n3"_s}));
        QVERIFY(!controller->notifications()->index(0).data(NotificationListModel::ReadRole).toBool());
        // A successful deletion reloads the list; a failed one must not, so page 1 is asked for
        // just once.
        QCOMPARE(f.pages(), QList<int> {1});
    }

    // The fill check: while the rows do not fill the view, the next page loads, until the view can scroll.
    void theFillCheckLoadsUntilTheViewScrolls()
    {
        NotificationsFixture f;
        f.holdNotifications(100);
        NotificationsController *controller = f.open();
        int checks = 0;
        // The view fills from the third page on.
        controller->pages()->setViewportProbe([&] {
            ++checks;
            return std::optional<qreal>(controller->notifications()->rowCount() >= 60 ? 100 : 0);
        });
        controller->start();
        QTRY_VERIFY(!controller->fillCheckArmed());
        QVERIFY(f.settled());
        QCOMPARE(f.pages(), (QList<int> {1, 2, 3}));
        QCOMPARE(checks, 3);
        // Disarmed, it asks nothing more; a reload arms it again.
        controller->pages()->checkFill(true, 0);
        QVERIFY(!controller->loadingMore());
        controller->reload();
        // Armed again as soon as reload() returns, without waiting for the answer.
        QVERIFY(controller->fillCheckArmed());
    }

    // While the list is not shown (the empty state) the check waits, still armed.
    void theFillCheckWaitsForTheList()
    {
        NotificationsFixture f;
        // Thirty notifications make two pages, so there is a further page to ask for. No probe is
        // set, which leaves the check armed until the test calls it by hand.
        f.holdNotifications(30);
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        // The first argument says whether the list is shown, the second how far it can scroll.
        // Only the first differs between the two calls, so it alone decides whether page 2 loads.
        controller->pages()->checkFill(false, 0);
        QVERIFY(controller->fillCheckArmed());
        QVERIFY(!controller->loadingMore());
        controller->pages()->checkFill(true, 0);
        QVERIFY(controller->loadingMore());
    }

    // Pages that add nothing end the fill check, whatever "total_pages" says.
    void theFillCheckStopsAfterAnEmptyPage()
    {
        NotificationsFixture f;
        f.site.route("GET", NotificationsFixture::listPath(), [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            // Page 1 has one row and later pages none, yet each answer claims 500 pages.
            const QJsonArray rows = page == 1 ? QJsonArray {NotificationsFixture::notification(1)} : QJsonArray {};
            return NotificationsFixture::page(rows, page, 500, 1);
        });
        NotificationsController *controller = f.open();
        // The view never becomes scrollable, so nothing but the empty second page can end the
        // check; going by the page count it would run on to 500.
        controller->pages()->setViewportProbe([] { return std::optional<qreal>(0); });
        controller->start();
        QVERIFY(f.settled());
        QCOMPARE(f.pages(), (QList<int> {1, 2}));
        QVERIFY(!controller->fillCheckArmed());
        // Scrolling may still ask for the next page.
        QVERIFY(controller->more());
        QCOMPARE(controller->notifications()->rowCount(), 1);
    }

    // A failed further page adds nothing, shows nothing and ends paging.
    void aFailedFurtherPageEndsPaging()
    {
        NotificationsFixture f;
        f.holdNotifications(45);
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        // Applies to the next list request only. Later ones would succeed again, so paging has
        // ended because of the controller's state and not because the site keeps failing.
        f.site.routeOnce("GET", NotificationsFixture::listPath(), ScriptedResponse::error(500, "boom", "Boom"));
        controller->scrolled(500, 500);
        QVERIFY(f.settled());
        // The 20 rows of the first page stay as they were.
        QCOMPARE(controller->notifications()->rowCount(), 20);
        QVERIFY(!controller->more());
        QCOMPARE(controller->footer(), Footer::NoMore);
        QVERIFY(f.snacks.isEmpty());
    }

    // A failed first page keeps what the list held and shows the error.
    void aFailedFirstPageKeepsTheList_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error") << ScriptedResponse::error(500, "boom", "Boom")
                                      << u"A server error has occurred. Please try again later."_s;
        QTest::newRow("success false") << ScriptedResponse::json(200, R"({"success":false})")
                                       << u"The operation could not be completed. Please try again later."_s;
    }
    void aFailedFirstPageKeepsTheList()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        NotificationsFixture f;
        f.holdNotifications(3);
        NotificationsController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        // Scripted after the first load, so it is the reload that fails, with three rows already
        // held.
        f.site.routeOnce("GET", NotificationsFixture::listPath(), answer);
        controller->reload();
        QVERIFY(f.settled());
        QCOMPARE(f.titles(), (QStringList {u"n1"_s, u"n2"_s, u"n3"_s}));
        // The count in the title survives along with the rows.
        QCOMPARE(controller->total(), 3);
        QCOMPARE(f.snacks, (QList<std::pair<QString, QVariant>> {{message, -1}}));
    }

    // A further page that started before a reload is never appended to the reloaded list.
    void aFurtherPageFromBeforeAReloadIsDropped_data()
    {
        // The first delay holds back the old second page, the second the reload. With 150 and 600
        // the old page lands while the reload is still waiting; with 600 and 0 the reload is
        // answered at once and the old page lands well after it.
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("reloadMs");
        QTest::newRow("lands while the reload runs") << 150 << 600;
        QTest::newRow("lands after the reload") << 600 << 0;
    }
    void aFurtherPageFromBeforeAReloadIsDropped()
    {
        QFETCH(int, lateMs);
        QFETCH(int, reloadMs);
        NotificationsFixture f;
        f.holdNotifications(60);
        NotificationsController *controller = f.open();
        QAbstractItemModelTester tester(controller->notifications(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        QVERIFY(f.settled());
        // The prefix gives these rows the titles late21 to late40, so one that slipped through
        // would be recognised although its id is also expected.
        f.site.routeOnce("GET", NotificationsFixture::listPath(),
                         NotificationsFixture::pageOf(60, 2, u"late"_s).after(std::chrono::milliseconds(lateMs)));
        controller->scrolled(500, 500);
        // The late answer must be taken by this request before the next one-time answer is
        // scripted for the same path, or the two could be mixed up.
        QVERIFY(f.site.waitForRequests(2));
        f.site.routeOnce("GET", NotificationsFixture::listPath(),
                         NotificationsFixture::pageOf(60, 1).after(std::chrono::milliseconds(reloadMs)));
        controller->reload();
        QVERIFY(f.settled());
        // A further page asked now is answered after the late one has landed.
        f.site.routeOnce("GET", NotificationsFixture::listPath(),
                         NotificationsFixture::pageOf(60, 2).after(std::chrono::milliseconds(lateMs + 300)));
        controller->scrolled(500, 500);
        QVERIFY(f.settled());
        // The first load, the late page, the reload and the fresh page 2. Page 2 is asked for
        // twice because the reload starts paging over.
        QCOMPARE(f.pages(), (QList<int> {1, 2, 1, 2}));
        QStringList expected;
        // Pages 1 and 2 in order, n1 to n40, each once and none with the late prefix.
        for (int id = 1; id <= 40; ++id)
            expected.append(u"n%1"_s.arg(id));
        QCOMPARE(f.titles(), expected);
        QCOMPARE(controller->page(), 2);
    }

    // Two loads of the first page: only the later one's answer is applied, even when it lands first.
    void aStaleFirstPageIsDropped()
    {
        NotificationsFixture f;
        f.holdNotifications(3);
        NotificationsController *controller = f.open();
        // Five rows titled old1 to old5 with a total of 5, so both titles and count differ from
        // the three that the reload gets.
        f.site.routeOnce("GET", NotificationsFixture::listPath(),
                         NotificationsFixture::pageOf(5, 1, u"old"_s).after(400ms));
        controller->start();
        // Makes sure the slow answer has gone to the first load, not to the reload.
        QVERIFY(f.site.waitForRequests(1));
        controller->reload();
        // The reload is answered without delay, so its rows are normally in place before the old
        // page's 400 ms have passed.
        QVERIFY(f.settled());
        QCOMPARE(f.titles(), (QStringList {u"n1"_s, u"n2"_s, u"n3"_s}));
        // A mark answered after the stale page has landed: the list is still the later one.
        f.site.routeOnce("POST", NotificationsFixture::api(u"/notifications/mark-read"),
                         NotificationsFixture::ok().after(700ms));
        controller->activate(0);
        QVERIFY(f.settled());
        QCOMPARE(f.titles(), (QStringList {u"n1"_s, u"n2"_s, u"n3"_s}));
        QCOMPARE(controller->total(), 3);
    }

    void deletedMidRequest_data()
    {
        // Each step destroys the controller while a different request is waiting for its answer.
        QTest::addColumn<int>("step");
        QTest::newRow("first page") << 0;
        QTest::newRow("mark") << 1;
        QTest::newRow("delete all") << 2;
    }
    void deletedMidRequest()
    {
        QFETCH(int, step);
        NotificationsFixture f;
        f.holdNotifications(3);
        // The delay keeps the request open long enough for the controller to be destroyed before
        // the answer arrives.
        f.site.route("POST", NotificationsFixture::api(u"/notifications/mark-read"),
                     NotificationsFixture::ok().after(200ms));
        f.site.route("DELETE", NotificationsFixture::listPath(), NotificationsFixture::ok().after(200ms));
        if (step == 0)
            f.site.routeOnce("GET", NotificationsFixture::listPath(), NotificationsFixture::pageOf(3, 1).after(200ms));
        NotificationsController *controller = f.open();
        controller->start();
        if (step > 0) {
            QVERIFY(f.settled());
            if (step == 1)
                controller->activate(0);
            else
                controller->confirmDeleteAll();
        }
        // Step 0 has only the list request; the others have it plus the mark or the deletion. The
        // wait also runs the event loop, which the dialog before the deletion needs to be
        // answered.
        QVERIFY(f.site.waitForRequests(step == 0 ? 1 : 2));
        // From here on `controller` dangles, so the test looks only at the fixture.
        f.controller.reset();
        // The answer lands on nothing.
        QTest::qWait(400);
        QVERIFY(f.snacks.isEmpty());
    }

    void aHangingSiteEndsTheWait_data()
    {
        // The step picks the request that gets no answer: the first page, the next page or a mark.
        QTest::addColumn<int>("step");
        QTest::newRow("first page") << 0;
        QTest::newRow("further page") << 1;
        QTest::newRow("mark") << 2;
    }
    void aHangingSiteEndsTheWait()
    {
        QFETCH(int, step);
        NotificationsFixture f;
        f.holdNotifications(45);
        f.site.route("POST", NotificationsFixture::api(u"/notifications/mark-read"), ScriptedResponse::hang());
        if (step == 0)
            f.site.route("GET", NotificationsFixture::listPath(), ScriptedResponse::hang());
        NotificationsController *controller = f.open();
        // Set before start() so that it covers the first load as well. At 200 ms it ends a request
        // long before settled() gives up after 5 seconds, so a settled controller means that its
        // own time-out worked.
        controller->setRequestTimeout(200ms);
        controller->start();
        QVERIFY(f.settled());
        if (step == 1) {
            // Replaced only now, since the first page had to load for there to be a further one.
            f.site.route("GET", NotificationsFixture::listPath(), ScriptedResponse::hang());
            controller->scrolled(500, 500);
            QVERIFY(controller->loadingMore());
            QVERIFY(f.settled());
            // Running out of time counts like a server error on a further page: paging ends, the
            // 20 rows stay and no message appears.
            QVERIFY(!controller->more());
            QCOMPARE(controller->notifications()->rowCount(), 20);
            QVERIFY(f.snacks.isEmpty());
            return;
        }
        if (step == 2) {
            controller->activate(0);
            QVERIFY(controller->busy());
            QVERIFY(f.settled());
            // A mark that runs out of time does report its failure, once, and the row stays
            // unread.
            QCOMPARE(f.snacks.size(), 1);
            QCOMPARE(f.snacks.constFirst().second, QVariant(-1));
            QVERIFY(!controller->notifications()->index(0).data(NotificationListModel::ReadRole).toBool());
            return;
        }
        // Nothing had been loaded before, so the list is empty. The message must have some text,
        // but its wording is left open.
        QVERIFY(controller->empty());
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.constFirst().second, QVariant(-1));
        QVERIFY(!f.snacks.constFirst().first.isEmpty());
    }
};

REELMONDE_TEST_CASE(TestNotificationsController)
#include "test_notifications_controller.moc"
