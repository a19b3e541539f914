/*
 * Drives the home feed through HomeFeedFixture and checks both what it asks the site and what it
 * shows. A typical test scripts the answers, opens the feed, waits until it has settled and then
 * acts; some clear the recorded requests in between, so that only those caused by the action are
 * left to compare. Slow answers hold a load open while its busy mark is read, and short waits
 * after the expected requests give unwanted ones time to appear. Concurrent requests have no fixed
 * order, so their lists are compared as sets or sorted.
 */
#include "home_feed_fixture.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include "shell/routing/library_entry_route_extra.h"
#include "shell/routing/public_profile_route_extra.h"
#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// Lets the response be a column of test data, as removingAResumePoint_data() needs; the macro has
// to stand outside the namespaces.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// A resume point halfway through: 60000 of 120000 ms. The default card is a null value and not an
// object, so the key is left out instead of being sent as null; an empty episode is left out as
// well.
QJsonObject progressRow(int id, const QString &mediaUrl, const QJsonValue &card = {},
                        const QString &episode = QString())
{
    QJsonObject row {{u"post_id"_s, id},
                     {u"pos_ms"_s, 60000},
                     {u"dur_ms"_s, 120000},
                     {u"media_url"_s, mediaUrl},
                     {u"updated_at"_s, u"2026-01-01 10:00:00"_s}};
    if (!episode.isEmpty())
        row.insert(u"episode_ref"_s, episode);
    if (card.isObject())
        row.insert(u"entry_card"_s, card);
    return row;
}

// The id is a JSON value and not an int so that a test can send a bad one, such as the text "x".
QJsonObject watchRow(const QJsonValue &id, int userId, const QString &name, const QString &display)
{
    return {{u"post_id"_s, id},
            {u"user_id"_s, userId},
            {u"username"_s, name},
            {u"display_name"_s, display},
            {u"updated_at"_s, u"2026-01-01 10:00:00"_s}};
}

// Asks through index() and data() as a view would, so the tests see the same role values that a
// view gets.
QVariantMap itemAt(HomeFeedRowModel *model, int row)
{
    return model->data(model->index(row), HomeFeedRowModel::ItemRole).toMap();
}

LibraryEntry entryAt(HomeFeedRowModel *model, int row)
{
    return model->data(model->index(row), HomeFeedRowModel::EntryRole).value<LibraryEntry>();
}

} // namespace

