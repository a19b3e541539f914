/*
 * Runs the conversations page in a real window against the scripted site and checks what is drawn
 * by looking items up by object name. A test sets the routes before starting the window, because
 * the page loads its list on its own as it opens. It then waits with loaded(), which covers both
 * the controller's state and the layout of the cards. Clicks and scrolling go through the items,
 * and the requests recorded by the site show whether they caused a load. The sample rows are
 * picked out by position, so their order is part of what the tests rely on.
 */
#include "generated/s.h"
#include "page/inbox/chat/private_conversations_controller.h"
#include "page/inbox/conversations_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/inbox_window_fixture.h"
#include "support/test_case.h"

#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Puts the current date before the time, so a row made with it is dated today on whatever day the
// tests run.
QString today(const QString &time)
{
    return QDate::currentDate().toString(u"yyyy-MM-dd "_s) + time;
}

// Unread and read rows: the other member's unread message, an own message read and one not read, a deleted
// one and an edited one.
QJsonArray sampleRows()
{
    // The other member's id is 10 + id, so row 2 belongs to member 12, the id the chat test
    // expects in its location. Sender 1 is the signed-in member; senders 11 and 15 are the other
    // members of rows 1 and 5. Empty edited and deleted times leave their keys out.
    const auto row = [](int id, const QString &name, int sender, const QJsonValue &content, bool read, bool unread,
                        const QString &created, const QString &edited = {}, const QString &deleted = {}) {
        QJsonObject last {{u"id"_s, id},
                          {u"sender_id"_s, sender},
                          {u"content"_s, content},
                          {u"is_read"_s, read},
                          {u"created_at"_s, created}};
        if (!edited.isEmpty())
            last.insert(u"edited_at"_s, edited);
        if (!deleted.isEmpty())
            last.insert(u"deleted_at"_s, deleted);
        return QJsonObject {{u"other_user"_s, QJsonObject {{u"id"_s, 10 + id}, {u"username"_s, name}}},
                            {u"last_message"_s, last},
                            {u"has_unread"_s, unread}};
    };
    // The order is relied on by index: rows 1 and 5 are unread, rows 2 and 3 carry the two read
    // marks, and row 4 is the deleted one. Moving or adding a row means changing the indexes and
    // counts in the tests below.
    return {row(1, u"moviegoer"_s, 11, u"¿Has visto El espíritu de la colmena? Es una maravilla."_s, false, true,
                today(u"09:15:00"_s)),
            row(2, u"kinofan"_s, 1, u"Danke, I will watch La jetée tonight."_s, true, false, today(u"08:02:00"_s)),
            row(3, u"cleo.varda"_s, 1, u"Cléo de 5 à 7 is at the cinema club on Friday"_s, false, false,
                u"2026-01-04 18:30:00"_s),
            row(4, u"a-member-with-a-rather-long-name-that-does-not-fit"_s, 1, QJsonValue(), true, false,
                u"2026-01-03 10:00:00"_s, {}, u"2026-01-03 11:00:00"_s),
            row(5, u"twinpeaks"_s, 15, u"The owls are not what they seem (edited)"_s, true, true,
                u"2025-12-20 22:00:00"_s, u"2025-12-21 07:45:00"_s)};
}

} // namespace

// The conversations page in the real window: its rows, empty state, spinner row, refresh action and the
// chat it opens, in both themes at both widths and right to left.
class TestConversationsPage : public QObject
{
    Q_OBJECT

    static PrivateConversationsController *controller(const InboxWindowFixture &f)
    {
        // The result can be null, which loaded() treats as not loaded yet, so it can be polled
        // from the start.
        return f.shell.find<PrivateConversationsController>("privateConversationsController");
    }
    static bool loaded(const InboxWindowFixture &f)
    {
        // Loaded, and laid out: the list makes its cards, all that the window shows at once, when it next lays out.
        return reelmonde::test::waitFor([&f] {
            PrivateConversationsController *c = controller(f);
            return c && !c->loading() && (c->conversations()->rowCount() == 0 || f.item(u"conversationCard"_s));
        });
    }

private Q_SLOTS:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so this
    // runs once, ahead of every window.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }

