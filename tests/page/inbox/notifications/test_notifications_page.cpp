/*
 * Drives the notifications page as a user would, by clicking items found by object name in a
 * running window, and compares what is drawn with the requests that reach the site. open() starts
 * the window on an empty conversations list, pushes the page and waits for both the window and the
 * controller; the notifications route must be scripted before it. From there a test clicks, waits
 * for the controller and then for the items, since these can follow the model a little later.
 * Several tests also save a screenshot.
 */
#include "notifications_fixture.h"
#include "page/inbox/conversations_fixture.h"
#include "page/inbox/notifications/notifications_controller.h"
#include "support/fail_on_warnings.h"
#include "support/inbox_window_fixture.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Unread and read notifications as the sample site words them.
QJsonArray sampleRows()
{
    const auto row = [](int id, const QString &title, const QString &message, const QString &at, bool read) {
        return QJsonObject {{u"id"_s, id},
                            {u"title"_s, title},
                            {u"message"_s, message},
                            {u"created_at"_s, at},
                            {u"read_status"_s, read}};
    };
    // The tests rely on this order: indexes 0 and 1 are unread, 2 and 3 are read.
    return {
        row(4, u"New follower"_s, u"Movie Goer started following you"_s, u"2026-03-02 19:40:00"_s, false),
        row(3, u"Tickets received"_s, u"Kino Fan sent you 25 tickets: \"for the Varda tip\""_s,
            u"2026-03-01 12:05:00"_s, false),
        row(2, u"Ticket bonus"_s, u"You received 10 tickets for your first review."_s, u"2026-01-08 17:45:00"_s, true),
        row(1, u"Welcome to Reelmonde"_s, u"Rate the films you have seen to get recommendations."_s,
            u"2026-01-05 09:00:00"_s, true)};
}

} // namespace

// The notifications page in the real window, pushed on top of the conversations: its rows, empty state,
// footer, title, actions by width and state, the busy layer and the fill check of a tall window, in both
// themes at both widths and right to left.
class TestNotificationsPage : public QObject
{
    Q_OBJECT

