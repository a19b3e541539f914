/*
 * Checks the home page's selection logic without drawing the page: the section shown in the wide
 * layout, the tab shown in the narrow one, and how one is carried into the other. Tests call
 * HomeShell as taps, swipes and resizes would, then read back its indexes, its page keys and the
 * signals meant for the pager and the feed. ShellAt plays a pager that answers at once, while
 * tests that need the gap between request and answer use a bare HomeShell. The layout sync runs
 * from the event loop, so a resize reaches the selection once events are processed.
 */
#include "generated/s.h"
#include "page/home/desktop/desktop_hover_menus.h"
#include "page/home/home_shell.h"
#include "page/home/library_shortcuts.h"
#include "shell/routing/home_page_table.h"
#include "shell/shell_services.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "widget/kit/ui_kit.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin has to be referenced from the program, or the linker may drop it
// and the import in importKit would not resolve.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Menu = DesktopHoverMenus::Menu;

namespace {

// A shell at a window width, with a pager that settles on every page it is asked to move to, as the
// page's pager does.
struct ShellAt
{
    HomeShell shell;
    // Pairs of page index and whether the move was animated, in the order the shell asked for
    // them.
    QList<QPair<int, bool>> pagerMoves;
    int feedRefreshes = 0;

    // The width goes in before the signals are connected, and the pager is attached after that, so
    // a move sent on attaching is recorded too. With withPager false the shell keeps its selection
    // without a pager to move.
    explicit ShellAt(qreal width, bool withPager = true)
    {
        shell.setWindowWidth(width);
        QObject::connect(&shell, &HomeShell::pagerMoveRequested, &shell, [this](int index, bool animated) {
            pagerMoves.append({index, animated});
            // Answers from inside the signal, so the tab has settled by the time the tap or
            // shortcut returns. That lets a script such as "tap 2; tap 2" treat the second tap as
            // one on the selected tab, with no waiting between steps.
            shell.mobilePageChanged(index);
        });
        QObject::connect(&shell, &HomeShell::feedRefreshRequested, &shell, [this](bool soft) {
            // On a refresh that is not soft this fails the test and leaves the lambda before the
            // counter goes up.
            QVERIFY(soft);
            ++feedRefreshes;
        });
        shell.setPagerAttached(withPager);
    }

    // Resizes and lets the frame end, when the layout sync runs.
    void resize(qreal width)
    {
        // A second resize before the events are processed would reach the shell while the first
        // sync is still waiting. Going through this helper keeps each step of a script a finished
        // layout change.
        shell.setWindowWidth(width);
        QCoreApplication::processEvents();
    }

    // The arguments the wide layout hands to its page. A body without a properties entry reads as
    // an empty map.
    QVariantMap bodyProperties() const { return shell.desktopBody().value(u"properties"_s).toMap(); }
};

// Loads the kit's module into `engine`, so UiKit has its per-engine instance there.
void importKit(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    // The QtObject is there just to make a valid document. The import is what matters, and it
    // stays loaded in the engine after the object is destroyed at the end of this function.
    component.setData("import Reelmonde.Widgets\nimport QtQml\nQtObject {}", QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
}

// The pairs are ordered, and the library key is written in that order, here
// categoria=serie&estilos=anime.
BrowseQuery seriesAnime()
{
    return {{u"categoria"_s, u"serie"_s}, {u"estilos"_s, u"anime"_s}};
}

} // namespace

// Covers the selection, the page keys, the section and menu tables, the hover menus, the exit
// dialog and the bottom bar. The slots ending in _data fill the rows for the slot of the same
// name, and QtTest runs that slot once per row, each time with objects of its own.
class TestHomeShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The panel titles, labels and dialog texts below are compared as English strings, so the
    // language has to be loaded before the first test runs.
    void initTestCase() { S::load(u"en"_s); }
    // QtTest calls this before each test function and again before each data row, so the warning
    // check is set up afresh for each of them.
    void init() { failOnUnexpectedWarnings(); }

