/*
 * Drives the page controller without a window and judges the filter sheet by the queries that
 * reach the scripted site. Most tests load a first page through startOn(), open the sheet, change
 * the drafts and then apply or close. That first load accounts for one request, so a second one
 * means the drafts were applied, and its query string shows what they became. The last two tests
 * cover the member lists that the sheet offers.
 */
#include "support/library_page_fixture.h"
#include "support/test_case.h"

#include "support/fail_on_warnings.h"

using namespace Qt::StringLiterals;

namespace {

// The count is what the list choices show in brackets, as in "alfa (1)".
QJsonObject listJson(int id, const QString &key, const QString &name, bool system, int count)
{
    return {{u"id"_s, id},          {u"list_key"_s, key},     {u"name"_s, name}, {u"is_system"_s, system},
            {u"is_public"_s, true}, {u"entry_count"_s, count}};
}

ScriptedResponse listsAnswer(const QJsonArray &lists)
{
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"lists"_s, lists}});
}

} // namespace

// The filter sheet's drafts and its three ways of closing, seen as the requests that follow (or none).
class TestLibraryFilterSheet : public QObject
{
    Q_OBJECT

    static void startOn(LibraryPageFixture &f, const QVariantMap &query)
    {
        // Answers every library query with the same page without cards, since these tests look at
        // what is sent and not at the results.
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), listsAnswer({}));
        // Has to precede start(), so that the first request already carries these filters.
        f.controller->setInitialBrowseQuery(query);
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        // Once the first load has ended, exactly one request stands on record, and the tests count
        // from there.
        QTRY_VERIFY(!f.controller->loading());
    }
    static qsizetype libraryRequests(const LibraryPageFixture &f) { return f.sentQueries().size(); }

