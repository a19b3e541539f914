/*
 * Drives a UserProfileStatsTabState with no window around it and compares what it shows with what
 * the sample site was asked. Each test signs a viewer in, may save filters or queue a one-time
 * answer, and only then builds the tab, because completing the tab can send the first request at
 * once. After that it calls the same methods the view would, waits for settled() and reads the
 * getters. The site's recorded requests are the second witness: their number shows that nothing
 * was asked twice, and their query shows which filters were sent.
 */
#include "core/user_preferences.h"
#include "doubles/scripted_response.h"
#include "profile_stats_site_fixture.h"
#include "support/test_case.h"
#include "widget/profile/stats/user_profile_stats_tab_state.h"
#include "widget/profile/user_profile_tabs.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using View = UserProfileStatsCharts::View;
using Body = UserProfileStatsTabState::Body;
using Query = QList<std::pair<QString, QString>>;

// The tests that replace one answer spell the path as /user/2/..., so their routes match only
// while this id is 2.
constexpr int member = ProfileStatsSite::member;
// The tab's own text for an internal_error answer. The failing answers below carry the message
// "Resting.", so a match shows that the site's message was not passed on.
const QString serverError = u"A server error has occurred. Please try again later."_s;

// Expected values follow the clock because the tab falls back to today's year and month when the
// saved ones cannot be used.
int currentYear()
{
    return QDate::currentDate().year();
}

// Counts from 1 to 12, as do the saved filters and the month sent in the query.
int currentMonth()
{
    return QDate::currentDate().month();
}

// Sets the properties first and calls componentComplete last, the order in which a QML engine
// builds an object, so the first load sees the whole set. The community belongs to no member, so
// its id is forced to 0 and userId is ignored. Sign-in, saved filters and queued answers must be
// in place before this call.
std::unique_ptr<UserProfileStatsTabState> makeTab(bool community, int userId = member,
                                                  std::chrono::milliseconds timeout = 0ms)
{
    auto tab = std::make_unique<UserProfileStatsTabState>();
    tab->setRequestTimeout(timeout);
    tab->setIsCommunity(community);
    tab->setUserId(community ? 0 : userId);
    tab->componentComplete();
    return tab;
}

// Statistics and breakdown are two separate requests, so both flags have to be down. A failed
// request settles too: callers still have to check the body or the rows.
bool settled(const UserProfileStatsTabState &tab)
{
    return !tab.loading() && !tab.breakdownLoading();
}

// A statistics answer whose watch count tells it apart, with the genre list a test names.
ScriptedResponse statsAnswer(int logs, const QByteArray &byGenre = "[]")
{
    // The same number goes into the logs, the unique entries and the single bucket, so
    // statsAnswer(5) reads 5 in all three with 0 repeats. byGenre is inserted as it is and must
    // already be a JSON array.
    return ScriptedResponse::json(
        200,
        QByteArray(R"({"success":true,"period":"month","watches":{"logs":)") + QByteArray::number(logs)
            + R"(,"unique_entries":)" + QByteArray::number(logs) + R"(,"repeats":0},"by_genre":)" + byGenre
            + R"(,"activity_chart":{"granularity":"day","buckets":[{"key":"2025-01-01","label":"1","count":)"
            + QByteArray::number(logs) + "}]}}");
}

// One genre row with a count of 9; tests recognise the answer by its label. The label is put
// between the quotes unescaped, so it must not hold a quote or a backslash.
ScriptedResponse genreAnswer(const QByteArray &label)
{
    return ScriptedResponse::json(200, R"({"success":true,"by_genre":[{"label":")" + label + R"(","count":9}]})");
}

// Keeps the order of the rows, and a row without a label adds an empty text, so comparing with an
// expected list checks order and length as well.
QStringList labelsOf(const QVariantList &rows)
{
    QStringList labels;
    for (const QVariant &row : rows)
        labels.append(row.toMap().value(u"label"_s).toString());
    return labels;
}

} // namespace

