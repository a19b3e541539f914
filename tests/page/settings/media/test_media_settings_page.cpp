/*
 * Drives the "My content" settings page in a test window and reads titles, details and status
 * labels back from its QML items. A test builds its own Page, calls start() to bring up the
 * doubles, sign in and show the window, then scripts answers and calls open(), which makes the
 * page ask the site for its server list. Routes that should shape that first answer therefore go
 * in after start(), which installs the sample ones, and before open(). Page::settled() waits until
 * loading and the server checks are both over. The server registry is shared by the whole process,
 * so it is emptied in start() and again after each test.
 */
#include "api/api_client.h"
#include "api/media/reelmonde_server_registry.h"
#include "doubles/sample_media_servers.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "page/settings/media/media_nas_settings_controller.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/users_page_fixture.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Address = MediaServerDouble::Address;
using Mode = MediaServerDouble::Mode;

// The first kit icon inside `item`.
const QQuickItem *iconIn(const QQuickItem *item)
{
    // An icon is recognised by having a "directional" property at all, whatever its value. A null
    // item is returned as it is, so a failed lookup can be passed straight in and comes out as
    // null.
    if (!item || item->property("directional").isValid())
        return item;
    // Depth first, in child order: a match deep inside the first child wins over one directly in
    // the second.
    for (const QQuickItem *child : item->childItems()) {
        if (const QQuickItem *icon = iconIn(child))
            return icon;
    }
    return nullptr;
}

} // namespace

// "My content" in a real window against the sample site and its media servers.
class TestMediaSettingsPage : public QObject
{
    Q_OBJECT

    struct Page
    {
        // The order of these members matters. The servers are built from the sample, so it has to
        // exist first, and destruction runs backwards, so the window goes while the site and the
        // servers it talks to are still there.
        SiteDouble site;
        SampleSite sample;
        SampleMediaServers servers {sample};
        UsersPageFixture window;

        // Returns false, for the caller's QVERIFY, when a double cannot listen, the sign-in does
        // not give the sample member, or the window does not start. The height is fixed at 800;
        // tests vary only width and theme.
        bool start(int width = 1200, bool dark = true)
        {
            if (!site.listen() || !servers.listen())
                return false;
            // The doubles are listening by now, so the addresses that go into the routes and the
            // configuration are those they really answer on.
            sample.install(site);
            servers.install(site);
            AppConfig config = window.shell.state.config();
            config.siteOrigin = site.origin();
            window.shell.state.setConfig(config);
            // Shortened, yet long enough for an answer on a busy machine: the slow answers the tests script
            // stay well inside them, and a silent address is ended by closing it rather than by waiting.
            AppState::Timeouts &timeouts = window.shell.state.timeouts();
            timeouts.mediaServerLanProbe = 1500ms;
            timeouts.mediaServerProbe = 1500ms;
            timeouts.mediaServerSession = 1500ms;
            timeouts.mediaServerList = 1500ms;
            // A list or token held from elsewhere would change the statuses and the request counts
            // that the tests compare.
            ReelmondeServerRegistry::clear();
            // The member and the token are in place before the window exists, and a failed sign-in
            // leaves the window unopened.
            return signIn() && window.start(width, 800, dark);
        }
        bool signIn()
        {
            // Sent without a token, since this request is the one that obtains it.
            ApiRequest request {.method = "POST",
                                .path = u"/auth/login"_s,
                                .body = QByteArray(R"({"login":"cinefilo","password":"reelmonde-sample"})"),
                                .tokenPolicy = TokenPolicy::None};
            const ApiResponse response = awaitTask(ApiClient::send(std::move(request)));
            const QJsonObject body = QJsonDocument::fromJson(response.body).object();
            ReelmondeUser member;
            // An answer that is not the expected JSON gives empty objects, and the id then reads
            // as 0. The comparison with 1 at the end turns that into a failed sign-in without a
            // separate check of the response.
            member.id = body.value(u"user").toObject().value(u"id").toInt();
            member.username = u"cinefilo"_s;
            window.shell.state.setAuthToken(body.value(u"token").toString());
            window.shell.state.setCurrentUser(member);
            window.shell.state.setKeepsSignIn(false);
            return member.id == 1;
        }
        // Waits for the window only, not for the list or the checks, so a test can look at the
        // page while it is still loading. A failed check in here ends open() alone; the calling
        // test carries on with the failure recorded.
        void open()
        {
            window.shell.navigation->openMediaSettingsPage();
            QVERIFY(window.settled());
            QCOMPARE(window.topPage()->objectName(), u"mediaSettingsPage"_s);
        }
        // Null while the section is not in the scene. The controller belongs to the open page, so
        // it is looked up afresh instead of being kept.
        MediaNasSettingsController *controller() const
        {
            QQuickItem *section = window.item(u"mediaNasSettingsSection"_s);
            return section ? section->property("controller").value<MediaNasSettingsController *>() : nullptr;
        }
        // A missing controller counts as not settled. The 5 s limit leaves room for a request or
        // probe that runs into its 1.5 s time-out. An idle page passes at once, so after a click
        // on refresh a test first has to see the new work begin or its result appear.
        bool settled() const
        {
            return waitFor([this] { return controller() && !controller()->loading() && !controller()->refreshing(); },
                           5000);
        }
        // The empty card's text is found under the same object name, so a member without servers
        // gives one title, not none. An empty statuses() tells the two cases apart.
        QStringList titles() const { return itemTexts(window.items(u"mediaServerCardTitle"_s)); }
        // One flat list with two entries per server, the role and then the title count: two
        // servers give four texts.
        QStringList details() const { return itemTexts(window.items(u"mediaServerCardDetail"_s)); }
        QStringList statuses() const
        {
            QStringList labels;
            for (QQuickItem *status : window.items(u"mediaServerStatus"_s))
                labels.append(status->property("label").toString());
            return labels;
        }
        // For use with the page open, since the button is taken straight from the lookup.
        bool refreshEnabled() const { return window.item(u"mediaNasRefresh"_s)->isEnabled(); }
        // Gives an empty string both when the label is absent and when it has no text, so
        // isEmpty() means that no error is shown.
        QString error() const
        {
            QQuickItem *label = window.item(u"mediaNasError"_s);
            return label ? label->property("text").toString() : QString();
        }
    };

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, hence
    // once, ahead of all tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }
    // Runs after a failed test too, so its servers and tokens do not reach the next one.
    void cleanup() { ReelmondeServerRegistry::clear(); }

