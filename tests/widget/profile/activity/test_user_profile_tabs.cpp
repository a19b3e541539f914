/*
 * Drives the state behind the paged activity tabs directly, without a window, against a sample
 * site that records its requests. A test seeds the site, builds a Tab, whose constructor
 * configures the state and starts the first load, waits for settled(), and then compares rows,
 * heading, errors and recorded requests. One-off answers set with routeOnce() replace the site's
 * next answer for a path, so they must be set before the step that sends that request.
 */
#include "doubles/scripted_response.h"
#include "generated/s.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "widget/profile/activity/user_profile_paged_tab_state.h"
#include "widget/profile/profile_tabs_site_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Feed = UserProfilePagedTabState::Feed;
using Body = UserProfilePagedTabState::Body;

// The tests that script an answer write this id out in the path, as in /user/2/watches, so
// changing it here means changing those paths too.
constexpr int member = 2;
// What a refusal with status 500 and a code the client does not know reads as.
const QString serverError = u"A server error has occurred. Please try again later."_s;

// Gives the last part of the feed's address, used to pick its requests out of the record. Any feed
// other than Watches and Ratings falls through to reviews.
QString feedPath(Feed feed)
{
    return feed == Feed::Watches ? u"watches"_s : feed == Feed::Ratings ? u"ratings"_s : u"reviews"_s;
}

// A tab state with its rows under the model tester from before the first row.
struct Tab
{
    // The tester watches the model that belongs to the state, so it has to go first. The
    // destructor resets it explicitly, and the declaration order would give the same result.
    std::unique_ptr<UserProfilePagedTabState> state = std::make_unique<UserProfilePagedTabState>();
    std::unique_ptr<QAbstractItemModelTester> tester;

    // The tester is attached before anything can load, and componentComplete() comes last, when
    // feed, time-out and member are all set. For a member id other than 0 the first request is
    // running when the constructor returns.
    Tab(Feed feed, int userId, std::chrono::milliseconds timeout = 0ms)
    {
        // In QtTest mode a breach of the model rules, such as a wrong row count around an
        // insertion, is reported as a failure of the running test.
        tester = std::make_unique<QAbstractItemModelTester>(state->rows(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        state->setFeed(feed);
        state->setRequestTimeout(timeout);
        state->setUserId(userId);
        state->componentComplete();
    }
    ~Tab() { tester.reset(); }

    // The arrow reaches the state and the dot reaches this helper: tab->sort() against
    // tab.settled(). Where a test holds the Tab in a unique_ptr, these become (*tab)->sort() and
    // tab->settled().
    UserProfilePagedTabState *operator->() const { return state.get(); }
    // With no rows the index is invalid and the result is 0, so an empty list does not crash the
    // test but fails the comparison.
    int firstEntryId() const { return state->rows()->index(0).data(UserProfileActivityRowsModel::EntryIdRole).toInt(); }
    // True when neither a first load, a next page nor a sort reload is running. That includes the
    // time after a failure, so a test that expects success must still check the rows or the body.
    bool settled() const { return !state->loading() && !state->loadingMore() && !state->sortChanging(); }
    // 1900 of 2000 is close enough to the end to ask for the next page, while 100 of 2000, used in
    // pagesInEachSort(), is not.
    void scrollToEnd() const { state->listScrolled(1900, 2000); }
};

// A page of one watch of entry `entryId`, as the site would send it, for answers a test delays.
ScriptedResponse onePage(int entryId, int page, int totalPages)
{
    // The arg() calls fill %1, %2 and %3 in turn: onePage(4444, 2, 2) is entry 4444 on page 2 of
    // 2. The tests use 4444 as a mark to recognise an answer that should have been dropped.
    const QByteArray body = QStringLiteral(R"({"success":true,"items":[{"watched_at":"2025-06-01","rating":null,)"
                                           R"("entry":{"id":%1,"title":"Late","year":"2001"}}],)"
                                           R"("pagination":{"page":%2,"total":1,"total_pages":%3,"unique_total":1}})")
                                .arg(entryId)
                                .arg(page)
                                .arg(totalPages)
                                .toUtf8();
    return ScriptedResponse::json(200, body);
}

} // namespace

// The paged activity tabs' state against the sample site: paging in every sort, the heading's counts, the
// load rule, the failure view by code, a sort change during a running load, a refused sort reload, and the
// four ways a request goes wrong.
class TestUserProfileTabs : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProfileTabsSite> _site;