// The statistics tab's state against the sample site: the saved filters, the viewer's rank gate, the query of
// each period, the breakdowns loaded once per view and result, the answers that must not apply (a breakdown
// during a refetch, an older statistics request), the failures, and the four ways a request goes wrong.
class TestUserProfileStatsTab : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProfileStatsSite> _site;

    // Valid only between init and cleanup, which create and destroy the site for each test row.
    ProfileStatsSite &site() { return *_site; }

private Q_SLOTS:
    void init()
    {
        // Qt Test forgets this setting after each test, so it is made again here. From now on a
        // warning fails the test unless the test has announced it with ignoreMessage.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        // A new site per row starts with no recorded requests, which lets the tests compare exact
        // counts.
        _site = std::make_unique<ProfileStatsSite>();
        QVERIFY(_site->start());
        _site->seedActivity();
    }
    // Runs after the test's local tab is gone, so the tab never outlives the site it talks to.
    void cleanup() { _site.reset(); }

    // Each row gives a saved text and the three filters the tab must make of it; whatever cannot
    // be used is replaced field by field, not as a whole.
    void savedFiltersAreNormalised_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // Read once so that the rows share one year and one month.
        const int year = currentYear();
        const int month = currentMonth();
        QTest::newRow("none") << QString() << u"month"_s << year << month;
        QTest::newRow("empty") << u""_s << u"month"_s << year << month;
        QTest::newRow("not JSON") << u"{period"_s << u"month"_s << year << month;
        QTest::newRow("not an object") << u"[1,2]"_s << u"month"_s << year << month;
        // Three repairs at once: "week" is no known period and becomes month, 2005 lies before the
        // first year and becomes the current year, and month 14 is cut to 12.
        QTest::newRow("odd values") << uR"({"period":"week","year":2005,"month":14})"_s << u"month"_s << year << 12;
        // A year still to come falls back to the current one, and month 0 is raised to 1, although
        // the year period does not send a month.
        QTest::newRow("a later year") << uR"({"period":"year","year":%1,"month":0})"_s.arg(year + 1) << u"year"_s
                                      << year << 1;
        // Period names are compared with their case, so "ALL" falls back to month, while the valid
        // year and month beside it are kept.
        QTest::newRow("period in capitals")
            << uR"({"period":"ALL","year":2015,"month":3})"_s << u"month"_s << 2015 << 3;
        QTest::newRow("all, kept year and month")
            << uR"({"period":"all","year":2012,"month":7})"_s << u"all"_s << 2012 << 7;
        // A number written as text does not count as a number, so "2015" gives the current year;
        // 4.8 loses its fraction and gives 4.
        QTest::newRow("fractions and texts")
            << uR"({"period":"month","year":"2015","month":4.8})"_s << u"month"_s << year << 4;
        // 2010 is still accepted, which fixes the lower end of the range; the missing month is
        // filled with the current one.
        QTest::newRow("first year") << uR"({"period":"year","year":2010})"_s << u"year"_s << 2010 << month;
    }
    void savedFiltersAreNormalised()
    {
        QFETCH(QString, saved);
        QFETCH(QString, period);
        QFETCH(int, year);
        QFETCH(int, month);
        // The rank has to be in place before the tab is built, or the gate would stop the request
        // this test looks at.
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"leyenda"_s));
        if (!saved.isNull())
            site().saveFiltersText(saved);
        auto tab = makeTab(false);
        // Checked before waiting: the saved filters are applied while the tab is completed, not
        // when the answer arrives.
        QCOMPARE(tab->period(), period);
        QCOMPARE(tab->selectedYear(), year);
        QCOMPARE(tab->selectedMonth(), month);
        QTRY_VERIFY(settled(*tab));
        const QList<RecordedRequest> requests = site().statsRequests(false, false);
        QCOMPARE(requests.size(), 1);
        // The query grows with the period: "all" sends only itself, "year" adds the year, "month"
        // adds year and month. The row with month 14 thus sends period=month, the current year and
        // month=12, in that order.
        Query expected {{u"period"_s, period}};
        if (period != u"all")
            expected.append({u"year"_s, QString::number(year)});
        if (period == u"month")
            expected.append({u"month"_s, QString::number(month)});
        QCOMPARE(requests.constFirst().query, expected);
    }

    // Each row changes one filter, starting from the current month, and names the query that must
    // follow.
    void everyChangeIsStoredAndAsked_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("period");
        QTest::addColumn<Query>("query");
        const QString year = QString::number(currentYear());
        const QString month = QString::number(currentMonth());
        QTest::newRow("all time") << u"period"_s << QVariant(u"all"_s) << u"all"_s << Query {{u"period"_s, u"all"_s}};
        QTest::newRow("year") << u"period"_s << QVariant(u"year"_s) << u"year"_s
                              << Query {{u"period"_s, u"year"_s}, {u"year"_s, year}};
        QTest::newRow("another year") << u"year"_s << QVariant(2015) << u"month"_s
                                      << Query {{u"period"_s, u"month"_s}, {u"year"_s, u"2015"_s}, {u"month"_s, month}};
        // Must differ from the current month, since choosing the value already shown sends
        // nothing: in January it is 2, in the other months 1.
        const int otherMonth = currentMonth() == 1 ? 2 : 1;
        QTest::newRow("another month") << u"month"_s << QVariant(otherMonth) << u"month"_s
                                       << Query {{u"period"_s, u"month"_s},
                                                 {u"year"_s, year},
                                                 {u"month"_s, QString::number(otherMonth)}};
    }
    // Follows one change through its steps: ignored when nothing differs, sent and marked as a
    // refresh when something does, then stored with all three filters.
    void everyChangeIsStoredAndAsked()
    {
        QFETCH(QString, change);
        QFETCH(QVariant, value);
        QFETCH(QString, period);
        QFETCH(Query, query);
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        // The value shown already asks nothing.
        tab->choosePeriod(u"month"_s);
        tab->chooseYear(currentYear());
        tab->chooseMonth(currentMonth());
        QVERIFY(!tab->loading());
        if (change == u"period")
            tab->choosePeriod(value.toString());
        else if (change == u"year")
            tab->chooseYear(value.toInt());
        else
            tab->chooseMonth(value.toInt());
        QVERIFY(tab->loading());
        // Loading alone would also hold for the first load; refreshing tells that an earlier
        // result is still there while the new one is fetched.
        QVERIFY(tab->refreshing());
        // Input is ignored while the result refreshes.
        tab->choosePeriod(period == u"all" ? u"year"_s : u"all"_s);
        QTRY_VERIFY(settled(*tab));
        // Still the period of the row, so the choice made during the refresh was dropped and not
        // kept for later.
        QCOMPARE(tab->period(), period);
        const QList<RecordedRequest> requests = site().statsRequests(false, false);
        // One request for the first load and one for the change. A third would come from a choice
        // that should have been ignored.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.constLast().query, query);
        // Read back through a new UserPreferences, so the check covers what was stored and not
        // what the tab remembers. Year and month are stored even when the period is "all" and the
        // query leaves them out.
        const std::optional<QJsonObject> stored = UserPreferences().getProfileStatsFilters();
        QVERIFY(stored);
        QCOMPARE(stored->value(u"period").toString(), tab->period());
        QCOMPARE(stored->value(u"year").toInt(), tab->selectedYear());
        QCOMPARE(stored->value(u"month").toInt(), tab->selectedMonth());
        QCOMPARE(tab->showYearFilter(), period != u"all");
        QCOMPARE(tab->showMonthFilter(), period == u"month");
    }

    void titleNamesTheLoadedPeriod_data()
    {
        QTest::addColumn<bool>("community");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("title");
        // The title's range starts on the first of the month and ends today: on the 9th it runs
        // from the 01 to the 09 of that month.
        const QDate first(currentYear(), currentMonth(), 1);
        const QString range = first.toString(u"dd/MM/yyyy"_s) + u" – "_s
            + std::max(first, QDate::currentDate()).toString(u"dd/MM/yyyy"_s);
        QTest::newRow("profile, month") << false << u"month"_s << u"Stats: "_s + range;
        QTest::newRow("community, all") << true << u"all"_s << u"Statistics: All logged activity"_s;
    }
    // The period joins the title only with a loaded result; until then the bare heading and the
    // spinner are shown.
    void titleNamesTheLoadedPeriod()
    {
        QFETCH(bool, community);
        QFETCH(QString, period);
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        site().saveFiltersText(
            uR"({"period":"%1","year":%2,"month":%3})"_s.arg(period).arg(currentYear()).arg(currentMonth()));
        auto tab = makeTab(community);
        // Read right after building, before control returns to the event loop, so no answer can
        // have been handled yet.
        QCOMPARE(tab->title(), community ? u"Statistics"_s : u"Stats"_s);
        QCOMPARE(tab->body(), Body::Spinner);
        QTRY_VERIFY(settled(*tab));
        QCOMPARE(tab->body(), Body::Content);
        QTEST(tab->title(), "title");
    }

    void rankGateSendsNothing_data()
    {
        QTest::addColumn<bool>("community");
        QTest::addColumn<QString>("rank");
        QTest::newRow("profile, profesional") << false << u"profesional"_s;
        QTest::newRow("community, profesional") << true << u"profesional"_s;
        QTest::newRow("community, no rank and few tickets") << true << QString();
    }
    // The refusal is made on the client, yet it carries the code and the status 403 that the site
    // itself would send, so both lead to the same locked view.
    void rankGateSendsNothing()
    {
        QFETCH(bool, community);
        QFETCH(QString, rank);
        // Unlike signInWithRank, this leaves no recorded request, which is why the total below can
        // be compared with 0.
        site().viewerWithRank(rank);
        auto tab = makeTab(community);
        // No waiting here: the failure stands as soon as the tab is completed, without a spinner
        // in between.
        QCOMPARE(tab->body(), Body::Failure);
        QVERIFY(!tab->loading());
        QCOMPARE(tab->errorCode(), u"reelmonde_rank_required"_s);
        QCOMPARE(tab->statusCode(), std::optional<int>(403));
        QCOMPARE(tab->errorMessage(), u"You need the Master rank to access this"_s);
        QCOMPARE(UserProfileTabs::failureView(tab->errorCode(), tab->errorMessage()).value(u"kind"_s), u"locked"_s);
        // Every later start passes the gate again.
        tab->refresh();
        // A new member starts a load of its own, so this path has to meet the gate just as refresh
        // does.
        tab->setUserId(3);
        // That nothing is sent can only be shown by giving a request time to arrive.
        letTimePass(100);
        QCOMPARE(site().w.site.requests().size(), 0);
        QCOMPARE(tab->body(), Body::Failure);
    }

    // The signed-in rank opens the client's gate, so this time the request goes out and the 403 is
    // the site's answer. Code, status and view must equal those of the gate in
    // rankGateSendsNothing.
    void siteRefusalShowsTheLockedView()
    {
        // Cinéfilo is "aficionado" on the site, whatever the client believes.
        QVERIFY(site().signInWithRank(u"cinefilo"_s, u"maestro"_s));
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        QCOMPARE(tab->body(), Body::Failure);
        QCOMPARE(tab->errorCode(), u"reelmonde_rank_required"_s);
        QCOMPARE(tab->statusCode(), std::optional<int>(403));
        QCOMPARE(UserProfileTabs::failureView(tab->errorCode(), tab->errorMessage()).value(u"kind"_s), u"locked"_s);
    }

    // Id 0 on a profile means that the member is not known yet. The tab stays in its loading state
    // and is not a failure, so the spinner remains until an id is set.
    void profileWithoutMemberWaitsAndSendsNothing()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(false, 0);
        letTimePass(100);
        QVERIFY(tab->loading());
        QCOMPARE(tab->body(), Body::Spinner);
        QCOMPARE(site().statsRequests(false, false, 0).size(), 0);
        // The one request recorded is the sign-in's; counting all of them also catches a request
        // sent to some other path.
        QCOMPARE(site().w.site.requests().size(), 1);
    }

    void breakdownOncePerViewAndResult_data()
    {
        QTest::addColumn<bool>("community");
        QTest::newRow("profile") << false;
        QTest::newRow("community") << true;
    }
    // Follows the cache of breakdowns: filled by the first visit to a view, used on the next
    // visit, and asked again once a new result replaces the old one.
    void breakdownOncePerViewAndResult()
    {
        QFETCH(bool, community);
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(community);
        QTRY_VERIFY(settled(*tab));
        // The activity view is drawn from the statistics answer itself, so the first load needs no
        // breakdown.
        QCOMPARE(site().statsRequests(community, true).size(), 0);
        tab->chooseChartView(View::Genre);
        QVERIFY(tab->breakdownLoading());
        // The selector takes no choice while a breakdown loads.
        tab->chooseChartView(View::Country);
        // The refused choice leaves no trace: the view stays on Genre and no request for countries
        // follows.
        QCOMPARE(tab->chartView(), View::Genre);
        QTRY_VERIFY(settled(*tab));
        QVERIFY(labelsOf(tab->breakdownRows()).contains(u"Drama"_s));
        tab->chooseChartView(View::Activity);
        tab->chooseChartView(View::Genre);
        QVERIFY(!tab->breakdownLoading());
        // Leaving the view and coming back found the loaded breakdown, so the count is still 1.
        QCOMPARE(site().statsRequests(community, true).size(), 1);
        // A key joins period, year, month and view with bars. In the third month of a year it
        // reads month, that year, 3, genre.
        QVERIFY(tab->loadedBreakdownKeys().contains(u"month|%1|%2|genre"_s.arg(currentYear()).arg(currentMonth())));
        // A breakdown repeats the filters of the statistics request and adds the dimension at the
        // end, so both answers describe the same period.
        const Query query = site().statsRequests(community, true).constFirst().query;
        QCOMPARE(query.constFirst(), std::pair(u"period"_s, u"month"_s));
        QCOMPARE(query.constLast(), std::pair(u"dimension"_s, u"genre"_s));

        // A filter change asks for the genre breakdown of the new result.
        tab->choosePeriod(u"year"_s);
        // settled() alone would not tell whether a second breakdown was asked at all, so the count
        // is waited for too. The view is not chosen again: the new result has to ask by itself.
        QTRY_VERIFY(settled(*tab) && site().statsRequests(community, true).size() == 2);
        QTRY_VERIFY(settled(*tab));
        QCOMPARE(site().statsRequests(community, true).constLast().queryValue(u"period"_s), u"year"_s);
        // The month stays in the key although the year period does not use it.
        QVERIFY(tab->loadedBreakdownKeys().contains(u"year|%1|%2|genre"_s.arg(currentYear()).arg(currentMonth())));
        QVERIFY(!tab->breakdownRows().isEmpty());
    }

    // The type view needs a single request with dimension "type", but its answer feeds two lists,
    // categoryRows and styleRows, whose order is checked as well.
    void typeViewFillsBothLists()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        tab->chooseChartView(View::Type);
        QTRY_VERIFY(settled(*tab));
        QCOMPARE(site().statsRequests(false, true).constLast().queryValue(u"dimension"_s), u"type"_s);
        QCOMPARE(labelsOf(tab->categoryRows()), (QStringList {u"Movie"_s, u"Short film"_s, u"Series"_s}));
        QCOMPARE(labelsOf(tab->styleRows()), QStringList {u"Live Action"_s});
    }

    // A breakdown answer that lands while a pull refetches must not fill the emptied cache: the new result
    // asks for its own breakdown.
    void breakdownDuringAPullIsDropped()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(true);
        QTRY_VERIFY(settled(*tab));
        // Must be queued before the view is chosen. It serves one request only, so the next
        // breakdown gets the site's real rows.
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/community/watch-stats/breakdowns"),
                                genreAnswer("stale").after(300ms));
        tab->chooseChartView(View::Genre);
        QVERIFY(tab->breakdownLoading());
        // The delays set the order: the stale breakdown arrives after 300 ms, while the statistics
        // are still out until 700 ms.
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/community/watch-stats"), statsAnswer(5).after(700ms));
        tab->refresh();
        QVERIFY(tab->refreshing());
        // The pull gives up the running breakdown at once and does not wait for its answer.
        QVERIFY(!tab->breakdownLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!tab->loading(), 5000);
        QTRY_VERIFY(settled(*tab));
        QVERIFY(tab->hasStats());
        // The count of 5 shows that the delayed answer was applied, so the breakdown that follows
        // belongs to it.
        QCOMPARE(tab->stats()->watches.logs, 5);
        // The dropped breakdown and the one the new result asked for.
        QCOMPARE(site().statsRequests(true, true).size(), 2);
        QVERIFY(!labelsOf(tab->breakdownRows()).contains(u"stale"_s));
        QVERIFY(labelsOf(tab->breakdownRows()).contains(u"Drama"_s));
    }

    // Only the latest statistics request applies, whether new construction values or a pull started it: the
    // stale answer of the four ways a request goes wrong.
    void olderStatisticsAnswerIsDropped_data()
    {
        QTest::addColumn<bool>("community");
        QTest::newRow("another member") << false;
        QTest::newRow("a pull while loading") << true;
    }
    // The first request is answered late with 99 watches, and a second one overtakes it. The
    // profile row starts the second by changing the member, the community row by a pull.
    void olderStatisticsAnswerIsDropped()
    {
        QFETCH(bool, community);
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        site().w.site.routeOnce("GET",
                                SiteDouble::apiPath(community ? u"/community/watch-stats"_s : u"/user/2/watch-stats"_s),
                                statsAnswer(99).after(400ms));
        auto tab = makeTab(community);
        QVERIFY(tab->loading());
        if (community)
            tab->refresh();
        else
            tab->setUserId(ProfileStatsSite::otherMember);
        QTRY_VERIFY(settled(*tab));
        QVERIFY(tab->hasStats());
        const int logs = tab->stats()->watches.logs;
        // The site's own count differs from 99, so the later comparison can tell the two answers
        // apart.
        QVERIFY(logs != 99);
        // Long enough for the 400 ms answer to arrive while the newer result is shown.
        letTimePass(600);
        QVERIFY(tab->hasStats());
        QCOMPARE(tab->stats()->watches.logs, logs);
        // The community sends both requests to one path, which gives 2. A profile sends one for
        // each member, so the two counts are added: 1 + 1.
        const qsizetype asked = site().statsRequests(community, false).size()
            + (community ? 0 : site().statsRequests(false, false, ProfileStatsSite::otherMember).size());
        QCOMPARE(asked, 2);
    }

    // The breakdown is answered after 300 ms, but the statistics fail without delay, so its answer
    // finds no result it could belong to.
    void breakdownAfterAFailedRefetchOnlyClearsTheBusyMark()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watch-stats/breakdowns"),
                                genreAnswer("late").after(300ms));
        tab->chooseChartView(View::Genre);
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watch-stats"),
                                ScriptedResponse::error(500, "internal_error", "Resting."));
        // Taken although a breakdown is loading: that state blocks the view selector, not the
        // filters.
        tab->choosePeriod(u"all"_s);
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(tab->body(), Body::Failure);
        // Lets the late breakdown land; it must neither fill the rows nor bring back a result.
        letTimePass(500);
        QVERIFY(!tab->breakdownLoading());
        QVERIFY(!tab->hasStats());
        QVERIFY(tab->breakdownRows().isEmpty());
    }

    // A failed breakdown is not remembered as loaded, so the next visit to the view asks again.
    // That visit is the only retry.
    void failedBreakdownIsAskedAgainWhenChosenAgain()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watch-stats/breakdowns"),
                                ScriptedResponse::error(500, "internal_error", "Resting."));
        tab->chooseChartView(View::Director);
        QTRY_VERIFY(settled(*tab));
        QVERIFY(tab->breakdownRows().isEmpty());
        // The view shows the same text as for titles without directors, and the tab's own error
        // stays empty: the statistics around it are still good.
        QCOMPARE(tab->breakdownEmptyText(), u"Watched titles have no directors listed"_s);
        QCOMPARE(tab->errorMessage(), QString());
        letTimePass(100);
        // Still one request after the pause, so the failure did not start another by itself.
        QCOMPARE(site().statsRequests(false, true).size(), 1);
        tab->chooseChartView(View::Activity);
        tab->chooseChartView(View::Director);
        QTRY_VERIFY(settled(*tab));
        QCOMPARE(site().statsRequests(false, true).size(), 2);
        QVERIFY(labelsOf(tab->breakdownRows()).contains(u"Agnès Varda"_s));
    }

    // The four ways a request goes wrong.
    void serverErrorShowsTheFailureWithoutRetry()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        // Loads a second view first, so that the test can show the chosen view outlasting the
        // failure.
        tab->chooseChartView(View::Genre);
        QTRY_VERIFY(settled(*tab));
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watch-stats"),
                                ScriptedResponse::error(500, "internal_error", "Resting."));
        tab->choosePeriod(u"year"_s);
        QVERIFY(tab->refreshing());
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(tab->body(), Body::Failure);
        QCOMPARE(tab->errorMessage(), serverError);
        QCOMPARE(tab->errorCode(), u"internal_error"_s);
        QCOMPARE(tab->statusCode(), std::optional<int>(500));
        // An ordinary failure is of kind "error"; only the rank refusal gives "locked".
        QCOMPARE(UserProfileTabs::failureView(tab->errorCode(), tab->errorMessage()).value(u"kind"_s), u"error"_s);
        // The filter and the chart view stay; nothing asks again by itself.
        QCOMPARE(tab->period(), u"year"_s);
        QCOMPARE(tab->chartView(), View::Genre);
        letTimePass(200);
        // The first load and the failed change, with no repeat in the 200 ms between.
        QCOMPARE(site().statsRequests(false, false).size(), 2);
    }

    // Has no closing check: an answer that reached the deleted tab would show as a crash or as a
    // warning, and init turns warnings into failures.
    void deletedWhileItsRequestRuns()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watch-stats"), statsAnswer(3).after(300ms));
        auto tab = makeTab(false);
        // Two requests are the sign-in and the statistics. Waiting for both makes sure the request
        // is under way when the tab is destroyed.
        QVERIFY(site().w.site.waitForRequests(2));
        tab.reset();
        // Keeps events running past the 300 ms after which the answer is sent.
        letTimePass(500);
    }

    void timeOutShowsTheFailure()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        site().w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/watch-stats"), ScriptedResponse::hang());
        // Needed because init fails the test on warnings. It also works as a check, since Qt Test
        // reports a failure when an announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/user/2/watch-stats.* failed without an answer"_s));
        // The site never answers this request, so only the tab's own limit of 300 ms can end it.
        auto tab = makeTab(false, member, 300ms);
        QTRY_COMPARE_WITH_TIMEOUT(tab->body(), Body::Failure, 5000);
        QCOMPARE(tab->errorCode(), u"client_network"_s);
        QVERIFY(!tab->errorMessage().isEmpty());
        // No HTTP answer came, so there is no status to show, unlike the 403 and 500 cases.
        QVERIFY(!tab->statusCode());
    }

    void sectionsOfAProfileAndOfTheCommunity_data()
    {
        QTest::addColumn<bool>("community");
        QTest::addColumn<QStringList>("reviewLabels");
        QTest::addColumn<QStringList>("voteLabels");
        // A profile tells received votes from given ones and counts the reviews replied to; the
        // community has one figure for each vote and no "Replied to".
        QTest::newRow("profile") << false << QStringList {u"Total"_s, u"Rewatched"_s, u"Replies"_s, u"Replied to"_s}
                                 << QStringList {u"Likes received"_s, u"Dislikes received"_s, u"Likes given"_s,
                                                 u"Dislikes given"_s};
        QTest::newRow("community") << true << QStringList {u"Total"_s, u"Rewatched"_s, u"Replies"_s}
                                   << QStringList {u"Likes"_s, u"Dislikes"_s};
    }
    // Compares labels and figures for one member and for all. The third watch figure is the first
    // less the second: 5 - 4 = 1 for the member and 6 - 4 = 2 for the community.
    void sectionsOfAProfileAndOfTheCommunity()
    {
        QFETCH(bool, community);
        QFETCH(QStringList, reviewLabels);
        QFETCH(QStringList, voteLabels);
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        auto tab = makeTab(community);
        QTRY_VERIFY(settled(*tab));
        // The key picks what is read from each metric: the label by default, or the shown value.
        const auto labels = [](const QVariantList &metrics, const QString &key = u"label"_s) {
            QStringList texts;
            for (const QVariant &metric : metrics)
                texts.append(metric.toMap().value(key).toString());
            return texts;
        };
        QCOMPARE(labels(tab->reviewMetrics()), reviewLabels);
        QCOMPARE(labels(tab->reviewVoteMetrics()), voteLabels);
        // Movie Goer: 4 dated watches this month and one more of the first entry; Cinéfilo one.
        QCOMPARE(labels(tab->watchMetrics(), u"value"_s),
                 community ? (QStringList {u"6"_s, u"4"_s, u"2"_s, u"6 h"_s})
                           : (QStringList {u"5"_s, u"4"_s, u"1"_s, u"6 h"_s}));
        QCOMPARE(labels(tab->ratingMetrics(), u"value"_s), (QStringList {u"3"_s, u"8.2"_s}));
        QVERIFY(tab->hasRatings());
        QCOMPARE(tab->ratingBuckets().size(), 19);
        QCOMPARE(tab->chartTitle(), u"By day"_s);
        QVERIFY(tab->activityHasCounts());
        QVERIFY(tab->busiestDayText().startsWith(u"Busiest day: "_s));
        // The other member's watch falls on the same day, so the community reaches 3 where the
        // profile has 2.
        QVERIFY(tab->busiestDayText().endsWith(community ? u" · 3 watches"_s : u" · 2 watches"_s));
    }

    // February 2012 is a valid period, so it is sent as saved, but the seeded activity has nothing
    // in it. The answer is a success with zeros, not a failure.
    void emptyPeriodShowsItsTexts()
    {
        QVERIFY(site().signInWithRank(u"moviegoer"_s, u"maestro"_s));
        site().saveFiltersText(uR"({"period":"month","year":2012,"month":2})"_s);
        auto tab = makeTab(false);
        QTRY_VERIFY(settled(*tab));
        QVERIFY(tab->watchesEmpty());
        QVERIFY(!tab->activityHasCounts());
        QVERIFY(!tab->hasRatings());
        QCOMPARE(tab->busiestDayText(), QString());
        QCOMPARE(tab->chartSubtitle(), QString());
        const QVariantList ratings = tab->ratingMetrics();
        // With nothing to work from, the figure is a dash and not 0. value(1) gives an empty
        // variant if the metric is missing, so that case fails the comparison instead of reading
        // past the list.
        QCOMPARE(ratings.value(1).toMap().value(u"value"_s).toString(), u"—"_s);
        QCOMPARE(tab->watchMetrics().value(3).toMap().value(u"value"_s).toString(), u"—"_s);
    }
};

// The class is declared in a .cpp file, so the moc output included below is needed to compile its
// Q_OBJECT parts.
REELMONDE_TEST_CASE(TestUserProfileStatsTab)
#include "test_user_profile_stats_tab.moc"
