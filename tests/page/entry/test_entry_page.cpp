#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "doubles/site_double.h"
#include "entry_page_window.h"
#include "model/library/library_entry.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/share/share_link_sheet_request.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// The QML modules are linked in as static plugins. These macros refer to the plugins by name so
// that the linker keeps them; without them the QML imports would not resolve.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The answer for any id that a test has not put in _details. With the type "pelicula" the page
// shows three tabs and no episodes; only the id varies, so two films in a list differ by their id
// alone.
QJsonObject filmDetail(int id)
{
    return {{u"title"_s, u"El espíritu de la colmena"_s},
            {u"content_type"_s, u"pelicula"_s},
            {u"technical"_s, QJsonObject {{u"year"_s, u"1973"_s}, {u"duration_minutes"_s, 97}}},
            {u"tagline_localized"_s, u"Un pueblo de Castilla, 1940."_s},
            {u"content_localized"_s,
             u"<p>En un pueblo de la meseta, dos niñas ven <em>Frankenstein</em> en el cine ambulante.</p>\n<p>Ana "
             "busca al espíritu del monstruo en un pozo abandonado.</p>"_s},
            {u"my_rating"_s, 8.5},
            {u"list_stats"_s, QJsonObject {{u"likes"_s, 12}, {u"reviews"_s, 3}}},
            {u"id"_s, id}};
}

// The type "serie" is what brings the episodes tab. The tests store this under id 103 before they
// open the page, as the detail is asked for on opening.
QJsonObject seriesDetail()
{
    return {{u"title"_s, u"Twin Peaks"_s},
            {u"content_type"_s, u"serie"_s},
            {u"technical"_s, QJsonObject {{u"year"_s, u"1990"_s}}},
            {u"tagline_localized"_s, u"Nada es lo que parece."_s},
            {u"content_localized"_s, u"<p>El asesinato de Laura Palmer sacude un pueblo maderero.</p>"_s}};
}

// Every key of the detail with a value of the wrong kind.
QJsonObject wronglyTypedDetail()
{
    // The kinds are swapped group by group, so that each reader in the page meets a value it
    // cannot convert.
    QJsonObject detail;
    // Keys read as text get an array.
    for (const QString &key : {u"title"_s, u"thumbnail_url"_s, u"tagline_localized"_s, u"content_localized"_s,
                               u"content_type"_s, u"title_original"_s})
        detail.insert(key, QJsonArray {1, 2});
    // Keys read as maps or lists get a plain string.
    for (const QString &key : {u"technical"_s, u"titles"_s, u"taxonomies"_s, u"ids"_s, u"content_redeem_counts"_s,
                               u"list_stats"_s, u"people"_s, u"media"_s, u"videos"_s})
        detail.insert(key, u"not a map"_s);
    // The ratings get three different wrong kinds: a word, a map and a boolean. A boolean is the
    // subtle one, as it converts to a number without complaint in many places.
    detail.insert(u"rating_average"_s, u"eight"_s);
    detail.insert(u"rating_total"_s, QJsonObject {{u"n"_s, 1}});
    detail.insert(u"my_rating"_s, true);
    return detail;
}

// Wraps a detail in the envelope of a successful answer, with the entry under its own key. A
// refusal is made with ScriptedResponse::error() and goes through _detailOverrides instead.
ScriptedResponse detailAnswer(const QJsonObject &entry)
{
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"entry"_s, entry}});
}

// A list entry with just enough to be drawn before its detail arrives. The other fields keep their
// defaults.
LibraryEntry card(int id, const QString &title, const QString &contentType)
{
    LibraryEntry entry;
    entry.id = id;
    entry.title = title;
    entry.contentType = contentType;
    return entry;
}

} // namespace

// The entry page in a real window against the scripted site double, with a review thread of the same
// interface as the reviews section's.
class TestEntryPage : public QObject
{
    Q_OBJECT

    KitWindow _w;
    // Built from _w, so it must be declared after it: members are initialised in the order of
    // their declaration.
    EntryPageWindow _page {_w};
    // Details by entry id. The route looks here at each request, so a change made while the page
    // is open shows at its next load.
    QHash<int, QJsonObject> _details;
    // Whole answers by entry id, for refusals. They win over _details.
    QHash<int, ScriptedResponse> _detailOverrides;
    // The share sheets asked for since init(), in order. The list holds plain pointers and deletes
    // nothing.
    QList<ShareLinkSheetRequest *> _shares;

