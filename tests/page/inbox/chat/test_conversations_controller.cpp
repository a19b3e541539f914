/*
 * Drives the conversations controller through a fixture that answers its requests from a scripted
 * site, without a window. A test sets the site's answers, opens the controller, calls start() and
 * waits with loaded(), then compares the offsets requested and the rows held by the model. Answers
 * have to be set before the call that sends the request, because several tests queue a one-time
 * answer for the very next request. Where two requests overlap, the delays on the answers decide
 * which one lands first, and names with a different prefix reveal rows from the wrong one.
 */
#include "page/inbox/conversations_fixture.h"
#include "support/test_case.h"

#include "core/date_helpers.h"
#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// The test tables keep each cell in a QVariant, so a column of this type needs the metatype
// declaration, and it has to stand at global scope, before the column is used.
Q_DECLARE_METATYPE(ScriptedResponse)

// The conversations controller against a scripted site: the pages it asks for by offset, the tiles it
// shows, the reload after a chat, and the four ways a request goes wrong.
class TestConversationsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    // A full page of 20 counts as a sign that more may follow. A total of 20 therefore costs a
    // second request at offset 20, which comes back empty, while 19 ends after the first request.
    void pagesOfTwentyByOffset_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("held");
        QTest::newRow("none") << 0 << QList<int> {0} << 0;
        QTest::newRow("one short of a page") << 19 << QList<int> {0} << 19;
        QTest::newRow("exactly a page: one more request, which is empty") << 20 << QList<int> {0, 20} << 20;
        QTest::newRow("a page and three") << 23 << QList<int> {0, 20} << 23;
        QTest::newRow("two full pages") << 40 << QList<int> {0, 20, 40} << 40;
    }
    void pagesOfTwentyByOffset()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, offsets);
        QFETCH(int, held);
        ConversationsFixture f;
        f.holdConversations(total);
        PrivateConversationsController *controller = f.open();
        QAbstractItemModelTester tester(controller->conversations(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        // The flag is already set when start() returns, before any answer can arrive. loaded()
        // depends on this, since it would otherwise succeed at once on an empty list.
        QVERIFY(controller->loading());
        QVERIFY(f.loaded());
        // The spinner row asks for the next page as long as the last one was full.
        while (controller->more()) {
            controller->loadMore();
            QVERIFY(controller->loadingMore());
            // A second ask while one loads starts nothing.
            controller->loadMore();
            QVERIFY(f.loaded());
        }
        // One entry for each request, so this also shows that the doubled loadMore() in the loop
        // sent nothing extra.
        QCOMPARE(f.offsets(), offsets);
        QCOMPARE(controller->conversations()->rowCount(), held);
        QCOMPARE(controller->empty(), held == 0);
        QStringList expected;
        for (int n = 0; n < held; ++n)
            expected.append(u"c%1"_s.arg(n));
        // Checks order as well as count: with 23 held, the names run from c0 to c22 with no row
        // repeated where the pages meet.
        QCOMPARE(f.names(), expected);
        // With more() now false, a further call must send nothing, so the offsets stay as they
        // were.
        controller->loadMore();
        QCOMPARE(f.offsets(), offsets);
    }

    void tileRules_data()
    {
        QTest::addColumn<QJsonObject>("lastMessage");
        QTest::addColumn<bool>("hasUnread");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("readMarkShown");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("showsEdited");
        const QString created = u"2026-03-01 09:00:00"_s;
        const QString edited = u"2026-03-02 18:30:00"_s;
        // Builds the last message as the site sends it. Member 1 is the signed-in one, so sender 1
        // makes it an own message. An empty edited or deleted time leaves the key out altogether
        // instead of sending an empty string.
        const auto last = [&](int sender, const QJsonValue &content, bool read, const QString &editedAt = {},
                              const QString &deletedAt = {}) {
            QJsonObject json {{u"id"_s, 7},
                              {u"sender_id"_s, sender},
                              {u"content"_s, content},
                              {u"is_read"_s, read},
                              {u"created_at"_s, created}};
            if (!editedAt.isEmpty())
                json.insert(u"edited_at"_s, editedAt);
            if (!deletedAt.isEmpty())
                json.insert(u"deleted_at"_s, deletedAt);
            return json;
        };
        QTest::newRow("own message, read: double tick")
            << last(1, u"see you"_s, true) << false << u"see you"_s << false << true << true << false;
        QTest::newRow("own message, not read: single tick")
            << last(1, u"see you"_s, false) << false << u"see you"_s << false << true << false << false;
        // The read flag is passed on as sent, here true, yet the mark stays hidden because the
        // sender is the other member.
        QTest::newRow("the other member's message: no mark")
            << last(2, u"hi"_s, true) << true << u"hi"_s << false << false << true << false;
        // The empty braces skip the edited time, so the last argument becomes the deleted time.
        // Content is JSON null and has to come out as an empty string, and the mark is hidden
        // although the message is both own and read.
        QTest::newRow("own deleted message: no mark")
            << last(1, QJsonValue(), true, {}, edited) << false << QString() << true << false << true << false;
        QTest::newRow("edited message shows the edited time")
            << last(2, u"fixed"_s, false, edited) << true << u"fixed"_s << false << false << false << true;
        QTest::newRow("no content") << last(2, QJsonValue(), false) << false << QString() << false << false << false
                                    << false;
        QTest::newRow("mark-up stays as text") << last(2, u"<b>bold</b> &amp;"_s, false) << false
                                               << u"<b>bold</b> &amp;"_s << false << false << false << false;
    }
    void tileRules()
    {
        QFETCH(QJsonObject, lastMessage);
        QFETCH(bool, hasUnread);
        QFETCH(QString, content);
        QFETCH(bool, deleted);
        QFETCH(bool, readMarkShown);
        QFETCH(bool, read);
        QFETCH(bool, showsEdited);
        ConversationsFixture f;
        const QJsonObject row {{u"other_user"_s,
                                QJsonObject {{u"id"_s, 2},
                                             {u"username"_s, u"moviegoer"_s},
                                             {u"avatar_url"_s, u"http://127.0.0.1/a.png"_s}}},
                               {u"last_message"_s, lastMessage},
                               {u"has_unread"_s, hasUnread}};
        // One row is fewer than a full page, so a single request is enough for this test.
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(QJsonArray {row}));
        PrivateConversationsController *controller = f.open();
        controller->start();
        QVERIFY(f.loaded());
        ConversationListModel *model = controller->conversations();
        QCOMPARE(model->rowCount(), 1);
        const QModelIndex index = model->index(0);
        QCOMPARE(index.data(ConversationListModel::OtherUserIdRole).toInt(), 2);
        QCOMPARE(index.data(ConversationListModel::UsernameRole).toString(), u"moviegoer"_s);
        QCOMPARE(index.data(ConversationListModel::AvatarUrlRole).toString(), u"http://127.0.0.1/a.png"_s);
        QCOMPARE(index.data(ConversationListModel::UnreadRole).toBool(), hasUnread);
        QCOMPARE(index.data(ConversationListModel::ContentRole).toString(), content);
        QCOMPARE(index.data(ConversationListModel::DeletedRole).toBool(), deleted);
        QCOMPARE(index.data(ConversationListModel::ReadMarkShownRole).toBool(), readMarkShown);
        QCOMPARE(index.data(ConversationListModel::ReadRole).toBool(), read);
        // Reads the struct behind the roles, because the next checks need the times themselves and
        // not their formatted text.
        const ConversationLastMessage &held = model->at(0).lastMessage;
        QVERIFY(held.createdAt.isValid());
        QCOMPARE(held.editedAt.isValid(), showsEdited);
        // The expected text comes from the shared formatter, so this checks which time is chosen,
        // not how it is written: the edited one when present, otherwise the created one.
        QCOMPARE(index.data(ConversationListModel::TimeTextRole).toString(),
                 formatMessageTimestamp(showsEdited ? held.editedAt : held.createdAt));
    }

    // Returning from a chat reloads from the first page, so paging starts again.
    void aChatThatClosesReloadsFromTheFirstPage()
    {
        ConversationsFixture f;
        // With 45 held, two pages bring 40 rows and leave 5 on the site, so paging is still open
        // when the chat is shown.
        f.holdConversations(45);
        PrivateConversationsController *controller = f.open();
        QAbstractItemModelTester tester(controller->conversations(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        QVERIFY(f.loaded());
        controller->loadMore();
        QVERIFY(f.loaded());
        QCOMPARE(controller->conversations()->rowCount(), 40);
        // Forgets the requests at offsets 0 and 20, so that the offsets compared below belong to
        // the time after the chat opened.
        f.site.clearRequests();

        // The argument is a row, not a member id. Row 3 is c3 with member id 103, which is what
        // the location and the page properties must carry.
        controller->openChat(3);
        QTRY_COMPARE(f.locations, QStringList {u"/chat/103"_s});
        const RoutePage chat = f.router->pages().constLast();
        QCOMPARE(chat.properties.value(u"userId"_s).toInt(), 103);
        QCOMPARE(chat.properties.value(u"username"_s).toString(), u"c3"_s);
        // Nothing reloads while the chat is shown.
        QCOMPARE(f.offsets(), QList<int> {});
        // Popping the chat sets off the reload, which may not have been sent yet when pop()
        // returns. The next check therefore waits for the request, and only then can loaded() say
        // anything about the new list.
        QVERIFY(f.router->pop());
        QTRY_COMPARE(f.offsets(), QList<int> {0});
        QVERIFY(f.loaded());
        // The reload replaces the 40 rows by the first 20 instead of adding to them, and since
        // that page is full, more() holds again.
        QCOMPARE(controller->conversations()->rowCount(), 20);
        QVERIFY(controller->more());
    }

    void aRowOutsideTheListOpensNothing()
    {
        ConversationsFixture f;
        f.holdConversations(2);
        PrivateConversationsController *controller = f.open();
        controller->start();
        QVERIFY(f.loaded());
        // Two rows have indexes 0 and 1, so 2 is the first one past the end. Together with -1 this
        // covers both edges.
        controller->openChat(2);
        controller->openChat(-1);
        // The one page on the stack is the conversations page that the fixture went to.
        QCOMPARE(f.router->pages().size(), 1);
    }

    // The limit is exclusive: exactly 800 hides the action and 801 shows it.
    void theRefreshActionShowsAbove800Pixels()
    {
        QVERIFY(!PrivateConversationsController::refreshActionShown(800));
        QVERIFY(PrivateConversationsController::refreshActionShown(801));
    }

    // A further page that started before a reload is dropped, whether it lands during the reload or after it.
    void aFurtherPageFromBeforeAReloadIsDropped_data()
    {
        // lateMs delays the old further page and reloadMs the reloaded first page. With 150 and
        // 600 the old page lands while the reload is pending; with 600 and 0 the reload is
        // finished well before it.
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("reloadMs");
        QTest::newRow("lands while the reload runs") << 150 << 600;
        QTest::newRow("lands after the reload") << 600 << 0;
    }
    void aFurtherPageFromBeforeAReloadIsDropped()
    {
        QFETCH(int, lateMs);
        QFETCH(int, reloadMs);
        ConversationsFixture f;
        f.holdConversations(60);
        PrivateConversationsController *controller = f.open();
        QAbstractItemModelTester tester(controller->conversations(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        QVERIFY(f.loaded());
        // The late page covers the same offsets as the real second page but names its rows late20
        // to late39, so a single row that slips in shows up in the names.
        f.site.routeOnce("GET", ConversationsFixture::path(),
                         ConversationsFixture::page(20, 20, u"late"_s).after(std::chrono::milliseconds(lateMs)));
        controller->loadMore();
        // Waits until the site has received the further page's request and so used up the late
        // answer. Without this, the reload could take that answer instead of its own.
        QVERIFY(f.site.waitForRequests(2));
        f.site.routeOnce("GET", ConversationsFixture::path(),
                         ConversationsFixture::page(0, 20).after(std::chrono::milliseconds(reloadMs)));
        controller->reload();
        // A reload gives up the pending further page at once. If the flag stayed set, the later
        // loadMore() would be ignored as a second ask.
        QVERIFY(!controller->loadingMore());
        QVERIFY(f.loaded());
        // A further page asked now is answered after the late one has landed.
        f.site.routeOnce("GET", ConversationsFixture::path(),
                         ConversationsFixture::page(20, 20).after(std::chrono::milliseconds(lateMs + 300)));
        controller->loadMore();
        QVERIFY(f.loaded());
        // In order: first page, the dropped further page, the reload, and the further page asked
        // for again. Offset 20 appears twice because the dropped answer must not count as a loaded
        // page.
        QCOMPARE(f.offsets(), (QList<int> {0, 20, 0, 20}));
        QStringList expected;
        for (int n = 0; n < 40; ++n)
            expected.append(u"c%1"_s.arg(n));
        QCOMPARE(f.names(), expected);
    }

    // Four kinds of failure with the same outcome: an error status, a body that does not parse, a
    // connection cut before an answer, and valid JSON whose conversations value is an object
    // instead of an array.
    void aFailedFirstPageShowsTheEmptyState_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::newRow("server error") << ScriptedResponse::error(500, "boom", "Boom");
        QTest::newRow("not JSON") << ScriptedResponse::raw(200, "<html>", "text/html");
        QTest::newRow("connection reset") << ScriptedResponse::reset();
        QTest::newRow("a list that is not one")
            << ScriptedResponse::json(200, R"({"success":true,"conversations":{"a":1}})");
    }
    void aFailedFirstPageShowsTheEmptyState()
    {
        QFETCH(ScriptedResponse, answer);
        // Only the reset row expects a warning. It is announced before any request goes out, since
        // unexpected warnings fail the test, and Qt Test also fails if an announced message does
        // not appear.
        if (answer.behaviour == ScriptedResponse::Behaviour::Reset)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"conversations.*failed without an answer"_s));
        ConversationsFixture f;
        f.site.route("GET", ConversationsFixture::path(), answer);
        PrivateConversationsController *controller = f.open();
        controller->start();
        QVERIFY(f.loaded());
        QVERIFY(controller->empty());
        // A failed load must not leave paging open, or the spinner row would go on asking for
        // pages.
        QVERIFY(!controller->more());
    }

    // A server error on a further page keeps the rows and ends paging.
    void aFailedFurtherPageEndsPaging()
    {
        ConversationsFixture f;
        f.holdConversations(40);
        PrivateConversationsController *controller = f.open();
        controller->start();
        QVERIFY(f.loaded());
        // Queued after the first page has loaded, so the error falls on the request at offset 20.
        // The site holds 40, so without the error the count would have become 40.
        f.site.routeOnce("GET", ConversationsFixture::path(), ScriptedResponse::error(500, "boom", "Boom"));
        controller->loadMore();
        QVERIFY(f.loaded());
        QCOMPARE(controller->conversations()->rowCount(), 20);
        QVERIFY(!controller->more());
    }

    // Two reloads: the first answer, arriving first but late, never shows.
    void aStaleFirstPageIsDropped()
    {
        ConversationsFixture f;
        f.holdConversations(3);
        PrivateConversationsController *controller = f.open();
        // The old answer has five rows, old0 to old4, against three in the new one, so both the
        // names and the count would give it away.
        f.site.routeOnce("GET", ConversationsFixture::path(), ConversationsFixture::page(0, 5, u"old"_s).after(150ms));
        controller->start();
        // The first request must have taken the old answer before the next one is queued,
        // otherwise the two could be swapped.
        QVERIFY(f.site.waitForRequests(1));
        f.site.routeOnce("GET", ConversationsFixture::path(), ConversationsFixture::page(0, 3).after(500ms));
        controller->reload();
        // The old answer lands at about 150 ms and the new one at about 500 ms. The old one must
        // not clear the loading flag either, or this wait would end before the right rows are
        // there.
        QVERIFY(f.loaded());
        QCOMPARE(f.names(), (QStringList {u"c0"_s, u"c1"_s, u"c2"_s}));
    }

    void deletedMidRequest()
    {
        ConversationsFixture f;
        f.site.route("GET", ConversationsFixture::path(), ConversationsFixture::page(0, 3).after(200ms));
        f.open()->start();
        QVERIFY(f.site.waitForRequests(1));
        // Destroys the controller while its answer is still about 200 ms away. The wait of 400 ms
        // keeps the event loop running past that moment, so a callback into the destroyed object
        // would run inside this test.
        f.controller.reset();
        // The answer lands on nothing.
        QTest::qWait(400);
        QCOMPARE(f.site.requests().size(), 1);
    }

    void aHangingSiteEndsInTheEmptyState()
    {
        ConversationsFixture f;
        f.site.route("GET", ConversationsFixture::path(), ScriptedResponse::hang());
        PrivateConversationsController *controller = f.open();
        // Set before start(), so that the first request already runs under it. The site never
        // answers, and the time-out is what ends the load within the five seconds that loaded()
        // allows.
        controller->setRequestTimeout(200ms);
        controller->start();
        QVERIFY(f.loaded());
        QVERIFY(controller->empty());
        QVERIFY(!controller->more());
    }
};

REELMONDE_TEST_CASE(TestConversationsController)
#include "test_conversations_controller.moc"
