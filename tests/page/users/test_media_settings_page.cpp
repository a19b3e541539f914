/*
 * Drives the media-server settings page in a real window, with local doubles answering for the
 * site and the media servers. Each test builds a Page, whose start() brings up the doubles, points
 * the app at them and signs in, and whose open() then navigates to the page. Routes that a test
 * changes are replaced between those two calls, because opening the page already sends the list
 * request. Results are read from the QML items by object name once settled() sees the controller
 * idle. ReelmondeServerRegistry is shared by the whole process, so its contents have to be dropped
 * between tests.
 */
#include "api/api_client.h"
#include "api/reelmonde_server_registry.h"
#include "doubles/fail_on_warnings.h"
#include "doubles/sample_media_servers.h"
#include "doubles/sample_site.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"
#include "page/users/media_nas_settings_controller.h"
#include "users_page_fixture.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Address = MediaServerDouble::Address;
using Mode = MediaServerDouble::Mode;

} // namespace

// "My content" in a real window against the sample site and its media servers.
class TestMediaSettingsPage : public QObject
{
    Q_OBJECT

    struct Page
    {
        // The member order matters: servers is built from sample, so sample has to come first.
        // Destruction runs the other way, so the window goes before the doubles it talks to.
        SiteDouble site;
        SampleSite sample;
        SampleMediaServers servers {sample};
        UsersPageFixture window;