    // The page's properties, as QML lines, then the window at `width`.
    bool open(const QString &pageProperties, int width = 1200, bool dark = false)
    {
        // The context properties have to be in place before show(), because the page's bindings
        // read them as it loads. They are copies: a later change to _reviewErrors, _listEntries or
        // _episodesError does not reach a page that is already open.
        QQmlContext *context = _w.newEngine();
        context->setContextProperty(u"reviewErrors"_s, _reviewErrors);
        context->setContextProperty(u"testList"_s, _listEntries);
        context->setContextProperty(u"episodesError"_s, _episodesError);
        const QString components = uR"(
    component TestReviewThread: Rectangle {
        id: thread
        property int libraryEntryId
        property var myRating
        property var scrollToReviewId
        property bool rateEnabled
        property string topAnchorKey
        readonly property Item topAnchor: anchorBox
        signal loaded(var errorText)
        signal scrollDone()
        signal rateTapped()
        signal reviewStats(int total, bool viewerHasReview)
        implicitHeight: 240
        radius: Theme.panelRadius
        color: Theme.cardColor
        border.color: Theme.cardBorderColor
        // Read now: the delayed report below may run after the engine's context is gone.
        readonly property var errors: reviewErrors
        Item { id: anchorBox; width: 1; height: 1 }
        Label {
            anchors.centerIn: parent
            text: "Reviews of entry " + thread.libraryEntryId
            color: Theme.onSurfaceVariant
        }
        // A swipe may destroy the thread before the delayed report runs.
        Component.onCompleted: Qt.callLater(() => {
            if (!thread)
                return;
            const error = thread.errors[String(thread.libraryEntryId)];
            thread.loaded(error === undefined ? null : error);
        })
    }

    component TestEpisodes: Rectangle {
        id: episodes
        property int libraryEntryId
        signal loadResult(var errorText)
        readonly property string error: episodesError
        implicitHeight: 200
        color: Theme.cardColor
        Component.onCompleted: Qt.callLater(() => {
            if (episodes)
                episodes.loadResult(episodes.error === "" ? null : episodes.error);
        })
    }

)"_s;
        const QString page = uR"(
        reviewsSection: Component { TestReviewThread {} }
        imagesPane: Component { Rectangle { objectName: "testImagesContent"; implicitHeight: 320; color: Theme.cardColor } }
        episodesPane: Component { TestEpisodes {} }
)"_s;
        // The test's own lines follow the three sections inside the same page object, so they may
        // set any further property of the page but must not set these three again: QML refuses a
        // property assigned twice.
        if (!_page.show(context, width, dark, page + pageProperties, components))
            return false;
        // The kit is looked up through the engine of this opening, so the connection is made anew
        // each time. Sheets of other kinds pass through here too and are left out by the cast.
        connect(UiKit::of(_w.engine.get()), &UiKit::sheetRequested, this, [this](SheetRequest *request) {
            if (auto *share = qobject_cast<ShareLinkSheetRequest *>(request))
                _shares.append(share);
        });
        return true;
    }

    QQuickItem *page() const { return _w.window->findChild<QQuickItem *>(u"page"_s); }
    LibraryEntryNavigatorController *controller() const { return _page.controller(); }

    QList<QQuickItem *> items(const QString &name) const { return _w.items(name); }
    QQuickItem *item(const QString &name) const { return _w.item(name); }
    // The item named `name` in the window's item tree, shown or not.
    QQuickItem *anyItem(const QString &name) const
    {
        // Breadth first from the window's content item, without a look at visibility. Tests use it
        // for a pane that is off stage, and to prove that an item is gone from the tree and not
        // merely hidden.
        QList<QQuickItem *> pending {_w.window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    void click(const QString &name)
    {
        // The item has to be on screen already, as nothing here waits or scrolls for it. Callers
        // settle the page or wait for the item first.
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        // Scene coordinates are the window's own, which is what mouseClick() expects.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
    }
    bool settled() const
    {
        // The entry id is read again at every poll, so the wait follows the page when it moves to
        // another entry. It is true as soon as nothing is loading, which does not show that a load
        // has begun; a test that depends on one waits for its start first, as
        // chevronsAndArrowKeys() does.
        return waitFor(
            [this] {
                LibraryEntryNavigatorController *c = controller();
                EntryDataCache *cache = c->cache();
                const int id = c->currentEntryId();
                return !cache->detailLoading(id) && !cache->relationsLoading(id) && !cache->userListsLoading(id)
                    && !cache->aporteLoading(id) && !c->pager()->loadingPage() && !c->refreshing();
            },
            5000);
    }
    void saveScreenshot(const QString &name)
    {
        // The pointer goes to the bottom right corner so that no control under it is drawn as
        // hovered, and the pause lets running transitions end before the picture is taken.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        letTimePass(300);
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/entry_page_"_s + name
                                             + u".png"_s));
    }
    qsizetype detailRequests() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : _w.site.requests()) {
            // Dropping the last segment leaves the parent path: "/library/11" gives "/library" and
            // counts, while "/library/11/relations" gives "/library/11" and does not. The details
            // of all entries are counted together.
            if (request.path.section(u'/', 0, -2) == SiteDouble::apiPath(u"/library"))
                ++count;
        }
        return count;
    }

    // Error text by entry id written as a string, since QML looks it up with String(id). An entry
    // without a key loads its reviews without an error.
    QVariantMap _reviewErrors;
    // Empty means that the episodes load without an error.
    QString _episodesError;