    ProfileTabsSite &site() { return *_site; }

private Q_SLOTS:
    void init()
    {
        // Qt forgets this pattern after each test function, so it is set anew in init(). A test
        // that expects a warning has to announce it with ignoreMessage(), as
        // timeOutShowsTheFailure() does.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        _site = std::make_unique<ProfileTabsSite>();
        QVERIFY(_site->start());
        // The seeds take their entries from these; the largest one below needs 40 distinct
        // entries.
        _site->addEntries(45);
    }
    void cleanup() { _site.reset(); }

    void pagesInEachSort_data()
    {
        QTest::addColumn<Feed>("feed");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("first");
        // Twenty entries are seeded, from firstEntry to firstEntry + 19. The last one is the
        // newest, so it leads in "recent", and firstEntry leads in "old".
        const int last = ProfileTabsSite::firstEntry + 19;
        QTest::newRow("watches, recent") << Feed::Watches << u"recent"_s << last;
        QTest::newRow("watches, old") << Feed::Watches << u"old"_s << ProfileTabsSite::firstEntry;
        QTest::newRow("ratings, recent") << Feed::Ratings << u"recent"_s << last;
        QTest::newRow("ratings, old") << Feed::Ratings << u"old"_s << ProfileTabsSite::firstEntry;
        // Ratings 10 for entries 10 and 20, 1 for entries 1 and 11: among equal ratings the site puts the most
        // recently rated first.
        QTest::newRow("ratings, high") << Feed::Ratings << u"high"_s << ProfileTabsSite::firstEntry + 19;
        // Entry 1 is firstEntry, so entry 11 is firstEntry + 10. It ties with entry 1 at the
        // lowest rating and wins as the more recently rated.
        QTest::newRow("ratings, low") << Feed::Ratings << u"low"_s << ProfileTabsSite::firstEntry + 10;
        QTest::newRow("reviews, recent") << Feed::Reviews << u"recent"_s << last;
        // Which review is the most popular follows from how the fixture seeds them: here it is the
        // fifth, firstEntry + 4.
        QTest::newRow("reviews, popular") << Feed::Reviews << u"popular"_s << ProfileTabsSite::firstEntry + 4;
        QTest::newRow("reviews, old") << Feed::Reviews << u"old"_s << ProfileTabsSite::firstEntry;
    }
    void pagesInEachSort()
    {
        QFETCH(Feed, feed);
        QFETCH(QString, sort);
        QFETCH(int, first);
        // Twenty rows in every feed make two pages of 15 and 5, whichever feed the data row picks.
        site().seedWatches(member, 20);
        site().seedRatings(member, 20);
        site().seedReviews(member, 20);
        Tab tab(feed, member);
        QVERIFY(tab->loading());
        QTRY_VERIFY(tab.settled());
        // The state starts in "recent", and choosing the current sort sends nothing, so
        // sortChanging() would stay false. The other sorts therefore cost one request more, which
        // the request counts below allow for.
        if (sort != u"recent") {
            tab->chooseSort(sort);
            QVERIFY(tab->sortChanging());
            QTRY_VERIFY(tab.settled());
        }
        QCOMPARE(tab->sort(), sort);
        QCOMPARE(tab->rows()->rowCount(), 15);
        QCOMPARE(tab.firstEntryId(), first);
        QCOMPARE(tab->totalPages(), 2);

        // Far from the end nothing loads; near it the next page does, and after the last page nothing more.
        tab->listScrolled(100, 2000);
        QCOMPARE(site().requestsTo(member, feedPath(feed)).size(), sort == u"recent" ? 1 : 2);
        tab.scrollToEnd();
        // The flag is set within the scroll call itself, so it can be checked before the event
        // loop runs and the answer arrives.
        QVERIFY(tab->loadingMore());
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->rows()->rowCount(), 20);
        QCOMPARE(tab->page(), 2);
        // Page 2 is the last of 2, so the same scroll that loaded a page before must now do
        // nothing.
        tab.scrollToEnd();
        QVERIFY(!tab->loadingMore());

