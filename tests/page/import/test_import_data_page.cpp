#include "support/test_case.h"
#include "support/users_page_fixture.h"

#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_import.h"
#include "doubles/site/sample_site_library.h"
#include "doubles/site_double.h"
#include "import/import_data_controller.h"
#include "model/library/library_entry.h"
#include "page/import/import_search_sheet_controller.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QJsonObject>
#include <QMimeData>
#include <QQuickStyle>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString fixturePath(const QString &name)
{
    return QStringLiteral(IMPORT_FIXTURES_DIR) + u'/' + name;
}

QQuickItem *childNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

// The visible items named `name` under `item`, top to bottom.
QList<QQuickItem *> allNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    if (!item || !item->isVisible())
        return found;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found.append(allNamed(child, name));
    std::stable_sort(found.begin(), found.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return found;
}

// A library entry with the facts of a match, as the search sheet hands one over.
QVariant entryOf(const ImportMatch &match)
{
    LibraryEntry entry;
    entry.id = match.entryId;
    entry.title = match.title;
    entry.year = match.year;
    entry.contentType = match.contentType;
    entry.thumbnailUrl = match.thumbnailUrl;
    entry.director = match.director;
    entry.country = match.country;
    return QVariant::fromValue(entry);
}

// The tiles a list view has made, in view or not.
int madeTiles(QQuickItem *list)
{
    QQuickItem *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return -1;
    int tiles = 0;
    for (QQuickItem *child : content->childItems())
        tiles += child->objectName() == u"importRowTile"_s ? 1 : 0;
    return tiles;
}

} // namespace

// The import page in a real window against the sample site: the stages and the back action, the drop target,
// the sources offered per language, the row list of a large file, the manual search sheet, and pictures of
// every stage in both themes at a narrow and a wide width and right to left.
class TestImportDataPage : public QObject
{
    Q_OBJECT

    struct Page
    {
        SiteDouble site;
        SampleSite sample;
        SampleSiteCatalogue catalogue {sample};
        SampleSiteImport dataImport {sample, catalogue};
        UsersPageFixture window;
        /// Library searches for these titles are never answered.
        QStringList hangingTitles;
        /// Library searches not answered yet.
        int searchesInFlight = 0;

