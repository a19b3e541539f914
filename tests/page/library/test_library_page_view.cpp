#include "api/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "core/user_preferences.h"
#include "doubles/fail_on_warnings.h"
#include "doubles/kit_shell.h"
#include "doubles/site_double.h"
#include "model/library_entry.h"
#include "page/library/library_page_controller.h"
#include "shell/app_navigation.h"
#include "shell/app_router.h"
#include "widget/widget_setup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LibraryPlugin)

using namespace Qt::StringLiterals;

namespace {

const QStringList sampleTitles {u"El espíritu de la colmena"_s,
                                u"Cría cuervos"_s,
                                u"Viridiana"_s,
                                u"Mi vecino Totoro"_s,
                                u"Twin Peaks"_s,
                                u"Stalker"_s,
                                u"Solaris"_s,
                                u"La strada"_s,
                                u"Ikiru"_s,
                                u"Ordet"_s,
                                u"Playtime"_s};

QJsonObject card(int id)
{
    QJsonObject json {{u"id"_s, id},
                      {u"title"_s, QString(sampleTitles.at(id % sampleTitles.size()) + u' ' + QString::number(id))},
                      {u"year"_s, QString::number(1950 + id % 70)},
                      {u"content_type"_s, id % 5 == 0 ? u"serie"_s : u"pelicula"_s},
                      {u"director"_s, u"Víctor Erice"_s},
                      {u"pais"_s, QString(id % 3 == 0 ? u"JP"_s : u"ES"_s)}};
    if (id % 4 != 0)
        json.insert(u"rating_average"_s, 5.0 + (id % 50) / 10.0);
    return json;
}

} // namespace

// The library page in a real window over the scripted site double: where the results total stands, the
// tap outside the search field, the delegates the grid keeps alive, the entry page a tap opens, and the
// screenshots of its layouts.
class TestLibraryPageView : public QObject
{
    Q_OBJECT

    SiteDouble _site;
    QTemporaryDir _dataDir;
    std::unique_ptr<AppState> _state;
    KitShell _shell;
    std::unique_ptr<AppRouter> _router;
    std::unique_ptr<AppNavigation> _navigation;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;
    /// Results the site reports for every query.
    int _total = 150;

