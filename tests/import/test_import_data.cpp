/*
 * Runs an import from file to posted result against a scripted site and checks both ends: the
 * controller's stage, rows and counts, and the requests and ratings the site holds. A file is read
 * while the page is idle, its rows are searched for in the library, the outcome is reviewed, and
 * applying it posts the matched entries to a migrate path. Tests build their own ImportFixture, so
 * imported data does not carry over between them. Order matters inside a test: sign in before
 * loading, since no search is sent otherwise, and choose the source before the file. ImportPoster
 * is also tested alone on hand-made rows.
 */
#include "import/import_poster.h"
#include "model/library/library_entry.h"
#include "support/fail_on_warnings.h"
#include "support/import_fixture.h"
#include "support/test_case.h"

#include "core/api_error_messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

// When the QML module is linked statically, nothing else refers to its plugin class. This
// reference keeps the linker from dropping it, and with it the `import Reelmonde.Import` that
// qmlSeesTheController() needs.
Q_IMPORT_QML_PLUGIN(Reelmonde_ImportPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Test tables carry their columns as metatypes: ScriptedResponse is a column of
// reportsFailedPosts_data(), the optional string one of buildsListBodies_data(). The macro has to
// stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Turns the last part of a path into the form in which the site records it: "watches" gives the
// site's API path for "/migrate/watches". The same helper installs scripted answers and looks up
// recorded requests, so the two cannot drift apart. An ApiRequest's own path has no such prefix,
// which is why buildsListBodies() writes "/migrate/..." out in full.
QString migratePath(QStringView rest)
{
    const QString path = u"/migrate/"_s + rest;
    return SiteDouble::apiPath(path);
}

// The client's own headers of a request, in the order sent; Qt's stand-in user agent left out (Qt 6.4 adds
// "Mozilla/5.0" to every request that names none, see the request frame's tests).
QList<std::pair<QByteArray, QByteArray>> clientHeaders(const RecordedRequest &request)
{
    // Headers outside these four, such as Host or Content-Length, come from the network layer and
    // are passed over. QByteArray compares case-sensitively, so a header sent in another spelling
    // would be missing from the result and fail the comparison.
    const QList<QByteArray> names {"Authorization", "Content-Type", "Accept", "User-Agent"};
    QList<std::pair<QByteArray, QByteArray>> sent;
    for (const auto &[name, value] : request.headers) {
        // A user agent with any other value stays in the list, so a client that began to name
        // itself would show up as an extra entry in postsEachKindToItsPath().
        if (names.contains(name) && !(name == "User-Agent" && value == "Mozilla/5.0"))
            sent.append({name, value});
    }
    return sent;
}

// Builds an entry to hand to chooseEntry(), as when the member picks one for a row. Only the id
// differs between calls; a test that needs another country sets it afterwards.
LibraryEntry entryWithId(int id)
{
    LibraryEntry entry;
    entry.id = id;
    // The spaces around the title are part of the test: countsAndFiltersTheRows() expects the
    // chosen match to read "Solaris" without them.
    entry.title = u"  Solaris  "_s;
    entry.year = u"2002"_s;
    entry.contentType = u"pelicula"_s;
    entry.country = u"US"_s;
    return entry;
}

} // namespace