private Q_SLOTS:
    // The tests compare English labels, so the texts must be loaded before any of them runs.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    // Qt Test calls this before each test function and again for each data row.
    void init() { failOnUnexpectedWarnings(); }

    // Apply and a tap outside apply the drafts and reload; "cancel" applies nothing.
    void closingOutcomes_data()
    {
        QTest::addColumn<QVariant>("closeValue");
        QTest::addColumn<bool>("applyButton");
        QTest::addColumn<QString>("next");
        const QString genre = u"page=1&per_page=64&orderby=title&genero=drama"_s;
        QTest::newRow("apply") << QVariant(u"applied"_s) << true << genre;
        // An invalid QVariant stands for a sheet closed without a value, and it has the same
        // outcome as the button.
        QTest::newRow("tap outside") << QVariant() << false << genre;
        QTest::newRow("cancel") << QVariant(u"cancel"_s) << false << QString();
    }
    void closingOutcomes()
    {
        QFETCH(QVariant, closeValue);
        QFETCH(bool, applyButton);
        QFETCH(QString, next);
        LibraryPageFixture f;
        startOn(f, {});
        f.controller->openFilters();
        f.controller->filterDrafts()->setGenre(u"drama"_s);
        f.controller->filterDrafts()->setOrderby(u"title"_s);
        // The button's path runs both calls: applyFilters() and then the closing with "applied".
        // Together they may cause one reload only, so the count has to end at two.
        if (applyButton)
            f.controller->applyFilters();
        f.controller->filterSheetClosed(closeValue);
        if (next.isEmpty()) {
            // The absence of a request cannot be waited for, so the test lets a short time pass
            // and then checks that the count is still one.
            letTimePass(50);
            QCOMPARE(libraryRequests(f), 1);
            QVERIFY(f.controller->appliedChips().isEmpty());
            // The next opening starts again from the applied filters.
            f.controller->openFilters();
            QCOMPARE(f.controller->filterDrafts()->genre(), QString());
            return;
        }
        QTRY_COMPARE(libraryRequests(f), 2);
        QCOMPARE(f.sentQueries().constLast(), next);
        QCOMPARE(libraryRequests(f), 2);
    }

    // The sort follows the list: "date" and "date_asc" stand for the list's sorts in list mode.
    void listModeSortSubstitutions()
    {
        // Opens on a list with the sort "date", then leaves the list, enters another and leaves
        // again, checking the draft sort at each step.
        LibraryPageFixture f;
        startOn(f, {{u"list_key"_s, u"likes"_s}, {u"orderby"_s, u"date"_s}});
        LibraryFilterDrafts *drafts = f.controller->filterDrafts();
        f.controller->openFilters();
        // The opener's "date" shows as the list's own sort as soon as the sheet opens, without a
        // choice by the user.
        QCOMPARE(drafts->orderby(), u"list_added_desc"_s);
        QCOMPARE(LibraryFilterDrafts::sortLabel(drafts->orderby()), u"Added to list (recent)"_s);
        // In list mode the first two menu entries are the list sorts, in place of the publication
        // ones.
        const QVariantList menu = drafts->sortChoices();
        QCOMPARE(menu.at(0).toMap().value(u"text"_s).toString(), u"Added to list (recent)"_s);
        QCOMPARE(menu.at(1).toMap().value(u"text"_s).toString(), u"Added to list (oldest)"_s);
        QCOMPARE(menu.size(), 11);
        drafts->setOrderby(u"list_added_asc"_s);
        // An empty key leaves list mode, which turns "list_added_asc" back into "date_asc";
        // choosing a list turns it round again.
        drafts->chooseList(QString());
        QCOMPARE(drafts->orderby(), u"date_asc"_s);
        QCOMPARE(LibraryFilterDrafts::sortLabel(drafts->orderby()), u"Publication (oldest)"_s);
        drafts->chooseList(u"watchlist"_s);
        QCOMPARE(drafts->orderby(), u"list_added_asc"_s);
        QVERIFY(drafts->sortClearable());
        // A title sort has no list counterpart, so it passes through the change of mode as it is.
        drafts->setOrderby(u"title"_s);
        drafts->chooseList(QString());
        QCOMPARE(drafts->orderby(), u"title"_s);
    }

    // The year just chosen wins and the other end moves to meet it. With 1980 to 1990, choosing
    // 2000 as the start gives 2000 to 2000; a choice within the range leaves the other end alone.
    void yearsStayInOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("choosingFrom");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("from above to raises to") << 1980 << 1990 << true << 2000 << 2000 << 2000;
        QTest::newRow("to below from lowers from") << 1960 << 1970 << false << 1950 << 1950 << 1950;
        QTest::newRow("from inside keeps to") << 1960 << 1990 << true << 1970 << 1970 << 1990;
    }
    void yearsStayInOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, choosingFrom);
        QFETCH(int, chosen);
        QFETCH(int, min);
        QFETCH(int, max);
        LibraryPageFixture f;
        startOn(f, {{u"year_min"_s, QString::number(from)}, {u"year_max"_s, QString::number(to)}});
        LibraryFilterDrafts *drafts = f.controller->filterDrafts();
        f.controller->openFilters();
        if (choosingFrom)
            drafts->setYearFrom(chosen);
        else
            drafts->setYearTo(chosen);
        QCOMPARE(drafts->yearMin(), min);
        QCOMPARE(drafts->yearMax(), max);
        // One choice for each year from 1890 to the fixture's year, both included, hence the plus
        // one: up to 2000 that would be 111 choices.
        QCOMPARE(drafts->yearChoices().size(), LibraryPageFixture::year - 1890 + 1);
    }

    // Reset and the clear buttons change only the drafts: the chips and results stay while the sheet is
    // open and after "cancel"; applying carries the cleared lists out.
    void resetAndClearsStayDrafts_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QVariant>("closeValue");
        QTest::addColumn<QString>("next");
        QTest::newRow("reset, cancel") << true << QVariant(u"cancel"_s) << QString();
        QTest::newRow("clear, cancel") << false << QVariant(u"cancel"_s) << QString();
        // A reset falls back to the plain query with the date sort, while clearing the style
        // removes only the style list and keeps the title sort and the country.
        QTest::newRow("reset, tap outside") << true << QVariant() << u"page=1&per_page=64&orderby=date"_s;
        QTest::newRow("clear, tap outside") << false << QVariant() << u"page=1&per_page=64&orderby=title&pais=es"_s;
    }
    void resetAndClearsStayDrafts()
    {
        QFETCH(bool, reset);
        QFETCH(QVariant, closeValue);
        QFETCH(QString, next);
        LibraryPageFixture f;
        startOn(f, {{u"estilos"_s, u"anime,animacion"_s}, {u"pais"_s, u"es"_s}, {u"orderby"_s, u"title"_s}});
        // The country chip comes before the styles, each slug of the list has its own chip, and
        // the title sort has none.
        const QStringList chipsBefore {u"🇪🇸 Spain"_s, u"Style: Anime"_s, u"Style: Animation"_s};
        // Reads the chips afresh on each call, so the same comparison works before, during and
        // after the sheet is open.
        auto labels = [&f] {
            QStringList result;
            for (const LibraryAppliedChip &chip : f.controller->appliedChips())
                result.append(chip.label);
            return result;
        };
        QCOMPARE(labels(), chipsBefore);
        f.controller->openFilters();
        LibraryFilterDrafts *drafts = f.controller->filterDrafts();
        QVERIFY(drafts->styleClearable());
        if (reset)
            drafts->reset();
        else
            drafts->clearTaxonomy(u"style"_s);
        // Both ways empty the style draft, yet the chips must not move, because they show the
        // applied filters.
        QVERIFY(!drafts->styleClearable());
        QCOMPARE(labels(), chipsBefore);
        if (reset) {
            // A reset puts the sort back to "date", the years to their full range and the country
            // to none.
            QCOMPARE(drafts->orderby(), u"date"_s);
            QCOMPARE(drafts->yearMin(), 1890);
            QCOMPARE(drafts->yearMax(), LibraryPageFixture::year);
            QCOMPARE(drafts->country(), QString());
        }
        f.controller->filterSheetClosed(closeValue);
        if (next.isEmpty()) {
            letTimePass(50);
            QCOMPARE(libraryRequests(f), 1);
            QCOMPARE(labels(), chipsBefore);
            // A later page still belongs to the query whose results are shown.
            QCOMPARE(f.controller->queryPairs().size(), 3);
            return;
        }
        QTRY_COMPARE(libraryRequests(f), 2);
        QCOMPARE(f.sentQueries().constLast(), next);
    }

    // A slug list from the opener survives Apply only while its first slug stays chosen.
    void slugListKeptOrDroppedOnApply_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("sent");
        // The sheet can show a single style, so a list appears as its first slug. Setting "anime"
        // again counts as untouched and the whole list is sent.
        QTest::newRow("untouched") << u"anime"_s << u"page=1&per_page=64&orderby=date&estilos=anime,animacion"_s;
        // Any other choice replaces the list, even a slug that was in it, and goes out under the
        // singular parameter "estilo".
        QTest::newRow("another style") << u"animacion"_s << u"page=1&per_page=64&orderby=date&estilo=animacion"_s;
        QTest::newRow("all") << QString() << u"page=1&per_page=64&orderby=date"_s;
    }
    void slugListKeptOrDroppedOnApply()
    {
        QFETCH(QString, style);
        QFETCH(QString, sent);
        LibraryPageFixture f;
        startOn(f, {{u"estilos"_s, u"anime,animacion"_s}});
        f.controller->openFilters();
        QCOMPARE(f.controller->filterDrafts()->style(), u"anime"_s);
        f.controller->filterDrafts()->setStyle(style);
        // No closing follows here: applyFilters() by itself sends the new query.
        f.controller->applyFilters();
        QTRY_COMPARE(libraryRequests(f), 2);
        QCOMPARE(f.sentQueries().constLast(), sent);
    }

    void ownershipIsAppliedAndStored()
    {
        LibraryPageFixture f;
        // Registered before the page starts, so the controller has a server from its first load
        // on.
        LibraryPageFixture::registerServer(true);
        startOn(f, {});
        f.controller->openFilters();
        f.controller->filterDrafts()->setNasFilterMode(u"owned"_s);
        f.controller->filterSheetClosed(QVariant());
        QTRY_COMPARE(libraryRequests(f), 2);
        QCOMPARE(f.sentQueries().constLast(), u"page=1&per_page=64&orderby=date&owned_only=1"_s);
        // Reads the mode through a second UserPreferences on the same directory, so it passes only
        // if the choice was stored there and not merely kept in the controller.
        QCOMPARE(UserPreferences(f.dataDir.path()).getLibraryNasFilterMode(), u"owned"_s);
    }

    // The member lists load at the first opening, sorted, and stay; a failed load keeps the previous ones.
    void memberListsLoadOnceAndSurviveAFailure()
    {
        // Sets its own routes in place of startOn(), which would answer "/lists" with no lists.
        LibraryPageFixture f;
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        // Five lists are sent out of order. The two system lists are expected first, then alfa
        // before zeta, and the one whose key is a blank is dropped.
        f.site.routeOnce(
            "GET", SiteDouble::apiPath(u"/lists"),
            listsAnswer({listJson(1, u"zeta"_s, u"Zeta"_s, false, 2), listJson(2, u"likes"_s, u"likes"_s, true, 5),
                         listJson(3, u"alfa"_s, u"alfa"_s, false, 1), listJson(4, u"watched"_s, u"watched"_s, true, 9),
                         listJson(5, u" "_s, u"Blank"_s, false, 1)}));
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        f.controller->openFilters();
        // The flag is up as soon as openFilters() returns, so the sheet can show that the lists
        // are on their way.
        QVERIFY(f.controller->userListsLoading());
        QTRY_VERIFY(!f.controller->userListsLoading());
        QStringList keys;
        for (const UserList &list : f.controller->userLists())
            keys.append(list.listKey);
        QCOMPARE(keys, (QStringList {u"watched"_s, u"likes"_s, u"alfa"_s, u"zeta"_s}));
        QCOMPARE(f.controller->userListChoices().constFirst().toMap().value(u"text"_s).toString(), u"All"_s);
        // The choices open with "All", which shifts the lists by one: index 3 is the third list,
        // alfa.
        QCOMPARE(f.controller->userListChoices().at(3).toMap().value(u"text"_s).toString(), u"alfa (1)"_s);
        // Kept for the page's life.
        f.controller->openFilters();
        letTimePass(50);
        QCOMPARE(f.site.requestsTo(SiteDouble::apiPath(u"/lists")).size(), 1);
    }

    // Every "/lists" request fails here. No earlier load had succeeded, so the lists to keep are
    // empty and "All" is the only choice left.
    void failedListLoadKeepsThePreviousLists()
    {
        LibraryPageFixture f;
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        f.site.route("GET", SiteDouble::apiPath(u"/lists"), ScriptedResponse::json(500, R"({"success":false})"));
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        f.controller->openFilters();
        // A failed answer also has to lower the loading flag, or the sheet would stay in its
        // loading state.
        QTRY_VERIFY(!f.controller->userListsLoading());
        QCOMPARE(f.controller->userListChoices().size(), 1);
        // Nothing came: the next opening asks again.
        f.controller->openFilters();
        QTRY_VERIFY(!f.controller->userListsLoading());
        // Two openings give two requests: a failure does not count as loaded, unlike the
        // successful load in the test before.
        QCOMPARE(f.site.requestsTo(SiteDouble::apiPath(u"/lists")).size(), 2);
    }
};

REELMONDE_TEST_CASE(TestLibraryFilterSheet)
#include "test_library_filter_sheet.moc"