    // Two independent limits: the wide layout starts strictly above 800 px, and the activity page
    // is compact strictly below 600 px. Widths from 600 to 800 are therefore neither wide nor
    // compact. A width of 0, before the window has a size, counts as narrow and compact.
    void layoutByWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("activityCompact");
        QTest::newRow("no width yet") << 0.0 << false << true;
        QTest::newRow("599") << 599.0 << false << true;
        QTest::newRow("600") << 600.0 << false << false;
        QTest::newRow("800") << 800.0 << false << false;
        // Guards the comparison against rounding: cut to a whole number, 800.5 would be 800 and
        // fall on the narrow side.
        QTest::newRow("800.5") << 800.5 << true << false;
        QTest::newRow("801") << 801.0 << true << false;
    }
    void layoutByWidth()
    {
        QFETCH(qreal, width);
        QFETCH(bool, desktop);
        QFETCH(bool, activityCompact);
        HomeShell shell;
        shell.setWindowWidth(width);
        QCOMPARE(shell.desktop(), desktop);
        QCOMPARE(shell.activityCompact(), activityCompact);
    }

    // The first width the page gets is taken as it is: no selection is carried over, even from the
    // narrow start state to a wide window.
    void firstBuildNeverSyncs_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::newRow("wide") << 1200.0;
        QTest::newRow("narrow") << 500.0;
    }
    void firstBuildNeverSyncs()
    {
        QFETCH(qreal, width);
        HomeShell shell;
        QSignalSpy selection(&shell, &HomeShell::selectionChanged);
        QSignalSpy moves(&shell, &HomeShell::pagerMoveRequested);
        shell.setWindowWidth(width);
        // One more pixel stays in the same layout, 1200 to 1201 or 500 to 501, so this second
        // width must not start a sync either.
        shell.setWindowWidth(width + 1);
        // A sync queued by mistake would run here and show up in the spies. Without this call the
        // test would pass whether or not one was waiting.
        QCoreApplication::processEvents();
        QCOMPARE(selection.size(), 0);
        QCOMPARE(moves.size(), 0);
        QCOMPARE(shell.desktopSection(), 0);
        QCOMPARE(shell.mobileTabIndex(), 0);
    }

    // Each row: how the member gets somewhere in one layout, then the window crosses the 800 px line
    // (and maybe back); the selection that follows.
    void layoutSync_data()
    {
        // The steps column is a script of "verb number" parts split by "; ". The verbs are section
        // (wide menu choice), width (resize), tap (bottom bar) and shortcut (position in the
        // library shortcut list). Tabs are 0 Home, 1 Library, 2 Social, 3 Tickets. The three last
        // columns are the state after the final step.
        QTest::addColumn<qreal>("startWidth");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("desktopSection");
        QTest::addColumn<int>("mobileTab");
        QTest::addColumn<QString>("libraryKey");

        QTest::newRow("leaderboard, narrowed: Social tab")
            << 801.0 << u"section 8; width 800"_s << 8 << 2 << u"lib-all#0"_s;
        // Section 8 belongs to the Social tab, and that tab is still selected on widening, so the
        // section survives. Had the tab's own default been taken, the result would be 3, the
        // members.
        QTest::newRow("leaderboard, narrowed and widened: leaderboard")
            << 801.0 << u"section 8; width 800; width 801"_s << 8 << 2 << u"lib-all#0"_s;
        QTest::newRow("ticket management, narrowed: Tickets tab")
            << 1200.0 << u"section 11; width 500"_s << 11 << 3 << u"lib-all#0"_s;
        QTest::newRow("ticket management, narrowed and widened: ticket management")
            << 1200.0 << u"section 11; width 500; width 1200"_s << 11 << 3 << u"lib-all#0"_s;
        // Narrowing the feed selects tab 0, and the tap then moves to tab 3. Section 0 does not
        // belong to that tab, so widening takes the tab's default section, 2.
        QTest::newRow("feed, narrowed, Tickets chosen, widened: roulette")
            << 1200.0 << u"section 0; width 800; tap 3; width 801"_s << 2 << 3 << u"lib-all#0"_s;
        QTest::newRow("feed, narrowed, Social chosen, widened: members")
            << 1200.0 << u"width 800; tap 2; width 801"_s << 3 << 2 << u"lib-all#0"_s;
        // Narrowing puts statistics on tab 2. The tap on tab 0 replaces that choice, so widening
        // goes to the feed and does not return to section 6.
        QTest::newRow("statistics, narrowed, Home chosen, widened: feed")
            << 1200.0 << u"section 6; width 800; tap 0; width 801"_s << 0 << 0 << u"lib-all#0"_s;
        // Shortcut 8 is the anime entry under Series. Choosing it raises the library generation to
        // 1, and the key still ends in #1 after widening, so the library page is not restarted by
        // the layout change.
        QTest::newRow("narrow library shortcut, widened: same query")
            << 500.0 << u"shortcut 8; width 801"_s << 1 << 1 << u"categoria=serie&estilos=anime#1"_s;
        QTest::newRow("wide library shortcut, narrowed: Library tab, same query")
            << 1200.0 << u"shortcut 4; width 800"_s << 1 << 1 << u"categoria=pelicula&estilos=anime#1"_s;
        QTest::newRow("members, narrowed: social tab, section kept")
            << 1200.0 << u"section 3; width 800"_s << 3 << 2 << u"lib-all#0"_s;
        // No page stands behind section 10 and the wide layout shows the feed for it, hence the
        // Home tab. The section number itself is left at 10.
        QTest::newRow("out-of-table section, narrowed: Home tab")
            << 1200.0 << u"section 10; width 800"_s << 10 << 0 << u"lib-all#0"_s;
    }
    // Runs the script on one shell, so a step starts from the state the previous one left. A verb
    // outside the four below does nothing, so a new verb needs its own branch here.
    void layoutSync()
    {
        QFETCH(qreal, startWidth);
        QFETCH(QString, steps);
        QFETCH(int, desktopSection);
        QFETCH(int, mobileTab);
        QFETCH(QString, libraryKey);
        ShellAt at(startWidth);
        for (const QString &step : steps.split(u"; "_s)) {
            const QString verb = step.section(u' ', 0, 0);
            // For "section 8" part 0 is the verb and part 1 the number. A step without a number
            // counts as 0.
            const int value = step.section(u' ', 1, 1).toInt();
            if (verb == u"section")
                at.shell.goDesktopMain(value);
            else if (verb == u"width")
                at.resize(value);
            else if (verb == u"tap")
                at.shell.mobileTabTapped(value);
            else if (verb == u"shortcut")
                at.shell.selectLibraryShortcut(value);
        }
        QCOMPARE(at.shell.desktopSection(), desktopSection);
        QCOMPARE(at.shell.mobileTabIndex(), mobileTab);
        QCOMPARE(at.shell.libraryKey(), libraryKey);
    }

    // Widening carries nothing over by raising a generation, and runs no feed refresh.
    void syncToDesktopRestartsNothing()
    {
        ShellAt at(500);
        at.shell.mobileTabTapped(2);
        // Taken after the tap, so the comparison below measures the resize alone.
        const int refreshes = at.feedRefreshes;
        at.resize(1200);
        // Tab 2 opens the members, section 3, and the trailing 0 shows that the generation was not
        // raised.
        QCOMPARE(at.shell.desktopBodyKey(), u"desk-3-0"_s);
        QCOMPARE(at.feedRefreshes, refreshes);
    }

    // Narrowing jumps the pager (no animation); a pager that is not there yet is jumped once it is.
    void syncToMobileJumpsThePager()
    {
        // Starts without a pager, so the jump to the tab of section 7 has nowhere to go yet and
        // must be kept.
        ShellAt at(1200, false);
        at.shell.goDesktopMain(7);
        at.resize(700);
        // The tab index follows the sync at once. Just the pager's move is held back until a pager
        // is attached.
        QCOMPARE(at.shell.mobileTabIndex(), 3);
        QVERIFY(at.pagerMoves.isEmpty());
        at.shell.setPagerAttached(true);
        QCOMPARE(at.pagerMoves, (QList<QPair<int, bool>> {{3, false}}));
        // The held jump is spent on the first attach. A pager that is detached and attached again
        // must not be sent to the same place a second time.
        at.shell.setPagerAttached(false);
        at.shell.setPagerAttached(true);
        QCOMPARE(at.pagerMoves.size(), 1);
    }

    // Each row: actions from a fresh shell; the keys afterwards. A changed key restarts its page.
    void restartKeys_data()
    {
        // The keys carry a counter: desk-8-1 is section 8 in generation 1, and a library key is
        // the query, or lib-all, followed by # and its generation. The body key is "feed" for the
        // feed and equals the library key while the wide layout shows the library. Activity and
        // tickets pages have counters of their own.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("bodyKey");
        QTest::addColumn<QString>("libraryKey");
        QTest::addColumn<QString>("activityKey");
        QTest::addColumn<QString>("ticketsKey");

        QTest::newRow("start") << 1200.0 << QString() << u"feed"_s << u"lib-all#0"_s << u"act-0"_s << u"tix-0"_s;
        QTest::newRow("a section") << 1200.0 << u"section 8"_s << u"desk-8-0"_s << u"lib-all#0"_s << u"act-0"_s
                                   << u"tix-0"_s;
        QTest::newRow("the shown section again")
            << 1200.0 << u"section 8; section 8"_s << u"desk-8-1"_s << u"lib-all#0"_s << u"act-0"_s << u"tix-0"_s;
        // The wide sections share one counter. Choosing 8 twice raises it to 1, and moving on to 4
        // keeps it there, since the new section number already makes a different key.
        QTest::newRow("another section keeps the generation")
            << 1200.0 << u"section 8; section 8; section 4"_s << u"desk-4-1"_s << u"lib-all#0"_s << u"act-0"_s
            << u"tix-0"_s;
        // The feed is not restarted through its key. Choosing it again shows up as a soft refresh,
        // which feedRefreshes counts.
        QTest::newRow("feed again stays the feed")
            << 1200.0 << u"section 0; section 0"_s << u"feed"_s << u"lib-all#0"_s << u"act-0"_s << u"tix-0"_s;
        QTest::newRow("Social trigger twice") << 1200.0 << u"trigger social; trigger social"_s << u"desk-3-1"_s
                                              << u"lib-all#0"_s << u"act-0"_s << u"tix-0"_s;
        // The trigger opens section 9, while widening the window from the Tickets tab opens
        // section 2. The two defaults are separate, so changing one must not change the other.
        QTest::newRow("Tickets trigger") << 1200.0 << u"trigger tickets"_s << u"desk-9-0"_s << u"lib-all#0"_s
                                         << u"act-0"_s << u"tix-0"_s;
        // Unlike the other sections, the library raises its generation on the very first choice,
        // giving #1 and not #0.
        QTest::newRow("Library trigger") << 1200.0 << u"trigger library"_s << u"lib-all#1"_s << u"lib-all#1"_s
                                         << u"act-0"_s << u"tix-0"_s;
        // The query is the same both times, so the generation is the part that changes and makes
        // the second choice restart the page.
        QTest::newRow("series anime, twice")
            << 1200.0 << u"shortcut 8; shortcut 8"_s << u"categoria=serie&estilos=anime#2"_s
            << u"categoria=serie&estilos=anime#2"_s << u"act-0"_s << u"tix-0"_s;
        QTest::newRow("All is the whole catalogue")
            << 1200.0 << u"shortcut 5; shortcut 0"_s << u"lib-all#2"_s << u"lib-all#2"_s << u"act-0"_s << u"tix-0"_s;
        // Leaving the library clears the query but keeps generation 1. The key still changes, from
        // categoria=serie#1 to lib-all#1.
        QTest::newRow("library section leaves its query behind")
            << 1200.0 << u"shortcut 5; section 2"_s << u"desk-2-0"_s << u"lib-all#1"_s << u"act-0"_s << u"tix-0"_s;
        // The first tap moves to the tab and the second finds it selected, so one restart is
        // counted. The body key stays "feed" because taps leave the wide section alone.
        QTest::newRow("selected Social tab tapped")
            << 500.0 << u"tap 2; tap 2"_s << u"feed"_s << u"lib-all#0"_s << u"act-1"_s << u"tix-0"_s;
        QTest::newRow("selected Tickets tab tapped")
            << 500.0 << u"tap 3; tap 3; tap 3"_s << u"feed"_s << u"lib-all#0"_s << u"act-0"_s << u"tix-2"_s;
        // The shortcut gives generation 1 with a query. Tapping the tab already shown drops that
        // query and raises the generation to 2.
        QTest::newRow("selected Library tab tapped")
            << 500.0 << u"shortcut 1; tap 1"_s << u"feed"_s << u"lib-all#2"_s << u"act-0"_s << u"tix-0"_s;
        // The swipe to tab 2 drops the query without touching the generation, and swiping back
        // raises nothing, so the key ends at lib-all#1.
        QTest::newRow("swiping away drops the query")
            << 500.0 << u"shortcut 1; swipe 2; swipe 1"_s << u"feed"_s << u"lib-all#1"_s << u"act-0"_s << u"tix-0"_s;
        QTest::newRow("tapping away drops the query")
            << 500.0 << u"shortcut 11; tap 3"_s << u"feed"_s << u"lib-all#1"_s << u"act-0"_s << u"tix-0"_s;
        QTest::newRow("moving to another tab restarts nothing")
            << 500.0 << u"tap 2; tap 3; tap 2"_s << u"feed"_s << u"lib-all#0"_s << u"act-0"_s << u"tix-0"_s;
    }
    void restartKeys()
    {
        QFETCH(qreal, width);
        QFETCH(QString, actions);
        QFETCH(QString, bodyKey);
        QFETCH(QString, libraryKey);
        QFETCH(QString, activityKey);
        QFETCH(QString, ticketsKey);
        ShellAt at(width);
        const QHash<QString, Menu> triggers {
            {u"library"_s, Menu::Library}, {u"social"_s, Menu::Social}, {u"tickets"_s, Menu::Tickets}};
        // The "start" row has no actions, and skipping empty parts makes the loop run zero times
        // for it.
        for (const QString &action : actions.split(u"; "_s, Qt::SkipEmptyParts)) {
            const QString verb = action.section(u' ', 0, 0);
            const QString argument = action.section(u' ', 1, 1);
            if (verb == u"section")
                at.shell.goDesktopMain(argument.toInt());
            else if (verb == u"trigger")
                at.shell.triggerTapped(triggers.value(argument));
            else if (verb == u"shortcut")
                at.shell.selectLibraryShortcut(argument.toInt());
            else if (verb == u"tap")
                at.shell.mobileTabTapped(argument.toInt());
            else if (verb == u"swipe")
                at.shell.mobilePageChanged(argument.toInt());
        }
        QCOMPARE(at.shell.desktopBodyKey(), bodyKey);
        QCOMPARE(at.shell.libraryKey(), libraryKey);
        QCOMPARE(at.shell.activityKey(), activityKey);
        QCOMPARE(at.shell.ticketsKey(), ticketsKey);
    }

    // The feed has no key: choosing it, coming back to the Home tab or tapping it refreshes it softly.
    void feedRefreshes_data()
    {
        // The count covers the refresh requests since the shell got its first width, including
        // those the narrow layout sends when the pager settles.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("feed chosen while shown") << 1200.0 << u"section 0"_s << 1;
        QTest::newRow("feed chosen from a section") << 1200.0 << u"section 5; section 0"_s << 1;
        // Choosing the feed while it is shown counts as well, so two choices make two refreshes.
        QTest::newRow("brand") << 1200.0 << u"section 0; section 0"_s << 2;
        QTest::newRow("another section") << 1200.0 << u"section 5; section 4"_s << 0;
        QTest::newRow("selected Home tab tapped") << 500.0 << u"tap 0"_s << 1;
        // The tap asks for a move and ShellAt reports the page change, two events for one return
        // to Home. The expected 1 makes sure they do not both refresh the feed.
        QTest::newRow("back to the Home tab") << 500.0 << u"tap 2; tap 0"_s << 1;
        QTest::newRow("swiped back to Home") << 500.0 << u"swipe 1; swipe 0"_s << 1;
        QTest::newRow("away from Home") << 500.0 << u"tap 1"_s << 0;
    }
    void feedRefreshes()
    {
        QFETCH(qreal, width);
        QFETCH(QString, actions);
        QFETCH(int, refreshes);
        ShellAt at(width);
        // Actions that are neither "section" nor "tap" are taken as swipes, which reach the shell
        // as a page change with no tap before it.
        for (const QString &action : actions.split(u"; "_s)) {
            const int value = action.section(u' ', 1, 1).toInt();
            if (action.startsWith(u"section"))
                at.shell.goDesktopMain(value);
            else if (action.startsWith(u"tap"))
                at.shell.mobileTabTapped(value);
            else
                at.shell.mobilePageChanged(value);
        }
        QCOMPARE(at.feedRefreshes, refreshes);
    }

    // A tab tap animates the pager; the selection follows the pager, not the tap.
    void tabTapsAnimateThePager()
    {
        // A bare shell, since ShellAt would answer the move at once and hide the moment when the
        // tap was made but the selection has not followed.
        HomeShell shell;
        shell.setWindowWidth(500);
        shell.setPagerAttached(true);
        QSignalSpy moves(&shell, &HomeShell::pagerMoveRequested);
        shell.mobileTabTapped(3);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.at(0), (QVariantList {3, true}));
        QCOMPARE(shell.mobileTabIndex(), 0);
        shell.mobilePageChanged(3);
        QCOMPARE(shell.mobileTabIndex(), 3);
        // The tabs run from 0 to 3, so 7 is out of range and the number of moves must stay at 1.
        shell.mobileTabTapped(7);
        QCOMPARE(moves.size(), 1);
    }

    // A library browse on the narrow layout moves the pager only when it is there.
    void narrowBrowseWithoutPagerOnlySelects()
    {
        HomeShell shell;
        shell.setWindowWidth(500);
        QSignalSpy moves(&shell, &HomeShell::pagerMoveRequested);
        // With no pager to report back, the shell selects the Library tab itself. The wide section
        // stays 0, as it is worked out later, on widening.
        shell.selectLibraryShortcut(2);
        QCOMPARE(shell.mobileTabIndex(), 1);
        QCOMPARE(shell.desktopSection(), 0);
        QCOMPARE(moves.size(), 0);
        // Attaching must not replay the earlier browse. The single move counted below is the
        // animated one of the next shortcut, while a leftover jump would make it two.
        shell.setPagerAttached(true);
        shell.selectLibraryShortcut(3);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.at(0), (QVariantList {1, true}));
    }

    // The key keeps the query as written; the library page takes its browse keys and no app bar.
    void libraryReceivesItsQuery()
    {
        HomeShell shell;
        shell.setWindowWidth(1200);
        // Written with estilos first, against alphabetical order, to show that the key keeps the
        // order given. The page's arguments are a map sorted by key, so the order does not matter
        // there.
        shell.applyLibraryBrowse(BrowseQuery {{u"estilos"_s, u"anime"_s}, {u"categoria"_s, u"serie"_s}});
        QCOMPARE(shell.libraryKey(), u"estilos=anime&categoria=serie#1"_s);
        QVERIFY(shell.desktopBody().value(u"source"_s).toUrl().toString().endsWith(u"/Library/LibraryPage.qml"_s));
        QCOMPARE(shell.desktopBody().value(u"properties"_s).toMap(),
                 (QVariantMap {
                     {u"initialBrowseQuery"_s, QVariantMap {{u"categoria"_s, u"serie"_s}, {u"estilos"_s, u"anime"_s}}},
                     {u"showAppBar"_s, false}}));
        // Drops the query and raises the generation from 1 to 2. The page then gets an empty map
        // for the query, not a missing argument.
        shell.showWholeLibrary();
        QCOMPARE(shell.libraryKey(), u"lib-all#2"_s);
        QCOMPARE(shell.libraryPage().value(u"properties"_s).toMap(),
                 (QVariantMap {{u"initialBrowseQuery"_s, QVariantMap()}, {u"showAppBar"_s, false}}));
    }

    void libraryShortcuts()
    {
        // An entry's position in this list is the number selectLibraryShortcut takes, as in
        // shortcut 8 for the anime series. Reordering the list changes what the numbers in the
        // tables above mean.
        const QList<LibraryShortcut> entries = libraryShortcutEntries();
        QCOMPARE(entries.size(), 12);
        QStringList written;
        for (const LibraryShortcut &entry : entries) {
            // An empty optional stands for the whole catalogue, which libraryPageKey writes as
            // lib-all.
            const std::optional<BrowseQuery> query = libraryShortcutQuery(entry.query);
            // Builds one line per entry from its indent, its label and its key at generation 0, so
            // a single comparison covers order, nesting, text and query.
            written.append((entry.indented ? u"  "_s : QString())
                           + S::current()->property(qPrintable(entry.labelKey)).toString() + u' '
                           + libraryPageKey(query, 0));
        }
        QCOMPARE(written,
                 (QStringList {u"All lib-all#0"_s, u"Movies categoria=pelicula#0"_s,
                               u"  Live Action categoria=pelicula&estilos=liveaction#0"_s,
                               u"  Animation categoria=pelicula&estilos=animacion#0"_s,
                               u"  Anime categoria=pelicula&estilos=anime#0"_s, u"Series categoria=serie#0"_s,
                               u"  Live Action categoria=serie&estilos=liveaction#0"_s,
                               u"  Animation categoria=serie&estilos=animacion#0"_s,
                               u"  Anime categoria=serie&estilos=anime#0"_s, u"Short films categoria=cortometraje#0"_s,
                               u"Documentaries categoria=documental#0"_s, u"TV shows categoria=programatv#0"_s}));
        // The marker means the whole catalogue wherever it stands.
        QCOMPARE(libraryShortcutQuery({{u"categoria"_s, u"serie"_s}, {u"__all__"_s, u"1"_s}}), std::nullopt);
        // A query without the marker comes back unchanged.
        QCOMPARE(libraryShortcutQuery(seriesAnime()), std::optional<BrowseQuery>(seriesAnime()));
    }

    // Each section's page, its arguments and its panel title.
    void sectionTable_data()
    {
        // Leaves out 0 and 10, which show the feed, and 1, the library, whose page depends on its
        // query. An empty panel title means the body names no title key.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QString>("panelTitle");
        const QVariantMap embedded {{u"embedded"_s, true}};
        QTest::newRow("2 roulette") << 2 << u"RoulettePage"_s << QVariantMap() << QString();
        QTest::newRow("3 members") << 3 << u"MembersListPage"_s
                                   << QVariantMap {{u"embedded"_s, true}, {u"initialUserScope"_s, u"all"_s}}
                                   << QString();
        QTest::newRow("4 reviews") << 4 << u"MembersCommunityReviewsPage"_s << embedded << u"Latest reviews"_s;
        QTest::newRow("5 ratings") << 5 << u"MembersCommunityRatingsPage"_s << embedded << u"Latest ratings"_s;
        QTest::newRow("6 statistics") << 6 << u"CommunityStatsPage"_s << embedded << u"Statistics"_s;
        // The null user is passed as an explicit value. QVariant::fromValue(nullptr) reaches QML
        // as null, whereas an invalid QVariant would arrive as undefined.
        QTest::newRow("7 ticket history")
            << 7 << u"MycredTicketHistoryPage"_s
            << QVariantMap {{u"embedded"_s, true}, {u"fixedUserId"_s, QVariant::fromValue(nullptr)}}
            << u"Ticket history"_s;
        QTest::newRow("8 leaderboard") << 8 << u"UserRankingPage"_s << embedded << u"Leaderboard"_s;
        QTest::newRow("9 how it works") << 9 << u"TicketsHowItWorksPage"_s << embedded << u"How it works"_s;
        QTest::newRow("11 ticket management")
            << 11 << u"TicketManagePage"_s << QVariantMap {{u"embedded"_s, true}, {u"initialTab"_s, 0}}
            << u"Gestionar tickets"_s;
    }
    void sectionTable()
    {
        QFETCH(int, section);
        QFETCH(QString, pageName);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, panelTitle);
        ShellAt at(1200);
        at.shell.goDesktopMain(section);
        QVERIFY(!at.shell.desktopBody().value(u"feed"_s).toBool());
        const QString source = at.shell.desktopBody().value(u"source"_s).toUrl().toString();
        // The leading slash makes the whole file name count, so a page whose longer name merely
        // ends the same way does not match.
        QVERIFY2(source.endsWith(u"/" + pageName + u".qml"), qPrintable(source));
        QCOMPARE(at.bodyProperties(), arguments);
        const QString titleKey = at.shell.desktopBody().value(u"panelTitleKey"_s).toString();
        // The body carries the name of a text, not the text, so the title is looked up as a
        // property of the loaded strings.
        QCOMPARE(titleKey.isEmpty() ? QString() : S::current()->property(qPrintable(titleKey)).toString(), panelTitle);
    }

    void feedSections_data()
    {
        // Numbers without a page fall back to the feed, above the known sections as well as below
        // zero.
        QTest::addColumn<int>("section");
        QTest::newRow("0") << 0;
        QTest::newRow("10 does not exist") << 10;
        QTest::newRow("negative") << -4;
    }
    void feedSections()
    {
        QFETCH(int, section);
        ShellAt at(1200);
        at.shell.goDesktopMain(section);
        QVERIFY(at.shell.desktopBody().value(u"feed"_s).toBool());
        QCOMPARE(at.shell.desktopBodyKey(), u"feed"_s);
    }

    // Which trigger and which entries are highlighted for each section.
    void highlights_data()
    {
        // The trigger is the menu button lit for the section, and the entry is the label key of
        // the menu row that carries the same section number.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("entry");
        QTest::newRow("feed") << 0 << QString() << QString();
        // The library lights its trigger but has no row in the Social or Tickets menu.
        QTest::newRow("library") << 1 << u"library"_s << QString();
        QTest::newRow("roulette") << 2 << u"tickets"_s << u"menuRoulette"_s;
        QTest::newRow("members") << 3 << u"social"_s << u"membersLabel"_s;
        QTest::newRow("reviews") << 4 << u"social"_s << u"membersCommunityLatestReviewsTitle"_s;
        QTest::newRow("ratings") << 5 << u"social"_s << u"membersCommunityLatestRatingsTitle"_s;
        QTest::newRow("statistics") << 6 << u"social"_s << u"membersCommunityStatsTitle"_s;
        QTest::newRow("ticket history") << 7 << u"tickets"_s << u"ticketHistoryTitle"_s;
        QTest::newRow("leaderboard") << 8 << u"social"_s << u"userRankingTitle"_s;
        QTest::newRow("how it works") << 9 << u"tickets"_s << u"ticketsHowItWorksTitle"_s;
        QTest::newRow("ticket management") << 11 << u"tickets"_s << u"ticketsManageTitle"_s;
    }
    void highlights()
    {
        QFETCH(int, section);
        QFETCH(QString, trigger);
        QFETCH(QString, entry);
        ShellAt at(1200);
        at.shell.goDesktopMain(section);
        // Gathers the lit triggers into a list, so a second one lit by mistake fails the
        // comparison just as a missing one does.
        QStringList triggers;
        if (at.shell.desktopLibrarySelected())
            triggers.append(u"library"_s);
        if (at.shell.desktopSocialSelected())
            triggers.append(u"social"_s);
        if (at.shell.desktopTicketsSelected())
            triggers.append(u"tickets"_s);
        QCOMPARE(triggers, trigger.isEmpty() ? QStringList() : QStringList {trigger});
        QStringList entries;
        // Searches both menus together, so a section listed in two of them would give two labels
        // and fail.
        for (const QVariant &row : at.shell.socialMenuEntries() + at.shell.ticketsMenuEntries()) {
            if (row.toMap().value(u"section"_s).toInt() == section)
                entries.append(row.toMap().value(u"labelKey"_s).toString());
        }
        QCOMPARE(entries, entry.isEmpty() ? QStringList() : QStringList {entry});
    }

    void menuEntries()
    {
        HomeShell shell;
        QStringList social;
        for (const QVariant &row : shell.socialMenuEntries())
            social.append(row.toMap().value(u"labelKey"_s).toString() + u' '
                          + row.toMap().value(u"section"_s).toString());
        // The order is the one the menu shows, which differs from the section numbers: ratings, 5,
        // come before reviews, 4.
        QCOMPARE(social,
                 (QStringList {u"membersLabel 3"_s, u"membersCommunityLatestRatingsTitle 5"_s,
                               u"membersCommunityLatestReviewsTitle 4"_s, u"userRankingTitle 8"_s,
                               u"membersCommunityStatsTitle 6"_s}));
        QStringList tickets;
        for (const QVariant &row : shell.ticketsMenuEntries())
            tickets.append(row.toMap().value(u"labelKey"_s).toString() + u' '
                           + row.toMap().value(u"section"_s).toString());
        // The quiz row carries -1 because it has no section to open.
        QCOMPARE(tickets,
                 (QStringList {u"ticketsHowItWorksTitle 9"_s, u"ticketsManageTitle 11"_s, u"menuRoulette 2"_s,
                               u"gamesQuizTitle -1"_s, u"ticketHistoryTitle 7"_s}));
    }

    // The quiz only says it is coming soon, in the neutral colours; the selection stays.
    void quizIsComingSoon()
    {
        QQmlEngine engine;
        importKit(engine);
        ShellAt at(1200);
        // A shell created in C++ belongs to no QML context. The root context ties it to the engine
        // whose kit importKit loaded, which is where the message is looked for below.
        QQmlEngine::setContextForObject(&at.shell, engine.rootContext());
        at.shell.goDesktopMain(11);
        // An open menu is needed first, so the last check can show that choosing the entry closes
        // it.
        at.shell.menus()->openHoverMenu(Menu::Tickets, nullptr);
        // Created after the move to section 11, so that change is not counted.
        QSignalSpy selection(&at.shell, &HomeShell::selectionChanged);
        at.shell.menuEntryChosen(HomeShell::comingSoonSection);
        SnackBarQueue *snack = UiKit::of(&engine)->snackBar();
        QVERIFY(snack->shown());
        QCOMPARE(snack->message(), u"Coming soon"_s);
        // An invalid type stands for the neutral look.
        QVERIFY(!snack->type().isValid());
        QCOMPARE(selection.size(), 0);
        QCOMPARE(at.shell.desktopSection(), 11);
        QCOMPARE(at.shell.desktopBodyKey(), u"desk-11-0"_s);
        QCOMPARE(at.shell.menus()->openMenu(), Menu::None);
    }

    // Cancelling keeps the page; confirming closes the application once.
    void exitDialog_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("quits");
        QTest::newRow("confirmed") << QVariant(true) << 1;
        QTest::newRow("cancelled") << QVariant(false) << 0;
    }
    void exitDialog()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, quits);
        QQmlEngine engine;
        importKit(engine);
        ShellServices services;
        int quitCalls = 0;
        // Replaces quitting with a counter, so the test can count the calls while its own process
        // keeps running.
        services.setQuitApplication([&quitCalls] { ++quitCalls; });
        ShellServices::attach(&engine, &services);
        HomeShell shell;
        QQmlEngine::setContextForObject(&shell, engine.rootContext());
        QSignalSpy dialogs(UiKit::of(&engine), &UiKit::dialogRequested);
        shell.showExitAppDialog();
        QCOMPARE(dialogs.size(), 1);
        // The request is the signal's first argument, and the test answers it in place of a dialog
        // on screen.
        auto *request = dialogs.at(0).at(0).value<DialogRequest *>();
        QCOMPARE(request->title(), u"Exit application"_s);
        QCOMPARE(request->message(), u"Are you sure you want to exit the application?"_s);
        QCOMPARE(request->confirmLabel(), u"Confirm"_s);
        QVERIFY(request->destructive());
        request->finish(answer);
        // A request takes one answer. In the confirmed row this second call must not quit again,
        // and in the cancelled row it must not turn the refusal into a quit, so the counts stay 1
        // and 0.
        request->finish(true);
        QCOMPARE(quitCalls, quits);
    }

    // Each row: pointer events on triggers and entries with the close delay shortened; the open menu
    // after them. "enter" names a trigger, "entry" an entry of the open menu, "leave" the trigger or entry
    // left; "wait" lets the delay pass. One move from one guard into the next is reported entry first.
    void hoverMenus_data()
    {
        // The letters a and b are two menu entries. Without a "wait" the close is still pending
        // when the row is checked, so the menu counts as open.
        QTest::addColumn<QString>("events");
        QTest::addColumn<Menu>("open");
        QTest::newRow("enter a trigger") << u"enter social"_s << Menu::Social;
        QTest::newRow("leave it, delay passes") << u"enter social; leave social; wait"_s << Menu::None;
        QTest::newRow("leave it, not yet") << u"enter social; leave social"_s << Menu::Social;
        QTest::newRow("into the menu in time") << u"enter social; leave social; entry a; wait"_s << Menu::Social;
        // Entering a makes it the current guard before the trigger reports the leave. That late
        // leave comes from a guard no longer current and must not start the close.
        QTest::newRow("into the menu in one move") << u"enter social; entry a; leave social; wait"_s << Menu::Social;
        QTest::newRow("out of the menu") << u"enter social; leave social; entry a; leave a; wait"_s << Menu::None;
        QTest::newRow("entry to entry") << u"enter tickets; leave tickets; entry a; leave a; entry b; wait"_s
                                        << Menu::Tickets;
        QTest::newRow("entry to entry in one move")
            << u"enter tickets; entry a; entry b; leave a; wait"_s << Menu::Tickets;
        // Leaving a is ignored because b already took over. Leaving b, the current guard, starts
        // the close, and the wait lets it finish.
        QTest::newRow("out after a move between entries")
            << u"enter tickets; entry a; entry b; leave a; leave b; wait"_s << Menu::None;
        QTest::newRow("trigger to trigger") << u"enter library; leave library; enter tickets"_s << Menu::Tickets;
        QTest::newRow("trigger to trigger, delay passes")
            << u"enter library; leave library; enter tickets; wait"_s << Menu::Tickets;
        // The library's leave arrives after the Tickets menu opened, and must not close the menu
        // that replaced it.
        QTest::newRow("trigger to trigger in one move")
            << u"enter library; enter tickets; leave library; wait"_s << Menu::Tickets;
        QTest::newRow("back to the trigger") << u"enter library; leave library; enter library; wait"_s << Menu::Library;
        QTest::newRow("closed by the view") << u"enter social; closed social"_s << Menu::None;
        // A close report counts for the open menu alone, so a late one from the menu just replaced
        // does no harm.
        QTest::newRow("another menu's close is ignored") << u"enter social; closed library"_s << Menu::Social;
        QTest::newRow("trigger click") << u"enter social; click social"_s << Menu::None;
    }
    void hoverMenus()
    {
        QFETCH(QString, events);
        QFETCH(Menu, open);
        HomeShell shell;
        shell.setWindowWidth(1200);
        DesktopHoverMenus *menus = shell.menus();
        // Shorter than the 80 ms that "wait" lets pass, so one wait is enough for a pending close
        // to run.
        menus->setCloseDelay(30ms);
        const QHash<QString, Menu> names {
            {u"library"_s, Menu::Library}, {u"social"_s, Menu::Social}, {u"tickets"_s, Menu::Tickets}};
        // The triggers and two entries the pointer moves over.
        QObject library, social, tickets, a, b;
        // A guard is told apart by its address alone, so plain QObjects can stand for the triggers
        // and entries.
        const QHash<QString, QObject *> guards {
            {u"library"_s, &library}, {u"social"_s, &social}, {u"tickets"_s, &tickets}, {u"a"_s, &a}, {u"b"_s, &b}};
        for (const QString &event : events.split(u"; "_s)) {
            const QString verb = event.section(u' ', 0, 0);
            const QString name = event.section(u' ', 1, 1);
            // The entries a and b are not menus and give None here. Their events use just the
            // guard.
            const Menu menu = names.value(name, Menu::None);
            QObject *guard = guards.value(name);
            if (verb == u"enter")
                menus->openHoverMenu(menu, guard);
            else if (verb == u"leave")
                menus->scheduleClose(guard);
            else if (verb == u"entry")
                menus->cancelClose(guard);
            else if (verb == u"closed")
                menus->menuClosed(menu);
            else if (verb == u"click")
                shell.triggerTapped(menu);
            else if (verb == u"wait")
                letTimePass(80);
        }
        QCOMPARE(menus->openMenu(), open);
    }

    // The menu stays open for the close delay after the pointer leaves, then closes. The delay is stretched
    // with the test's pauses, so that a busy machine cannot make the pause outlast it.
    void closeDelayDefaultsTo220ms()
    {
        DesktopHoverMenus menus;
        QCOMPARE(menus.closeDelay(), std::chrono::milliseconds(220));
        // Long against the 300 ms pause below, leaving about 500 ms before the close is due.
        menus.setCloseDelay(std::chrono::milliseconds(scaledMs(800)));
        QObject trigger;
        menus.openHoverMenu(Menu::Library, &trigger);
        menus.scheduleClose(&trigger);
        // Leaving starts the countdown without closing anything yet.
        QVERIFY(menus.closePending());
        letTimePass(300);
        QCOMPARE(menus.openMenu(), Menu::Library);
        QTRY_COMPARE_WITH_TIMEOUT(menus.openMenu(), Menu::None, 3000);
    }

    // The long press opens the shortcuts only on the Library item, mirrored in right-to-left.
    void bottomBarLongPress_data()
    {
        // The bar is split into four equal items, 100 px each at a width of 400, so 199.9 is still
        // item 1 and 200 is item 2. In right-to-left the items count from the right: 250 lies in
        // the second slot from that side, item 1. The result is -1 for a bar without width and for
        // x at its right edge, 400.
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("item");
        QTest::newRow("home") << 10.0 << 400.0 << false << 0;
        QTest::newRow("library start") << 100.0 << 400.0 << false << 1;
        QTest::newRow("library end") << 199.9 << 400.0 << false << 1;
        QTest::newRow("social") << 200.0 << 400.0 << false << 2;
        QTest::newRow("tickets") << 399.0 << 400.0 << false << 3;
        QTest::newRow("right-to-left library") << 250.0 << 400.0 << true << 1;
        QTest::newRow("right-to-left social") << 150.0 << 400.0 << true << 2;
        QTest::newRow("no width") << 0.0 << 0.0 << false << -1;
        QTest::newRow("off the bar") << 400.0 << 400.0 << false << -1;
    }
    void bottomBarLongPress()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, width);
        QFETCH(bool, rightToLeft);
        QFETCH(int, item);
        HomeShell shell;
        QSignalSpy sheets(&shell, &HomeShell::libraryShortcutsSheetRequested);
        QCOMPARE(HomeShell::bottomBarItemAt(x, width, rightToLeft), item);
        // The return value tells whether the press opened the shortcuts, and it has to agree with
        // the signal counted below.
        QCOMPARE(shell.bottomBarLongPressed(x, width, rightToLeft), item == 1);
        QCOMPARE(sheets.size(), item == 1 ? 1 : 0);
    }

    // A shell that goes away with a layout sync pending does nothing afterwards.
    void pendingSyncDiesWithTheShell()
    {
        // Allocated on the heap so the shell can be destroyed before the event loop gets to the
        // sync.
        auto *shell = new HomeShell;
        shell->setWindowWidth(1200);
        // Going from 1200 to 500 crosses the 800 px line and queues a sync.
        shell->setWindowWidth(500);
        delete shell;
        // The queued call would run here. The test has nothing to compare: it passes if the call
        // was dropped together with the shell, with no crash.
        QCoreApplication::processEvents();
    }
};

REELMONDE_TEST_CASE(TestHomeShell)
#include "test_home_shell.moc"
