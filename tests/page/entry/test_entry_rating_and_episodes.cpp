/*
 * Tests the signed-in member's rating, the list of voters and the episodes tab on the entry page,
 * against a sample site that keeps real state. initTestCase() starts the site, points the app's
 * configuration at it and signs in once; that world lasts for all the tests, so init() takes back
 * the member's rating and watched episodes before each. open() builds an engine and window for one
 * entry, and click() waits, scrolls and clicks as a member would. Results are checked on the page
 * and, where something is saved, in the site's own data as well.
 */
#include "api/api_client.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/lookup_value.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The entry page's own rating, its voters and its episodes tab in a real window against the sample site:
// Cinéfilo is signed in, and the other members rated Twin Peaks.
class TestEntryRatingAndEpisodes : public QObject
{
    Q_OBJECT

    SiteDouble _site;
    // A directory for this run alone, deleted with the test object.
    QTemporaryDir _dataDir;
    std::unique_ptr<SampleSiteWorld> _world;
    std::unique_ptr<AppState> _state;
    KitShell _shell;
    std::unique_ptr<AppRouter> _router;
    std::unique_ptr<AppNavigation> _navigation;
    // Declared after the state, router and navigation its page uses. Members are destroyed in
    // reverse order, so the engine is gone before any of them.
    std::unique_ptr<QQmlApplicationEngine> _engine;
    // The engine's root object, owned by the engine. It is valid only between open() and
    // cleanup().
    QQuickWindow *_window = nullptr;
    QString _token;

