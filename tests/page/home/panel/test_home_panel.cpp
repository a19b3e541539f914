/*
 * Opens the home page in a window, drives it with simulated clicks and compares what it shows,
 * where it navigates and what it requests with expected values. Canned JSON answers are built by
 * small helpers and routed to the site double before start(), so that the page's first load
 * already finds them. Each test builds its own HomePageFixture, so no member, route or recorded
 * request carries over to the next. Tests of the member panel first go through openPanel, which
 * waits for the slide to end. What should appear is polled for with the QTRY macros, while what
 * should not happen is checked after a short fixed pause.
 */
#include "page/home/home_page_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include "widget/kit/ui_kit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The entry object nested as "entry_card" in the feed's answers. Its id repeats the id of the row
// around it, and the year is the same for all cards, so tests can tell cards apart only by id,
// title and type.
QJsonObject card(int id, const QString &title, const QString &type = u"pelicula"_s)
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"content_type"_s, type}, {u"year"_s, u"1962"_s}};
}

// Wraps a list in the answer's envelope: "success", "data" and whatever `extra` adds beside them
// at the top level, such as the "period" of the popular entries.
ScriptedResponse rows(const QJsonArray &data, const QJsonObject &extra = {})
{
    QJsonObject body {{u"success"_s, true}, {u"data"_s, data}};
    // insert() replaces a key that is already there, so an `extra` holding "data" or "success"
    // would override the values set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    return ScriptedResponse::json(200, body);
}

