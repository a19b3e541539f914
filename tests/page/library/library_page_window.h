/*
 * Runs a LibraryPage in its own QML window against scripted HTTP answers, so a test can act on it
 * as a user would. setUp() comes first: it starts the site, builds the state, router and
 * navigation, and registers the answers. open() then hands these to a fresh engine and returns
 * once the page has loaded. From there the helpers reach items and the controller through the raw
 * window pointer, which is valid only between open() and close().
 */
#pragma once

#include "cast/cast_service.h"
#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/library/library_page_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/kit_shell.h"
#include "support/test_deadline.h"
#include "widget/kit/widget_setup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The library page in a real window over the scripted site double, signed in as member 7: "/library" answers
// `total` generated results 64 at a time, "/lists" the member's likes. open() builds a fresh window; the helpers find
// the visible items by object name and click them. The window mirrors in a right-to-left language, as the
// client's does.
struct LibraryPageWindow
{
    // Members are destroyed in reverse order: the engine goes first with its window and page, then
    // the navigation, router, shell and state it was given, and the site last. Keep the engine
    // below whatever the QML may still use.
    SiteDouble site;
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;
    KitShell shell;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Owned by the engine, as its first root object. It is null before open(), after close() and
    // when the QML failed to load; page() and items() use it unchecked.
    QQuickWindow *window = nullptr;
    /// Results the site reports for every query.
    int total = 150;
    /// The cast controller the page sees, when a test gives one (else the engine makes the product's).
    CastService *castService = nullptr;