        const QList<RecordedRequest> requests = site().requestsTo(member, feedPath(feed));
        QCOMPARE(requests.size(), sort == u"recent" ? 2 : 3);
        // The query is kept as a list of pairs, so the order of the keys is compared as well.
        // value(3) gives an empty pair if the fourth key is missing, which fails the test instead
        // of reading past the end.
        const QList<std::pair<QString, QString>> lastQuery = requests.constLast().query;
        QCOMPARE(
            lastQuery.mid(0, 3),
            (QList<std::pair<QString, QString>> {{u"page"_s, u"2"_s}, {u"per_page"_s, u"15"_s}, {u"sort"_s, sort}}));
        // A guest's request names the interface language.
        QCOMPARE(lastQuery.value(3).first, u"language"_s);
    }

    void headingCountsTheRewatches_data()
    {
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("rewatches");
        QTest::addColumn<QString>("heading");
        QTest::newRow("five rewatches") << 40 << 5 << u"Watched: 45 (5 rewatches)"_s;
        QTest::newRow("one rewatch") << 40 << 1 << u"Watched: 41 (1 rewatch)"_s;
        QTest::newRow("none") << 40 << 0 << u"Watched: 40"_s;
    }
    void headingCountsTheRewatches()
    {
        QFETCH(int, distinct);
        QFETCH(int, rewatches);
        site().seedWatches(member, distinct, rewatches);
        Tab tab(Feed::Watches, member);
        // Before the first answer there is no total, so the heading is the bare word.
        QCOMPARE(tab->headingText(), u"Watched"_s);
        QTRY_VERIFY(tab.settled());
        QTEST(tab->headingText(), "heading");
        // The count covers the rewatches as well: 40 distinct and 5 again make 45, the same number
        // the heading text shows.
        QCOMPARE(tab->headingCount(), QVariant(distinct + rewatches));
    }

    void headingDropsTheCountAfterAFailureAndAsksForTheSamePageAgain()
    {
        site().seedRatings(member, 20);
        Tab tab(Feed::Ratings, member);
        QCOMPARE(tab->headingText(), u"Ratings"_s);
        QCOMPARE(tab->body(), Body::Spinner);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->headingText(), u"Ratings: 20"_s);

        // A server error on the next page keeps the rows and says why, in the client's words for the status.
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/ratings"),
                                ScriptedResponse::error(500, "internal_error", "The ratings are resting."));
        tab.scrollToEnd();
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->errorMessage(), serverError);
        // The count goes while the error stands, but the rows already loaded stay in view, so the
        // body remains Rows and not Failure.
        QCOMPARE(tab->headingText(), u"Ratings"_s);
        QCOMPARE(tab->rows()->rowCount(), 15);
        // The page number moves on success only. As it is still 1, the next scroll asks for page 2
        // again and no page is skipped.
        QCOMPARE(tab->page(), 1);
        QCOMPARE(tab->body(), Body::Rows);

        // The scripted error was used up by the first attempt, so this time the site answers from
        // its seed: 15 + 5 = 20 rows, and the error is cleared.
        tab.scrollToEnd();
        QTRY_VERIFY(tab.settled());
        QCOMPARE(site().requestsTo(member, u"ratings"_s).constLast().queryValue(u"page"_s), u"2"_s);
        QCOMPARE(tab->rows()->rowCount(), 20);
        QCOMPARE(tab->headingText(), u"Ratings: 20"_s);
        QCOMPARE(tab->errorMessage(), QString());
    }

    void memberIdZeroGivesTheGenericFailureWithoutARequest()
    {
        Tab tab(Feed::Reviews, 0);
        // Nothing is awaited here: the failure must be there as soon as the Tab is built, since no
        // request will bring it.
        QCOMPARE(tab->body(), Body::Failure);
        QCOMPARE(tab->errorMessage(), u"The operation could not be completed. Please try again later."_s);
        QCOMPARE(tab->failureView().value(u"kind"_s).toString(), u"error"_s);
        tab->chooseSort(u"old"_s);
        tab.scrollToEnd();
        QVERIFY(!tab->sortChanging());
        // A request sent late from the event loop would not be recorded yet, so the test lets some
        // time go by before it counts none.
        letTimePass(50);
        QCOMPARE(site().w.site.requests().size(), 0);
    }

    void loadsOncePerMemberAndDropsAPreviousMembersAnswer()
    {
        // Three watches for one member and two for the other, so that the row count tells whose
        // page is shown.
        site().seedWatches(member, 3);
        site().seedWatches(3, 2);
        // The first member's page comes late, after the tab moved to another member.
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watches"), onePage(4444, 1, 1).after(400ms));
        Tab tab(Feed::Watches, member);
        QVERIFY(tab->loading());
        tab->setUserId(3);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->rows()->rowCount(), 2);
        // Longer than the 400 ms the first answer is held back, so it has had time to arrive and,
        // if it were not dropped, to change the rows.
        letTimePass(600);
        QCOMPARE(tab->rows()->rowCount(), 2);
        QCOMPARE(tab->total(), 2);
        QVERIFY(tab.firstEntryId() != 4444);

        // The same member again loads nothing.
        const qsizetype asked = site().w.site.requests().size();
        tab->setUserId(3);
        letTimePass(50);
        QCOMPARE(site().w.site.requests().size(), asked);
    }

    // There is no closing check: the test passes if the late answer, arriving after the state is
    // gone, causes neither a crash nor a warning.
    void deletedWhileItsRequestRuns()
    {
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/reviews"), onePage(1, 1, 1).after(300ms));
        auto tab = std::make_unique<Tab>(Feed::Reviews, member);
        // The state may go only once the site has the request; otherwise the test could delete it
        // before anything was under way.
        QVERIFY(site().w.site.waitForRequests(1));
        tab.reset();
        // The answer is due after 300 ms, so 500 ms covers its arrival.
        letTimePass(500);
    }

    void timeOutShowsTheFailure()
    {
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watches"), ScriptedResponse::hang());
        // Announced before the Tab exists, because init() makes any unannounced warning fail the
        // test. The test also fails if this warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/user/2/watches.* failed without an answer"_s));
        Tab tab(Feed::Watches, member, 300ms);
        QTRY_COMPARE_WITH_TIMEOUT(tab->body(), Body::Failure, 5000);
        QVERIFY(!tab->loading());
        QVERIFY(!tab->errorMessage().isEmpty());
        QCOMPARE(tab->headingText(), u"Watched"_s);
    }

    // Without a time-out of its own, a page the site takes and never answers ends with the page time-out: the
    // connection failure, after which a refresh loads the tab.
    void aStalledSiteFailsAfterThePageTimeOut()
    {
        site().seedWatches(member, 3);
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watches"), ScriptedResponse::hang());
        // A plain state instead of a Tab, because the Tab constructor always calls
        // setRequestTimeout() on the state. Here the time-out is set on pages() instead, shortened
        // to keep the test quick.
        UserProfilePagedTabState state;
        state.pages()->setRequestTimeout(std::chrono::milliseconds(scaledMs(300)));
        state.setFeed(Feed::Watches);
        state.setUserId(member);
        state.componentComplete();
        QVERIFY(state.loading());
        QVERIFY(waitFor([&state] { return state.body() == Body::Failure; }));
        // The site never answered, so the code is the client's own and the text comes from the
        // client's strings.
        QCOMPARE(state.errorCode(), u"client_network"_s);
        QCOMPARE(state.errorMessage(), S::current()->errorApiNetwork());
        QCOMPARE(state.headingText(), u"Watched"_s);
        // The hanging answer served one request only, so the refresh reaches the seeded rows.
        state.refresh();
        QVERIFY(waitFor([&state] { return !state.loading() && state.body() == Body::Rows; }));
        QCOMPARE(state.rows()->rowCount(), 3);
        QVERIFY(!state.hasError());
    }

    void sortChangeSupersedesARunningLoad_data()
    {
        QTest::addColumn<bool>("duringNextPage");
        QTest::newRow("during the first page") << false;
        QTest::newRow("during a next page") << true;
    }
    void sortChangeSupersedesARunningLoad()
    {
        QFETCH(bool, duringNextPage);
        site().seedWatches(member, 20);
        // Held by pointer because the two cases build it at different moments: after the delayed
        // answer is set for the first page, before it for a next page.
        std::unique_ptr<Tab> tab;
        if (duringNextPage) {
            tab = std::make_unique<Tab>(Feed::Watches, member);
            // The first page has to be in before the delayed answer is set, or the first request
            // would use it up.
            QTRY_VERIFY(tab->settled());
            site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watches"), onePage(4444, 2, 2).after(400ms));
            tab->scrollToEnd();
            QVERIFY((*tab)->loadingMore());
        } else {
            // Set before the Tab is built, as its constructor sends the request that is to be
            // overtaken.
            site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watches"), onePage(4444, 1, 1).after(400ms));
            tab = std::make_unique<Tab>(Feed::Watches, member);
            QVERIFY((*tab)->loading());
        }
        (*tab)->chooseSort(u"old"_s);
        QTRY_VERIFY(tab->settled());
        QCOMPARE((*tab)->sort(), u"old"_s);
        QCOMPARE((*tab)->rows()->rowCount(), 15);
        QCOMPARE(tab->firstEntryId(), ProfileTabsSite::firstEntry);
        // The superseded answer lands and changes nothing.
        letTimePass(600);
        QCOMPARE((*tab)->rows()->rowCount(), 15);
        QCOMPARE((*tab)->page(), 1);
        QCOMPARE((*tab)->totalPages(), 2);
        // Every row is checked, not just the first: a late next page would be appended at the end,
        // where firstEntryId() would not notice it.
        for (int i = 0; i < (*tab)->rows()->rowCount(); ++i)
            QVERIFY((*tab)->rows()->index(i).data(UserProfileActivityRowsModel::EntryIdRole).toInt() != 4444);
        // The last request recorded must be the one for the new sort, so the dropped load was not
        // sent again.
        QCOMPARE(site().requestsTo(member, u"watches"_s).constLast().queryValue(u"sort"_s), u"old"_s);
    }

    void refusedSortReloadPutsThePreviousSortBack()
    {
        site().seedWatches(member, 20);
        Tab tab(Feed::Watches, member);
        QTRY_VERIFY(tab.settled());
        QSignalSpy snacks(tab.state.get(), &UserProfilePagedTabState::snackBarRequested);
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watches"),
                                ScriptedResponse::error(500, "internal_error", "Sorting is resting."));
        tab->chooseSort(u"old"_s);
        // The new sort shows at once, before the site has answered; the refusal then has to undo
        // it.
        QCOMPARE(tab->sort(), u"old"_s);
        QTRY_VERIFY(tab.settled());
        // A refused reload is told once in a snack bar rather than in the failure view, because
        // the rows of the previous sort are still there to show.
        QCOMPARE(snacks.size(), 1);
        QCOMPARE(snacks.constFirst().value(0).toString(), serverError);
        QCOMPARE(snacks.constFirst().value(1).toInt(), -1);
        QCOMPARE(tab->sort(), u"recent"_s);
        QCOMPARE(tab->sortLabel(), u"Most recent"_s);
        QCOMPARE(tab->page(), 1);
        QCOMPARE(tab->totalPages(), 2);
        QCOMPARE(tab->rows()->rowCount(), 15);
        // Row 0 is still the newest entry, so the rows, the sort and its label all belong to
        // "recent" again.
        QCOMPARE(tab.firstEntryId(), ProfileTabsSite::firstEntry + 19);
        QCOMPARE(tab->headingText(), u"Watched: 20"_s);

        // Paging goes on in the sort the rows are in.
        tab.scrollToEnd();
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->rows()->rowCount(), 20);
        const RecordedRequest next = site().requestsTo(member, u"watches"_s).constLast();
        QCOMPARE(next.queryValue(u"sort"_s), u"recent"_s);
        QCOMPARE(next.queryValue(u"page"_s), u"2"_s);
    }

    void chosenSortIsIgnoredWhileASortReloadRuns()
    {
        site().seedRatings(member, 5);
        Tab tab(Feed::Ratings, member);
        QTRY_VERIFY(tab.settled());
        // Two choices that must start nothing: the sort already in use, and a name that is not one
        // of the feed's sorts.
        tab->chooseSort(u"recent"_s);
        QVERIFY(!tab->sortChanging());
        tab->chooseSort(u"somewhere"_s);
        QVERIFY(!tab->sortChanging());
        tab->chooseSort(u"high"_s);
        // Arrives while the reload for "high" runs and is dropped, not queued: the sort ends as
        // "high", with two requests in all, the first load and that reload.
        tab->chooseSort(u"low"_s);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->sort(), u"high"_s);
        QCOMPARE(site().requestsTo(member, u"ratings"_s).size(), 2);
    }

    void failureViewByCode_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("blocked") << ScriptedResponse::error(403, "blocked", "Blocked you.") << u"blocked"_s
                                 << u"Blocked"_s;
        // Both block codes lead to the same view, whichever side set the block; errorCode() still
        // tells them apart, as blocksBetweenTheViewerAndTheMember() checks.
        QTest::newRow("interaction blocked")
            << ScriptedResponse::error(403, "interaction_blocked", "") << u"blocked"_s << u"Blocked"_s;
        QTest::newRow("rank gate") << ScriptedResponse::error(403, "reelmonde_rank_required", "") << u"locked"_s
                                   << u"Access blocked"_s;
        // A code without a view of its own gives the kind "error", with the error message itself
        // as the title.
        QTest::newRow("other") << ScriptedResponse::error(500, "internal_error", "Resting.") << u"error"_s
                               << serverError;
    }
    void failureViewByCode()
    {
        QFETCH(ScriptedResponse, answer);
        site().seedReviews(member, 3);
        // The site has reviews to give, so the failure can come from this scripted answer alone.
        // It must be set before the Tab sends its first request.
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/reviews"), answer);
        Tab tab(Feed::Reviews, member);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->body(), Body::Failure);
        const QVariantMap view = tab->failureView();
        QTEST(view.value(u"kind"_s).toString(), "kind");
        QTEST(view.value(u"title"_s).toString(), "title");
        // The locked view shows the trimmed error message as its subtitle, and falls back to the
        // fixed sentence about the rank when nothing is left after trimming.
        if (view.value(u"kind"_s) == u"locked"_s) {
            const QString message = tab->errorMessage().trimmed();
            QCOMPARE(view.value(u"subtitle"_s).toString(),
                     message.isEmpty() ? u"You need the Legend rank to access this"_s : message);
        }
    }

    void blocksBetweenTheViewerAndTheMember_data()
    {
        QTest::addColumn<bool>("memberBlocksViewer");
        QTest::addColumn<QString>("code");
        QTest::newRow("the member blocked the viewer") << true << u"blocked"_s;
        QTest::newRow("the viewer blocked the member") << false << u"interaction_blocked"_s;
    }
    void blocksBetweenTheViewerAndTheMember()
    {
        QFETCH(bool, memberBlocksViewer);
        site().seedWatches(member, 3);
        QVERIFY(site().signIn(u"cinefilo"_s));
        const int viewer = site().w.state->currentUser().id;
        // The pair runs from the one who blocks to the one who is blocked. The viewer's id is
        // known only after signing in, so the block is added then, and before the Tab loads.
        site().community.blocks.insert(memberBlocksViewer ? std::pair {member, viewer} : std::pair {viewer, member});
        Tab tab(Feed::Watches, member);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->body(), Body::Failure);
        QTEST(tab->errorCode(), "code");
        QCOMPARE(tab->failureView().value(u"kind"_s).toString(), u"blocked"_s);
        // A signed-in viewer's request names no language.
        QVERIFY(!site().requestsTo(member, u"watches"_s).constLast().hasQueryKey(u"language"_s));
    }

    void emptyTabsSayWhoseActivityIsMissing_data()
    {
        QTest::addColumn<Feed>("feed");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::newRow("own watches") << Feed::Watches << true << u"You have not logged any watches yet"_s
                                     << u"visibility"_s;
        QTest::newRow("member's ratings")
            << Feed::Ratings << false << u"This user has not rated any entries"_s << u"star_border"_s;
        QTest::newRow("own reviews") << Feed::Reviews << true << u"You have not posted any reviews yet"_s
                                     << u"rate_review"_s;
    }
    void emptyTabsSayWhoseActivityIsMissing()
    {
        QFETCH(Feed, feed);
        QFETCH(bool, own);
        // Nothing is seeded, so the site answers with an empty page: a success without rows, which
        // gives Empty and not Failure.
        Tab tab(feed, member);
        // Whose profile it is comes from this flag and not from the session: nobody is signed in
        // here. Setting it after the load has started still decides the text.
        tab->setIsOwnProfile(own);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->body(), Body::Empty);
        QTEST(tab->emptyText(), "text");
        QTEST(tab->emptyIcon(), "icon");
        // A loaded total of 0 is shown as a count, unlike after a failure, where the heading has
        // no number.
        QVERIFY(tab->headingText().endsWith(u": 0"_s));
    }

    void removingADeletedReviewLowersTheCount()
    {
        site().seedReviews(member, 3);
        Tab tab(Feed::Reviews, member);
        QTRY_VERIFY(tab.settled());
        QCOMPARE(tab->headingText(), u"Reviews: 3"_s);
        const qsizetype asked = site().w.site.requests().size();
        // The row and the total go down together on the client, from 3 to 2, and the request count
        // taken before stays the same: the page is not loaded again.
        tab->removeRow(1);
        QCOMPARE(tab->rows()->rowCount(), 2);
        QCOMPARE(tab->headingText(), u"Reviews: 2"_s);
        QCOMPARE(site().w.site.requests().size(), asked);
    }
};

REELMONDE_TEST_CASE(TestUserProfileTabs)
#include "test_user_profile_tabs.moc"
