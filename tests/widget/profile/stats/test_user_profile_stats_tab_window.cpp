/*
 * Loads the statistics tab through QML in a real window and checks what is drawn, with pictures
 * saved along the way. open() starts a new engine and hands the row's width, theme, member and
 * direction to the host page as context properties. The tests then mostly steer the tab through
 * the state object behind it, wait until it has settled, and look up items by object name to
 * compare their geometry with that state. Rank, language and saved filters have to be set before
 * open(), as the tab reads them while it is built.
 */
#include "doubles/scripted_response.h"
#include "generated/s.h"
#include "profile_stats_site_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/profile/stats/user_profile_stats_tab_state.h"

#include <QCursor>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>
#include <memory>

// In a static build the linker would drop a QML module that no code refers to; these lines keep
// the two modules so the imports resolve.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

using View = UserProfileStatsCharts::View;

// windowWidth, darkTheme, memberId, community and rightToLeft are not declared here: open()
// supplies them, and a name changed on one side must be changed on the other.
const QString hostQml = uR"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.Widgets
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 1000
    color: Theme.surface
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Component.onCompleted: Theme.dark = darkTheme
    UserProfileStatsTab {
        objectName: "statsTab"
        anchors.fill: parent
        userId: memberId
        isCommunity: community
        LayoutMirroring.enabled: rightToLeft
        LayoutMirroring.childrenInherit: true
    }
    OverlayHost {}
}
)"_s;

} // namespace