private Q_SLOTS:
    void initTestCase()
    {
        // The texts are loaded before any page is built, because the tests compare labels such as
        // "Artistic credits" with the English ones.
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start());
        // The handler consults the hashes when a request comes in and not when the route is made.
        // That lets one set of routes serve every test, and lets
        // aFailedDetailShowsTheBannerAlone() mend the answer between two requests.
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"), [this](const RecordedRequest &request) {
            const int id = request.path.section(u'/', -1).toInt();
            if (_detailOverrides.contains(id))
                return _detailOverrides.value(id);
            return detailAnswer(_details.value(id, filmDetail(id)));
        });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/relations"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"relations":{}})");
        });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/watches"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"entries":[],"total":0})");
        });
        _w.site.route("GET", SiteDouble::apiPath(u"/lists"),
                      ScriptedResponse::json(200, R"({"success":true,"lists":[]})"));
        // One block of the library: 64 entries with ids from page * 100, so page 1 holds 100 to
        // 163 and page 2 starts at 200. openBlock() numbers its cards the same way, so a block
        // fetched again matches the one the page was given.
        _w.site.route("GET", SiteDouble::apiPath(u"/library"), [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            QJsonArray posts;
            for (int i = 0; i < 64; ++i)
                posts.append(QJsonObject {{u"id"_s, page * 100 + i}, {u"title"_s, u"Entry %1"_s.arg(page * 100 + i)}});
            // The delay keeps the pager loading long enough for a polling test to see it and to
            // find the chevrons disabled.
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"posts"_s, posts}}).after(400ms);
        });
    }

    void init()
    {
        // Set up again for each test; aWronglyTypedDetailDrawsWithoutWarnings() rests on it, as a
        // QML warning is the failure it looks for.
        failOnUnexpectedWarnings();
        // Every test starts signed in. One of them empties the token, so it must be set here and
        // not once for the whole class.
        _w.state->setAuthToken(u"entry-token"_s);
        ReelmondeUser member;
        member.id = 7;
        member.username = u"cinefilo"_s;
        _w.state->setCurrentUser(member);
        _details.clear();
        _detailOverrides.clear();
        _reviewErrors.clear();
        _episodesError.clear();
        _shares.clear();
        _listEntries.clear();
        // The record starts empty, so a test may compare absolute numbers, such as two detail
        // requests or none at all.
        _w.site.clearRequests();
    }

    // The window closes after a failed test too, so the next one starts with an engine of its own.
    void cleanup() { _w.close(); }

    void tabsFollowTheKindOfEntry_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QStringList>("tabs");
        const QStringList film {u"Artistic credits"_s, u"Images"_s, u"Videos"_s};
        // Id 11 is not in _details and so gets the film by default; 103 gets the series that the
        // test inserts. Neither row tells the page the type, which it has to learn from the
        // answer.
        QTest::newRow("film") << u"entryId: 11"_s << film;
        QTest::newRow("series by its detail") << u"entryId: 103"_s << (film + QStringList {u"Episodios"_s});
    }
    void tabsFollowTheKindOfEntry()
    {
        _details.insert(103, seriesDetail());
        QFETCH(QString, properties);
        QVERIFY(open(properties));
        QVERIFY(settled());
        QStringList shown;
        // The names are asked for in the order of the expected labels. A film has no episodes tab,
        // so item() finds nothing and the list ends at three.
        for (const QString &name : {u"libraryEntryTabArtistic"_s, u"libraryEntryTabImages"_s,
                                    u"libraryEntryTabVideos"_s, u"libraryEntryTabEpisodes"_s}) {
            if (QQuickItem *tab = item(name))
                shown.append(tab->property("text").toString());
        }
        QTEST(shown, "tabs");
        QVERIFY(item(u"libraryEntryNoPeople"_s));
    }

    void theImagesPaneIsBuiltWhenItsTabIsChosen()
    {
        QVERIFY(open(u"entryId: 11"_s));
        QVERIFY(settled());
        // Looked up with anyItem() because the pane exists from the start but is off stage until
        // its tab is chosen.
        QQuickItem *pane = anyItem(u"libraryEntryImagesPane"_s);
        QVERIFY(pane);
        QVERIFY(!pane->property("built").toBool());
        click(u"libraryEntryTabImages"_s);
        QTRY_VERIFY(item(u"testImagesContent"_s));
        QQuickItem *panes = item(u"libraryEntryTabPanes"_s);
        QTRY_COMPARE(panes->height(), 320.0);
        click(u"libraryEntryTabArtistic"_s);
        QTRY_VERIFY(!item(u"testImagesContent"_s));
        // Off stage, the pane keeps its content and takes no room.
        QVERIFY(pane->property("built").toBool());
        QTRY_VERIFY(panes->height() < 320.0);
        // A second visit has to show the same content again, as it was kept while off stage.
        click(u"libraryEntryTabImages"_s);
        QTRY_VERIFY(item(u"testImagesContent"_s));
    }

    // Entry A's review error gives A's sheet the network notice and leaves B's sheet without it.
    void aReviewErrorStaysWithItsEntry()
    {
        // Before openList(), since opening copies the map into the QML context.
        _reviewErrors.insert(u"11"_s, userFacingNetworkError());
        const QVariantList entries {QVariant::fromValue(card(11, u"A"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(12, u"B"_s, u"pelicula"_s))};
        QVERIFY(openList(entries, 0));
        QVERIFY(settled());
        QTRY_VERIFY(item(u"libraryEntryNetworkNotice"_s));
        // The controller keeps the id along with the error. That is how the page can tell that the
        // notice belongs to entry 11 and drop it on the way to 12.
        QCOMPARE(controller()->reviewsErrorEntryId(), std::optional<int>(11));
        click(u"libraryEntryNext"_s);
        QTRY_COMPARE(controller()->currentEntryId(), 12);
        QVERIFY(settled());
        // Entry 12 reports its reviews without an error, and nothing of entry 11's may be left by
        // then.
        QTRY_COMPARE(controller()->reviewsErrorEntryId(), std::nullopt);
        QVERIFY(!item(u"libraryEntryNetworkNotice"_s));
        // The counter shows positions from one: index 1 of two entries reads "2 / 2".
        QCOMPARE(item(u"libraryEntryCounter"_s)->findChild<QQuickItem *>(u"chipText"_s)->property("text").toString(),
                 u"2 / 2"_s);
    }

    void aNewEntryStartsOnTheFirstTab()
    {
        const QVariantList entries {QVariant::fromValue(card(11, u"A"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(12, u"B"_s, u"pelicula"_s))};
        QVERIFY(openList(entries, 0));
        QVERIFY(settled());
        click(u"libraryEntryTabVideos"_s);
        // Artistic credits is 0, Images 1 and Videos 2.
        QTRY_COMPARE(propertyOf(item(u"libraryEntryDetailTabs"_s), "currentIndex").toInt(), 2);
        // The click has just been on a tab, yet the arrow key must move the page to the next entry
        // and not the tab bar to its next tab.
        QTest::keyClick(_w.window, Qt::Key_Right);
        QTRY_COMPARE(controller()->currentEntryId(), 12);
        QVERIFY(settled());
        QTRY_COMPARE(propertyOf(item(u"libraryEntryDetailTabs"_s), "currentIndex").toInt(), 0);
    }

    void theReviewThreadIsMadeAnewByRefresh()
    {
        QVERIFY(open(u"entryId: 11"_s));
        QVERIFY(settled());
        // The thread's name holds the entry id, a number that a refresh raises, and "in" or "out"
        // for the sign-in. A new name therefore stands for a newly made thread: "librev_11_0_in"
        // becomes "librev_11_1_in".
        QTRY_VERIFY(item(u"librev_11_0_in"_s));
        QTest::keyClick(_w.window, Qt::Key_F5);
        QTRY_VERIFY(item(u"librev_11_1_in"_s));
        QVERIFY(settled());
        // anyItem() also finds hidden items, so this proves that the old thread has left the tree.
        QTRY_VERIFY(!anyItem(u"librev_11_0_in"_s));
        // One request from the opening and one from the refresh.
        QCOMPARE(detailRequests(), 2);
    }

    void scrollingToTheReviewsBringsTheThreadIntoView()
    {
        QVERIFY(open(u"entryId: 11"_s, 1200));
        // A low window makes sure that there is something to scroll. The flickable follows the new
        // size later, hence the wait on its height below.
        _w.window->resize(1200, 480);
        QVERIFY(settled());
        QTRY_VERIFY(item(u"librev_11_0_in"_s));
        QQuickItem *sheet = item(u"libraryEntrySheet"_s);
        auto *flickable = sheet->property("flickable").value<QQuickItem *>();
        QTRY_VERIFY(flickable->height() <= 480);
        QCOMPARE(flickable->property("contentY").toReal(), 0.0);
        const QQuickItem *thread = item(u"librev_11_0_in"_s);
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        // 6 % below the top, unless the sheet ends first; measured again while waiting, as the sheet's
        // layout may still follow the smaller window.
        const auto expected = [&] {
            // Mapped into the content, the thread's place does not change with the scrolling. With
            // a view of 480 and the thread at 900 the target is 900 - 28.8 = 871.2; if the content
            // is only 1200 high, scrolling ends at 720 and that is expected instead.
            return qMin(thread->mapToItem(content, QPointF()).y() - 0.06 * flickable->height(),
                        flickable->property("contentHeight").toReal() - flickable->height());
        };
        // Without a real distance to cover, a sheet that never moved could pass the check below.
        QVERIFY(expected() > 100);
        QMetaObject::invokeMethod(sheet, "scrollToEntryReviews");
        // The scroll may be animated and end on a fraction, so the position is polled and allowed
        // to differ by less than 2.
        QTRY_VERIFY(qAbs(flickable->property("contentY").toReal() - expected()) < 2);
    }

    // The episodes pane is built when chosen, reports to the page, and is built again after a refresh.
    void theEpisodesPaneReportsAndFollowsItsKey()
    {
        _details.insert(103, seriesDetail());
        _episodesError = userFacingNetworkError();
        QVERIFY(open(u"entryId: 103"_s));
        QVERIFY(settled());
        // The error is ready but unreported: the pane that sends it is not built until its tab is
        // chosen.
        QVERIFY(!item(u"libraryEntryNetworkNotice"_s));
        click(u"libraryEntryTabEpisodes"_s);
        QTRY_VERIFY(item(u"libeps_103_0"_s));
        QCOMPARE(item(u"libeps_103_0"_s)->property("libraryEntryId").toInt(), 103);
        QTRY_VERIFY(item(u"libraryEntryNetworkNotice"_s));
        QTest::keyClick(_w.window, Qt::Key_F5);
        QVERIFY(settled());
        // The second number in the name rises from 0 to 1, as the review thread's does, so the
        // refresh made a new pane.
        QTRY_VERIFY(item(u"libeps_103_1"_s));
    }

    void aSignedOutVisitorGetsTheThreadWithoutRating()
    {
        // init() has signed the member in, so the token is emptied before the page opens.
        _w.state->setAuthToken(QString());
        QVERIFY(open(u"entryId: 11"_s));
        // The detail needs a member; its refusal leaves the banner alone.
        QTRY_VERIFY(item(u"heroDetailError"_s));
        // Signed in again, the retry loads the detail and raises the thread's number, so the first
        // thread seen here is already number 1.
        _w.state->setAuthToken(u"entry-token"_s);
        click(u"heroRetryButton"_s);
        QVERIFY(settled());
        QTRY_VERIFY(item(u"librev_11_1_in"_s));
        QVERIFY(item(u"librev_11_1_in"_s)->property("rateEnabled").toBool());
        // Signing out while the page is open swaps the thread for an "out" one. Its number stays
        // 1, as nothing was refreshed.
        _w.state->setAuthToken(QString());
        QTRY_VERIFY(item(u"librev_11_1_out"_s));
        QVERIFY(!item(u"librev_11_1_out"_s)->property("rateEnabled").toBool());
    }

    void aDetailRowOfABlankValueIsLeftOut()
    {
        // The page is opened only for its engine; id 0 keeps it from sending requests.
        QVERIFY(open(u"entryId: 0"_s));
        QQmlComponent rows(_w.engine.get());
        rows.setData(
            QByteArrayLiteral("import QtQuick\nimport Reelmonde.Pages.Entry\nColumn {\n"
                              "LibraryEntryDetailRow { objectName: \"blank\"; label: \"Tagline\"; value: \"  \" }\n"
                              "LibraryEntryDetailRow { objectName: \"filled\"; label: \"A<b>\"; value: \"x & y\" }\n}"),
            QUrl());
        // The caller owns what create() returns. Declared after the component, the column is
        // destroyed before it, and both go before cleanup() closes the engine.
        std::unique_ptr<QObject> column(rows.create());
        QVERIFY2(column, qPrintable(rows.errorString()));
        auto *blank = column->findChild<QQuickItem *>(u"blank"_s);
        auto *filled = column->findChild<QQuickItem *>(u"filled"_s);
        // Two spaces count as blank: the row hides itself and its text is empty, so the label does
        // not stand alone.
        QVERIFY(!blank->isVisible());
        QCOMPARE(blank->property("text").toString(), QString());
        // The row's text is rich text, so label and value must be escaped: "A<b>" arrives as
        // "A&lt;b&gt;" and "x & y" as "x &amp; y". Unescaped, the label would turn the rest bold.
        QVERIFY(filled->property("text").toString().contains(u"A&lt;b&gt;: </span>x &amp; y"_s));
    }

    void anInvalidIdShowsNoData()
    {
        QVERIFY(open(u"entryId: 0"_s));
        QTRY_VERIFY(item(u"libraryEntryNoData"_s));
        // Time for a request that should not go out.
        letTimePass(200);
        QVERIFY(!item(u"libraryEntryDetailTabs"_s));
        QVERIFY(!item(u"libraryEntryShare"_s));
        // Asked of the whole tree, so a hidden thread would fail it too.
        QVERIFY(!anyItem(u"librev_0_0_in"_s));
        // No request of any kind, not only no detail: init() emptied the record before the page
        // opened.
        QVERIFY(_w.site.requests().isEmpty());
        saveScreenshot(u"no_data_light_1200"_s);
    }

    void aFailedDetailShowsTheBannerAlone()
    {
        _detailOverrides.insert(11, ScriptedResponse::error(404, "rest_not_found", "Entry not found"));
        QVERIFY(open(u"entryId: 11"_s));
        QVERIFY(settled());
        QTRY_VERIFY(item(u"heroDetailError"_s));
        QVERIFY(!item(u"libraryEntryDetailTabs"_s));
        QVERIFY(!item(u"libraryEntryReviews"_s));
        // The retry's request now falls through to the film detail, so the same page goes from the
        // banner to its tabs.
        _detailOverrides.clear();
        click(u"heroRetryButton"_s);
        QTRY_VERIFY(item(u"libraryEntryDetailTabs"_s));
        QVERIFY(!item(u"heroDetailError"_s));
    }

    void aWronglyTypedDetailDrawsWithoutWarnings()
    {
        _details.insert(11, wronglyTypedDetail());
        QVERIFY(open(u"entryId: 11"_s));
        QVERIFY(settled());
        QTRY_VERIFY(item(u"libraryEntryDetailTabs"_s));
        // Each tab is visited so that its pane is built from the bad data; a pane that stays
        // unbuilt could not warn. The first tab comes last because it is already chosen on
        // opening.
        for (const QString &tab :
             {u"libraryEntryTabImages"_s, u"libraryEntryTabVideos"_s, u"libraryEntryTabArtistic"_s})
            click(tab);
        // Leaves time for warnings that come late, from delayed bindings or layouts.
        letTimePass(300);
        // The title is an array in this detail, so the controller falls back to "#" and the id.
        QCOMPARE(controller()->title(), u"#11"_s);
    }

    // The chevrons wait for a block request; the arrow keys do not, at any width.
    void chevronsAndArrowKeys_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 500;
    }
    void chevronsAndArrowKeys()
    {
        QFETCH(int, width);
        // Starts on the last entry of page 1, so the next step needs another block: 100 + 63 =
        // 163.
        QVERIFY(openBlock(1, 63, width));
        // The page fetches its own block on opening. Waiting for the start and then the end keeps
        // that request from being mistaken for the one the key sends.
        QTRY_VERIFY(controller()->pager()->loadingPage());
        QTRY_VERIFY(!controller()->pager()->loadingPage());
        QCOMPARE(controller()->currentEntryId(), 163);
        QTest::keyClick(_w.window, Qt::Key_Right);
        QTRY_VERIFY(controller()->pager()->loadingPage());
        // Only the wide window has chevrons. Where they are missing, the other branch makes sure
        // that this is the narrow row and not a wide page that lost them.
        if (QQuickItem *next = item(u"libraryEntryNext"_s)) {
            QVERIFY(!next->isEnabled());
            QVERIFY(!item(u"libraryEntryPrev"_s)->isEnabled());
        } else {
            QCOMPARE(width, 500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->pager()->loadingPage(), 5000);
        // The first entry of page 2: 2 * 100 + 0.
        QCOMPARE(controller()->currentEntryId(), 200);
        // The new entry's loads and the sheet's move end before the next key, as a member's would on a slow machine.
        QVERIFY(settled());
        if (QQuickItem *swipe = item(u"libraryEntrySwipe"_s))
            QTRY_VERIFY(!swipe->property("moving").toBool());
        QTest::keyClick(_w.window, Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->currentEntryId(), 163, 5000);
        // Back on the first block, whose request may still be on its way on a slow machine.
        QVERIFY(settled());
        if (QQuickItem *swipe = item(u"libraryEntrySwipe"_s))
            QTRY_VERIFY(!swipe->property("moving").toBool());
        // A step inside the block, from 163 to 162, needs no other page.
        QTest::keyClick(_w.window, Qt::Key_Left);
        QTRY_COMPARE(controller()->currentEntryId(), 162);
    }

    // Mirrored, the next entry stands to the left: Left goes on and Right goes back, as the chevrons point.
    void arrowKeysInAMirroredWindow()
    {
        const QVariantList entries {QVariant::fromValue(card(11, u"A"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(12, u"B"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(13, u"C"_s, u"pelicula"_s))};
        // openList() has no room for the mirroring lines, so its steps are taken here: close, set
        // the list, then open.
        _w.close();
        _listEntries = entries;
        QVERIFY(open(u"siblingEntries: testList; siblingIndex: 1; entry: testList[1]\n"
                     u"LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true"_s));
        QVERIFY(settled());
        // Proves that the mirroring took effect before the keys are tried: the previous chevron
        // stands to the right of the next one.
        QVERIFY(item(u"libraryEntryPrev"_s)->mapToScene({}).x() > item(u"libraryEntryNext"_s)->mapToScene({}).x());
        // From index 1, entry 12, Left goes on to 13 and Right below comes back to 12.
        QTest::keyClick(_w.window, Qt::Key_Left);
        QTRY_COMPARE(controller()->currentEntryId(), 13);
        QVERIFY(settled());
        if (QQuickItem *swipe = item(u"libraryEntrySwipe"_s))
            QTRY_VERIFY(!swipe->property("moving").toBool());
        QTest::keyClick(_w.window, Qt::Key_Right);
        QTRY_COMPARE(controller()->currentEntryId(), 12);
    }

    void chipsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<bool>("chevrons");
        // Three steps of width: at 1200 both the counter and the chevrons, at 500 the counter
        // alone, at 420 neither.
        QTest::newRow("wide") << 1200 << true << true;
        QTest::newRow("narrow swipes") << 500 << true << false;
        QTest::newRow("very narrow") << 420 << false << false;
    }
    void chipsByWidth()
    {
        QFETCH(int, width);
        const QVariantList entries {QVariant::fromValue(card(11, u"A"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(12, u"B"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(13, u"C"_s, u"pelicula"_s))};
        // The middle one of three, so there is a neighbour on both sides and a missing chevron is
        // down to the width.
        QVERIFY(openList(entries, 1, width));
        QVERIFY(settled());
        QTEST(item(u"libraryEntryCounter"_s) != nullptr, "chips");
        QTEST(item(u"libraryEntryNext"_s) != nullptr, "chevrons");
        // The swipe view takes over below 650, so both narrow rows have it and the wide one does
        // not.
        QCOMPARE(item(u"libraryEntrySwipe"_s) != nullptr, width < 650);
    }

    // In a narrow window a swipe moves: through the list, or through the carousel's slots.
    void aSwipeMovesInANarrowWindow_data()
    {
        QTest::addColumn<bool>("block");
        QTest::newRow("list") << false;
        QTest::newRow("carousel") << true;
    }
    void aSwipeMovesInANarrowWindow()
    {
        QFETCH(bool, block);
        const QVariantList entries {QVariant::fromValue(card(11, u"A"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(12, u"B"_s, u"pelicula"_s)),
                                    QVariant::fromValue(card(13, u"C"_s, u"pelicula"_s))};
        QVERIFY(block ? openBlock(1, 0, 500) : openList(entries, 0, 500));
        QVERIFY(settled());
        // 100 in the block and 11 in the list. In both the next id is one higher, so the checks
        // below serve both rows.
        const int first = controller()->currentEntryId();
        QQuickItem *swipe = item(u"libraryEntrySwipe"_s);
        QVERIFY(swipe);
        // The list has a slot for each of its three entries. The carousel has slots only for the
        // current entry and its neighbours, and the first entry of page 1 has none before it, so
        // two.
        QCOMPARE(controller()->pager()->slotCount(), block ? 2 : 3);
        // A negative velocity moves the content to the left and so brings in the next entry.
        QMetaObject::invokeMethod(swipe, "flick", Q_ARG(qreal, -2500), Q_ARG(qreal, 0));
        QTRY_COMPARE(controller()->currentEntryId(), first + 1);
        QVERIFY(settled());
        // Away from the edge the carousel holds previous, current and next, with the current one
        // in the middle slot, 1.
        if (block) {
            QCOMPARE(controller()->pager()->slotCount(), 3);
            QCOMPARE(controller()->pager()->slot(), 1);
        }
        // Both rows end on index 1, for different reasons: the second entry of the list, and the
        // middle slot of the carousel. The way back waits until the view stands still.
        QTRY_COMPARE(swipe->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(!swipe->property("moving").toBool());
        QVERIFY(item(u"libraryEntrySheet"_s));
        QMetaObject::invokeMethod(swipe, "flick", Q_ARG(qreal, 2500), Q_ARG(qreal, 0));
        QTRY_COMPARE(controller()->currentEntryId(), first);
    }

    void shareOpensTheSheetWithTheWebAppLink()
    {
        QVERIFY(open(u"entryId: 11"_s));
        QVERIFY(settled());
        click(u"libraryEntryShare"_s);
        // The request arrives through the signal connected in open(), which keeps share sheets
        // only.
        QTRY_COMPARE(_shares.size(), 1);
        QCOMPARE(_shares.constFirst()->url(), u"http://127.0.0.1:9/library/11"_s);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const QString &kind : {u"film"_s, u"series"_s, u"detail_failed"_s, u"no_data"_s}) {
            for (int width : {500, 1200}) {
                for (bool dark : {false, true}) {
                    // Four kinds, two widths and two themes make 16 rows. The row's name, such as
                    // "film_dark_500", is also the end of the picture's name, so no row overwrites
                    // another's.
                    const QString name = kind + (dark ? u"_dark_"_s : u"_light_"_s) + QString::number(width);
                    QTest::newRow(qPrintable(name)) << kind << width << dark;
                }
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(bool, dark);
        _details.insert(103, seriesDetail());
        _detailOverrides.insert(404, ScriptedResponse::error(404, "rest_not_found", "Entry not found"));
        // Each kind is chosen by its id: 101 has no stored detail and gets the film, 103 the
        // series, 404 the refusal, and 0 is no valid entry.
        const int id = kind == u"film" ? 101 : kind == u"series" ? 103 : kind == u"detail_failed" ? 404 : 0;
        QVERIFY(open(u"entryId: "_s + QString::number(id), width, dark));
        QVERIFY(settled());
        // settled() knows nothing of the review thread, so the picture of the film waits for it
        // separately.
        if (kind == u"film")
            QTRY_VERIFY(item(u"librev_101_0_in"_s));
        saveScreenshot(kind + (dark ? u"_dark_"_s : u"_light_"_s) + QString::number(width));
    }

private:
    bool openList(const QVariantList &entries, int index, int width = 1200)
    {
        // The old window goes first, so that no open page is left from an earlier list.
        _w.close();
        _listEntries = entries;
        // The one argument fills both places: index 1 gives siblingIndex 1 and the entry
        // testList[1], so the two cannot disagree.
        return open(u"siblingEntries: testList; siblingIndex: %1; entry: testList[%1]"_s.arg(index), width);
    }
    bool openBlock(int page, int index, int width)
    {
        // The same ids and titles as the "/library" route sends for this page, so the block can be
        // reloaded without the current entry changing.
        QVariantList block;
        for (int i = 0; i < 64; ++i)
            block.append(QVariant::fromValue(card(page * 100 + i, u"Entry %1"_s.arg(page * 100 + i), u"pelicula"_s)));
        _listEntries = block;
        return open(u"pageEntries: testList; libraryPage: %1; indexInPage: %2"_s.arg(page).arg(index), width);
    }
    // Handed to QML as testList by open(), so it has to be filled before that call.
    QVariantList _listEntries;
};

// The class has Q_OBJECT and is defined in a source file, so its moc output is included here,
// after the class is complete.
REELMONDE_TEST_CASE(TestEntryPage)
#include "test_entry_page.moc"