    // Two states, two themes and two widths give eight rows with tags such as rows-dark-500. The
    // Arabic one makes nine, to cover the mirrored layout.
    void screens_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const bool empty : {false, true}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", empty ? "empty" : "rows", dark ? "dark" : "light", width)
                        << empty << dark << width << u"en"_s;
            }
        }
        QTest::newRow("rows-ar-rtl-1200") << false << false << 1200 << u"ar"_s;
    }
    void screens()
    {
        QFETCH(bool, empty);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        InboxWindowFixture f;
        // Set before the window starts, because the request goes out during start-up.
        f.site.route("GET", ConversationsFixture::path(),
                     ConversationsFixture::page(empty ? QJsonArray() : sampleRows()));
        QVERIFY(f.start(width, 760, dark, language));
        QVERIFY(loaded(f));
        QCOMPARE(f.topPage()->objectName(), u"privateConversationsPage"_s);
        // Compared with the current language's string and not with fixed English text, so the
        // check also holds for the Arabic row.
        QCOMPARE(f.item(u"appBarTitle"_s)->property("text").toString(), S::current()->privateMessages());
        // The item does not exist at all in the narrow window, so a null lookup means no action:
        // absent at 500, present at 1200.
        QCOMPARE(bool(f.item(u"conversationsRefresh"_s)), width > 800);
        if (empty) {
            QVERIFY(f.item(u"conversationsEmpty"_s));
            QCOMPARE(f.item(u"emptyTitle"_s)->property("text").toString(), S::current()->messagesEmpty());
            QVERIFY(!f.item(u"emptySubtitle"_s));
        } else {
            const QList<QQuickItem *> cards = f.items(u"conversationCard"_s);
            QCOMPARE(cards.size(), 5);
            // The card leaves 24 pixels of the width free and stops growing at 800: 500 gives 476,
            // and 1200 gives 800 instead of 1176.
            QCOMPARE(cards.constFirst()->width(), qreal(qMin(width - 24, 800)));
            // The dots belong to rows 1 and 5, the two with has_unread set.
            QCOMPARE(f.items(u"unreadDot"_s).size(), 2);
            // Read marks on the own messages that are not deleted: a double tick, then a single one.
            const QList<QQuickItem *> marks = f.items(u"readMark"_s);
            // Three of the messages are own ones, but the deleted one in row 4 shows no mark,
            // which leaves row 2, read, and row 3, not read.
            QCOMPARE(marks.size(), 2);
            QCOMPARE(marks.at(0)->property("name").toString(), u"done_all"_s);
            QCOMPARE(marks.at(1)->property("name").toString(), u"check"_s);
            const QList<QQuickItem *> names = f.items(u"conversationName"_s);
            // Bold marks an unread conversation: row 1 is unread, row 2 is not.
            QCOMPARE(names.at(0)->property("font").value<QFont>().bold(), true);
            QCOMPARE(names.at(1)->property("font").value<QFont>().bold(), false);
            const QList<QQuickItem *> texts = f.items(u"conversationLastMessage"_s);
            // The deleted message was sent with null content, so the text here is the page's own
            // notice, set in italics to tell it from a written message.
            QCOMPARE(texts.at(3)->property("text").toString(), S::current()->messagesDeleted());
            QVERIFY(texts.at(3)->property("font").value<QFont>().italic());
            QVERIFY(!texts.at(0)->property("font").value<QFont>().italic());
            // Fewer than 20: no spinner row, no second page.
            QVERIFY(!f.item(u"pagedListMore"_s));
        }
        // Opening the page must cost one request, whatever the theme, width or language.
        QCOMPARE(f.site.requestsTo(ConversationsFixture::path()).size(), 1);
        // The data tag keeps the pictures apart, as in conversations-rows-dark-500.
        f.saveScreenshot(u"conversations-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    // Widths on either side of the limit: 800 still has no action, and 801 is the first width with
    // one.
    void theRefreshActionReloads_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("800: none") << 800;
        QTest::newRow("801: reloads") << 801;
    }
    void theRefreshActionReloads()
    {
        QFETCH(int, width);
        InboxWindowFixture f;
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(0, 3));
        QVERIFY(f.start(width, 700, false));
        QVERIFY(loaded(f));
        QQuickItem *refresh = f.item(u"conversationsRefresh"_s);
        QCOMPARE(bool(refresh), width > 800);
        // At 800 the missing action was the whole check, and there is nothing to click.
        if (!refresh)
            return;
        f.click(refresh);
        // Waits for the second request before calling loaded(), which could otherwise succeed on
        // the cards of the first load.
        QTRY_COMPARE(f.site.requestsTo(ConversationsFixture::path()).size(), 2);
        QVERIFY(loaded(f));
        QCOMPARE(f.items(u"conversationCard"_s).size(), 3);
    }

    // The spinner row asks for the next page only when it comes within reach of the view.
    void theSpinnerRowAsksForTheNextPage()
    {
        InboxWindowFixture f;
        // Acts as a site with 25 conversations: offset 0 gives 20 rows and offset 20 gives the
        // remaining 5. The lower bound keeps the count from going negative at offsets past the
        // end.
        f.site.route("GET", ConversationsFixture::path(), [](const RecordedRequest &request) {
            const int offset = request.queryValue(u"offset"_s).toInt();
            return ConversationsFixture::page(offset, qBound(0, 25 - offset, 20));
        });
        QVERIFY(f.start(500, 700, true));
        QVERIFY(loaded(f));
        // Leaves time for a request sent too early to show up. The first page is full, so the
        // spinner row exists, but it lies below the view and must not ask yet.
        QTest::qWait(100);
        QCOMPARE(f.site.requestsTo(ConversationsFixture::path()).size(), 1);
        QVERIFY(f.item(u"pagedListMore"_s));
        auto *list = f.shell.find<QQuickItem>("conversationList");
        QVERIFY(list);
        // Scrolling to the end brings the spinner row into view, which is what sets off the second
        // request.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_COMPARE(f.site.requestsTo(ConversationsFixture::path()).size(), 2);
        QTRY_COMPARE(controller(f)->conversations()->rowCount(), 25);
        QCOMPARE(f.site.requestsTo(ConversationsFixture::path()).at(1).queryValue(u"offset"_s), u"20"_s);
        // The second page has 5 rows, fewer than 20, so paging ends and the spinner row goes away.
        QTRY_VERIFY(!f.item(u"pagedListMore"_s));
    }

    // A site that takes the request and never answers: after the page time-out the page shows the connection
    // failure with Retry, and Retry loads the list.
    void aStalledSiteShowsTheFailureWithRetry()
    {
        InboxWindowFixture f;
        f.site.route("GET", ConversationsFixture::path(), ScriptedResponse::hang());
        QVERIFY(f.start(500, 700, false));
        PrivateConversationsController *c = controller(f);
        QVERIFY(c);
        // The controller exists only once the window has started, so its first request is already
        // under way. The reload() that follows sends a new one under the short time-out, which is
        // scaled for the machine.
        c->setRequestTimeout(std::chrono::milliseconds(reelmonde::test::scaledMs(300)));
        c->reload();
        QVERIFY(reelmonde::test::waitFor([&f] { return f.item(u"conversationsFailure"_s) != nullptr; }));
        // The failure and the empty state exclude each other: a list that could not be fetched
        // must not be shown as having no messages.
        QVERIFY(!f.item(u"conversationsEmpty"_s));
        QCOMPARE(f.item(u"errorPanelMessage"_s)->property("text").toString(), S::current()->errorApiNetwork());
        f.saveScreenshot(u"conversations-stalled"_s);
        // The route is changed before the click, so that the request sent by Retry gets rows
        // instead of hanging again.
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(sampleRows()));
        f.click(f.item(u"retryButton"_s));
        QVERIFY(loaded(f));
        QCOMPARE(f.items(u"conversationCard"_s).size(), 5);
        QVERIFY(!f.item(u"conversationsFailure"_s));
    }

    // A tap opens the chat with that member; coming back reloads the list from the first page.
    void aTapOpensTheChatAndBackReloads()
    {
        InboxWindowFixture f;
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(sampleRows()));
        // Answers for the block state, the messages and the read status are in place before the
        // tap, ready for the chat page when it opens.
        f.site.routePattern("GET", SiteDouble::apiPath(u"/is-blocked/{}"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"i_blocked_them":false,"they_blocked_me":false})");
        });
        f.site.route("GET", SiteDouble::apiPath(u"/messages"), ScriptedResponse::json(200, R"({"messages":[]})"));
        f.site.route("GET", SiteDouble::apiPath(u"/messages/read-status"),
                     ScriptedResponse::json(200, R"({"is_read":false})"));
        QVERIFY(f.start(1200, 760, false));
        QVERIFY(loaded(f));
        // Index 1 is the second sample row, kinofan with member id 10 + 2 = 12, hence the location
        // and title below.
        f.click(f.items(u"conversationCard"_s).value(1));
        QVERIFY(f.settled());
        QTRY_COMPARE(f.topPage()->objectName(), u"privateChatPage"_s);
        QCOMPARE(f.shell.router->location(), u"/chat/12"_s);
        QCOMPARE(f.item(u"chatTitle"_s)->property("text").toString(), u"kinofan"_s);
        f.click(f.item(u"appBarBack"_s));
        QVERIFY(f.settled());
        // Waiting for the second request first makes sure that the checks after it see the
        // reloaded list and not the one from before the chat.
        QTRY_COMPARE(f.site.requestsTo(ConversationsFixture::path()).size(), 2);
        QCOMPARE(f.site.requestsTo(ConversationsFixture::path()).at(1).queryValue(u"offset"_s), u"0"_s);
        QVERIFY(loaded(f));
        QCOMPARE(f.items(u"conversationCard"_s).size(), 5);
    }
};

REELMONDE_TEST_CASE(TestConversationsPage)
#include "test_conversations_page.moc"