    // Returns false when the English texts do not load or the site cannot listen. The site listens
    // first because its origin goes into the config from which the state is built.
    bool setUp()
    {
        if (!S::load(QStringLiteral("en")) || !site.listen())
            return false;
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.webAppOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        config.dataDir = dataDir.path();
        state = std::make_unique<AppState>(config);
        state->setAppVersion(QStringLiteral("1.0.0"));
        state->setAuthToken(QStringLiteral("library-token"));
        setMember(false);
        // No routes, a coroutine that yields nullopt and a factory of default RoutePage values:
        // enough to construct the router and navigation that the shell needs.
        router = std::make_unique<AppRouter>(
            QList<AppRoute>(), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage(); });
        navigation = std::make_unique<AppNavigation>(router.get());
        site.route("GET", SiteDouble::apiPath(u"/lists"),
                   ScriptedResponse::json(200,
                                          R"({"success":true,"lists":[{"id":1,"list_key":"likes","name":"likes",)"
                                          R"("is_system":true,"entry_count":12}]})"));
        // The handler captures this and reads `total` on each request, so a test may change the
        // number between requests. The struct must stay at its address while the site can answer.
        site.route("GET", SiteDouble::apiPath(u"/library"), [this](const RecordedRequest &request) {
            // A missing or unreadable page parameter converts to 0 and is raised to page 1.
            const int pageNumber = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
            // Rounds up to whole pages: 150 results give 213 / 64 = 3 pages, 128 give 2, and an
            // empty result still reports one page.
            const int totalPages = std::max(1, (total + 63) / 64);
            QJsonArray posts;
            // Ids start at 1 and run on across pages. With 150 results page 3 holds ids 129 to
            // 150, and a page past the end gets an empty list.
            for (int id = (pageNumber - 1) * 64 + 1; id <= std::min(total, pageNumber * 64); ++id)
                posts.append(card(id));
            const QJsonObject pagination {{QStringLiteral("page"), pageNumber},
                                          {QStringLiteral("total_pages"), totalPages},
                                          {QStringLiteral("total"), total}};
            return ScriptedResponse::json(200,
                                          QJsonObject {{QStringLiteral("success"), true},
                                                       {QStringLiteral("posts"), posts},
                                                       {QStringLiteral("pagination"), pagination}});
        });
        return true;
    }

    // Result `id`: a title of the sample films with its number, a year, a type, a director, a country and,
    // for three in four, a rating.
    static QJsonObject card(int id)
    {
        // The title is picked by id modulo the list's length and the id is appended, so titles
        // stay unique: 1 gives "Cría cuervos 1" and 12 gives "Cría cuervos 12".
        static const QStringList titles {QStringLiteral("El espíritu de la colmena"),
                                         QStringLiteral("Cría cuervos"),
                                         QStringLiteral("Viridiana"),
                                         QStringLiteral("Mi vecino Totoro"),
                                         QStringLiteral("Twin Peaks"),
                                         QStringLiteral("Stalker"),
                                         QStringLiteral("Solaris"),
                                         QStringLiteral("La strada"),
                                         QStringLiteral("Ikiru"),
                                         QStringLiteral("Ordet"),
                                         QStringLiteral("Playtime")};
        QJsonObject json {
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), QString(titles.at(id % titles.size()) + u' ' + QString::number(id))},
            {QStringLiteral("year"), QString::number(1950 + id % 70)},
            {QStringLiteral("content_type"), id % 5 == 0 ? QStringLiteral("serie") : QStringLiteral("pelicula")},
            {QStringLiteral("director"), QStringLiteral("Víctor Erice")},
            {QStringLiteral("pais"), id % 3 == 0 ? QStringLiteral("JP") : QStringLiteral("ES")}};
        // Ids divisible by four carry no rating key at all. The others range from 5.0 to 9.9, so
        // id 3 gets 5.3 and id 49 gets 9.9.
        if (id % 4 != 0)
            json.insert(QStringLiteral("rating_average"), 5.0 + (id % 50) / 10.0);
        return json;
    }

    // Replaces the current user with the same member, differing only in the flag. It needs the
    // state, so call it after setUp(), which itself sets the flag to false.
    void setMember(bool vintorium)
    {
        ReelmondeUser member;
        member.id = 7;
        member.username = QStringLiteral("member");
        member.reelmondeVintoriumUser = vintorium;
        state->setCurrentUser(member);
    }

    // `pageProperties` is raw QML pasted into the LibraryPage object, so it must be valid property
    // lines. The result is true only when the window is exposed and active and the page has
    // finished loading.
    bool open(int width = 1200, bool dark = false, const QString &pageProperties = {})
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*engine);
        // The services, the cast controller and the context properties are all in place before
        // loadData(), because the page's bindings look them up while it is being created.
        shell.services.setRouter(router.get());
        shell.services.setNavigation(navigation.get());
        shell.attachTo(engine.get());
        if (castService)
            CastService::attach(engine.get(), castService);
        engine->rootContext()->setContextProperty(QStringLiteral("darkTheme"), dark);
        engine->rootContext()->setContextProperty(QStringLiteral("windowWidth"), width);
        const QString qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Library
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 900
    color: Theme.surface
    LayoutMirroring.enabled: LanguageProvider.rightToLeft
    LayoutMirroring.childrenInherit: true
    Component.onCompleted: Theme.dark = darkTheme
    OverlayHost {}
    LibraryPage {
        objectName: "page"
        anchors.fill: parent
        %1
    }
}
)")
                                .arg(pageProperties);
        engine->loadData(qml.toUtf8());
        // A QML error leaves no root object, so the window becomes null and open() reports
        // failure.
        window
            = engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window || !QTest::qWaitForWindowExposed(window, scaledMs(5000)))
            return false;
        // Qt Quick gives items active focus only in an active window, so tests that type keys
        // depend on this.
        window->requestActivate();
        return QTest::qWaitForWindowActive(window, scaledMs(5000)) && settled();
    }
    void close()
    {
        // Destroying the engine also deletes the window, hence the pointer is cleared. The state,
        // router and site stay, so open() can follow with the same data.
        engine.reset();
        window = nullptr;
    }

    QQuickItem *page() const { return window->findChild<QQuickItem *>(QStringLiteral("page")); }
    LibraryPageController *controller() const
    {
        return page()->property("controller").value<LibraryPageController *>();
    }
    // Looks at the two loading flags as they stand, so start the action that triggers a load
    // before calling it.
    bool settled() const
    {
        return waitFor([this] { return !controller()->loading() && !controller()->loadingMore(); }, 5000);
    }
    QList<RecordedRequest> libraryRequests() const { return site.requestsTo(SiteDouble::apiPath(u"/library")); }
    qsizetype libraryRequestCount() const { return libraryRequests().size(); }
    QQuickItem *grid() const { return page()->property("grid").value<QQuickItem *>(); }

    // Walks the item tree depth first, a parent before its children. Items scrolled out of view
    // still count as visible.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(window->contentItem(), name, found);
        return found;
    }
    // Null when no visible item has the name, which click() then reports as a test failure.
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
    // Scrolls the flickable that holds `target` until the target stands in its view.
    static void scrollIntoView(QQuickItem *target)
    {
        // Climbs to the nearest flickable ancestor and moves that one only. The check is by class
        // name because QQuickFlickable is a private Qt class; list and grid views derive from it
        // and match too.
        for (QQuickItem *view = target ? target->parentItem() : nullptr; view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            const qreal top = target->mapToItem(view->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            // Content shorter than the view would make the upper limit negative, and std::clamp is
            // undefined when its limits are reversed.
            const qreal bottom = std::max(0.0, view->property("contentHeight").toReal() - view->height());
            // Puts the target a third of the way down. In a view 900 high over 3000 of content, a
            // target at 1500 gives 1200, while one at 100 would give -200 and is held at 0.
            view->setProperty("contentY", std::clamp(top - view->height() / 3, 0.0, bottom));
            return;
        }
    }
    /// Clicks the target's centre once it stands still inside the window: sheets slide in and lists lay out
    /// after they are shown.
    void click(QQuickItem *target) const
    {
        // A failed QVERIFY returns from click() alone; the calling test carries on with the
        // failure recorded.
        QVERIFY(target);
        QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        int stillFor = 0;
        QVERIFY(waitFor(
            [&] {
                const QPointF now = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
                // Counts successive polls with an unchanged centre. Any movement starts the count
                // again, and three are needed before the click.
                stillFor = now == centre ? stillFor + 1 : 0;
                centre = now;
                return stillFor >= 3 && QRectF(0, 0, window->width(), window->height()).contains(centre);
            },
            5000));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
};