    bool open(int entryId, int width = 1200, bool dark = false, int height = 900)
    {
        // Replacing the engine also destroys the window of an earlier opening.
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        // The services are complete and attached before loadData(), since the page may ask for
        // them while it is being created.
        _shell.services.setRouter(_router.get());
        _shell.services.setNavigation(_navigation.get());
        _shell.attachTo(_engine.get());
        // Also before loading: the window's size and theme are bound to these names.
        _engine->rootContext()->setContextProperty(u"darkTheme"_s, dark);
        _engine->rootContext()->setContextProperty(u"windowWidth"_s, width);
        _engine->rootContext()->setContextProperty(u"windowHeight"_s, height);
        const QString qml = uR"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Entry
ApplicationWindow {
    visible: true
    width: windowWidth
    height: windowHeight
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
    LibraryEntryNavigatorPage {
        objectName: "page"
        anchors.fill: parent
        entryId: %1
    }
    OverlayHost {}
}
)"_s.arg(entryId);
        // Loads at once, without a request. If the QML has an error there is no root object,
        // _window stays null and open() returns false.
        _engine->loadData(qml.toUtf8());
        _window
            = _engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(_engine->rootObjects().first());
        if (!_window || !QTest::qWaitForWindowExposed(_window, scaledMs(5000)))
            return false;
        // Only the mouse drives these tests, so another test's window may hold the keyboard meanwhile.
        return settled();
    }

    LibraryEntryNavigatorController *controller() const
    {
        QQuickItem *page = _window->findChild<QQuickItem *>(u"page"_s);
        return page->property("controller").value<LibraryEntryNavigatorController *>();
    }
    bool settled() const
    {
        // The entry id is read at every poll. The pager is left out, as these tests open a single
        // entry and not a list.
        return waitFor(
            [this] {
                LibraryEntryNavigatorController *c = controller();
                const int id = c->currentEntryId();
                // The member's lists too: the stats row they fill moves the panes below it.
                return !c->cache()->detailLoading(id) && !c->cache()->relationsLoading(id)
                    && !c->cache()->userListsLoading(id) && !c->cache()->aporteLoading(id) && !c->refreshing();
            },
            5000);
    }

    // The first shown item named `name` anywhere in the window, popups included.
    QQuickItem *item(const QString &name) const
    {
        // Popups do not lie under the page, so the search starts from several roots: the content
        // item, the overlay, and any item that is a direct child of the window.
        QList<QQuickItem *> pending {_window->contentItem()};
        if (QQuickItem *overlay = _window->findChild<QQuickItem *>(u"overlay"_s, Qt::FindDirectChildrenOnly))
            pending.append(overlay);
        for (QObject *child : _window->children()) {
            if (auto *quick = qobject_cast<QQuickItem *>(child))
                pending.append(quick);
        }
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            // An item inside a hidden one is not visible either, so the whole branch can be
            // dropped here.
            if (!next->isVisible())
                continue;
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    int countOf(const QString &name) const
    {
        int count = 0;
        // Starts from a single root, where item() has several: an item reached by two ways would
        // do no harm in a search for the first, but would be counted twice here.
        QList<QQuickItem *> pending {_window->contentItem()->parentItem() ? _window->contentItem()->parentItem()
                                                                          : _window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (!next->isVisible())
                continue;
            count += next->objectName() == name ? 1 : 0;
            pending.append(next->childItems());
        }
        return count;
    }
    bool click(const QString &name)
    {
        // Waits for the item, scrolls it into view and lets it come to rest before the click. Each
        // step can run out of time, and false then fails the caller's QVERIFY.
        if (!waitFor([&] { return item(name) != nullptr; }, 5000))
            return false;
        QQuickItem *target = item(name);
        if (!reveal(target))
            return false;
        // Panes open with a height animation and the sheet follows them: click once the target stands still.
        QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        // Five equal polls in a row count as standing still. Any movement sets the count back to
        // 0, so a pause in the middle of an animation is less likely to pass for its end.
        int stillFor = 0;
        const bool still = waitFor(
            [&] {
                const QPointF now = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
                stillFor = now == centre ? stillFor + 1 : 0;
                centre = now;
                return stillFor >= 5;
            },
            5000);
        if (!still)
            return false;
        // The pointer arrives before the press, so hover handling has seen it at this place.
        QTest::mouseMove(_window, centre.toPoint());
        QTest::mouseClick(_window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    // Scrolls the entry sheet so that `target`, when it lies in the sheet, is on screen; again while the
    // sheet's height still follows an opening pane.
    bool reveal(QQuickItem *target)
    {
        QQuickItem *flick = item(u"libraryEntrySheetFlickable"_s);
        auto *content = flick ? flick->property("contentItem").value<QQuickItem *>() : nullptr;
        // Items outside the sheet, such as those in a popup, need no scrolling and count as
        // revealed.
        if (!content || !content->isAncestorOf(target))
            return true;
        return waitFor(
            [&] {
                // Measured in the content, so the value stays the same while the sheet scrolls.
                const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
                const qreal y = flick->property("contentY").toReal();
                // The whole target has to be in view. One that is taller than the view could never
                // pass and would use up the time limit.
                if (top >= y && top + target->height() <= y + flick->height())
                    return true;
                // Puts the target's top a third of the view down, within the range of the sheet.
                // With a view of 900, a content of 1500 and a top at 1000, the wish is 700 but the
                // most is 600, so it scrolls to 600. It then returns false, so that the next poll
                // checks the place again against the height of that moment.
                const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
                flick->setProperty("contentY", std::clamp(top - flick->height() / 3, 0.0, most));
                return false;
            },
            5000);
    }
    QString text(const QString &name) const
    {
        // A missing item reads as an empty string, so a comparison can be retried until the item
        // appears. An empty result alone does not show that the item is there.
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    qsizetype detailRequests(int id) const
    {
        // Opening the page has already fetched the detail, so the tests note this number before an
        // action and compare the difference after it.
        return _site.requestsTo(SiteDouble::apiPath(u"/library/%1"_s.arg(id))).size();
    }
    bool sheetOpen() const { return item(u"sheetPanel"_s) != nullptr; }
    // The window, or only the part under `crop` when one is given.
    void saveScreenshot(const QString &name, QQuickItem *crop = nullptr)
    {
        // The pointer goes to the top right corner, away from the controls, so that none is drawn
        // as hovered.
        QTest::mouseMove(_window, QPoint(_window->width() - 2, 2));
        letTimePass(300);
        QImage image;
        if (crop) {
            // The item alone, drawn off screen: it may be taller than the window.
            const QSharedPointer<QQuickItemGrabResult> grab = crop->grabToImage();
            // The grab is finished later, while the window renders. The result has to be held
            // until its image is filled in, hence the wait.
            QVERIFY(grab);
            QVERIFY(waitFor([&] { return !grab->image().isNull(); }, 5000));
            // On the page's own ground, as the member sees it.
            image = QImage(grab->image().size(), QImage::Format_ARGB32_Premultiplied);
            // The item is grabbed without what lies behind it, so its transparent parts would stay
            // empty without this fill.
            image.fill(_window->color());
            QPainter painter(&image);
            painter.drawImage(0, 0, grab->image());
        } else {
            image = _window->grabWindow();
        }
        QVERIFY(image.save(testOutputDir(QStringLiteral("screenshots")) + u"/"_s + name + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before the first QML that imports the controls is loaded;
        // later it has no effect.
        QQuickStyle::setStyle(u"Material"_s);
        QVERIFY(S::load(u"en"_s));
        // Set before the world and the state are created, and the same path as in the
        // configuration below.
        qputenv("REELMONDE_DATA_DIR", _dataDir.path().toUtf8());
        _world = std::make_unique<SampleSiteWorld>();
        // Listening comes before the configuration, which needs the origin the site is then
        // reached at.
        QVERIFY(_site.listen());
        QVERIFY(_world->install(_site));
        _world->ratingVoters.addSampleActivity(_world->community.follows);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site.origin();
        config.imageOrigin = _site.origin();
        config.webAppOrigin = QUrl(u"http://127.0.0.1:9"_s);
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        _state->setAppVersion(u"1.0.0"_s);
        // Signs in through the app's own client, so the token is one that the site has issued and
        // will accept. No token is sent with this request, as there is none yet.
        const OrderedJsonObject body {{u"login"_s, u"cinefilo"_s},
                                      {u"password"_s, SampleSite::samplePassword.toString()}};
        const ApiResponse response = awaitTask(ApiClient::send(
            {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
        QCOMPARE(response.statusCode, 200);
        _token = QJsonDocument::fromJson(response.body).object().value(u"token").toString();
        QVERIFY(!_token.isEmpty());
        _state->setAuthToken(_token);
        ReelmondeUser member;
        // The same id as in the site's keys: the tests look for this member's rating under {1,
        // 103}.
        member.id = 1;
        member.username = u"cinefilo"_s;
        _state->setCurrentUser(member);
        // A router without routes: its page builder gives an empty page and its other callback
        // gives no value. The entry page gets the router and navigation it needs, and no other
        // page is built.
        _router = std::make_unique<AppRouter>(
            QList<AppRoute>(), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage(); });
        _navigation = std::make_unique<AppNavigation>(_router.get());
    }
    void init()
    {
        failOnUnexpectedWarnings();
        // Keys are member and entry. The tests write into a world they share, so a rating left by
        // one would change the average and the number of voters in the next.
        _world->catalogue.ratings.remove({1, 103});
        _world->episodes.watched.clear();
        // The record is emptied too, so requests of the sign-in or an earlier test are not
        // counted.
        _site.clearRequests();
    }
    void cleanup()
    {
        // Takes the window with it, so the pointer is cleared at once.
        _engine.reset();
        _window = nullptr;
    }

    // The strip's edit button opens the sheet; Save stores the score, says so, and the strip shows it with
    // the new average.
    void ratingFromTheStrip()
    {
        QVERIFY(open(103));
        // The average of the two other members alone, as init() removed this member's rating.
        QCOMPARE(text(u"averageText"_s), u"7.8"_s);
        QVERIFY(click(u"editRatingButton"_s));
        QTRY_VERIFY(item(u"myRatingSheetContent"_s));
        // Without a rating of one's own the sheet starts at 5.0 and offers no Remove button.
        QCOMPARE(text(u"myRatingValue"_s), u"5.0"_s);
        QCOMPARE(text(u"myRatingQuality"_s), u"Fair"_s);
        QVERIFY(!item(u"myRatingRemove"_s));
        QQuickItem *slider = item(u"myRatingSlider"_s);
        // Drag the slider to its end: 10.0.
        const QPointF from = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2));
        const QPointF to = slider->mapToScene(QPointF(slider->width() - 2, slider->height() / 2));
        QTest::mousePress(_window, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(_window, to.toPoint());
        QTest::mouseRelease(_window, Qt::LeftButton, {}, to.toPoint());
        QTRY_COMPARE(text(u"myRatingValue"_s), u"10.0"_s);
        QCOMPARE(text(u"myRatingQuality"_s), u"Masterpiece"_s);
        // Taken just before saving, so the check below proves exactly one reload.
        const qsizetype before = detailRequests(103);
        QVERIFY(click(u"myRatingSave"_s));
        QTRY_VERIFY(!sheetOpen());
        QCOMPARE(UiKit::of(_engine.get())->snackBar()->message(), u"Rating saved"_s);
        QTRY_COMPARE(text(u"editRatingButton"_s), u"10.0"_s);
        // Two votes of about 7.8 make 15.6; with the new 10 that is 25.6 over three, or 8.5.
        QCOMPARE(text(u"averageText"_s), u"8.5"_s);
        QCOMPARE(detailRequests(103), before + 1);
        // The page could show the score without having stored it, so the site's own data is
        // checked too.
        QCOMPARE(_world->catalogue.ratings.value({1, 103}), 10.0);
    }

    // Closed before the site answered: the page still reloads the detail, exactly once.
    void aSaveAnsweredAfterTheSheetClosedReloadsTheDetailOnce()
    {
        QVERIFY(open(103));
        // One scripted answer, late by 1.5 seconds, which leaves time to close the sheet while the
        // save is still on its way.
        _site.routeOnce("POST", SiteDouble::apiPath(u"/library/103/rating"),
                        ScriptedResponse::json(200, R"({"success":true,"rating":5})").after(1500ms));
        QVERIFY(click(u"editRatingButton"_s));
        QTRY_VERIFY(item(u"myRatingSave"_s));
        const qsizetype before = detailRequests(103);
        QVERIFY(click(u"myRatingSave"_s));
        // Busy shows that the save has started. Closing before that would test a sheet that was
        // merely dismissed.
        QTRY_VERIFY(item(u"myRatingSave"_s) && item(u"myRatingSave"_s)->property("busy").toBool());
        QVERIFY(click(u"sheetCloseButton"_s));
        QTRY_VERIFY(!sheetOpen());
        QTRY_COMPARE(detailRequests(103), before + 1);
        // A second reload would come after the first, so the count is taken again once the page
        // has settled, and the refresh version must have risen just once.
        QVERIFY(settled());
        QTRY_COMPARE(controller()->detailRefreshVersion(), 1);
        QCOMPARE(detailRequests(103), before + 1);
        // With its sheet closed, the save ends without a message.
        QCOMPARE(UiKit::of(_engine.get())->snackBar()->message(), QString());
    }

    // The votes link lists the voters, with the summary, the chart and both scopes.
    void theVotesLinkListsTheVoters()
    {
        QVERIFY(open(103));
        QVERIFY(click(u"viewVotesButton"_s));
        QTRY_VERIFY(item(u"ratingVotersList"_s));
        // The two other members; this one has no rating here.
        QTRY_COMPARE(countOf(u"rowTitle"_s), 2);
        QCOMPARE(text(u"ratingVotersSummary"_s), u"2 Ratings\nAverage 7.8"_s);
        QVERIFY(item(u"ratingVotersChart"_s));
        QObject *content = item(u"ratingVotersSheetContent"_s);
        // The scope is set on the sheet's model directly, without opening the scope menu.
        QObject *model = content->property("model").value<QObject *>();
        QMetaObject::invokeMethod(model, "setUserScope", Q_ARG(QString, u"following"_s));
        // Of the two voters this member follows one.
        QTRY_COMPARE(countOf(u"rowTitle"_s), 1);
        QCOMPARE(text(u"rowTitle"_s), u"Movie Goer"_s);
        // The shorter list must come from the site: the last request has to carry the scope.
        QCOMPARE(
            _site.requestsTo(SiteDouble::apiPath(u"/library/103/rating/voters"_s)).last().queryValue(u"user_scope"_s),
            u"following"_s);
    }

    // With many voters the sheet opens at its top every time: the summary, the scope menu and the chart's
    // top in view above the first voters.
    void theVotersSheetOpensAtItsTop()
    {
        // 248 more voters, with scores that go round from 1 to 10: member 1000 gives 1 and 1009
        // gives 10. With the two of the sample site that makes the 250 the summary has to show.
        for (int member = 1000; member < 1248; ++member)
            _world->catalogue.ratings.insert({member, 103}, 1 + member % 10);
        // Runs also when a check fails and leaves the test early. The world is shared, so the
        // extra votes would spoil the averages of later tests.
        const auto forget = qScopeGuard([this] {
            for (int member = 1000; member < 1248; ++member)
                _world->catalogue.ratings.remove({member, 103});
        });
        QVERIFY(open(103, 1200, false, 800));
        // Returns an empty string when the top of each header part lies within the list's view, or
        // else the part and its place, so that a failed comparison tells what was wrong.
        const auto headerInView = [this](QQuickItem *list) -> QString {
            for (const QString &name : {u"ratingVotersSummary"_s, u"ratingVotersScope"_s, u"ratingVotersChart"_s}) {
                QQuickItem *part = item(name);
                if (!part)
                    return name + u" missing"_s;
                // Relative to the list itself, so 0 is the upper edge of the view and a negative
                // value means scrolled out above it.
                const qreal top = part->mapToItem(list, QPointF(0, 0)).y();
                if (top < 0 || top >= list->height())
                    return u"%1 at %2"_s.arg(name).arg(top);
            }
            return QString();
        };
        // Opened five times in one window, since a later opening may start from another position
        // than the first.
        for (int opening = 0; opening < 5; ++opening) {
            QVERIFY(click(u"viewVotesButton"_s));
            QTRY_VERIFY(item(u"ratingVotersList"_s) && countOf(u"rowTitle"_s) > 0);
            QQuickItem *list = item(u"ratingVotersList"_s);
            QVERIFY(text(u"ratingVotersSummary"_s).startsWith(u"250 Ratings"_s));
            // Once the rows and the header have settled.
            letTimePass(300);
            // The top of a list view is its originY, which need not be 0 when it has a header, so
            // the position is compared with that.
            QCOMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
            QCOMPARE(headerInView(list), QString());
            QVERIFY(click(u"sheetCloseButton"_s));
            QTRY_VERIFY(!sheetOpen());
        }
    }

    // The episodes tab: three seasons, a toggle the count follows and the site keeps.
    void theEpisodesTabMarksAnEpisodeWatched()
    {
        QVERIFY(open(103));
        QVERIFY(click(u"libraryEntryTabEpisodes"_s));
        QTRY_VERIFY(item(u"episodesHeading"_s));
        QCOMPARE(text(u"episodesHeading"_s), u"Temporadas"_s);
        QCOMPARE(countOf(u"episodesSeasonChip"_s), 3);
        QCOMPARE(text(u"episodesCountLine"_s), u"0 / 7 vistos"_s);
        // Several toggles share this name; the click goes to the first one shown.
        QVERIFY(click(u"episodeToggle"_s));
        QTRY_COMPARE(text(u"episodesCountLine"_s), u"1 / 7 vistos"_s);
        // The count on the page may change before the site has answered, so the stored entry is
        // waited for separately, under member 1 and entry 103.
        QTRY_VERIFY(_world->episodes.watched.contains(SampleSiteEpisodes::key(1, 103, 0, 1)));
        // The toggle has to be usable again at the end, not left disabled by the save.
        QTRY_VERIFY(valueOf(item(u"episodeToggle"_s), &QQuickItem::isEnabled));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const QString &kind : {u"rating"_s, u"voters"_s, u"episodes"_s}) {
            for (int width : {500, 1200}) {
                for (bool dark : {false, true}) {
                    // Three kinds, two widths and two themes make 12 rows, and the name of each is
                    // also the name of its picture.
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
        // Written straight into the site before the page opens and loads its data. init() removes
        // both the rating and the watched episodes before the next row.
        _world->catalogue.ratings.insert({1, 103}, 7.5);
        _world->episodes.watched.insert(SampleSiteEpisodes::key(1, 103, 1, 1));
        _world->episodes.watched.insert(SampleSiteEpisodes::key(1, 103, 1, 2));
        // The episodes get a higher window, 1080 instead of 900.
        QVERIFY(open(103, width, dark, kind == u"episodes" ? 1080 : 900));
        QQuickItem *crop = nullptr;
        if (kind == u"rating") {
            QVERIFY(click(u"editRatingButton"_s));
            // The Remove button is there because the member already has a rating, unlike in
            // ratingFromTheStrip().
            QTRY_VERIFY(item(u"myRatingRemove"_s));
        } else if (kind == u"voters") {
            QVERIFY(click(u"viewVotesButton"_s));
            // The two other members and, with the 7.5 from above, this one.
            QTRY_COMPARE(countOf(u"rowTitle"_s), 3);
        } else {
            QVERIFY(click(u"libraryEntryTabEpisodes"_s));
            QTRY_VERIFY(item(u"episodesHeading"_s));
            // The tabs alone are drawn, as the episodes may reach below the window's edge.
            crop = item(u"libraryEntryDetailTabs"_s);
            // Season 1, as its chip chooses it.
            QObject *section = item(u"libeps_103_0"_s);
            QVERIFY(section);
            QObject *state = section->property("sectionState").value<QObject *>();
            // invokeMethod() returns false when there is no such method, so a renamed one fails
            // here and not later at the number of rows.
            QVERIFY(QMetaObject::invokeMethod(state, "selectSeason", Q_ARG(int, 1)));
            QTRY_COMPARE(countOf(u"episodeRow"_s), 4);
            // The pane grows by an animation. The picture waits until the height has reached the
            // one the content asks for, or the last rows would be cut off.
            QTRY_COMPARE(crop->height(), crop->implicitHeight());
        }
        saveScreenshot(kind + (dark ? u"_dark_"_s : u"_light_"_s) + QString::number(width), crop);
    }
};

REELMONDE_TEST_CASE(TestEntryRatingAndEpisodes)
#include "test_entry_rating_and_episodes.moc"