    void serversSettleOneAfterAnother()
    {
        Page page;
        QVERIFY(page.start());
        // The home server's first probe is slow, though well inside the LAN probe's time-out, so the checks
        // are seen running.
        page.servers.home.http(Address::Lan)
            .routeOnce("GET", u"/api/v1/health"_s,
                       ScriptedResponse::json(
                           200,
                           QByteArray(R"json({"success":true,"displayName":"Reelmonde NAS (living room)",)json"
                                      R"json("serverId":"srv-home"})json"))
                           .after(400ms));
        // The slow health answer has to be scripted by now, because opening the page starts the
        // checks.
        page.open();
        // Attached only now, as the model belongs to the controller that the page brings. It stays
        // for the rest of the test and so watches the updates made while the checks finish.
        QAbstractItemModelTester tester(page.controller()->servers(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page.window.item(u"appBarTitle"_s)->property("text").toString(), u"My content"_s);
        // Before a server has answered, its card carries the name the site gave. Once it answers,
        // its own display name takes over, which is why the first title differs further down and
        // the second, from a server not found, does not.
        QTRY_COMPARE(page.titles(), (QStringList {u"Living room"_s, u"Ana's films"_s}));
        // Has to be read within the 400 ms by which the first health answer is delayed.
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
        // Opening the page fills the shared registry as well as the cards.
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 2);
        // The page asks the site for the list only, never for a token.
        QVERIFY(page.site.requestsTo(SiteDouble::apiPath(u"/media-servers/nas-token")).isEmpty());
        page.window.saveScreenshot(u"media-settings-dark-1200"_s);
    }

