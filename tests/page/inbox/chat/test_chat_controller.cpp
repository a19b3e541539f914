/*
 * Runs a PrivateChatController against the scripted site of a ChatFixture and checks the requests
 * it makes, the messages it holds and the notices it shows. A test usually scripts its routes
 * first, opens the chat, waits for f.loaded(), then acts and compares. Polls are mostly started by
 * hand with pollOnce(), so the order of requests is fixed; a few tests pass a short interval to
 * open() and let the timer tick. Results that must appear are awaited with QTRY macros, while
 * results that must not appear are checked after letTimePass(), since an immediate check would
 * pass too early.
 */
#include "chat_fixture.h"
#include "support/test_case.h"

#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// QTest::addColumn() and QFETCH carry values through QVariant, so the type has to be declared as a
// metatype, at global scope and before the first column that uses it.
Q_DECLARE_METATYPE(ScriptedResponse)

// The chat's controller against a scripted site: what it asks, in which order, and what it holds after
// each answer, for the first load, older pages, the poll with its cursor and read marks, sending, editing
// and deleting, the keys and the emoji insertion.
class TestChatController : public QObject
{
    Q_OBJECT

private:
    // Expected texts are read from here rather than spelled out, so they follow the current
    // strings. Data functions call this too, and Qt Test runs those before init() and before the
    // test body builds its fixture, so S::current() must already be non-null by then.
    static const S &s() { return *S::current(); }
    // The member at the other end of the conversation. Paths, queries and bodies below spell the
    // same id out, as in "/is-blocked/2" and "other_user_id=2", so a new value here has to be
    // carried into them.
    static constexpr int other = 2;

private Q_SLOTS:
    // Qt Test calls this before every test function and again for each data row. A test that
    // provokes a warning on purpose must announce it with QTest::ignoreMessage().
    void init() { failOnUnexpectedWarnings(); }

