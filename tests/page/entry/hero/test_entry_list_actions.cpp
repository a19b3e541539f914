/*
 * Runs the entry page's controller against a scripted site and checks the stats row, the list
 * toggles and the watches refresh. The tests script the lists, detail or watches answers they need
 * before opening entry 5, because opening loads all three. An action then goes through the
 * controller's list actions, and the test waits for its busy flag to drop. After that it reads the
 * outcome from the cache, the snack bar and the site's request counts. The tiles come from a row
 * model set on the same controller, without any QML.
 */
#include "page/entry/entry_page_fixture.h"
#include "support/test_case.h"

#include "core/api_error_messages.h"
#include "page/entry/hero/library_entry_stats_row_model.h"
#include "support/fail_on_warnings.h"
#include "widget/kit/ui_kit.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The member's lists of every entry: likes holds it or not, with the given counts.
ScriptedResponse listsAnswer(bool inLikes, int likesCount, bool inCustom = false)
{
    // The likes list stands first, and the toggle test reads its count with constFirst(), so the
    // order matters. Favorites never holds the entry and has a count of 0, which gives the tile
    // test one inactive list beside the active ones. The list with id 9 is the only one that is
    // not a system list.
    const QJsonArray lists {QJsonObject {{u"id"_s, 1},
                                         {u"list_key"_s, u"likes"_s},
                                         {u"name"_s, u"Likes"_s},
                                         {u"is_system"_s, true},
                                         {u"entry_count"_s, likesCount},
                                         {u"contains_entry"_s, inLikes}},
                            QJsonObject {{u"id"_s, 2},
                                         {u"list_key"_s, u"favorites"_s},
                                         {u"name"_s, u"Favorites"_s},
                                         {u"is_system"_s, true},
                                         {u"entry_count"_s, 0},
                                         {u"contains_entry"_s, false}},
                            QJsonObject {{u"id"_s, 9},
                                         {u"list_key"_s, u"custom_9"_s},
                                         {u"name"_s, u"Noches"_s},
                                         {u"is_system"_s, false},
                                         {u"entry_count"_s, 2},
                                         {u"contains_entry"_s, inCustom}}};
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"lists"_s, lists}});
}

// The answer carries just the direction of the flip and no counts, so the new numbers the tests
// expect have to be worked out on the client from the ones it already held.
ScriptedResponse toggleAnswer(bool added)
{
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"added"_s, added}});
}

// Makes one page whose total equals its row count. A count of 2 gives ids 50 and 51, watched on
// 2026-01-01 and 2026-01-02; a count of 0 is still a success, with an empty list. The day has a
// fixed leading zero, so dates stay well formed up to a count of 9.
ScriptedResponse watchesAnswer(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(
            QJsonObject {{u"id"_s, 50 + i}, {u"entry_id"_s, 5}, {u"watched_at"_s, u"2026-01-0%1"_s.arg(i + 1)}});
    return ScriptedResponse::json(
        200, QJsonObject {{u"success"_s, true}, {u"entries"_s, rows}, {u"total"_s, count}, {u"page"_s, 1}});
}

// Only the counters vary between tests. They sit under list_stats, the same key the tests later
// read back from the cached detail.
QJsonObject detailWith(const QJsonObject &stats)
{
    return {{u"title"_s, u"Detail"_s}, {u"content_type"_s, u"pelicula"_s}, {u"list_stats"_s, stats}};
}

// Keeps the tiles' order, so comparing the result checks the order on screen as well as which
// tiles are there.
QStringList keysOf(const QVariantList &tiles)
{
    QStringList keys;
    for (const QVariant &tile : tiles)
        keys.append(tile.toMap().value(u"key"_s).toString());
    return keys;
}

// An absent tile gives an empty map, whose values are invalid variants, so the caller's comparison
// fails with a readable message instead of stopping the run.
QVariantMap tileOf(const QVariantList &tiles, const QString &key)
{
    for (const QVariant &tile : tiles) {
        if (tile.toMap().value(u"key"_s) == key)
            return tile.toMap();
    }
    return {};
}

} // namespace

// QTest::addColumn and QFETCH carry values through the meta-type system, which has to know this
// type before the data functions use it. The macro must stand at global scope, hence its place
// after the unnamed namespace.
Q_DECLARE_METATYPE(ScriptedResponse)

// The stats row's tiles and the member's list toggles and watches refresh against the scripted site.
class TestEntryListActions : public QObject
{
    Q_OBJECT