    void heldTokenShowsReadyAndARevokedOneAccessDenied()
    {
        Page page;
        QVERIFY(page.start(500, false));
        // The registry needs its list before a token can be asked for one of its entries. The
        // token obtained here stays held, and that makes the first status "ready" instead of
        // "available".
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        const std::optional<QString> token
            = awaitTask(ReelmondeServerRegistry::tokenFor(ReelmondeServerRegistry::servers().value(0)));
        QVERIFY(token);
        page.open();
        QVERIFY(page.settled());
        QCOMPARE(page.statuses().value(0), u"Ready on this device"_s);
        page.window.saveScreenshot(u"media-settings-light-500"_s);

        // Only the server forgets the token. The registry still holds it, and learns of the
        // refusal through the refresh that follows.
        page.servers.home.revokeToken(*token);
        page.window.click(page.window.item(u"mediaNasRefresh"_s));
        // The page is idle from the previous round, so settled() alone could pass before the click
        // has taken effect and the old status would be compared.
        QTRY_VERIFY(page.controller()->loading() || page.controller()->refreshing());
        QVERIFY(page.settled());
        QCOMPARE(page.statuses().value(0), u"You do not have access to this server or the session has expired."_s);
        // A refused token is dropped from the registry, where it is kept under "nas:" and the
        // server id.
        QVERIFY(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s).isEmpty());
        // One request each from loadIntoGlobal(), from opening the page and from the refresh.
        QCOMPARE(page.site.requestsTo(SiteDouble::apiPath(u"/media-servers/mine")).size(), 3);
    }

    // Four servers, one in each settled status: a held token it accepts (ready), none held (available), a
    // held token it has revoked (access denied) and no address that answers (unreachable). In both themes,
    // at both widths, and once in Arabic, right to left.
    void everyStatusInBothThemes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::newRow("dark-1200") << 1200 << true << u"en"_s;
        QTest::newRow("light-1200") << 1200 << false << u"en"_s;
        QTest::newRow("dark-500") << 500 << true << u"en"_s;
        QTest::newRow("light-500") << 500 << false << u"en"_s;
        QTest::newRow("ar-rtl-1200") << 1200 << false << u"ar"_s;
    }
    void everyStatusInBothThemes()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QFETCH(QString, language);
        // Declared before the page and so destroyed after it: the page's window and the site's
        // routes refer to these servers.
        MediaServerDouble office(u"srv-office"_s, u"Office PC"_s);
        MediaServerDouble club(u"srv-club"_s, u"Film club NAS"_s);
        Page page;
        QVERIFY(office.listen() && club.listen());
        // Leaves the LAN address to answer for these two.
        for (MediaServerDouble *server : {&office, &club}) {
            server->setMode(Address::Domain, Mode::Closed);
            server->setMode(Address::Public, Mode::Closed);
        }
        QVERIFY(page.start(width, dark));
        // One entry of the site's list, with addresses taken from the running double so that the
        // probes reach it.
        const auto row = [](const MediaServerDouble &server, const QString &title, const QString &role, int titles) {
            return SampleSite::object({{u"server_id"_s, server.serverId},
                                       {u"display_name"_s, title},
                                       {u"role"_s, role},
                                       {u"lan_url"_s, server.url(Address::Lan)},
                                       {u"domain_url"_s, server.url(Address::Domain)},
                                       {u"public_url"_s, server.url(Address::Public)},
                                       {u"index_total"_s, titles}});
        };
        // The order is relied on below: index 0 is the home server and index 2 the club, the two
        // for which tokens are fetched.
        const QVariantList servers {row(page.servers.home, u"Living room"_s, u"owner"_s, 4),
                                    row(office, u"Office"_s, u"owner"_s, 0), row(club, u"Film club"_s, u"guest"_s, 128),
                                    row(page.servers.friendServer, u"Ana's films"_s, u"guest"_s, 1)};
        // Takes the place of the sample's list of two, and so has to come before loadIntoGlobal()
        // asks for it.
        page.site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"), SampleSite::ok({{u"servers"_s, servers}}));
        // Tokens for the home server and the club, issued as the site does.
        const QHash<QString, MediaServerDouble *> byId {{page.servers.home.serverId, &page.servers.home},
                                                        {club.serverId, &club}};
        page.site.route(
            "POST", SiteDouble::apiPath(u"/media-servers/nas-token"), [&byId](const RecordedRequest &request) {
                const QString id = QJsonDocument::fromJson(request.body).object().value(u"server_id").toString();
                MediaServerDouble *server = byId.value(id);
                if (!server)
                    return ScriptedResponse::error(404, "server_not_found", "Media server not found");
                // For the club this gives "nas-srv-club". The double is told to accept the token
                // before the answer hands it out.
                const QString token = u"nas-"_s + id;
                server->acceptToken(token);
                return SampleSite::ok({{u"nas_access_token"_s, token}, {u"server_id"_s, id}});
            });
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 4);
        // Kept and still accepted, so the home server ends as ready. The office gets no token and
        // ends as available.
        QVERIFY(awaitTask(ReelmondeServerRegistry::tokenFor(ReelmondeServerRegistry::servers().at(0))));
        const std::optional<QString> clubToken
            = awaitTask(ReelmondeServerRegistry::tokenFor(ReelmondeServerRegistry::servers().at(2)));
        QVERIFY(clubToken);
        // Revoked after the registry has stored it, so the page finds a held token that the server
        // refuses.
        club.revokeToken(*clubToken);
        // The language is switched before the page opens, and the wait makes sure the layout has
        // turned before positions and arrows are examined.
        if (language != u"en") {
            page.window.shell.language->changeLanguage(language);
            QTRY_VERIFY(page.window.shell.language->rightToLeft());
        }

        page.open();
        QVERIFY(page.settled());
        const QQuickItem *section = page.window.item(u"mediaNasSettingsSection"_s);
        // The section fills the window less 16, up to 900: a width of 500 gives 484, while 1200
        // would give 1184 and is held at 900.
        QCOMPARE(section->width(), qreal(qMin(width - 16, 900)));
        const S *s = S::current();
        // The first three names come from the servers themselves, the club's too although it
        // refuses the token. The last keeps the site's name because nothing answered. They stay
        // the same in Arabic.
        QCOMPARE(
            page.titles(),
            (QStringList {u"Reelmonde NAS (living room)"_s, u"Office PC"_s, u"Film club NAS"_s, u"Ana's films"_s}));
        QCOMPARE(page.statuses(),
                 (QStringList {s->mediaSettingsNasStatusReady(), s->mediaSettingsNasStatusAvailable(),
                               s->mediaSettingsServerErrorCredentials(), s->mediaSettingsServerErrorUnreachable()}));
        // The back arrow points where the pages came from: to the right in a right-to-left window.
        const QQuickItem *arrow = iconIn(page.window.item(u"appBarBack"_s));
        QVERIFY(arrow);
        QCOMPARE(arrow->property("mirror").toBool(), language == u"ar");
        page.window.saveScreenshot(u"media-settings-statuses-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    void memberWithoutServersSeesTheEmptyCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark-1200") << 1200 << true;
        QTest::newRow("light-500") << 500 << false;
    }
    void memberWithoutServersSeesTheEmptyCard()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        Page page;
        QVERIFY(page.start(width, dark));
        // Replaces the sample list before the page asks for it. An empty list is a successful
        // answer and has to look different from a failed load.
        page.site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                        SampleSite::ok({{u"servers"_s, QVariantList()}}));
        page.open();
        QVERIFY(page.settled());
        QVERIFY(page.window.item(u"mediaNasEmptyCard"_s));
        QCOMPARE(page.titles(), QStringList {u"You don't have any assigned servers."_s});
        // With no status label present, the single title above belongs to the empty card and not
        // to a server.
        QVERIFY(page.statuses().isEmpty());
        QVERIFY(page.refreshEnabled());
        page.window.saveScreenshot(u"media-settings-empty-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    void failedLoads_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("site message") << QByteArray(R"({"code":"rest_forbidden","message":"Sorry"})") << 403
                                      << u"You do not have permission to perform this action."_s;
        // The answer has status 200, but its server_id is a number where text is expected. The
        // load as a whole then counts as failed, with no half-read list shown.
        QTest::newRow("wrongly typed list") << QByteArray(R"({"success":true,"servers":[{"server_id":7}]})") << 200
                                            << u"The operation could not be completed. Please try again later."_s;
    }
    void failedLoads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, error);
        Page page;
        QVERIFY(page.start());
        // Fills the registry from the sample list while the good route is still in place, so that
        // the last checks can tell whether a failed load leaves those two entries alone.
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        page.site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"), ScriptedResponse::json(status, answer));
        // Announced for this row alone: an expected message that does not arrive fails a Qt test
        // just as an unexpected warning does here.
        if (QByteArrayView(QTest::currentDataTag()) == "wrongly typed list")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Media-server list not readable"_s));
        page.open();
        QVERIFY(page.settled());
        QVERIFY(page.statuses().isEmpty());
        // A failure must not be shown as "no servers assigned".
        QVERIFY(!page.window.item(u"mediaNasEmptyCard"_s));
        QCOMPARE(page.error().isEmpty(), false);
        if (status == 200)
            QCOMPARE(page.error(), error);
        // The registry's list stays as it was.
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 2);
        QVERIFY(page.refreshEnabled());
    }

    void siteThatHangsTimesOut()
    {
        Page page;
        QVERIFY(page.start());
        // Only the first request hangs. The next one falls back to the sample route, which is what
        // lets the second attempt succeed.
        page.site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"), ScriptedResponse::hang());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"media-servers/mine failed without an answer"_s));
        page.open();
        QVERIFY(page.controller()->loading());
        QVERIFY(page.window.item(u"mediaNasLoading"_s));
        // The list's 1.5 s time-out ends the load, well within the wait.
        QVERIFY(page.settled());
        QCOMPARE(page.error(), u"Could not connect to the server. Check your connection or try again later."_s);
        // Trying again works.
        page.window.click(page.window.item(u"mediaNasRefresh"_s));
        // Waits for the two cards before calling settled(), which could otherwise pass on the idle
        // state left by the time-out.
        QVERIFY(waitFor([&page] { return page.titles().size() == 2; }, 5000));
        QVERIFY(page.settled());
        // A successful load also takes the earlier error away.
        QVERIFY(page.error().isEmpty());
    }

    void staleAnswerIsDropped()
    {
        Page page;
        QVERIFY(page.start());
        // The first load, made by open(), gets an empty list 300 ms late. The load() below
        // overtakes it with the sample's two servers.
        page.site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                            ScriptedResponse::json(200, QByteArray(R"({"success":true,"servers":[]})")).after(300ms));
        page.open();
        page.controller()->load();
        QVERIFY(page.settled());
        QCOMPARE(page.titles().size(), 2);
        // Outlasts the 300 ms, so the late empty answer has arrived by now. Had it been applied,
        // the two cards would have given way to the empty card.
        letTimePass(400);
        QCOMPARE(page.titles().size(), 2);
        QVERIFY(!page.window.item(u"mediaNasEmptyCard"_s));
    }

    void leavingWhileChecksRun()
    {
        Page page;
        QVERIFY(page.start());
        // The probe stays pending, which holds the page in its refreshing state until the test
        // leaves it.
        page.servers.home.setMode(Address::Lan, Mode::Silent);
        // The guest server would answer if the checks went on after the page has gone.
        page.servers.friendServer.setMode(Address::Public, Mode::Answer);
        const QString below = page.window.shell.router->location();
        page.open();
        // Becomes null when the controller is destroyed, which is how the test sees later that
        // leaving the page deletes it.
        QPointer<MediaNasSettingsController> controller = page.controller();
        // Leaving before the probe has reached the server would test nothing, so its arrival is
        // awaited first.
        QTRY_VERIFY(!page.servers.home.requestsTo(Address::Lan, u"/health").isEmpty());
        QVERIFY(controller->refreshing());
        page.window.click(page.window.item(u"appBarBack"_s));
        QTRY_COMPARE(page.window.shell.router->pages().size(), 1);
        QTRY_VERIFY(!controller);
        // The running check ends once its address goes away, with no one to tell; no other server is checked.
        page.servers.home.setMode(Address::Lan, Mode::Closed);
        letTimePass(300);
        // Servers are checked one after another with the friend's second, so a request here would
        // mean that the round outlived its page.
        QVERIFY(page.servers.friendServer.requestsTo(Address::Public, u"/health").isEmpty());
        QCOMPARE(page.window.shell.router->location(), below);
    }

    void leavingWhileTheListLoads()
    {
        Page page;
        QVERIFY(page.start());
        // Delayed so that the back button is clicked while the request is still under way.
        page.site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                            SampleSite::ok({{u"servers"_s, QVariantList()}}).after(300ms));
        page.open();
        page.window.click(page.window.item(u"appBarBack"_s));
        QTRY_COMPARE(page.window.shell.router->pages().size(), 1);
        // Lets the answer arrive after the page has gone. A warning raised by handling it then
        // would fail the test.
        letTimePass(400);
        QVERIFY(ReelmondeServerRegistry::servers().isEmpty());
    }
};

REELMONDE_TEST_CASE(TestMediaSettingsPage)
#include "test_media_settings_page.moc"