    // The pageSize column is how many messages the site would return, and requests is the exact
    // list expected, in order. A row can offer messages that must never be fetched, which shows
    // that the controller stopped by itself.
    void firstLoad_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<ScriptedResponse>("block");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("moreOlder");
        const auto blockAnswer = [](bool mine, bool theirs) {
            return ScriptedResponse::json(
                200, QJsonObject {{u"success"_s, true}, {u"i_blocked_them"_s, mine}, {u"they_blocked_me"_s, theirs}});
        };
        // The block check comes first and the messages are asked only after its answer, because a
        // block in either direction ends the load there.
        const QStringList full {u"GET /is-blocked/2"_s, u"GET /messages?other_user_id=2"_s};
        QTest::newRow("a few messages") << 2 << blockAnswer(false, false) << 3 << full << false << false;
        // A full page of 50 cannot tell whether it was the last one, so moreOlder() becomes true;
        // the next row has 49, which proves the history is exhausted.
        QTest::newRow("exactly a page: older ones may exist")
            << 2 << blockAnswer(false, false) << 50 << full << false << true;
        QTest::newRow("one short of a page") << 2 << blockAnswer(false, false) << 49 << full << false << false;
        QTest::newRow("no messages") << 2 << blockAnswer(false, false) << 0 << full << false << false;
        QTest::newRow("I blocked them: no messages asked")
            << 2 << blockAnswer(true, false) << 3 << QStringList {u"GET /is-blocked/2"_s} << true << false;
        QTest::newRow("they blocked me: no messages asked")
            << 2 << blockAnswer(false, true) << 3 << QStringList {u"GET /is-blocked/2"_s} << true << false;
        // The load goes on after a 500: the messages are still fetched, the input stays enabled
        // and no notice is shown.
        QTest::newRow("a failed block check counts as no block")
            << 2 << ScriptedResponse::error(500, "boom", "Boom") << 3 << full << false << false;
        // The number 1 and the string "true" are not JSON booleans, so neither may count as a
        // block; a loose conversion would lock the conversation.
        QTest::newRow("block flags only when exactly true")
            << 2 << ScriptedResponse::json(200, R"({"success":true,"i_blocked_them":1,"they_blocked_me":"true"})") << 3
            << full << false << false;
        // The block answer says true both ways here, so blocked() staying false also shows that
        // the answer was never fetched.
        QTest::newRow("member 0 asks nothing") << 0 << blockAnswer(true, true) << 3 << QStringList {} << false << false;
        QTest::newRow("a negative member asks nothing")
            << -4 << blockAnswer(true, true) << 3 << QStringList {} << false << false;
    }

    void firstLoad()
    {
        QFETCH(int, userId);
        QFETCH(ScriptedResponse, block);
        QFETCH(int, pageSize);
        QFETCH(QStringList, requests);
        QFETCH(bool, blocked);
        QFETCH(bool, moreOlder);
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/is-blocked/2"), block);
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread(ChatFixture::history(2, 1, pageSize)));
        PrivateChatController *chat = f.open(userId);
        QVERIFY(f.loaded());
        // Gives an unwanted extra request time to reach the site; compared right after loading,
        // the list could look correct too soon.
        letTimePass(50);
        QCOMPARE(f.sent(), requests);
        QCOMPARE(chat->blocked(), blocked);
        QCOMPARE(chat->moreOlder(), moreOlder);
        QCOMPARE(chat->inputEnabled(), userId > 0 && !blocked);
        // Two expected requests mean the page was asked for, so all its messages are held. With
        // one or none the list must be empty, although the route would have served pageSize
        // messages.
        const int held = requests.size() == 2 ? pageSize : 0;
        QCOMPARE(chat->messages()->rowCount(), held);
        QCOMPARE(chat->empty(), held == 0);
        // No tick asks anything while blocked or without a member.
        chat->pollOnce();
        // The draft is still empty, so submit() has nothing to send in any row.
        chat->submit();
        letTimePass(50);
        // Rows with both requests are left out, because there pollOnce() may ask for /messages
        // again and the list of requests grows.
        if (requests.size() < 2)
            QCOMPARE(f.sent(), requests);
        QVERIFY(f.snacks.isEmpty());
    }

    void olderPagesGoByTheOldestId()
    {
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"), [](const RecordedRequest &request) {
            // The first load carries no before_id, so the conversion gives 0 and the route can
            // tell it from an older page.
            const int before = request.queryValue(u"before_id"_s).toInt();
            // history() takes the lowest id and the count: 51 and 50 give ids 51 to 100, and 2 and
            // 50 below give ids 2 to 51, so only 51 is in both pages.
            if (before == 0)
                return ChatFixture::thread(ChatFixture::history(2, 51, 50));
            // The older page repeats one held message: it is held once.
            if (before == 51)
                return ChatFixture::thread(ChatFixture::history(2, 2, 50));
            // The request before id 2 gets an empty page, which is how the controller learns that
            // nothing older is left.
            return ChatFixture::thread({});
        });
        PrivateChatController *chat = f.open(other);
        // Checks the model's signals and indexes on every change and reports a violation as a test
        // failure. It is declared after the fixture, so it is destroyed before the model it
        // watches.
        QAbstractItemModelTester tester(chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(f.loaded());
        QCOMPARE(chat->messages()->rowCount(), 50);
        QVERIFY(chat->moreOlder());

        chat->loadOlder();
        // The flag is set inside loadOlder() itself, not when the answer comes, and that is what
        // lets the second call below be ignored.
        QVERIFY(chat->loadingOlder());
        // A second request while one runs starts nothing.
        chat->loadOlder();
        QTRY_VERIFY(!chat->loadingOlder());
        // 50 held plus 50 received, less the shared id 51, makes 99 rows, with ids 100 down to 2.
        QCOMPARE(chat->messages()->rowCount(), 99);
        QCOMPARE(f.ids().constFirst(), 100);
        QCOMPARE(f.ids().constLast(), 2);
        // The answer was a full page of 50 although only 49 of its messages were new, so the end
        // of the history is not judged by the number of rows added.
        QVERIFY(chat->moreOlder());

        const QString cursor = chat->cursor();
        chat->loadOlder();
        QTRY_VERIFY(!chat->loadingOlder());
        QVERIFY(!chat->moreOlder());
        QCOMPARE(chat->messages()->rowCount(), 99);
        // An older page does not move the cursor.
        QCOMPARE(chat->cursor(), cursor);
        // With moreOlder() false this call must ask nothing, which keeps the count below at three:
        // the first load and two older pages.
        chat->loadOlder();
        letTimePass(50);
        const QList<RecordedRequest> pages = f.requests(u"/messages");
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages.at(1).queryValue(u"before_id"_s), u"51"_s);
        QCOMPARE(pages.at(2).queryValue(u"before_id"_s), u"2"_s);
        QCOMPARE(pages.at(1).rawQuery, "other_user_id=2&before_id=51");
    }

    void pollAsksFromASecondBeforeTheCursorAndMergesById()
    {
        ChatFixture f;
        // After the text come the creation, edit and deletion times and the read flag. Both
        // messages are already read, so no read-status request mixes into this test.
        const QList<SiteMessage> first {
            {11, other, ChatFixture::me, u"older"_s, u"2026-03-02 10:00:00"_s, {}, {}, true},
            {12, ChatFixture::me, other, u"mine"_s, u"2026-03-02 10:05:07"_s, {}, {}, true},
        };
        // The site's answer lists the newest message first, hence the swapped order; the model
        // keeps the same order, with the newest in row 0.
        f.site.route("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({first.at(1), first.at(0)}));
        PrivateChatController *chat = f.open(other);
        QAbstractItemModelTester tester(chat->messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(f.loaded());
        // The site's "2026-03-02 10:05:07" is turned into ISO form with milliseconds and a Z, the
        // form in which after_created is sent back.
        QCOMPARE(chat->cursor(), u"2026-03-02T10:05:07.000Z"_s);

        // The cursor's own second comes again (id 12 and a message of the same second, id 13), an edit of
        // an older one lands in place and a deletion too.
        f.site.routeOnce(
            "GET", SiteDouble::apiPath(u"/messages"),
            ChatFixture::thread({
                {13, other, ChatFixture::me, u"same second"_s, u"2026-03-02 10:05:07"_s},
                {12, ChatFixture::me, other, u"mine"_s, u"2026-03-02 10:05:07"_s, {}, {}, true},
                {11, other, ChatFixture::me, u"older, edited"_s, u"2026-03-02 10:00:00"_s, u"2026-03-02 10:06:00"_s},
            }));
        chat->pollOnce();
        QTRY_COMPARE(f.ids(), (QList<int> {13, 12, 11}));
        const QList<RecordedRequest> polls = f.requests(u"/messages");
        QCOMPARE(polls.size(), 2);
        // One second before the cursor: 10:05:07 becomes 10:05:06. The site's times have whole
        // seconds, so asking from the cursor itself could miss a second message stored within that
        // second. The repeats this brings are merged by id.
        QCOMPARE(polls.at(1).queryValue(u"after_created"_s), u"2026-03-02T10:05:06.000Z"_s);
        QCOMPARE(f.textOf(11), u"older, edited"_s);
        // The cursor follows the latest change and not only the latest message: the edit of id 11
        // at 10:06:00 is later than the creation of id 13 at 10:05:07. The deletion at 10:07:30
        // moves it again below.
        QCOMPARE(chat->cursor(), u"2026-03-02T10:06:00.000Z"_s);

        f.site.routeOnce(
            "GET", SiteDouble::apiPath(u"/messages"),
            ChatFixture::thread(
                {{13, other, ChatFixture::me, {}, u"2026-03-02 10:05:07"_s, {}, u"2026-03-02 10:07:30"_s}}));
        chat->pollOnce();
        QTRY_VERIFY(chat->messages()->find(13)->deletedAt.isValid());
        QCOMPARE(f.ids(), (QList<int> {13, 12, 11}));
        // A deleted message keeps its row and its place, so the ids stay the same; only its roles
        // change, and its menu is switched off.
        const QModelIndex newest = chat->messages()->index(0);
        QCOMPARE(newest.data(ChatMessageListModel::DeletedRole), QVariant(true));
        QCOMPARE(newest.data(ChatMessageListModel::EditedRole), QVariant(false));
        QCOMPARE(newest.data(ChatMessageListModel::MenuEnabledRole), QVariant(false));
        QCOMPARE(chat->cursor(), u"2026-03-02T10:07:30.000Z"_s);
    }

    void emptyConversationReadsTheNewestPageUntilItHasACursor()
    {
        ChatFixture f;
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        QVERIFY(chat->empty());
        QVERIFY(chat->cursor().isEmpty());
        chat->pollOnce();
        QTRY_COMPARE(f.requests(u"/messages").size(), 2);
        // Without a cursor there is no time to ask from, so the poll leaves after_created out and
        // reads the newest page as the first load does.
        QVERIFY(!f.requests(u"/messages").at(1).hasQueryKey(u"after_created"_s));
        // The next tick is taken only once this poll's answer has been read.
        QTRY_VERIFY(!chat->polling());

        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{5, other, ChatFixture::me, u"hola"_s, u"2026-03-03 08:00:00"_s}}));
        // The property and its signal are both checked, since a view bound to empty() would keep
        // showing the empty state if the value changed silently.
        QSignalSpy emptied(chat, &PrivateChatController::emptyChanged);
        chat->pollOnce();
        QTRY_COMPARE(f.ids(), QList<int> {5});
        QVERIFY(!chat->empty());
        QVERIFY(!emptied.isEmpty());
        QCOMPARE(chat->cursor(), u"2026-03-03T08:00:00.000Z"_s);
        chat->pollOnce();
        QTRY_COMPARE(f.requests(u"/messages").size(), 4);
        // The overlap of one second also crosses the hour correctly: 08:00:00 becomes 07:59:59.
        QCOMPARE(f.requests(u"/messages").at(3).queryValue(u"after_created"_s), u"2026-03-03T07:59:59.000Z"_s);
    }

    void aSlowPollNeverBringsAnEditBack()
    {
        ChatFixture f;
        const SiteMessage original {7, other, ChatFixture::me, u"first words"_s, u"2026-03-04 12:00:00"_s};
        // The two copies share id and creation time and differ only in the text and the edit time,
        // so the edit time is what tells the newer one.
        SiteMessage edited = original;
        edited.text = u"better words"_s;
        edited.editedAt = u"2026-03-04 12:00:09"_s;
        // The first page, then a first poll whose answer is late and still holds the old text; the next
        // ticks would see the edit. The answer stays late for longer than the scaled pause below.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({original}));
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"),
                         ChatFixture::thread({original}).after(std::chrono::milliseconds(scaledMs(500))));
        f.site.route("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({edited}));
        // Here the controller's own timer polls every 40 ms. Several ticks fall into the pause
        // below, and all of them must be skipped while the slow answer is outstanding.
        f.open(other, 40ms);
        QVERIFY(f.loaded());
        QTRY_COMPARE(f.requests(u"/messages").size(), 2);
        letTimePass(300);
        // No tick starts a poll while the slow one runs.
        QCOMPARE(f.requests(u"/messages").size(), 2);
        QTRY_VERIFY(f.requests(u"/messages").size() >= 3);
        QTRY_COMPARE(f.textOf(7), u"better words"_s);
        // More polls run during this pause, and the text must stay the edited one through all of
        // them.
        letTimePass(150);
        QCOMPARE(f.textOf(7), u"better words"_s);
    }

    void aHeldMessageIsNotReplacedByAnOlderCopy()
    {
        ChatFixture f;
        const SiteMessage original {7, ChatFixture::me, other, u"first words"_s, u"2026-03-04 12:00:00"_s};
        // The held copy has an edit time of 12:00:09 and the incoming one has none, so the
        // incoming one is older and must not win, although it arrives later.
        SiteMessage edited = original;
        edited.text = u"better words"_s;
        edited.editedAt = u"2026-03-04 12:00:09"_s;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({edited}));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        // The poll overlaps the cursor by a second and meets an older copy, as a late send answer would.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({original}));
        chat->pollOnce();
        QTRY_COMPARE(f.requests(u"/messages").size(), 2);
        // Nothing visible changes when the old copy is rejected. The request being seen only shows
        // that the poll went out, so the answer gets some time to be read before the text is
        // compared.
        letTimePass(50);
        QCOMPARE(f.textOf(7), u"better words"_s);
    }

    void aPollAnsweredAfterItsTimeOutIsDropped()
    {
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{3, other, ChatFixture::me, u"hi"_s, u"2026-03-05 09:00:00"_s}}));
        PrivateChatController *chat = f.open(other);
        chat->setRequestTimeout(150ms);
        QVERIFY(f.loaded());
        // The first poll is answered after 500 ms, well past its 150 ms time-out; the second gets
        // the next single-use answer at once. Id 4 exists only in the late answer, so its absence
        // shows that the answer was dropped.
        f.site.routeOnce(
            "GET", SiteDouble::apiPath(u"/messages"),
            ChatFixture::thread({{4, other, ChatFixture::me, u"late"_s, u"2026-03-05 09:01:00"_s}}).after(500ms));
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"),
                         ChatFixture::thread({{5, other, ChatFixture::me, u"on time"_s, u"2026-03-05 09:02:00"_s}}));
        chat->pollOnce();
        QTRY_COMPARE(f.requests(u"/messages").size(), 2);
        // While the first runs, a tick waits; after its time-out the next one goes.
        chat->pollOnce();
        letTimePass(50);
        QCOMPARE(f.requests(u"/messages").size(), 2);
        // Together with the 50 ms above this outlasts the 150 ms time-out, so the next pollOnce()
        // is free to ask.
        letTimePass(200);
        chat->pollOnce();
        QTRY_COMPARE(f.ids(), (QList<int> {5, 3}));
        // The pauses now add up to 650 ms since the first poll, past the 500 ms at which its late
        // answer would come in.
        letTimePass(400);
        QCOMPARE(f.ids(), (QList<int> {5, 3}));
    }

    // A first load the site never answers ends in the connection failure with Retry, not in an empty
    // conversation; Retry loads it.
    void aStalledFirstLoadFailsWithRetry()
    {
        ChatFixture f;
        // The hanging answer is used up by the first load, so the retry below meets the standing
        // route and gets its message.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"), ScriptedResponse::hang());
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{3, other, ChatFixture::me, u"hi"_s, u"2026-03-05 09:00:00"_s}}));
        // Built by hand instead of through f.open(), so that the short time-out is in force before
        // start() sends the first request. The fixture still owns the controller, which keeps
        // f.loaded() and f.ids() working.
        f.chat = std::make_unique<PrivateChatController>();
        f.chat->setUiKit(&f.kit);
        f.chat->setUserId(other);
        // An hour keeps timed polls out of the test; one of them could fetch the message before
        // the failure is checked.
        f.chat->setPollInterval(std::chrono::hours(1));
        f.chat->setRequestTimeout(std::chrono::milliseconds(scaledMs(200)));
        f.chat->start();
        PrivateChatController *chat = f.chat.get();
        // This wait also ends when the load fails, so the state has to be checked separately:
        // failed here, loaded after the retry.
        QVERIFY(f.loaded());
        QVERIFY(chat->loadState().failed());
        QCOMPARE(chat->loadState().errorText(), S::current()->errorApiNetwork());
        QVERIFY(chat->loadState().canRetry());
        QVERIFY(chat->empty());
        chat->retry();
        QVERIFY(f.loaded());
        QVERIFY(chat->loadState().loaded());
        QCOMPARE(f.ids(), QList<int> {3});
    }

    void aHangingPollGivesWayAfterItsTimeOut()
    {
        ChatFixture f;
        PrivateChatController *chat = f.open(other);
        chat->setRequestTimeout(100ms);
        QVERIFY(f.loaded());
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"), ScriptedResponse::hang());
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{9, other, ChatFixture::me, u"again"_s, u"2026-03-05 10:00:00"_s}}));
        chat->pollOnce();
        // Longer than the 100 ms time-out. Before that the hanging poll would still count as
        // running and the next call would be ignored.
        letTimePass(200);
        chat->pollOnce();
        QTRY_COMPARE(f.ids(), QList<int> {9});
        // A failed poll stays silent, since the next one makes up for it.
        QVERIFY(f.snacks.isEmpty());
    }

    void readMarksCoverOnlyWhatWasUnreadWhenAsked()
    {
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{20, ChatFixture::me, other, u"unread one"_s, u"2026-03-06 10:00:00"_s},
                                          {19, other, ChatFixture::me, u"theirs"_s, u"2026-03-06 09:00:00"_s}}));
        // The answer is a single flag without message ids, and it takes 400 ms. The controller
        // therefore has to remember which messages were unread when it asked: id 20 was, while id
        // 21 is sent before the answer arrives.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages/read-status"),
                         ScriptedResponse::json(200, R"({"success":true,"is_read":true})").after(400ms));
        f.site.route("POST", SiteDouble::apiPath(u"/messages/send"),
                     ChatFixture::stored({21, ChatFixture::me, other, u"sent meanwhile"_s, u"2026-03-06 10:01:00"_s}));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        QTRY_COMPARE(f.requests(u"/messages/read-status").size(), 1);
        QCOMPARE(f.requests(u"/messages/read-status").constFirst().rawQuery, "other_user_id=2");
        chat->setDraft(u"sent meanwhile"_s);
        chat->submit();
        QTRY_COMPARE(f.ids(), (QList<int> {21, 20, 19}));
        // Waiting for id 20 first means the answer has been applied, so the check of id 21 right
        // after it is meaningful.
        QTRY_VERIFY(chat->messages()->find(20)->isRead);
        QVERIFY(!chat->messages()->find(21)->isRead);
        // Id 21 has taken row 0, so id 20 is in row 1.
        QCOMPARE(chat->messages()->index(1).data(ChatMessageListModel::ReadRole), QVariant(true));
    }

    void readStatusIsAskedOnlyWithAnOwnUnreadMessage_data()
    {
        QTest::addColumn<bool>("mineUnread");
        QTest::addColumn<bool>("theirsUnread");
        QTest::addColumn<int>("asked");
        // The column counts the questions per round of messages, and the test makes two rounds:
        // the first load and one poll.
        QTest::newRow("own message unread") << true << false << 1;
        QTest::newRow("only their message unread") << false << true << 0;
        QTest::newRow("everything read") << false << false << 0;
    }

    void readStatusIsAskedOnlyWithAnOwnUnreadMessage()
    {
        QFETCH(bool, mineUnread);
        QFETCH(bool, theirsUnread);
        QFETCH(int, asked);
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread(
                         {{2, ChatFixture::me, other, u"mine"_s, u"2026-03-06 10:00:00"_s, {}, {}, !mineUnread},
                          {1, other, ChatFixture::me, u"theirs"_s, u"2026-03-06 09:00:00"_s, {}, {}, !theirsUnread}}));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        chat->pollOnce();
        QTRY_COMPARE(f.requests(u"/messages").size(), 2);
        letTimePass(80);
        // With an own unread message this is 1 * 2 = 2 requests; otherwise it is 0. The answer to
        // the first must not have marked the message read, or the second would not be asked.
        QCOMPARE(f.requests(u"/messages/read-status").size(), asked * 2);
    }

    void messagesOfOtherConversationsAreDropped()
    {
        ChatFixture f;
        // The two foreign messages are newer than the right one, so a cursor taken before
        // filtering would stand at 10:00:00 instead of 09:00:00. One has the wrong sender, the
        // other the wrong recipient.
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{3, 3, ChatFixture::me, u"from someone else"_s, u"2026-03-07 10:00:00"_s},
                                          {2, other, 3, u"not to me"_s, u"2026-03-07 09:59:00"_s},
                                          {1, other, ChatFixture::me, u"ours"_s, u"2026-03-07 09:00:00"_s}}));
        // The answer to a send goes through the same filter: the stored message names member 3 as
        // recipient and must not enter this conversation.
        f.site.route("POST", SiteDouble::apiPath(u"/messages/send"),
                     ChatFixture::stored({4, ChatFixture::me, 3, u"to the wrong member"_s, u"2026-03-07 11:00:00"_s}));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        QCOMPARE(f.ids(), QList<int> {1});
        // The foreign messages moved no cursor either.
        QCOMPARE(chat->cursor(), u"2026-03-07T09:00:00.000Z"_s);
        chat->setDraft(u"hola"_s);
        chat->submit();
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.ids(), QList<int> {1});
    }

    void sendPostsTheTrimmedTextAndHoldsTheAnswer()
    {
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{1, other, ChatFixture::me, u"¿vienes?"_s, u"2026-03-08 10:00:00"_s}}));
        f.site.routeOnce(
            "POST", SiteDouble::apiPath(u"/messages/send"),
            ChatFixture::stored({2, ChatFixture::me, other, u"Sí\nclaro"_s, u"2026-03-08 10:00:30"_s}).after(100ms));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        QSignalSpy replaced(chat, &PrivateChatController::draftReplaced);
        // Only the outer white space is trimmed; the line break inside the text is part of the
        // message and is kept.
        chat->setDraft(u"  Sí\nclaro \n"_s);
        chat->submit();
        // submit() marks the send as running and empties the field before any answer, so the user
        // can go on typing.
        QVERIFY(chat->sending());
        QCOMPARE(chat->draft(), QString());
        // The signal's first argument is the caret position for the new text, which is 0 for an
        // emptied field.
        QCOMPARE(replaced.constFirst().constFirst(), QVariant(0));
        // Nothing more goes while one is in flight.
        chat->setDraft(u"second"_s);
        chat->submit();
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.requests(u"/messages/send").size(), 1);
        // The body is compared byte for byte, so the order of the keys counts. The accented letter
        // goes as plain UTF-8 and the line break as the JSON escape \n.
        QCOMPARE(f.requests(u"/messages/send").constFirst().body, R"({"recipient_id":2,"message":"Sí\nclaro"})");
        QCOMPARE(f.ids(), (QList<int> {2, 1}));
        QCOMPARE(chat->cursor(), u"2026-03-08T10:00:30.000Z"_s);
        // The refused submit() left this text in the field, so the next one below sends it without
        // setting it again.
        QCOMPARE(chat->draft(), u"second"_s);

        // A poll that brought the sent message first: the send answer replaces it, nothing doubles.
        f.site.routeOnce(
            "POST", SiteDouble::apiPath(u"/messages/send"),
            ChatFixture::stored({3, ChatFixture::me, other, u"second"_s, u"2026-03-08 10:01:00"_s}).after(200ms));
        // The poll is answered at once and the send only after 200 ms, so id 3 is first added by
        // the poll and then met again in the send answer.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"),
                         ChatFixture::thread({{3, ChatFixture::me, other, u"second"_s, u"2026-03-08 10:01:00"_s}}));
        chat->submit();
        chat->pollOnce();
        QTRY_COMPARE(f.ids(), (QList<int> {3, 2, 1}));
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.ids(), (QList<int> {3, 2, 1}));
        QVERIFY(f.snacks.isEmpty());
    }

    void blankTextStaysInTheField()
    {
        ChatFixture f;
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        chat->setDraft(u"  \n "_s);
        chat->submit();
        letTimePass(50);
        // The field keeps its exact content, white space included; nothing is trimmed or cleared
        // when nothing is sent.
        QCOMPARE(chat->draft(), u"  \n "_s);
        QVERIFY(f.requests(u"/messages/send").isEmpty());
    }

    void aFailedSendGivesTheTextBack_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<QString>("field");
        QTest::newRow("server error") << ScriptedResponse::error(500, "db_error", "Database down") << QString()
                                      << u"see you"_s;
        // Status 200 alone is not a success: the body must say success true and also contain the
        // stored message, which the next row leaves out.
        QTest::newRow("success false") << ScriptedResponse::json(200, R"({"success":false,"message":{"id":4}})")
                                       << QString() << u"see you"_s;
        QTest::newRow("success without the message")
            << ScriptedResponse::json(200, R"({"success":true,"message":null})") << QString() << u"see you"_s;
        QTest::newRow("connection reset, text typed meanwhile")
            << ScriptedResponse::reset() << u"and more"_s << u"see you\nand more"_s;
        QTest::newRow("no answer in time") << ScriptedResponse::hang() << QString() << u"see you"_s;
    }

    void aFailedSendGivesTheTextBack()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, typedMeanwhile);
        QFETCH(QString, field);
        ChatFixture f;
        // The network layer sends once more when the connection is reset before an answer.
        f.site.routeOnce("POST", SiteDouble::apiPath(u"/messages/send"), answer);
        f.site.routeOnce("POST", SiteDouble::apiPath(u"/messages/send"), answer);
        PrivateChatController *chat = f.open(other);
        chat->setRequestTimeout(200ms);
        QVERIFY(f.loaded());
        // init() turns unexpected warnings into failures, so this one is announced. It is done for
        // the reset row only, because Qt Test also fails a test whose announced message never
        // comes.
        if (answer.behaviour == ScriptedResponse::Behaviour::Reset)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/messages/send failed without an answer"_s));
        // The trailing space is lost on the way: the text given back is the trimmed "see you".
        chat->setDraft(u"see you "_s);
        chat->submit();
        QCOMPARE(chat->draft(), QString());
        if (!typedMeanwhile.isEmpty())
            chat->setDraft(typedMeanwhile);
        QSignalSpy replaced(chat, &PrivateChatController::draftReplaced);
        QTRY_COMPARE_WITH_TIMEOUT(f.snacks, (QList<std::pair<QString, QVariant>> {{s().messagesErrorSend(), -1}}),
                                  3000);
        QVERIFY(!chat->sending());
        QCOMPARE(chat->draft(), field);
        // The caret stands after the given-back text, before what was typed meanwhile.
        QCOMPARE(replaced.constLast().constFirst(), QVariant(7));
        QVERIFY(chat->empty());
        // Giving the text back must not turn a new message into an edit.
        QVERIFY(!chat->editing());
    }

    void editingSavesTheNewTextAndWaitsForThePoll()
    {
        ChatFixture f;
        const SiteMessage mine {8, ChatFixture::me, other, u"Nos vemos el viernes"_s, u"2026-03-09 10:00:00"_s};
        f.site.route("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({mine}));
        f.site.route("POST", SiteDouble::apiPath(u"/messages/edit"),
                     ScriptedResponse::json(200, R"({"success":true})"));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        QSignalSpy replaced(chat, &PrivateChatController::draftReplaced);
        chat->startEdit(8);
        QVERIFY(chat->editing());
        QCOMPARE(chat->editingOriginalText(), u"Nos vemos el viernes"_s);
        QCOMPARE(chat->draft(), u"Nos vemos el viernes"_s);
        // The original text has 20 characters, so the caret goes to its end.
        QCOMPARE(replaced.constLast().constFirst(), QVariant(20));
        chat->setDraft(u" Nos vemos el sábado "_s);
        chat->submit();
        QVERIFY(!chat->editing());
        QCOMPARE(chat->draft(), QString());
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.requests(u"/messages/edit").constFirst().body, R"({"id":8,"message":"Nos vemos el sábado"})");
        // The site has accepted the edit, but its answer carries no message and no edit time. The
        // held text therefore stays until a poll brings the new copy.
        QCOMPARE(f.textOf(8), u"Nos vemos el viernes"_s);

        SiteMessage edited = mine;
        edited.text = u"Nos vemos el sábado"_s;
        edited.editedAt = u"2026-03-09 10:02:00"_s;
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({edited}));
        chat->pollOnce();
        QTRY_COMPARE(f.textOf(8), u"Nos vemos el sábado"_s);
        QCOMPARE(chat->messages()->index(0).data(ChatMessageListModel::EditedRole), QVariant(true));

        // Cancelling leaves the message alone and empties the field.
        chat->startEdit(8);
        chat->cancelEdit();
        QVERIFY(!chat->editing());
        QCOMPARE(chat->draft(), QString());
        QCOMPARE(f.requests(u"/messages/edit").size(), 1);
        // Their messages and deleted ones cannot be edited.
        chat->startEdit(99);
        QVERIFY(!chat->editing());
        QVERIFY(f.snacks.isEmpty());
    }

    void aFailedEditRestoresTheStrip_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        // The notice is chosen by the status, 403 here; the site's own text "Not yours" is not
        // shown.
        QTest::newRow("the site's refusal")
            << ScriptedResponse::error(403, "x_refused", "Not yours") << s().errorApiForbidden();
        QTest::newRow("success false without a text")
            << ScriptedResponse::json(200, R"({"success":false})") << s().errorApiGeneric();
        // Without any answer there is no status to go by, so the general text for a failed edit is
        // used.
        QTest::newRow("no answer in time") << ScriptedResponse::hang() << s().messagesErrorEdit();
    }

    void aFailedEditRestoresTheStrip()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        ChatFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{8, ChatFixture::me, other, u"viernes"_s, u"2026-03-09 10:00:00"_s}}));
        f.site.route("POST", SiteDouble::apiPath(u"/messages/edit"), answer);
        PrivateChatController *chat = f.open(other);
        chat->setRequestTimeout(200ms);
        QVERIFY(f.loaded());
        chat->startEdit(8);
        chat->setDraft(u"sábado"_s);
        chat->submit();
        // The edit closes on submit, before the answer. After the failure it opens again with both
        // the original text and the typed one, so nothing has to be entered twice.
        QVERIFY(!chat->editing());
        QTRY_COMPARE_WITH_TIMEOUT(f.snacks.size(), 1, 3000);
        QCOMPARE(f.snacks.constFirst(), std::make_pair(message, QVariant(-1)));
        QVERIFY(chat->editing());
        QCOMPARE(chat->editingOriginalText(), u"viernes"_s);
        QCOMPARE(chat->draft(), u"sábado"_s);
        QCOMPARE(f.textOf(8), u"viernes"_s);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QVariant>("confirmed");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("dismissed") << QVariant(false) << ScriptedResponse::json(200, R"({"success":true})")
                                   << QStringList {};
        QTest::newRow("confirmed") << QVariant(true) << ScriptedResponse::json(200, R"({"success":true})")
                                   << QStringList {};
        QTest::newRow("confirmed, refused")
            << QVariant(true) << ScriptedResponse::error(404, "x", "Gone") << QStringList {s().errorApiNotFound()};
        QTest::newRow("confirmed, success false")
            << QVariant(true) << ScriptedResponse::json(200, R"({"success":false})")
            << QStringList {s().errorApiGeneric()};
    }

    void deleteAsksFirst()
    {
        QFETCH(QVariant, confirmed);
        QFETCH(ScriptedResponse, answer);
        QFETCH(QStringList, snacks);
        ChatFixture f;
        // The answer given to the dialog has to be set before confirmDelete() opens it.
        f.dialogAnswer = confirmed;
        f.site.route("GET", SiteDouble::apiPath(u"/messages"),
                     ChatFixture::thread({{8, ChatFixture::me, other, u"oops"_s, u"2026-03-09 10:00:00"_s},
                                          {7, other, ChatFixture::me, u"theirs"_s, u"2026-03-09 09:00:00"_s}}));
        f.site.route("POST", SiteDouble::apiPath(u"/messages/delete"), answer);
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        // Message 7 belongs to the other member, so no dialog may open, let alone a request.
        chat->confirmDelete(7);
        QCOMPARE(f.dialogs.size(), 0);
        chat->confirmDelete(8);
        QCOMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.constFirst()->title(), s().messagesDelete());
        QCOMPARE(f.dialogs.constFirst()->message(), s().messagesDeleteConfirm());
        QVERIFY(f.dialogs.constFirst()->destructive());
        // Long enough for a delete request and its answer, and in the dismissed row for a wrong
        // request to show up.
        letTimePass(100);
        const QList<RecordedRequest> deletes = f.requests(u"/messages/delete");
        QCOMPARE(deletes.size(), confirmed.toBool() ? 1 : 0);
        if (!deletes.isEmpty())
            QCOMPARE(deletes.constFirst().body, R"({"id":8})");
        // Only the texts are compared; the second value of the pair is left out.
        QStringList shown;
        for (const auto &[text, type] : std::as_const(f.snacks))
            shown.append(text);
        QCOMPARE(shown, snacks);
        // The list waits for the poll to bring the deletion.
        QCOMPARE(f.textOf(8), u"oops"_s);
    }

    // A false in the consumed column means handleKey() leaves the key to the text field. The sends
    // and panelAfter columns show what else the key did.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("panelAfter");
        QTest::newRow("main Enter sends") << int(Qt::Key_Return) << false << false << true << 1 << false;
        QTest::newRow("keypad Enter goes to the field") << int(Qt::Key_Enter) << false << false << false << 0 << false;
        QTest::newRow("a repeat goes to the field") << int(Qt::Key_Return) << true << false << false << 0 << false;
        // The draft holds text here as well, yet the key only closes the panel; it takes a second
        // press to send.
        QTest::newRow("Enter with the panel open closes it")
            << int(Qt::Key_Return) << false << true << true << 0 << false;
        QTest::newRow("keypad Enter with the panel open") << int(Qt::Key_Enter) << false << true << false << 0 << true;
        QTest::newRow("another key") << int(Qt::Key_A) << false << false << false << 0 << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(bool, panel);
        QFETCH(bool, consumed);
        QFETCH(int, sends);
        QFETCH(bool, panelAfter);
        ChatFixture f;
        f.site.route("POST", SiteDouble::apiPath(u"/messages/send"),
                     ChatFixture::stored({1, ChatFixture::me, other, u"hola"_s, u"2026-03-10 10:00:00"_s}));
        PrivateChatController *chat = f.open(other);
        QVERIFY(f.loaded());
        chat->setEmojiPanelShown(panel);
        chat->setDraft(u"hola"_s);
        QCOMPARE(chat->handleKey(key, repeat), consumed);
        QCOMPARE(chat->emojiPanelShown(), panelAfter);
        letTimePass(80);
        QCOMPARE(f.requests(u"/messages/send").size(), sends);
    }

    // Positions and carets count UTF-16 units, as QString does, so the single smile is 2 units
    // long. The caret always ends right after the inserted emoji.
    void insertEmoji_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        const QString smile = u"\U0001F600"_s;
        // A family: three people joined by zero-width joiners, eight UTF-16 units.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F466"_s;
        // A start and end of -1 mean there is no selection; the emoji goes to the end and the
        // caret to 4 + 2 = 6.
        QTest::newRow("no selection appends") << u"hola"_s << smile << -1 << -1 << u"hola"_s + smile << 6;
        QTest::newRow("caret inside inserts there") << u"hola"_s << smile << 2 << 2 << u"ho"_s + smile + u"la"_s << 4;
        // Units 5 to 10, the word "mundo", are replaced, and the caret lands at 5 + 2 = 7. The
        // next row gives the same ends in reverse and must give the same result.
        QTest::newRow("selection is replaced") << u"hola mundo"_s << smile << 5 << 10 << u"hola "_s + smile << 7;
        QTest::newRow("backwards selection") << u"hola mundo"_s << smile << 10 << 5 << u"hola "_s + smile << 7;
        // The three people take 2 units each and the two joiners 1 each, 8 in all, so the caret is
        // 1 + 8 = 9. Counting it as one character would put the caret inside the emoji.
        QTest::newRow("joined emoji counts its units") << u"ab"_s << family << 1 << 1 << u"a"_s + family + u"b"_s << 9;
        QTest::newRow("empty field") << QString() << family << 0 << 0 << family << 8;
        // The end 9 is cut to the length 2, so only "b" is replaced and the caret is 1 + 2 = 3.
        QTest::newRow("selection past the end is held to it") << u"ab"_s << smile << 1 << 9 << u"a"_s + smile << 3;
    }

    void insertEmoji()
    {
        QFETCH(QString, draft);
        QFETCH(QString, emoji);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        // A bare controller without site, member or start() is enough, as the insertion works on
        // the draft alone.
        PrivateChatController chat;
        QSignalSpy replaced(&chat, &PrivateChatController::draftReplaced);
        chat.setDraft(draft);
        chat.insertEmoji(emoji, start, end);
        QCOMPARE(chat.draft(), result);
        // One signal although the draft was set twice: setDraft() does not emit draftReplaced,
        // only the controller's own change does. A field reporting its typing through setDraft()
        // is thus not told to move its caret.
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.constFirst().constFirst(), QVariant(caret));
    }

    void closingMidRequestTouchesNothing_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("block check") << u"block"_s;
        QTest::newRow("first page") << u"page"_s;
        QTest::newRow("send") << u"send"_s;
    }

    void closingMidRequestTouchesNothing()
    {
        QFETCH(QString, stage);
        ChatFixture f;
        if (stage == u"block")
            f.site.routeOnce("GET", SiteDouble::apiPath(u"/is-blocked/2"),
                             ScriptedResponse::json(200, R"({"success":true})").after(200ms));
        if (stage == u"page")
            f.site.routeOnce("GET", SiteDouble::apiPath(u"/messages"), ChatFixture::thread({}).after(200ms));
        f.site.route("POST", SiteDouble::apiPath(u"/messages/send"),
                     ChatFixture::stored({1, ChatFixture::me, other, u"x"_s, u"2026-03-10 10:00:00"_s}).after(200ms));
        // The QPointer becomes null when the controller is destroyed, which is checked below. The
        // 20 ms interval keeps the poll timer active too, so it has to stop along with the
        // controller.
        QPointer<PrivateChatController> chat = f.open(other, 20ms);
        if (stage == u"send") {
            QVERIFY(f.loaded());
            chat->setDraft(u"x"_s);
            chat->submit();
        }
        QTRY_VERIFY(!f.site.requests().isEmpty());
        // Destroys the controller while its work is still under way; the site keeps running and
        // sends its delayed answer anyway.
        f.chat.reset();
        QVERIFY(!chat);
        // Outlasts the 200 ms delay of the answers, so they come due after the controller is gone.
        // They must cause no crash, no warning and no notice.
        letTimePass(400);
        QVERIFY(f.snacks.isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it, as done below.
REELMONDE_TEST_CASE(TestChatController)
#include "test_chat_controller.moc"