    static NotificationsController *controller(const InboxWindowFixture &f)
    {
        return f.shell.find<NotificationsController>("notificationsController");
    }
    // The controller is looked up anew on each try, and a missing one counts as not settled, so
    // this can be called while the page is still being created.
    static bool settled(const InboxWindowFixture &f)
    {
        return reelmonde::test::waitFor([&f] {
            NotificationsController *c = controller(f);
            return c && !c->loading() && !c->loadingMore() && !c->busy();
        });
    }
    static bool open(InboxWindowFixture &f, int width, int height, bool dark, const QString &language = u"en"_s)
    {
        // The conversations page lies beneath and loads its own list, so it needs an answer before
        // the window starts.
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(QJsonArray()));
        f.site.route("POST", NotificationsFixture::api(u"/notifications/mark-read"), NotificationsFixture::ok());
        if (!f.start(width, height, dark, language))
            return false;
        f.shell.navigation->pushNotificationsPage();
        // The order matters: the window comes to rest first, then the top page is checked by name,
        // and only then is its controller waited for.
        return f.settled() && f.topPage()->objectName() == u"notificationsPage"_s && settled(f);
    }

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that uses it is loaded, so it is set
    // once, ahead of all tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        // Three modes, two themes and two widths make twelve rows; the right-to-left one is added
        // after them.
        for (const QString &mode : {u"rows"_s, u"empty"_s, u"busy"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
        }
        QTest::newRow("rows-ar-rtl-1200") << u"rows"_s << false << 1200 << u"ar"_s;
    }
    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        InboxWindowFixture f;
        const bool empty = mode == u"empty";
        // The busy mode uses the sample rows too, because it needs an unread card to tap. An empty
        // list has 0 pages and a total of 0.
        f.site.route("GET", NotificationsFixture::listPath(),
                     NotificationsFixture::page(empty ? QJsonArray() : sampleRows(), 1, empty ? 0 : 1, empty ? 0 : 4));
        QVERIFY(open(f, width, 760, dark, language));
        const S &s = *S::current();
        QCOMPARE(f.item(u"appBarTitle"_s)->property("text").toString(),
                 empty ? s.notificationsLabel() : QString(s.notificationsLabel() + u" (4)"_s));
        // An action that is not shown is not found, so the pointer itself is the test: present at
        // 1200, absent at 500.
        QCOMPARE(bool(f.item(u"notificationsRefresh"_s)), width > 800);
        QCOMPARE(bool(f.item(u"notificationsMarkAll"_s)), !empty);
        QCOMPARE(bool(f.item(u"notificationsDeleteAll"_s)), !empty);
        if (empty) {
            QVERIFY(f.item(u"notificationsEmpty"_s));
            QCOMPARE(f.item(u"emptyTitle"_s)->property("text").toString(), s.notificationsEmptyText());
        } else {
            const QList<QQuickItem *> cards = f.items(u"notificationCard"_s);
            QCOMPARE(cards.size(), 4);
            // Cards leave 24 px of the width free and stop growing at 800: a 500 px window gives
            // 476, and a 1200 px one gives 800 instead of 1176.
            QCOMPARE(cards.constFirst()->width(), qreal(qMin(width - 24, 800)));
            const QList<QQuickItem *> titles = f.items(u"notificationTitle"_s);
            // Bold marks an unread row: the first sample is unread, the last is read.
            QCOMPARE(titles.at(0)->property("font").value<QFont>().bold(), true);
            QCOMPARE(titles.at(3)->property("font").value<QFont>().bold(), false);
            // One page in all: the footer says so at once.
            QVERIFY(f.item(u"pagedListEnd"_s));
        }
        if (mode == u"busy") {
            // Replaces the success answer set by open(), so the mark stays unanswered and the busy
            // layer stays up for the checks below.
            f.site.route("POST", NotificationsFixture::api(u"/notifications/mark-read"), ScriptedResponse::hang());
            f.click(f.items(u"notificationCard"_s).constFirst());
            QTRY_VERIFY(f.item(u"notificationsBusy"_s));
            // The layer covers the app bar too and takes its taps.
            QQuickItem *layer = f.item(u"notificationsBusy"_s);
            // A top edge at 0 in the scene and the full window height together show that the layer
            // starts above the page's own content.
            QCOMPARE(layer->mapToScene({}).y(), 0.0);
            QCOMPARE(layer->height(), qreal(f.shell.window()->height()));
            // Aimed at the delete action under the layer. If the tap got through, the confirmation
            // dialog would open.
            f.click(f.item(u"notificationsDeleteAll"_s));
            QTest::qWait(100);
            // The dialog may never have been created, or may exist but be closed; either is fine.
            QVERIFY(!f.shell.find<QQuickItem>("kitDialog")
                    || !f.shell.find<QQuickItem>("kitDialog")->property("opened").toBool());
        }
        f.saveScreenshot(u"notifications-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    // A tap on an unread row marks it read: its style turns, and mark-all stays while another is unread.
    // A site that takes the request and never answers: after the page time-out the page shows the connection
    // failure with Retry, and Retry loads the notifications.
    void aStalledSiteShowsTheFailureWithRetry()
    {
        InboxWindowFixture f;
        // open() is not used here: it waits for the controller to settle, and this first load gets
        // no answer.
        f.site.route("GET", NotificationsFixture::listPath(), ScriptedResponse::hang());
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(QJsonArray()));
        QVERIFY(f.start(500, 700, false));
        f.shell.navigation->pushNotificationsPage();
        QVERIFY(f.settled());
        NotificationsController *c = controller(f);
        c->setRequestTimeout(std::chrono::milliseconds(reelmonde::test::scaledMs(300)));
        // Sends a new request once the short time-out is set, so the failure shows after about 300
        // scaled milliseconds.
        c->reload();
        QVERIFY(reelmonde::test::waitFor([&f] { return f.item(u"notificationsFailure"_s) != nullptr; }));
        // A failed load must not pass for an empty list, although neither has any rows.
        QVERIFY(!f.item(u"notificationsEmpty"_s));
        QCOMPARE(f.item(u"errorPanelMessage"_s)->property("text").toString(), S::current()->errorApiNetwork());
        f.saveScreenshot(u"notifications-stalled"_s);
        // The site has to answer again before Retry is clicked.
        f.site.route("GET", NotificationsFixture::listPath(), NotificationsFixture::page(sampleRows(), 1, 1, 4));
        f.click(f.item(u"retryButton"_s));
        QVERIFY(settled(f));
        QTRY_COMPARE(f.items(u"notificationCard"_s).size(), 4);
        // The failure panel gives way once the rows are there.
        QVERIFY(!f.item(u"notificationsFailure"_s));
    }

    void aTapMarksTheRowRead()
    {
        InboxWindowFixture f;
        f.site.route("GET", NotificationsFixture::listPath(), NotificationsFixture::page(sampleRows(), 1, 1, 4));
        QVERIFY(open(f, 1200, 760, false));
        f.click(f.items(u"notificationCard"_s).constFirst());
        QVERIFY(settled(f));
        // The font follows the model's change, so it is polled and not read once.
        QTRY_COMPARE(f.items(u"notificationTitle"_s).at(0)->property("font").value<QFont>().bold(), false);
        // The second sample is still unread, which keeps the action in place.
        QVERIFY(f.item(u"notificationsMarkAll"_s));
        // A read row asks nothing.
        f.click(f.items(u"notificationCard"_s).at(2));
        QTest::qWait(100);
        QCOMPARE(f.site.requestsTo(NotificationsFixture::api(u"/notifications/mark-read")).size(), 1);
    }

    void theRefreshActionShowsAbove800Pixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("801") << 801;
    }
    void theRefreshActionShowsAbove800Pixels()
    {
        QFETCH(int, width);
        InboxWindowFixture f;
        f.site.route("GET", NotificationsFixture::listPath(), NotificationsFixture::page(sampleRows(), 1, 1, 4));
        QVERIFY(open(f, width, 700, true));
        QQuickItem *refresh = f.item(u"notificationsRefresh"_s);
        QCOMPARE(bool(refresh), width > 800);
        // At 800 px there is no button to click, so that row ends here.
        if (!refresh)
            return;
        f.click(refresh);
        // The first load and the one started by the click.
        QTRY_COMPARE(f.site.requestsTo(NotificationsFixture::listPath()).size(), 2);
        QVERIFY(settled(f));
    }

    // Three rows a page do not fill a tall window: pages follow one another until the rows overflow it.
    void theFillCheckFillsATallWindow()
    {
        InboxWindowFixture f;
        f.site.route("GET", NotificationsFixture::listPath(), [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            QJsonArray rows;
            // Page 2 holds ids 4 to 6. With 30 pages of three there are 90 rows, far more than the
            // window needs.
            for (int id = (page - 1) * 3 + 1; id <= page * 3; ++id)
                rows.append(NotificationsFixture::notification(id));
            return NotificationsFixture::page(rows, page, 30, 90);
        });
        QVERIFY(open(f, 500, 1400, false));
        QTRY_VERIFY(!controller(f)->fillCheckArmed());
        QVERIFY(settled(f));
        const qsizetype pages = f.site.requestsTo(NotificationsFixture::listPath()).size();
        // More than one page shows that the check asked again by itself; fewer than 30 shows that
        // it stopped when the view was full and not when the site ran out.
        QVERIFY2(pages > 1 && pages < 30, qPrintable(QString::number(pages)));
        auto *list = f.shell.find<QQuickItem>("notificationList");
        QVERIFY(list->property("maximumExtent").toReal() > 0);
        // Without the last page the rows would not overflow.
        const qreal rowHeight = list->property("contentHeight").toReal() / qreal(pages * 3);
        // The overflow may be at most one page of three rows, plus an allowance of 56 px. More
        // than that would mean a page was loaded after the view could already scroll.
        QVERIFY(list->property("maximumExtent").toReal() <= 3 * rowHeight + 56);
        f.saveScreenshot(u"notifications-fill-tall"_s);
    }

    // Marking all read, confirmed in the dialog, clears the unread style and the action.
    void markAllClearsTheUnreadStyle()
    {
        InboxWindowFixture f;
        f.site.route("GET", NotificationsFixture::listPath(), NotificationsFixture::page(sampleRows(), 1, 1, 4));
        QVERIFY(open(f, 1200, 760, false));
        f.click(f.item(u"notificationsMarkAll"_s));
        // The dialog is a popup, an object beside the items.
        QTRY_VERIFY(propertyOf(f.shell.find<QObject>("kitDialog"), "opened").toBool());
        f.click(f.shell.find<QQuickItem>("saveButton"));
        // The action disappears only when the answer has marked all rows, so this wait also covers
        // the dialog and the request.
        QTRY_VERIFY(!f.item(u"notificationsMarkAll"_s));
        QVERIFY(settled(f));
        for (QQuickItem *title : f.items(u"notificationTitle"_s))
            QVERIFY(!title->property("font").value<QFont>().bold());
        // One request with id 0 covers all the rows, where a tap on a card sends that row's own
        // id.
        QCOMPARE(f.site.requestsTo(NotificationsFixture::api(u"/notifications/mark-read")).constFirst().body,
                 QByteArray(R"({"notification_id":0})"));
    }
};

REELMONDE_TEST_CASE(TestNotificationsPage)
#include "test_notifications_page.moc"
