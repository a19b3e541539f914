/*
 * Drives one paged feed state through its public calls against a local site double, then checks
 * the requests the double recorded and the rows, page, body and messages the state shows. A test
 * seeds the sample site or replaces the route of a feed, builds the state with `open`, waits with
 * `settled`, and reads both sides. Seeds and routes come before `open`, which sends the first
 * request unless told not to. Delayed, failing and hanging answers create the overlaps that a
 * quick local server would not show. The objects point at one another, so they are built from the
 * site outwards and released in reverse.
 */
#include "page/community/community_site_fixture.h"
#include "support/test_case.h"

#include "model/profile/user_profile_activity_entry.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "widget/profile/activity/user_profile_paged_tab_state.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using reelmonde::test::waitFor;
using Feed = UserProfilePagedTabState::Feed;

namespace {

// The role is found by its name, the reverse of what `roleNames` maps. QHash::key answers 0 for a
// name it does not hold, so a misspelt role reads the display role instead of failing here.
QVariant roleOf(const UserProfileActivityRowsModel &model, int row, const QByteArray &role)
{
    return model.data(model.index(row), int(model.roleNames().key(role)));
}

QStringList titlesOf(const UserProfileActivityRowsModel &model)
{
    QStringList titles;
    // A row whose "entry" variant holds another type would give a default entry, and so an empty
    // title rather than a missing line; the list stays as long as the model.
    for (int i = 0; i < model.rowCount(); ++i)
        titles.append(roleOf(model, i, "entry").value<UserProfileActivityEntry>().title);
    return titles;
}

// A feed page of `count` review items by author `authorId` ("<tag> <n>" titles), of `totalPages`.
ScriptedResponse reviewPage(int count, int totalPages, const QString &tag, int authorId = 3)
{
    // Two pages built here share their review ids (7000 on) and entry ids (1001 on), and both
    // report page 1; tests tell them apart by the tag. `reviewPage(15, 2, "Page")` gives "Page 1"
    // to "Page 15" and promises one page more.
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject {
            {u"review"_s, QJsonObject {{u"id"_s, 7000 + i}, {u"content"_s, u"Text"_s}, {u"user_id"_s, authorId}}},
            {u"entry"_s,
             QJsonObject {{u"id"_s, 1001 + i}, {u"title"_s, QString(tag + u" "_s + QString::number(i + 1))}}},
            {u"author"_s, QJsonObject {{u"user_id"_s, authorId}, {u"username"_s, u"kinofan"_s}}}});
    return ScriptedResponse::json(
        200,
        QJsonObject {{u"success"_s, true},
                     {u"items"_s, items},
                     {u"pagination"_s, QJsonObject {{u"page"_s, 1}, {u"total_pages"_s, totalPages}}}});
}

} // namespace

