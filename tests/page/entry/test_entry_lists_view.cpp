/*
 * Drives the entry page in a real window by mouse and keyboard and checks the stats row, the
 * sheets it opens and the requests it sends. A scripted site answers those requests: its handlers
 * are installed once and read the fixture's members when a request arrives, so a test changes the
 * site's answers by changing those members. Before each test the members return to known values
 * and the recorded requests are dropped. A test then opens entry 5, waits until the page has
 * settled, taps items by object name and polls for the outcome. Taps land at window coordinates,
 * so an opened sheet has to stop moving before something inside it is tapped.
 */
#include "core/app_state.h"
#include "doubles/site_double.h"
#include "entry_page_window.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"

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

// Static QML plugins are only linked in when something refers to them; these imports are that
// reference, and without them the engine could not load the two modules.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The stats row and its sheets on the entry page in a real window, against a scripted site that keeps the
// member's likes, watch dates and custom lists.
class TestEntryListsView : public QObject
{
    Q_OBJECT

    KitWindow _w;
    // Built from _w, so it must stay declared after it: members are constructed in declaration
    // order.
    EntryPageWindow _page {_w};

    // What the scripted site keeps.
    bool _liked = true;
    // Moves together with _liked in the likes toggle handler; the entry detail reports it as the
    // likes count.
    int _likes = 12;
    bool _inNights = false;
    // Watch id and its watched_at value, newest first. The value is a QJsonValue because a watch
    // may have a null date.
    QList<std::pair<int, QJsonValue>> _watches;
    // Id for the next logged watch. It starts clear of the fixture ids 99 to 123 and is not reset
    // between tests, so it keeps rising through a run.
    int _nextWatch = 500;
    // How long the site holds back its answer to a logged watch; it is read when the request
    // arrives, so set it before the tap.
    std::chrono::milliseconds _addDelay {0};

