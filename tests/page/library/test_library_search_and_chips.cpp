/*
 * Checks the library page from the outside: a controller gets a browse query or a user action, and
 * the test compares its chips, texts and stored preferences and the query string of the next
 * request. Most controller tests go through startOn(), which answers the first request and waits
 * for loading to end, so that request 2 belongs to the action under test. Chip removal and search
 * share that pattern. Column counts and the properties for opening a result come from plain
 * functions and are tested by value, without a request.
 */
#include "support/library_page_fixture.h"
#include "support/test_case.h"

#include "page/library/library_grid_metrics.h"
#include "support/fail_on_warnings.h"

using namespace Qt::StringLiterals;

// The library page's search bar, chips, layout switch and result opening, seen as what the controller
// shows and the next request it sends.
class TestLibrarySearchAndChips : public QObject
{
    Q_OBJECT

    // A started page on `query` whose first request was answered with one card.
    static void startOn(LibraryPageFixture &f, const QVariantMap &query)
    {
        f.site.route("GET", LibraryPageFixture::libraryPath(), LibraryPageFixture::page(1, 1, {}));
        // Set before start(), because the first request and the first chips are built from this
        // query.
        f.controller->setInitialBrowseQuery(query);
        f.controller->start();
        QVERIFY(f.waitForRequests(1));
        // Waits until the first answer is handled, so that a later request count reflects the
        // test's own action and not the start.
        QTRY_VERIFY(!f.controller->loading());
    }
    static QStringList labels(const LibraryPageController &controller)
    {
        // Keeps the controller's order, so comparing the result also checks the order of the
        // chips.
        QStringList result;
        for (const LibraryAppliedChip &chip : controller.appliedChips())
            result.append(chip.label);
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init() { failOnUnexpectedWarnings(); }

    void gridColumnsFollowTheWindowWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("compact");
        QTest::addColumn<int>("comfortable");
        // The steps lie at 600, 900 and 1200, each belonging to the wider side: 599 gives 4 and 2
        // columns, 600 gives 6 and 3. Comfortable has half the columns of compact in every row.
        QTest::newRow("599") << qreal(599) << 4 << 2;
        QTest::newRow("600") << qreal(600) << 6 << 3;
        QTest::newRow("899") << qreal(899) << 6 << 3;
        QTest::newRow("900") << qreal(900) << 8 << 4;
        QTest::newRow("1199") << qreal(1199) << 8 << 4;
        QTest::newRow("1200") << qreal(1200) << 10 << 5;
        // Twice the last step still gives 10 and 5, so the count doesn't grow with the width
        // beyond 1200.
        QTest::newRow("2400") << qreal(2400) << 10 << 5;
    }
    void gridColumnsFollowTheWindowWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, compact);
        QFETCH(int, comfortable);
        QCOMPARE(LibraryPageController::gridColumns(u"compact"_s, width), compact);
        QCOMPARE(LibraryPageController::gridColumns(u"comfortable"_s, width), comfortable);
    }

    void listColumnsFollowTheAvailableWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // The rows fit one column for each started 458 units: 458 gives 1, 459 gives 2, 916 gives
        // 2 and 917 gives 3.
        QTest::newRow("984") << qreal(984) << 3;
        QTest::newRow("916") << qreal(916) << 2;
        QTest::newRow("917") << qreal(917) << 3;
        QTest::newRow("458") << qreal(458) << 1;
        QTest::newRow("459") << qreal(459) << 2;
        // A width of 0, as before a layout has been done, must still give one column and not zero.
        QTest::newRow("nothing") << qreal(0) << 1;
    }
    void listColumnsFollowTheAvailableWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(LibraryPageController::listColumns(width), columns);
    }

    // Each applied filter's chip and label, and the request after its delete button.
    void chipLabelsAndTheRequestAfterADeletion_data()
    {
        // `deleted` is the index of the chip to remove and `next` the whole query string expected
        // afterwards; -1 means that nothing is removed and `next` is unused.
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("next");

        // Common start of the expected queries: after a removal the results are asked for from
        // page 1 again. Parameters are compared as one string, so their order counts too.
        const QString p = u"page=1&per_page=64&"_s;
        QTest::newRow("country") << QVariantMap {{u"pais"_s, u"es"_s}} << false << QStringList {u"🇪🇸 Spain"_s} << 0
                                 << p + u"orderby=date"_s;
        QTest::newRow("unknown country shows its text")
            << QVariantMap {{u"pais"_s, u"zz"_s}} << false << QStringList {u"ZZ"_s} << 0 << p + u"orderby=date"_s;
        QTest::newRow("category") << QVariantMap {{u"categoria"_s, u"serie"_s}} << false
                                  << QStringList {u"Category: Series"_s} << 0 << p + u"orderby=date"_s;
        // The readable name travels beside the slug and serves for the label; removing the chip
        // takes both away.
        QTest::newRow("saga with its label")
            << QVariantMap {{u"saga_grupo"_s, u"star-wars"_s}, {u"saga_grupo_nombre"_s, u"Star Wars"_s}} << false
            << QStringList {u"Saga/collection: Star Wars"_s} << 0 << p + u"orderby=date"_s;
        QTest::newRow("only style chip clears list and single")
            << QVariantMap {{u"estilos"_s, u"anime"_s}} << false << QStringList {u"Style: Anime"_s} << 0
            << p + u"orderby=date"_s;
        // The chip at index 0, Drama, is removed by its slug, and "terror" stays in the query as
        // the one remaining value.
        QTest::newRow("first of two genres: the second becomes the single one")
            << QVariantMap {{u"generos"_s, u"drama,terror"_s}} << false
            << QStringList {u"Genre: Drama"_s, u"Genre: Horror"_s} << 0 << p + u"orderby=date&generos=terror"_s;
        // Chips are removed by key and slug, not by position. Deleting the Drama at index 2 also
        // takes the one at index 0, which leaves "terror" alone.
        QTest::newRow("a slug standing twice goes twice")
            << QVariantMap {{u"generos"_s, u"drama,terror,drama"_s}} << false
            << QStringList {u"Genre: Drama"_s, u"Genre: Horror"_s, u"Genre: Drama"_s} << 2
            << p + u"orderby=date&generos=terror"_s;
        QTest::newRow("single subgenre") << QVariantMap {{u"subgenero"_s, u"gore"_s}} << false
                                         << QStringList {u"Subgenre: Gore"_s} << 0 << p + u"orderby=date"_s;
        // Unlike an unknown country, which is shown in capitals, an unknown genre slug appears
        // just as it came.
        QTest::newRow("slug outside the table shows itself")
            << QVariantMap {{u"genero"_s, u"nuevo"_s}} << false << QStringList {u"Genre: nuevo"_s} << 0
            << p + u"orderby=date"_s;
        // Equal bounds shrink to a single year in the label. It is one chip for two parameters, so
        // its removal clears year_min and year_max together.
        QTest::newRow("one year") << QVariantMap {{u"year_min"_s, u"1990"_s}, {u"year_max"_s, u"1990"_s}} << false
                                  << QStringList {u"Year: 1990"_s} << 0 << p + u"orderby=date"_s;
        // The query has no upper bound; the 2026 in the label is filled in for display.
        QTest::newRow("from a year on") << QVariantMap {{u"year_min"_s, u"1990"_s}} << false
                                        << QStringList {u"Year: 1990 - 2026"_s} << 0 << p + u"orderby=date"_s;
        QTest::newRow("age rating") << QVariantMap {{u"edad_recomendada"_s, u"menores_13"_s}} << false
                                    << QStringList {u"Age rating: Under 13 years old (<13)"_s} << 0
                                    << p + u"orderby=date"_s;
        // An unknown rating still gets a chip, labelled "All", so the user can see and remove it.
        QTest::newRow("age rating outside the table")
            << QVariantMap {{u"edad_recomendada"_s, u"x"_s}} << false << QStringList {u"Age rating: All"_s} << 0
            << p + u"orderby=date"_s;
        // Without the flag these filters give no chips at all, hence the empty list and no
        // deletion.
        QTest::newRow("contribution filters need the flag")
            << QVariantMap {{u"rango"_s, u"oro"_s}, {u"audio"_s, u"ingles"_s}} << false << QStringList {} << -1
            << QString();
        // Removing index 1, Audio, must leave the other three untouched. "otro" is labelled "All"
        // yet is still sent as a filter, and the contributor shows the bare id 42.
        QTest::newRow("contribution filters, fixed prefixes")
            << QVariantMap {{u"calidad"_s, u"1080p"_s},
                            {u"audio"_s, u"castellano"_s},
                            {u"subtitulos"_s, u"otro"_s},
                            {u"aportador"_s, u"42"_s}}
            << true
            << QStringList {u"Calidad aporte: 1080p"_s, u"Audio: Castilian Spanish"_s, u"Subtitles: All"_s,
                            u"Aportador: 42"_s}
            << 1 << p + u"orderby=date&calidad=1080p&subtitulos=otro&aportador=42"_s;
        // A sort by list date makes no sense without the list, so it changes to the plain date
        // sort and keeps its direction: list_added_asc becomes date_asc.
        QTest::newRow("list mode leaves with its sort")
            << QVariantMap {{u"list_key"_s, u"likes"_s}, {u"orderby"_s, u"list_added_asc"_s}} << false
            << QStringList {u"Lists: You like this"_s} << 0 << p + u"orderby=date_asc"_s;
    }
    void chipLabelsAndTheRequestAfterADeletion()
    {
        QFETCH(QVariantMap, query);
        QFETCH(bool, vintorium);
        QFETCH(QStringList, chips);
        QFETCH(int, deleted);
        QFETCH(QString, next);
        LibraryPageFixture f;
        // Done before startOn(), since the flag decides whether contribution filters get chips.
        f.signIn(7, vintorium);
        startOn(f, query);
        QCOMPARE(labels(*f.controller), chips);
        if (deleted < 0)
            return;
        const LibraryAppliedChip chip = f.controller->appliedChips().at(deleted);
        // The key names the filter and the slug the value within it, which is what tells two genre
        // chips apart.
        f.controller->removeChip(chip.key, chip.slug);
        QVERIFY(f.waitForRequests(2));
        QCOMPARE(f.sentQueries().constLast(), next);
    }

    void theOwnershipChipIsStoredAsNone()
    {
        LibraryPageFixture f;
        LibraryPageFixture::registerServer(true);
        // Written to the fixture's data directory before the start, so the very first request
        // already has to carry owned_exclude=1.
        UserPreferences(f.dataDir.path()).setLibraryNasFilterMode(u"not_owned"_s);
        startOn(f, {});
        QCOMPARE(labels(*f.controller), QStringList {u"What I don't have"_s});
        QCOMPARE(f.sentQueries().constFirst(), u"page=1&per_page=64&orderby=date&owned_exclude=1"_s);
        f.controller->removeChip(u"nas"_s);
        QVERIFY(f.waitForRequests(2));
        QCOMPARE(f.sentQueries().constLast(), u"page=1&per_page=64&orderby=date"_s);
        // Read through a new UserPreferences object, so the value must really have been stored;
        // removing the chip writes "none" and doesn't just change the page.
        QCOMPARE(UserPreferences(f.dataDir.path()).getLibraryNasFilterMode(), u"none"_s);
    }

    void theListChipNamesTheOpenersListAndOwner()
    {
        LibraryPageFixture f;
        // The list comes through the controller's setters here, not through the browse query, and
        // they must all be called before the start.
        f.controller->setListKey(u"watchlist"_s);
        f.controller->setListTitle(u" Para el finde "_s);
        f.controller->setListOwnerName(u"ana"_s);
        f.controller->setListOwnerId(12);
        startOn(f, {});
        // The title is shown trimmed and the owner by name, while the request identifies the owner
        // by the id 12.
        QCOMPARE(labels(*f.controller), QStringList {u"Lists by ana: Para el finde"_s});
        f.controller->removeChip(u"list"_s);
        QVERIFY(f.waitForRequests(2));
        // Removing the list chip drops the key, the owner id and the list sort at once; the sort
        // returns to "date".
        QCOMPARE(f.sentQueries(),
                 (QStringList {u"page=1&per_page=64&orderby=list_added_desc&list_key=watchlist&"
                               "list_owner_id=12"_s,
                               u"page=1&per_page=64&orderby=date"_s}));
    }

    // The bar's option, text and picked person become the applied search only when it is applied.
    void searchBarAppliesWhatItShows()
    {
        LibraryPageFixture f;
        startOn(f, {});
        f.controller->setDraftSearchOption(u"productoras"_s);
        f.controller->editSearchText(u"  Ghibli  "_s);
        letTimePass(20);
        // Still the one request from the start: choosing an option and typing change the draft
        // without asking the site.
        QCOMPARE(f.site.requests().size(), 1);
        f.controller->applySearch();
        QVERIFY(f.waitForRequests(2));
        // The blanks around "  Ghibli  " are dropped when the search is applied.
        QCOMPARE(f.sentQueries().constLast(),
                 u"page=1&per_page=64&orderby=date&opcion_busqueda=productoras&texto_busqueda=Ghibli"_s);

        f.controller->setDraftSearchOption(u"personas"_s);
        f.controller->pickPerson(525, u"Hayao Miyazaki"_s);
        QCOMPARE(f.controller->searchFieldText(), u"Hayao Miyazaki"_s);
        QVERIFY(f.controller->hasPendingPerson());
        f.controller->applySearch();
        QVERIFY(f.waitForRequests(3));
        // A picked person is sent by id alone; neither the option nor the name in the field goes
        // along as a text search.
        QCOMPARE(f.sentQueries().constLast(), u"page=1&per_page=64&orderby=date&persona_id=525"_s);

        // One more character discards the pick: the typed text is searched.
        f.controller->editSearchText(u"Hayao Miyazakis"_s);
        QVERIFY(!f.controller->hasPendingPerson());
        f.controller->applySearch();
        QVERIFY(f.waitForRequests(4));
        QCOMPARE(f.sentQueries().constLast(),
                 u"page=1&per_page=64&orderby=date&opcion_busqueda=personas&texto_busqueda=Hayao Miyazakis"_s);

        // Needs no applySearch(): clearing sends the request itself and also puts the option back
        // to "title".
        f.controller->clearSearch();
        QVERIFY(f.waitForRequests(5));
        QCOMPARE(f.sentQueries().constLast(), u"page=1&per_page=64&orderby=date"_s);
        QCOMPARE(f.controller->draftSearchOption(), u"title"_s);
        QCOMPARE(f.controller->searchFieldText(), QString());
    }

    void searchFieldKeepsFortyCharacters()
    {
        LibraryPageFixture f;
        startOn(f, {});
        // 50 characters go in and the first 40 places are what the field can hold, so the limit
        // applies to text set by code as well as to short typing.
        f.controller->editSearchText(QString(50, u'a'));
        QCOMPARE(f.controller->searchFieldText().size(), 40);
    }

    // The Layout button offers the next layout; each switch is stored and read by the next page.
    void layoutCycleIsStored()
    {
        LibraryPageFixture f;
        startOn(f, {});
        // Pairs of current and next layout. The last one leads back to "compact", so each step
        // starts where the one before it ended.
        const QList<std::pair<QString, QString>> cycle {
            {u"compact"_s, u"comfortable"_s}, {u"comfortable"_s, u"list"_s}, {u"list"_s, u"compact"_s}};
        for (const auto &step : cycle) {
            QCOMPARE(f.controller->layoutMode(), step.first);
            QCOMPARE(f.controller->nextLayoutMode(), step.second);
            f.controller->cycleLayoutMode();
            QCOMPARE(f.controller->layoutMode(), step.second);
            // Checked after every switch, so the choice is stored at once and not when the page
            // closes.
            QCOMPARE(UserPreferences(f.dataDir.path()).getLibraryLayout(), std::optional<QString>(step.second));
        }
        // Moves on to "comfortable", a value that differs from the "compact" a page starts with
        // here; otherwise the second controller could pass without reading the preference.
        f.controller->cycleLayoutMode();
        LibraryPageController later;
        // A fixed day keeps this controller independent of the system date.
        later.setClock([] { return QDate(LibraryPageFixture::year, 6, 15); });
        later.start();
        QCOMPARE(later.layoutMode(), u"comfortable"_s);
    }

    // A result far down the list opens with its page block and the whole loaded list.
    void openingAFarResult_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("indexInPage");
        QTest::addColumn<int>("blockFirst");
        QTest::addColumn<int>("blockSize");
        // Index 130 with pages of 64: 130 / 64 = 2, so it is page 3; 130 - 128 = 2 is the place in
        // that page. The block starts at index 128, which has id 129.
        QTest::newRow("130 of 192") << 192 << 130 << 3 << 2 << 129 << 64;
        // The last page is short: 150 - 128 leaves 22 entries in the block.
        QTest::newRow("130 of 150") << 150 << 130 << 3 << 2 << 129 << 22;
        QTest::newRow("first") << 150 << 0 << 1 << 0 << 1 << 64;
        // 63 and 64 are the two sides of a page edge: the first is the last place of page 1, the
        // second is place 0 of page 2.
        QTest::newRow("last of a page") << 150 << 63 << 1 << 63 << 1 << 64;
        QTest::newRow("first of the second page") << 150 << 64 << 2 << 0 << 65 << 64;
    }
    void openingAFarResult()
    {
        QFETCH(int, loaded);
        QFETCH(int, index);
        QFETCH(int, page);
        QFETCH(int, indexInPage);
        QFETCH(int, blockFirst);
        QFETCH(int, blockSize);
        QList<LibraryEntry> entries;
        for (int i = 0; i < loaded; ++i) {
            LibraryEntry entry;
            // Ids are the index plus one, so an entry's id tells which position it was taken from.
            entry.id = i + 1;
            entries.append(entry);
        }
        const QVariantMap query {{u"orderby"_s, u"date"_s}, {u"genero"_s, u"drama"_s}};
        const QVariantMap properties = libraryEntryPageAt(entries, index, query, 64);
        QCOMPARE(properties.value(u"entry"_s).value<LibraryEntry>().id, index + 1);
        QCOMPARE(properties.value(u"libraryPage"_s).toInt(), page);
        QCOMPARE(properties.value(u"indexInPage"_s).toInt(), indexInPage);
        const QVariantList block = properties.value(u"pageEntries"_s).toList();
        QCOMPARE(block.size(), blockSize);
        QCOMPARE(block.constFirst().value<LibraryEntry>().id, blockFirst);
        QCOMPARE(properties.value(u"pageSize"_s).toInt(), 64);
        // The query is handed on unchanged, including its sort.
        QCOMPARE(properties.value(u"query"_s).toMap(), query);
        const QVariantList list = properties.value(u"siblingEntries"_s).toList();
        // Besides the page block the whole loaded list goes along, and here the index counts from
        // the start of the list, not of the page.
        QCOMPARE(list.size(), loaded);
        QCOMPARE(list.at(index).value<LibraryEntry>().id, index + 1);
        QCOMPARE(properties.value(u"siblingIndex"_s).toInt(), index);
    }

    void openingOutsideTheResultsGivesNothing()
    {
        const QList<LibraryEntry> entries(3);
        QVERIFY(libraryEntryPageAt(entries, -1, {}, 64).isEmpty());
        // With three entries the last valid index is 2, so an index equal to the size already
        // gives an empty map.
        QVERIFY(libraryEntryPageAt(entries, 3, {}, 64).isEmpty());
        QVERIFY(libraryEntryPageAt({}, 0, {}, 64).isEmpty());
    }

    // The page hands the entry page the browse pairs it sent.
    void theEntryPageGetsTheAppliedQuery()
    {
        LibraryPageFixture f;
        startOn(f, {{u"generos"_s, u"drama"_s}});
        const QVariantMap properties = f.controller->entryPageAt(0);
        // The default sort is added although the query given at the start had none, while page and
        // per_page, which are also sent, are left out.
        QCOMPARE(properties.value(u"query"_s).toMap(),
                 (QVariantMap {{u"orderby"_s, u"date"_s}, {u"generos"_s, u"drama"_s}}));
    }
};

REELMONDE_TEST_CASE(TestLibrarySearchAndChips)
#include "test_library_search_and_chips.moc"
