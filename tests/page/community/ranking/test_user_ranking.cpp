/*
 * Checks the state object behind the leaderboard page, without a window, against the sample site
 * or scripted answers. Tests sign in first and put any scripted route in place, because open()
 * creates the state, fixes its date and starts it, and the first request leaves with that. They
 * then change the measure or period, scroll or refresh, wait with settled(), and compare the
 * state's entries, podium, rows and banner with the requests in loads(). Since answers arrive
 * through the event loop, a check straight after a call sees the state before the answer.
 */
#include "page/community/community_site_fixture.h"
#include "support/test_case.h"

#include "page/community/ranking/user_ranking_page.h"
#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using reelmonde::test::waitFor;

namespace {

// roleNames() maps numbers to names, so key() searches it backwards. A name the model does not
// have gives 0, which is Qt::DisplayRole, and not an error, so a misspelt role shows up as an
// unexpected value.
QVariant roleOf(const UserRankingRowsModel &model, int row, const QByteArray &role)
{
    return model.data(model.index(row), int(model.roleNames().key(role)));
}

QStringList labelsOf(const QVariantList &items)
{
    QStringList labels;
    for (const QVariant &item : items)
        labels.append(item.toMap().value(u"text"_s).toString());
    return labels;
}

} // namespace

// The leaderboard's state against the sample site: the rank gate, the selectors and the query they send,
// the podium, the rows and the banner, paging, and the four ways a load goes wrong.
class TestUserRanking : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommunitySite> _site;
    std::unique_ptr<UserRankingPageState> _state;
    // Watches the rows of _state through a plain pointer, so it must be dropped before _state is.
    // In QtTest mode a breach of the model rules, such as rows inserted without the matching
    // signals, fails the running test.
    std::unique_ptr<QAbstractItemModelTester> _tester;

    // The tester is attached and the date set before start(), so the model is watched from its
    // first change and the year and month come from `today` instead of the real clock. The
    // returned pointer stays owned by _state and is valid until cleanup() or the next open().
    UserRankingPageState *open(QDate today = QDate(2026, 6, 15))
    {
        _state = std::make_unique<UserRankingPageState>();
        _tester = std::make_unique<QAbstractItemModelTester>(_state->rows(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        _state->setToday([today] { return today; });
        _state->start();
        return _state.get();
    }

    // True at once when nothing is loading, so it proves nothing about a request that should not
    // have been sent; such tests wait for a fixed time or count loads().
    [[nodiscard]] bool settled() const
    {
        return waitFor([this] { return !_state->loading() && !_state->loadingMore(); });
    }

    QList<RecordedRequest> loads() const { return _site->requestsTo(CommunitySite::leaderboardPath()); }

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        _site = std::make_unique<CommunitySite>();
    }
    void cleanup()
    {
        _tester.reset();
        _state.reset();
        _site.reset();
    }

    // Below "profesional" nothing is asked: the locked view without Retry, also after a pull.
    void rankGateAsksNothing()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        UserRankingPageState *state = open();
        QCOMPARE(state->body(), UserRankingPageState::Body::Failure);
        QVERIFY(state->rankBlocked());
        QCOMPARE(state->errorCode(), u"reelmonde_rank_required"_s);
        QCOMPARE(state->errorMessage(), u"You need the Professional rank to access this"_s);
        state->refresh();
        QVERIFY(state->rankBlocked());
        // A request would take a moment to reach the site, so counting at once would show 0 in
        // either case.
        QTest::qWait(reelmonde::test::scaledMs(50));
        QCOMPARE(loads().size(), 0);
    }

    // The site's refusal with either rank code hides Retry too; any other failure keeps it.
    void siteRefusals_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("rank") << QByteArray("reelmonde_rank_required") << true;
        QTest::newRow("legend") << QByteArray("reelmonde_leyenda_required") << true;
        QTest::newRow("other") << QByteArray("rest_forbidden") << false;
    }
    void siteRefusals()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, blocked);
        // moviegoer passes the local rank gate, so the request really goes out and the refusal
        // comes from the site. The status is 403 in all three rows; the error code alone decides
        // about rankBlocked().
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(), ScriptedResponse::error(403, code, "No."));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        QCOMPARE(state->body(), UserRankingPageState::Body::Failure);
        QCOMPARE(state->rankBlocked(), blocked);
        QCOMPARE(state->errorCode(), QString::fromLatin1(code));
    }

    void metricSelectorOrder()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        UserRankingPageState *state = open();
        QCOMPARE(
            labelsOf(state->metricItems()),
            (QStringList {u"Lifetime tickets"_s, u"Current tickets"_s, u"Daily visits"_s, u"Watched"_s, u"Ratings"_s,
                          u"Reviews"_s, u"Likes received"_s, u"Likes given"_s, u"Dislikes received"_s,
                          u"Dislikes given"_s, u"Redeemed content"_s, u"Daily roulette"_s}));
        // An item's value is the enum's number, the form chooseMetric() takes. Index 3 is
        // "Watched", so its value has to be Watches.
        QCOMPARE(state->metricItems().value(3).toMap().value(u"value"_s).toInt(), int(LeaderboardMetric::Watches));
    }

    // The ticket measures ask for "all" without the period bar; a switch back keeps "all".
    void ticketMetricsForceAll()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        // The page opens on a ticket measure, so its first request asks for "all" although the
        // selected period is still the month. Over the test the four requests carry all, month,
        // all, all.
        QCOMPARE(loads().value(0).queryValue(u"period"_s), u"all"_s);
        QVERIFY(!state->showPeriodBar());
        QCOMPARE(state->periodRangeHint(), u"All logged activity"_s);
        QCOMPARE(state->headerTitle(), u"Leaderboard: All logged activity"_s);
        // The page starts on the month: the first switch to a counted measure asks for it.
        state->chooseMetric(int(LeaderboardMetric::Watches));
        QVERIFY(settled());
        QCOMPARE(loads().value(1).queryValue(u"period"_s), u"month"_s);
        state->chooseMetric(int(LeaderboardMetric::TicketsCurrent));
        QVERIFY(settled());
        QCOMPARE(loads().value(2).queryValue(u"period"_s), u"all"_s);
        QVERIFY(loads().value(2).queryValue(u"year"_s).isEmpty());
        QVERIFY(!state->showPeriodBar());
        state->chooseMetric(int(LeaderboardMetric::Watches));
        QVERIFY(settled());
        QVERIFY(state->showPeriodBar());
        // The ticket measure has replaced the selected month by "all", and that stays when the
        // period bar returns; the year filter has no use then and is hidden.
        QCOMPARE(state->period(), u"all"_s);
        QVERIFY(!state->showYearFilter());
        const RecordedRequest watches = loads().value(3);
        QCOMPARE(watches.queryValue(u"metric"_s), u"watches"_s);
        QCOMPARE(watches.queryValue(u"period"_s), u"all"_s);
        QVERIFY(watches.queryValue(u"year"_s).isEmpty());
    }

    void queryPerPeriod_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        // Year and month follow the default date of open(), 15 June 2026; the month is sent as
        // "6", without a leading zero. An empty string stands for a parameter that must be absent
        // or empty.
        QTest::newRow("month") << u"month"_s << u"2026"_s << u"6"_s;
        QTest::newRow("year") << u"year"_s << u"2026"_s << QString();
        QTest::newRow("all") << u"all"_s << QString() << QString();
    }
    void queryPerPeriod()
    {
        QFETCH(QString, period);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QVERIFY(_site->signIn(u"moviegoer"_s));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        // A counted measure is needed first, because a ticket measure would send "all" whatever
        // the period.
        state->chooseMetric(int(LeaderboardMetric::Reviews));
        QVERIFY(settled());
        // The period starts as "month": choosing it again asks nothing.
        const qsizetype before = loads().size();
        state->choosePeriod(period);
        QVERIFY(settled());
        if (period == u"month")
            QCOMPARE(loads().size(), before);
        const RecordedRequest sent = loads().constLast();
        QCOMPARE(sent.queryValue(u"metric"_s), u"reviews"_s);
        QCOMPARE(sent.queryValue(u"period"_s), period);
        QCOMPARE(sent.queryValue(u"year"_s), year);
        QCOMPARE(sent.queryValue(u"month"_s), month);
        QCOMPARE(sent.queryValue(u"per_page"_s), u"50"_s);
        QCOMPARE(sent.queryValue(u"page"_s), u"1"_s);
    }

    void yearsAndMonthsFromTheClock()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        UserRankingPageState *state = open(QDate(2026, 3, 9));
        QCOMPARE(state->selectedYear(), 2026);
        QCOMPARE(state->selectedMonth(), 3);
        QStringList years;
        for (int year = 2026; year >= 2010; --year)
            years.append(QString::number(year));
        QCOMPARE(labelsOf(state->yearItems()), years);
        QCOMPARE(labelsOf(state->monthItems()).value(0), u"January"_s);
        QCOMPARE(labelsOf(state->monthItems()).size(), 12);
    }

    // One entry shows as a row (its place in the accent colour), two stand on a podium of two, three or more
    // on a podium of three with the rest as rows.
    void podiumLayouts_data()
    {
        // podiumRanks lists the places in slot order, so the second place comes before the first.
        // steps has 1.0 for the winner and less for the others, and rowRanks holds what is left
        // for the list: with five entries 1 to 3 go to the podium and 4 and 5 to the rows.
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("podiumRanks");
        QTest::addColumn<QList<double>>("steps");
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<QList<int>>("rowRanks");
        QTest::newRow("one") << 1 << QList<int>() << QList<double>() << QList<int>() << QList<int> {1};
        QTest::newRow("two") << 2 << QList<int> {2, 1} << QList<double> {0.6, 1.0} << QList<int> {1, 2} << QList<int>();
        QTest::newRow("three") << 3 << QList<int> {2, 1, 3} << QList<double> {0.6, 1.0, 0.45} << QList<int> {1, 1, 1}
                               << QList<int>();
        QTest::newRow("five") << 5 << QList<int> {2, 1, 3} << QList<double> {0.6, 1.0, 0.45} << QList<int> {1, 1, 1}
                              << QList<int> {4, 5};
    }
    void podiumLayouts()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, podiumRanks);
        QFETCH(QList<double>, steps);
        QFETCH(QList<int>, shares);
        QFETCH(QList<int>, rowRanks);
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(), CommunitySite::board(count));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        QCOMPARE(state->showPodium(), !podiumRanks.isEmpty());
        const QVariantList podium = state->podium();
        QCOMPARE(podium.size(), podiumRanks.size());
        for (qsizetype i = 0; i < podium.size(); ++i) {
            const QVariantMap slot = podium.at(i).toMap();
            QCOMPARE(slot.value(u"rank"_s).toInt(), podiumRanks.at(i));
            QCOMPARE(slot.value(u"step"_s).toDouble(), steps.at(i));
            QCOMPARE(slot.value(u"share"_s).toInt(), shares.at(i));
        }
        if (!podium.isEmpty())
            QCOMPARE(podium.value(0).toMap().value(u"medalColor"_s).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
        const UserRankingRowsModel *rows = state->rows();
        QCOMPARE(rows->rowCount(), rowRanks.size());
        for (int i = 0; i < rowRanks.size(); ++i) {
            QCOMPARE(roleOf(*rows, i, "rank").toInt(), rowRanks.at(i));
            // entryIndex counts through the whole list, podium included: with five entries row 0
            // is entry 3 and shows "#4".
            QCOMPARE(roleOf(*rows, i, "entryIndex").toInt(), podiumRanks.size() + i);
            QCOMPARE(roleOf(*rows, i, "rankText").toString(), u"#"_s + QString::number(rowRanks.at(i)));
        }
        if (count == 1)
            QVERIFY(roleOf(*rows, 0, "accentRank").toBool());
        if (count == 5)
            QVERIFY(!roleOf(*rows, 0, "accentRank").toBool());
    }

    // The banner shows the viewer's loaded row, else the site's viewer entry; without a token, none.
    void bannerSources()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        // The sample site: cinemaven is missing, so moviegoer (12000) leads the lifetime tickets.
        QVERIFY(state->hasMyEntry());
        QCOMPARE(state->myEntry().value(u"displayName"_s).toString(), u"Movie Goer"_s);
        QCOMPARE(state->myEntry().value(u"rankText"_s).toString(), u"#1"_s);

        // The viewer's entry, place 90 with value 7, comes beside the four rows and not among
        // them, so the banner can have it from there alone; the loop below confirms that no row is
        // marked as the viewer's.
        const QJsonObject viewer = CommunitySite::row(90, 7, CommunitySite::moviegoer, u"moviegoer"_s);
        _site->site.route("GET", CommunitySite::leaderboardPath(), CommunitySite::board(4, 3, 1, {}, viewer));
        state->refresh();
        QVERIFY(settled());
        QVERIFY(state->hasMyEntry());
        QCOMPARE(state->myEntry().value(u"rankText"_s).toString(), u"#90"_s);
        QCOMPARE(state->myEntry().value(u"value"_s).toString(), u"7"_s);
        for (int i = 0; i < state->rows()->rowCount(); ++i)
            QVERIFY(!roleOf(*state->rows(), i, "isViewer").toBool());

        _site->state->setAuthToken(QString());
        QVERIFY(!state->hasMyEntry());
    }

    void viewerRowIsOutlined()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->addMembers(5, 20000);
        UserRankingPageState *state = open();
        QVERIFY(settled());
        // Five members above moviegoer: the podium takes three, moviegoer is the third row.
        QCOMPARE(roleOf(*state->rows(), 2, "displayName").toString(), u"Movie Goer"_s);
        QVERIFY(roleOf(*state->rows(), 2, "isViewer").toBool());
        // With five above, moviegoer is sixth: ranks 4, 5 and 6 are rows 0, 1 and 2. The accent
        // colour marks the viewer's place here, although there is a podium.
        QVERIFY(roleOf(*state->rows(), 2, "accentRank").toBool());
        QCOMPARE(roleOf(*state->rows(), 2, "rankName").toString(), u"Legend"_s);
        QVERIFY(!roleOf(*state->rows(), 1, "isViewer").toBool());
        QCOMPARE(state->myEntry().value(u"rankText"_s).toString(), u"#6"_s);
    }

    // Fifty a page: the next page is asked only within 280 px of the end, and not after the last.
    void pagesOfFifty()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->addMembers(60, 30000);
        UserRankingPageState *state = open();
        QVERIFY(settled());
        // The 60 added members and the site's own three make 63: page 1 brings 50 and page 2 the
        // other 13. Three stand on the podium, which leaves 60 rows.
        QCOMPARE(state->entryCount(), 50);
        QVERIFY(state->hasMore());
        // The arguments are the scroll position and the greatest one. 1000 - 281 leaves 281 px and
        // asks nothing; 280 px is just inside the limit.
        state->listScrolled(1000 - 281, 1000);
        QCOMPARE(loads().size(), 1);
        state->listScrolled(1000 - 280, 1000);
        QVERIFY(state->loadingMore());
        QVERIFY(settled());
        QCOMPARE(loads().value(1).queryValue(u"page"_s), u"2"_s);
        QCOMPARE(state->entryCount(), 63);
        QCOMPARE(state->rows()->rowCount(), 60);
        QVERIFY(!state->hasMore());
        state->listScrolled(1000, 1000);
        QCOMPARE(loads().size(), 2);
    }

    // A filter change while a further page loads starts page 1 at once; the further page's late answer is
    // dropped, so the reloaded list holds the new measure's rows only.
    void filterChangeDropsTheFurtherPage()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        // Page 1 names its members after the measure, such as watches1, and page 2 uses "late" and
        // comes after a delay, so the usernames tell which answer filled the list.
        _site->site.route("GET", CommunitySite::leaderboardPath(), [](const RecordedRequest &request) {
            if (request.queryValue(u"page"_s) == u"2")
                return CommunitySite::board(50, 2, 51, u"late"_s).after(reelmonde::test::scaledMs(300) * 1ms);
            return CommunitySite::board(50, 2, 1, request.queryValue(u"metric"_s));
        });
        UserRankingPageState *state = open();
        QVERIFY(settled());
        state->listScrolled(1000, 1000);
        QVERIFY(state->loadingMore());
        state->chooseMetric(int(LeaderboardMetric::Watches));
        QVERIFY(state->loading());
        QVERIFY(waitFor([this] { return loads().size() == 3; }));
        QVERIFY(settled());
        // 450 is longer than the delay of 300, so the late answer has arrived by the time the list
        // is checked. settled() alone would not wait for it, as it no longer counts as a load.
        QTest::qWait(reelmonde::test::scaledMs(450));
        QCOMPARE(state->entryCount(), 50);
        QCOMPARE(state->entries().constFirst().user.username, u"watches1"_s);
        QCOMPARE(state->entries().constLast().user.username, u"watches50"_s);
        QCOMPARE(state->page(), 1);
    }

    // While page 1 loads a filter change is ignored, and the selectors keep the current values.
    void filterChangeDuringFirstLoadIsIgnored()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(),
                          CommunitySite::board(3).after(reelmonde::test::scaledMs(200) * 1ms));
        UserRankingPageState *state = open();
        QSignalSpy filters(state, &UserRankingPageState::filtersChanged);
        state->chooseMetric(int(LeaderboardMetric::Ratings));
        QCOMPARE(state->metric(), LeaderboardMetric::TicketsTotal);
        // The refused change is still signalled once, so that a selector which already shows the
        // new choice can read the old value again.
        QCOMPARE(filters.size(), 1);
        QVERIFY(settled());
        QCOMPARE(loads().size(), 1);
    }

    void emptyAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A total of 0 pages and an answer without the list are both a valid empty board: the page
        // shows its content, not a failure, and there is nothing more to load.
        QTest::newRow("no entries") << QByteArray(R"({"success":true,"entries":[],"pagination":{"total_pages":0}})");
        QTest::newRow("bare success") << QByteArray(R"({"success":true})");
    }
    void emptyAnswers()
    {
        QFETCH(QByteArray, body);
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(), ScriptedResponse::json(200, body));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        QCOMPARE(state->body(), UserRankingPageState::Body::Content);
        QCOMPARE(state->entryCount(), 0);
        QVERIFY(!state->hasMore());
        QVERIFY(!state->showPodium());
    }

    // The site's own range, in the member's date format, once it is known.
    void rangeText()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        // The range comes from the site, so its clock is set to the same day as the default of
        // open(). On 15 June the month runs from 01/06 to 15/06 and the year from 01/01.
        _site->leaderboard.today = [] { return QDate(2026, 6, 15); };
        UserRankingPageState *state = open();
        QCOMPARE(state->headerTitle(), u"Leaderboard"_s);
        QVERIFY(settled());
        state->chooseMetric(int(LeaderboardMetric::Watches));
        QVERIFY(settled());
        QCOMPARE(state->periodRangeHint(), u"01/06/2026 – 15/06/2026"_s);
        state->choosePeriod(u"year"_s);
        QVERIFY(settled());
        QCOMPARE(state->periodRangeHint(), u"01/01/2026 – 15/06/2026"_s);
    }

    // Pull-to-refresh empties the list, the banner and the podium at once.
    void refreshClearsAtOnce()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        QVERIFY(state->showPodium());
        // The delay keeps the answer away while the checks run, so they see the state left by
        // refresh() itself.
        _site->site.route("GET", CommunitySite::leaderboardPath(),
                          CommunitySite::board(3).after(reelmonde::test::scaledMs(200) * 1ms));
        state->refresh();
        QCOMPARE(state->body(), UserRankingPageState::Body::Loading);
        QVERIFY(!state->showPodium());
        QVERIFY(!state->hasMyEntry());
        QCOMPARE(state->rows()->rowCount(), 0);
        QVERIFY(settled());
        QVERIFY(state->showPodium());
    }

    // The sample site counts every measure from its activity.
    void sampleSiteMeasures()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->addEntries(3);
        _site->seedReviews(CommunitySite::kinofan, 2);
        // One vote serves two measures: moviegoer gave it and kinofan received it. It dates from
        // March 2025, outside the month and the year 2026 that the page starts with, so the period
        // "all" chosen below is needed for it to count.
        _site->catalogue.votes.append({5000, CommunitySite::moviegoer, 1, u"2025-03-02 10:00:00"_s});
        UserRankingPageState *state = open();
        QVERIFY(settled());
        state->chooseMetric(int(LeaderboardMetric::Reviews));
        QVERIFY(settled());
        state->choosePeriod(u"all"_s);
        QVERIFY(settled());
        QCOMPARE(state->entryCount(), 1);
        QCOMPARE(state->entries().constFirst().user.username, u"kinofan"_s);
        QCOMPARE(state->entries().constFirst().value, 2);
        state->chooseMetric(int(LeaderboardMetric::LikesGiven));
        QVERIFY(settled());
        QCOMPARE(state->entries().value(0).user.username, u"moviegoer"_s);
        state->chooseMetric(int(LeaderboardMetric::LikesReceived));
        QVERIFY(settled());
        QCOMPARE(state->entries().value(0).user.username, u"kinofan"_s);
    }

    // The four ways a load goes wrong.
    void serverErrorKeepsRetry()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        // The body is not JSON, so there is no error code to read from it; the page must still
        // have a message and must not take this for a rank refusal.
        _site->site.route("GET", CommunitySite::leaderboardPath(), ScriptedResponse::raw(500, "oops"));
        UserRankingPageState *state = open();
        QVERIFY(settled());
        QCOMPARE(state->body(), UserRankingPageState::Body::Failure);
        QVERIFY(!state->rankBlocked());
        QVERIFY(!state->errorMessage().isEmpty());
        _site->site.route("GET", CommunitySite::leaderboardPath(), CommunitySite::board(3));
        state->refresh();
        QVERIFY(settled());
        QCOMPARE(state->body(), UserRankingPageState::Body::Content);
        QCOMPARE(state->entryCount(), 3);
    }

    // A failed further page keeps the list and asks again on the next scroll.
    void failedFurtherPageKeepsPaging()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(), [](const RecordedRequest &request) {
            if (request.queryValue(u"page"_s) == u"2")
                return ScriptedResponse::raw(500, "oops");
            return CommunitySite::board(50, 2);
        });
        UserRankingPageState *state = open();
        QVERIFY(settled());
        state->listScrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(state->entryCount(), 50);
        QCOMPARE(state->body(), UserRankingPageState::Body::Content);
        // hasMore() has to survive the failure, since the next scroll depends on it. The three
        // requests are page 1, page 2 failing and page 2 again.
        QVERIFY(state->hasMore());
        state->listScrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(loads().size(), 3);
    }

    void staleAnswerIsDropped()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        // The first request gets the slow "old" answer, the refresh the quick "new" one. Unlike a
        // filter change, refresh() is accepted while page 1 is loading.
        _site->site.routeOnce("GET", CommunitySite::leaderboardPath(),
                              CommunitySite::board(2, 1, 1, u"old"_s).after(reelmonde::test::scaledMs(300) * 1ms));
        _site->site.route("GET", CommunitySite::leaderboardPath(), CommunitySite::board(3, 1, 1, u"new"_s));
        UserRankingPageState *state = open();
        state->refresh();
        QVERIFY(settled());
        // Waits past the old answer's delay of 300; if that answer were still accepted, the list
        // would then hold two "old" entries.
        QTest::qWait(reelmonde::test::scaledMs(450));
        QCOMPARE(state->entryCount(), 3);
        QCOMPARE(state->entries().constFirst().user.username, u"new1"_s);
    }

    void deletedMidRequest()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(),
                          CommunitySite::board(3).after(reelmonde::test::scaledMs(150) * 1ms));
        open();
        // The request has to be at the site before the state is destroyed, or there would be no
        // answer on its way.
        QVERIFY(waitFor([this] { return loads().size() == 1; }));
        _tester.reset();
        _state.reset();
        // The answer falls due after 150, while this waits 300, so it arrives with its receiver
        // gone. The test passes if that causes neither a crash nor an unexpected warning.
        QTest::qWait(reelmonde::test::scaledMs(300));
    }

    void timeOut()
    {
        QVERIFY(_site->signIn(u"moviegoer"_s));
        _site->site.route("GET", CommunitySite::leaderboardPath(), ScriptedResponse::hang());
        // Built by hand instead of by open(), because the timeout has to be set before start()
        // sends the first request.
        _state = std::make_unique<UserRankingPageState>();
        _state->setRequestTimeout(reelmonde::test::scaledMs(200) * 1ms);
        _state->start();
        QVERIFY(settled());
        QCOMPARE(_state->body(), UserRankingPageState::Body::Failure);
        // The site hangs and gives no code, so this one comes from the client side, and the rank
        // gate is not blamed.
        QCOMPARE(_state->errorCode(), u"client_network"_s);
        QVERIFY(!_state->rankBlocked());
    }
};

// The state needs no window, hence the form without a GUI. The moc file is included because the
// class with Q_OBJECT is declared in a .cpp file.
REELMONDE_GUILESS_TEST_CASE(TestUserRanking)
#include "test_user_ranking.moc"
