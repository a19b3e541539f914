#include "library_page_window.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/test_output.h"

#include "api/media/reelmonde_server_registry.h"
#include "core/user_preferences.h"
#include "doubles/fake_cast_engine.h"
#include "support/cast_behind_page.h"
#include "support/fail_on_warnings.h"
#include "widget/kit/reelmonde_theme.h"

#include <QDir>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LibraryPlugin)

using namespace Qt::StringLiterals;

// The library page in a real window over the scripted site double: where the results total stands, the
// tap outside the search field, the delegates the grid keeps alive, the entry page a tap opens, and the
// screenshots of its layouts.
class TestLibraryPageView : public QObject
{
    Q_OBJECT

    LibraryPageWindow _w;

    void saveScreenshot(const QString &name)
    {
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        letTimePass(400);
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/library_page_"_s + name
                                             + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_w.setUp());
        _w.site.route(
            "GET", SiteDouble::apiPath(u"/people/search"),
            ScriptedResponse::json(200,
                                   R"({"success":true,"people":[)"
                                   R"({"id":11,"name":"Ana Torrent","known_for_department":"Acting"},)"
                                   R"({"id":12,"name":"Ana Belén","known_for_department":"22544"},)"
                                   R"({"id":13,"name":" ","original_name":"Ana Tõnisson"},)"
                                   R"({"id":14,"name":"Ana Tijoux","known_for_department":"Sound Design"}]})"));
    }
    void init()
    {
        failOnUnexpectedWarnings();
        _w.total = 150;
        _w.site.clearRequests();
        UserPreferences(_w.dataDir.path()).setLibraryLayout(u"compact"_s);
    }
    void cleanup() { _w.close(); }

    // Narrow windows put the results total in the search bar, wide ones at the start of the chip row,
    // and without results it stands nowhere.
    void resultsTotalPlace_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("shownIn");
        QTest::newRow("narrow") << 500 << 150 << u"libraryResultsTotalInBar"_s;
        QTest::newRow("599") << 599 << 150 << u"libraryResultsTotalInBar"_s;
        QTest::newRow("600") << 600 << 150 << u"libraryResultsTotalInChips"_s;
        QTest::newRow("wide") << 1200 << 150 << u"libraryResultsTotalInChips"_s;
        QTest::newRow("no results, narrow") << 500 << 0 << QString();
        QTest::newRow("no results, wide") << 1200 << 0 << QString();
    }
    void resultsTotalPlace()
    {
        QFETCH(int, width);
        QFETCH(int, total);
        QFETCH(QString, shownIn);
        _w.total = total;
        QVERIFY(_w.open(width));
        const QStringList places {u"libraryResultsTotalInBar"_s, u"libraryResultsTotalInChips"_s};
        for (const QString &place : places) {
            QQuickItem *label = _w.item(place);
            QCOMPARE(label != nullptr, place == shownIn);
            if (label)
                QCOMPARE(label->property("text").toString(), u"150 results"_s);
        }
        if (total == 0)
            QVERIFY(_w.item(u"libraryEmptyView"_s));
    }

    void aTapOutsideTheFocusedFieldReloadsPageOne()
    {
        QVERIFY(_w.open());
        QCOMPARE(_w.libraryRequestCount(), 1);
        _w.click(_w.item(u"librarySearchField"_s));
        QTRY_VERIFY(valueOf(_w.item(u"librarySearchField"_s), &QQuickItem::hasActiveFocus));
        // The text did not change; the tap on the app bar still searches again.
        _w.click(_w.item(u"appBarTitle"_s));
        QTRY_COMPARE(_w.libraryRequestCount(), 2);
        QVERIFY(!_w.item(u"librarySearchField"_s)->hasActiveFocus());
        QCOMPARE(_w.site.requestsTo(SiteDouble::apiPath(u"/library")).constLast().queryValue(u"page"_s), u"1"_s);
        QVERIFY(_w.settled());
        // Without the focus a tap outside changes nothing.
        _w.click(_w.item(u"appBarTitle"_s));
        letTimePass(100);
        QCOMPARE(_w.libraryRequestCount(), 2);
    }

    void enterInTheFieldSearches()
    {
        QVERIFY(_w.open());
        _w.click(_w.item(u"librarySearchField"_s));
        for (const char key : std::string("colmena"))
            QTest::keyClick(_w.window, key);
        QTest::keyClick(_w.window, Qt::Key_Return);
        QTRY_COMPARE(_w.libraryRequestCount(), 2);
        QCOMPARE(_w.site.requestsTo(SiteDouble::apiPath(u"/library")).constLast().queryValue(u"texto_busqueda"_s),
                 u"colmena"_s);
        QVERIFY(_w.item(u"librarySearchClear"_s));
    }

    // However far the grid scrolls, it keeps only the cells in view and its cache buffer alive.
    void liveTilesStayWithinTheViewAndItsBuffer_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("compact") << u"compact"_s;
        QTest::newRow("comfortable") << u"comfortable"_s;
        QTest::newRow("list") << u"list"_s;
    }
    void liveTilesStayWithinTheViewAndItsBuffer()
    {
        QFETCH(QString, layout);
        _w.total = 2000;
        UserPreferences(_w.dataDir.path()).setLibraryLayout(layout);
        QVERIFY(_w.open(1200));
        QQuickItem *view = _w.grid();
        const qreal cellWidth = view->property("cellWidth").toReal();
        const qreal cellHeight = view->property("cellHeight").toReal();
        const int columns = qRound(view->width() / cellWidth);
        const qreal buffer = view->property("cacheBuffer").toReal();
        // The rows meeting the view and its buffer above and below, and the one row at each end that
        // the view makes ahead or releases late.
        const int bandRows = int(std::ceil((view->height() + 2 * buffer) / cellHeight)) + 1;
        const int allowed = columns * (bandRows + 2);
        int highest = 0;
        // At least 40 steps, and on until more than six pages are loaded (a slow machine loads fewer per step).
        for (int step = 0; step < 40 || (_w.controller()->entries()->count() <= 6 * 64 && step < 200); ++step) {
            const qreal bottom = view->property("contentHeight").toReal() - view->height();
            view->setProperty("contentY", std::min(bottom, view->property("contentY").toReal() + 900));
            letTimePass(30);
            QVERIFY(_w.settled());
            const int live = int(_w.items(u"libraryTile"_s).size());
            highest = std::max(highest, live);
            QVERIFY2(live <= allowed, qPrintable(u"%1 live tiles, at most %2"_s.arg(live).arg(allowed)));
        }
        QVERIFY(_w.controller()->entries()->count() > 6 * 64);
        QVERIFY(allowed < _w.controller()->entries()->count() / 10);
        QVERIFY(highest >= columns);
    }

    // A tap on a result far down opens the entry page over the whole loaded list.
    void aTappedResultOpensTheEntryPage()
    {
        QVERIFY(_w.open(1200));
        QQuickItem *view = _w.grid();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
                return _w.controller()->entries()->count() == 150;
            }(),
            8000);
        QVERIFY(_w.settled());
        // Row 13 of 10 columns holds result 130.
        const qreal cellHeight = view->property("cellHeight").toReal();
        view->setProperty("contentY", 13 * cellHeight);
        letTimePass(100);
        QQuickItem *target = nullptr;
        for (QQuickItem *tile : _w.items(u"libraryTile"_s)) {
            if (tile->parentItem()->property("entryIndex").toInt() == 130)
                target = tile;
        }
        QVERIFY(target);
        const qsizetype before = _w.router->pages().size();
        _w.click(target);
        QTRY_COMPARE(_w.router->pages().size(), before + 1);
        const RoutePage pushed = _w.router->pages().constLast();
        QVERIFY(pushed.source.toString().endsWith(u"LibraryEntryNavigatorPage.qml"_s));
        QCOMPARE(pushed.properties.value(u"entryId"_s).toInt(), 131);
        QCOMPARE(pushed.properties.value(u"libraryPage"_s).toInt(), 3);
        QCOMPARE(pushed.properties.value(u"indexInPage"_s).toInt(), 2);
        QCOMPARE(pushed.properties.value(u"pageEntries"_s).toList().size(), 22);
        QCOMPARE(pushed.properties.value(u"siblingEntries"_s).toList().size(), 150);
        QCOMPARE(pushed.properties.value(u"siblingIndex"_s).toInt(), 130);
        _w.router->pop();
    }

    // While a cast runs behind the page the app bar holds the cast remote's button, its icon in the accent in a
    // wide window and in the bar's text colour in a narrow one; without a cast the bar holds none.
    void castButtonShowsWhileACastRuns_data() { addWidthThemeRows(); }
    void castButtonShowsWhileACastRuns()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        FakeCastEngine fake;
        fake.dlnaDevices = {FakeCastEngine::device(u"tv-1"_s, u"Living room TV"_s, cast_engine::CastProtocol::Dlna)};
        CastService service(fake.setup());
        _w.castService = &service;
        const auto detach = qScopeGuard([this] {
            _w.close();
            _w.castService = nullptr;
        });
        QVERIFY(_w.open(width, dark));
        service.setWindow(_w.window);
        QVERIFY(!_w.item(u"castAppBarButton"_s));

        castBehindThePage(service, CastDevice(fake.dlnaDevices.first()), u"Sample (2024)"_s);
        QTRY_VERIFY(_w.item(u"castAppBarButton"_s));
        auto *theme = _w.engine->singletonInstance<ReelmondeTheme *>(qmlTypeId("Reelmonde.Widgets", 1, 0, "Theme"));
        const QColor expected
            = (width > 800 ? theme->property("secondary") : theme->property("onSurface")).value<QColor>();
        QCOMPARE(_w.item(u"castAppBarIcon"_s)->property("color").value<QColor>(), expected);
        saveScreenshot(u"cast_"_s + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s));
    }

    // The Layout button shows the icon of the layout it switches to; each press moves on and is kept.
    void layoutButtonCyclesAndShowsTheNextLayout()
    {
        QVERIFY(_w.open(1200));
        const QList<std::pair<QString, QString>> cycle {
            {u"grid_view"_s, u"comfortable"_s}, {u"view_list"_s, u"list"_s}, {u"grid_dense"_s, u"compact"_s}};
        const QList<int> columns {5, 3, 10};
        for (int i = 0; i < cycle.size(); ++i) {
            QCOMPARE(_w.item(u"libraryLayout"_s)->property("iconName").toString(), cycle.at(i).first);
            _w.click(_w.item(u"libraryLayout"_s));
            QTRY_COMPARE(_w.controller()->layoutMode(), cycle.at(i).second);
            QTRY_COMPARE(propertyOf(_w.grid(), "columns").toInt(), columns.at(i));
            QCOMPARE(UserPreferences(_w.dataDir.path()).getLibraryLayout(), std::optional<QString>(cycle.at(i).second));
        }
        QCOMPARE(_w.libraryRequestCount(), 1);
    }

    // Far down the results, each switch of layout keeps the row of the first entry in view at the view's top,
    // and so does a resize that changes the columns.
    void aLayoutSwitchKeepsTheFirstEntryInView()
    {
        _w.total = 2000;
        QVERIFY(_w.open(1200));
        QQuickItem *view = _w.grid();
        const auto offset = [view] { return view->property("contentY").toReal() - view->property("originY").toReal(); };
        // Down until five pages are loaded, then a little more so that no row starts at the view's top.
        for (int step = 0; step < 200 && _w.controller()->entries()->count() < 5 * 64; ++step) {
            const qreal bottom = view->property("contentHeight").toReal() - view->height();
            view->setProperty("contentY", std::min(bottom, view->property("contentY").toReal() + 900));
            letTimePass(30);
            QVERIFY(_w.settled());
        }
        int columns = propertyOf(view, "columns").toInt();
        qreal cellHeight = propertyOf(view, "cellHeight").toReal();
        // A third of the top row scrolled away.
        const int topRow = int(offset() / cellHeight) - 2;
        view->setProperty("contentY", view->property("originY").toReal() + (topRow + 0.3) * cellHeight);
        QVERIFY(_w.settled());
        const int first = topRow * columns;
        QVERIFY2(first > 3 * 64, qPrintable(QString::number(first)));
        const auto firstInView = [&] {
            columns = propertyOf(view, "columns").toInt();
            cellHeight = propertyOf(view, "cellHeight").toReal();
            const qreal top = (first / columns) * cellHeight - offset();
            // Its row stands at the view's top.
            return std::abs(top) < cellHeight / 2;
        };
        for (int i = 0; i < 3; ++i) {
            const QString before = _w.controller()->layoutMode();
            _w.click(_w.item(u"libraryLayout"_s));
            QTRY_VERIFY(_w.controller()->layoutMode() != before);
            QVERIFY(_w.settled());
            letTimePass(100);
            QVERIFY2(firstInView(),
                     qPrintable(u"in %1 the view shows entries from %2, not %3"_s.arg(_w.controller()->layoutMode())
                                    .arg(int(offset() / cellHeight) * columns)
                                    .arg(first)));
        }
        _w.window->resize(700, _w.window->height());
        QTRY_VERIFY(propertyOf(view, "columns").toInt() != columns);
        letTimePass(100);
        QVERIFY2(firstInView(),
                 qPrintable(u"after the resize the view shows entries from %1, not %2"_s
                                .arg(int(offset() / cellHeight) * columns)
                                .arg(first)));
    }

    // In the list layout the stars take the text column's width and shrink to it, however narrow the two
    // columns get, instead of running past their row.
    void listRowStarsStayInTheirRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("500, two narrow columns") << 500;
        QTest::newRow("800") << 800;
        QTest::newRow("1200") << 1200;
    }
    void listRowStarsStayInTheirRow()
    {
        QFETCH(int, width);
        UserPreferences(_w.dataDir.path()).setLibraryLayout(u"list"_s);
        QVERIFY(_w.open(width));
        QTRY_VERIFY(!_w.items(u"rowStars"_s).isEmpty());
        for (QQuickItem *stars : _w.items(u"rowStars"_s)) {
            QQuickItem *row = stars;
            while (row && row->objectName() != u"libraryTile"_s)
                row = row->parentItem();
            QVERIFY(row);
            // The row's content keeps 8 px from its edge.
            const qreal right = stars->mapToItem(row, QPointF(stars->width(), 0)).x();
            QVERIFY2(right <= row->width() - 8 + 0.5,
                     qPrintable(u"stars end at %1 in a row %2 wide"_s.arg(right).arg(row->width())));
            // What the stars draw fits the width they were given.
            for (QQuickItem *part : stars->childItems()) {
                if (part->isVisible())
                    QVERIFY(part->width() * part->scale() <= stars->width() + 0.5);
            }
        }
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const QString &layout : {u"compact"_s, u"comfortable"_s, u"list"_s}) {
            for (const int width : {500, 1200}) {
                for (const bool dark : {false, true}) {
                    const QString name = layout + u'_' + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s);
                    QTest::newRow(qPrintable(name)) << layout << width << dark;
                }
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, layout);
        QFETCH(int, width);
        QFETCH(bool, dark);
        UserPreferences(_w.dataDir.path()).setLibraryLayout(layout);
        QVERIFY(_w.open(width, dark,
                        u"initialBrowseQuery: ({generos: \"drama,terror\", pais: \"es\", year_min: \"1960\"})"_s));
        QTRY_VERIFY(_w.items(u"libraryTile"_s).size() > 2);
        saveScreenshot(layout + u'_' + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s));
    }

    // The sheet shows the ownership field only with a token server and the Vintorium section only for
    // linked members; a tap on Apply applies and closes it.
    void filterSheetFields_data()
    {
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<bool>("tokenServer");
        QTest::newRow("plain member") << false << false;
        QTest::newRow("linked member with a token server") << true << true;
    }
    void filterSheetFields()
    {
        QFETCH(bool, vintorium);
        QFETCH(bool, tokenServer);
        _w.setMember(vintorium);
        if (tokenServer) {
            ReelmondeMediaServerRow row;
            row.serverId = u"srv-1"_s;
            row.baseUrl = u"http://127.0.0.1:1"_s;
            ReelmondeServerRegistry::setServers({row});
        }
        QVERIFY(_w.open(1200));
        _w.click(_w.item(u"libraryFilters"_s));
        QTRY_VERIFY(_w.item(u"filterApply"_s));
        QCOMPARE(_w.item(u"filterVintoriumSection"_s) != nullptr, vintorium);
        QCOMPARE(_w.item(u"filterOwnership"_s) != nullptr, tokenServer);
        QVERIFY(_w.item(u"filterSort"_s) && _w.item(u"filterGenre"_s) && _w.item(u"filterCountry"_s));
        _w.click(_w.item(u"filterGenre"_s));
        QTRY_VERIFY(_w.item(u"choice_accion"_s));
        _w.click(_w.item(u"choice_accion"_s));
        QTRY_COMPARE(_w.controller()->filterDrafts()->genre(), u"accion"_s);
        QTRY_VERIFY(!_w.item(u"choice_accion"_s));
        _w.click(_w.item(u"filterApply"_s));
        QTRY_COMPARE(_w.libraryRequestCount(), 2);
        QTRY_VERIFY(!_w.item(u"filterApply"_s));
        QCOMPARE(_w.site.requestsTo(SiteDouble::apiPath(u"/library")).constLast().queryValue(u"genero"_s), u"accion"_s);
        ReelmondeServerRegistry::clear();
        _w.setMember(false);
    }

    void filterSheetScreenshots_data()
    {
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const bool vintorium : {false, true}) {
            for (const int width : {500, 1200}) {
                for (const bool dark : {false, true}) {
                    const QString name = (vintorium ? u"vintorium_"_s : u"plain_"_s) + QString::number(width)
                        + (dark ? u"_dark"_s : u"_light"_s);
                    QTest::newRow(qPrintable(name)) << vintorium << width << dark;
                }
            }
        }
    }
    void filterSheetScreenshots()
    {
        QFETCH(bool, vintorium);
        QFETCH(int, width);
        QFETCH(bool, dark);
        _w.setMember(vintorium);
        QVERIFY(
            _w.open(width, dark, u"initialBrowseQuery: ({generos: \"drama\", pais: \"es\", year_min: \"1960\"})"_s));
        _w.click(_w.item(u"libraryFilters"_s));
        QTRY_VERIFY(_w.item(u"filterApply"_s));
        if (vintorium) {
            // Scroll the fields to the Vintorium section.
            QQuickItem *section = _w.item(u"filterVintoriumSection"_s);
            QVERIFY(section);
            QQuickItem *fields = section->parentItem()->parentItem()->parentItem();
            fields->setProperty("contentY",
                                std::max(0.0, fields->property("contentHeight").toReal() - fields->height()));
        }
        saveScreenshot(u"filters_"_s + (vintorium ? u"vintorium_"_s : u"plain_"_s) + QString::number(width)
                       + (dark ? u"_dark"_s : u"_light"_s));
        _w.setMember(false);
    }

    // Several hits open the person sheet; a tap puts the person's name in the field, pending for the search.
    void personSheet_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const int width : {500, 1200}) {
            for (const bool dark : {false, true})
                QTest::newRow(qPrintable(QString::number(width) + (dark ? u"_dark"_s : u"_light"_s))) << width << dark;
        }
    }
    void personSheet()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(_w.open(width, dark));
        _w.controller()->setDraftSearchOption(u"personas"_s);
        _w.controller()->editSearchText(u"Ana T"_s);
        _w.click(_w.item(u"libraryPersonSearch"_s));
        QTRY_COMPARE(_w.items(u"libraryPickRow"_s).size(), 4);
        saveScreenshot(u"person_sheet_"_s + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s));
        _w.click(_w.items(u"libraryPickRow"_s).at(1));
        QTRY_COMPARE(_w.controller()->searchFieldText(), u"Ana Belén"_s);
        QVERIFY(_w.controller()->hasPendingPerson());
        QTRY_VERIFY(_w.items(u"libraryPickRow"_s).isEmpty());
        QCOMPARE(_w.libraryRequestCount(), 1);
    }

    // Right to left the magnifier stands at the field's right, where the Arabic hint starts, and the hint
    // keeps clear of it; typed text does too.
    void arabicSearchHintStaysClearOfTheMagnifier_data() { addWidthThemeRows(); }
    void arabicSearchHintStaysClearOfTheMagnifier()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const auto backToEnglish = qScopeGuard([this] { _w.shell.language.changeLanguage(u"en"_s); });
        _w.shell.language.changeLanguage(u"ar"_s);
        QTRY_VERIFY(_w.shell.language.rightToLeft());
        QVERIFY(_w.open(width, dark));
        QQuickItem *field = _w.item(u"librarySearchField"_s);
        QQuickItem *magnifier = _w.item(u"librarySearchIcon"_s);
        QVERIFY(field);
        QVERIFY(magnifier);
        const QString placeholder = field->property("placeholderText").toString();
        QCOMPARE(placeholder, S::current()->librarySearchHint());
        QQuickItem *hint = nullptr;
        for (QQuickItem *child : field->childItems()) {
            if (child->inherits("QQuickText") && child->property("text").toString() == placeholder)
                hint = child;
        }
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        const auto sceneRect
            = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const QRectF fieldRect = sceneRect(field);
        const QRectF magnifierRect = sceneRect(magnifier);
        QVERIFY2(magnifierRect.center().x() > fieldRect.center().x(), "the magnifier stands at the right");
        // The hint's line, right-aligned, ends where its box ends: the box must stop short of the magnifier.
        QVERIFY(sceneRect(hint).right() < magnifierRect.left());
        QVERIFY(sceneRect(hint).left() >= fieldRect.left());
        saveScreenshot(u"search_rtl_"_s + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s));

        field->setProperty("text", u"\u0627\u0644\u0631\u062d\u0644\u0629"_s);
        QTRY_VERIFY(_w.item(u"librarySearchClear"_s));
        QQuickItem *clear = _w.item(u"librarySearchClear"_s);
        QVERIFY(sceneRect(clear).center().x() < fieldRect.center().x());
        const qreal textRight = fieldRect.right() - field->property("rightPadding").toReal();
        QVERIFY(textRight < magnifierRect.left());
        QVERIFY(fieldRect.left() + field->property("leftPadding").toReal() > sceneRect(clear).right());
    }

    void emptyAndErrorScreenshots()
    {
        _w.total = 0;
        QVERIFY(_w.open(1200, true));
        QVERIFY(_w.item(u"libraryEmptyView"_s));
        saveScreenshot(u"empty_1200_dark"_s);
    }
};

REELMONDE_TEST_CASE(TestLibraryPageView)
#include "test_library_page_view.moc"