        // Reports failure as a bool because QVERIFY can only leave a void function, so callers
        // wrap the call in QVERIFY. Both doubles listen before the site's origin is copied into
        // the config, and a failed sign-in keeps the window from starting.
        bool start(int width = 1200, bool dark = true)
        {
            if (!site.listen() || !servers.listen())
                return false;
            sample.install(site);
            servers.install(site);
            AppConfig config = window.shell.state.config();
            config.siteOrigin = site.origin();
            window.shell.state.setConfig(config);
            AppState::Timeouts &timeouts = window.shell.state.timeouts();
            // Short limits keep the tests with silent servers quick. They also tie in with the
            // delays below: list answers held back for 300 ms still fit into the 500 ms list
            // limit, and the fixed waits of 400 ms are longer than either probe limit.
            timeouts.mediaServerLanProbe = 150ms;
            timeouts.mediaServerProbe = 300ms;
            timeouts.mediaServerSession = 300ms;
            timeouts.mediaServerList = 500ms;
            ReelmondeServerRegistry::clear();
            return signIn() && window.start(width, 800, dark);
        }
        // Logs in through the app's own API client and copies the token and member into the app
        // state. An answer without a user object gives id 0 through the JSON defaults, so a
        // refused login returns false, as does any id other than 1.
        bool signIn()
        {
            ApiRequest request {.method = "POST",
                                .path = u"/auth/login"_s,
                                .body = QByteArray(R"({"login":"cinefilo","password":"reelmonde-sample"})"),
                                .tokenPolicy = TokenPolicy::None};
            const ApiResponse response = awaitTask(ApiClient::send(std::move(request)));
            const QJsonObject body = QJsonDocument::fromJson(response.body).object();
            ReelmondeUser member;
            member.id = body.value(u"user").toObject().value(u"id").toInt();
            member.username = u"cinefilo"_s;
            window.shell.state.setAuthToken(body.value(u"token").toString());
            window.shell.state.setCurrentUser(member);
            window.shell.state.setKeepsSignIn(false);
            return member.id == 1;
        }
        // Waits for the window, not for the servers. The list request and the checks may still be
        // running on return, so tests that need the outcome call settled() next, and others use
        // the gap to look at the loading state.
        void open()
        {
            window.shell.navigation->openMediaSettingsPage();
            QVERIFY(window.settled());
            QCOMPARE(window.topPage()->objectName(), u"mediaSettingsPage"_s);
        }
        // Looked up afresh on every call and null while the section does not exist, so callers
        // that poll never hold on to the controller of a closed page.
        MediaNasSettingsController *controller() const
        {
            QQuickItem *section = window.item(u"mediaNasSettingsSection"_s);
            return section ? section->property("controller").value<MediaNasSettingsController *>() : nullptr;
        }
        // A load has two stages: loading() covers the list request and refreshing() the checks of
        // the servers after it. Both must be over. An idle controller passes at once, so after a
        // click a test first has to see the new work begin, or it would read the old results.
        bool settled() const
        {
            return QTest::qWaitFor(
                [this] { return controller() && !controller()->loading() && !controller()->refreshing(); }, 5000);
        }
        // The heading of the empty card is found under the same object name, so without servers
        // this returns that one sentence instead of an empty list.
        QStringList titles() const { return itemTexts(window.items(u"mediaServerCardTitle"_s)); }
        // The list is flat, with two lines for each sample server: the role, then the number of
        // titles. Entries 0 and 1 belong to the first card, 2 and 3 to the second.
        QStringList details() const { return itemTexts(window.items(u"mediaServerCardDetail"_s)); }
        QStringList statuses() const
        {
            QStringList labels;
            for (QQuickItem *status : window.items(u"mediaServerStatus"_s))
                labels.append(status->property("label").toString());
            return labels;
        }
        bool refreshEnabled() const { return window.item(u"mediaNasRefresh"_s)->isEnabled(); }
        // A missing label and a label without text both give an empty string.
        QString error() const
        {
            QQuickItem *label = window.item(u"mediaNasError"_s);
            return label ? label->property("text").toString() : QString();
        }
    };

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }
    // Qt Test runs this after a failed test too, so servers and tokens held by one test cannot
    // change the statuses seen in the next.
    void cleanup() { ReelmondeServerRegistry::clear(); }

    // Follows one load through both stages. The cards first show the names from the list with a
    // checking status; then the home server's health answer turns "Living room" into "Reelmonde
    // NAS (living room)", while the server that is not found keeps its listed name.
    void serversSettleOneAfterAnother()
    {
        Page page;
        QVERIFY(page.start());
        // The home server's first probe is slow, so the checks are seen running.
        page.servers.home.http(Address::Lan)
            .routeOnce("GET", u"/api/v1/health"_s,
                       ScriptedResponse::json(
                           200,
                           QByteArray(R"json({"success":true,"displayName":"Reelmonde NAS (living room)",)json"
                                      R"json("serverId":"srv-home"})json"))
                           .after(400ms));
        page.open();
        // Attached while the checks still run, so each later change to the model is tested for
        // consistent signals and indexes, and a violation counts as a test failure.
        QAbstractItemModelTester tester(page.controller()->servers(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page.window.item(u"appBarTitle"_s)->property("text").toString(), u"My content"_s);
        // The list arrives asynchronously, hence the polling. The statuses can be compared
        // directly afterwards because the delayed health answer keeps the check open.
        QTRY_COMPARE(page.titles(), (QStringList {u"Living room"_s, u"Ana's films"_s}));
        QCOMPARE(page.statuses(), (QStringList {u"Checking…"_s, u"Checking…"_s}));
        QVERIFY(page.controller()->refreshing());
        QVERIFY(!page.refreshEnabled());
        QVERIFY(page.settled());
        QVERIFY(page.refreshEnabled());
        QCOMPARE(page.titles(), (QStringList {u"Reelmonde NAS (living room)"_s, u"Ana's films"_s}));
        QCOMPARE(page.details(),
                 (QStringList {u"Owner"_s, u"4 titles in your library"_s, u"Guest"_s, u"1 title in your library"_s}));
        QCOMPARE(page.statuses(),
                 (QStringList {u"Available (connects when you use the library)"_s,
                               u"Server not found. Check that reelmonde-server is running and reachable."_s}));
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 2);
        // The page asks the site for the list only, never for a token.
        QVERIFY(page.site.requestsTo(SiteDouble::apiPath(u"/media-servers/nas-token")).isEmpty());
        page.window.saveScreenshot(u"media-settings-dark-1200"_s);
    }

    // A token fetched before the page opens changes the first status from "Available" to "Ready".
    // Once the server revokes it, the next check must show the refusal and also drop the token
    // from the registry.
    void heldTokenShowsReadyAndARevokedOneAccessDenied()
    {
        Page page;
        QVERIFY(page.start(500, false));
        // Fills the shared list first, because tokenFor() below is given its first entry.
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        const std::optional<QString> token
            = awaitTask(ReelmondeServerRegistry::tokenFor(ReelmondeServerRegistry::servers().value(0)));
        QVERIFY(token);
        page.open();
        QVERIFY(page.settled());
        QCOMPARE(page.statuses().value(0), u"Ready on this device"_s);
        page.window.saveScreenshot(u"media-settings-light-500"_s);

        page.servers.home.revokeToken(*token);
        page.window.click(page.window.item(u"mediaNasRefresh"_s));
        // Waits until the click has started new work. Without this, settled() could find the
        // controller still idle and the old status would be compared.
        QTRY_VERIFY(page.controller()->loading() || page.controller()->refreshing());
        QVERIFY(page.settled());
        QCOMPARE(page.statuses().value(0), u"You do not have access to this server or the session has expired."_s);
        QVERIFY(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s).isEmpty());
        // One request each from loadIntoGlobal(), from opening the page and from the refresh
        // click.
        QCOMPARE(page.site.requestsTo(SiteDouble::apiPath(u"/media-servers/mine")).size(), 3);
    }

    void screenshotsInBothThemes_data()
    {
        // Dark at 1200 and light at 500 are captured by the two tests above, so these rows add the
        // remaining pairs.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light 1200") << 1200 << false;
        QTest::newRow("dark 500") << 500 << true;
    }
    void screenshotsInBothThemes()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        Page page;
        QVERIFY(page.start(width, dark));
        page.open();
        QVERIFY(page.settled());
        const qreal sectionWidth = page.window.item(u"mediaNasSettingsSection"_s)->width();
        // The section leaves 16 pixels of the window free and stops growing at 900: a 500 window
        // gives 484, while 1200 would give 1184 and is capped.
        QCOMPARE(sectionWidth, qreal(qMin(width - 16, 900)));
        page.window.saveScreenshot(u"media-settings-%1-%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));
    }

    void memberWithoutServersSeesTheEmptyCard()
    {
        Page page;
        QVERIFY(page.start());
        // Set after start(), which installs the usual answers. Unlike routeOnce(), the replacement
        // also holds for repeated requests.
        page.site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                        SampleSite::ok({{u"servers"_s, QVariantList()}}));
        page.open();
        QVERIFY(page.settled());
        QVERIFY(page.window.item(u"mediaNasEmptyCard"_s));
        QCOMPARE(page.titles(), QStringList {u"You don't have any assigned servers."_s});
        QVERIFY(page.statuses().isEmpty());
        QVERIFY(page.refreshEnabled());
        page.window.saveScreenshot(u"media-settings-empty"_s);
    }

    void failedLoads_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("site message") << QByteArray(R"({"code":"rest_forbidden","message":"Sorry"})") << 403
                                      << u"You do not have permission to perform this action."_s;
        QTest::newRow("wrongly typed list") << QByteArray(R"({"success":true,"servers":[{"server_id":7}]})") << 200
                                            << u"The operation could not be completed. Please try again later."_s;
    }
    // A refusal and a 200 answer whose list cannot be read must end alike: an error text, no
    // server cards and no empty card, since a failed load says nothing about how many servers the
    // member has. The registry is filled beforehand to show that the failure does not wipe it.
    void failedLoads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, error);
        Page page;
        QVERIFY(page.start());
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        page.site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"), ScriptedResponse::json(status, answer));
        // Announced for this row alone, because Qt Test fails a test when an ignored message never
        // arrives.
        if (QByteArrayView(QTest::currentDataTag()) == "wrongly typed list")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Media-server list not readable"_s));
        page.open();
        QVERIFY(page.settled());
        QVERIFY(page.statuses().isEmpty());
        QVERIFY(!page.window.item(u"mediaNasEmptyCard"_s));
        QCOMPARE(page.error().isEmpty(), false);
        if (status == 200)
            QCOMPARE(page.error(), error);
        // The registry's list stays as it was.
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 2);
        QVERIFY(page.refreshEnabled());
    }

    // Only the first request hangs, so it runs into the 500 ms list limit, and the refresh click
    // afterwards gets the regular answer with two servers.
    void siteThatHangsTimesOut()
    {
        Page page;
        QVERIFY(page.start());
        page.site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"), ScriptedResponse::hang());
        // Has to come before open(), since ignoreMessage() only covers messages logged after it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"media-servers/mine failed without an answer"_s));
        page.open();
        QVERIFY(page.controller()->loading());
        QVERIFY(page.window.item(u"mediaNasLoading"_s));
        QVERIFY(page.settled());
        QCOMPARE(page.error(), u"Could not connect to the server. Check your connection or try again later."_s);
        // Trying again works.
        page.window.click(page.window.item(u"mediaNasRefresh"_s));
        // Waits for the cards before calling settled(), which could otherwise accept the idle
        // state left by the failed load.
        QVERIFY(QTest::qWaitFor([&page] { return page.titles().size() == 2; }, 5000));
        QVERIFY(page.settled());
        QVERIFY(page.error().isEmpty());
    }

    // The first request is answered with an empty list after 300 ms, while the second load() gets
    // the regular two servers straight away. The late answer must not replace the newer one.
    void staleAnswerIsDropped()
    {
        Page page;
        QVERIFY(page.start());
        page.site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                            ScriptedResponse::json(200, QByteArray(R"({"success":true,"servers":[]})")).after(300ms));
        page.open();
        page.controller()->load();
        QVERIFY(page.settled());
        QCOMPARE(page.titles().size(), 2);
        // Longer than the 300 ms delay, so the outdated answer has had time to come in before the
        // titles are compared again.
        QTest::qWait(400);
        QCOMPARE(page.titles().size(), 2);
        QVERIFY(!page.window.item(u"mediaNasEmptyCard"_s));
    }

    void leavingWhileChecksRun()
    {
        Page page;
        QVERIFY(page.start());
        // A LAN address that does not answer keeps the check running long enough for the back
        // button to be clicked in the middle of it.
        page.servers.home.setMode(Address::Lan, Mode::Silent);
        const QString below = page.window.shell.router->location();
        page.open();
        QTRY_VERIFY(page.controller() && page.controller()->refreshing());
        page.window.click(page.window.item(u"appBarBack"_s));
        // Leaving takes a moment, so the test polls until only the page underneath is left.
        QTRY_COMPARE(page.window.shell.router->pages().size(), 1);
        // The running check ends after its time-out without anyone to tell.
        QTest::qWait(400);
        QCOMPARE(page.window.shell.router->location(), below);
    }

    void leavingWhileTheListLoads()
    {
        Page page;
        QVERIFY(page.start());
        page.site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                            SampleSite::ok({{u"servers"_s, QVariantList()}}).after(300ms));
        page.open();
        page.window.click(page.window.item(u"appBarBack"_s));
        QTRY_COMPARE(page.window.shell.router->pages().size(), 1);
        QTest::qWait(400);
        QVERIFY(ReelmondeServerRegistry::servers().isEmpty());
    }
};

// The include below brings in the moc output, which a Q_OBJECT class defined in a .cpp file needs
// in order to link.
QTEST_MAIN(TestMediaSettingsPage)
#include "test_media_settings_page.moc"
