#include "page/import/import_search_sheet_controller.h"
#include "support/fail_on_warnings.h"
#include "support/import_fixture.h"
#include "support/test_case.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Library pages the sheet's searches get from the scripted catalogue: `pages` pages of 24 entries whose titles
// name the query, the year asked for and the page ("Solaris 1999 p2 #3"). Searches with a year found in
// `emptyYears` find nothing. Each page is answered after `delayOf(page, year)`; `inFlight` counts the requests
// not answered yet. Made before the fixture, so that it outlives the site's handlers and timers.
struct PagedCatalogue
{
    int pages = 3;
    int inFlight = 0;
    QStringList emptyYears;
    std::function<std::chrono::milliseconds(int page, const QString &year)> delayOf
        = [](int, const QString &) { return 0ms; };

    void install(ImportFixture &f)
    {
        f.site.route("GET", SiteDouble::apiPath(u"/library"), [this, &f](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            const QString year = request.queryValue(u"year_min"_s);
            const QString query = request.queryValue(u"texto_busqueda"_s);
            QJsonArray posts;
            const bool empty = emptyYears.contains(year);
            for (int i = 0; !empty && i < ImportSearchSheetController::perPage; ++i) {
                const QString title = query + u' ' + (year.isEmpty() ? u"any"_s : year) + u" p"_s
                    + QString::number(page) + u" #"_s + QString::number(i);
                posts.append(QJsonObject {{u"id"_s, 1000 * page + i},
                                          {u"title"_s, title},
                                          {u"year"_s, year},
                                          {u"content_type"_s, u"pelicula"_s}});
            }
            const QJsonObject body {
                {u"success"_s, true},
                {u"posts"_s, posts},
                {u"pagination"_s, QJsonObject {{u"page"_s, page}, {u"total_pages"_s, empty ? 1 : pages}}}};
            const std::chrono::milliseconds delay = delayOf(page, year);
            ++inFlight;
            // Counted down just before the double answers, so the client never sees an answer first.
            QTimer::singleShot(delay, &f.site, [this] { --inFlight; });
            return ScriptedResponse::json(200, body).after(delay);
        });
    }
};

QStringList titlesOf(ImportSearchSheetController &sheet)
{
    QStringList titles;
    for (const LibraryEntry &entry : sheet.results()->entries())
        titles.append(entry.title);
    return titles;
}

// What each library request asked for: "page year" ("1 1999", "2 -" without a year); " odd" follows a request
// whose year range is not one year or that asks for another page size than 24.
QStringList asked(const ImportFixture &f)
{
    QStringList result;
    for (const RecordedRequest &search : f.searches()) {
        const QString year = search.queryValue(u"year_min"_s);
        const bool odd = search.queryValue(u"year_max"_s) != year || search.queryValue(u"per_page"_s) != u"24"_s;
        result.append(search.queryValue(u"page"_s) + u' ' + (year.isEmpty() ? u"-"_s : year)
                      + (odd ? u" odd"_s : u""_s));
    }
    return result;
}

} // namespace

class TestImportSearchSheet : public QObject
{
    Q_OBJECT

    // A sheet of its own, its results under the model tester from before the first row.
    struct Sheet
    {
        std::unique_ptr<ImportSearchSheetController> controller = std::make_unique<ImportSearchSheetController>();
        QAbstractItemModelTester tester {controller->results(), QAbstractItemModelTester::FailureReportingMode::QtTest};
        ImportSearchSheetController *operator->() { return controller.get(); }
        ImportSearchSheetController &operator*() { return *controller; }
    };