// QTest pairs a test with its table by name, so `x()` runs once for each row that `x_data()` adds;
// renaming one means renaming the other. The slots have to stay under Q_SLOTS to be found at all.
class TestImportData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs ahead of the first `_data` slot. Those slots read S::current() while they build the
    // expected messages, so loading has to be finished before any table is filled.
    void initTestCase() { S::load(u"en"_s); }
    // QTest calls init() before each test and again before each row of a table. A test that
    // provokes a warning on purpose therefore announces it with QTest::ignoreMessage() first, as
    // reportsFailedPosts() and reportsAConnectionFailure() do.
    void init() { failOnUnexpectedWarnings(); }

    // The page's QML sees the controller, its rows and the vocabularies.
    void qmlSeesTheController()
    {
        ImportFixture f;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The bindings reduce enums, a list and a model call to plain values that C++ can read
        // back with property(). An enum key missing from ImportTypes would not stop the component
        // from loading: the key would be undefined, the strict comparison false, and the checks on
        // `idle` and `filtersAll` would catch it.
        component.setData(R"(
            import QtQml
            import Reelmonde.Import
            ImportDataController {
                languageCode: "es"
                property bool idle: stage === ImportTypes.Idle
                property int sources: offeredSources.length
                property int rowCount: rows.rowCount()
                property bool filtersAll: statusFilter === ImportTypes.AllRows
                property var kind: fileKind
            })",
                          QUrl(u"qrc:/test/Import.qml"_s));
        // Without a parent the created object belongs to the caller. It is declared after the
        // engine and the component, so it is destroyed before both.
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        QCOMPARE(page->property("idle").toBool(), true);
        QCOMPARE(page->property("sources").toInt(), 3);
        QCOMPARE(page->property("rowCount").toInt(), 0);
        QCOMPARE(page->property("filtersAll").toBool(), true);
        // No file has been read, so the optional kind is empty and has to arrive in QML as null
        // rather than as the first enum value.
        QVERIFY(page->property("kind").isNull());
        // `languageCode` is "es" and gives three sources, yet the text is English: the code
        // decides which sources are offered, while the texts follow what initTestCase() loaded.
        QCOMPARE(page->property("listName").toString(), u"Lists"_s);
    }

    // ---- sources and loading

    void offersFilmaffinityOnlyInSpanish()
    {
        ImportFixture f;
        ImportDataController *page = f.open(u"es"_s);
        QCOMPARE(page->offeredSources().size(), 3);
        page->setSource(ImportSource::Filmaffinity);
        QCOMPARE(page->source(), ImportSource::Filmaffinity);
        QCOMPARE(page->fileExtensions(), (QStringList {u"csv"_s, u"html"_s}));
        // A Letterboxd file read as Filmaffinity is refused. The test needs that message in the
        // banner, because the check after the language change would prove nothing with an empty
        // one.
        f.load(u"letterboxd/watchlist.csv"_s);
        QTRY_VERIFY(!page->error().isEmpty());
        // Leaving Spanish while Filmaffinity is chosen chooses Letterboxd and removes the banner.
        page->setLanguageCode(u"de"_s);
        QCOMPARE(page->offeredSources().size(), 2);
        QCOMPARE(page->source(), ImportSource::Letterboxd);
        QCOMPARE(page->sourceLabel(), u"Letterboxd"_s);
        QCOMPARE(page->error(), QString());
        QCOMPARE(page->fileExtensions(), QStringList {u"csv"_s});
        // Choosing a source that the current language does not offer is ignored, and the choice
        // stays as it was.
        page->setSource(ImportSource::Filmaffinity);
        QCOMPARE(page->source(), ImportSource::Letterboxd);
    }

    // A file read as a Filmaffinity page keeps that source while it is matched or reviewed in another
    // language; back on the idle screen the source offered in that language is chosen.
    void aFileKeepsItsSourceAcrossALanguageChange()
    {
        ImportFixture f;
        ImportDataController *page = f.open(u"es"_s);
        page->setSource(ImportSource::Filmaffinity);
        f.load(u"filmaffinity/movie-ratings.html"_s);
        // Nobody is signed in, so matching sends nothing and may already be over here. Both
        // processing and review will do, since the source has to be kept in either; goBack() then
        // leads to idle from whichever stage was reached.
        QTRY_VERIFY(page->stage() != ImportStage::Idle);
        page->setLanguageCode(u"de"_s);
        QCOMPARE(page->source(), ImportSource::Filmaffinity);
        page->goBack();
        QTRY_COMPARE(page->stage(), ImportStage::Idle);
        QCOMPARE(page->source(), ImportSource::Letterboxd);
    }

    // Joins the name and destination of each map into one line, so the comparison also fixes the
    // order of the files. The names listed are the short ones, "ratings.csv", while the exports
    // read elsewhere carry longer names such as "tmdb-export_ratings_2024-06-01.csv".
    void listsTheAcceptedFiles()
    {
        ImportFixture f;
        ImportDataController *page = f.open();
        page->setSource(ImportSource::Tmdb);
        QCOMPARE(page->instructions(), S::current()->importDescriptionTmdb());
        QStringList lines;
        for (const QVariant &file : page->acceptedFiles())
            lines.append(file.toMap().value(u"name"_s).toString() + u" ("_s
                         + file.toMap().value(u"destination"_s).toString() + u')');
        QCOMPARE(lines,
                 (QStringList {u"ratings.csv (Ratings)"_s, u"favourites.csv (Favorites)"_s,
                               u"watchlist.csv (Watchlist)"_s}));
    }

    // A failed read leaves the page idle with the source chosen and its message in the banner; choosing a
    // source clears it.
    void showsLoadFailuresInIdle_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The file is a proper TMDB export, but it is read with Letterboxd as the source, which
        // does not know the name. The message holds the bare file name without its folder.
        QTest::newRow("unknown name") << u"tmdb/tmdb-export_ratings_2024-06-01.csv"_s
                                      << S::current()->letterboxdErrUnknownFile(
                                             u"tmdb-export_ratings_2024-06-01.csv"_s);
        // "watchlist.csv" is a name Letterboxd accepts, so the import gets past the name and fails
        // at reading, because the folder does not exist.
        QTest::newRow("missing") << u"letterboxd/missing/watchlist.csv"_s
                                 << S::current()->letterboxdErrReadFile(u"No such file"_s);
    }

    void showsLoadFailuresInIdle()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        ImportFixture f;
        ImportDataController *page = f.open();
        f.load(file);
        // Reading finishes some time after load() returns, hence the wait. Once the message is
        // there the rest has to be settled too, so the checks after it do not wait.
        QTRY_COMPARE(page->error(), message);
        QCOMPARE(page->stage(), ImportStage::Idle);
        QCOMPARE(page->reading(), false);
        QCOMPARE(page->rows()->rowCount(), 0);
        QCOMPARE(page->fileKind(), std::optional<ImportFileKind>());
        // Letterboxd is the source already. Clearing the message must therefore hang on the act of
        // choosing, not on the source having changed.
        page->setSource(ImportSource::Letterboxd);
        QCOMPARE(page->error(), QString());
    }

    void dropsOnlyTheFirstFileAndOnlyInIdle()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        page->dragEntered();
        QVERIFY(page->dragging());
        // The diary stands first, and its kind and three rows show which of the two files was
        // taken. The drop also ends the highlight that dragEntered() switched on.
        page->drop({QUrl::fromLocalFile(ImportFixture::fixturePath(u"letterboxd/diary.csv"_s)),
                    QUrl::fromLocalFile(ImportFixture::fixturePath(u"letterboxd/ratings.csv"_s))});
        QVERIFY(!page->dragging());
        QTRY_COMPARE(page->stage(), ImportStage::Review);
        QCOMPARE(page->fileKind(), std::optional<ImportFileKind>(ImportFileKind::Diary));
        QCOMPARE(page->rows()->rowCount(), 3);
        // In review a drag gives no highlight and a drop starts no read. The kind is compared
        // again because ratings.csv, had it been taken, would have changed it from Diary.
        page->dragEntered();
        QVERIFY(!page->dragging());
        page->drop({QUrl::fromLocalFile(ImportFixture::fixturePath(u"letterboxd/ratings.csv"_s))});
        QVERIFY(!page->reading());
        QCOMPARE(page->fileKind(), std::optional<ImportFileKind>(ImportFileKind::Diary));
        QCOMPARE(page->stage(), ImportStage::Review);
    }

    // ---- matching against the library

    void searchesEachRowAsTheSiteExpects()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/watchlist.csv"_s));
        // Solaris 1972, Thelma & Louise 1991, Romeo + Juliet 1996, Solaris without a year, Stalker 1979 and
        // Solaris 1972 again: the year finds one entry each, and Solaris alone finds both of its years.
        QCOMPARE(f.statuses(),
                 (QList<ImportRowStatus> {ImportRowStatus::Found, ImportRowStatus::Found, ImportRowStatus::Found,
                                          ImportRowStatus::Multiple, ImportRowStatus::Found, ImportRowStatus::Found}));
        // selectedIds() gives 0 for a row without a chosen match, here the Solaris without a year.
        // The first and last rows both hold 201: rows that share an entry are not merged while
        // matching, only when the list is posted.
        QCOMPARE(f.selectedIds(), (QList<int> {201, 203, 204, 0, 211, 201}));
        QCOMPARE(page->rows()->rows().at(3).candidates.size(), 2);
        QCOMPARE(page->processed(), 6);
        QCOMPARE(page->total(), 6);

        const QList<RecordedRequest> searches = f.searches();
        QCOMPARE(searches.size(), 6);
        // Several searches run at once and may reach the site in any order, so both lists are
        // sorted before they are compared. Duplicates stay in: Solaris 1972 stands twice in the
        // file and is searched twice. The pairs inside a query are not sorted, so their order is
        // checked.
        QStringList queries;
        for (const RecordedRequest &search : searches) {
            QStringList pairs;
            for (const auto &[key, value] : search.query)
                pairs.append(key + u'=' + value);
            queries.append(pairs.join(u'&'));
        }
        queries.sort();
        // A row's year is sent as both ends of the range, 1972 to 1972, which leaves just that
        // year. A row without a year omits both keys. `query` holds decoded values, so the titles
        // read here as they stand in the file.
        QStringList expected {
            u"page=1&per_page=8&opcion_busqueda=title&texto_busqueda=Romeo + Juliet&year_min=1996&year_max=1996"_s,
            u"page=1&per_page=8&opcion_busqueda=title&texto_busqueda=Solaris"_s,
            u"page=1&per_page=8&opcion_busqueda=title&texto_busqueda=Solaris&year_min=1972&year_max=1972"_s,
            u"page=1&per_page=8&opcion_busqueda=title&texto_busqueda=Solaris&year_min=1972&year_max=1972"_s,
            u"page=1&per_page=8&opcion_busqueda=title&texto_busqueda=Stalker&year_min=1979&year_max=1979"_s,
            u"page=1&per_page=8&opcion_busqueda=title&texto_busqueda=Thelma & Louise&year_min=1991&year_max=1991"_s};
        expected.sort();
        QCOMPARE(queries, expected);
        // "+" and "&" travel encoded, so the site reads the titles intact.
        const auto romeo = std::find_if(searches.cbegin(), searches.cend(), [](const RecordedRequest &search) {
            return search.queryValue(u"texto_busqueda"_s).startsWith(u"Romeo"_s);
        });
        // The iterator can be dereferenced because the comparison of `queries` has already ended
        // the test if this title was missing. In a form-encoded query "+" stands for a space and
        // "&" ends a parameter: sent raw, "Romeo + Juliet" would lose its plus sign and "Thelma &
        // Louise" would be cut after "Thelma".
        QVERIFY(romeo->rawQuery.contains("texto_busqueda=Romeo+%2B+Juliet"));
        const auto thelma = std::find_if(searches.cbegin(), searches.cend(), [](const RecordedRequest &search) {
            return search.queryValue(u"texto_busqueda"_s).startsWith(u"Thelma"_s);
        });
        QVERIFY(thelma->rawQuery.contains("texto_busqueda=Thelma+%26+Louise"));
    }

    // No entry of that year: the title alone is searched, and three entries make the row a conflict without
    // a choice; one entry for the year is found without a second search.
    void fallsBackToTheTitleAlone()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        page->setSource(ImportSource::Tmdb);
        QVERIFY(f.loadAndMatch(u"tmdb/tmdb-export_watchlist_2024-06-01.csv"_s));
        QCOMPARE(f.statuses(), (QList<ImportRowStatus> {ImportRowStatus::Found, ImportRowStatus::Multiple}));
        const ImportRow &thing = page->rows()->rows().at(1);
        QList<int> candidates;
        for (const ImportMatch &match : thing.candidates)
            candidates.append(match.entryId);
        QCOMPARE(candidates, (QList<int> {207, 208, 209}));
        QVERIFY(!thing.selected);
        // One search for the first row, found with its year, and two for The Thing, with its year
        // and then without: 3 in all. The loop below picks out the search without a year by its
        // missing `year_min`.
        QCOMPARE(f.searches().size(), 3);
        QStringList titleOnly;
        for (const RecordedRequest &search : f.searches()) {
            if (!search.hasQueryKey(u"year_min"_s))
                titleOnly.append(search.queryValue(u"texto_busqueda"_s));
        }
        QCOMPARE(titleOnly, QStringList {u"The Thing"_s});
    }

    void recordsWhatTheSearchFound()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/films.csv"_s));
        QCOMPARE(f.statuses(),
                 (QList<ImportRowStatus> {ImportRowStatus::Found, ImportRowStatus::Found, ImportRowStatus::NotFound}));
        // Dereferencing is sound because the statuses compared just before make row 0 Found, and a
        // found row has a selected match.
        const ImportMatch amelie = *page->rows()->rows().at(0).selected;
        QCOMPARE(amelie.entryId, 205);
        QCOMPARE(amelie.title, u"Amélie"_s);
        QCOMPARE(amelie.year, u"2001"_s);
        QCOMPARE(amelie.contentType, u"pelicula"_s);
        QCOMPARE(amelie.director, u"Jean-Pierre Jeunet"_s);
        QCOMPARE(amelie.country, u"FR,DE"_s);
        // The match holds a complete address on the site that answered the search, which lets the
        // test fetch the poster from it further down.
        QCOMPARE(amelie.thumbnailUrl, f.site.origin().toString() + u"/t/p/w342/cleo-poster.png"_s);
        const QModelIndex first = page->rows()->index(0);
        QCOMPARE(first.data(ImportRowsModel::MatchCountriesRole).toString(), u"🇫🇷 France · 🇩🇪 Germany"_s);
        QCOMPARE(first.data(ImportRowsModel::DisplayTitleRole).toString(), u"Amélie"_s);
        // The last row has no match to show, so its display title is the one read from the file.
        const QModelIndex missing = page->rows()->index(2);
        QCOMPARE(missing.data(ImportRowsModel::HasShownMatchRole).toBool(), false);
        QVERIFY(missing.data(ImportRowsModel::DisplayTitleRole).toString().startsWith(u"Le fabuleux destin"_s));
        // The poster the match names is served by the double.
        std::unique_ptr<QNetworkReply> poster(f.state.network()->get(QNetworkRequest(QUrl(amelie.thumbnailUrl))));
        QTRY_VERIFY(poster->isFinished());
        QCOMPARE(poster->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // A PNG file begins with the byte 0x89 and the letters PNG. The hex escape ends by itself
        // there, because "P" is no hex digit.
        QVERIFY(poster->readAll().startsWith("\x89PNG"));
    }

    // Four searches at most are in flight; rows change one at a time and the model is never reset meanwhile.
    void matchesAFewRowsAtATime()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        // Without a delay a search could be answered before the next one arrives, and the peak
        // counted at the site would say nothing about how many may overlap.
        f.searchDelay = 150ms;
        ImportDataController *page = f.open();
        // The spies are attached before the file is loaded, so the single reset they count is the
        // one that puts the rows in. Matching then has to report itself through dataChanged alone:
        // six rows, six signals, each spanning one row.
        QSignalSpy resets(page->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page->rows(), &QAbstractItemModel::dataChanged);
        QSignalSpy progress(page, &ImportDataController::progressChanged);
        QVERIFY(f.loadAndMatch(u"letterboxd/watchlist.csv"_s));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 6);
        for (const QList<QVariant> &change : std::as_const(changes))
            QCOMPARE(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row());
        QVERIFY2(f.mostSearchesInFlight <= ImportLibraryMatcher::maxWorkers,
                 qPrintable(QString::number(f.mostSearchesInFlight)));
        // The peak depends on timing, so the test asks just for a value between 2 and the limit:
        // above 1 shows that rows are matched side by side.
        QVERIFY(f.mostSearchesInFlight > 1);
        // 0 of 6 on loading, then one step per row.
        QCOMPARE(progress.size(), 7);
    }

    // With a single row there is nothing for further workers to do. The delay would let a second
    // search overlap the first and raise the peak to 2 if the same row were taken twice.
    void matchesOneRowWithOneWorker()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        f.searchDelay = 50ms;
        ImportDataController *page = f.open();
        page->setSource(ImportSource::Tmdb);
        QVERIFY(f.loadAndMatch(u"tmdb/tmdb-export_favourites_2024-06-01.csv"_s));
        QCOMPARE(f.mostSearchesInFlight, 1);
        QCOMPARE(f.selectedIds(), QList<int> {211});
    }

    // After a cancel the late answers change no row, no search follows and the page stays idle; the next
    // file's run alone reaches review.
    void dropsTheAnswersOfACancelledRun()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        f.searchDelay = 300ms;
        ImportDataController *page = f.open();
        QSignalSpy stages(page, &ImportDataController::stageChanged);
        f.load(u"letterboxd/watchlist.csv"_s);
        // Waits until as many searches are out as may run at once. The run cannot send a fifth
        // before an answer arrives, so the count taken after the cancel is stable.
        QVERIFY(f.site.waitForRequests(4));
        QCOMPARE(page->stage(), ImportStage::Processing);
        // goBack() returns false when the page used the action itself, here to cancel the run, and
        // true when there was nothing to step back from, as in the idle stage.
        QCOMPARE(page->goBack(), false);
        QCOMPARE(page->stage(), ImportStage::Idle);
        QCOMPARE(page->rows()->rowCount(), 0);
        QCOMPARE(page->processed(), 0);
        QCOMPARE(page->total(), 0);
        // Four of the six rows have been asked at this point. If the cancelled run went on, the
        // remaining two would raise the final count above this number plus one.
        const qsizetype sentBeforeCancel = f.searches().size();

        // The new file's search is answered after the cancelled run's, while the new run is still matching.
        page->setSource(ImportSource::Tmdb);
        f.searchDelay = 600ms;
        f.load(u"tmdb/tmdb-export_favourites_2024-06-01.csv"_s);
        QTRY_COMPARE(page->stage(), ImportStage::Review);
        QTRY_COMPARE(f.searchesInFlight, 0);
        // The late answers reach the client just after the site wrote them.
        letTimePass(100);
        QCOMPARE(page->rows()->rowCount(), 1);
        QCOMPARE(f.selectedIds(), QList<int> {211});
        QCOMPARE(page->processed(), 1);
        // The cancelled run asked nothing more once its answers came: only the new file's search followed.
        QCOMPARE(f.searches().size(), sentBeforeCancel + 1);
        QCOMPARE(page->stage(), ImportStage::Review);
        // processing, idle, processing, review
        QCOMPARE(stages.size(), 4);
    }

    // The diary has three rows and all three are asked before the cancel. What is tested is
    // therefore the answers: arriving late, they must neither bring back rows nor move the stage
    // to review.
    void cancelWithoutANewFileStaysIdle()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        f.searchDelay = 200ms;
        ImportDataController *page = f.open();
        f.load(u"letterboxd/diary.csv"_s);
        QVERIFY(f.site.waitForRequests(3));
        page->cancelMatching();
        QTRY_COMPARE(f.searchesInFlight, 0);
        // The late answers reach the client just after the site wrote them.
        letTimePass(100);
        QCOMPARE(page->stage(), ImportStage::Idle);
        QCOMPARE(page->rows()->rowCount(), 0);
        QCOMPARE(f.searches().size(), 3);
    }

    // Without a sign-in the run still reaches review, with each of the three rows marked NotFound
    // and no request sent. No row can be applied, so Apply stays off.
    void searchesFindNothingWithoutASignIn()
    {
        ImportFixture f;
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        QCOMPARE(f.statuses(), QList<ImportRowStatus>(3, ImportRowStatus::NotFound));
        QVERIFY(f.searches().isEmpty());
        QCOMPARE(page->canApply(), false);
    }

    // ---- the review screen's state

    void countsAndFiltersTheRows()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/watchlist.csv"_s));
        ImportRowsModel *rows = page->rows();
        QCOMPARE(rows->foundCount(), 5);
        QCOMPARE(rows->conflictCount(), 1);
        // One open conflict blocks Apply for the whole file, even though applyCount() already
        // reports the five rows that are ready.
        QCOMPARE(page->canApply(), false);
        QCOMPARE(page->applyCount(), 5);
        page->setStatusFilter(ImportStatusFilter::MultipleRows);
        QCOMPARE(page->shownRows()->rowCount(), 1);
        QCOMPARE(page->shownRows()->index(0, 0).data(ImportRowsModel::TitleRole).toString(), u"Solaris"_s);

        // Row numbers refer to the full list, not to the filtered view. The filter shows conflicts
        // at this moment, whose first line is row 3, yet omitRow(0) takes out the first row of the
        // file.
        page->omitRow(0);
        // A row left out has the status Removed but is counted and listed under not found, so that
        // the member can find it there and restore it.
        QCOMPARE(rows->notFoundCount(), 1);
        page->setStatusFilter(ImportStatusFilter::NotFoundRows);
        QCOMPARE(page->shownRows()->rowCount(), 1);
        page->restoreRow(0);
        QCOMPARE(f.statuses().at(0), ImportRowStatus::Found);
        QCOMPARE(f.selectedIds().at(0), 201);

        // Leaving out the conflicts lifts the block and restoring one sets it again, because the
        // row comes back without a choice.
        page->omitAllConflicts();
        QCOMPARE(f.statuses().at(3), ImportRowStatus::Removed);
        QCOMPARE(page->canApply(), true);
        page->restoreRow(3);
        QCOMPARE(f.statuses().at(3), ImportRowStatus::Multiple);
        QCOMPARE(page->canApply(), false);

        // The picked entry takes the place of both earlier candidates and turns the row from
        // Multiple to Found, which frees Apply. applyCount() then gives 6: it counts rows, so the
        // two that share entry 201 count twice.
        page->chooseEntry(3, QVariant::fromValue(entryWithId(202)));
        QCOMPARE(f.statuses().at(3), ImportRowStatus::Found);
        QCOMPARE(page->rows()->rows().at(3).candidates.size(), 1);
        QCOMPARE(page->rows()->rows().at(3).selected->title, u"Solaris"_s);
        QCOMPARE(page->canApply(), true);
        QCOMPARE(page->applyCount(), 6);
    }

    // Counts, filters and Apply over a table of row states: "found", "multiple" (no choice), "chosen" (multiple
    // with a selected match), "notFound", "removed" (left out alone, match kept), "pending"; a "+long" row has a
    // review of 200 characters.
    void applyFollowsTheRowStates_data()
    {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("canApply");
        QTest::addColumn<int>("applicable");
        QTest::addColumn<int>("withReview");
        // found, conflicts, not found, pending; then the rows listed under found, multiple and not found.
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("nothing") << QStringList() << false << 0 << 0 << QList<int> {0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("one found") << QStringList {u"found"_s} << true << 1 << 0 << QList<int> {1, 0, 0, 0, 1, 0, 0};
        QTest::newRow("a conflict without a choice")
            << QStringList {u"found"_s, u"multiple"_s} << false << 1 << 0 << QList<int> {1, 1, 0, 0, 1, 1, 0};
        // Choosing a match leaves the status at Multiple in these rows, so the second still counts
        // and is listed as a conflict. What blocks Apply is a conflict without a choice, not the
        // status.
        QTest::newRow("a chosen conflict")
            << QStringList {u"found+long"_s, u"chosen+long"_s} << true << 2 << 2 << QList<int> {1, 1, 0, 0, 1, 1, 0};
        // A pending row blocks Apply like an open conflict. It is listed under none of the three
        // filters, so it can be seen only with all rows shown.
        QTest::newRow("a pending row") << QStringList {u"found"_s, u"pending"_s} << false << 1 << 0
                                       << QList<int> {1, 0, 0, 1, 1, 0, 0};
        QTest::newRow("left out and not found")
            << QStringList {u"removed"_s, u"notFound"_s} << false << 0 << 0 << QList<int> {0, 0, 2, 0, 0, 0, 2};
        // The removed row still has its match and a long review, but neither counts: one row can
        // be applied, and one review. Under not found stand two rows, the removed one and the one
        // without a match.
        QTest::newRow("left out beside a found row") << QStringList {u"removed+long"_s, u"found+long"_s, u"notFound"_s}
                                                     << true << 1 << 1 << QList<int> {1, 0, 2, 0, 1, 0, 2};
        QTest::newRow("short reviews") << QStringList {u"found"_s, u"chosen+long"_s} << true << 2 << 1
                                       << QList<int> {1, 1, 0, 0, 1, 1, 0};
    }

    void applyFollowsTheRowStates()
    {
        QFETCH(QStringList, states);
        QFETCH(bool, canApply);
        QFETCH(int, applicable);
        QFETCH(int, withReview);
        QFETCH(QList<int>, counts);
        ImportFixture f;
        ImportDataController *page = f.open();
        const ImportMatch first {.entryId = 201, .title = u"Solaris"_s, .year = u"1972"_s};
        const ImportMatch second {.entryId = 202, .title = u"Solaris"_s, .year = u"2002"_s};
        QList<ImportRow> rows;
        for (const QString &described : states) {
            // No branch below handles "pending", so such a row keeps the status a new ImportRow
            // starts with. An unknown word in the table would silently do the same.
            ImportRow row;
            row.title = u"Solaris"_s;
            // Takes the part before the plus sign: "chosen+long" gives "chosen", and a word
            // without a plus sign is taken whole.
            const QString state = described.section(u'+', 0, 0);
            // The review is exactly as long as the minimum, so the table also fixes that the limit
            // itself is long enough.
            if (described.endsWith(u"+long"_s))
                row.review = QString(importMinimumReviewLength, u'x');
            if (state == u"found"_s || state == u"removed"_s) {
                row.status = state == u"found"_s ? ImportRowStatus::Found : ImportRowStatus::Removed;
                row.candidates = {first};
                row.selected = first;
            } else if (state == u"multiple"_s || state == u"chosen"_s) {
                row.status = ImportRowStatus::Multiple;
                row.candidates = {first, second};
                if (state == u"chosen"_s)
                    row.selected = second;
            } else if (state == u"notFound"_s) {
                row.status = ImportRowStatus::NotFound;
            }
            rows.append(row);
        }
        // The rows go straight into the model, with no file and no matching, and the page stays
        // idle. canApply() has to follow from the rows alone.
        page->rows()->setRows(rows);
        QCOMPARE(page->canApply(), canApply);
        QCOMPARE(page->rows()->applicableCount(), applicable);
        QCOMPARE(page->rows()->applicableWithReviewCount(), withReview);
        // Seven numbers in the order of the `counts` column: the four counters first, then the
        // length of the list under each filter. For "removed" and "notFound" that gives 0, 0, 2, 0
        // and then 0, 0, 2.
        QList<int> seen {page->rows()->foundCount(), page->rows()->conflictCount(), page->rows()->notFoundCount(),
                         page->rows()->pendingCount()};
        for (const ImportStatusFilter filter :
             {ImportStatusFilter::FoundRows, ImportStatusFilter::MultipleRows, ImportStatusFilter::NotFoundRows}) {
            page->setStatusFilter(filter);
            seen.append(page->shownRows()->rowCount());
        }
        QCOMPARE(seen, counts);
        page->setStatusFilter(ImportStatusFilter::AllRows);
        QCOMPARE(page->shownRows()->rowCount(), int(states.size()));
    }

    // Omit keeps a row's match, omit-all clears it: restored, the first is found again with the same match and
    // the second a conflict without a choice.
    void restoreFollowsHowARowWasLeftOut()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/watchlist.csv"_s));
        // Choosing makes the row Found with entry 202. Restoring goes by what the row still holds:
        // a kept match leads back to Found, no match but candidates to Multiple.
        page->chooseEntry(3, QVariant::fromValue(entryWithId(202)));
        page->omitRow(3);
        page->restoreRow(3);
        QCOMPARE(f.statuses().at(3), ImportRowStatus::Found);
        QCOMPARE(f.selectedIds().at(3), 202);

        // A fresh load turns the row back into an undecided conflict, because the choice made
        // above went with the old rows.
        QCOMPARE(page->goBack(), false);
        QVERIFY(f.loadAndMatch(u"letterboxd/watchlist.csv"_s));
        page->omitAllConflicts();
        QCOMPARE(page->rows()->rows().at(3).candidates.size(), 2);
        QVERIFY(!page->rows()->rows().at(3).selected);
        page->restoreRow(3);
        QCOMPARE(f.statuses().at(3), ImportRowStatus::Multiple);
        QCOMPARE(f.selectedIds().at(3), 0);
        QCOMPARE(page->canApply(), false);
    }

    // Separates what belongs to the file from what belongs to the page. Rows, kind and filter are
    // reset on the way to idle, while the overwrite setting and the source are kept for the next
    // file.
    void backLeavesReviewForIdle()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        page->setOverwrite(true);
        QVERIFY(f.loadAndMatch(u"letterboxd/ratings.csv"_s));
        page->setStatusFilter(ImportStatusFilter::FoundRows);
        QCOMPARE(page->goBack(), false);
        QCOMPARE(page->stage(), ImportStage::Idle);
        QCOMPARE(page->rows()->rowCount(), 0);
        QCOMPARE(page->statusFilter(), ImportStatusFilter::AllRows);
        QCOMPARE(page->fileKind(), std::optional<ImportFileKind>());
        QCOMPARE(page->overwrite(), true);
        QCOMPARE(page->source(), ImportSource::Letterboxd);
        // The counts of the last run stay until the next load.
        QCOMPARE(page->total(), 3);
        QCOMPARE(page->goBack(), true);
    }

    // ---- posting

    void postsEachKindToItsPath_data()
    {
        QTest::addColumn<ImportSource>("source");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<int>("imported");
        // Entry 211 is sent twice, once for each date: watches are not merged as list entries are.
        // A watch may also go out with null for its date, and its row still counts among the three
        // imported.
        QTest::newRow("diary") << ImportSource::Letterboxd << u"letterboxd/diary.csv"_s << false << u"watches"_s
                               << QByteArray(R"({"watches":[{"entry_id":211,"watched_at":"2024-02-28"},)"
                                             R"({"entry_id":208,"watched_at":null},)"
                                             R"({"entry_id":211,"watched_at":"2024-03-02"}]})")
                               << u"Watched"_s << 3;
        // The key order and the decimals are part of what is checked. A body written by
        // QJsonDocument would have its keys sorted, "overwrite" first, and 9.0 shortened to 9.
        QTest::newRow("ratings, overwriting")
            << ImportSource::Letterboxd << u"letterboxd/ratings.csv"_s << true << u"ratings"_s
            << QByteArray(R"({"ratings":[{"entry_id":201,"rating":9.0},{"entry_id":211,"rating":1.0},)"
                          R"({"entry_id":203,"rating":6.0}],"overwrite":true})")
            << u"Ratings"_s << 3;
        QTest::newRow("TMDB ratings") << ImportSource::Tmdb << u"tmdb/tmdb-export_ratings_2024-06-01.csv"_s << false
                                      << u"ratings"_s
                                      << QByteArray(R"({"ratings":[{"entry_id":201,"rating":10.0},)"
                                                    R"({"entry_id":208,"rating":8.0}],"overwrite":false})")
                                      << u"Ratings"_s << 2;
        // The file has three rows, but the last finds no entry and is left out of the list without
        // holding up the post. Films and TMDB favourites go to the same path and differ from a
        // watchlist by `list_key`.
        QTest::newRow("films as favourites")
            << ImportSource::Letterboxd << u"letterboxd/films.csv"_s << false << u"letterboxd"_s
            << QByteArray(R"({"list_key":"favorites","entry_ids":[205,206]})") << u"Favorites"_s << 2;
        QTest::newRow("TMDB favourites") << ImportSource::Tmdb << u"tmdb/tmdb-export_favourites_2024-06-01.csv"_s
                                         << false << u"letterboxd"_s
                                         << QByteArray(R"({"list_key":"favorites","entry_ids":[211]})")
                                         << u"Favorites"_s << 1;
        // The list name goes out as UTF-8, with "ó" and "&" unescaped, and is the same text the
        // page shows as its destination.
        QTest::newRow("Filmaffinity list")
            << ImportSource::Filmaffinity << u"filmaffinity/list-12.html"_s << false << u"custom-list"_s
            << QByteArray(R"({"list_name":"Ciencia ficción & misterio",)"
                          R"("entry_ids":[201,204,211,208]})")
            << u"Ciencia ficción & misterio"_s << 4;
        QTest::newRow("Filmaffinity list without a quoted name")
            << ImportSource::Filmaffinity << u"filmaffinity/list-7.html"_s << false << u"custom-list"_s
            << QByteArray(R"({"list_name":"list-1, list-2…","entry_ids":[205]})") << u"list-1, list-2…"_s << 1;
    }

    void postsEachKindToItsPath()
    {
        QFETCH(ImportSource, source);
        QFETCH(QString, file);
        QFETCH(bool, overwrite);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, listName);
        QFETCH(int, imported);
        ImportFixture f;
        QVERIFY(f.signIn());
        // Spanish offers Filmaffinity too; the texts stay English.
        ImportDataController *page = f.open(u"es"_s);
        page->setSource(source);
        page->setOverwrite(overwrite);
        QVERIFY(f.loadAndMatch(file));
        QCOMPARE(page->listName(), listName);
        QVERIFY(page->canApply());
        page->apply();
        // apply() enters the importing stage before it returns, so this check must not wait. The
        // later stage depends on the answer and does.
        QCOMPARE(page->stage(), ImportStage::Importing);
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        const QList<RecordedRequest> posts = f.site.requestsTo(migratePath(path));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().method, QByteArray("POST"));
        // Both sides are decoded first so that a mismatch prints readable text; the comparison
        // itself is still exact.
        QCOMPARE(QString::fromUtf8(posts.first().body), QString::fromUtf8(body));
        // Comparing the whole list checks the order as well, and that no further header of the
        // four watched names was sent.
        QCOMPARE(clientHeaders(posts.first()),
                 (QList<std::pair<QByteArray, QByteArray>> {{"Authorization", "Bearer " + f.token.toUtf8()},
                                                            {"Content-Type", "application/json"},
                                                            {"Accept", "application/json"}}));
        QCOMPARE(page->error(), QString());
        QCOMPARE(page->imported(), imported);
    }

    // A search by the title alone finds the titles that contain it; only an entry whose title (or original
    // title) is the row's counts. Each case is a Letterboxd ratings file of the rows given (title and year), the
    // rows' statuses and the candidates each keeps, against the sample catalogue.
    void titleAloneCountsTheSameTitleOnly_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<ImportRowStatus>>("statuses");
        QTest::addColumn<QList<QList<int>>>("candidates");
        QTest::addColumn<QList<int>>("selected");
        using St = ImportRowStatus;
        // The year finds nothing, so the title alone is searched. A search for "EO" also brings up
        // "Romeo + Juliet", which contains those letters, and the comparison of whole titles has
        // to throw it out.
        QTest::newRow("EO is not Romeo + Juliet")
            << QStringList {u"EO,2022"_s} << QList<St> {St::NotFound} << QList<QList<int>> {{}} << QList<int> {0};
        QTest::newRow("M is none of the titles holding an m")
            << QStringList {u"M,1931"_s} << QList<St> {St::NotFound} << QList<QList<int>> {{}} << QList<int> {0};
        QTest::newRow("part of a title is not the title")
            << QStringList {u"Thelma,"_s} << QList<St> {St::NotFound} << QList<QList<int>> {{}} << QList<int> {0};
        QTest::newRow("one entry of that title")
            << QStringList {u"stalker,"_s} << QList<St> {St::Found} << QList<QList<int>> {{211}} << QList<int> {211};
        QTest::newRow("two entries of that title") << QStringList {u"Solaris,"_s} << QList<St> {St::Multiple}
                                                   << QList<QList<int>> {{201, 202}} << QList<int> {0};
        QTest::newRow("without its article") << QStringList {u"Thing,"_s} << QList<St> {St::Multiple}
                                             << QList<QList<int>> {{207, 208, 209}} << QList<int> {0};
        QTest::newRow("an elided article")
            << QStringList {u"Atalante,"_s} << QList<St> {St::Found} << QList<QList<int>> {{210}} << QList<int> {210};
        QTest::newRow("the original title") << QStringList {u"Le fabuleux destin d'Amélie Poulain,"_s}
                                            << QList<St> {St::Found} << QList<QList<int>> {{205}} << QList<int> {205};
        // The second row would rate the entry the first one rates: the member decides.
        QTest::newRow("two rows of one entry")
            << QStringList {u"Stalker,1979"_s, u"Stalker,"_s} << QList<St> {St::Found, St::Multiple}
            << QList<QList<int>> {{211}, {211}} << QList<int> {211, 0};
    }
    void titleAloneCountsTheSameTitleOnly()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<ImportRowStatus>, statuses);
        QFETCH(QList<QList<int>>, candidates);
        QFETCH(QList<int>, selected);
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        // The folder is deleted with its contents at the end of the test and has to outlive the
        // read. The file name matters too, because a name the source does not know is refused
        // before any row is read.
        QTemporaryDir folder;
        QFile file(folder.filePath(u"ratings.csv"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Name,Year,Letterboxd URI,Rating\n");
        for (const QString &line : std::as_const(lines)) {
            // Table lines are split at each comma, so a title in the table must not contain one.
            // "Thelma," gives an empty second cell, which is a row without a year.
            const QStringList cells = line.split(u',');
            // Both values are passed to one arg() call, which fills the places in a single pass.
            // With two calls in a row, a title containing "%2" would be filled in again.
            file.write(u"2024-06-01,\"%1\",%2,https://boxd.it/x,4\n"_s.arg(cells.at(0), cells.at(1)).toUtf8());
        }
        // Closing flushes the text to disk; the page opens the file by name and could otherwise
        // find it incomplete.
        file.close();
        page->loadFile(QUrl::fromLocalFile(file.fileName()));
        // Review is reached when all rows are answered, so statuses, candidates and choices can be
        // read without further waiting. The limit of 15 seconds is a ceiling for slow machines,
        // not an expected duration.
        QVERIFY(waitFor([page] { return page->stage() == ImportStage::Review; }, 15000));
        QCOMPARE(f.statuses(), statuses);
        QList<QList<int>> kept;
        for (const ImportRow &row : page->rows()->rows()) {
            QList<int> ids;
            for (const ImportMatch &match : row.candidates)
                ids.append(match.entryId);
            kept.append(ids);
        }
        QCOMPARE(kept, candidates);
        QCOMPARE(f.selectedIds(), selected);
    }

    // The titles a site's search may send back, against the row's title: case, accents, punctuation and a
    // leading article do not tell two titles apart; anything else does.
    void sameTitleAfterNormalisation_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("same");
        QTest::newRow("case") << u"THE THING"_s << u"The Thing"_s << true;
        QTest::newRow("accents") << u"Amelie"_s << u"Amélie"_s << true;
        QTest::newRow("punctuation") << u"Thelma & Louise!"_s << u"Thelma & Louise"_s << true;
        // Punctuation separates words just as a space does, so the plus sign set tight and the one
        // set between spaces give the same two words.
        QTest::newRow("punctuation between words") << u"Romeo+Juliet"_s << u"Romeo + Juliet"_s << true;
        QTest::newRow("a Spanish article") << u"Espíritu de la colmena"_s << u"El espíritu de la colmena"_s << true;
        // The row uses the typographic apostrophe. The elided article has to be recognised with it
        // as well, or "L’Atalante" and "Atalante" would be two titles.
        QTest::newRow("an elided French article") << u"L’Atalante"_s << u"Atalante"_s << true;
        QTest::newRow("contained") << u"EO"_s << u"Romeo + Juliet"_s << false;
        QTest::newRow("one letter") << u"M"_s << u"Amélie"_s << false;
        // After normalising, the whole title has to agree. One title beginning with the other is
        // not enough, or a sequel would be taken for the first film.
        QTest::newRow("a word more") << u"Solaris"_s << u"Solaris 2"_s << false;
        // A title without Latin letters has to survive normalising well enough to match itself.
        QTest::newRow("another script") << u"東京物語"_s << u"東京物語"_s << true;
    }
    void sameTitleAfterNormalisation()
    {
        QFETCH(QString, row);
        QFETCH(QString, found);
        QFETCH(bool, same);
        ImportFixture f;
        QVERIFY(f.signIn());
        const QJsonObject post {{u"id"_s, 900}, {u"title"_s, found}, {u"year"_s, u"1999"_s}};
        // This answer replaces the sample site's search and returns the same entry whatever is
        // asked. The outcome then rests on the comparison of titles alone, not on what the site
        // would have found.
        f.site.route("GET", SiteDouble::apiPath(u"/library"),
                     ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"posts"_s, QJsonArray {post}}}));
        ImportDataController *page = f.open();
        QTemporaryDir folder;
        QFile file(folder.filePath(u"watchlist.csv"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The year cell is empty, so the row is searched by title alone. With a year, the entry's
        // 1999 could come into play as well.
        file.write(u"Date,Name,Year,Letterboxd URI\n2024-06-01,\"%1\",,https://boxd.it/x\n"_s.arg(row).toUtf8());
        file.close();
        page->loadFile(QUrl::fromLocalFile(file.fileName()));
        QVERIFY(waitFor([page] { return page->stage() == ImportStage::Review; }, 15000));
        QCOMPARE(f.statuses(), QList<ImportRowStatus> {same ? ImportRowStatus::Found : ImportRowStatus::NotFound});
    }

    // A conflict is not posted until the member picks its entry; then it goes at its row's place, and an entry
    // two rows share is sent once.
    void postsAPickedConflictOnceItIsChosen()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/watchlist.csv"_s));
        QCOMPARE(page->canApply(), false);
        page->chooseEntry(3, QVariant::fromValue(entryWithId(202)));
        QCOMPARE(page->canApply(), true);
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        const QList<RecordedRequest> posts = f.site.requestsTo(migratePath(u"letterboxd"));
        QCOMPARE(posts.size(), 1);
        // The six rows hold 201, 203, 204, 202, 211 and 201. The picked 202 goes fourth, at its
        // own row, and the second 201 is dropped, which leaves five entries and an imported count
        // of 5 rather than 6.
        QCOMPARE(posts.first().body, QByteArray(R"({"list_key":"watchlist","entry_ids":[201,203,204,202,211]})"));
        QCOMPARE(page->imported(), 5);
        QCOMPARE(page->listName(), u"Watchlist"_s);
    }

    // A match's countries read as flags and names in the interface language; a part that is no country
    // stays as written.
    void showsCountriesInTheInterfaceLanguage()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        LibraryEntry entry = entryWithId(202);
        // Covers the separators and the tidying in one value: comma, bar and semicolon split it,
        // spaces are trimmed, lower-case "es" is still Spain, and the empty part after the last
        // semicolon leaves no stray dot.
        entry.country = u" es, FR |Atlantis;"_s;
        page->chooseEntry(1, QVariant::fromValue(entry));
        const QModelIndex row = page->rows()->index(1);
        QCOMPARE(row.data(ImportRowsModel::MatchCountriesRole).toString(), u"🇪🇸 Spain · 🇫🇷 France · Atlantis"_s);
        // Attached after chooseEntry() so that the signal counted below comes from the language
        // change alone. That change is announced once for the rows together, although the diary
        // has three.
        QSignalSpy changes(page->rows(), &QAbstractItemModel::dataChanged);
        page->setLanguageCode(u"es"_s);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(row.data(ImportRowsModel::MatchCountriesRole).toString(), u"🇪🇸 España · 🇫🇷 Francia · Atlantis"_s);
        // Only spaces gives an empty text, so the row shows neither a separator nor a blank name.
        entry.country = u"  "_s;
        page->chooseEntry(1, QVariant::fromValue(entry));
        QCOMPARE(row.data(ImportRowsModel::MatchCountriesRole).toString(), QString());
    }

    // The sample site keeps what was imported: a second import of the same ratings changes nothing unless it
    // overwrites, and then only what differs.
    void importsIntoTheMembersState()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        // The key is the user's id and the entry's id. The signed-in member is user 1 and has
        // already rated entry 211 with 7.0, where the file says 1.0.
        f.catalogue.ratings.insert({1, 211}, 7.0);
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/ratings.csv"_s));
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        // The file rates 201, 211 and 203. Without overwriting, 201 and 203 are new and make two
        // imported, while 211 has a rating and is skipped, so its 7.0 stays.
        QCOMPARE(page->imported(), 2);
        QCOMPARE(page->updated(), 0);
        QCOMPARE(page->skipped(), 1);
        QCOMPARE(f.catalogue.ratings.value({1, 201}), 9.0);
        QCOMPARE(f.catalogue.ratings.value({1, 211}), 7.0);

        QCOMPARE(page->goBack(), false);
        page->setOverwrite(true);
        QVERIFY(f.loadAndMatch(u"letterboxd/ratings.csv"_s));
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        QCOMPARE(page->imported(), 0);
        // The second time nothing is new. Only 211 differs, 7.0 against 1.0, and is updated; the
        // other two already have the file's values and count as skipped even though overwriting is
        // on.
        QCOMPARE(page->updated(), 1);
        QCOMPARE(page->skipped(), 2);
        QCOMPARE(f.catalogue.ratings.value({1, 211}), 1.0);
    }

    void postsReviewsLongEnough()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/reviews.csv"_s));
        QCOMPARE(page->applyCount(), 2);
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        const QList<RecordedRequest> posts = f.site.requestsTo(migratePath(u"reviews"));
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
        // QJsonObject lists its keys sorted, so this shows which keys are there but not their
        // order. The two comparisons on the raw bytes show that "reviews" is sent before
        // "overwrite".
        QCOMPARE(body.keys(), (QStringList {u"overwrite"_s, u"reviews"_s}));
        QVERIFY(posts.first().body.startsWith(R"({"reviews":[{"entry_id":201,"content":"Tarkovski)"));
        QVERIFY(posts.first().body.endsWith(R"("}],"overwrite":false})"));
        const QString solaris = body.value(u"reviews").toArray().at(0).toObject().value(u"content").toString();
        // The blank line between two paragraphs has to come through reading, matching and posting
        // unchanged.
        QVERIFY(solaris.contains(u"house.\n\nThe second half"_s));
        QCOMPARE(page->imported(), 2);
        // The catalogue may also hold reviews by other users, so those of user 1, the signed-in
        // member, are counted.
        QCOMPARE(std::count_if(f.catalogue.reviews.cbegin(), f.catalogue.reviews.cend(),
                               [](const SampleSiteCatalogue::Review &review) { return review.userId == 1; }),
                 2);
    }

    // Only reviews of 200 characters or more are posted; when the matched rows have none, nothing is sent
    // and every applicable row counts as skipped.
    void postsOnlyLongReviews()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open(u"es"_s);
        page->setSource(ImportSource::Filmaffinity);
        QVERIFY(f.loadAndMatch(u"filmaffinity/movie-reviews.html"_s));
        QCOMPARE(f.selectedIds(), (QList<int> {201, 208, 211}));
        // For a review file applyCount() counts the matched rows whose review is long enough, 2 of
        // 3 here. For other kinds it counts the matched rows.
        QCOMPARE(page->applyCount(), 2);
        page->omitRow(0);
        page->omitRow(1);
        QCOMPARE(page->applyCount(), 0);
        // What is left is one matched row with a short review. Apply stays available although
        // nothing would be posted, because canApply() follows the matches and not the reviews.
        QCOMPARE(page->canApply(), true);
        page->apply();
        // No request is made, so the page is done as soon as apply() returns and nothing is waited
        // for. The 0, 0, 1 is counted by the page itself.
        QCOMPARE(page->stage(), ImportStage::Done);
        QCOMPARE((QList<int> {page->imported(), page->updated(), page->skipped()}), (QList<int> {0, 0, 1}));
        QVERIFY(f.site.requestsTo(migratePath(u"reviews")).isEmpty());

        QCOMPARE(page->goBack(), false);
        QVERIFY(f.loadAndMatch(u"filmaffinity/movie-reviews.html"_s));
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        const QList<RecordedRequest> posts = f.site.requestsTo(migratePath(u"reviews"));
        QCOMPARE(posts.size(), 1);
        const QJsonArray reviews = QJsonDocument::fromJson(posts.first().body).object().value(u"reviews").toArray();
        QCOMPARE(reviews.size(), 2);
        QCOMPARE(reviews.at(1).toObject().value(u"entry_id").toInt(), 208);
        // These counts come from the site, which was sent two reviews. The third row, with its
        // short review, does not appear among the skipped.
        QCOMPARE((QList<int> {page->imported(), page->updated(), page->skipped()}), (QList<int> {2, 0, 0}));
    }

    void postsNothingWithoutAnyApplicableRow()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        page->omitRow(0);
        page->omitRow(1);
        page->omitRow(2);
        // apply() is called although no row is left to apply. It has to refuse by itself, staying
        // in review with a message, and not rely on the caller having asked canApply().
        page->apply();
        QCOMPARE(page->stage(), ImportStage::Review);
        QCOMPARE(page->error(), u"There are no valid entries to import."_s);
        QVERIFY(f.site.requestsTo(migratePath(u"watches")).isEmpty());
    }

    void buildsListBodies_data()
    {
        // The kind travels through the table as a plain int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<QString>>("listName");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // A file without a list name falls back to "Lists"; a name that is present is sent as it
        // is.
        QTest::newRow("no list name") << int(ImportFileKind::CustomList) << std::optional<QString>()
                                      << u"/migrate/custom-list"_s
                                      << QByteArray(R"({"list_name":"Lists","entry_ids":[5,3,9]})");
        QTest::newRow("empty list name") << int(ImportFileKind::CustomList) << std::optional<QString>(QString())
                                         << u"/migrate/custom-list"_s
                                         << QByteArray(R"({"list_name":"","entry_ids":[5,3,9]})");
        QTest::newRow("watchlist") << int(ImportFileKind::Watchlist) << std::optional<QString>()
                                   << u"/migrate/letterboxd"_s
                                   << QByteArray(R"({"list_key":"watchlist","entry_ids":[5,3,9]})");
    }

    // Repeated entries are sent once, at the place of their first row.
    void buildsListBodies()
    {
        QFETCH(int, kind);
        QFETCH(std::optional<QString>, listName);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        S::load(u"en"_s);
        QList<ImportRow> rows;
        // The five rows hold 5, 3, 5, 9 and 3. The later 5 and 3 are dropped and the first places
        // kept, which gives 5, 3, 9; sorting the ids to remove repeats would break the order of
        // the list.
        for (const int id : {5, 3, 5, 9, 3}) {
            ImportRow row;
            row.title = u"Row"_s;
            row.status = ImportRowStatus::Found;
            row.selected = ImportMatch {id};
            rows.append(row);
        }
        const std::optional<ApiRequest> request = ImportPoster::request(ImportFileKind(kind), rows, true, listName);
        QVERIFY(request);
        QCOMPARE(request->path, path);
        QCOMPARE(request->body, std::optional<QByteArray>(body));
        QCOMPARE(request->headers, HeaderSet::List);
        QCOMPARE(request->timeout, ImportPoster::defaultTimeout);
    }

    // The counts are shown exactly as the site sent them; a count that is no number reads as 0.
    void showsTheSitesCounts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<int>>("counts");
        // The counts add up to 6 although the diary has three rows, so they can only have been
        // read from the answer and not worked out from the rows.
        QTest::newRow("3, 1, 2") << QByteArray(R"({"success":true,"imported":3,"updated":1,"skipped":2})")
                                 << QList<int> {3, 1, 2};
        QTest::newRow("missing and null")
            << QByteArray(R"({"success":true,"imported":4,"skipped":null})") << QList<int> {4, 0, 0};
        // The text "3" and the list [1] are not converted and read as 0. A fraction loses its
        // decimals and is not rounded, so 2.9 becomes 2.
        QTest::newRow("not numbers") << QByteArray(R"({"success":true,"imported":"3","updated":[1],"skipped":2.9})")
                                     << QList<int> {0, 0, 2};
    }

    void showsTheSitesCounts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<int>, counts);
        ImportFixture f;
        QVERIFY(f.signIn());
        // The answer serves one request, after which the sample site handles the path again. The
        // route has to be in place before apply() sends the post.
        f.site.routeOnce("POST", migratePath(u"watches"), ScriptedResponse::json(200, answer));
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        QCOMPARE((QList<int> {page->imported(), page->updated(), page->skipped()}), counts);
        QCOMPARE(page->listName(), u"Watched"_s);
    }

    // The four ways a post goes wrong: the stage goes back to review with its message, rows and choices
    // untouched, so Apply can be pressed again.
    void reportsFailedPosts_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        const QByteArray refusal = R"({"success":false,"code":"rest_forbidden","message":"Sorry"})";
        // The status is 200, so the page must not go by the status alone: `success` false in the
        // body makes it a failure, worded like other API errors.
        QTest::newRow("refused with success false")
            << ScriptedResponse::json(200, refusal)
            << mapJsonErrorToUserMessage(200, QJsonDocument::fromJson(refusal).object());
        QTest::newRow("server error") << ScriptedResponse::error(500, "internal_error", "Boom")
                                      << mapJsonErrorToUserMessage(
                                             500,
                                             QJsonObject {{u"code"_s, u"internal_error"_s}, {u"message"_s, u"Boom"_s}});
        // An answer that cannot be read as a JSON object tells nothing about the import, so this
        // case and the empty body both count as a network failure, even with status 200.
        QTest::newRow("not an object") << ScriptedResponse::json(200, QByteArray("[1,2]"))
                                       << S::current()->letterboxdErrNetwork();
        QTest::newRow("empty body") << ScriptedResponse::raw(200, QByteArray(), "application/json")
                                    << S::current()->letterboxdErrNetwork();
        QTest::newRow("no answer in time") << ScriptedResponse::hang() << S::current()->letterboxdErrTimeout();
    }

    void reportsFailedPosts()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        // An empty expected text would match a page that shows no message at all, so the row is
        // rejected first.
        QVERIFY(!message.isEmpty());
        ImportFixture f;
        QVERIFY(f.signIn());
        f.site.routeOnce("POST", migratePath(u"ratings"), answer);
        ImportDataController *page = f.open();
        // Keeps the row without an answer from waiting out the default time limit. The other rows
        // are answered at once and do not come near it.
        page->setPostTimeout(300ms);
        QVERIFY(f.loadAndMatch(u"letterboxd/ratings.csv"_s));
        // A copy taken before the post, to compare matches and choices afterwards and not merely
        // the number of rows.
        const QList<ImportRow> before = page->rows()->rows();
        // QTest fails a test when an announced warning does not come, so it is announced just for
        // the row that produces it.
        if (answer.behaviour == ScriptedResponse::Behaviour::Hang)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"migrate/ratings failed without an answer"_s));
        page->apply();
        QTRY_COMPARE_WITH_TIMEOUT(page->stage(), ImportStage::Review, 10000);
        QCOMPARE(page->error(), message);
        QCOMPARE(page->rows()->rows(), before);
        // Another try goes through.
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        QCOMPARE(page->error(), QString());
        QCOMPARE(f.site.requestsTo(migratePath(u"ratings")).size(), 2);
    }

    void reportsAConnectionFailure()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        // The client keeps the address it was given, so the site has to come back on the same port
        // for the second attempt to reach it. It is closed only after matching, which needs it for
        // the searches.
        const quint16 port = f.site.port();
        f.site.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"migrate/watches failed without an answer"_s));
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Review);
        QCOMPARE(page->error(), S::current()->letterboxdErrNetwork());
        QVERIFY(f.site.listen(port));
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        QCOMPARE(page->imported(), 3);
    }

    void postsNothingWithoutAToken()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        // The token goes after matching, because without one the rows would not have been found.
        // apply() then ends in review with the session message, before any request leaves.
        f.state.setAuthToken(QString());
        page->apply();
        QTRY_COMPARE(page->stage(), ImportStage::Review);
        QCOMPARE(page->error(), S::current()->errorApiSession());
        QVERIFY(f.site.requestsTo(migratePath(u"watches")).isEmpty());
    }

    void theBackActionWaitsForThePost()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        // The delay holds the post open long enough for goBack() to be called in the importing
        // stage. There the action is taken but has no effect, since the site may already be
        // storing the entries.
        f.site.routeOnce("POST", migratePath(u"watches"), SampleSite::ok({{u"imported"_s, 3}}).after(200ms));
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        page->apply();
        QCOMPARE(page->goBack(), false);
        QCOMPARE(page->stage(), ImportStage::Importing);
        QTRY_COMPARE(page->stage(), ImportStage::Done);
        QCOMPARE(page->imported(), 3);
        // From done, the back action shows idle for another file.
        QCOMPARE(page->goBack(), false);
        QCOMPARE(page->stage(), ImportStage::Idle);
        // As after a review, the counts of the last import are still there in the idle stage.
        QCOMPARE(page->imported(), 3);
    }

    // The page closes while its searches and its post are under way: nothing is touched afterwards.
    void closingMidRequestChangesNothing()
    {
        ImportFixture f;
        QVERIFY(f.signIn());
        f.searchDelay = 200ms;
        f.open();
        f.load(u"letterboxd/watchlist.csv"_s);
        // At least two searches have to be under way when the page closes, or the test would not
        // cover answers that find no controller.
        QVERIFY(f.site.waitForRequests(2));
        f.close();
        QTRY_COMPARE(f.searchesInFlight, 0);
        letTimePass(100);

        // The second half is about the post, so its searches are answered without delay.
        f.searchDelay = 0ms;
        f.site.routeOnce("POST", migratePath(u"watches"), SampleSite::ok({{u"imported"_s, 3}}).after(200ms));
        ImportDataController *page = f.open();
        QVERIFY(f.loadAndMatch(u"letterboxd/diary.csv"_s));
        page->apply();
        // waitForRequests() counts from the start of the fixture, so the searches of both files
        // are included. Waiting for one more than the present number means waiting for the post
        // itself to reach the site before the page is closed.
        QVERIFY(f.site.waitForRequests(f.site.requests().size() + 1));
        f.close();
        // The answer comes 200 ms after the request and reaches a controller that is gone.
        letTimePass(300);
        // Closing the page neither withdraws the post that was sent nor causes a second one.
        QCOMPARE(f.site.requestsTo(migratePath(u"watches")).size(), 1);
    }
};

// The class has Q_OBJECT in a .cpp file, so the generated meta-object code has to be included at
// the end, after the class is complete. Without the include its meta object would be missing at
// link time.
REELMONDE_GUILESS_TEST_CASE(TestImportData)
#include "test_import_data.moc"