    // The id 5 here has to match the one settled() asks the cache about and the one in the watch
    // rows.
    bool open(int width, bool dark) { return _page.show(_w.newEngine(), width, dark, u"entryId: 5"_s) && settled(); }
    LibraryEntryNavigatorController *controller() const { return _page.controller(); }
    bool settled() const
    {
        // Having the lists is not enough: the loading flags must be down too, so a reload still
        // running over cached data does not count as settled.
        return _page.waitUntil([this](LibraryEntryNavigatorController &, EntryDataCache &cache) {
            return cache.hasDetail(5) && cache.hasUserLists(5) && !cache.userListsLoading(5)
                && !cache.relationsLoading(5) && item(u"libraryEntryStatsRow"_s);
        });
    }
    QList<QQuickItem *> items(const QString &name) const { return _w.items(name); }
    QQuickItem *item(const QString &name) const { return _w.item(name); }
    // Waits for the item, scrolls nothing, and clicks its centre.
    bool click(const QString &name)
    {
        if (!waitFor([&] { return item(name) != nullptr; }, 5000))
            return false;
        QQuickItem *target = item(name);
        // The click is given in window coordinates, so the centre is mapped out of the item's own
        // space. An item outside the window or still moving would be missed.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    bool sheetSettled() const { return _page.sheetShown(); }
    // The sheet grew to its content and stands still: taps land where its items are.
    bool panelStill() const
    {
        // Lives outside the polled lambda so that each poll can compare with the one before.
        qreal last = -1;
        return waitFor(
            [this, &last] {
                QQuickItem *panel = item(u"sheetPanel"_s);
                // Folds position and height into one number, so a change in either shows: y 200
                // and height 600 give 6000200. A missing panel gives -1, which would equal the
                // starting value of last, hence the check for now >= 0.
                const qreal now = panel ? panel->y() + 10000 * panel->height() : -1;
                const bool still = now >= 0 && qFuzzyCompare(now, last);
                last = now;
                // Spaces the samples 100 ms apart; two taken back to back could match in the
                // middle of an animation.
                letTimePass(100);
                return still;
            },
            5000);
    }
    bool closeSheets() { return _page.closeSheets(); }
    void saveScreenshot(const QString &name)
    {
        // Parks the pointer in the bottom right corner, away from the item just tapped, so that
        // its hover state ends.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        // The tooltips and hover shades fade out before the picture.
        letTimePass(300);
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
        // caller carries on.
        QVERIFY(_w.window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/entry_lists_"_s + name
                                             + u".png"_s));
    }
    QString text(const QString &name) const
    {
        // A missing item reads as an empty string, so a polled comparison simply keeps waiting for
        // it to appear.
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    QJsonArray listsJson() const
    {
        // Two system lists and three custom ones. Only the contains_entry of likes and of list 7
        // follow the fixture's state. List 7 must stay the first custom list, because the tick
        // test taps the first check box and expects that name.
        return {
            QJsonObject {{u"id"_s, 1},
                         {u"list_key"_s, u"likes"_s},
                         {u"name"_s, u"Me gusta"_s},
                         {u"is_system"_s, true},
                         {u"entry_count"_s, 30},
                         {u"contains_entry"_s, _liked}},
            QJsonObject {{u"id"_s, 2},
                         {u"list_key"_s, u"watchlist"_s},
                         {u"name"_s, u"Pendientes"_s},
                         {u"is_system"_s, true},
                         {u"entry_count"_s, 4},
                         {u"contains_entry"_s, true}},
            QJsonObject {{u"id"_s, 7},
                         {u"list_key"_s, u"custom_7"_s},
                         {u"name"_s, u"Noches de cine clásico"_s},
                         {u"description"_s, u"Para ver con calma, una por semana, con la luz apagada y sin prisa."_s},
                         {u"is_system"_s, false},
                         {u"entry_count"_s, 12},
                         {u"contains_entry"_s, _inNights}},
            QJsonObject {{u"id"_s, 8},
                         {u"list_key"_s, u"custom_8"_s},
                         {u"name"_s, u"Ciclo Víctor Erice"_s},
                         {u"is_system"_s, false},
                         {u"entry_count"_s, 3},
                         {u"contains_entry"_s, true}},
            QJsonObject {{u"id"_s, 9},
                         {u"list_key"_s, u"custom_9"_s},
                         {u"name"_s, u"Para mi hermana"_s},
                         {u"is_system"_s, false},
                         {u"entry_count"_s, 0},
                         {u"contains_entry"_s, false}}};
    }

    void route()
    {
        // Only likes varies here. The watched count stays 8 whatever is logged, so the 9 expected
        // after logging a watch cannot come from this answer.
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"), [this](const RecordedRequest &) {
            const QJsonObject detail {
                {u"title"_s, u"El espíritu de la colmena"_s},
                {u"content_type"_s, u"pelicula"_s},
                {u"technical"_s, QJsonObject {{u"year"_s, u"1973"_s}}},
                {u"content_localized"_s, u"<p>En un pueblo de la meseta, dos niñas ven Frankenstein.</p>"_s},
                {u"list_stats"_s,
                 QJsonObject {{u"likes"_s, _likes},
                              {u"favorites"_s, 3},
                              {u"watchlist"_s, 5},
                              {u"watched"_s, 8},
                              {u"reviews"_s, 2}}}};
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"entry"_s, detail}});
        });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/relations"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, R"({"success":true,"relations":{}})");
        });
        _w.site.route("GET", SiteDouble::apiPath(u"/lists"), [this](const RecordedRequest &) {
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"lists"_s, listsJson()}});
        });
        _w.site.route("POST", SiteDouble::apiPath(u"/lists/likes/toggle"), [this](const RecordedRequest &) {
            _liked = !_liked;
            // Runs after the flip, so from liked with 12 the first toggle gives not liked and 11,
            // the second liked and 12. The state changes at once; only the answer is held back 150
            // ms.
            _likes += _liked ? 1 : -1;
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"added"_s, _liked}}).after(150ms);
        });
        _w.site.route("POST", SiteDouble::apiPath(u"/lists/custom_7/toggle"), [this](const RecordedRequest &) {
            _inNights = !_inNights;
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"added"_s, _inNights}});
        });
        _w.site.routePattern(
            "GET", SiteDouble::apiPath(u"/library/{}/watches"), [this](const RecordedRequest &request) {
                // A missing or unreadable number converts to 0 and is raised to 1, which keeps the
                // row range below valid.
                const int page = std::max(1, request.queryValue(u"page"_s).toInt());
                const int perPage = std::max(1, request.queryValue(u"per_page"_s).toInt());
                QJsonArray rows;
                // Page 2 of 25 watches at 20 a page covers indexes 20 to 24, five rows; page 3
                // would start at 40 and return none. The total below stays the full count on each
                // page.
                for (qsizetype i = qsizetype(page - 1) * perPage;
                     i < std::min<qsizetype>(_watches.size(), qsizetype(page) * perPage); ++i)
                    rows.append(QJsonObject {
                        {u"id"_s, _watches.at(i).first}, {u"entry_id"_s, 5}, {u"watched_at"_s, _watches.at(i).second}});
                return ScriptedResponse::json(200,
                                              QJsonObject {{u"success"_s, true},
                                                           {u"entries"_s, rows},
                                                           {u"total"_s, int(_watches.size())},
                                                           {u"page"_s, page},
                                                           {u"per_page"_s, perPage}});
            });
        _w.site.routePattern(
            "POST", SiteDouble::apiPath(u"/library/{}/watches"), [this](const RecordedRequest &request) {
                const QJsonValue day = QJsonDocument::fromJson(request.body).object().value(u"watched_at");
                // Prepending keeps the newest first. The row is stored under the same id that the
                // answer returns before the increment, 500 for the first. Days are not checked for
                // duplicates here, so a refusal has to come from the application.
                _watches.prepend({_nextWatch, day});
                return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"id"_s, _nextWatch++}})
                    .after(_addDelay);
            });
        _w.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/list-members"), [](const RecordedRequest &) {
            QJsonArray users;
            const QStringList names {u"Ana Torrent"_s,    u"Isabel Tellería"_s, u"Fernando Fernán Gómez"_s,
                                     u"Teresa Gimpera"_s, u"Kino Fan"_s,        u"Movie Goer"_s};
            // Six members with ids 10 to 15, added on 2026-01-10 to 2026-01-15. Starting at 10
            // keeps the day at two digits, and the members sheet test expects exactly this number
            // of them.
            for (int i = 0; i < names.size(); ++i)
                users.append(QJsonObject {{u"id"_s, 10 + i},
                                          {u"display_name"_s, names.at(i)},
                                          {u"added_at"_s, u"2026-01-%1 21:00:00"_s.arg(10 + i)}});
            return ScriptedResponse::json(
                200,
                QJsonObject {{u"success"_s, true}, {u"users"_s, users}, {u"has_more"_s, false}, {u"limit"_s, 100}});
        });
    }

    void resetSite()
    {
        _liked = true;
        _likes = 12;
        _inNights = false;
        _watches.clear();
        // Dates nine days apart going back from 2025-12-01: 2025-11-22, 2025-11-13 and so on, with
        // ids 100 to 123.
        for (int i = 0; i < 24; ++i)
            _watches.append({100 + i, QDate(2025, 12, 1).addDays(-9 * i).toString(Qt::ISODate)});
        // The undated watch becomes the fourth row and brings the total to 25, one full page of 20
        // and a second of 5. The paging test depends on that split.
        _watches.insert(3, {99, QJsonValue::Null});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare snack bar messages with their English wording.
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start());
        route();
    }

    void init()
    {
        failOnUnexpectedWarnings();
        _w.state->setAuthToken(u"entry-token"_s);
        ReelmondeUser member;
        member.id = 7;
        member.username = u"cinefilo"_s;
        _w.state->setCurrentUser(member);
        resetSite();
        _addDelay = 0ms;
        // Some tests end with a sheet open, and a failed check leaves a test before it reaches
        // closeSheets().
        _page.sheets().clear();
        // Several tests compare exact request counts, which earlier requests would inflate.
        _w.site.clearRequests();
    }

    // Qt Test calls this after a failed test too, so the next one starts without the old window.
    void cleanup() { _w.close(); }

    // The row and each of its sheets, wide and narrow, in both themes.
    void rowAndSheetsInBothThemes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // How many lines the stats row takes: one at width 1200, two at 500.
        QTest::addColumn<int>("lines");
        QTest::newRow("1200 light") << 1200 << false << 1;
        QTest::newRow("1200 dark") << 1200 << true << 1;
        QTest::newRow("500 light") << 500 << false << 2;
        QTest::newRow("500 dark") << 500 << true << 2;
    }
    void rowAndSheetsInBothThemes()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(width, dark));
        const QString suffix = QString::number(width) + (dark ? u"_dark"_s : u"_light"_s);
        QTEST(int(items(u"statsRowLine"_s).size()), "lines");
        QCOMPARE(items(u"statsTileIcon_lists"_s).size(), 1);
        QCOMPARE(text(u"statsTileCount_likes"_s), u"12"_s);
        saveScreenshot(u"row_"_s + suffix);

        // The number opens the members sheet, while the heart icon beside it toggles the like.
        QVERIFY(click(u"statsTileCount_likes"_s));
        QVERIFY(sheetSettled());
        // Reads the list's own count, which does not depend on how many rows are currently
        // created.
        QTRY_VERIFY(item(u"memberList"_s) && item(u"memberList"_s)->property("count").toInt() == 6);
        saveScreenshot(u"members_"_s + suffix);
        QVERIFY(closeSheets());

        QVERIFY(click(u"statsTileIcon_watched"_s));
        QVERIFY(sheetSettled());
        // At least 20 rather than exactly 20, so it holds whether or not the second page has been
        // fetched at this size.
        QTRY_VERIFY(items(u"watchedRow"_s).size() >= 20);
        QVERIFY(panelStill());
        saveScreenshot(u"watched_"_s + suffix);
        QVERIFY(click(u"watchedDateButton"_s));
        QTRY_VERIFY(item(u"datePickerYear"_s));
        saveScreenshot(u"watched_picker_"_s + suffix);
        QTest::keyClick(_w.window, Qt::Key_Escape);
        // The picker has to be gone before the sheet beneath it is closed.
        QTRY_VERIFY(!item(u"datePickerYear"_s));
        QVERIFY(closeSheets());

        QVERIFY(click(u"statsTileIcon_lists"_s));
        QVERIFY(sheetSettled());
        // Three of the site's five lists: the two system lists are left out.
        QTRY_COMPARE(items(u"customListRow"_s).size(), 3);
        saveScreenshot(u"custom_lists_"_s + suffix);
        QVERIFY(closeSheets());
    }

    // A first page that overflows the sheet asks for no second one until the member scrolls near the end.
    void watchDatesPageOnlyNearTheEnd()
    {
        QVERIFY(open(1200, false));
        QVERIFY(click(u"statsTileIcon_watched"_s));
        QVERIFY(sheetSettled());
        QTRY_COMPARE(items(u"watchedRow"_s).size(), 20);
        QVERIFY(panelStill());
        // Gives an unwanted second request time to show up; checking at once could pass too early.
        letTimePass(300);
        // The sheet's own pages, not the entry page's count of the watches.
        const auto sheetPages = [this] {
            QByteArrayList pages;
            for (const RecordedRequest &request : _w.site.requestsTo(SiteDouble::apiPath(u"/library/5/watches"))) {
                if (request.rawQuery.endsWith("&per_page=20"))
                    pages.append(request.rawQuery);
            }
            return pages;
        };
        QCOMPARE(sheetPages(), (QByteArrayList {"page=1&per_page=20"}));
        auto *flick = item(u"watchedSheetContent"_s)->property("sheetFlickable").value<QQuickItem *>();
        QVERIFY(flick);
        // The furthest the content can scroll: a content height of 1300 in a view 600 high gives
        // 700.
        const qreal extent = flick->property("contentHeight").toReal() - flick->height();
        // Without a clear overflow the first page would already show its end, and the check for a
        // single request would prove nothing.
        QVERIFY2(extent > 300, qPrintable(QString::number(extent)));
        flick->setProperty("contentY", extent);
        QTRY_COMPARE(items(u"watchedRow"_s).size(), 25);
        // The exact list also shows that neither page was asked for twice.
        QCOMPARE(sheetPages(), (QByteArrayList {"page=1&per_page=20", "page=2&per_page=20"}));
        QVERIFY(closeSheets());
    }

    // A tap on the heart flips the like, with its spinner meanwhile; the count follows.
    void theHeartTogglesTheLike()
    {
        QVERIFY(open(1200, false));
        QVERIFY(click(u"statsTileIcon_likes"_s));
        QTRY_COMPARE(text(u"statsTileCount_likes"_s), u"11"_s);
        QCOMPARE(UiKit::of(_w.engine.get())->snackBar()->message(), u"Removed from Likes"_s);
        QVERIFY(click(u"statsTileIcon_likes"_s));
        QTRY_COMPARE(text(u"statsTileCount_likes"_s), u"12"_s);
        // One request for each tap, none repeated.
        QCOMPARE(_w.site.requestsTo(SiteDouble::apiPath(u"/lists/likes/toggle")).size(), 2);
    }

    // Logging today's watch in the sheet fills the list, and the row's counter follows only on a real change.
    void aWatchLoggedInTheSheetReachesTheRow()
    {
        // init() has just filled the list, so it is emptied before the page opens to get the empty
        // state.
        _watches.clear();
        QVERIFY(open(1200, false));
        QCOMPARE(text(u"statsTileCount_watched"_s), u"8"_s);
        QVERIFY(click(u"statsTileIcon_watched"_s));
        QVERIFY(sheetSettled());
        QTRY_VERIFY(item(u"watchedEmpty"_s));
        QVERIFY(panelStill());
        // Long enough to find the spinner and take the picture, which alone waits 300 ms, yet
        // short enough for the polling below to see the row.
        _addDelay = 1500ms;
        QVERIFY(click(u"watchedAddButton"_s));
        // The ring stands in for the icon while the site answers.
        QTRY_VERIFY(item(u"watchedAddSpinner"_s));
        QVERIFY(!item(u"watchedAddButton"_s)->isEnabled());
        saveScreenshot(u"watched_logging_1200_light"_s);
        QTRY_COMPARE(items(u"watchedRow"_s).size(), 1);
        QVERIFY(!item(u"watchedAddSpinner"_s));
        QTRY_COMPARE(text(u"statsTileCount_watched"_s), u"9"_s);
        // A second watch on the same day is refused in the sheet. The sheet grows by the new row first: the tap
        // waits until it stands still and its button is back.
        QTRY_VERIFY(item(u"watchedAddButton"_s) && item(u"watchedAddButton"_s)->isEnabled());
        QVERIFY(panelStill());
        QVERIFY(click(u"watchedAddButton"_s));
        QTRY_COMPARE(UiKit::of(_w.engine.get())->snackBar()->message(),
                     u"You already have a watch on that date for this entry."_s);
        // The site would have accepted the second watch, so a single row shows that none was
        // added.
        QCOMPARE(items(u"watchedRow"_s).size(), 1);
    }

    // A tick in the custom-lists sheet waits for the site and lights the Lists tile.
    void aTickInTheCustomListsSheet()
    {
        QVERIFY(open(1200, false));
        QVERIFY(click(u"statsTileIcon_lists"_s));
        QVERIFY(sheetSettled());
        QTRY_COMPARE(items(u"customListCheck"_s).size(), 3);
        QVERIFY(panelStill());
        QVERIFY(!items(u"customListCheck"_s).first()->property("checked").toBool());
        // Three check boxes share this name, so the first is picked explicitly instead of going
        // through click().
        QQuickItem *check = items(u"customListCheck"_s).first();
        QTest::mouseClick(_w.window, Qt::LeftButton, {},
                          check->mapToScene(QPointF(check->width() / 2, check->height() / 2)).toPoint());
        // Looks the check box up anew on each poll, as the pointer above would dangle if the rows
        // were rebuilt. value(0) gives null on an empty list, where first() must not be called.
        QTRY_VERIFY(propertyOf(items(u"customListCheck"_s).value(0), "checked").toBool());
        QTRY_COMPARE(UiKit::of(_w.engine.get())->snackBar()->message(), u"Added to Noches de cine clásico"_s);
        // The page read the member's lists again.
        QTRY_COMPARE(_w.site.requestsTo(SiteDouble::apiPath(u"/lists")).size(), 3);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below,
// after the class.
REELMONDE_TEST_CASE(TestEntryListsView)
#include "test_entry_lists_view.moc"
