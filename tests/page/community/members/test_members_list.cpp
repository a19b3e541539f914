/*
 * Runs the member directory's controller without a window: it applies filters, searches and scroll
 * positions, then compares the recorded requests and the controller's list, texts and footer with
 * what is expected. The two things a view would supply are replaced: frames become a queue that
 * `frame` empties by hand, and the scroll extent comes from a function each test may set. A test
 * signs in, prepares the site or a scripted route, calls `open`, waits with `settled`, and then
 * acts. Steps queued for a frame stay put until a test runs them, so the automatic loading of
 * further pages happens at a chosen moment.
 */
#include "members_directory_fixture.h"
#include "support/test_case.h"

#include "core/user_preferences.h"
#include "page/community/members/members_list_controller.h"
#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using reelmonde::test::waitFor;

namespace {

// The decoded query of a request without its page and page size, as "key=value".
QStringList filtersOf(const RecordedRequest &request)
{
    // The order of the request is kept, so a comparison checks the order of the keys as well as
    // their values. The values are decoded; the encoding itself has to be checked on `rawQuery`.
    QStringList pairs;
    for (const auto &[key, value] : request.query) {
        if (key != u"page" && key != u"per_page")
            pairs.append(key + u'=' + value);
    }
    return pairs;
}

QStringList usernames(const MemberListModel &model)
{
    // In model order, which lets the tests check sorting and appended pages with one comparison.
    QStringList names;
    for (const ReelmondeUser &member : model.members())
        names.append(member.username);
    return names;
}

} // namespace

// The directory's controller against the sample site and scripted pages: the query of every sort, scope and
// filter, the search rules, paging and the fill check driven frame by frame, the races of superseded loads,
// the chips and the filter sheet's values, the layout preference, the carousel handed to the profile, and the
// four ways a request goes wrong.
class TestMembersList : public QObject
{
    Q_OBJECT

    std::unique_ptr<MembersDirectorySite> _site;
    // Keeps callbacks that capture this test object and use `_frames` and `_extent`.
    std::unique_ptr<MembersListController> _members;
    std::unique_ptr<QAbstractItemModelTester> _tester;
    /// Steps waiting for "the next frame", run by `frame()`.
    QList<std::function<void()>> _frames;
    /// What the view measures: nothing while no view is attached, else its maximum scroll extent.
    std::function<std::optional<qreal>()> _extent;

    // May be called repeatedly in one test; each call replaces the controller, so pointers from an
    // earlier call are then dangling.
    MembersListController *open(const QString &initialScope = u"all"_s, bool start = true)
    {
        // The old tester watches the model of the controller that is about to be replaced, so it
        // has to go first.
        _tester.reset();
        _members = std::make_unique<MembersListController>();
        _tester = std::make_unique<QAbstractItemModelTester>(_members->members(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        _members->setInitialUserScope(initialScope);
        // Steps are stored instead of run, which turns "on the next frame" into something a test
        // triggers with `frame`.
        _members->setFrameHook([this](std::function<void()> step) { _frames.append(std::move(step)); });
        // `_extent` is looked up at each call, so a test may change it after `open`. Without one
        // the answer is 600: the content can scroll, and no further page is needed to fill the
        // window.
        _members->setViewportProbe([this] { return _extent ? _extent() : std::optional<qreal>(600); });
        // With `start` false a test can still set the time-out, or read labels without causing a
        // request.
        if (start)
            _members->start();
        return _members.get();
    }

    // Also true when no load has begun, so tests that depend on a load check `loadingMore` or the
    // number of requests besides.
    [[nodiscard]] bool settled() const
    {
        return waitFor([this] { return !_members->loading() && !_members->loadingMore(); });
    }

    /// Runs the steps due at the next frame; false when none was due.
    bool frame()
    {
        if (_frames.isEmpty())
            return false;
        // The queue is emptied before the steps run, because a step may queue another one. That
        // one belongs to the next frame, and appending to the list being walked could invalidate
        // the loop.
        const QList<std::function<void()>> due = std::exchange(_frames, {});
        for (const std::function<void()> &step : due)
            step();
        return true;
    }

    /// Frames until the check has nothing left to do, waiting for each page it asked for.
    [[nodiscard]] bool runFillCheck()
    {
        // The limit of 200 ends the loop if steps keep queueing new ones; the queue is then not
        // empty and the result is false. Settling after each frame lets an arriving page queue its
        // follow-up step before the next round looks for one.
        for (int i = 0; i < 200 && frame(); ++i) {
            if (!settled())
                return false;
        }
        return _frames.isEmpty();
    }

    QList<RecordedRequest> loads() const { return _site->requestsTo(MembersDirectorySite::usersPath()); }
    // Page numbers in the order they were asked for; a page asked for twice appears twice.
    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const RecordedRequest &request : loads())
            pages.append(request.queryValue(u"page"_s));
        return pages;
    }

private Q_SLOTS:
    void init()
    {
        // No one is signed in here, unlike in a test that needs the directory: each of those signs
        // in itself, so that the signed-out case can start without a token.
        failOnUnexpectedWarnings();
        _site = std::make_unique<MembersDirectorySite>();
        _frames.clear();
        // An empty function, which makes the probe fall back to its scrollable 600.
        _extent = {};
    }
    void cleanup()
    {
        // The tester goes before its model and the controller before the site it talks to. Steps
        // still queued are dropped without being run, as they belong to the deleted controller.
        _tester.reset();
        _members.reset();
        _frames.clear();
        _site.reset();
    }