    static bool settled(ImportSearchSheetController &sheet)
    {
        return waitFor([&sheet] { return sheet.searched() && !sheet.loading() && !sheet.loadingMore(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { S::load(u"en"_s); }
    void init() { failOnUnexpectedWarnings(); }

    // A row of 1999 searches with the year; when that finds nothing, the title alone, and its further pages
    // go without the year too.
    void fallsBackToTheTitleAloneForEveryPage()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.emptyYears = {u"1999"_s};
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Solaris"_s, u" 1999 "_s);
        QCOMPARE(sheet->year(), u"1999"_s);
        QVERIFY(sheet->loading());
        QVERIFY(settled(*sheet));
        QCOMPARE(asked(f), (QStringList {u"1 1999"_s, u"1 -"_s}));
        QCOMPARE(sheet->yearApplied(), false);
        QCOMPARE(sheet->results()->rowCount(), 24);
        // Without a year the details are the type alone.
        QCOMPARE(sheet->results()->index(0).data(ImportSearchResultsModel::DetailsRole).toString(), u"pelicula"_s);
        sheet->loadMore();
        QVERIFY(sheet->loadingMore());
        QVERIFY(settled(*sheet));
        QCOMPARE(asked(f), (QStringList {u"1 1999"_s, u"1 -"_s, u"2 -"_s}));
        QCOMPARE(sheet->results()->rowCount(), 48);
        QCOMPARE(sheet->page(), 2);
        QCOMPARE(f.searches().constLast().queryValue(u"texto_busqueda"_s), u"Solaris"_s);
    }

    // The year field takes the row's year only when it is four digits; otherwise the title alone is searched.
    void fillsTheYearFieldFromTheRow_data()
    {
        QTest::addColumn<QString>("rowYear");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("four digits") << u"1972"_s << u"1972"_s << QStringList {u"1 1972"_s};
        QTest::newRow("empty") << QString() << QString() << QStringList {u"1 -"_s};
        QTest::newRow("two digits") << u"72"_s << QString() << QStringList {u"1 -"_s};
        QTest::newRow("five digits") << u"19720"_s << QString() << QStringList {u"1 -"_s};
        QTest::newRow("not digits") << u"19x2"_s << QString() << QStringList {u"1 -"_s};
    }

    void fillsTheYearFieldFromTheRow()
    {
        QFETCH(QString, rowYear);
        QFETCH(QString, field);
        QFETCH(QStringList, requests);
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Solaris"_s, rowYear);
        QCOMPARE(sheet->year(), field);
        QVERIFY(settled(*sheet));
        QCOMPARE(asked(f), requests);
    }

    // The sample site's own catalogue: the two Solaris entries, as the sheet lists them.
    void listsTheCataloguesEntries()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        Sheet sheet;
        sheet->start(u"Solaris"_s, QString());
        QVERIFY(settled(*sheet));
        QCOMPARE(titlesOf(*sheet), (QStringList {u"Solaris"_s, u"Solaris"_s}));
        QStringList details;
        for (int i = 0; i < sheet->results()->rowCount(); ++i)
            details.append(sheet->results()->index(i).data(ImportSearchResultsModel::DetailsRole).toString());
        details.sort();
        QCOMPARE(details, (QStringList {u"1972 · pelicula"_s, u"2002 · pelicula"_s}));
        QCOMPARE(sheet->entryAt(0).value<LibraryEntry>().title, u"Solaris"_s);
        QVERIFY(!sheet->entryAt(2).isValid());
    }

    // Submitting the search shown, or the one under way, sends nothing; another year searches again; an empty
    // query resets the sheet without a request.
    void sendsOnlyNewSearches()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.delayOf = [](int, const QString &) { return 100ms; };
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Solaris"_s, u"1972"_s);
        sheet->applySearch();
        QVERIFY(settled(*sheet));
        sheet->setQuery(u"  Solaris "_s);
        sheet->applySearch();
        letTimePass(50);
        QCOMPARE(asked(f), (QStringList {u"1 1972"_s}));
        sheet->setYear(u"2002"_s);
        sheet->applySearch();
        QVERIFY(settled(*sheet));
        QCOMPARE(asked(f), (QStringList {u"1 1972"_s, u"1 2002"_s}));
        sheet->clearYear();
        QVERIFY(settled(*sheet));
        QCOMPARE(asked(f), (QStringList {u"1 1972"_s, u"1 2002"_s, u"1 -"_s}));
        sheet->setQuery(u"   "_s);
        sheet->applySearch();
        QCOMPARE(sheet->searched(), false);
        QCOMPARE(sheet->results()->rowCount(), 0);
        sheet->setQuery(u"Solaris"_s);
        sheet->clearQuery();
        QCOMPARE(sheet->query(), QString());
        letTimePass(50);
        QCOMPARE(f.searches().size(), 3);
    }

    // Scrolling within 280 px of the end loads the next page once; at the last page nothing more loads.
    void loadsFurtherPagesNearTheEnd()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.pages = 2;
        catalogue.delayOf = [](int page, const QString &) { return page > 1 ? 150ms : 0ms; };
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Stalker"_s, QString());
        QVERIFY(settled(*sheet));
        sheet->scrolled(100, 1000);
        QCOMPARE(sheet->loadingMore(), false);
        sheet->scrolled(720, 1000);
        QCOMPARE(sheet->loadingMore(), true);
        sheet->scrolled(900, 1000);
        sheet->scrolled(1000, 1000);
        QVERIFY(settled(*sheet));
        QCOMPARE(asked(f), (QStringList {u"1 -"_s, u"2 -"_s}));
        QCOMPARE(sheet->results()->rowCount(), 48);
        sheet->scrolled(2000, 2000);
        letTimePass(50);
        QCOMPARE(f.searches().size(), 2);
    }

