/*
 * Drives real QML pages in a window whose requests are answered by in-process site doubles, then
 * checks page state and saves screenshots. Each test gets a fresh site from init, signs a member
 * in, opens a page through the host QML, waits until that page's state object has stopped loading,
 * and only then asserts and grabs. The page and the test share no direct pointer: state objects
 * and items are looked up by object name in the window. Sample data is changed in place, either
 * before the page opens or before a choice that makes it load again.
 */
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_leaderboard.h"
#include "doubles/site/sample_site_profile_activity.h"
#include "doubles/site/sample_site_sign_in.h"
#include "doubles/site/sample_site_ticket_log.h"
#include "page/community/ranking/user_ranking_page.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/small_texts.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/profile/activity/user_profile_paged_tab_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// The modules are static QML plugins, so nothing would link them in without these references, and
// the imports in the host QML would then fail at run time.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_CommunityPlugin)

using namespace Qt::StringLiterals;
using reelmonde::test::waitFor;

namespace {

// The unqualified names windowWidth, darkTheme, pageFile, embeddedPage and rightToLeft are context
// properties that open() sets. The theme is chosen before the loader gets its source, so the page
// is built in its final colours, and embedded is passed as an initial property, so it is set
// before the page's own completion handlers run.
const QString hostQml = uR"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.Widgets
import Reelmonde.Pages.Community
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 820
    color: Theme.surface
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Component.onCompleted: {
        Theme.dark = darkTheme;
        pageLoader.setSource("qrc:/qt/qml/Reelmonde/Pages/Community/" + pageFile, { embedded: embeddedPage });
    }
    Loader { id: pageLoader; objectName: "pageLoader"; anchors.fill: parent }
    OverlayHost {}
}
)"_s;

} // namespace

// The leaderboard and the community's feeds in a window against the sample site, in both themes at two
// widths: podiums of three and of two, rows under the viewer's banner, the locked view, both feeds, and one
// right-to-left leaderboard.
class TestCommunityPagesWindow : public QObject
{
    Q_OBJECT

    struct Site
    {
        // Declaration order matters: members are built top to bottom and several take references
        // to earlier ones, for example leaderboard to the four doubles above it and to sample.
        // Destruction runs in reverse, so no double outlives what it refers to.
        KitWindow w;
        SampleSite sample;
        SampleSiteCatalogue catalogue {sample};
        SampleSiteInbox inbox {sample};
        SampleSiteCommunity community {sample, inbox};
        SampleSiteProfileActivity activity {sample, catalogue, community};
        SampleSiteTicketLog ticketLog {sample, community};
        SampleSiteLeaderboard leaderboard {sample, catalogue, community, activity, ticketLog};
    };

    std::unique_ptr<Site> _f;

    // Needs a started site, since the origin is read here; the tests call it before open(), so the
    // page starts out with a signed-in member.
    bool signIn(const QString &username) { return signInToSite(*_f->w.state, _f->w.site.origin(), username); }