// A feed with every row filled, for the views and the screenshots.
void routeFullFeed(SiteDouble &site)
{
    const auto api = [](QStringView path) { return SiteDouble::apiPath(path); };
    // Two unfinished entries: an episode at 20 of 48 minutes and a film at 5 of 90. Only the first
    // has an "episode_ref", so both shapes of a row are covered.
    site.route("GET", api(u"/mediaplayer/progress"),
               rows({QJsonObject {{u"post_id"_s, 1},
                                  {u"pos_ms"_s, 1'200'000},
                                  {u"dur_ms"_s, 2'880'000},
                                  {u"episode_ref"_s, u"1x03"_s},
                                  {u"media_url"_s, u"http://127.0.0.1:9/a.mkv"_s},
                                  {u"entry_card"_s, card(1, u"Twin Peaks"_s, u"serie"_s)}},
                     QJsonObject {{u"post_id"_s, 2},
                                  {u"pos_ms"_s, 300'000},
                                  {u"dur_ms"_s, 5'400'000},
                                  {u"media_url"_s, u"http://127.0.0.1:9/b.mkv"_s},
                                  {u"entry_card"_s, card(2, u"Cléo de 5 à 7"_s)}}}));
    QJsonArray recommended;
    QJsonArray popular;
    const QStringList titles {
        u"La jetée"_s, u"El espíritu de la colmena"_s, u"Stalker"_s, u"Tokyo Story"_s, u"Paris, Texas"_s, u"Playtime"_s,
        u"Persona"_s};
    // Seven titles give the ids 10 to 16 in one list and 20 to 26 in the other, so the same title
    // never shares an id between them. The watch counts fall from 9 to 3, which keeps the popular
    // list in descending order.
    for (int i = 0; i < titles.size(); ++i) {
        recommended.append(QJsonObject {{u"post_id"_s, 10 + i}, {u"entry_card"_s, card(10 + i, titles.at(i))}});
        popular.append(QJsonObject {
            {u"post_id"_s, 20 + i}, {u"watch_count"_s, 9 - i}, {u"entry_card"_s, card(20 + i, titles.at(i))}});
    }
    site.route("GET", api(u"/user/recommendations"), rows(recommended));
    site.route("GET", api(u"/community/popular-entries"), rows(popular, {{u"period"_s, u"week7"_s}}));
    // The time is taken when the test runs, so this row is always fresh. It concerns entry 1, the
    // same one the member has in progress, but another user and the next episode.
    site.route("GET", api(u"/mediaplayer/recent"),
               rows({QJsonObject {{u"post_id"_s, 1},
                                  {u"user_id"_s, 2},
                                  {u"username"_s, u"moviegoer"_s},
                                  {u"display_name"_s, u"Movie Goer"_s},
                                  {u"episode_ref"_s, u"1x04"_s},
                                  {u"updated_at"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                  {u"entry_card"_s, card(1, u"Twin Peaks"_s, u"serie"_s)}}}));
    // Entry 12 is "Stalker" in the recommendations too (10 plus index 2). The display name is
    // empty here, though the online list below gives one for the same user 3, so this row has only
    // the username to show.
    site.route("GET", api(u"/community/recent-watches"),
               rows({QJsonObject {{u"entry_id"_s, 12},
                                  {u"user_id"_s, 3},
                                  {u"username"_s, u"kinofan"_s},
                                  {u"display_name"_s, u""_s},
                                  {u"watched_at"_s, u"2026-01-05"_s},
                                  {u"entry_card"_s, card(12, u"Stalker"_s)}}}));
    site.route("GET", api(u"/community/online-users"),
               rows({QJsonObject {{u"id"_s, 2}, {u"username"_s, u"moviegoer"_s}, {u"display_name"_s, u"Movie Goer"_s}},
                     QJsonObject {{u"id"_s, 3}, {u"username"_s, u"kinofan"_s}, {u"display_name"_s, u"Kino Fan"_s}}}));
    // The two counts lie on both sides of what a badge spells out: 3 appears as it is, 12 as "9+".
    // This answer carries no "success" field, unlike the one for notifications.
    site.route("GET", api(u"/messages/unread-count"), ScriptedResponse::json(200, R"({"unread_count":3})"));
    site.route("GET", api(u"/notifications/unread-count"),
               ScriptedResponse::json(200, R"({"success":true,"unread_count":12})"));
}

} // namespace

// The home page's app bar and member panel in a window: the badges, the panel's width on both sides of
// the wide layout, its entries and the logout; the feed's views and the screenshots.
class TestHomePanel : public QObject
{
    Q_OBJECT

private:
    // Returns only after the slide, because click() aims at the centre its target has at that
    // moment: an entry still moving could have left that point before the click is handled.
    static void openPanel(HomePageFixture &page)
    {
        page.click(page.item(u"homeUserButton"_s));
        QTRY_VERIFY(page.item(u"homeUserPanelSheet"_s));
        QQuickItem *sheet = page.item(u"homeUserPanelSheet"_s);
        // Slid in: it ends at the window's right edge.
        QTRY_COMPARE(sheet->x() + sheet->width(), qreal(page.shell.window()->width()));
    }

private Q_SLOTS:
    // The Quick Controls style has to be chosen before the first QML that imports the controls is
    // loaded, so it is set once, ahead of all tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Qt Test calls this before every test function and every data row, so the check on warnings
    // is set up anew for each.
    void init() { failOnUnexpectedWarnings(); }

    void panelWidthOnBothSidesOfTheWideLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("panelWidth");
        QTest::addColumn<bool>("nameShown");
        // The layout changes between 800 and 801 pixels: 801 × 0.40 = 320.4 and 800 × 0.85 = 680.
        // The panel is therefore wider in the narrower window, and the name beside the user button
        // shows only in the wide one.
        QTest::newRow("801: 40 %") << 801 << 320.4 << true;
        QTest::newRow("800: 85 %") << 800 << 680.0 << false;
    }
    void panelWidthOnBothSidesOfTheWideLayout()
    {
        QFETCH(int, width);
        QFETCH(qreal, panelWidth);
        QFETCH(bool, nameShown);
        HomePageFixture page;
        QVERIFY(page.start(width));
        // item() passes over invisible items, so null means "not shown" even if the label exists.
        QCOMPARE(page.item(u"homeUserButtonName"_s) != nullptr, nameShown);
        openPanel(page);
        // The width is a fraction of a pixel that floating point cannot hold exactly, hence the
        // tolerance.
        QVERIFY(qAbs(page.item(u"homeUserPanelSheet"_s)->width() - panelWidth) < 0.01);
        QCOMPARE(page.item(u"homeUserPanelName"_s)->property("text").toString(), u"cinefilo"_s);
        // A tap beside the panel closes it.
        QTest::mouseClick(page.shell.window(), Qt::LeftButton, {}, QPoint(20, 300));
        // The tap at x = 20 misses the sheet at both widths: its left edge is at 480.6 in the 801
        // window and at 120 in the 800 one.
        QTRY_VERIFY(!page.item(u"homeUserPanelSheet"_s));
    }

    void badgesCountTheUnread()
    {
        HomePageFixture page;
        routeFullFeed(page.site);
        QVERIFY(page.start(1200));
        // No memberId is set here: the unread counts are asked for even when the member's own rows
        // are not. Each badge is then waited for separately, as the counts come from two requests.
        QTRY_COMPARE(page.unreadCounts()->unreadNotificationsCount(), 12);
        QTRY_VERIFY(page.item(u"homeMessagesButtonBadgeText"_s));
        QTRY_VERIFY(page.item(u"homeNotificationsButtonBadgeText"_s));
        QCOMPARE(page.item(u"homeMessagesButtonBadgeText"_s)->property("text").toString(), u"3"_s);
        QCOMPARE(page.item(u"homeNotificationsButtonBadgeText"_s)->property("text").toString(), u"9+"_s);
    }

    void logoutEndsOnTheSignInPage_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled: the panel stays open") << false;
    }
    void logoutEndsOnTheSignInPage()
    {
        QFETCH(bool, confirm);
        HomePageFixture page;
        // The last checks expect an empty token store, which would prove nothing unless a sign-in
        // had been stored first.
        page.shell.storeSignIn(true);
        QVERIFY(page.start(1200));
        openPanel(page);
        page.click(page.item(u"homePanelLogout"_s));
        QTRY_VERIFY(page.item(u"kitDialog"_s));
        QCOMPARE(page.item(u"dialogMessage"_s)->property("text").toString(), u"Are you sure you want to log out?"_s);
        page.click(page.item(confirm ? u"saveButton"_s : u"cancelButton"_s));
        QTRY_VERIFY(!page.item(u"kitDialog"_s));
        if (!confirm) {
            // A navigation that should not happen cannot be waited for, so a wrong one gets this
            // long to show itself.
            letTimePass(100);
            QVERIFY(page.item(u"homeUserPanelSheet"_s));
            QCOMPARE(page.shell.router->location(), u"/home"_s);
            QCOMPARE(page.shell.state.authToken(), u"token"_s);
            return;
        }
        QTRY_COMPARE(page.shell.router->location(), u"/login"_s);
        // The whole stack is compared, not just its top: the sign-in page must have replaced home,
        // leaving nothing to go back to.
        QCOMPARE(page.shell.router->locations(), QStringList {u"/login"_s});
        // Checked at once, without waiting: the token has to be gone from the state and the store
        // by the time the location changes.
        QVERIFY(page.shell.state.authToken().isEmpty());
        QVERIFY(page.shell.sessionBackend.storedToken.isEmpty());
        QTRY_VERIFY(!UiKit::of(page.shell.engine.get())->loaderVisible());
    }

    void exitAsksAndCancellingKeepsThePanel()
    {
        HomePageFixture page;
        QVERIFY(page.start(1200));
        openPanel(page);
        page.click(page.item(u"homePanelExit"_s));
        QTRY_VERIFY(page.item(u"kitDialog"_s));
        page.click(page.item(u"cancelButton"_s));
        QTRY_VERIFY(!page.item(u"kitDialog"_s));
        // The fixture counts quit requests instead of closing the application, so a wrong exit
        // shows here as 1.
        QCOMPARE(page.quitCalls, 0);
        QVERIFY(page.item(u"homeUserPanelSheet"_s));
    }

    // The settings, account and content pages stack over the open panel; once one closes the panel shows
    // the member as they are now. The general settings and the import page are pushed over the home location.
    void panelEntriesOpenTheirPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<bool>("refreshes");
        // For the rows that expect "/home" the location does not change, so only the page name
        // shows that the entry opened something.
        QTest::newRow("general settings")
            << u"homePanelGeneralSettings"_s << u"/home"_s << u"generalSettingsPage"_s << true;
        QTest::newRow("account") << u"homePanelAccountSettings"_s << u"/account-profile"_s << u"accountProfilePage"_s
                                 << true;
        QTest::newRow("import") << u"homePanelImportData"_s << u"/home"_s << u"importDataPage"_s << true;
    }
    void panelEntriesOpenTheirPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, location);
        QFETCH(QString, pageName);
        QFETCH(bool, refreshes);
        HomePageFixture page;
        QVERIFY(page.start(1200));
        openPanel(page);
        page.click(page.item(entry));
        // In the rows that stay on "/home" this passes immediately. settled() then waits for the
        // stack's transition before the top page is looked at.
        QTRY_COMPARE(page.shell.router->location(), location);
        QVERIFY(page.settled());
        if (pageName == u"notFoundPage")
            QTRY_VERIFY(page.item(u"notFoundPath"_s));
        else
            QTRY_COMPARE(valueOf(page.topPage(), &QObject::objectName), pageName);
        ReelmondeUser renamed = page.shell.state.currentUser();
        renamed.displayName = u"Cinéfila"_s;
        // Changed behind the panel's back: only a refresh shows it.
        QSignalBlocker quiet(&page.shell.state);
        page.shell.state.setCurrentUser(renamed);
        // Signals flow again before the pop. The blocker would otherwise last until the end of the
        // test and also silence changes made while returning to the home page.
        quiet.unblock();
        page.shell.router->pop();
        QVERIFY(page.settled());
        QTRY_COMPARE(valueOf(page.topPage(), &QObject::objectName), u"homePage"_s);
        QVERIFY(page.item(u"homeUserPanelSheet"_s));
        QCOMPARE(page.userPanel()->headerName(), refreshes ? u"Cinéfila"_s : u"cinefilo"_s);
    }

    // Neither the feed's card nor the header opens a profile for a blank user name: both go through the
    // profile opener, which opens none for a name that is only spaces.
    void ownProfileWithABlankName()
    {
        HomePageFixture page;
        QVERIFY(page.start(1200));
        ReelmondeUser blank = page.shell.state.currentUser();
        blank.username = u"   "_s;
        page.shell.state.setCurrentUser(blank);
        QTRY_VERIFY(!page.item(u"homeProfileShortcutCard"_s));
        // Called directly while the panel is closed, then reached again below by clicking the
        // header, so both ways in are covered.
        page.userPanel()->navigateToMyProfile();
        letTimePass(100);
        QCOMPARE(page.shell.router->locations(), QStringList {u"/home"_s});
        openPanel(page);
        page.click(page.item(u"homeUserPanelHeader"_s));
        letTimePass(100);
        QCOMPARE(page.shell.router->locations(), QStringList {u"/home"_s});
    }

    // Choosing the feed in the wide layout, also when it is shown, refreshes it softly.
    void choosingTheFeedRefreshesIt()
    {
        HomePageFixture page;
        page.memberId = 1;
        routeFullFeed(page.site);
        QVERIFY(page.start(1200));
        QTRY_VERIFY(page.item(u"homeOnlineRow"_s));
        // The first load must be over before the requests are cleared, or its late ones would be
        // counted with the refresh.
        QTRY_VERIFY(!page.feed()->popular()->loading());
        page.site.clearRequests();
        page.homeShell()->goDesktopMain(0);
        QVERIFY(page.site.waitForRequests(6));
        // waitForRequests(6) is content with six. The pause lets a surplus one arrive, so that the
        // exact count below can fail on it. Six is also the number of lists routeFullFeed fills,
        // apart from the two unread counts.
        letTimePass(100);
        QCOMPARE(page.site.requests().size(), 6);
        QVERIFY(page.item(u"homePopularCard"_s));
    }

    void feedRowsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("cardWidth");
        QTest::addColumn<QString>("continueText");
        // The cards change size between 599 and 600 pixels. On narrow cards the button has no
        // text, and the null QString here compares equal to an empty one.
        QTest::newRow("599: narrow cards") << 599 << 122.0 << QString();
        QTest::newRow("600: wide cards") << 600 << 160.0 << u"Continue"_s;
    }
    void feedRowsByWidth()
    {
        QFETCH(int, width);
        QFETCH(qreal, cardWidth);
        QFETCH(QString, continueText);
        HomePageFixture page;
        page.memberId = 1;
        routeFullFeed(page.site);
        QVERIFY(page.start(width));
        QTRY_VERIFY(page.item(u"homeContinueCard"_s));
        QCOMPARE(page.item(u"homeContinueCard"_s)->width(), cardWidth);
        QCOMPARE(page.item(u"homeContinueButton"_s)->property("text").toString(), continueText);
        // Plain C strings, because QTRY_VERIFY2 takes its message as one: a failure then names the
        // row that is missing.
        for (const char *name : {"homeProfileShortcutCard", "homeForYouRow", "homePopularRow",
                                 "homeRecentWatchingSection", "homeRecentWatchedSection", "homeOnlineRow"})
            QTRY_VERIFY2(page.item(QString::fromLatin1(name)), name);
        // Needs no wait, as the popular row has been seen by now.
        QVERIFY(!page.item(u"homePopularEmpty"_s));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("rightToLeft");
        // Two themes, two widths and two views give eight rows, named like "feed-500-dark". The
        // two right-to-left rows below are added only for the light theme at 1200.
        for (bool dark : {true, false}) {
            const char *theme = dark ? "dark" : "light";
            for (int width : {500, 1200}) {
                QTest::addRow("feed-%d-%s", width, theme) << u"feed"_s << width << dark << false;
                QTest::addRow("panel-%d-%s", width, theme) << u"panel"_s << width << dark << false;
            }
        }
        QTest::newRow("feed-1200-rtl") << u"feed"_s << 1200 << false << true;
        QTest::newRow("panel-1200-rtl") << u"panel"_s << 1200 << false << true;
    }
    void screenshots()
    {
        QFETCH(QString, view);
        QFETCH(int, width);
        QFETCH(bool, dark);
        QFETCH(bool, rightToLeft);
        HomePageFixture page;
        page.memberId = 1;
        routeFullFeed(page.site);
        // Stored before the window opens, as a returning member's choice would be.
        if (rightToLeft)
            UserPreferencesShellPreferences(page.shell.dataDir.path()).setLanguage(u"ar"_s);
        QVERIFY(page.start(width, 900, dark));
        // Makes sure the stored language took effect, since otherwise a left-to-right picture
        // would be saved under the "-rtl" name.
        if (rightToLeft)
            QVERIFY(page.shell.language->rightToLeft());
        // Both rows come from site answers, so waiting for them keeps a half-loaded feed out of
        // the picture.
        QTRY_VERIFY(page.item(u"homeOnlineRow"_s) && page.item(u"homeRecentWatchedSection"_s));
        if (view == u"panel")
            openPanel(page);
        // View, width, theme and direction all go into the name, for example
        // "home-panel-1200-light-rtl", so no data row overwrites another's picture.
        page.saveScreenshot(u"home-%1-%2-%3%4"_s.arg(view).arg(width).arg(dark ? u"dark"_s : u"light"_s,
                                                                          rightToLeft ? u"-rtl"_s : QString()));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
REELMONDE_TEST_CASE(TestHomePanel)
#include "test_home_panel.moc"