// The home feed against a scripted site: what the first loads ask in which state, how answers become rows,
// the busy marks of the plain, soft and silent modes, the serial of each section, the timer, the openers
// with their neighbours and reloads, resuming playback, removing a resume point and the counting pages.
class TestHomeFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    // The signed-in list holds two unread counts and six rows, eight requests in all, which is the
    // number other tests wait for.
    void firstLoadsAskBySignIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("signed in") << true
                                   << QStringList {u"GET /notifications/unread-count"_s,
                                                   u"GET /messages/unread-count"_s,
                                                   u"GET /mediaplayer/progress"_s,
                                                   u"GET /user/recommendations?limit=20"_s,
                                                   u"GET /community/popular-entries?period=week7&limit=24"_s,
                                                   u"GET /mediaplayer/recent?hours=3&limit=24"_s,
                                                   u"GET /community/recent-watches?limit=24"_s,
                                                   u"GET /community/online-users?limit=40&minutes=10"_s};
        // A blank member: only the popular row asks, without a token.
        QTest::newRow("signed out") << false << QStringList {u"GET /community/popular-entries?period=week7&limit=24"_s};
    }
    void firstLoadsAskBySignIn()
    {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, requests);
        HomeFeedFixture f(signedIn);
        HomeFeed *feed = f.open();
        QVERIFY(f.site.waitForRequests(requests.size()));
        QVERIFY(f.settled());
        // waitForRequests() is content once the expected number has come in, so this pause is what
        // lets a surplus request show up in the list.
        letTimePass(50);
        QStringList sent = f.sent();
        // They run at once: the double may see them in any order.
        QCOMPARE(QSet<QString>(sent.begin(), sent.end()), QSet<QString>(requests.begin(), requests.end()));
        // The sets above hide duplicates; the sizes catch a request that was sent twice.
        QCOMPARE(sent.size(), requests.size());
        if (!signedIn)
            QVERIFY(!f.site.requests().constFirst().hasHeader("Authorization"));
        QCOMPARE(f.counts->unreadMessagesCount(), 0);
        QCOMPARE(feed->forYou()->rows()->count(), 0);
    }

    void answersBecomeRows()
    {
        HomeFeedFixture f;
        f.site.route(
            "GET", f.api(u"/mediaplayer/progress"),
            HomeFeedFixture::data({progressRow(10, u"http://127.0.0.1/a.mkv"_s, HomeFeedFixture::card(10, u"Ten"_s)),
                                   progressRow(11, u"   "_s), progressRow(12, u"http://127.0.0.1/b.mkv"_s)}));
        // Three popular rows: the first has id 0, the second names its id as entry_id with spaces
        // around it and has a fractional count, the third carries a card. They come out as two
        // items, the first of them as id 21 with 2 watches, since 2.9 is cut and not rounded.
        f.site.route("GET", f.api(u"/community/popular-entries"),
                     HomeFeedFixture::data({QJsonObject {{u"post_id"_s, 0}, {u"watch_count"_s, 5}},
                                            QJsonObject {{u"entry_id"_s, u" 21 "_s}, {u"watch_count"_s, 2.9}},
                                            QJsonObject {{u"post_id"_s, 22},
                                                         {u"watch_count"_s, 1},
                                                         {u"entry_card"_s, HomeFeedFixture::card(22, u"Popular"_s)}}},
                                           {{u"period"_s, u" month "_s}}));
        // The second row's id is not a number, so only the first is kept, with " ana " trimmed.
        f.site.route(
            "GET", f.api(u"/mediaplayer/recent"),
            HomeFeedFixture::data({watchRow(30, 7, u" ana "_s, u"  "_s), watchRow(u"x"_s, 8, u"bo"_s, u"Bo"_s)}));
        f.site.route("GET", f.api(u"/community/online-users"),
                     HomeFeedFixture::data(
                         {QJsonObject {{u"id"_s, 5}, {u"username"_s, u"eve"_s}, {u"display_name"_s, u" "_s}}}));
        f.site.route("GET", f.api(u"/messages/unread-count"), HomeFeedFixture::count(12));
        // make() and not open(), because the model testers must be attached before the first
        // answers change the rows.
        HomeFeed *feed = f.make();
        QAbstractItemModelTester continueTester(feed->continueWatching()->rows(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester popularTester(feed->popular()->rows(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        feed->start();
        QVERIFY(f.site.waitForRequests(8));
        QVERIFY(f.settled());
        // The unread counts are no part of settled(), so this one is polled.
        QTRY_COMPARE(f.counts->unreadMessagesCount(), 12);
        QCOMPARE(HomeUnreadCounts::badgeText(f.counts->unreadMessagesCount()), u"9+"_s);

        // A resume point without a media URL never shows; one without a card keeps its saved title.
        QCOMPARE(feed->continueWatching()->rows()->count(), 2);
        QCOMPARE(entryAt(feed->continueWatching()->rows(), 0).title, u"Ten"_s);
        QCOMPARE(entryAt(feed->continueWatching()->rows(), 1).id, 12);
        QCOMPARE(entryAt(feed->continueWatching()->rows(), 1).title, QString());
        // Rows below id 1 are skipped, numbers read loosely, and the answer's period is the chooser's.
        QCOMPARE(feed->popular()->items().size(), 2);
        QCOMPARE(feed->popular()->items().at(0).entryId, 21);
        QCOMPARE(feed->popular()->items().at(0).watchCount, 2);
        // Row 1 is entry 22 with a count of 1, which takes the singular text.
        QCOMPARE(itemAt(feed->popular()->rows(), 1).value(u"watchText"_s).toString(), u"1 watch"_s);
        QCOMPARE(entryAt(feed->popular()->rows(), 0).id, 21);
        QCOMPARE(entryAt(feed->popular()->rows(), 0).title, QString());
        QCOMPARE(feed->popular()->period(), u"month"_s);
        QCOMPARE(HomePopularFeedSection::periodLabel(feed->popular()->period(), S::current()->localeName()),
                 u"This month"_s);
        // Members: trimmed texts, "Members" without a display name.
        QCOMPARE(feed->recentWatching()->items().size(), 1);
        QCOMPARE(feed->recentWatching()->items().at(0).username, u"ana"_s);
        QCOMPARE(itemAt(feed->recentWatching()->rows(), 0).value(u"label"_s).toString(), u"Members"_s);
        // The blank display name falls back to the username here, while the label above falls back
        // to a general text.
        QCOMPARE(itemAt(feed->online()->rows(), 0).value(u"name"_s).toString(), u"eve"_s);

        // A failed reload of the online members keeps them; the others empty.
        f.site.route("GET", f.api(u"/community/online-users"), ScriptedResponse::error(500, "boom", "Boom"));
        f.site.route("GET", f.api(u"/community/popular-entries"), ScriptedResponse::error(500, "boom", "Boom"));
        f.site.clearRequests();
        // The progress route still gives its old answer, so continue watching has its two rows
        // after this reload as well.
        awaitTask(feed->refreshHomeSections());
        QCOMPARE(feed->online()->rows()->count(), 1);
        QCOMPARE(feed->popular()->rows()->count(), 0);
        QCOMPARE(feed->continueWatching()->rows()->count(), 2);
    }

    // Zero and below give no text, 1 to 9 the number, and from 10 on the badge stays at 9+; the
    // rows 9 and 10 mark the change.
    void badgeText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -3 << QString();
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << u"1"_s;
        QTest::newRow("nine") << 9 << u"9"_s;
        QTest::newRow("ten") << 10 << u"9+"_s;
        QTest::newRow("many") << 250 << u"9+"_s;
    }
    void badgeText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(HomeUnreadCounts::badgeText(count), text);
    }

    // Which busy mark a popular load raises, by mode and by what the row shows when it starts.
    void busyMarksByMode_data()
    {
        QTest::addColumn<bool>("hadRows");
        QTest::addColumn<bool>("soft");
        QTest::addColumn<bool>("busy");
        QTest::newRow("plain, empty") << false << false << true;
        QTest::newRow("plain, with rows") << true << false << true;
        QTest::newRow("soft, empty: the empty text stays") << false << true << false;
        QTest::newRow("soft, with rows") << true << true << true;
    }
    void busyMarksByMode()
    {
        QFETCH(bool, hadRows);
        QFETCH(bool, soft);
        QFETCH(bool, busy);
        HomeFeedFixture f;
        if (hadRows)
            f.site.route("GET", f.api(u"/community/popular-entries"),
                         HomeFeedFixture::data({QJsonObject {{u"post_id"_s, 3}, {u"watch_count"_s, 1}}}));
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        QCOMPARE(feed->popular()->rows()->count(), hadRows ? 1 : 0);
        // Repeats what the row already shows, so only the mark can differ. The delay of 300 ms
        // keeps the load open while the mark is read.
        ScriptedResponse slow = hadRows
            ? HomeFeedFixture::data({QJsonObject {{u"post_id"_s, 3}, {u"watch_count"_s, 1}}})
            : HomeFeedFixture::data({});
        slow.delay = 300ms;
        // Only the next request gets the slow answer; the standing route stays as it was.
        f.site.routeOnce("GET", f.api(u"/community/popular-entries"), slow);
        // The mark is read right after load() returns, without a turn of the event loop, so load()
        // has to raise it before it first waits. The task is not awaited, as the mark would be
        // down by then.
        feed->popular()->load(soft ? HomeFeedSection::Mode::Soft : HomeFeedSection::Mode::Plain);
        QCOMPARE(feed->popular()->loading(), busy);
        QVERIFY(f.settled());

        // Online members: the timer's silent load never raises the mark.
        ScriptedResponse online = HomeFeedFixture::data({});
        online.delay = 300ms;
        f.site.routeOnce("GET", f.api(u"/community/online-users"), online);
        feed->online()->load(HomeFeedSection::Mode::Silent);
        QVERIFY(!feed->online()->loading());
        QVERIFY(f.settled());
    }

    // Continue watching keeps two marks: loading from empty (not in a soft refresh), refreshing over rows.
    void continueWatchingMarks_data()
    {
        QTest::addColumn<bool>("hadRows");
        QTest::addColumn<bool>("soft");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("refreshing");
        QTest::newRow("plain, empty") << false << false << true << false;
        QTest::newRow("soft, empty") << false << true << false << false;
        QTest::newRow("plain, with rows") << true << false << false << true;
        QTest::newRow("soft, with rows") << true << true << false << true;
    }
    void continueWatchingMarks()
    {
        QFETCH(bool, hadRows);
        QFETCH(bool, soft);
        QFETCH(bool, loading);
        QFETCH(bool, refreshing);
        HomeFeedFixture f;
        // The standing and the slow answer carry the same rows, so the count at the end holds
        // whichever of them came last.
        const QJsonArray rows = hadRows ? QJsonArray {progressRow(5, u"http://127.0.0.1/a"_s)} : QJsonArray();
        f.site.route("GET", f.api(u"/mediaplayer/progress"), HomeFeedFixture::data(rows));
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        ScriptedResponse slow = HomeFeedFixture::data(rows);
        slow.delay = 300ms;
        f.site.routeOnce("GET", f.api(u"/mediaplayer/progress"), slow);
        feed->continueWatching()->load(soft ? HomeFeedSection::Mode::Soft : HomeFeedSection::Mode::Plain);
        QCOMPARE(feed->continueWatching()->loading(), loading);
        QCOMPARE(feed->continueWatching()->refreshing(), refreshing);
        QVERIFY(f.settled());
        QCOMPARE(feed->continueWatching()->rows()->count(), hadRows ? 1 : 0);
    }

    // A scope change during a soft refresh of an empty section (which raises no busy mark): the first
    // scope's late answer must not land under the new label.
    void onlyTheLatestLoadOfASectionApplies()
    {
        HomeFeedFixture f;
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        ScriptedResponse late = HomeFeedFixture::data({watchRow(40, 2, u"old"_s, u"Old"_s)});
        // Long enough for the new scope's answer to overtake this one.
        late.delay = 600ms;
        f.site.routeOnce("GET", f.api(u"/mediaplayer/recent"), late);
        feed->recentWatching()->load(HomeFeedSection::Mode::Soft);
        QVERIFY(!feed->recentWatching()->loading());
        // The ninth request is the late one, after the eight of the first load. Waiting for it
        // makes sure that the one-time slow answer goes to the old scope's request and not to the
        // one that choose() sends.
        QVERIFY(f.site.waitForRequests(9));
        f.site.route("GET", f.api(u"/mediaplayer/recent"), HomeFeedFixture::data({}));
        feed->recentWatching()->choose(u"following"_s);
        QCOMPARE(feed->recentWatching()->userScope(), u"following"_s);
        QVERIFY(feed->recentWatching()->loading());
        // Three requests to this path: the first load, the late one and the one for the new scope.
        QTRY_COMPARE_WITH_TIMEOUT(f.sentTo(u"/mediaplayer/recent"), 3, 5000);
        QVERIFY(f.settled());
        // Longer than the 600 ms of the late answer, so its row 40 has had time to arrive; zero
        // rows then show that it was thrown away and not just missing.
        letTimePass(800);
        QCOMPARE(feed->recentWatching()->rows()->count(), 0);
        QCOMPARE(f.site.requestsTo(f.api(u"/mediaplayer/recent")).constLast().queryValue(u"user_scope"_s),
                 u"following"_s);
    }

    void choosersIgnoreWhatChangesNothing()
    {
        HomeFeedFixture f;
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        const int before = f.sentTo(u"/community/popular-entries");
        // week7 is the period already shown and all the scope already in use, while decade and
        // blocked are not accepted. None of the four calls may send a request.
        feed->popular()->choose(u"week7"_s);
        feed->popular()->choose(u"decade"_s);
        feed->recentWatched()->choose(u"all"_s);
        feed->recentWatched()->choose(u"blocked"_s);
        letTimePass(100);
        QCOMPARE(f.sentTo(u"/community/popular-entries"), before);
        QCOMPARE(f.sentTo(u"/community/recent-watches"), 1);
        // While the popular row is busy a choice is ignored.
        ScriptedResponse slow = HomeFeedFixture::data({});
        slow.delay = 300ms;
        f.site.routeOnce("GET", f.api(u"/community/popular-entries"), slow);
        // The year request is held for 300 ms, so the choice of all falls into the busy time and
        // is dropped. The slow answer names no period, so the chosen year stays.
        feed->popular()->choose(u"year"_s);
        QVERIFY(feed->popular()->loading());
        feed->popular()->choose(u"all"_s);
        QVERIFY(f.settled());
        QCOMPARE(feed->popular()->period(), u"year"_s);
        QCOMPARE(f.site.requestsTo(f.api(u"/community/popular-entries")).constLast().queryValue(u"period"_s),
                 u"year"_s);
    }

    void timerRefreshesCountsAndEveryThirdTickTheOnlineMembers()
    {
        HomeFeedFixture f;
        HomeFeed *feed = f.open(60ms);
        QVERIFY(f.settled());
        QTRY_VERIFY_WITH_TIMEOUT(feed->refreshTickCount() >= 4, 5000);
        // The feed and its timer go; what the ticks so far asked is then counted.
        const int ticks = feed->refreshTickCount();
        f.feed.reset();
        // Each tick asks for two counts and each third one for the online members too, on top of
        // the eight first requests. With 4 ticks that is 8 + 8 + 1 = 17; the integer division
        // drops the ticks of an unfinished group of three.
        QVERIFY(f.site.waitForRequests(8 + 2 * ticks + ticks / 3));
        letTimePass(100);
        QCOMPARE(f.sentTo(u"/messages/unread-count"), 1 + ticks);
        QCOMPARE(f.sentTo(u"/notifications/unread-count"), 1 + ticks);
        QCOMPARE(f.sentTo(u"/community/online-users"), 1 + ticks / 3);
        // No other row is reloaded by the timer.
        QCOMPARE(f.sentTo(u"/mediaplayer/progress"), 1);
        QCOMPARE(f.sentTo(u"/community/popular-entries"), 1);
    }

    // Closing the feed while answers are on their way: nothing is applied and nothing breaks.
    void deletedWhileLoading()
    {
        HomeFeedFixture f;
        ScriptedResponse slow = HomeFeedFixture::data({QJsonObject {{u"post_id"_s, 3}, {u"watch_count"_s, 1}}});
        slow.delay = 200ms;
        f.site.route("GET", f.api(u"/community/popular-entries"), slow);
        f.site.route("GET", f.api(u"/mediaplayer/progress"), slow);
        f.open();
        // All eight requests have reached the site before the feed goes, so the two slow answers
        // are still on their way at that moment.
        QVERIFY(f.site.waitForRequests(8));
        f.feed.reset();
        // Twice the delay of 200 ms, so both answers fall into this wait. There is no check after
        // it: the test passes if the process survives and no unexpected warning comes.
        letTimePass(400);
    }

    // A hanging site: the hanging row stays busy, the others apply, and a later refresh still works.
    void hangingAnswerLeavesTheOthers()
    {
        HomeFeedFixture f;
        f.site.route("GET", f.api(u"/community/popular-entries"), ScriptedResponse::hang());
        f.site.route("GET", f.api(u"/community/online-users"),
                     HomeFeedFixture::data({QJsonObject {{u"id"_s, 5}, {u"username"_s, u"eve"_s}}}));
        HomeFeed *feed = f.open();
        // settled() could not succeed here, as the hanging popular row keeps its mark; the online
        // row is polled instead.
        QTRY_COMPARE_WITH_TIMEOUT(feed->online()->rows()->count(), 1, 5000);
        QVERIFY(feed->popular()->loading());
        f.site.route("GET", f.api(u"/community/popular-entries"),
                     HomeFeedFixture::data({QJsonObject {{u"post_id"_s, 3}, {u"watch_count"_s, 1}}}));
        // A direct load() is taken although the row is busy, unlike a choice in the chooser, and
        // replaces the load that hangs.
        awaitTask(feed->popular()->load());
        QVERIFY(!feed->popular()->loading());
        QCOMPARE(feed->popular()->rows()->count(), 1);
    }

    void neighbourExtra_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("siblingIndex");
        // An invalid value means that no extra is expected, as a single entry has no neighbour to
        // move to. For three entries index 7 becomes 2 and -2 becomes 0.
        QTest::newRow("one entry: no neighbours") << 1 << 0 << QVariant();
        QTest::newRow("two entries") << 2 << 1 << QVariant(1);
        QTest::newRow("index past the end is clamped") << 3 << 7 << QVariant(2);
        QTest::newRow("negative index is clamped") << 3 << -2 << QVariant(0);
    }
    void neighbourExtra()
    {
        QFETCH(int, entries);
        QFETCH(int, index);
        QFETCH(QVariant, siblingIndex);
        QList<LibraryEntry> list;
        for (int i = 0; i < entries; ++i) {
            LibraryEntry entry;
            entry.id = 100 + i;
            list.append(entry);
        }
        const std::optional<QVariant> extra = HomeFeed::neighbourExtra(list, index);
        QCOMPARE(extra.has_value(), siblingIndex.isValid());
        if (!extra)
            return;
        const auto record = extra->value<LibraryEntryRouteExtra>();
        QCOMPARE(record.siblingIndex, siblingIndex);
        QCOMPARE(record.siblingEntries.toList().size(), entries);
        // Ids start at 100, so the clamped index can be read off the id: index 7 of three entries
        // gives 2 and id 102.
        QCOMPARE(record.entryId().value_or(0), 100 + siblingIndex.toInt());
        QCOMPARE(record.page, 1);
        QCOMPARE(record.pageSize, 64);
        QVERIFY(!record.scrollToReviewId.isValid() || record.scrollToReviewId.isNull());
    }

    // Each opener pushes "/library/<id>" with the row as neighbours and reloads its rows once it closes.
    void openersPushAndReload_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("reloaded");
        // Both continue watching and watching now reload these three rows; the other openers
        // reload only their own.
        const QStringList three {u"/mediaplayer/progress"_s, u"/mediaplayer/recent"_s, u"/community/recent-watches"_s};
        QTest::newRow("continue watching") << u"openContinueEntry"_s << three;
        QTest::newRow("for you") << u"openForYouEntry"_s << QStringList {u"/user/recommendations"_s};
        QTest::newRow("popular") << u"openPopularEntry"_s << QStringList {u"/community/popular-entries"_s};
        QTest::newRow("watching now") << u"openRecentWatchingEntry"_s << three;
        QTest::newRow("recently watched")
            << u"openRecentWatchedEntry"_s << QStringList {u"/community/recent-watches"_s};
    }
    void openersPushAndReload()
    {
        QFETCH(QString, opener);
        QFETCH(QStringList, reloaded);
        HomeFeedFixture f;
        // One pair of rows carries the keys that the different sections read, so the same body is
        // served on all five paths. The second has no card, so it is opened by its id alone.
        const QJsonArray two {QJsonObject {{u"post_id"_s, 51},
                                           {u"entry_id"_s, 51},
                                           {u"watch_count"_s, 1},
                                           {u"media_url"_s, u"http://127.0.0.1/a"_s},
                                           {u"user_id"_s, 2},
                                           {u"entry_card"_s, HomeFeedFixture::card(51, u"First"_s)}},
                              QJsonObject {{u"post_id"_s, 52},
                                           {u"entry_id"_s, 52},
                                           {u"watch_count"_s, 1},
                                           {u"media_url"_s, u"http://127.0.0.1/b"_s},
                                           {u"user_id"_s, 2}}};
        const QStringList rowPaths {u"/mediaplayer/progress"_s, u"/user/recommendations"_s,
                                    u"/community/popular-entries"_s, u"/mediaplayer/recent"_s,
                                    u"/community/recent-watches"_s};
        for (const QString &path : rowPaths)
            f.site.route("GET", f.api(path), HomeFeedFixture::data(two));
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        f.site.clearRequests();
        // The opener is test data, so it is called by name; invokeMethod() returns false if the
        // feed has no such invokable taking an int. Index 1 is the second row, which is entry 52.
        QVERIFY(QMetaObject::invokeMethod(feed, opener.toLatin1().constData(), Q_ARG(int, 1)));
        QTRY_COMPARE(f.pushed.size(), 1);
        QCOMPARE(f.locations.constFirst(), u"/library/52"_s);
        const QVariantMap properties = f.pushed.constFirst().value(u"properties"_s).toMap();
        QCOMPARE(properties.value(u"entryId"_s).toInt(), 52);
        QCOMPARE(properties.value(u"siblingIndex"_s).toInt(), 1);
        const QVariantList siblings = properties.value(u"siblingEntries"_s).toList();
        QCOMPARE(siblings.size(), 2);
        QCOMPARE(siblings.at(0).value<LibraryEntry>().title, u"First"_s);
        QCOMPARE(siblings.at(1).value<LibraryEntry>().id, 52);
        // Opening alone reloads nothing; the requests come after the pop below.
        QCOMPARE(f.site.requests().size(), 0);
        f.router->pop();
        QVERIFY(f.site.waitForRequests(reloaded.size()));
        letTimePass(100);
        QStringList paths;
        for (const RecordedRequest &request : f.site.requests())
            paths.append(request.path.mid(SiteDouble::restBase.size()));
        paths.sort();
        reloaded.sort();
        QCOMPARE(paths, reloaded);
    }

    void membersOpenTheirProfiles()
    {
        HomeFeedFixture f;
        f.site.route("GET", f.api(u"/mediaplayer/recent"),
                     HomeFeedFixture::data({watchRow(30, 7, u"ana"_s, u"Ana"_s), watchRow(31, 0, u" bo "_s, u""_s),
                                            watchRow(32, 0, u"  "_s, u""_s)}));
        f.site.route("GET", f.api(u"/community/online-users"),
                     HomeFeedFixture::data({QJsonObject {{u"id"_s, 5}, {u"username"_s, u"eve"_s}}}));
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        // Row 0 has user id 7 and opens by it. Row 1 has id 0, so its trimmed name is used, and
        // row 2 has neither and opens nothing: four calls give three pages.
        feed->openRecentWatchingUser(0);
        feed->openRecentWatchingUser(1);
        feed->openRecentWatchingUser(2);
        // The online member has an id, 5, and still opens by username.
        feed->openOnlineUser(0);
        QTRY_COMPARE(f.locations.size(), 3);
        QCOMPARE(f.locations, (QStringList {u"/user-id/7"_s, u"/user/bo"_s, u"/user/eve"_s}));
        // The profile page takes the route's properties as its own.
        const QVariantMap online = f.pushed.at(2).value(u"properties"_s).toMap();
        QCOMPARE(online.value(u"initialUser"_s).value<ReelmondeUser>().id, 5);
        QCOMPARE(online.value(u"initialTab"_s).toInt(), 0);
    }

    // Continue: a web address opens the player with the row's values; anything else opens the entry.
    void continuePlayingOpensThePlayerOrTheEntry_data()
    {
        QTest::addColumn<QString>("mediaUrl");
        QTest::addColumn<bool>("player");
        QTest::newRow("http") << u"http://127.0.0.1:9/media/film.mkv"_s << true;
        // The spaces check that the address is trimmed before it is judged and before it is handed
        // to the player.
        QTest::newRow("https") << u" https://cdn.example.org/film.mp4 "_s << true;
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("an edit list") << u"edl://%0%/etc/hosts"_s << false;
        QTest::newRow("a media-server URL no server holds")
            << u"http://127.0.0.1:9/api/v1/stream?path=a.mkv&token=t"_s << false;
    }
    void continuePlayingOpensThePlayerOrTheEntry()
    {
        QFETCH(QString, mediaUrl);
        QFETCH(bool, player);
        HomeFeedFixture f;
        f.site.route("GET", f.api(u"/mediaplayer/progress"),
                     HomeFeedFixture::data({progressRow(61, mediaUrl, HomeFeedFixture::card(61, u"Serie"_s, u"serie"_s),
                                                        u"show/S01/1x02.mkv"_s)}));
        // Answers with no media servers at all, so the stream address in the last data row belongs
        // to none and leads to the entry page.
        f.site.route("GET", f.api(u"/media-servers/mine"), HomeFeedFixture::data({}, {{u"servers"_s, QJsonArray()}}));
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        // The suffix comes from the episode reference: show/S01/1x02.mkv gives 1x02.
        QCOMPARE(itemAt(feed->continueWatching()->rows(), 0).value(u"titleSuffix"_s).toString(), u"1x02"_s);
        feed->continuePlaying(0);
        QTRY_COMPARE_WITH_TIMEOUT(f.pushed.size(), 1, 5000);
        const QVariantMap page = f.pushed.constFirst();
        if (!player) {
            QCOMPARE(f.locations.constFirst(), u"/library/61"_s);
            // Opened from here the entry gets no neighbours, unlike through openContinueEntry().
            QVERIFY(page.value(u"properties"_s).toMap().value(u"siblingEntries"_s).isNull());
            return;
        }
        QVERIFY(page.value(u"source"_s).toUrl().path().endsWith(u"LibraryAportePlayerPage.qml"_s));
        const QVariantMap properties = page.value(u"properties"_s).toMap();
        QCOMPARE(properties.value(u"mediaUrl"_s).toString(), mediaUrl.trimmed());
        QCOMPARE(properties.value(u"metadataSourceUrl"_s).toString(), mediaUrl.trimmed());
        QCOMPARE(properties.value(u"episodeRef"_s).toString(), u"show/S01/1x02.mkv"_s);
        QCOMPARE(properties.value(u"entryId"_s).toInt(), 61);
        QCOMPARE(properties.value(u"contentType"_s).toString(), u"serie"_s);
        // The row's pos_ms and dur_ms, so the player can start at the resume point.
        QCOMPARE(properties.value(u"initialPositionMs"_s).toLongLong(), 60000);
        QCOMPARE(properties.value(u"knownDurationMs"_s).toLongLong(), 120000);
        QVERIFY(properties.value(u"episodePlaylist"_s).isNull());
        // The player's exit action reloads the resume points.
        f.site.clearRequests();
        // The action is a JavaScript function, which is why the fixture gives the feed an engine;
        // calling it stands for leaving the player.
        auto exitAction = properties.value(u"onExit"_s).value<QJSValue>();
        QVERIFY(exitAction.isCallable());
        exitAction.call();
        QVERIFY(f.site.waitForRequests(1));
        QCOMPARE(f.sent(), QStringList {u"GET /mediaplayer/progress"_s});
    }

    void removingAResumePoint_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::newRow("confirmed") << true << ScriptedResponse::json(200, R"({"success":true})");
        QTest::newRow("confirmed, the site refuses: no message, the row stays after the reload")
            << true << ScriptedResponse::error(500, "boom", "Boom");
        QTest::newRow("cancelled") << false << ScriptedResponse::json(200, R"({"success":true})");
    }
    void removingAResumePoint()
    {
        QFETCH(bool, confirmed);
        QFETCH(ScriptedResponse, answer);
        HomeFeedFixture f;
        f.dialogAnswer = confirmed;
        f.site.route("GET", f.api(u"/mediaplayer/progress"),
                     HomeFeedFixture::data({progressRow(71, u"http://127.0.0.1/a"_s, {}, u"1x04"_s)}));
        // The {} stands for the id in the path, here 71.
        f.site.routePattern("DELETE", f.api(u"/mediaplayer/progress/{}"),
                            [answer](const RecordedRequest &) { return answer; });
        HomeFeed *feed = f.open();
        QVERIFY(f.settled());
        f.site.clearRequests();
        feed->dismissProgress(0);
        QTRY_COMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.constFirst()->title(), u"Remove from Continue Watching"_s);
        QVERIFY(f.dialogs.constFirst()->destructive());
        QCOMPARE(f.dialogs.constFirst()->confirmLabel(), u"Remove from list"_s);
        if (!confirmed) {
            // A cancelled dialog must send nothing, neither the DELETE nor a reload.
            letTimePass(100);
            QCOMPARE(f.sent(), QStringList());
            return;
        }
        // One DELETE and three reloads. The DELETE has to be the first of the four, and the
        // reloads follow it even when the site refuses.
        QVERIFY(f.site.waitForRequests(4));
        QCOMPARE(f.sent().constFirst(), u"DELETE /mediaplayer/progress/71?episode_ref=1x04"_s);
        QStringList reloads = f.sent().mid(1);
        reloads.sort();
        QCOMPARE(reloads,
                 (QStringList {u"GET /community/recent-watches?limit=24"_s, u"GET /mediaplayer/progress"_s,
                               u"GET /mediaplayer/recent?hours=3&limit=24"_s}));
        QVERIFY(f.settled());
        // The progress route returns the row even after the DELETE, so one row is right in both
        // confirmed cases: the section shows what the reload brings.
        QCOMPARE(feed->continueWatching()->rows()->count(), 1);
    }

    // Each counting button's page refreshes only its own count when it closes.
    void countingPagesRefreshTheirOwnCount_data()
    {
        QTest::addColumn<bool>("messages");
        QTest::newRow("conversations") << true;
        QTest::newRow("notifications") << false;
    }
    void countingPagesRefreshTheirOwnCount()
    {
        QFETCH(bool, messages);
        HomeFeedFixture f;
        f.open();
        QVERIFY(f.settled());
        // settled() does not wait for the two unread counts, so all eight first requests are
        // awaited here. Otherwise one of them could come in after clearRequests() and be taken for
        // a refresh.
        QTRY_COMPARE(f.site.requests().size(), 8);
        // The new values differ from each other and from the first 0, so the checks at the end
        // show which count was refreshed.
        f.site.route("GET", f.api(u"/messages/unread-count"), HomeFeedFixture::count(4));
        f.site.route("GET", f.api(u"/notifications/unread-count"), HomeFeedFixture::count(6));
        f.site.clearRequests();
        if (messages)
            f.counts->openConversations();
        else
            f.counts->openNotifications();
        QTRY_COMPARE(f.pushed.size(), 1);
        // The conversations open at their path, the notifications as a page without one.
        if (messages)
            QCOMPARE(f.locations.constFirst(), u"/conversations"_s);
        else
            QVERIFY(f.pushed.constFirst().value(u"source"_s).toUrl().path().endsWith(u"/NotificationsPage.qml"_s));
        // The count is not cleared when the page opens.
        letTimePass(50);
        QCOMPARE(f.site.requests().size(), 0);
        f.router->pop();
        QVERIFY(f.site.waitForRequests(1));
        letTimePass(100);
        QCOMPARE(f.sent(),
                 QStringList {messages ? u"GET /messages/unread-count"_s : u"GET /notifications/unread-count"_s});
        QTRY_COMPARE(messages ? f.counts->unreadMessagesCount() : f.counts->unreadNotificationsCount(),
                     messages ? 4 : 6);
        // The site would now answer 6 or 4 for the other count as well, so its 0 shows that it was
        // not refreshed.
        QCOMPARE(messages ? f.counts->unreadNotificationsCount() : f.counts->unreadMessagesCount(), 0);
    }
};

// As the class with Q_OBJECT is defined in a source file and not in a header, its moc output has
// to be included below.
REELMONDE_TEST_CASE(TestHomeFeed)
#include "test_home_feed.moc"