    // Opens entry 5 with its detail, lists and watches loaded.
    static LibraryEntryNavigatorController *openLoaded(EntryPageFixture &f, UiKit &kit)
    {
        // The entry id is set inside the callback given to open(), while the kit is handed over
        // afterwards. A load that does not settle gives a null pointer, and callers check it with
        // QVERIFY; that macro returns without a value, so it cannot be used in this function
        // itself.
        LibraryEntryNavigatorController *c
            = f.open([](LibraryEntryNavigatorController &controller) { controller.setEntryId(5); });
        c->setUiKit(&kit);
        f.stepFrame();
        if (!f.settled())
            return nullptr;
        return c;
    }

private Q_SLOTS:
    // The tests compare tooltips and snack bar messages with English texts, so the language has to
    // be loaded before any of them runs.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    // Qt Test calls this before every test function and again before every data row, so each row
    // starts with the warning check in place.
    void init() { failOnUnexpectedWarnings(); }

    // Who sees which tile, and what a tap on its count and on its icon does.
    void tilesAndActionsPerSignInState_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("countActions");
        QTest::addColumn<QStringList>("iconActions");

        // The three columns run in parallel: position i of both action lists belongs to position i
        // of the keys. Likes is at index 2, so for a member its count gives "members" and its icon
        // "toggle". The visitor's keys are the first five, which drops "lists", and there both
        // taps give the same action.
        const QStringList all {u"watched"_s, u"reviews"_s, u"likes"_s, u"favorites"_s, u"watchlist"_s, u"lists"_s};
        QTest::newRow("member") << true << all << QStringList {u"members"_s, u"reviews"_s, u"members"_s,
                                                               u"members"_s, u"members"_s, u"lists"_s}
                                << QStringList {u"watches"_s, u"reviews"_s, u"toggle"_s,
                                                u"toggle"_s,  u"toggle"_s,  u"lists"_s};
        QTest::newRow("visitor") << false << all.mid(0, 5)
                                 << QStringList {u"members"_s, u"reviews"_s, u"members"_s, u"members"_s, u"members"_s}
                                 << QStringList {u"members"_s, u"reviews"_s, u"members"_s, u"members"_s, u"members"_s};
    }
    void tilesAndActionsPerSignInState()
    {
        QFETCH(bool, signedIn);
        EntryPageFixture f;
        // The token is cleared before the page opens, so the loads themselves already run signed
        // out and not just the reading of the tiles.
        if (!signedIn)
            f.state.setAuthToken(QString());
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        LibraryEntryStatsRowModel row;
        row.setController(c);
        row.setEntryId(5);
        // The actions are asked for in the order of the tiles the row really gives. A missing or
        // misplaced tile therefore fails on the keys first, before the action lists are compared.
        const QStringList keys = keysOf(row.tiles());
        QTEST(keys, "keys");
        QStringList countActions;
        QStringList iconActions;
        for (const QString &key : keys) {
            countActions.append(row.countAction(key));
            iconActions.append(row.iconAction(key));
        }
        QTEST(countActions, "countActions");
        QTEST(iconActions, "iconActions");
    }

    void rowSplitsByWidthAndTileCount_data()
    {
        // The rows pin both sides of the limit: six tiles split into 3 and 3 at 639 and share one
        // row at 640, so 640 itself already counts as wide. Five tiles split into 3 and 2, with
        // the fuller row first. Four tiles stay together even at 300, so width alone does not
        // cause a split.
        QTest::addColumn<int>("tiles");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("member below 640") << 6 << 639.0 << QList<int> {3, 3};
        QTest::newRow("visitor below 640") << 5 << 500.0 << QList<int> {3, 2};
        QTest::newRow("member at 640") << 6 << 640.0 << QList<int> {6};
        QTest::newRow("four tiles stay one row") << 4 << 300.0 << QList<int> {4};
    }
    void rowSplitsByWidthAndTileCount()
    {
        QFETCH(int, tiles);
        QFETCH(qreal, width);
        // The split is a static function of tile count and width, so it needs neither a page nor a
        // controller.
        QTEST(LibraryEntryStatsRowModel::rowSizes(tiles, width), "rows");
    }

    // The tiles read the member's lists and the counters, with the badge colours and the filled icons.
    void tilesShowTheMembersStateAndCounters()
    {
        EntryPageFixture f;
        // The likes list has 4 entries while the detail below counts 12 likes. The two differ on
        // purpose of the check: the tile has to show the community's 12 and not the size of the
        // member's own list.
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), listsAnswer(true, 4, true));
        f.detail = [](const RecordedRequest &) {
            return EntryPageFixture::detailAnswer(detailWith({{u"likes"_s, 12},
                                                              {u"favorites"_s, 3},
                                                              {u"watched"_s, 7},
                                                              {u"reviews"_s, 2},
                                                              {u"viewer_has_review"_s, true}}));
        };
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        LibraryEntryStatsRowModel row;
        row.setController(c);
        row.setEntryId(5);
        // The two colours are set to values that differ from each other and from the fixed badge
        // colours expected below, so each comparison shows which source a tile took its colour
        // from.
        row.setSecondaryColor(QColor(0xE4, 0x00, 0x98));
        row.setInactiveColor(Qt::white);
        const QVariantList tiles = row.tiles();
        QCOMPARE(tileOf(tiles, u"likes"_s).value(u"count"_s), 12);
        QCOMPARE(tileOf(tiles, u"likes"_s).value(u"icon"_s), u"favorite"_s);
        QCOMPARE(tileOf(tiles, u"likes"_s).value(u"color"_s).value<QColor>(), QColor::fromRgba(0xFFEF5350));
        QCOMPARE(tileOf(tiles, u"likes"_s).value(u"tooltip"_s), u"You like this"_s);
        // The detail counts 3 favorites, yet the member's own list does not hold the entry. Icon,
        // colour and tooltip follow the member's state, so the tile stays inactive despite a
        // counter above zero.
        QCOMPARE(tileOf(tiles, u"favorites"_s).value(u"icon"_s), u"star_border"_s);
        QCOMPARE(tileOf(tiles, u"favorites"_s).value(u"color"_s).value<QColor>(), QColor(Qt::white));
        QCOMPARE(tileOf(tiles, u"favorites"_s).value(u"tooltip"_s), u"Add to favorites"_s);
        QCOMPARE(tileOf(tiles, u"watched"_s).value(u"count"_s), 7);
        QCOMPARE(tileOf(tiles, u"watched"_s).value(u"active"_s), true);
        QCOMPARE(tileOf(tiles, u"reviews"_s).value(u"color"_s).value<QColor>(), QColor::fromRgba(0xFFFF9800));
        // The custom list was scripted to hold the entry, which goes with an active lists tile.
        // This tile has no community counter, so hasCount is false.
        QCOMPARE(tileOf(tiles, u"lists"_s).value(u"active"_s), true);
        QCOMPARE(tileOf(tiles, u"lists"_s).value(u"color"_s).value<QColor>(), QColor(0xE4, 0x00, 0x98));
        QCOMPARE(tileOf(tiles, u"lists"_s).value(u"hasCount"_s), false);
    }

    // A toggle moves the flag, the list's count and the community counter by the site's "added", never
    // below zero, writes the counters into the cached detail and says so.
    void toggleAppliesTheSitesAnswer_data()
    {
        // List count and community counter start from different numbers in the first two rows, so
        // mixing them up would show. "added" takes the list from 4 to 5 and the counter from 12 to
        // 13, and "removed" takes them to 3 and 11. At 0 and 0 a removal leaves both at 0 instead
        // of -1.
        QTest::addColumn<bool>("inLikesBefore");
        QTest::addColumn<int>("listCountBefore");
        QTest::addColumn<int>("counterBefore");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("listCountAfter");
        QTest::addColumn<int>("counterAfter");
        QTest::addColumn<QString>("snack");

        QTest::newRow("added") << false << 4 << 12 << true << 5 << 13 << u"Added to Likes"_s;
        QTest::newRow("removed") << true << 4 << 12 << false << 3 << 11 << u"Removed from Likes"_s;
        QTest::newRow("removed at zero stays zero") << true << 0 << 0 << false << 0 << 0 << u"Removed from Likes"_s;
        QTest::newRow("added to an empty list") << false << 0 << 0 << true << 1 << 1 << u"Added to Likes"_s;
    }
    void toggleAppliesTheSitesAnswer()
    {
        QFETCH(bool, inLikesBefore);
        QFETCH(int, listCountBefore);
        QFETCH(int, counterBefore);
        QFETCH(bool, added);
        EntryPageFixture f;
        // Lists and detail are scripted before opening, because the opening loads supply the
        // starting numbers that the toggle then changes.
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), listsAnswer(inLikesBefore, listCountBefore));
        f.site.route("POST", SiteDouble::apiPath(u"/lists/likes/toggle"), toggleAnswer(added));
        f.detail = [counterBefore](const RecordedRequest &) {
            return EntryPageFixture::detailAnswer(detailWith({{u"likes"_s, counterBefore}, {u"watched"_s, 2}}));
        };
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        EntryListActions *actions = c->listActions();

        actions->toggleEntryList(5, u"likes"_s);
        // Both flags are already set when the call returns, before any event has run, so a second
        // tap cannot slip in ahead of them.
        QVERIFY(actions->isToggleBusy(5, u"likes"_s));
        QVERIFY(actions->isTileBusy(5, u"likes"_s));
        // Nothing changes before the answer.
        QCOMPARE(actions->entryContainsSystemList(5, u"likes"_s), inLikesBefore);
        QTRY_VERIFY(!actions->isToggleBusy(5, u"likes"_s));

        // The body is compared byte for byte, so the entry id has to be sent as a number and
        // without spaces.
        QCOMPARE(f.requests(u"/lists/likes/toggle").constFirst().body, R"({"entry_id":5})");
        QCOMPARE(actions->entryContainsSystemList(5, u"likes"_s), added);
        // The first list is likes, as the scripted answer puts it there.
        QTEST(c->cache()->userLists(5).constFirst().entryCount, "listCountAfter");
        QTEST(actions->entryListStatsForUi(5).likes, "counterAfter");
        // The counter can be read in three places: the stats for the tiles, the raw cached detail
        // and the parsed stats in the cache. All three have to agree after a toggle, or views
        // reading different ones would show different numbers.
        QTEST(c->cache()->detail(5).value(u"list_stats"_s).toMap().value(u"likes"_s).toInt(), "counterAfter");
        QTEST(c->cache()->listStats(5)->likes, "counterAfter");
        // Other counters stay as the site sent them.
        QCOMPARE(actions->entryListStatsForUi(5).watched, 2);
        QTEST(kit.snackBar()->message(), "snack");
        // Adding and removing both count as success and give type 1; failures give -1, as checked
        // in the test of failed toggles.
        QCOMPARE(kit.snackBar()->type(), QVariant(1));
    }

    void twoQuickTapsSendOneToggle()
    {
        EntryPageFixture f;
        // The delay keeps the first toggle on its way while the further taps are made. With an
        // immediate answer the second tap could find the list free again.
        f.site.route("POST", SiteDouble::apiPath(u"/lists/likes/toggle"), toggleAnswer(false).after(300ms));
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        LibraryEntryStatsRowModel row;
        row.setController(c);
        row.setEntryId(5);
        c->listActions()->toggleEntryList(5, u"likes"_s);
        // The busy tile offers no icon action; a tap that still arrives does nothing.
        QCOMPARE(row.iconAction(u"likes"_s), QString());
        // The row model reports the busy state from the controller's list actions at once, without
        // a reload or a new entry id.
        QCOMPARE(tileOf(row.tiles(), u"likes"_s).value(u"busy"_s), true);
        c->listActions()->toggleEntryList(5, u"likes"_s);
        // Another list toggles meanwhile.
        c->listActions()->toggleEntryList(5, u"favorites"_s);
        QTRY_VERIFY(!c->listActions()->isToggleBusy(5, u"likes"_s));
        // Busy is kept per list: the second tap on likes sent no request, while the tap on
        // favorites went out although likes was still waiting.
        QCOMPARE(f.count(u"/lists/likes/toggle"_s), 1);
        QCOMPARE(f.count(u"/lists/favorites/toggle"_s), 1);
    }

    // While the member's lists are not known, a tap loads them and flips nothing: the site would remove
    // what the member meant to add.
    void aTapBeforeTheListsAreKnownLoadsThem()
    {
        EntryPageFixture f;
        // The delay holds the lists back long enough for the tap to arrive before them.
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), listsAnswer(true, 4).after(300ms));
        UiKit kit;
        // The page is opened directly here, because openLoaded() waits until everything has
        // settled and the lists would then be known.
        LibraryEntryNavigatorController *c
            = f.open([](LibraryEntryNavigatorController &controller) { controller.setEntryId(5); });
        c->setUiKit(&kit);
        QVERIFY(!c->cache()->hasUserLists(5));
        c->listActions()->toggleEntryList(5, u"likes"_s);
        // The tile is busy although no toggle is ever sent, so a tile's busy state also covers
        // loading the lists and not just a toggle under way.
        QVERIFY(c->listActions()->isTileBusy(5, u"likes"_s));
        QTRY_VERIFY(c->cache()->hasUserLists(5));
        QVERIFY(!c->listActions()->isTileBusy(5, u"likes"_s));
        QVERIFY(c->listActions()->entryContainsSystemList(5, u"likes"_s));
        // The scripted lists already hold the entry in likes, so a toggle sent blindly would have
        // removed it. The lists request count of 1 also shows that the tap shares a single load
        // with the opening page instead of adding a second one.
        QCOMPARE(f.count(u"/lists/likes/toggle"_s), 0);
        QCOMPARE(f.count(u"/lists"_s), 1);
        QVERIFY(!kit.snackBar()->shown());
    }

    // A refusal changes nothing; a connection failure or a time-out may hide a flip, so the lists are read
    // again. Each shows the error snack bar and ends the spinner.
    void failedTogglesChangeNothing_data()
    {
        // listLoads includes the load made while opening. The value 1 therefore means that nothing
        // was read again, and 2 means one more read after the failure.
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("listLoads");
        // The site's own message in the refusal is not what the member sees; the snack bar shows
        // the application's text for this refusal.
        QTest::newRow("refused") << ScriptedResponse::error(403, "rest_forbidden", "No puedes cambiar esta lista")
                                 << u"You do not have permission to do this"_s << 1;
        const QString network = userFacingNetworkError();
        // A 500 with a body that is not JSON is handled like a lost connection: the same network
        // message, and the lists are read again because the flip may have happened.
        QTest::newRow("server error") << ScriptedResponse::raw(500, "oops") << network << 2;
        QTest::newRow("connection reset") << ScriptedResponse::reset() << network << 2;
        QTest::newRow("time-out") << ScriptedResponse::hang() << network << 2;
    }
    void failedTogglesChangeNothing()
    {
        QFETCH(ScriptedResponse, answer);
        // Only this row announces the warning, since Qt Test fails a test whose ignored message
        // never arrives. It has to be announced before the request that causes it.
        if (QByteArrayView(QTest::currentDataTag()) == "connection reset")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        EntryPageFixture f;
        f.site.route("POST", SiteDouble::apiPath(u"/lists/likes/toggle"), answer);
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        // The hanging answer never comes, so the time-out is what ends the toggle. At 1.5 seconds
        // it falls well within the 5 seconds waited below.
        c->listActions()->setRequestTimeout(1500ms);
        // Both are copies taken before the toggle, so later changes in the cache cannot reach them
        // and the comparison at the end stays meaningful.
        const EntryListStats before = c->listActions()->entryListStatsForUi(5);
        const QList<UserList> listsBefore = c->cache()->userLists(5);
        c->listActions()->toggleEntryList(5, u"likes"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!c->listActions()->isToggleBusy(5, u"likes"_s), 5000);
        QTEST(kit.snackBar()->message(), "snack");
        QCOMPARE(kit.snackBar()->type(), QVariant(-1));
        // The spinner may end before the second read of the lists does, so the page has to settle
        // before the loads are counted and the lists compared.
        QVERIFY(f.settled());
        QTEST(int(f.count(u"/lists"_s)), "listLoads");
        QCOMPARE(c->listActions()->entryListStatsForUi(5), before);
        QCOMPARE(c->cache()->userLists(5), listsBefore);
    }

    // A change in the custom-lists sheet while the lists are loading: another load follows the running one,
    // whose answer may predate the change.
    void aListsReloadDuringALoadFollowsIt()
    {
        EntryPageFixture f;
        // The delay leaves time to ask for a second reload while the first is still running.
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), listsAnswer(false, 4, false).after(200ms));
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        QCOMPARE(f.count(u"/lists"_s), 1);
        c->listActions()->reloadEntryUserLists(5);
        QVERIFY(c->cache()->userListsLoading(5));
        // The opening load said the custom list does not hold the entry, so a true result at the
        // end can come only from the answer scripted here.
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), listsAnswer(false, 4, true).after(200ms));
        c->listActions()->reloadEntryUserLists(5);
        // Three requests are expected: one from opening and one for each reload call. Two would
        // mean the second call was absorbed by the load already running.
        QTRY_COMPARE(f.count(u"/lists"_s), 3);
        QVERIFY(f.settled());
        QVERIFY(c->listActions()->entryInCustomList(5));
    }

    // The page goes while the toggle's answer is on its way: nothing is applied and nothing is said.
    void anAnswerAfterThePageClosedIsDropped()
    {
        EntryPageFixture f;
        f.site.route("POST", SiteDouble::apiPath(u"/lists/likes/toggle"), toggleAnswer(false).after(200ms));
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        c->listActions()->toggleEntryList(5, u"likes"_s);
        // This destroys the controller while its request is under way, so the pointer c must not
        // be used from here on. The kit belongs to the test and outlives the page, which is why
        // the snack bar can still be checked.
        f.controller.reset();
        // Closing the page does not keep the request from reaching the site; what has to be
        // dropped is the answer.
        QTRY_COMPARE(f.count(u"/lists/likes/toggle"_s), 1);
        // Well past the answer's delay.
        letTimePass(600);
        QVERIFY(!kit.snackBar()->shown());
    }

    // After the watch-dates sheet changed something: the watched counter moves only when having watches
    // changed; a failed reload keeps the watches and counters.
    void watchesRefreshMovesTheWatchedCounter_data()
    {
        // The counter counts members, not viewings, so only crossing between none and some moves
        // it. Going from 0 to 1 watches takes it from 4 to 5, from 1 to 0 takes it to 3, and from
        // 1 to 2 leaves it at 4. A counter already at 0 stays there, and both failure rows keep 1
        // watch and 4.
        QTest::addColumn<int>("watchesBefore");
        QTest::addColumn<int>("counterBefore");
        QTest::addColumn<ScriptedResponse>("reload");
        QTest::addColumn<int>("watchesAfter");
        QTest::addColumn<int>("counterAfter");
        QTest::newRow("first watch") << 0 << 4 << watchesAnswer(1) << 1 << 5;
        QTest::newRow("last watch deleted") << 1 << 4 << watchesAnswer(0) << 0 << 3;
        QTest::newRow("last watch deleted at zero") << 1 << 0 << watchesAnswer(0) << 0 << 0;
        QTest::newRow("second watch") << 1 << 4 << watchesAnswer(2) << 2 << 4;
        QTest::newRow("failed reload") << 1 << 4 << ScriptedResponse::raw(500, "down") << 1 << 4;
        QTest::newRow("unreachable") << 1 << 4 << ScriptedResponse::reset() << 1 << 4;
    }
    void watchesRefreshMovesTheWatchedCounter()
    {
        QFETCH(int, watchesBefore);
        QFETCH(int, counterBefore);
        QFETCH(ScriptedResponse, reload);
        QFETCH(int, watchesAfter);
        if (QByteArrayView(QTest::currentDataTag()) == "unreachable")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        EntryPageFixture f;
        // The handler reads the shared answer anew at each request, so replacing its content after
        // opening changes what the reload gets without touching the route.
        auto answer = std::make_shared<ScriptedResponse>(watchesAnswer(watchesBefore));
        f.watches = [answer](const RecordedRequest &) { return *answer; };
        f.detail = [counterBefore](const RecordedRequest &) {
            return EntryPageFixture::detailAnswer(detailWith({{u"watched"_s, counterBefore}, {u"likes"_s, 9}}));
        };
        UiKit kit;
        LibraryEntryNavigatorController *c = openLoaded(f, kit);
        QVERIFY(c);
        QCOMPARE(c->listActions()->entryHasWatches(5), watchesBefore > 0);
        *answer = reload;
        c->listActions()->onEntryWatchesChanged(5);
        // The flag is set before the call returns, so waiting for it to clear below cannot pass
        // before the refresh has started.
        QVERIFY(c->listActions()->isRefreshingWatches(5));
        QTRY_VERIFY(!c->listActions()->isRefreshingWatches(5));
        // The refresh asks for the first page of up to 50 watches; the last request is checked
        // because opening the page asked for watches too.
        QCOMPARE(f.requests(u"/library/5/watches").constLast().rawQuery, "page=1&per_page=50");
        QCOMPARE(int(c->cache()->watches(5).size()), watchesAfter);
        QTEST(c->listActions()->entryListStatsForUi(5).watched, "counterAfter");
        QTEST(c->cache()->detail(5).value(u"list_stats"_s).toMap().value(u"watched"_s).toInt(), "counterAfter");
        // Moving one counter must leave the others in the same stats alone, so likes keeps the 9
        // from the detail.
        QCOMPARE(c->listActions()->entryListStatsForUi(5).likes, 9);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included in that file, after
// the class.
REELMONDE_TEST_CASE(TestEntryListActions)
#include "test_entry_list_actions.moc"