// The statistics tab in a window against the sample site: a member's and the community's statistics, the
// Type and Country views and the locked view, in both themes at two widths, and the chart's geometry as drawn.
class TestUserProfileStatsTabWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProfileStatsSite> _site;

    // May be called again within a test to show another page; each call builds a new engine and
    // window content, so pointers to items or to the state from before must not be used
    // afterwards.
    bool open(int width, bool dark, bool community, bool rightToLeft = false)
    {
        // The properties have to be set before show() loads the page, because its bindings read
        // them at once.
        QQmlContext *context = _site->w.newEngine();
        context->setContextProperty(u"rightToLeft"_s, rightToLeft);
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"memberId"_s, community ? 0 : ProfileStatsSite::member);
        context->setContextProperty(u"community"_s, community);
        if (!_site->w.show(hostQml))
            return false;
        // The pointer rests off the window before the charts appear, away from their tooltips.
        QCursor::setPos(_site->w.window->screen()->geometry().bottomRight());
        QTest::mouseMove(_site->w.window, QPoint(2, 2));
        return true;
    }

    // Looks the state up each time because open() replaces it. Gives null when the tab is not
    // there or the property holds another type.
    UserProfileStatsTabState *tabState() const
    {
        QQuickItem *tab = _site->w.item(u"statsTab"_s);
        return tab ? tab->property("tabState").value<UserProfileStatsTabState *>() : nullptr;
    }

    // False while the tab does not exist yet, so the waiting macros can be used right after
    // open().
    bool settled() const
    {
        UserProfileStatsTabState *state = tabState();
        return state && !state->loading() && !state->breakdownLoading();
    }

    // A failed check returns from this helper only; the test function goes on after it, already
    // marked as failed.
    void chooseView(View view)
    {
        UserProfileStatsTabState *state = tabState();
        QVERIFY(state);
        state->chooseChartView(view);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
    }

    void saveScreenshot(const QString &name)
    {
        // The spy is set up before the update is requested, so the frame cannot pass unseen.
        // Waiting for it makes the picture show the latest state and not the frame before.
        QSignalSpy frame(_site->w.window, &QQuickWindow::frameSwapped);
        _site->w.window->update();
        QVERIFY(waitForSignal(frame));
        QVERIFY(_site->w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + name + u".png"_s));
    }

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        _site = std::make_unique<ProfileStatsSite>();
        QVERIFY(_site->start());
        _site->seedActivity(12);
        // More countries and cast for the breakdowns.
        for (SampleSite::Entry &entry : _site->sample.entries) {
            // Changed in the sample data before a page is opened, so the first answers already
            // contain it.
            if (entry.id == 103)
                entry.country = u"US,CA"_s;
        }
    }
    void cleanup()
    {
        // The window goes first, while the site its page talks to still exists.
        _site->w.close();
        _site.reset();
        // The loaded language is shared by the whole program; rightToLeft switches it to Arabic,
        // and resetting it here also works when that test stops halfway.
        S::load(u"en"_s);
    }

    void screenshots_data() { addWidthThemeRows(); }
    // Walks through the pages in one go, because later steps build on earlier ones: the saved year
    // carries over from the profile to the community, and the rank is lowered only at the end.
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        // Keeps the files of the rows apart: width 900 in the dark theme gives "-900-dark".
        const QString suffix = u"-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        QVERIFY(_site->signInWithRank(u"moviegoer"_s, u"leyenda"_s));

        QVERIFY(open(width, dark, false));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QVERIFY(_site->w.item(u"statsActivityChart"_s));
        saveScreenshot(u"stats-profile"_s + suffix);
        chooseView(View::Type);
        QVERIFY(_site->w.item(u"statsTypePanel"_s));
        saveScreenshot(u"stats-profile-type"_s + suffix);
        chooseView(View::Director);
        saveScreenshot(u"stats-profile-director"_s + suffix);
        // A month without watches or ratings shows the sections' empty texts.
        tabState()->chooseYear(2012);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QVERIFY(tabState()->watchesEmpty());
        saveScreenshot(u"stats-profile-empty"_s + suffix);
        // The filter is remembered for the community page too: back to this month.
        tabState()->chooseYear(QDate::currentDate().year());
        // Waits for the change back to finish before the next open() replaces the page.
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);

        QVERIFY(open(width, dark, true));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        saveScreenshot(u"stats-community"_s + suffix);
        chooseView(View::Country);
        QVERIFY(_site->w.item(u"statsBreakdownChart"_s));
        saveScreenshot(u"stats-community-country"_s + suffix);
        // A pull keeps the result on screen, dimmed under the top bar, until the new one arrives.
        _site->w.site.routeOnce("GET", SiteDouble::apiPath(u"/community/watch-stats"),
                                ScriptedResponse::json(200, QByteArrayLiteral(R"({"success":true})"))
                                    .after(std::chrono::milliseconds(scaledMs(1500))));
        // The queued answer is held back for 1500 ms, scaled, which leaves time to check and
        // photograph the state in between.
        tabState()->refresh();
        QVERIFY(tabState()->refreshing());
        QQuickItem *progress = _site->w.item(u"statsRefreshProgress"_s);
        QVERIFY(progress && progress->isVisible());
        QQuickItem *body = _site->w.item(u"statsBody"_s);
        QVERIFY(body);
        QCOMPARE(body->opacity(), 0.55);
        saveScreenshot(u"stats-community-refreshing"_s + suffix);
        // Lets the delayed answer arrive here, so it cannot reach into the locked page that
        // follows.
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);

        _site->viewerWithRank(u"profesional"_s);
        QVERIFY(open(width, dark, false));
        // The item may not exist at the first tries, so its presence is tested before its
        // visibility.
        QTRY_VERIFY(_site->w.item(u"profileTabLocked"_s) && _site->w.item(u"profileTabLocked"_s)->isVisible());
        saveScreenshot(u"stats-locked"_s + suffix);
    }

    // The bars as drawn take the heights and widths the state computed, and the axis row its height.
    void chartGeometryAsDrawn()
    {
        QVERIFY(_site->signInWithRank(u"moviegoer"_s, u"maestro"_s));
        QVERIFY(open(900, false, false));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        const QList<QQuickItem *> bars = _site->w.items(u"statsActivityBar"_s);
        const QVariantList buckets = tabState()->activityBuckets();
        // Checked before the loop, which uses one index for both lists.
        QCOMPARE(bars.size(), buckets.size());
        for (int i = 0; i < bars.size(); ++i)
            QCOMPARE(bars.at(i)->height(), buckets.at(i).toMap().value(u"height"_s).toReal());
        // A fixed number pins the scale, since the loop above would also pass if state and drawing
        // were wrong together.
        QCOMPARE(bars.at(0)->height(), 84.0);
        QQuickItem *axis = _site->w.item(u"statsAxisLabels"_s);
        QVERIFY(axis);
        // The row of labels is taller for more than 14 buckets: 20 buckets give 28, 10 give 16.
        QCOMPARE(axis->height(), buckets.size() > 14 ? 28.0 : 16.0);
        QCOMPARE(_site->w.items(u"statsMetric"_s, _site->w.item(u"statsWatchMetrics"_s)).size(), 4);

        chooseView(View::Genre);
        const QList<QQuickItem *> rows = _site->w.items(u"statsBreakdownBar"_s);
        QVERIFY(!rows.isEmpty());
        QQuickItem *widest = rows.constFirst();
        // The first bar fills its whole track, so the other bars are measured against it.
        QCOMPARE(widest->width(), widest->parentItem()->width());
        // The view selector takes no choice while a breakdown loads.
        QQuickItem *selector = _site->w.item(u"statsChartViewSelector"_s);
        QVERIFY(selector);
        QVERIFY(selector->property("interactive").toBool());
        // Cast has not been loaded in this window, so the choice starts a request and the selector
        // is locked until the answer arrives.
        tabState()->chooseChartView(View::Cast);
        QVERIFY(!selector->property("interactive").toBool());
        QTRY_VERIFY(settled());
        QVERIFY(selector->property("interactive").toBool());
    }

    // Right to left the activity starts on the right and the breakdown's bars grow from the right edge.
    void rightToLeft()
    {
        S::load(u"ar"_s);
        QVERIFY(_site->signInWithRank(u"moviegoer"_s, u"maestro"_s));
        QVERIFY(open(1200, false, true, true));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        const QList<QQuickItem *> columns = _site->w.items(u"statsActivityColumn"_s);
        // With a single column the first and the last would be the same item and could not show a
        // direction.
        QVERIFY(columns.size() >= 2);
        // The first bucket is the one that would stand at the left end from left to right.
        const auto startX = [](const QQuickItem *column) { return column->property("startX").toReal(); };
        const auto [first, last] = std::minmax_element(
            columns.cbegin(), columns.cend(), [&](QQuickItem *a, QQuickItem *b) { return startX(a) < startX(b); });
        QVERIFY((*first)->x() > (*last)->x());
        // The column's right edge stands 4 short of its parent's: in a parent 400 wide it lies at
        // 396.
        QCOMPARE((*first)->x() + (*first)->width(), (*first)->parentItem()->width() - 4);
        saveScreenshot(u"stats-community-ar-rtl-1200-light"_s);
        chooseView(View::Country);
        const QList<QQuickItem *> bars = _site->w.items(u"statsBreakdownBar"_s);
        QVERIFY(!bars.isEmpty());
        // The last bar is used because the first can fill the whole width and would touch the
        // right edge in either direction.
        QQuickItem *bar = bars.constLast();
        QCOMPARE(bar->x() + bar->width(), bar->parentItem()->width());
        saveScreenshot(u"stats-community-country-ar-rtl-1200-light"_s);
    }

    // The community list refreshes on a pull; a profile's does not.
    void pullRefreshesOnlyTheCommunity_data()
    {
        QTest::addColumn<bool>("community");
        QTest::newRow("community") << true;
        QTest::newRow("profile") << false;
    }
    // F5 stands in for the pull and reaches the tab as a real key event through the window, not
    // through tabState().
    void pullRefreshesOnlyTheCommunity()
    {
        QFETCH(bool, community);
        QVERIFY(_site->signInWithRank(u"moviegoer"_s, u"maestro"_s));
        QVERIFY(open(900, false, community));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QTest::keyClick(_site->w.window, Qt::Key_F5);
        // Before the key has taken effect the tab still counts as settled, so a wait on settled()
        // alone could end too early. For the profile this pause is what gives an unwanted request
        // time to show.
        letTimePass(200);
        QTRY_VERIFY(settled());
        // The community has its first load and the refresh; the profile has the first load alone.
        QCOMPARE(_site->statsRequests(community, false).size(), community ? 2 : 1);
    }
};

REELMONDE_TEST_CASE(TestUserProfileStatsTabWindow)
#include "test_user_profile_stats_tab_window.moc"