        bool start(int width = 1200, bool dark = false, const QString &language = u"en"_s)
        {
            if (!site.listen())
                return false;
            sample.install(site);
            catalogue.install(site);
            dataImport.install(site);
            dataImport.addEntries(site.origin());
            site.route("GET", SiteDouble::apiPath(u"/library"), [this](const RecordedRequest &request) {
                if (hangingTitles.contains(request.queryValue(u"texto_busqueda"_s)))
                    return ScriptedResponse::hang();
                return SampleSiteLibrary::browse(request, sample, 1);
            });
            AppConfig config = window.shell.state.config();
            config.siteOrigin = site.origin();
            window.shell.state.setConfig(config);
            UserPreferencesShellPreferences(window.shell.dataDir.path()).setLanguage(language);
            const QVariantMap result
                = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
            if (!result.value(u"success"_s).toBool())
                return false;
            window.shell.state.setAuthToken(result.value(u"token"_s).toString());
            window.shell.state.setCurrentUser(
                ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(u"user"_s).toMap())));
            window.shell.state.setKeepsSignIn(false);
            return window.start(width, 900, dark);
        }

        ImportDataController *open()
        {
            window.shell.navigation->openImportData();
            if (!window.settled() || !window.topPage() || window.topPage()->objectName() != u"importDataPage"_s)
                return nullptr;
            return window.topPage()->property("controller").value<ImportDataController *>();
        }

        QQuickItem *item(const QString &name) const { return window.item(name); }
        QQuickItem *anywhere(const QString &name) const
        {
            return childNamed(window.shell.window()->contentItem(), name);
        }
        QQuickItem *rowList() const { return window.topPage()->property("rowList").value<QQuickItem *>(); }

        // Lists only the rows with several matches, and taps the first one's tile once the list shows it.
        bool tapFirstConflict(ImportDataController *importer) const
        {
            importer->setStatusFilter(ImportStatusFilter::MultipleRows);
            const auto firstTile = [this] { return allNamed(rowList(), u"importRowTile"_s).value(0); };
            if (!waitFor([&] {
                    QQuickItem *tile = firstTile();
                    return tile && tile->property("status").toInt() == int(ImportRowStatus::Multiple);
                }))
                return false;
            window.click(childNamed(firstTile(), u"importRowCard"_s));
            return waitFor([this] { return anywhere(u"importSearchResult"_s); }, 10000);
        }

        void back() const { QMetaObject::invokeMethod(window.topPage(), "requestBack"); }

        bool loadAndMatch(ImportDataController *page, const QString &name) const
        {
            page->loadFile(QUrl::fromLocalFile(fixturePath(name)));
            return waitFor([page] { return page->stage() == ImportStage::Review; }, 15000);
        }

        // A drag of `files` entering the page's centre, moving, and then dropped (or leaving when `drop` is
        // false), as the window system delivers it.
        void drag(const QList<QUrl> &files, bool drop) const
        {
            QQuickWindow *shown = window.shell.window();
            const QPointF centre(shown->width() / 2.0, shown->height() / 2.0);
            QMimeData data;
            data.setUrls(files);
            QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(shown, &enter);
            QDragMoveEvent move(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(shown, &move);
            if (!drop)
                return;
            QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(shown, &dropped);
        }
        void dragLeaves() const
        {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window.shell.window(), &leave);
        }
    };

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }
    void cleanup() { S::load(u"en"_s); }

    // Back while rows are matched acts as Cancel, and no review follows the searches under way.
    void backWhileMatchingCancels()
    {
        Page page;
        page.hangingTitles = {u"Stalker"_s};
        QVERIFY(page.start());
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        importer->loadFile(QUrl::fromLocalFile(fixturePath(u"letterboxd/watchlist.csv"_s)));
        QVERIFY(waitFor([&] { return importer->stage() == ImportStage::Processing; }));
        QVERIFY(page.item(u"importCancel"_s));
        QVERIFY(page.item(u"importChipPending"_s));
        page.back();
        QCOMPARE(importer->stage(), ImportStage::Idle);
        QCOMPARE(importer->rows()->rowCount(), 0);
        page.hangingTitles.clear();
        letTimePass(300);
        QCOMPARE(importer->stage(), ImportStage::Idle);
        QVERIFY(page.item(u"importIdleScreen"_s));
        QCOMPARE(page.window.topPage()->objectName(), u"importDataPage"_s);
    }

    // Back in review and done resets for another file and keeps the source and the overwrite switch; the done
    // screen's "Back" closes the page.
    void backResetsReviewAndDone()
    {
        Page page;
        QVERIFY(page.start());
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        page.window.click(page.item(u"importSource_TMDB"_s));
        QCOMPARE(importer->source(), ImportSource::Tmdb);
        QVERIFY(page.loadAndMatch(importer, u"tmdb/tmdb-export_ratings_2024-06-01.csv"_s));
        QVERIFY(page.item(u"importOverwriteSwitch"_s));
        page.window.click(page.item(u"importOverwriteSwitch"_s));
        QVERIFY(waitFor([&] { return importer->overwrite(); }));
        page.back();
        QCOMPARE(importer->stage(), ImportStage::Idle);
        QCOMPARE(importer->source(), ImportSource::Tmdb);
        QCOMPARE(importer->overwrite(), true);
        QCOMPARE(importer->fileKind(), std::nullopt);

        QVERIFY(page.loadAndMatch(importer, u"tmdb/tmdb-export_ratings_2024-06-01.csv"_s));
        QVERIFY(waitFor([&] { return page.item(u"importApply"_s) && page.item(u"importApply"_s)->isEnabled(); }));
        page.window.click(page.item(u"importApply"_s));
        QVERIFY(waitFor([&] { return importer->stage() == ImportStage::Done; }, 10000));
        QVERIFY(page.item(u"importDoneView"_s));
        // The app bar's back shows idle, ready for another file.
        page.window.click(page.item(u"appBarBack"_s));
        QCOMPARE(importer->stage(), ImportStage::Idle);
        QCOMPARE(importer->source(), ImportSource::Tmdb);
        QCOMPARE(importer->overwrite(), true);

        QVERIFY(page.loadAndMatch(importer, u"tmdb/tmdb-export_ratings_2024-06-01.csv"_s));
        importer->apply();
        QVERIFY(waitFor([&] { return page.item(u"importDoneBack"_s); }, 10000));
        page.window.click(page.item(u"importDoneBack"_s));
        QVERIFY(waitFor(
            [&] { return page.window.topPage() && page.window.topPage()->objectName() != u"importDataPage"_s; }));
    }

    // The post cannot be taken back: back is held while it runs, and its answer decides where the page goes.
    void backWaitsForThePost()
    {
        Page page;
        QVERIFY(page.start());
        page.site.routeOnce("POST", SiteDouble::apiPath(u"/migrate/watches"),
                            SampleSite::ok({{u"imported"_s, 2}}).after(300ms));
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        QVERIFY(page.loadAndMatch(importer, u"letterboxd/diary.csv"_s));
        importer->apply();
        QCOMPARE(importer->stage(), ImportStage::Importing);
        QVERIFY(page.item(u"importRunning"_s));
        page.back();
        QCOMPARE(importer->stage(), ImportStage::Importing);
        QCOMPARE(page.window.topPage()->objectName(), u"importDataPage"_s);
        QVERIFY(waitFor([&] { return importer->stage() == ImportStage::Done; }, 10000));
        QCOMPARE(importer->imported(), 2);
    }

    // A drag of two files shows the drop look and loads the first alone; outside idle a drop does nothing.
    void dropsTheFirstFileInIdleOnly()
    {
        Page page;
        QVERIFY(page.start());
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        const QList<QUrl> files {QUrl::fromLocalFile(fixturePath(u"letterboxd/diary.csv"_s)),
                                 QUrl::fromLocalFile(fixturePath(u"letterboxd/watchlist.csv"_s))};
        page.drag(files, false);
        QVERIFY(importer->dragging());
        QQuickItem *text = page.item(u"importDropText"_s);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), S::current()->letterboxdDropRelease());
        page.dragLeaves();
        QVERIFY(!importer->dragging());
        QCOMPARE(text->property("text").toString(), S::current()->letterboxdDropHint());

        page.drag(files, true);
        QVERIFY(!importer->dragging());
        QVERIFY(waitFor([&] { return importer->stage() == ImportStage::Review; }, 15000));
        QCOMPARE(importer->fileKind(), ImportFileKind::Diary);
        QCOMPARE(importer->rows()->rowCount(), 3);

        page.drag({QUrl::fromLocalFile(fixturePath(u"letterboxd/watchlist.csv"_s))}, true);
        QVERIFY(!importer->dragging());
        letTimePass(200);
        QCOMPARE(importer->stage(), ImportStage::Review);
        QCOMPARE(importer->fileKind(), ImportFileKind::Diary);
    }

    // Filmaffinity is offered only in Spanish; leaving Spanish while it is selected selects Letterboxd after
    // the next frame and clears the banner.
    void offersFilmaffinityOnlyInSpanish()
    {
        Page page;
        QVERIFY(page.start(1200, false, u"es"_s));
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        QVERIFY(page.item(u"importSource_Filmaffinity"_s));
        page.window.click(page.item(u"importSource_Filmaffinity"_s));
        QCOMPARE(importer->source(), ImportSource::Filmaffinity);
        QCOMPARE(importer->fileExtensions(), (QStringList {u"csv"_s, u"html"_s}));
        importer->loadFile(QUrl::fromLocalFile(fixturePath(u"letterboxd/ratings.csv"_s)));
        QVERIFY(waitFor([&] { return page.item(u"importErrorBanner"_s); }));
        page.window.shell.language->changeLanguage(u"en"_s);
        QSignalSpy frames(page.window.shell.window(), &QQuickWindow::frameSwapped);
        QVERIFY(waitFor([&] { return frames.size() > 0; }));
        QCOMPARE(importer->source(), ImportSource::Letterboxd);
        QCOMPARE(importer->error(), QString());
        QVERIFY(!page.item(u"importErrorBanner"_s));
        QVERIFY(!page.item(u"importSource_Filmaffinity"_s));
        QVERIFY(page.item(u"importSource_Letterboxd"_s));
        QCOMPARE(importer->fileExtensions(), QStringList {u"csv"_s});
    }

    // A file of 10,000 rows makes tiles only for the rows in view; each finished row redraws its own tile,
    // without a reset of the list.
    void aLargeFileMakesOnlyTheTilesInView()
    {
        Page page;
        page.hangingTitles = {u"Film 5"_s, u"Film 6"_s, u"Film 7"_s, u"Film 8"_s};
        QVERIFY(page.start(1200));
        QTemporaryDir dir;
        QFile file(dir.filePath(u"watchlist.csv"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Name,Year,Letterboxd URI\n");
        for (int i = 1; i <= 10000; ++i)
            file.write(QStringLiteral("2024-01-01,Film %1,,https://boxd.it/f%1\n").arg(i).toUtf8());
        file.close();
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        QSignalSpy resets(importer->shownRows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(importer->shownRows(), &QAbstractItemModel::dataChanged);
        importer->loadFile(QUrl::fromLocalFile(file.fileName()));
        QVERIFY(waitFor([&] { return importer->stage() == ImportStage::Processing; }, 10000));
        // The first four rows find nothing; the next four never get an answer.
        QVERIFY(waitFor([&] { return importer->processed() == 4; }, 10000));
        QVERIFY(waitFor([&] { return madeTiles(page.rowList()) > 0; }));
        const int tiles = madeTiles(page.rowList());
        // 900 px of window: at most a dozen rows of 112 in view, and two more on either side.
        QVERIFY2(tiles > 0 && tiles <= 16, qPrintable(QString::number(tiles)));
        QCOMPARE(resets.size(), 1);
        QVERIFY(changes.size() >= 4);
        QQuickItem *first = childNamed(page.rowList(), u"importRowStatusIcon"_s);
        QVERIFY(first);
        page.back();
        QCOMPARE(importer->stage(), ImportStage::Idle);
    }

    // A conflict opens the search sheet on its tile; a picked result makes the row found, with the picked
    // entry's facts and a green strip, and the counts follow.
    void theSheetResolvesAConflict()
    {
        Page page;
        QVERIFY(page.start(1200));
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        QVERIFY(page.loadAndMatch(importer, u"review/ratings.csv"_s));
        // "EO" and "M" are in no entry's title, only inside some: the member's to find.
        QCOMPARE(importer->rows()->rows().at(7).title, u"EO"_s);
        QCOMPARE(importer->rows()->rows().at(7).status, ImportRowStatus::NotFound);
        QCOMPARE(importer->rows()->rows().at(8).title, u"M"_s);
        QCOMPARE(importer->rows()->rows().at(8).status, ImportRowStatus::NotFound);
        QCOMPARE(importer->rows()->conflictCount(), 2);
        QVERIFY(!importer->canApply());
        QVERIFY(page.tapFirstConflict(importer));
        QQuickItem *sheet = page.anywhere(u"importSearchSheet"_s);
        QVERIFY(sheet);
        auto *search = sheet->property("controller").value<ImportSearchSheetController *>();
        QVERIFY(search);
        QCOMPARE(search->query(), u"Solaris"_s);
        QCOMPARE(search->year(), QString());
        QCOMPARE(search->results()->rowCount(), 2);
        const int chosenId = search->results()->index(1).data(ImportSearchResultsModel::EntryIdRole).toInt();
        const QList<QQuickItem *> results = allNamed(page.anywhere(u"importSearchResults"_s), u"importSearchResult"_s);
        QCOMPARE(results.size(), 2);
        page.window.click(results.at(1));
        QVERIFY(waitFor([&] { return !page.anywhere(u"importSearchSheet"_s); }));
        const ImportRow &solaris = importer->rows()->rows().at(1);
        QCOMPARE(solaris.status, ImportRowStatus::Found);
        QCOMPARE(solaris.candidates.size(), 1);
        QVERIFY(solaris.selected);
        QCOMPARE(solaris.selected->entryId, chosenId);
        QCOMPARE(importer->rows()->conflictCount(), 1);
        // The last conflict is omitted: Apply is enabled.
        page.window.click(page.item(u"importOmitAllConflicts"_s));
        QVERIFY(waitFor([&] { return importer->canApply(); }));
        QCOMPARE(importer->rows()->rows().at(4).status, ImportRowStatus::Removed);
    }

    void screens_data()
    {
        addScreenRows({u"idle"_s, u"dragging"_s, u"processing"_s, u"review"_s, u"importing"_s, u"done"_s, u"sheet"_s});
        QTest::newRow("review-rtl-light-1200") << u"review"_s << false << 1200 << u"ar"_s;
        QTest::newRow("idle-rtl-dark-500") << u"idle"_s << true << 500 << u"ar"_s;
        QTest::newRow("sheet-rtl-light-1200") << u"sheet"_s << false << 1200 << u"ar"_s;
    }

    // The file dialog of "Select file" lists only the export files (and the folders to walk into), in both
    // themes and two widths.
    void fileDialogListsTheExportFiles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const bool dark : {false, true}) {
            for (const int width : {500, 1200})
                QTest::addRow("%s-%d", dark ? "dark" : "light", width) << dark << width;
        }
    }
    void fileDialogListsTheExportFiles()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QTemporaryDir folder;
        for (const QString &name : {u"diary.csv"_s, u"notes.txt"_s, u"ratings.csv"_s, u"profile.json"_s}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir(u"older exports"_s));
        Page page;
        QVERIFY(page.start(width, dark));
        QVERIFY(page.open());
        QQuickItem *select = page.item(u"importSelectFile"_s);
        QVERIFY(select);
        page.window.click(select);
        QObject *dialog = nullptr;
        QVERIFY(waitFor([&] {
            return (dialog = page.window.shell.window()->findChild<QObject *>(u"filePickDialog"_s)) != nullptr;
        }));
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
        const auto listed = [&page] {
            QStringList names;
            for (QObject *object : page.window.shell.window()->findChildren<QObject *>()) {
                if (qstrcmp(object->metaObject()->className(), "QQuickFolderListModel") != 0)
                    continue;
                const auto *model = qobject_cast<QAbstractItemModel *>(object);
                const int nameRole = model->roleNames().key("fileName", -1);
                for (int row = 0; row < model->rowCount(); ++row)
                    names.append(model->index(row, 0).data(nameRole).toString());
            }
            names.sort();
            return names;
        };
        const QStringList wanted {u"diary.csv"_s, u"older exports"_s, u"ratings.csv"_s};
        QVERIFY(waitFor([&] { return listed() == wanted; }));
        letTimePass(300);
        page.window.saveScreenshot(u"import-file-dialog-"_s + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
    }

    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Page page;
        if (mode == u"processing"_s)
            page.hangingTitles = {u"The Thing"_s, u"Romeo + Juliet"_s, u"Cría cuervos"_s};
        QVERIFY(page.start(width, dark, language));
        if (mode == u"importing"_s)
            page.site.routeOnce("POST", SiteDouble::apiPath(u"/migrate/ratings"), ScriptedResponse::hang());
        ImportDataController *importer = page.open();
        QVERIFY(importer);
        if (mode == u"dragging"_s) {
            page.drag({QUrl::fromLocalFile(fixturePath(u"letterboxd/ratings.csv"_s))}, false);
            // Once the drop area's 150 ms change of colour has run.
            letTimePass(300);
        }
        if (mode == u"processing"_s) {
            importer->loadFile(QUrl::fromLocalFile(fixturePath(u"review/ratings.csv"_s)));
            QVERIFY(waitFor([&] { return importer->stage() == ImportStage::Processing && importer->processed() == 4; },
                            10000));
        }
        if (mode == u"review"_s || mode == u"importing"_s || mode == u"done"_s || mode == u"sheet"_s) {
            QVERIFY(page.loadAndMatch(importer, u"review/ratings.csv"_s));
            // Every status: one row left out, one conflict resolved by hand.
            importer->omitRow(6);
            QVERIFY(importer->rows()->rows().at(4).candidates.size() >= 2);
            importer->chooseEntry(4, entryOf(importer->rows()->rows().at(4).candidates.at(1)));
        }
        if (mode == u"importing"_s || mode == u"done"_s) {
            importer->omitAllConflicts();
            importer->setOverwrite(true);
            importer->apply();
            const ImportStage wanted = mode == u"done"_s ? ImportStage::Done : ImportStage::Importing;
            QVERIFY(waitFor([&] { return importer->stage() == wanted; }, 10000));
        }
        if (mode == u"sheet"_s) {
            QVERIFY(page.tapFirstConflict(importer));
            // Once the sheet has faded in.
            letTimePass(300);
        }
        if (mode != u"idle"_s && mode != u"dragging"_s && mode != u"done"_s) {
            // The posters of the rows in view have loaded.
            letTimePass(300);
        }
        if (language == u"ar")
            QVERIFY(page.window.shell.language->rightToLeft());
        page.window.saveScreenshot(u"import-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
};

REELMONDE_TEST_CASE(TestImportDataPage)
#include "test_import_data_page.moc"