    // Builds a new engine for each call and sets the context properties before the QML is loaded,
    // because the root bindings and the completion handler read them while loading.
    bool open(const QString &file, int width, bool dark, bool embedded = true, bool rightToLeft = false)
    {
        QQmlContext *context = _f->w.newEngine();
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"pageFile"_s, file);
        context->setContextProperty(u"embeddedPage"_s, embedded);
        context->setContextProperty(u"rightToLeft"_s, rightToLeft);
        return _f->w.show(hostQml);
    }

    // Searches the window's whole object tree by object name and type. Null means either no window
    // yet or no match, so callers that run while the page is loading must check it.
    template<typename T> T *find(const QString &name) const
    {
        return _f->w.window ? _f->w.window->findChild<T *>(name) : nullptr;
    }

    UserRankingPageState *ranking() const { return find<UserRankingPageState>(u"userRankingState"_s); }
    UserProfilePagedTabState *feed() const { return find<UserProfilePagedTabState>(u"communityFeedState"_s); }

    // The state is looked up again on every poll because it does not exist until the loader has
    // created the page.
    [[nodiscard]] bool rankingSettled() const
    {
        return waitFor([this] {
            UserRankingPageState *state = ranking();
            return state && !state->loading() && !state->loadingMore();
        });
    }

    // loadedOnce is needed as well: before the first load starts a feed is neither loading nor
    // busy, and would otherwise count as settled while still empty.
    [[nodiscard]] bool feedSettled() const
    {
        return waitFor([this] {
            UserProfilePagedTabState *state = feed();
            return state && state->loadedOnce() && !state->loading() && !state->busy();
        });
    }

    // Waits for two frames and for every shown picture, then saves the window.
    void saveScreenshot(const QString &name)
    {
        // The spy is made before the update is requested, so the swap cannot be missed.
        for (int i = 0; i < 2; ++i) {
            QSignalSpy frame(_f->w.window, &QQuickWindow::frameSwapped);
            _f->w.window->update();
            QVERIFY(waitForSignal(frame));
        }
        QTest::qWait(reelmonde::test::scaledMs(150));
        QVERIFY(_f->w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + name + u".png"_s));
        // What the picture shows reads: no text is drawn below the theme's smallest size.
        const QStringList small = smallTexts(_f->w.window);
        QVERIFY2(small.isEmpty(), qPrintable(name + QStringLiteral(": ") + small.join(QStringLiteral(", "))));
    }

    // Width 1200 in the dark theme gives "-1200-dark", which keeps each data row's picture in its
    // own file.
    static QString suffix(int width, bool dark) { return u"-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s); }

    // Eight more members below Movie Goer, so that rows stand under the banner and the podium.
    void addMembers()
    {
        const QStringList names = {u"Lumière"_s,  u"Agnès V."_s,       u"Satyajit"_s,       u"Chantal"_s,
                                   u"Yasujirō"_s, u"Kiarostami fan"_s, u"Nouvelle Vague"_s, u"Ozu"_s};
        // Totals fall by 950 from 9000 to 2350, so the order among the eight is fixed without
        // ties; current tickets are a third in whole numbers, 3000 down to 783. Ids run from 200
        // to 207.
        for (int i = 0; i < names.size(); ++i) {
            SampleSite::Member member;
            member.id = 200 + i;
            member.username = u"member%1"_s.arg(i + 1);
            member.email = member.username + u"@example.org"_s;
            member.displayName = names.at(i);
            member.ticketsTotal = 9000 - i * 950;
            member.ticketsCurrent = member.ticketsTotal / 3;
            member.rankSlug = i < 3 ? u"maestro"_s : u"profesional"_s;
            _f->sample.members.append(member);
        }
    }

private Q_SLOTS:
    // QtTest runs this before every data row, so changes one row makes to the sample data never
    // reach the next. The site is started before anything asks for its origin.
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<Site>();
        QVERIFY(_f->w.start());
        S::load(u"en"_s);
        _f->ticketLog.seedTitan();
        _f->catalogue.addSampleActivity();
        _f->activity.addSampleActivity();
        _f->sample.install(_f->w.site);
        _f->community.install(_f->w.site);
        _f->inbox.install(_f->w.site);
        _f->catalogue.install(_f->w.site);
        _f->activity.install(_f->w.site);
        _f->ticketLog.install(_f->w.site);
        _f->leaderboard.install(_f->w.site);
    }
    // The window is closed while the doubles still exist, and only then are they destroyed.
    void cleanup()
    {
        _f->w.close();
        _f.reset();
    }

    void leaderboardScreenshots_data() { addWidthThemeRows(); }
    void leaderboardScreenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        // Added before the page opens, so its first request already sees these members.
        addMembers();
        QVERIFY(signIn(u"moviegoer"_s));
        QVERIFY(open(u"ranking/UserRankingPage.qml"_s, width, dark, width > 900));
        QVERIFY(rankingSettled());
        QVERIFY(ranking()->showPodium());
        QCOMPARE(ranking()->podium().size(), 3);
        QVERIFY(ranking()->hasMyEntry());
        QVERIFY(find<QQuickItem>(u"rankingPodium"_s)->isVisible());
        saveScreenshot(u"leaderboard-podium-three"_s + suffix(width, dark));

        // Two members with roulette spins: a podium of two.
        _f->ticketLog.rows.removeIf([](const auto &row) { return row.ref == u"reelmonde_roulette_spin"; });
        // The window is still open here: the doubles answer from this live data, so the next
        // choice of metric loads the changed counts.
        _f->community.ledger.clear();
        _f->leaderboard.extra.insert({2, u"roulette_spins"_s}, 41);
        _f->leaderboard.extra.insert({100, u"roulette_spins"_s}, 57);
        // Metric and period are each left to settle, so the podium is read after the second choice
        // has been answered.
        ranking()->chooseMetric(int(LeaderboardMetric::RouletteSpins));
        QVERIFY(rankingSettled());
        ranking()->choosePeriod(u"all"_s);
        QVERIFY(rankingSettled());
        QCOMPARE(ranking()->podium().size(), 2);
        saveScreenshot(u"leaderboard-podium-two"_s + suffix(width, dark));

        // Back to the tickets, scrolled to the rows under the banner.
        ranking()->chooseMetric(int(LeaderboardMetric::TicketsCurrent));
        QVERIFY(rankingSettled());
        auto *list = find<QQuickItem>(u"rankingList"_s);
        QVERIFY(list);
        QVERIFY(ranking()->rows()->rowCount() > 3);
        // A list view's origin can move away from 0 as its header or rows change, so the offset is
        // added to originY: with an origin of -300 the list would stand at -40.
        list->setProperty("contentY", list->property("originY").toReal() + 260);
        saveScreenshot(u"leaderboard-rows"_s + suffix(width, dark));
    }

    void lockedScreenshots_data() { addWidthThemeRows(); }
    void lockedScreenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(u"ranking/UserRankingPage.qml"_s, width, dark, false));
        // Polls for the blocked flag itself instead of rankingSettled(), as a state that never
        // loads anything would look settled at once.
        QTRY_VERIFY(ranking() && ranking()->rankBlocked());
        QTRY_VERIFY(find<QQuickItem>(u"profileTabLocked"_s) && find<QQuickItem>(u"profileTabLocked"_s)->isVisible());
        QVERIFY(!find<QQuickItem>(u"rankingRetry"_s)->isVisible());
        // The lock is decided without asking for the leaderboard: the site must have had no
        // request for it.
        QVERIFY(_f->w.site.requestsTo(SiteDouble::apiPath(u"/leaderboard")).isEmpty());
        saveScreenshot(u"leaderboard-locked"_s + suffix(width, dark));
    }

    void feedScreenshots_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const auto &[file, name] :
             {std::pair {u"feeds/MembersCommunityReviewsPage.qml"_s, u"community-reviews"_s},
              std::pair {u"feeds/MembersCommunityRatingsPage.qml"_s, u"community-ratings"_s}}) {
            // Two files, two widths and two themes make eight rows, named like "community-reviews
            // 500 dark".
            for (const int width : {500, 1200}) {
                for (const bool dark : {false, true})
                    QTest::addRow("%s %d %s", qPrintable(name), width, dark ? "dark" : "light")
                        << file << name << width << dark;
            }
        }
    }
    void feedScreenshots()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(signIn(u"cinefilo"_s));
        // Only the wide window shows the page embedded: false at 500, true at 1200.
        QVERIFY(open(file, width, dark, width > 900));
        QVERIFY(feedSettled());
        QVERIFY(feed()->rows()->rowCount() > 0);
        saveScreenshot(name + suffix(width, dark));
    }

    void rightToLeftScreenshot()
    {
        // Loaded before the page is created, so its texts are Arabic from the start. If a check
        // fails and the last line is skipped, init loads English again for the next test.
        S::load(u"ar"_s);
        addMembers();
        QVERIFY(signIn(u"moviegoer"_s));
        QVERIFY(open(u"ranking/UserRankingPage.qml"_s, 1200, false, false, true));
        QVERIFY(rankingSettled());
        QVERIFY(ranking()->showPodium());
        saveScreenshot(u"leaderboard-rtl-1200-light"_s);
        S::load(u"en"_s);
    }
};

REELMONDE_TEST_CASE(TestCommunityPagesWindow)
#include "test_community_pages_window.moc"