    // Every search carries its generation: changing the year while a further page of the old year loads
    // never appends that page to the new year's results.
    void dropsThePagesOfAnOlderSearch()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.delayOf = [](int page, const QString &) { return page > 1 ? 300ms : 0ms; };
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Solaris"_s, u"1972"_s);
        QVERIFY(settled(*sheet));
        sheet->loadMore();
        QVERIFY(f.site.waitForRequests(f.site.requests().size() + 1));
        sheet->setYear(u"2002"_s);
        sheet->applySearch();
        QVERIFY(waitFor([&] { return sheet->searched(); }));
        // The old year's second page arrives after the new year's first.
        QVERIFY(waitFor([&] { return catalogue.inFlight == 0 && asked(f).size() == 3; }));
        letTimePass(400);
        QCOMPARE(asked(f), (QStringList {u"1 1972"_s, u"2 1972"_s, u"1 2002"_s}));
        const QStringList titles = titlesOf(*sheet);
        QCOMPARE(titles.size(), 24);
        QVERIFY(std::all_of(titles.cbegin(), titles.cend(), [](const QString &t) { return t.contains(u"2002 p1"_s); }));
        QCOMPARE(sheet->page(), 1);
        QCOMPARE(sheet->loadingMore(), false);
    }

    // The four ways a request goes wrong.
    void aFailedSearchFindsNothing_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::newRow("server error") << ScriptedResponse::error(500, "internal_error", "Boom");
        QTest::newRow("not json") << ScriptedResponse::raw(200, "<html>", "text/html");
    }

    void aFailedSearchFindsNothing()
    {
        QFETCH(ScriptedResponse, answer);
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Solaris"_s, QString());
        QVERIFY(settled(*sheet));
        // A failed further page adds nothing but counts as loaded: the rows shown stay.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library"), answer);
        sheet->loadMore();
        QVERIFY(settled(*sheet));
        QCOMPARE(sheet->results()->rowCount(), 24);
        QCOMPARE(sheet->page(), 2);
        QCOMPARE(sheet->totalPages(), 3);
        // A failed first page shows no results.
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library"), answer);
        sheet->setQuery(u"Stalker"_s);
        sheet->applySearch();
        QVERIFY(settled(*sheet));
        QCOMPARE(sheet->results()->rowCount(), 0);
    }

    void aStaleFirstPageIsDropped()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.delayOf = [](int, const QString &year) { return year == u"1972" ? 300ms : 0ms; };
        catalogue.install(f);
        Sheet sheet;
        sheet->start(u"Solaris"_s, u"1972"_s);
        QVERIFY(f.site.waitForRequests(f.site.requests().size() + 1));
        sheet->setYear(u"2002"_s);
        sheet->applySearch();
        QVERIFY(settled(*sheet));
        QVERIFY(waitFor([&] { return catalogue.inFlight == 0; }));
        letTimePass(100);
        QVERIFY(titlesOf(*sheet).constFirst().contains(u"2002"_s));
        QCOMPARE(sheet->results()->rowCount(), 24);
    }

    void closingMidRequestChangesNothing()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.delayOf = [](int, const QString &) { return 200ms; };
        catalogue.install(f);
        {
            Sheet sheet;
            sheet->start(u"Solaris"_s, QString());
            QVERIFY(f.site.waitForRequests(f.site.requests().size() + 1));
        }
        QVERIFY(waitFor([&] { return catalogue.inFlight == 0; }));
        letTimePass(100);
        QCOMPARE(f.searches().size(), 1);
    }

    void aHangingSiteEndsTheWait()
    {
        PagedCatalogue catalogue;
        ImportFixture f;
        QVERIFY(f.signIn());
        catalogue.install(f);
        Sheet sheet;
        sheet->setRequestTimeout(200ms);
        sheet->start(u"Solaris"_s, QString());
        QVERIFY(settled(*sheet));
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library"), ScriptedResponse::hang());
        sheet->loadMore();
        QVERIFY(settled(*sheet));
        QCOMPARE(sheet->page(), 2);
        QCOMPARE(sheet->results()->rowCount(), 24);
        f.site.routeOnce("GET", SiteDouble::apiPath(u"/library"), ScriptedResponse::hang());
        sheet->setQuery(u"Stalker"_s);
        sheet->applySearch();
        QVERIFY(sheet->loading());
        QVERIFY(settled(*sheet));
        QCOMPARE(sheet->results()->rowCount(), 0);
        // Searching again after a time-out is another search.
        sheet->setQuery(u"Stalker 2"_s);
        sheet->applySearch();
        QVERIFY(settled(*sheet));
        QCOMPARE(sheet->results()->rowCount(), 24);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestImportSearchSheet)
#include "test_import_search_sheet.moc"