// The community's latest reviews and ratings on the profile tabs' paged state against the sample site: the
// start after the first frame, the scope and sort requests and their guards, the own review's removal,
// authors without an id, and the four ways a load goes wrong.
class TestCommunityFeeds : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommunitySite> _site;
    // The navigation is built on a raw pointer to this router, so the router has to outlive it.
    std::unique_ptr<AppRouter> _router;
    std::unique_ptr<AppNavigation> _navigation;
    // Holds the raw navigation pointer given in `open`, and owns the rows model that `_tester`
    // watches.
    std::unique_ptr<UserProfilePagedTabState> _state;
    std::unique_ptr<QAbstractItemModelTester> _tester;

    // With `start` false the state is fully set up but has sent nothing, which lets a test look at
    // it before the first request.
    UserProfilePagedTabState *open(Feed feed, bool start = true)
    {
        _state = std::make_unique<UserProfilePagedTabState>();
        // Attached while the model is still empty, so the tester follows the changes from the
        // first insertion on and reports an inconsistent one as a test failure.
        _tester = std::make_unique<QAbstractItemModelTester>(_state->rows(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        _state->setFeed(feed);
        _state->setNavigation(_navigation.get());
        // The calls a QML engine would make on a component are made by hand, since no engine runs
        // here.
        _state->classBegin();
        _state->componentComplete();
        if (start)
            _state->start();
        return _state.get();
    }

    // True at once when nothing is running. A test that expects a load therefore checks a flag
    // such as `loadingMore` first, or counts requests afterwards; otherwise a load that did not
    // start would look like one that had ended.
    [[nodiscard]] bool settled() const
    {
        return waitFor([this] { return !_state->loading() && !_state->loadingMore() && !_state->busy(); });
    }

    QList<RecordedRequest> reviewLoads() const { return _site->requestsTo(CommunitySite::reviewsPath()); }
    QList<RecordedRequest> ratingLoads() const { return _site->requestsTo(CommunitySite::ratingsPath()); }

private Q_SLOTS:
    void init()
    {
        // Makes a warning that a test has not announced a failure, which is why `timeOut`
        // announces its own.
        failOnUnexpectedWarnings();
        _site = std::make_unique<CommunitySite>();
        // The router gets no routes, a redirect step that yields nothing and an empty page for
        // what it builds; the tests need only the pages and locations it records.
        _router = std::make_unique<AppRouter>(
            QList<AppRoute>(), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage(); });
        _navigation = std::make_unique<AppNavigation>(_router.get());
        // The viewer is member 2, so reviews seeded for `moviegoer` count as the viewer's own.
        QVERIFY(_site->signIn(u"moviegoer"_s));
        // Entries 1001 to 1020, enough for the seeds below, which point at entries from 1001 on.
        _site->addEntries(20);
    }
    void cleanup()
    {
        // The tester goes before the model it watches, the state before the navigation it points
        // at, the navigation before its router, and the site last, when no client is left.
        _tester.reset();
        _state.reset();
        _navigation.reset();
        _router.reset();
        _site.reset();
    }

    // Nothing is asked until the page has been drawn; until the first answer only the spinner shows.
    void firstRequestWaitsForStart()
    {
        _site->seedReviews(CommunitySite::kinofan, 3);
        UserProfilePagedTabState *state = open(Feed::CommunityReviews, false);
        QCOMPARE(state->body(), UserProfilePagedTabState::Body::Spinner);
        // Runs the event loop for a while, so that a request sent too early would reach the double
        // and be counted.
        QTest::qWait(reelmonde::test::scaledMs(50));
        QCOMPARE(reviewLoads().size(), 0);
        state->start();
        QCOMPARE(state->body(), UserProfilePagedTabState::Body::Spinner);
        QVERIFY(settled());
        // A second start after the load has ended is ignored: the count below is still one.
        state->start();
        QCOMPARE(reviewLoads().size(), 1);
        const RecordedRequest first = reviewLoads().constFirst();
        QCOMPARE(first.queryValue(u"page"_s), u"1"_s);
        QCOMPARE(first.queryValue(u"per_page"_s), u"15"_s);
        QCOMPARE(first.queryValue(u"sort"_s), u"recent"_s);
        // The scope "all" is expressed by leaving the key out.
        QVERIFY(first.queryValue(u"user_scope"_s).isEmpty());
        QCOMPARE(state->rows()->rowCount(), 3);
        QCOMPARE(state->heading(), u"Latest reviews"_s);
    }

    void scopeRequests()
    {
        _site->seedReviews(CommunitySite::kinofan, 2);
        // Ids from 6000 keep these reviews apart from the first two, which have 5000 and 5001,
        // though both sets are about the same first entries.
        _site->seedReviews(CommunitySite::cinefilo, 3, 6000, 10);
        // The pair is follower, then followed. The narrowed feed therefore holds cinefilo's three
        // reviews and drops kinofan's two.
        _site->community.follows.insert({CommunitySite::moviegoer, CommunitySite::cinefilo});
        UserProfilePagedTabState *state = open(Feed::CommunityReviews);
        QVERIFY(settled());
        QCOMPARE(state->rows()->rowCount(), 5);
        state->chooseUserScope(u"following"_s);
        // Read before the event loop runs again: the change shows from the call itself, not from
        // the answer.
        QVERIFY(state->scopeChanging());
        QVERIFY(state->busy());
        QVERIFY(settled());
        QCOMPARE(reviewLoads().constLast().queryValue(u"user_scope"_s), u"following"_s);
        QCOMPARE(state->rows()->rowCount(), 3);
        QCOMPARE(state->userScopeLabel(), u"Users I follow"_s);
        // The current scope again, or an unknown one, asks nothing.
        state->chooseUserScope(u"following"_s);
        state->chooseUserScope(u"friends"_s);
        // One load for the start and one for the switch to "following".
        QCOMPARE(reviewLoads().size(), 2);
        state->chooseUserScope(u"all"_s);
        QVERIFY(settled());
        QVERIFY(reviewLoads().constLast().queryValue(u"user_scope"_s).isEmpty());
        QCOMPARE(state->rows()->rowCount(), 5);
    }

    void sortRequests_data()
    {
        QTest::addColumn<Feed>("feed");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("reviews popular") << Feed::CommunityReviews << u"popular"_s
                                         << QStringList {u"recent"_s, u"popular"_s, u"old"_s};
        // Ratings can be ordered by their value, reviews by popularity; the key lists are compared
        // in order, as a menu would show them.
        QTest::newRow("ratings low") << Feed::CommunityRatings << u"low"_s
                                     << QStringList {u"recent"_s, u"old"_s, u"high"_s, u"low"_s};
    }
    void sortRequests()
    {
        QFETCH(Feed, feed);
        QFETCH(QString, sort);
        QFETCH(QStringList, keys);
        // Both feeds are seeded, so the one body serves either data row.
        _site->seedRatings(CommunitySite::kinofan, 3);
        _site->seedReviews(CommunitySite::kinofan, 3);
        UserProfilePagedTabState *state = open(feed);
        QVERIFY(settled());
        QCOMPARE(state->sortKeys(), keys);
        const auto loads = [this, feed] { return feed == Feed::CommunityReviews ? reviewLoads() : ratingLoads(); };
        // "recent" is the sort in force after the start, so choosing it sends nothing and the
        // count stays at one.
        state->chooseSort(u"recent"_s);
        QCOMPARE(loads().size(), 1);
        state->chooseSort(sort);
        QVERIFY(state->sortChanging());
        QVERIFY(settled());
        QCOMPARE(loads().size(), 2);
        QCOMPARE(loads().constLast().queryValue(u"sort"_s), sort);
        // A new order makes the loaded pages meaningless, so the list starts over from page 1.
        QCOMPARE(loads().constLast().queryValue(u"page"_s), u"1"_s);
    }

    // The scope waits for nothing: while any load runs it is refused.
    void scopeRefusedWhileLoading()
    {
        // The delay keeps each load in flight while the scope is chosen. Multiplying by 1ms turns
        // the scaled number into the duration that `after` takes.
        _site->site.route("GET", CommunitySite::reviewsPath(),
                          reviewPage(15, 2, u"Page"_s).after(reelmonde::test::scaledMs(200) * 1ms));
        UserProfilePagedTabState *state = open(Feed::CommunityReviews);
        state->chooseUserScope(u"following"_s);
        QCOMPARE(state->userScope(), u"all"_s);
        QVERIFY(settled());
        // A position at the very end of the scroll range asks for the next page, which exists
        // because the answer promised two.
        state->listScrolled(1000, 1000);
        QVERIFY(state->loadingMore());
        state->chooseUserScope(u"following"_s);
        QCOMPARE(state->userScope(), u"all"_s);
        QVERIFY(settled());
        // Page 1 and page 2 alone: the refused choices were not kept to be carried out later
        // either.
        QCOMPARE(reviewLoads().size(), 2);
    }

    // A sort change supersedes a running further page: its late rows are dropped and the list ends with
    // page 1 of the new sort.
    void sortChangeSupersedesARunningLoad()
    {
        // The rows carry their origin in their titles: page 2 gives "Late 1" and so on after a
        // delay, page 1 gives the sort that was asked for, such as "old 1".
        _site->site.route("GET", CommunitySite::reviewsPath(), [](const RecordedRequest &request) {
            if (request.queryValue(u"page"_s) == u"2")
                return reviewPage(15, 2, u"Late"_s).after(reelmonde::test::scaledMs(300) * 1ms);
            return reviewPage(15, 2, request.queryValue(u"sort"_s));
        });
        UserProfilePagedTabState *state = open(Feed::CommunityReviews);
        QVERIFY(settled());
        state->listScrolled(1000, 1000);
        QVERIFY(state->loadingMore());
        state->chooseSort(u"old"_s);
        QVERIFY(state->sortChanging());
        // Page 1 and page 2 of "recent", then page 1 of "old", which is sent without waiting for
        // page 2 to end.
        QVERIFY(waitFor([this] { return reviewLoads().size() == 3; }));
        QCOMPARE(reviewLoads().constLast().queryValue(u"sort"_s), u"old"_s);
        QVERIFY(settled());
        // Outlasts the 300 ms delay of page 2, so its answer has had time to arrive before the
        // rows are checked.
        QTest::qWait(reelmonde::test::scaledMs(450));
        // 15 rows, not the 30 that an appended page 2 would make.
        QCOMPARE(state->rows()->rowCount(), 15);
        QCOMPARE(titlesOf(*state->rows()).constFirst(), u"old 1"_s);
        QVERIFY(!titlesOf(*state->rows()).join(u',').contains(u"Late"_s));
        QCOMPARE(state->page(), 1);
        QCOMPARE(state->sort(), u"old"_s);
    }

    // A refused reload after a scope or sort change puts the former choice back with its rows and pages,
    // and says why in a snack bar.
    void failedReloadPutsTheChoiceBack_data()
    {
        QTest::addColumn<bool>("scope");
        QTest::newRow("scope") << true;
        QTest::newRow("sort") << false;
    }
    void failedReloadPutsTheChoiceBack()
    {
        QFETCH(bool, scope);
        // Refuses just the changed request. The first load and the later page 2 go through the
        // same route and succeed.
        _site->site.route("GET", CommunitySite::reviewsPath(), [](const RecordedRequest &request) {
            if (request.queryValue(u"user_scope"_s) == u"following" || request.queryValue(u"sort"_s) == u"old")
                return ScriptedResponse::error(500, "db_down", "The site is down.");
            return reviewPage(15, 3, u"Shown"_s);
        });
        UserProfilePagedTabState *state = open(Feed::CommunityReviews);
        QVERIFY(settled());
        // Set up after the first load, so it counts what the reload reports and nothing earlier.
        QSignalSpy snacks(state, &UserProfilePagedTabState::snackBarRequested);
        if (scope)
            state->chooseUserScope(u"following"_s);
        else
            state->chooseSort(u"old"_s);
        QCOMPARE(state->page(), 1);
        QVERIFY(settled());
        QCOMPARE(state->userScope(), u"all"_s);
        QCOMPARE(state->sort(), u"recent"_s);
        QCOMPARE(state->rows()->rowCount(), 15);
        QCOMPARE(state->totalPages(), 3);
        QCOMPARE(state->body(), UserProfilePagedTabState::Body::Rows);
        QCOMPARE(snacks.size(), 1);
        // The wording follows the status 500; the site's own message, "The site is down.", is not
        // shown.
        QCOMPARE(snacks.constFirst().value(0).toString(), u"A server error has occurred. Please try again later."_s);
        QCOMPARE(snacks.constFirst().value(1).toInt(), -1);
        // Paging goes on under the former choice.
        state->listScrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(reviewLoads().constLast().queryValue(u"page"_s), u"2"_s);
        QCOMPARE(reviewLoads().constLast().queryValue(u"sort"_s), u"recent"_s);
    }

    void ownReviewRemovedAtOnce()
    {
        _site->seedReviews(CommunitySite::moviegoer, 2);
        // Dated ten days later, on 11 March, this review comes first in the newest-first feed. Row
        // 1 is then the viewer's own review of 2 March.
        _site->seedReviews(CommunitySite::kinofan, 1, 6000, 10);
        UserProfilePagedTabState *state = open(Feed::CommunityReviews);
        QVERIFY(settled());
        QCOMPARE(state->rows()->rowCount(), 3);
        QVERIFY(!roleOf(*state->rows(), 0, "isOwn").toBool());
        QVERIFY(roleOf(*state->rows(), 1, "isOwn").toBool());
        state->removeRow(1);
        QCOMPARE(state->rows()->rowCount(), 2);
        // The row is taken out of the model locally; the feed is not asked for again.
        QCOMPARE(reviewLoads().size(), 1);
    }

    // A rating without a value shows 0; an author without an id has no profile to open.
    void authorsWithoutAnId()
    {
        // Row 0 has no rating and author id 0, row 1 is complete, row 2 has no author at all.
        const QJsonArray items {
            QJsonObject {{u"entry"_s, QJsonObject {{u"id"_s, 1001}, {u"title"_s, u"Nameless"_s}}},
                         {u"author"_s, QJsonObject {{u"user_id"_s, 0}, {u"username"_s, u"guest"_s}}}},
            QJsonObject {{u"rating"_s, 8.5},
                         {u"entry"_s, QJsonObject {{u"id"_s, 1002}, {u"title"_s, u"Named"_s}}},
                         {u"author"_s, QJsonObject {{u"user_id"_s, 3}, {u"username"_s, u"kinofan"_s}}}},
            QJsonObject {{u"rating"_s, 6}, {u"entry"_s, QJsonObject {{u"id"_s, 1003}, {u"title"_s, u"Alone"_s}}}}};
        // The answer has no pagination either, and its rows are still shown.
        _site->site.route("GET", CommunitySite::ratingsPath(),
                          ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"items"_s, items}}));
        UserProfilePagedTabState *state = open(Feed::CommunityRatings);
        QVERIFY(settled());
        QCOMPARE(state->rows()->rowCount(), 3);
        QCOMPARE(roleOf(*state->rows(), 0, "rating").toDouble(), 0.0);
        QCOMPARE(roleOf(*state->rows(), 0, "author").value<CommunityFeedAuthor>().userId, 0);
        // A missing author is a null variant, unlike row 0, where an author exists with id 0.
        QVERIFY(roleOf(*state->rows(), 2, "author").isNull());
        state->openAuthor(0);
        state->openAuthor(2);
        // Opening a page runs through the event loop, so the absence of one can be checked only
        // after a wait.
        QTest::qWait(reelmonde::test::scaledMs(50));
        QCOMPARE(_router->pages().size(), 0);
        state->openAuthor(1);
        QTRY_COMPARE(_router->locations().value(0), u"/user-id/3"_s);
    }

    // The entry opens with the feed's entries as its neighbours.
    void entryOpensWithTheFeed()
    {
        // Rated on 1 to 4 February, the entries come newest first as 1004, 1003, 1002, 1001; row 1
        // is therefore 1003.
        _site->seedRatings(CommunitySite::kinofan, 4);
        UserProfilePagedTabState *state = open(Feed::CommunityRatings);
        QVERIFY(settled());
        state->openEntry(1);
        QTRY_COMPARE(_router->locations().value(0), u"/library/1003"_s);
    }

    void emptyAndFailedFeeds()
    {
        UserProfilePagedTabState *state = open(Feed::CommunityRatings);
        QVERIFY(settled());
        QCOMPARE(state->body(), UserProfilePagedTabState::Body::Empty);
        QCOMPARE(state->emptyText(), u"No community ratings yet"_s);
        // Takes over the path from the sample site, so the refresh meets an error where the first
        // load succeeded.
        _site->site.route("GET", CommunitySite::ratingsPath(), ScriptedResponse::error(500, "db_down", "Down."));
        state->refresh();
        QVERIFY(settled());
        // With no rows to keep, the failure takes the whole body; compare
        // `serverErrorKeepsTheRows`.
        QCOMPARE(state->body(), UserProfilePagedTabState::Body::Failure);
        QCOMPARE(state->errorMessage(), u"A server error has occurred. Please try again later."_s);
    }

    // The four ways a load goes wrong: a server error keeps the rows, a stale answer is dropped (above),
    // the state may go mid-request, and a hung request ends after its time-out.
    void serverErrorKeepsTheRows()
    {
        _site->site.route("GET", CommunitySite::reviewsPath(), reviewPage(15, 2, u"Kept"_s));
        UserProfilePagedTabState *state = open(Feed::CommunityReviews);
        QVERIFY(settled());
        _site->site.route("GET", CommunitySite::reviewsPath(), ScriptedResponse::raw(500, "oops"));
        state->listScrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(state->rows()->rowCount(), 15);
        QCOMPARE(state->body(), UserProfilePagedTabState::Body::Rows);
        // The page number moves only with a page that arrived, so the next scroll asks for page 2
        // again.
        QCOMPARE(state->page(), 1);
        state->listScrolled(1000, 1000);
        QVERIFY(settled());
        // Page 1, the failed page 2 and its second attempt: a failed further page does not end
        // paging here.
        QCOMPARE(reviewLoads().size(), 3);
    }

    void deletedMidRequest()
    {
        _site->site.route("GET", CommunitySite::reviewsPath(),
                          reviewPage(3, 1, u"Late"_s).after(reelmonde::test::scaledMs(150) * 1ms));
        open(Feed::CommunityReviews);
        // Deleting before the request has reached the double would test something else, so the
        // test waits for its arrival.
        QVERIFY(waitFor([this] { return reviewLoads().size() == 1; }));
        _tester.reset();
        _state.reset();
        // The answer falls due within this wait. The test passes if nothing reaches for the
        // deleted state and no warning appears.
        QTest::qWait(reelmonde::test::scaledMs(300));
    }

    void timeOut()
    {
        _site->site.route("GET", CommunitySite::reviewsPath(), ScriptedResponse::hang());
        // Has to be announced before the load starts. Qt Test also fails the test if the announced
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/community/reviews.* failed without an answer"_s));
        // Built by hand instead of with `open`, because the time-out has to be in place before
        // `start`.
        _state = std::make_unique<UserProfilePagedTabState>();
        _state->setFeed(Feed::CommunityReviews);
        _state->setRequestTimeout(reelmonde::test::scaledMs(200) * 1ms);
        _state->componentComplete();
        _state->start();
        QVERIFY(settled());
        QCOMPARE(_state->body(), UserProfilePagedTabState::Body::Failure);
        QVERIFY(!_state->errorMessage().isEmpty());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestCommunityFeeds)
#include "test_community_feeds.moc"