    bool open(int width = 1200, bool dark = false, const QString &pageProperties = {})
    {
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        _shell.services.setRouter(_router.get());
        _shell.services.setNavigation(_navigation.get());
        _shell.attachTo(_engine.get());
        _engine->rootContext()->setContextProperty(u"darkTheme"_s, dark);
        _engine->rootContext()->setContextProperty(u"windowWidth"_s, width);
        const QString qml = uR"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Library
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 900
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
    OverlayHost {}
    LibraryPage {
        objectName: "page"
        anchors.fill: parent
        %1
    }
}
)"_s.arg(pageProperties);
        _engine->loadData(qml.toUtf8());
        _window
            = _engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(_engine->rootObjects().first());
        if (!_window || !QTest::qWaitForWindowExposed(_window))
            return false;
        _window->requestActivate();
        return QTest::qWaitForWindowActive(_window) && settled();
    }

    QQuickItem *page() const { return _window->findChild<QQuickItem *>(u"page"_s); }
    LibraryPageController *controller() const
    {
        return page()->property("controller").value<LibraryPageController *>();
    }
    QQuickItem *grid() const { return page()->property("grid").value<QQuickItem *>(); }
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !controller()->loading() && !controller()->loadingMore(); }, 5000);
    }
    qsizetype libraryRequests() const { return _site.requestsTo(SiteDouble::apiPath(u"/library")).size(); }

    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(_window->contentItem(), name, found);
        return found;
    }
    QQuickItem *item(const QString &name) const { return items(name).value(0); }
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, name, found);
    }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void saveScreenshot(const QString &name)
    {
        QTest::mouseMove(_window, QPoint(_window->width() - 2, _window->height() - 2));
        QTest::qWait(400);
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(_window->grabWindow().save(QStringLiteral(SCREENSHOT_DIR) + u"/library_page_"_s + name + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_site.listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site.origin();
        config.webAppOrigin = QUrl(u"http://127.0.0.1:9"_s);
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        _state->setAppVersion(u"1.0.0"_s);
        _state->setAuthToken(u"library-token"_s);
        ReelmondeUser member;
        member.id = 7;
        member.username = u"member"_s;
        _state->setCurrentUser(member);
        _router = std::make_unique<AppRouter>(
            QList<AppRoute>(), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage(); });
        _navigation = std::make_unique<AppNavigation>(_router.get());
        _site.route("GET", SiteDouble::apiPath(u"/people/search"),
                    ScriptedResponse::json(200,
                                           R"({"success":true,"people":[)"
                                           R"({"id":11,"name":"Ana Torrent","known_for_department":"Acting"},)"
                                           R"({"id":12,"name":"Ana Belén","known_for_department":"22544"},)"
                                           R"({"id":13,"name":" ","original_name":"Ana Tõnisson"},)"
                                           R"({"id":14,"name":"Ana Tijoux","known_for_department":"Sound Design"}]})"));
        _site.route("GET", SiteDouble::apiPath(u"/lists"),
                    ScriptedResponse::json(200,
                                           R"({"success":true,"lists":[{"id":1,"list_key":"likes","name":"likes",)"
                                           R"("is_system":true,"entry_count":12}]})"));
        _site.route("GET", SiteDouble::apiPath(u"/library"), [this](const RecordedRequest &request) {
            const int pageNumber = std::max(1, request.queryValue(u"page"_s).toInt());
            const int totalPages = std::max(1, (_total + 63) / 64);
            QJsonArray posts;
            for (int id = (pageNumber - 1) * 64 + 1; id <= std::min(_total, pageNumber * 64); ++id)
                posts.append(card(id));
            return ScriptedResponse::json(
                200,
                QJsonObject {
                    {u"success"_s, true},
                    {u"posts"_s, posts},
                    {u"pagination"_s,
                     QJsonObject {{u"page"_s, pageNumber}, {u"total_pages"_s, totalPages}, {u"total"_s, _total}}}});
        });
    }
    void init()
    {
        failOnUnexpectedWarnings();
        _total = 150;
        _site.clearRequests();
        UserPreferences(_dataDir.path()).setLibraryLayout(u"compact"_s);
    }
    void setMember(bool vintorium)
    {
        ReelmondeUser member;
        member.id = 7;
        member.username = u"member"_s;
        member.reelmondeVintoriumUser = vintorium;
        _state->setCurrentUser(member);
    }
    void cleanup()
    {
        _engine.reset();
        _window = nullptr;
    }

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
        _total = total;
        QVERIFY(open(width));
        const QStringList places {u"libraryResultsTotalInBar"_s, u"libraryResultsTotalInChips"_s};
        for (const QString &place : places) {
            QQuickItem *label = item(place);
            QCOMPARE(label != nullptr, place == shownIn);
            if (label)
                QCOMPARE(label->property("text").toString(), u"150 results"_s);
        }
        if (total == 0)
            QVERIFY(item(u"libraryEmptyView"_s));
    }

    void aTapOutsideTheFocusedFieldReloadsPageOne()
    {
        QVERIFY(open());
        QCOMPARE(libraryRequests(), 1);
        click(item(u"librarySearchField"_s));
        QTRY_VERIFY(item(u"librarySearchField"_s)->hasActiveFocus());
        // The text did not change; the tap on the app bar still searches again.
        click(item(u"appBarTitle"_s));
        QTRY_COMPARE(libraryRequests(), 2);
        QVERIFY(!item(u"librarySearchField"_s)->hasActiveFocus());
        QCOMPARE(_site.requestsTo(SiteDouble::apiPath(u"/library")).constLast().queryValue(u"page"_s), u"1"_s);
        QVERIFY(settled());
        // Without the focus a tap outside changes nothing.
        click(item(u"appBarTitle"_s));
        QTest::qWait(100);
        QCOMPARE(libraryRequests(), 2);
    }

    void enterInTheFieldSearches()
    {
        QVERIFY(open());
        click(item(u"librarySearchField"_s));
        for (const char key : std::string("colmena"))
            QTest::keyClick(_window, key);
        QTest::keyClick(_window, Qt::Key_Return);
        QTRY_COMPARE(libraryRequests(), 2);
        QCOMPARE(_site.requestsTo(SiteDouble::apiPath(u"/library")).constLast().queryValue(u"texto_busqueda"_s),
                 u"colmena"_s);
        QVERIFY(item(u"librarySearchClear"_s));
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
        _total = 2000;
        UserPreferences(_dataDir.path()).setLibraryLayout(layout);
        QVERIFY(open(1200));
        QQuickItem *view = grid();
        const qreal cellWidth = view->property("cellWidth").toReal();
        const qreal cellHeight = view->property("cellHeight").toReal();
        const int columns = qRound(view->width() / cellWidth);
        const qreal buffer = view->property("cacheBuffer").toReal();
        // The rows meeting the view and its buffer above and below, and the one row at each end that
        // GridView creates ahead or releases late.
        const int bandRows = int(std::ceil((view->height() + 2 * buffer) / cellHeight)) + 1;
        const int allowed = columns * (bandRows + 2);
        int highest = 0;
        // At least 40 steps, and on until more than six pages are loaded (a slow machine loads fewer per step).
        for (int step = 0; step < 40 || (controller()->entries()->count() <= 6 * 64 && step < 200); ++step) {
            const qreal bottom = view->property("contentHeight").toReal() - view->height();
            view->setProperty("contentY", std::min(bottom, view->property("contentY").toReal() + 900));
            QTest::qWait(30);
            QVERIFY(settled());
            const int live = int(items(u"libraryTile"_s).size());
            highest = std::max(highest, live);
            QVERIFY2(live <= allowed, qPrintable(u"%1 live tiles, at most %2"_s.arg(live).arg(allowed)));
        }
        QVERIFY(controller()->entries()->count() > 6 * 64);
        QVERIFY(allowed < controller()->entries()->count() / 10);
        QVERIFY(highest >= columns);
    }

    // A tap on a result far down opens the entry page over the whole loaded list.
    void aTappedResultOpensTheEntryPage()
    {
        QVERIFY(open(1200));
        QQuickItem *view = grid();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
                return controller()->entries()->count() == 150;
            }(),
            8000);
        QVERIFY(settled());
        // Row 13 of 10 columns holds result 130.
        const qreal cellHeight = view->property("cellHeight").toReal();
        view->setProperty("contentY", 13 * cellHeight);
        QTest::qWait(100);
        QQuickItem *target = nullptr;
        for (QQuickItem *tile : items(u"libraryTile"_s)) {
            if (tile->parentItem()->property("index").toInt() == 130)
                target = tile;
        }
        QVERIFY(target);
        const qsizetype before = _router->pages().size();
        click(target);
        QTRY_COMPARE(_router->pages().size(), before + 1);
        const RoutePage pushed = _router->pages().constLast();
        QVERIFY(pushed.source.toString().endsWith(u"LibraryEntryNavigatorPage.qml"_s));
        QCOMPARE(pushed.properties.value(u"entryId"_s).toInt(), 131);
        QCOMPARE(pushed.properties.value(u"libraryPage"_s).toInt(), 3);
        QCOMPARE(pushed.properties.value(u"indexInPage"_s).toInt(), 2);
        QCOMPARE(pushed.properties.value(u"pageEntries"_s).toList().size(), 22);
        QCOMPARE(pushed.properties.value(u"siblingEntries"_s).toList().size(), 150);
        QCOMPARE(pushed.properties.value(u"siblingIndex"_s).toInt(), 130);
        _router->pop();
    }

    // The Layout button shows the icon of the layout it switches to; each press moves on and is kept.
    void layoutButtonCyclesAndShowsTheNextLayout()
    {
        QVERIFY(open(1200));
        const QList<std::pair<QString, QString>> cycle {
            {u"grid_view"_s, u"comfortable"_s}, {u"view_list"_s, u"list"_s}, {u"grid_dense"_s, u"compact"_s}};
        const QList<int> columns {5, 3, 10};
        for (int i = 0; i < cycle.size(); ++i) {
            QCOMPARE(item(u"libraryLayout"_s)->property("iconName").toString(), cycle.at(i).first);
            click(item(u"libraryLayout"_s));
            QTRY_COMPARE(controller()->layoutMode(), cycle.at(i).second);
            QTRY_COMPARE(grid()->property("columns").toInt(), columns.at(i));
            QCOMPARE(UserPreferences(_dataDir.path()).getLibraryLayout(), std::optional<QString>(cycle.at(i).second));
        }
        QCOMPARE(libraryRequests(), 1);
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
        UserPreferences(_dataDir.path()).setLibraryLayout(layout);
        QVERIFY(open(width, dark,
                     u"initialBrowseQuery: ({generos: \"drama,terror\", pais: \"es\", year_min: \"1960\"})"_s));
        QTRY_VERIFY(items(u"libraryTile"_s).size() > 2);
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
        setMember(vintorium);
        if (tokenServer) {
            ReelmondeMediaServerRow row;
            row.serverId = u"srv-1"_s;
            row.baseUrl = u"http://127.0.0.1:1"_s;
            ReelmondeServerRegistry::setServers({row});
        }
        QVERIFY(open(1200));
        click(item(u"libraryFilters"_s));
        QTRY_VERIFY(item(u"filterApply"_s));
        QCOMPARE(item(u"filterVintoriumSection"_s) != nullptr, vintorium);
        QCOMPARE(item(u"filterOwnership"_s) != nullptr, tokenServer);
        QVERIFY(item(u"filterSort"_s) && item(u"filterGenre"_s) && item(u"filterCountry"_s));
        click(item(u"filterGenre"_s));
        QTRY_VERIFY(item(u"choice_accion"_s));
        click(item(u"choice_accion"_s));
        QTRY_COMPARE(controller()->filterDrafts()->genre(), u"accion"_s);
        QTRY_VERIFY(!item(u"choice_accion"_s));
        click(item(u"filterApply"_s));
        QTRY_COMPARE(libraryRequests(), 2);
        QTRY_VERIFY(!item(u"filterApply"_s));
        QCOMPARE(_site.requestsTo(SiteDouble::apiPath(u"/library")).constLast().queryValue(u"genero"_s), u"accion"_s);
        ReelmondeServerRegistry::clear();
        setMember(false);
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
        setMember(vintorium);
        QVERIFY(open(width, dark, u"initialBrowseQuery: ({generos: \"drama\", pais: \"es\", year_min: \"1960\"})"_s));
        click(item(u"libraryFilters"_s));
        QTRY_VERIFY(item(u"filterApply"_s));
        if (vintorium) {
            // Scroll the fields to the Vintorium section.
            QQuickItem *section = item(u"filterVintoriumSection"_s);
            QVERIFY(section);
            QQuickItem *fields = section->parentItem()->parentItem()->parentItem();
            fields->setProperty("contentY",
                                std::max(0.0, fields->property("contentHeight").toReal() - fields->height()));
        }
        saveScreenshot(u"filters_"_s + (vintorium ? u"vintorium_"_s : u"plain_"_s) + QString::number(width)
                       + (dark ? u"_dark"_s : u"_light"_s));
        setMember(false);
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
        QVERIFY(open(width, dark));
        controller()->setDraftSearchOption(u"personas"_s);
        controller()->editSearchText(u"Ana T"_s);
        click(item(u"libraryPersonSearch"_s));
        QTRY_COMPARE(items(u"libraryPickRow"_s).size(), 4);
        saveScreenshot(u"person_sheet_"_s + QString::number(width) + (dark ? u"_dark"_s : u"_light"_s));
        click(items(u"libraryPickRow"_s).at(1));
        QTRY_COMPARE(controller()->searchFieldText(), u"Ana Belén"_s);
        QVERIFY(controller()->hasPendingPerson());
        QTRY_VERIFY(items(u"libraryPickRow"_s).isEmpty());
        QCOMPARE(libraryRequests(), 1);
    }

    void emptyAndErrorScreenshots()
    {
        _total = 0;
        QVERIFY(open(1200, true));
        QVERIFY(item(u"libraryEmptyView"_s));
        saveScreenshot(u"empty_1200_dark"_s);
    }
};

QTEST_MAIN(TestLibraryPageView)
#include "test_library_page_view.moc"