    // What each sort, scope and filter sends, in the request layer's order; the first page asks for 128.
    void query_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("soulmates");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("expected");
        const QString d = u"registered_desc"_s;
        const QStringList byDate = {u"orderby=registered_date"_s, u"order=desc"_s};
        // The scope "all" adds no key, so the order parameters are the whole query.
        QTest::newRow("default") << d << u"all"_s << false << QString() << QString() << false << byDate;
        QTest::newRow("name_asc") << u"name_asc"_s << u"all"_s << false << QString() << QString() << false
                                  << QStringList {u"orderby=name"_s, u"order=asc"_s};
        QTest::newRow("name_desc") << u"name_desc"_s << u"all"_s << false << QString() << QString() << false
                                   << QStringList {u"orderby=name"_s, u"order=desc"_s};
        // Ages rise as birth dates fall: the youngest member has the latest date, so ascending age
        // is sent as descending `birth_date`.
        QTest::newRow("age_asc is the latest birth first")
            << u"age_asc"_s << u"all"_s << false << QString() << QString() << false
            << QStringList {u"orderby=birth_date"_s, u"order=desc"_s};
        QTest::newRow("age_desc") << u"age_desc"_s << u"all"_s << false << QString() << QString() << false
                                  << QStringList {u"orderby=birth_date"_s, u"order=asc"_s};
        QTest::newRow("registered_asc") << u"registered_asc"_s << u"all"_s << false << QString() << QString() << false
                                        << QStringList {u"orderby=registered_date"_s, u"order=asc"_s};
        for (const QString &scope : {u"following"_s, u"followers"_s, u"blocked"_s, u"blocked_by"_s})
            QTest::addRow("scope %s", qPrintable(scope)) << d << scope << false << QString() << QString() << false
                                                         << (byDate + QStringList {u"user_scope="_s + scope});
        // The switch wins over the dropdown: "following" is set first, yet "soulmates" is what
        // goes out.
        QTest::newRow("soulmates switch") << d << u"following"_s << true << QString() << QString() << false
                                          << (byDate + QStringList {u"user_scope=soulmates"_s});
        QTest::newRow("rank") << d << u"all"_s << false << u"maestro"_s << QString() << false
                              << (byDate + QStringList {u"rank_slug=maestro"_s});
        // Typed in lower case and sent in upper case.
        QTest::newRow("country upper case")
            << d << u"all"_s << false << QString() << u"es"_s << false
            << QStringList {u"orderby=registered_date"_s, u"order=desc"_s, u"country=ES"_s};
        QTest::newRow("online") << d << u"all"_s << false << QString() << QString() << true
                                << (byDate + QStringList {u"online_only=1"_s});
        // Fixes the order of the keys when several filters are set: order, country, rank, scope,
        // online.
        QTest::newRow("everything") << u"name_asc"_s << u"followers"_s << false << u"titan"_s << u"FR"_s << true
                                    << QStringList {u"orderby=name"_s,         u"order=asc"_s,
                                                    u"country=FR"_s,           u"rank_slug=titan"_s,
                                                    u"user_scope=followers"_s, u"online_only=1"_s};
    }
    void query()
    {
        QFETCH(QString, sort);
        QFETCH(QString, scope);
        QFETCH(bool, soulmates);
        QFETCH(QString, rank);
        QFETCH(QString, country);
        QFETCH(bool, online);
        QFETCH(QStringList, expected);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        // The load with the default filters ends first, so the request under test is the second
        // one.
        QVERIFY(settled());
        // Fills the pending values from the applied ones; the setters below then change the copy
        // and send nothing.
        members->preparePendingFilters();
        members->setPendingSort(sort);
        members->setPendingUserScope(scope);
        // Set after the scope on purpose. Turning the switch on puts the pending scope back to
        // "all", and a scope chosen while it is on is ignored; turning it off leaves the scope as
        // it was set.
        members->setPendingSoulmates(soulmates);
        members->setPendingRank(rank);
        members->setPendingCountry(country);
        members->setPendingOnlineOnly(online);
        members->applyPendingFilters();
        QVERIFY(settled());
        // Applying loads even when nothing differs: the default row sets the values already in
        // force and still makes a second request.
        QCOMPARE(loads().size(), 2);
        QCOMPARE(loads().constLast().queryValue(u"page"_s), u"1"_s);
        QCOMPARE(loads().constLast().queryValue(u"per_page"_s), u"128"_s);
        QCOMPARE(filtersOf(loads().constLast()), expected);
    }

    // The start scope is trimmed, blank meaning everyone.
    void initialScope_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("scope");
        QTest::newRow("blank") << u"  "_s << u"all"_s;
        QTest::newRow("trimmed") << u" following "_s << u"following"_s;
    }
    void initialScope()
    {
        QFETCH(QString, initial);
        QFETCH(QString, scope);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open(initial);
        QVERIFY(settled());
        QCOMPARE(members->userScope(), scope);
        // "all" is expected to send no scope, and the value of an absent key compares equal to an
        // empty string.
        QCOMPARE(loads().value(0).queryValue(u"user_scope"_s), scope == u"all" ? QString() : scope);
    }

    // The search is trimmed, cut at 40 characters, sent through the encoder, and an empty one sends nothing.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QByteArray>("raw");
        // An empty `raw` column means that the encoded form is not checked for that row.
        QTest::newRow("blank sends nothing") << u"    "_s << QString() << QByteArray();
        QTest::newRow("trimmed") << u"  dir01  "_s << u"dir01"_s << QByteArray("search=dir01");
        // A space becomes "+", so a typed plus has to become "%2B" or the site would read it as a
        // space. "&", "=" and "#" are escaped because they would end or split the value.
        QTest::newRow("form-encoding characters")
            << u"a+b&c=d#e f"_s << u"a+b&c=d#e f"_s << QByteArray("search=a%2Bb%26c%3Dd%23e+f");
        // Escaped as UTF-8: "è" is the two bytes C3 A8.
        QTest::newRow("non-ASCII") << u"Lumière"_s << u"Lumière"_s << QByteArray("search=Lumi%C3%A8re");
        // One character over the limit: 41 go in and 40 are sent.
        QTest::newRow("41 characters") << QString(41, u'x') << QString(40, u'x') << QByteArray();
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QByteArray, raw);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        members->applySearch(typed);
        QVERIFY(settled());
        const RecordedRequest last = loads().constLast();
        // A blank search reloads too; what it leaves out is the key, not the request.
        QCOMPARE(loads().size(), 2);
        QCOMPARE(last.hasQueryKey(u"search"_s), !sent.isEmpty());
        QCOMPARE(last.queryValue(u"search"_s), sent);
        if (!raw.isEmpty())
            QVERIFY2(last.rawQuery.contains(raw), last.rawQuery.constData());
        // The applied text is the trimmed and shortened one, the same as was sent.
        QCOMPARE(members->appliedSearch(), sent);
        // Clearing sends the filters without the search again.
        members->clearSearch();
        QVERIFY(settled());
        QVERIFY(!loads().constLast().hasQueryKey(u"search"_s));
    }

    // The same search applied twice is asked for twice (a tap outside re-runs it).
    void searchAgainAsksAgain()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        members->applySearch(u"dir"_s);
        QVERIFY(settled());
        members->applySearch(u"dir"_s);
        QVERIFY(settled());
        // The start and two searches: equal text is not taken as a reason to skip the load.
        QCOMPARE(loads().size(), 3);
        QCOMPARE(loads().constLast().queryValue(u"search"_s), u"dir"_s);
    }

    // The sample site's directory honours the orders, the rank and the online filter.
    void sampleSiteDirectory_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("first");
        // The directory is appended as dir001 to dir250, and the later a member stands in the
        // list, the later it registered.
        QTest::newRow("latest registered first")
            << u"registered_desc"_s << QString() << false << QStringList {u"dir250"_s, u"dir249"_s};
        QTest::newRow("oldest registered first")
            << u"registered_asc"_s << QString() << false << QStringList {u"cinefilo"_s, u"moviegoer"_s};
        QTest::newRow("names A-Z") << u"name_asc"_s << QString() << false << QStringList {u"cinefilo"_s, u"dir001"_s};
        // Just the first name is fixed here; the body checks that the second sorts below it.
        QTest::newRow("names Z-A") << u"name_desc"_s << QString() << false << QStringList {u"moviegoer"_s};
        // Birth years are 1950 + i % 50, so the youngest are from 1999, at i = 49, 99, 149 and so
        // on. i = 49 is a multiple of 7 and has no birth date, which leaves i = 99 (dir100) and i
        // = 149 (dir150) in front.
        QTest::newRow("youngest first") << u"age_asc"_s << QString() << false << QStringList {u"dir100"_s, u"dir150"_s};
        // Ranks repeat every six members and "titan" is the fourth: i = 3 gives dir004, i = 9
        // gives dir010.
        QTest::newRow("titans only") << u"registered_asc"_s << u"titan"_s << false
                                     << QStringList {u"dir004"_s, u"dir010"_s};
        QTest::newRow("online only") << u"registered_asc"_s << QString() << true << QStringList {u"moviegoer"_s};
    }
    void sampleSiteDirectory()
    {
        QFETCH(QString, sort);
        QFETCH(QString, rank);
        QFETCH(bool, online);
        QFETCH(QStringList, first);
        _site->addDirectory(250);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        members->preparePendingFilters();
        members->setPendingSort(sort);
        members->setPendingRank(rank);
        members->setPendingOnlineOnly(online);
        members->applyPendingFilters();
        QVERIFY(settled());
        const QStringList names = usernames(*members->members());
        // Compares the leading names and no more. `value` gives an empty name past the end, so a
        // short list fails the comparison instead of stopping the program.
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(names.value(i), first.at(i));
        if (sort == u"name_desc")
            QVERIFY(names.value(0) > names.value(1));
        // Checks the whole loaded page, since one member of another rank further down would not
        // show in the leading names.
        if (!rank.isEmpty())
            QVERIFY(std::all_of(members->members()->members().cbegin(), members->members()->members().cend(),
                                [&rank](const ReelmondeUser &m) { return m.rankSlug == rank; }));
        // The signed-in member is not among those the site lists as online.
        if (online)
            QVERIFY(!names.contains(u"cinefilo"_s));
        QCOMPARE(members->total(), online ? int(_site->sample.members.size()) - 1 : members->total());
    }

    // A first page that does not fill a tall window: further pages one per frame until the last one.
    void fillCheckLoadsUntilTheLastPage()
    {
        _site->addDirectory(300);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // An extent of 0 says the content does not scroll, however many members are loaded, so the
        // check has to run to the last page.
        _extent = [] { return std::optional<qreal>(0); };
        MembersListController *members = open();
        QVERIFY(settled());
        QCOMPARE(members->members()->size(), 128);
        QVERIFY(runFillCheck());
        // At 128 a page, two pages hold 256. The 300 generated members and the sample's own need a
        // third.
        QCOMPARE(pagesAsked(), (QStringList {u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(members->members()->size(), int(_site->sample.members.size()));
        QVERIFY(!members->hasMore());
        QCOMPARE(members->footer(), MembersListController::Footer::NoMore);
    }

    // The check stops as soon as the content can scroll.
    void fillCheckStopsWhenTheViewScrolls()
    {
        // More than four pages' worth, so it is the view and not the end of the list that stops
        // the check.
        _site->addDirectory(600);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = nullptr;
        // `members` is captured by reference and is still null while `open` runs, hence the test
        // for null. The view reports 0 up to 255 members and 400 from 256 on, which is reached
        // with page 2.
        _extent = [&members] { return std::optional<qreal>(members && members->members()->size() >= 256 ? 400 : 0); };
        members = open();
        QVERIFY(settled());
        QVERIFY(runFillCheck());
        QCOMPARE(pagesAsked(), (QStringList {u"1"_s, u"2"_s}));
        // Pages remain; they are left to scrolling.
        QVERIFY(members->hasMore());
    }

    // A view that never attaches: the check waits 8 frames and gives up; a layout switch checks again.
    void fillCheckWithoutAView()
    {
        _site->addDirectory(300);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // No value differs from 0: it means that there is no view to measure yet, so the check
        // waits instead of loading.
        _extent = [] { return std::optional<qreal>(); };
        MembersListController *members = open();
        QVERIFY(settled());
        int frames = 0;
        while (frame())
            ++frames;
        // The first look and then `fillFrames` more. After that no step is queued, and the loop
        // above ends by itself.
        QCOMPARE(frames, 1 + MembersListController::fillFrames);
        QCOMPARE(pagesAsked(), QStringList {u"1"_s});
        _extent = [] { return std::optional<qreal>(0); };
        // By now the view measures 0, so the check started by the switch loads the rest.
        members->toggleLayout();
        QVERIFY(runFillCheck());
        QCOMPARE(pagesAsked(), (QStringList {u"1"_s, u"2"_s, u"3"_s}));
    }

    // A further page that adds nobody ends the check, whatever the page count says.
    void fillCheckStopsAfterAnEmptyPage()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // The answers claim 1000 pages while page 2 is empty. A check that trusted the count would
        // go on asking while the view stayed unfilled.
        _site->site.route("GET", MembersDirectorySite::usersPath(), [](const RecordedRequest &request) {
            if (request.queryValue(u"page"_s) == u"1")
                return MembersDirectorySite::membersPage(128, 1000, 128000, u"m"_s);
            return MembersDirectorySite::membersPage(0, 1000, 128000, u"m"_s);
        });
        _extent = [] { return std::optional<qreal>(0); };
        MembersListController *members = open();
        QVERIFY(settled());
        QVERIFY(runFillCheck());
        QCOMPARE(pagesAsked(), (QStringList {u"1"_s, u"2"_s}));
        QCOMPARE(members->members()->size(), 128);
        // Scrolling may still ask, one page at a time.
        members->scrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(loads().size(), 3);
    }

    // A further page in flight when the filters change is never appended to the new list.
    void furtherPageOfOldFiltersIsDropped()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // Page 2 is slow whatever the filters. Page 1 tells by `rank_slug` which list is meant:
        // 128 "old" members without it, three "new" ones with it.
        _site->site.route("GET", MembersDirectorySite::usersPath(), [](const RecordedRequest &request) {
            const bool filtered = request.hasQueryKey(u"rank_slug"_s);
            if (request.queryValue(u"page"_s) == u"2")
                return MembersDirectorySite::membersPage(128, 2, 256, u"old-more"_s, 6000)
                    .after(std::chrono::milliseconds(reelmonde::test::scaledMs(300)));
            return filtered ? MembersDirectorySite::membersPage(3, 1, 3, u"new"_s)
                            : MembersDirectorySite::membersPage(128, 2, 256, u"old"_s);
        });
        _extent = [] { return std::optional<qreal>(0); };
        MembersListController *members = open();
        QVERIFY(settled());
        // One frame runs the fill check, which asks for page 2 because the extent is 0; the slow
        // answer leaves it in flight.
        QVERIFY(frame());
        QVERIFY(members->loadingMore());
        members->preparePendingFilters();
        members->setPendingRank(u"maestro"_s);
        members->applyPendingFilters();
        // Cleared by the new filters at once, although page 2 has not been answered.
        QVERIFY(!members->loadingMore());
        QVERIFY(settled());
        // Waits past the 300 ms delay, so that a late page would have been appended by the time
        // the names are compared.
        letTimePass(450);
        QCOMPARE(usernames(*members->members()), (QStringList {u"new1"_s, u"new2"_s, u"new3"_s}));
        QCOMPARE(members->total(), 3);
        QVERIFY(!members->hasMore());
    }

    // Of two first pages in flight only the later one is applied, whichever answers last.
    void supersededFirstPageIsDropped()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // The filtered answer is slow and the unfiltered one quick, so the older request answers
        // last.
        _site->site.route("GET", MembersDirectorySite::usersPath(), [](const RecordedRequest &request) {
            if (request.hasQueryKey(u"online_only"_s))
                return MembersDirectorySite::membersPage(5, 1, 5, u"stale"_s)
                    .after(std::chrono::milliseconds(reelmonde::test::scaledMs(300)));
            return MembersDirectorySite::membersPage(2, 1, 2, u"fresh"_s);
        });
        MembersListController *members = open();
        QVERIFY(settled());
        members->preparePendingFilters();
        members->setPendingOnlineOnly(true);
        members->applyPendingFilters();
        // Starts a second first page, without the filter, while the one sent by
        // `applyPendingFilters` is still waiting.
        members->removeChip(u"online"_s);
        QVERIFY(settled());
        letTimePass(450);
        // Were the last answer to win, the five "stale" members would stand here.
        QCOMPARE(usernames(*members->members()), (QStringList {u"fresh1"_s, u"fresh2"_s}));
        QVERIFY(members->chips().isEmpty());
    }

    // Paging: a further page is appended without a reset and updates the total; the pagination's missing
    // keys count as one page and as the page's own count.
    void pagingAppends()
    {
        _site->addDirectory(300);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        // Both spies start after the first page, so they record the further page alone.
        QSignalSpy resets(members->members(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(members->members(), &QAbstractItemModel::rowsInserted);
        // At 100 of 400 there are 300 left and nothing is asked; at 200 of 400, with 200 left, the
        // next page is. Loading thus begins well before the end of the list.
        members->scrolled(100, 400);
        QVERIFY(settled());
        QCOMPARE(loads().size(), 1);
        members->scrolled(200, 400);
        QVERIFY(settled());
        QCOMPARE(pagesAsked(), (QStringList {u"1"_s, u"2"_s}));
        QCOMPARE(members->members()->size(), 256);
        QCOMPARE(resets.size(), 0);
        // The 128 new rows arrive in a single insertion. Without a reset a view can keep its
        // position.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(members->title(), u"Members (%1)"_s.arg(_site->sample.members.size()));
    }
    void paginationDefaults_data()
    {
        QTest::addColumn<bool>("withTotalPages");
        QTest::addColumn<bool>("withTotal");
        QTest::addColumn<int>("total");
        // A total of 900 is shown as given, but it does not imply further pages: without a page
        // count there is one.
        QTest::newRow("no page count: one page") << false << true << 900;
        QTest::newRow("no total: the page's count") << true << false << 128;
        // Both keys are sent here. A total of 0 contradicts the 128 members in the same answer, so
        // the members are counted.
        QTest::newRow("a total of 0 with members: the page's count") << true << true << 128;
    }
    void paginationDefaults()
    {
        QFETCH(bool, withTotalPages);
        QFETCH(bool, withTotal);
        QFETCH(int, total);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        _site->site.route("GET", MembersDirectorySite::usersPath(),
                          MembersDirectorySite::membersPage(128, 0, total == 128 ? 0 : total, u"m"_s, 5000,
                                                            withTotalPages, withTotal));
        // The window is not filled, so the check would load a second page if the controller
        // believed there was one.
        _extent = [] { return std::optional<qreal>(0); };
        MembersListController *members = open();
        QVERIFY(settled());
        QVERIFY(runFillCheck());
        QCOMPARE(loads().size(), 1);
        QVERIFY(!members->hasMore());
        QCOMPARE(members->total(), total);
    }

    // The soulmates scope shows one page: it never pages, by scrolling or by the fill check.
    void soulmatesLoadOnePage()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // The answer offers four pages and 500 members, so it is the scope that stops paging, not
        // the numbers.
        _site->site.route("GET", MembersDirectorySite::usersPath(),
                          MembersDirectorySite::membersPage(128, 4, 500, u"soul"_s));
        _extent = [] { return std::optional<qreal>(0); };
        MembersListController *members = open(u"soulmates"_s);
        QVERIFY(settled());
        QVERIFY(!members->hasMore());
        QVERIFY(runFillCheck());
        members->scrolled(1000, 1000);
        // Gives a request sent by mistake time to reach the double before they are counted.
        letTimePass(50);
        QCOMPARE(loads().size(), 1);
        QCOMPARE(members->footer(), MembersListController::Footer::NoMore);
    }

    // The two empty states of the soulmates scope follow "eligible"; other scopes show the filters' one.
    void emptyStates_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<int>("body");
        // A fragment of JSON with its own leading comma, pasted behind the pagination; an empty
        // one leaves the key out.
        QTest::newRow("not eligible") << u"soulmates"_s << QByteArray(R"(,"soulmates_meta":{"eligible":false})")
                                      << int(MembersListController::Body::SoulmatesNotEligible);
        QTest::newRow("eligible") << u"soulmates"_s << QByteArray(R"(,"soulmates_meta":{"eligible":true})")
                                  << int(MembersListController::Body::SoulmatesEmpty);
        // Without the key a member counts as eligible: only an explicit false gives the other
        // text.
        QTest::newRow("no meta") << u"soulmates"_s << QByteArray() << int(MembersListController::Body::SoulmatesEmpty);
        // The same fragment under another scope has no effect.
        QTest::newRow("filters") << u"following"_s << QByteArray(R"(,"soulmates_meta":{"eligible":false})")
                                 << int(MembersListController::Body::FilteredEmpty);
    }
    void emptyStates()
    {
        QFETCH(QString, scope);
        QFETCH(QByteArray, meta);
        QFETCH(int, body);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        _site->site.route(
            "GET", MembersDirectorySite::usersPath(),
            ScriptedResponse::json(200, R"({"users":[],"pagination":{"total":0,"total_pages":0})" + meta + "}"));
        MembersListController *members = open(scope);
        QVERIFY(settled());
        QCOMPARE(int(members->body()), body);
        QCOMPARE(members->title(), u"Members (0)"_s);
        // An empty list has no footer at all, where a loaded list at its end shows `NoMore`.
        QCOMPARE(members->footer(), MembersListController::Footer::None);
    }

    // The chips in their order with their labels; an unknown country shows its bare code; a delete control
    // clears its one filter and reloads.
    void chips()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        QVERIFY(members->chips().isEmpty());
        // The values are set in another order than the chips are expected in, so the order below
        // comes from the controller.
        members->preparePendingFilters();
        members->setPendingCountry(u"ES"_s);
        members->setPendingRank(u"maestro"_s);
        members->setPendingUserScope(u"blocked_by"_s);
        members->setPendingOnlineOnly(true);
        members->applyPendingFilters();
        QVERIFY(settled());
        QStringList labels;
        for (const QVariant &chip : members->chips())
            labels.append(chip.toMap().value(u"kind"_s).toString() + u':' + chip.toMap().value(u"label"_s).toString());
        QCOMPARE(labels,
                 (QStringList {u"country:Spain"_s, u"rank:Master"_s, u"scope:Users who blocked me"_s,
                               u"online:Online users"_s}));
        // The flag is kept beside the label, not inside it.
        QCOMPARE(members->chips().value(0).toMap().value(u"flag"_s).toString(), u"🇪🇸"_s);
        members->removeChip(u"scope"_s);
        QVERIFY(settled());
        QCOMPARE(members->chips().size(), 3);
        // The one filter is gone from the next request while the country is still sent.
        QVERIFY(!loads().constLast().hasQueryKey(u"user_scope"_s));
        QCOMPARE(loads().constLast().queryValue(u"country"_s), u"ES"_s);

        members->preparePendingFilters();
        // A code without a known name or flag is passed through as it is, in the sheet and in the
        // chip.
        members->setPendingCountry(u"QQ"_s);
        QCOMPARE(members->pendingCountryText(), u"QQ"_s);
        members->applyPendingFilters();
        QVERIFY(settled());
        QCOMPARE(members->chips().value(0).toMap().value(u"label"_s).toString(), u"QQ"_s);
        members->preparePendingFilters();
        QCOMPARE(members->pendingCountryText(), u"QQ"_s);
        members->setPendingCountry(u"FR"_s);
        // For a known country the sheet joins flag and name, whereas a chip carries them apart.
        QCOMPARE(members->pendingCountryText(), u"🇫🇷 France"_s);
    }

    // The sheet's rules: the pending values start from the applied ones; the soulmates switch turns the users
    // dropdown to "all"; Reset keeps the search; values that were not applied are gone when it opens again.
    void filterSheetValues()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open(u"following"_s);
        QVERIFY(settled());
        members->applySearch(u"dir"_s);
        QVERIFY(settled());
        members->preparePendingFilters();
        QCOMPARE(members->pendingUserScope(), u"following"_s);
        QCOMPARE(members->pendingSort(), u"registered_desc"_s);
        members->setPendingSoulmates(true);
        QCOMPARE(members->pendingUserScope(), u"all"_s);
        // While the switch is on, a choice in the dropdown is ignored, so the two cannot
        // contradict each other.
        members->setPendingUserScope(u"blocked"_s);
        QCOMPARE(members->pendingUserScope(), u"all"_s);
        members->applyPendingFilters();
        QVERIFY(settled());
        // The applied state has one scope. Applying folds the switch into it, and the next
        // `preparePendingFilters` splits "soulmates" back into the switch and "all".
        QCOMPARE(members->userScope(), u"soulmates"_s);
        members->preparePendingFilters();
        QVERIFY(members->pendingSoulmates());
        QCOMPARE(members->pendingUserScope(), u"all"_s);

        // Discarded: nothing applied, nothing loaded; the next opening starts from the applied values.
        const qsizetype before = loads().size();
        members->setPendingSort(u"name_asc"_s);
        members->setPendingRank(u"titan"_s);
        // Stands for opening the sheet again: the unsaved sort and rank are overwritten by the
        // applied ones.
        members->preparePendingFilters();
        QCOMPARE(members->pendingSort(), u"registered_desc"_s);
        QCOMPARE(members->pendingRank(), QString());
        QCOMPARE(loads().size(), before);

        // Left unsaved on purpose: `resetFilters` has to go back to the default order, not apply
        // this one.
        members->setPendingSort(u"age_desc"_s);
        members->resetFilters();
        QVERIFY(settled());
        QCOMPARE(members->appliedSort(), u"registered_desc"_s);
        QCOMPARE(members->userScope(), u"all"_s);
        QCOMPARE(members->appliedSearch(), u"dir"_s);
        // The search is not one of the sheet's filters and survives the reset; it also comes first
        // in the query.
        QCOMPARE(filtersOf(loads().constLast()),
                 (QStringList {u"search=dir"_s, u"orderby=registered_date"_s, u"order=desc"_s}));
        QVERIFY(!members->pendingSoulmates());
    }

    // The labels of the sorts and ranks; a key outside the table shows itself.
    void labels()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // Not started, since the labels come from tables and need no answer from the site.
        MembersListController *members = open(u"all"_s, false);
        QStringList sorts;
        for (const QVariant &item : members->sortItems())
            sorts.append(item.toMap().value(u"text"_s).toString());
        QCOMPARE(sorts,
                 (QStringList {u"Name (A-Z)"_s, u"Name (Z-A)"_s, u"Age (Ascending)"_s, u"Age (Descending)"_s,
                               u"Registration (oldest first)"_s, u"Registration (most recent first)"_s}));
        QCOMPARE(MembersListController::sortLabel(u"karma"_s), u"karma"_s);
        // An unknown sort is shown by its key but is sent as the default order, latest
        // registration first.
        QCOMPARE(MembersListController::orderParams(u"karma"_s), (std::pair {u"registered_date"_s, u"desc"_s}));
        // The six ranks and the entry "All" in front of them.
        QCOMPARE(members->rankItems().size(), 7);
        QCOMPARE(members->rankItems().value(0).toMap().value(u"text"_s).toString(), u"All"_s);
        // "all" and the four scopes of the `query` rows; soulmates have a switch of their own.
        QCOMPARE(members->scopeItems().size(), 5);
    }

    // The tiles' widths by window width, under 420 px wider again.
    void tileWidths_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        // The widths on both sides of each step: 419 and 420, 899 and 900, 1199 and 1200, 1599 and
        // 1600, with one value beyond at either end.
        for (const auto &[window, width] : std::initializer_list<std::pair<int, int>> {{360, 100},
                                                                                       {419, 100},
                                                                                       {420, 92},
                                                                                       {899, 92},
                                                                                       {900, 96},
                                                                                       {1199, 96},
                                                                                       {1200, 104},
                                                                                       {1599, 104},
                                                                                       {1600, 112},
                                                                                       {2400, 112}})
            QTest::addRow("%d px", window) << window << width;
    }
    void tileWidths()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        QCOMPARE(MembersListController::gridTileMaxWidth(window), qreal(width));
        // Takes the fewest columns whose tiles stay within the limit. For a window of 360, 344 are
        // left: four columns with three gaps of 8 give (344 - 24) / 4 = 80, within 100, while
        // three would give (344 - 16) / 3, about 109.
        const int columns = MembersListController::columnsFor(window - 16, width, 8);
        const qreal tile = (window - 16 - (columns - 1) * 8.0) / columns;
        QVERIFY(tile <= width);
        // One column fewer would make the tiles wider than allowed.
        if (columns > 1)
            QVERIFY((window - 16 - (columns - 2) * 8.0) / (columns - 1) > width);
    }

    // The tiles: a flag for a known country only, an emblem for the six slugs only, the soulmate line only
    // with an affinity.
    void tileRoles()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // Three members, from complete to nearly empty: the second has an unknown country and rank
        // and no common count, the third has neither country, rank nor affinity.
        _site->site.route("GET", MembersDirectorySite::usersPath(), ScriptedResponse::json(200, QByteArray(R"({"users":[
                {"id":1,"username":"a","display_name":"Ana <b>B</b>","country":"es","rank_slug":" Maestro ","is_online":true,"soulmate_affinity":87.5,"soulmate_common_count":42},
                {"id":2,"username":"b","display_name":"","country":"Atlantis","rank_slug":"grand-master","soulmate_affinity":87.0},
                {"id":3,"username":"c","country":"","rank_slug":""}],"pagination":{"total":3,"total_pages":1}})")));
        MembersListController *members = open(u"soulmates"_s);
        QVERIFY(settled());
        const MemberListModel &model = *members->members();
        const auto role = [&model](int row, MemberListModel::Role r) { return model.data(model.index(row), r); };
        // The name is passed on unchanged, markup included; it is not interpreted at this level.
        QCOMPARE(role(0, MemberListModel::NameRole).toString(), u"Ana <b>B</b>"_s);
        // An empty display name falls back to the username.
        QCOMPARE(role(1, MemberListModel::NameRole).toString(), u"b"_s);
        QCOMPARE(role(0, MemberListModel::FlagRole).toString(), u"🇪🇸"_s);
        QCOMPARE(role(1, MemberListModel::FlagRole).toString(), QString());
        QCOMPARE(role(2, MemberListModel::FlagRole).toString(), QString());
        // The slug is trimmed and lowered before it is compared with the known ones;
        // "grand-master" is not among them and becomes empty.
        QCOMPARE(role(0, MemberListModel::RankSlugRole).toString(), u"maestro"_s);
        QCOMPARE(role(1, MemberListModel::RankSlugRole).toString(), QString());
        QCOMPARE(role(0, MemberListModel::SoulmateLineRole).toString(), u"42 in common (87.5%)"_s);
        // A missing common count reads as 0, and a whole percentage loses its decimal: 87.0
        // becomes "87%", while 87.5 keeps it.
        QCOMPARE(role(1, MemberListModel::SoulmateLineRole).toString(), u"0 in common (87%)"_s);
        QCOMPARE(role(2, MemberListModel::SoulmateLineRole).toString(), QString());
        QVERIFY(role(0, MemberListModel::OnlineRole).toBool());
    }

    // A profile opens with a copy of the members loaded at that moment and the tapped index.
    void carouselIsACopy()
    {
        _site->addDirectory(300);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        QString opened;
        std::optional<PublicProfileRouteExtra> handed;
        // Replaces the navigation to the profile, so the test sees exactly what would be handed
        // over.
        members->setProfileOpener([&](const QString &username, const PublicProfileRouteExtra &extra) {
            opened = username;
            handed = extra;
        });
        members->openMember(1);
        // Checked before the first dereference: if the opener was not called, the test ends here.
        QVERIFY(handed);
        const QString second = members->members()->members().value(1).username;
        QCOMPARE(opened, second);
        QCOMPARE(handed->carouselIndex.toInt(), 1);
        QCOMPARE(handed->initialTab, 0);
        QCOMPARE(handed->user.value<ReelmondeUser>().username, second);
        QCOMPARE(handed->carouselUsers.toList().size(), 128);
        // The list grows to 256 while the copy handed over stays at 128, so an open carousel does
        // not change under its reader.
        members->scrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(members->members()->size(), 256);
        QCOMPARE(handed->carouselUsers.toList().size(), 128);
        // The rows run from 0 to 255, so 256 is one past the end. The opener is not called and the
        // recorded index is still 1.
        members->openMember(256);
        QCOMPARE(handed->carouselIndex.toInt(), 1);
    }

    // The layout choice is stored and read by the next directory.
    void layoutIsRemembered()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(members->gridView());
        QVERIFY(settled());
        members->toggleLayout();
        QVERIFY(!members->gridView());
        // Read through a new preferences object, so the value comes from the store and not from
        // the controller.
        QVERIFY(!UserPreferences().getMembersListGridView());
        // Replaces the controller, after which `members` points at a deleted one; the lines below
        // go through `_members` instead.
        QVERIFY(open()->gridView() == false);
        QVERIFY(settled());
        _members->toggleLayout();
        // The third controller finds the grid again, which also leaves the stored choice as the
        // test found it.
        QVERIFY(open()->gridView());
        QVERIFY(settled());
    }

    // The four ways a request goes wrong, and the other failures.
    void serverError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The site's "Not for you." is not shown: the expected text is the one for a missing
        // permission.
        QTest::newRow("site text") << 403 << QByteArray(R"({"code":"members_refused","message":"Not for you."})")
                                   << u"You do not have permission to do this"_s;
        // An empty expected text means that some text has to appear, without fixing which.
        QTest::newRow("server error") << 500 << QByteArray("oops") << QString();
    }
    void serverError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        _site->addDirectory(50);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        MembersListController *members = open();
        QVERIFY(settled());
        QCOMPARE(members->members()->size(), int(_site->sample.members.size()));
        // Serves a single request, after which the sample site answers again; the second reload
        // below depends on that.
        _site->site.routeOnce("GET", MembersDirectorySite::usersPath(),
                              ScriptedResponse::raw(status, body, "application/json"));
        members->reload();
        // Checked before the event loop runs: a reload puts the loading body in place of the
        // members immediately.
        QCOMPARE(members->body(), MembersListController::Body::Loading);
        QVERIFY(settled());
        QCOMPARE(members->body(), MembersListController::Body::Failure);
        QVERIFY(!members->errorText().isEmpty());
        if (!text.isEmpty())
            QCOMPARE(members->errorText(), text);
        // The failed answer's empty list replaces the members, and paging is off.
        QCOMPARE(members->members()->size(), 0);
        QVERIFY(!members->hasMore());
        members->reload();
        QVERIFY(settled());
        QCOMPARE(members->body(), MembersListController::Body::Members);
    }

    // A further page that fails stops paging and keeps the members and the title's total.
    void failedFurtherPageKeepsTheTotal()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        _site->site.route("GET", MembersDirectorySite::usersPath(), [](const RecordedRequest &request) {
            // Page 2 fails although the first answer promised three pages, so `hasMore` turning
            // false can come only from the failure.
            if (request.queryValue(u"page"_s) == u"2")
                return ScriptedResponse::raw(500, "oops");
            return MembersDirectorySite::membersPage(128, 3, 300, u"m"_s);
        });
        MembersListController *members = open();
        QVERIFY(settled());
        members->scrolled(1000, 1000);
        QVERIFY(settled());
        QCOMPARE(members->members()->size(), 128);
        // The total comes from the last page that succeeded, not from the 128 members held.
        QCOMPARE(members->title(), u"Members (300)"_s);
        QVERIFY(!members->hasMore());
        QCOMPARE(members->body(), MembersListController::Body::Members);
        members->scrolled(1000, 1000);
        letTimePass(50);
        // Page 1 and the failed page 2. Unlike a reload, scrolling to the end again does not
        // retry.
        QCOMPARE(loads().size(), 2);
    }

    void signedOutAsksNothing()
    {
        // There is no `signIn` in this test, and clearing the token makes the state explicit
        // before the controller is opened.
        _site->state->setAuthToken(QString());
        MembersListController *members = open();
        QVERIFY(settled());
        QCOMPARE(members->body(), MembersListController::Body::Failure);
        QCOMPARE(members->errorText(), u"An error has occurred. Please try again"_s);
        // The failure is decided locally, before anything is sent.
        QVERIFY(loads().isEmpty());
    }

    void deletedMidRequest()
    {
        QVERIFY(_site->signIn(u"cinefilo"_s));
        _site->site.route("GET", MembersDirectorySite::usersPath(),
                          MembersDirectorySite::membersPage(3, 1, 3, u"m"_s)
                              .after(std::chrono::milliseconds(reelmonde::test::scaledMs(150))));
        open();
        // The request has to be in flight before the controller is deleted, or no answer would be
        // left to come back.
        QVERIFY(waitFor([this] { return loads().size() == 1; }));
        // The tester goes first, because it watches the model that the controller owns.
        _tester.reset();
        _members.reset();
        // Outlasts the 150 ms delay, so the answer comes due with nobody left to take it. Getting
        // through this wait is what the test checks.
        letTimePass(300);
    }

    void timeOut_data()
    {
        QTest::addColumn<bool>("further");
        QTest::newRow("first page") << false;
        QTest::newRow("further page") << true;
    }
    void timeOut()
    {
        QFETCH(bool, further);
        QVERIFY(_site->signIn(u"cinefilo"_s));
        // For the further page, page 1 has to succeed so that there is something to scroll; all
        // other requests hang.
        _site->site.route("GET", MembersDirectorySite::usersPath(), [further](const RecordedRequest &request) {
            if (further && request.queryValue(u"page"_s) == u"1")
                return MembersDirectorySite::membersPage(128, 2, 200, u"m"_s);
            return ScriptedResponse::hang();
        });
        MembersListController *members = open(u"all"_s, false);
        // Set before `start`, so that it applies to the first request too.
        members->setRequestTimeout(std::chrono::milliseconds(reelmonde::test::scaledMs(200)));
        members->start();
        QVERIFY(settled());
        // A time-out on a further page is handled as any failed further page: members and body
        // stay, and paging stops. On the first page there is nothing to keep, so the failure fills
        // the body.
        if (further) {
            members->scrolled(1000, 1000);
            QVERIFY(members->loadingMore());
            QVERIFY(settled());
            QCOMPARE(members->members()->size(), 128);
            QVERIFY(!members->hasMore());
            QCOMPARE(members->body(), MembersListController::Body::Members);
            return;
        }
        QCOMPARE(members->body(), MembersListController::Body::Failure);
        QVERIFY(!members->errorText().isEmpty());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestMembersList)
#include "test_members_list.moc"
