/*
 * Drives the buying of ticket packs through the controller: a site double answers its requests,
 * the fixture plays the checkout page, and the requests, snacks and balances are compared
 * afterwards. A purchase asks the site for a session, opens the URL it gets if the policy allows
 * it, and reads the member again unless the page ended as cancelled. The balance is shared state
 * that the tab shows and a re-read writes, together with the member record. The later tests call
 * the checkout policy, the web engine check and the web view state directly, with no site behind
 * them.
 */
#include "support/test_case.h"
#include "tickets_fixture.h"

#include "doubles/recording_url_opener.h"
#include "page/tickets/checkout/web_engine_start_check.h"
#include "page/tickets/manager/ticket_manage_controller.h"
#include "support/fail_on_warnings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Result = StripeCheckoutWebResult;
Q_DECLARE_METATYPE(StripeCheckoutWebResult)

namespace {

const QString site = u"http://127.0.0.1:8080"_s;

CheckoutUrlPolicy samplePolicy()
{
    // The list holds the hosts that may fill the page, sub-domains included, so
    // checkout.stripe.com passes through stripe.com. The last argument is the host whose purchase
    // markers count: the same marker path on checkout.stripe.com gives no result. The site's host
    // stands in both, since its own pages must load and also end the checkout.
    return CheckoutUrlPolicy({u"stripe.com"_s, u"paypal.com"_s, u"127.0.0.1"_s}, u"127.0.0.1"_s);
}

} // namespace

// The ticket manager's shared balance and tabs, the Buy tab against the sample site (packs, purchases and
// their failures), and the checkout page's handling of what its web view reports, driven by a fake view.
class TestTicketBuy : public QObject
{
    Q_OBJECT

    static const S &s() { return *S::current(); }

private Q_SLOTS:
    void initTestCase() { S::load(u"en"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void sharedBalanceNotifiesOnlyOnChange()
    {
        TicketBalance balance(120);
        QSignalSpy changed(&balance, &TicketBalance::valueChanged);
        balance.setValue(120);
        QCOMPARE(changed.count(), 0);
        balance.setValue(95);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(balance.value(), 95);
    }

    // adoptSiteTicketBalance is for a figure that came from the site: it writes the shared balance
    // and the signed-in member's record together. A plain setValue on the shared balance leaves
    // the record alone, so adopting a site figure that way would let the two drift apart.
    void siteBalanceReachesTheMember()
    {
        TicketsFixture f;
        f.signIn();
        adoptSiteTicketBalance(&f.balance, 77);
        QCOMPARE(f.balance.value(), 77);
        QCOMPARE(f.state->currentUser().ticketsCurrent, 77);
    }

    // The index is limited to the table: -1 becomes 0, and 7 becomes the last index, which is 2
    // with three tabs. The expected value is taken from tabTable, so the row still holds when a
    // tab is added.
    void initialTabClamps_data()
    {
        QTest::addColumn<int>("initialTab");
        QTest::addColumn<int>("selected");
        QTest::newRow("below the first") << -1 << 0;
        QTest::newRow("the first") << 0 << 0;
        QTest::newRow("beyond the last") << 7 << int(TicketManageController::tabTable().size()) - 1;
    }
    void initialTabClamps()
    {
        QFETCH(int, initialTab);
        QFETCH(int, selected);
        TicketManageController manager;
        manager.setInitialTab(initialTab);
        QCOMPARE(manager.currentTab(), selected);
        QCOMPARE(manager.tabs().first().toMap().value(u"key"_s), QVariant(u"buy"_s));
    }

    // The manager takes its balance from whoever is signed in when it is built. The first one sits
    // in its own block so that it is gone before the sign-in, and it holds 0 because there is no
    // member. The second takes over the sample member's 640.
    void managerStartsFromTheMember()
    {
        TicketsFixture f;
        {
            TicketManageController signedOut;
            QCOMPARE(signedOut.ticketBalance()->value(), 0);
        }
        f.signIn();
        TicketManageController manager;
        QCOMPARE(manager.ticketBalance()->value(), 640);
    }

    // A pack is an offer when it costs strictly less than one cent a ticket and has a price at
    // all. For 500 tickets, 499 cents is an offer and 500 is not. 0 cents would also be below the
    // limit, but counts as a missing price and earns no badge.
    void offerBadge_data()
    {
        QTest::addColumn<int>("tickets");
        QTest::addColumn<int>("cents");
        QTest::addColumn<bool>("offer");
        QTest::newRow("under a cent a ticket") << 500 << 499 << true;
        QTest::newRow("a cent a ticket") << 500 << 500 << false;
        QTest::newRow("no price") << 500 << 0 << false;
    }
    void offerBadge()
    {
        QFETCH(int, tickets);
        QFETCH(int, cents);
        QFETCH(bool, offer);
        ReelmondeTicketPack pack;
        pack.id = u"p"_s;
        pack.tickets = tickets;
        pack.amountCents = cents;
        QCOMPARE(TicketBuyController::isOffer(pack), offer);
    }

    void priceText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 4.5 << u"4.50"_s;
        QTest::newRow("whole") << 5.0 << u"5.00"_s;
        QTest::newRow("thousands without grouping") << 1234.5 << u"1234.50"_s;
    }
    void priceText()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(TicketBuyController::priceText(amount), text);
        QCOMPARE(s().ticketBuyPackPriceEur(text), text + u" €"_s);
    }

    // The two prices of a pack have separate jobs. The text comes from amount_eur, so p1, which
    // has none, shows 0.00 although its amount_cents is 9999. The badge comes from amount_cents:
    // 9999 for 12000 tickets is under one cent each, so p1 is an offer.
    void packsAsTheSiteSendsThem()
    {
        TicketsFixture f;
        f.site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"),
                     ScriptedResponse::json(200,
                                            QByteArray("{\"success\":true,\"packs\":[{\"id\":\"p1\",\"tickets\":12000,"
                                                       "\"amount_cents\":9999},{\"id\":\"p2\",\"tickets\":10,"
                                                       "\"amount_cents\":450,\"amount_eur\":4.5}]}")));
        TicketBuyController *buy = f.open();
        const QVariantList packs = buy->packs();
        QCOMPARE(packs.size(), 2);
        QCOMPARE(packs.at(0).toMap().value(u"priceText"_s), QVariant(u"0.00"_s));
        QCOMPARE(packs.at(0).toMap().value(u"offer"_s), QVariant(true));
        QCOMPARE(packs.at(1).toMap().value(u"priceText"_s), QVariant(u"4.50"_s));
        QCOMPARE(s().ticketBuyPackTickets(12000), u"12000 tickets"_s);
        // Nobody has signed in, and the packs load all the same, without an Authorization header.
        // The whole list of client headers is compared, so a header added to this request has to
        // be added here too.
        const QList<RecordedRequest> sent = f.requests(u"/stripe/tickets/packs");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(TicketsFixture::clientHeaders(sent.first()), (QList<QByteArray> {"Content-Type", "Accept"}));
        QCOMPARE(sent.first().header("Accept"), "application/json"_ba);
    }

    // The rows differ in what the page reports and in whether the site was paid. Dismissed is
    // treated as possibly paid: the member is read again and 640 becomes 740, but no snack
    // announces it. Cancelled sends no re-read and leaves 640.
    void purchaseEnds_data()
    {
        QTest::addColumn<Result>("result");
        QTest::addColumn<bool>("pay");
        QTest::addColumn<int>("balance");
        QTest::addColumn<int>("rereads");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("paid") << Result::Success << true << 740 << 1 << QStringList {u"snack 1 Tickets actualizados"_s};
        QTest::newRow("dismissed after paying: a silent re-read")
            << Result::Dismissed << true << 740 << 1 << QStringList {};
        QTest::newRow("cancelled: nothing changes") << Result::Cancelled << false << 640 << 0 << QStringList {};
    }
    void purchaseEnds()
    {
        QFETCH(Result, result);
        QFETCH(bool, pay);
        QFETCH(int, balance);
        QFETCH(int, rereads);
        QFETCH(QStringList, snacks);
        TicketsFixture f;
        f.signIn();
        TicketBuyController *buy = f.open();
        QCOMPARE(buy->packs().size(), 2);
        // Scripts the next checkout: the result it ends with and what happens while it is open.
        // The session is named by the last part of the URL's path. Paying has to happen before the
        // controller reads the member again, which would otherwise still find 640.
        f.checkouts.push_back({result, [&f, pay](const QString &url) {
                                   if (pay)
                                       QVERIFY(f.world.community.payCheckout(QUrl(url).path().section(u'/', -1)));
                               }});
        f.site.clearRequests();
        QVERIFY(f.buyPack(0));
        QCOMPARE(f.openedCheckouts.size(), 1);
        QVERIFY(f.openedCheckouts.first().startsWith(f.site.origin().toString() + u"/checkout/"_s));
        const QList<RecordedRequest> session = f.requests(u"/stripe/tickets/checkout-session");
        QCOMPARE(session.size(), 1);
        QCOMPARE(session.first().body, R"({"pack_id":"pack_100"})"_ba);
        QCOMPARE(TicketsFixture::clientHeaders(session.first()),
                 (QList<QByteArray> {"Authorization", "Content-Type", "Accept"}));
        QCOMPARE(f.requests(u"/auth/me").size(), rereads);
        QCOMPARE(f.snacks(), snacks);
        QCOMPARE(buy->balance(), balance);
        QCOMPARE(f.balance.value(), balance);
        QCOMPARE(f.state->currentUser().ticketsCurrent, balance);
        QVERIFY(!buy->buying());
        QVERIFY(!f.kit.loaderVisible());
    }

    // buying is already up when buy() returns, before an answer has been waited for, and that is
    // what turns the second call into a no-op. Without it, two taps would ask for two sessions and
    // open two pages.
    void secondTapDuringAPurchaseDoesNothing()
    {
        TicketsFixture f;
        f.signIn();
        TicketBuyController *buy = f.open();
        f.checkouts.push_back({Result::Cancelled, {}});
        buy->buy(0);
        QVERIFY(buy->buying());
        buy->buy(1);
        QVERIFY(waitFor([buy] { return !buy->buying(); }));
        QCOMPARE(f.requests(u"/stripe/tickets/checkout-session").size(), 1);
        QCOMPARE(f.openedCheckouts.size(), 1);
    }

    // In the signed-in rows the site answers 200 with success, and the URL alone stops the
    // purchase: it is empty, on a host outside the list, a file, or plain http on a host that is
    // not loopback. The signed-out row stops earlier, before a session is asked for. The outcome
    // is the same in each row: the checkout error and no page.
    void noCheckout_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("requests");
        QTest::newRow("no token: no request") << false << QString() << 0;
        QTest::newRow("the site gives no URL") << true << u""_s << 1;
        QTest::newRow("a URL outside the payment hosts") << true << u"https://pay.example.net/cs_1"_s << 1;
        QTest::newRow("a file URL") << true << u"file:///etc/passwd"_s << 1;
        QTest::newRow("plain http off loopback") << true << u"http://checkout.stripe.com/cs_1"_s << 1;
    }
    void noCheckout()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, url);
        QFETCH(int, requests);
        TicketsFixture f;
        if (signedIn) {
            f.signIn();
            f.site.route("POST", SiteDouble::apiPath(u"/stripe/tickets/checkout-session"),
                         ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"url"_s, url}}));
        }
        TicketBuyController *buy = f.open();
        QVERIFY(f.buyPack(0));
        QCOMPARE(f.requests(u"/stripe/tickets/checkout-session").size(), requests);
        QVERIFY(f.openedCheckouts.isEmpty());
        QCOMPARE(f.snacks(), QStringList {u"snack -1 "_s + s().ticketBuyErrorCheckout()});
        QVERIFY(!buy->buying());
    }

    // A refused or failed re-read writes nothing: the balance stays what the site last reported.
    void failedRereadKeepsTheBalance_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<bool>("lost");
        QTest::newRow("refused") << ScriptedResponse::error(401, "rest_forbidden", "no") << false;
        QTest::newRow("connection lost") << ScriptedResponse::reset() << true;
    }
    // The shared balance is moved to 600 while the site's member still has 640, so a re-read that
    // was wrongly adopted would show as 640. The page reported Success, yet no success snack may
    // appear, because the new balance could not be confirmed.
    void failedRereadKeepsTheBalance()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(bool, lost);
        if (lost)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        TicketsFixture f;
        f.signIn();
        TicketBuyController *buy = f.open();
        f.balance.setValue(600);
        QCOMPARE(buy->balance(), 600);
        f.site.route("GET", SiteDouble::apiPath(u"/auth/me"), answer);
        f.checkouts.push_back({Result::Success, {}});
        QVERIFY(f.buyPack(0));
        QVERIFY(!f.requests(u"/auth/me").isEmpty());
        QCOMPARE(f.balance.value(), 600);
        QCOMPARE(buy->balance(), 600);
        QVERIFY(f.snacks().isEmpty());
        QVERIFY(!buy->buying());
    }

    // The first load fails with a 500, so the tab starts without packs. install() then puts the
    // sample site's routes back. The pull has to do two jobs: load the two packs and read the
    // member, whose figure on the site is now 900.
    void pullRefreshReloadsThenRereadsSilently()
    {
        TicketsFixture f;
        f.signIn();
        f.site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"), ScriptedResponse::json(500, R"({})"));
        TicketBuyController *buy = f.open();
        QVERIFY(buy->packs().isEmpty());
        f.world.community.install(f.site);
        f.member().ticketsCurrent = 900;
        f.site.clearRequests();
        awaitTask(buy->pullRefresh());
        QCOMPARE(buy->packs().size(), 2);
        QCOMPARE(f.requests(u"/auth/me").size(), 1);
        QCOMPARE(f.balance.value(), 900);
        QVERIFY(f.snacks().isEmpty());
    }

    // The four ways a request goes wrong.
    void serverErrorOnCheckoutKeepsThePacks()
    {
        TicketsFixture f;
        f.signIn();
        TicketBuyController *buy = f.open();
        // The route is replaced after open(), so the packs are already there. A failed session
        // must not be taken for a failed load: both packs stay for another try, the loader goes,
        // and the snack carries the checkout's own text instead of the server's message.
        f.site.route("POST", SiteDouble::apiPath(u"/stripe/tickets/checkout-session"),
                     ScriptedResponse::error(500, "internal", "broken"));
        QVERIFY(f.buyPack(1));
        QCOMPARE(buy->packs().size(), 2);
        QCOMPARE(f.snacks(), QStringList {u"snack -1 "_s + s().ticketBuyErrorCheckout()});
        QVERIFY(!f.kit.loaderVisible());
    }

    // Two loads overlap and the older answer arrives last. The first is held for 300 ms, the
    // second is answered at once, and the 500 ms pause lets the late one come in. It must not
    // replace the newer list. The first request has to reach the site before the route changes, or
    // it would get the quick answer too.
    void staleLoadIsDropped()
    {
        TicketsFixture f;
        f.site.route(
            "GET", SiteDouble::apiPath(u"/stripe/tickets/packs"),
            ScriptedResponse::json(200, R"({"success":true,"packs":[{"id":"old","tickets":1}]})").after(300ms));
        TicketBuyController *buy = f.open(false);
        QVERIFY(f.site.waitForRequests(1));
        f.site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"),
                     ScriptedResponse::json(200, R"({"success":true,"packs":[{"id":"new","tickets":2}]})"));
        awaitTask(buy->loadPacks());
        QCOMPARE(buy->packs().first().toMap().value(u"id"_s), QVariant(u"new"_s));
        reelmonde::test::letTimePass(500);
        QCOMPARE(buy->packs().size(), 1);
        QCOMPARE(buy->packs().first().toMap().value(u"id"_s), QVariant(u"new"_s));
    }

    // The controller is destroyed while an answer is still 200 ms away. The loader must go down
    // with the controller and not wait for the answer, and the late answer may neither open a page
    // nor show a snack. The checkout row waits for two requests, because the packs load of open()
    // is still in the log.
    void deletedMidRequest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("packs") << u"/stripe/tickets/packs"_s;
        QTest::newRow("checkout") << u"/stripe/tickets/checkout-session"_s;
    }
    void deletedMidRequest()
    {
        QFETCH(QString, path);
        TicketsFixture f;
        f.signIn();
        const bool packs = path == u"/stripe/tickets/packs";
        if (!packs)
            f.open();
        f.site.route(
            packs ? "GET" : "POST", SiteDouble::apiPath(path),
            ScriptedResponse::json(
                200,
                QJsonObject {{u"success"_s, true}, {u"packs"_s, QJsonArray()}, {u"url"_s, u"http://127.0.0.1:1/x"_s}})
                .after(200ms));
        if (packs)
            f.open(false);
        else
            f.buy->buy(0);
        QVERIFY(f.site.waitForRequests(packs ? 1 : 2));
        f.buy.reset();
        QVERIFY(!f.kit.loaderVisible());
        reelmonde::test::letTimePass(400);
        QVERIFY(f.openedCheckouts.isEmpty());
        QVERIFY(f.snacks().isEmpty());
    }

    // The site holds the request, so the controller's own 50 ms limit has to end it. Both loading
    // and buying must fall, or the tab would stay blocked. A load that times out leaves the list
    // empty; a session that times out keeps the two packs. Neither shows a snack, unlike the 500
    // in serverErrorOnCheckoutKeepsThePacks.
    void timeOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("packs") << u"/stripe/tickets/packs"_s;
        QTest::newRow("checkout") << u"/stripe/tickets/checkout-session"_s;
    }
    void timeOut()
    {
        QFETCH(QString, path);
        TicketsFixture f;
        f.signIn();
        const bool packs = path == u"/stripe/tickets/packs";
        TicketBuyController *buy = f.open(!packs);
        f.site.route(packs ? "GET" : "POST", SiteDouble::apiPath(path), ScriptedResponse::hang());
        buy->setRequestTimeout(50ms);
        if (packs)
            buy->reload();
        else
            buy->buy(0);
        QVERIFY(waitFor([buy] { return !buy->loading() && !buy->buying(); }));
        QVERIFY(!f.kit.loaderVisible());
        QVERIFY(f.openedCheckouts.isEmpty());
        QVERIFY(f.snacks().isEmpty());
        if (packs)
            QVERIFY(buy->packs().isEmpty());
        else
            QCOMPARE(buy->packs().size(), 2);
    }

    void tabFollowsTheSharedBalance()
    {
        TicketsFixture f;
        f.signIn();
        TicketBuyController *buy = f.open();
        QCOMPARE(buy->balance(), 640);
        f.balance.setValue(500);
        QCOMPARE(buy->balance(), 500);
    }

    // A page closed by back hands over an invalid QVariant, and that must read as Dismissed, not
    // Cancelled. purchaseEnds shows why it matters: Dismissed reads the member again and Cancelled
    // does not, so a member who paid and then went back would otherwise keep seeing the old
    // balance.
    void checkoutResultOfThePage_data()
    {
        QTest::addColumn<QVariant>("closedWith");
        QTest::addColumn<Result>("result");
        QTest::newRow("success") << QVariant(u"success"_s) << Result::Success;
        QTest::newRow("cancelled") << QVariant(u"cancelled"_s) << Result::Cancelled;
        QTest::newRow("closed by back, without a value") << QVariant() << Result::Dismissed;
        QTest::newRow("close button") << QVariant(u"dismissed"_s) << Result::Dismissed;
    }
    void checkoutResultOfThePage()
    {
        QFETCH(QVariant, closedWith);
        QFETCH(Result, result);
        QCOMPARE(stripeCheckoutResultFromPage(closedWith), result);
    }

    // Whether the checkout may start the web engine: as root only with the sandbox switched off (the engine's
    // variable set at all, or "--no-sandbox" in its flags or among the program's arguments), and never
    // without the engine's helper program.
    void webEngineStartCheck_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("helperFound");
        QTest::addColumn<bool>("starts");
        const QStringList program {u"reelmonde"_s};
        QTest::newRow("a member's account") << false << QStringList() << program << true << true;
        QTest::newRow("root with the sandbox on") << true << QStringList() << program << true << false;
        QTest::newRow("root, the variable set")
            << true << QStringList {u"QTWEBENGINE_DISABLE_SANDBOX=1"_s} << program << true << true;
        QTest::newRow("root, the variable set empty")
            << true << QStringList {u"QTWEBENGINE_DISABLE_SANDBOX="_s} << program << true << true;
        QTest::newRow("root, the flag among the engine's flags")
            << true << QStringList {u"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"_s} << program << true
            << true;
        QTest::newRow("root, another flag only")
            << true << QStringList {u"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"_s} << program << true << false;
        QTest::newRow("root, the flag among the arguments")
            << true << QStringList() << QStringList {u"reelmonde"_s, u"--no-sandbox"_s} << true << true;
        QTest::newRow("root, the flag as the program's name")
            << true << QStringList() << QStringList {u"--no-sandbox"_s} << true << false;
        QTest::newRow("no helper program") << false << QStringList() << program << false << false;
        QTest::newRow("root without the sandbox, no helper program")
            << true << QStringList {u"QTWEBENGINE_DISABLE_SANDBOX=1"_s} << program << false << false;
    }
    void webEngineStartCheck()
    {
        QFETCH(bool, root);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, helperFound);
        QFETCH(bool, starts);
        QProcessEnvironment variables;
        // Splits at the first equals sign only, so a value may contain one itself. A line that
        // ends in the sign inserts the variable with an empty value, which still counts as set;
        // the row with the empty variable depends on that.
        for (const QString &line : std::as_const(environment))
            variables.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        QCOMPARE(WebEngineStartCheck::canStart({root, variables, arguments, helperFound}), starts);
    }

    // Where the engine looks for its helper program: the variable, when set, names it.
    void webEngineHelperFromTheVariable()
    {
        QTemporaryDir folder;
        const QString helper = folder.filePath(u"QtWebEngineProcess"_s);
        QProcessEnvironment variables;
        variables.insert(u"QTWEBENGINEPROCESS_PATH"_s, helper);
        QVERIFY(!WebEngineStartCheck::helperFoundHere(variables));
        QFile file(helper);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A file that cannot run is no helper.
        QVERIFY(!WebEngineStartCheck::helperFoundHere(variables));
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        QVERIFY(WebEngineStartCheck::helperFoundHere(variables));
    }

    // Events as the web view reports them: "nav URL [frame] [link]", "window URL [user]", "start URL",
    // "finish URL", "fail URL", "http URL", "close".
    void checkoutEvents_data()
    {
        // answers has one entry for each nav event, in order, and true means the load may go on;
        // the other events give no answer. results lists what closeWith sent, handedOver the URLs
        // passed to the browser. errors is compared as none or some, by whether a snack is up at
        // the end.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QStringList>("handedOver");
        const QString success = site + u"/tickets-purchase-success?session_id=cs_1"_s;
        QTest::newRow("upper-case marker") << QStringList {u"nav "_s + site + u"/TICKETS-PURCHASE-SUCCESS"_s}
                                           << QStringList {u"success"_s} << QList<bool> {false} << 0 << QStringList {};
        QTest::newRow("both markers: success")
            << QStringList {u"nav "_s + site + u"/tickets-purchase-cancel/tickets-purchase-success"_s}
            << QStringList {u"success"_s} << QList<bool> {false} << 0 << QStringList {};
        QTest::newRow("-cancelled still cancels")
            << QStringList {u"start "_s + site + u"/tickets-purchase-cancelled"_s} << QStringList {u"cancelled"_s}
            << QList<bool> {} << 0 << QStringList {};
        QTest::newRow("marker on another host ignored")
            << QStringList {u"nav https://checkout.stripe.com/tickets-purchase-success"_s} << QStringList {}
            << QList<bool> {true} << 0 << QStringList {};
        QTest::newRow("marker only in the query ignored")
            << QStringList {u"nav https://hooks.stripe.com/3ds?return="_s + success} << QStringList {}
            << QList<bool> {true} << 0 << QStringList {};
        // Success is reported three times, by nav, start and finish, and must close the page once.
        // After that even a navigation on the site's own host is refused, so the two nav events
        // give false twice.
        QTest::newRow("one result however many events")
            << QStringList {u"nav "_s + success, u"start "_s + success, u"finish "_s + success,
                            u"nav "_s + site + u"/other"_s}
            << QStringList {u"success"_s} << QList<bool> {false, false} << 0 << QStringList {};
        QTest::newRow("close after a result does nothing")
            << QStringList {u"finish "_s + success, u"close"_s} << QStringList {u"success"_s} << QList<bool> {} << 0
            << QStringList {};
        QTest::newRow("close button: dismissed") << QStringList {u"close"_s, u"close"_s} << QStringList {u"dismissed"_s}
                                                 << QList<bool> {} << 0 << QStringList {};
        QTest::newRow("checkout and sub-domains load")
            << QStringList {u"nav https://checkout.stripe.com/c/pay/cs_1"_s, u"nav https://www.paypal.com/x"_s}
            << QStringList {} << QList<bool> {true, true} << 0 << QStringList {};
        // This host only begins with stripe.com, so a match has to be made at the end of the name.
        // The refused load is then reported as failed too, and the error is showing after both
        // events.
        QTest::newRow("outside navigation cancelled")
            << QStringList {u"nav https://stripe.com.evil.example/"_s, u"fail https://stripe.com.evil.example/"_s}
            << QStringList {} << QList<bool> {false} << 1 << QStringList {};
        QTest::newRow("clicked outside link goes to the browser")
            << QStringList {u"nav http://localhost:9/help link"_s} << QStringList {} << QList<bool> {false} << 1
            << QStringList {u"http://localhost:9/help"_s};
        QTest::newRow("plain http off loopback") << QStringList {u"nav http://checkout.stripe.com/x"_s}
                                                 << QStringList {} << QList<bool> {false} << 1 << QStringList {};
        // The host list applies to the main frame, so a frame may load another host without an
        // error. In return a frame has no say over the result, as the next row shows, and the
        // schemes of the row after it are refused in a frame as well.
        QTest::newRow("frames inside the page stay free")
            << QStringList {u"nav https://acs.bank.example/3ds frame"_s} << QStringList {} << QList<bool> {true} << 0
            << QStringList {};
        QTest::newRow("a marker in a frame ignored") << QStringList {u"nav "_s + success + u" frame"_s}
                                                     << QStringList {} << QList<bool> {true} << 0 << QStringList {};
        QTest::newRow("javascript, data and file never load")
            << QStringList {u"nav javascript:alert(1) frame"_s, u"nav data:text/html,x frame"_s,
                            u"nav file:///etc/passwd link"_s}
            << QStringList {} << QList<bool> {false, false, false} << 0 << QStringList {};
        QTest::newRow("load error on a payment host: nothing")
            << QStringList {u"fail https://js.stripe.com/v3"_s, u"http "_s + site + u"/x"_s} << QStringList {}
            << QList<bool> {} << 0 << QStringList {};
        QTest::newRow("load error elsewhere: the error, page open")
            << QStringList {u"http https://cdn.example.net/?ref=stripe.com"_s} << QStringList {} << QList<bool> {} << 1
            << QStringList {};
        QTest::newRow("new window outside")
            << QStringList {u"window https://help.example.net/ user"_s} << QStringList {} << QList<bool> {} << 1
            << QStringList {u"https://help.example.net/"_s};
    }
    void checkoutEvents()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, results);
        QFETCH(QList<bool>, answers);
        QFETCH(int, errors);
        QFETCH(QStringList, handedOver);
        UiKit kit;
        RecordingUrlOpener opener;
        opener.openableSchemes = {u"http"_s, u"https"_s};
        StripeCheckoutWebViewState state;
        state.setPolicy(samplePolicy());
        state.setUiKit(&kit);
        state.setUrlOpener(&opener);
        QStringList closed;
        connect(&state, &StripeCheckoutWebViewState::closeWith, this, [&closed](const QString &r) { closed << r; });
        int shown = 0;
        connect(kit.snackBar(), &SnackBarQueue::changed, this, [&shown, &kit] {
            if (kit.snackBar()->shown())
                ++shown;
        });
        QList<bool> given;
        // Feeds the events to one state in order, as the view would. The first word picks the
        // call, the second is the URL and later words set flags, so a URL in the table must not
        // contain a space. A nav is a main frame load unless the word frame is given. For close
        // there is no second word; value(1) then gives an empty string instead of reading past the
        // end.
        for (const QString &event : std::as_const(events)) {
            const QStringList parts = event.split(u' ');
            const QUrl url(parts.value(1));
            const QString kind = parts.first();
            if (kind == u"nav")
                given << state.navigationRequested(url, !parts.contains(u"frame"_s), parts.contains(u"link"_s));
            else if (kind == u"window")
                state.newWindowRequested(url, parts.contains(u"user"_s));
            else if (kind == u"start")
                state.loadStarted(url);
            else if (kind == u"finish")
                state.loadFinished(url);
            else if (kind == u"fail")
                state.loadFailed(url);
            else if (kind == u"http")
                state.httpError(url);
            else if (kind == u"close")
                state.close();
        }
        QCOMPARE(closed, results);
        QCOMPARE(given, answers);
        // The opener may get a URL after the event call has returned, so this waits until the
        // expected number is there. With none expected, the wait ends at once.
        QVERIFY(waitFor([&opener, &handedOver] { return opener.openedUrls().size() >= handedOver.size(); }));
        QStringList opened;
        for (const QUrl &url : opener.openedUrls())
            opened << url.toString();
        QCOMPARE(opened, handedOver);
        QCOMPARE(kit.snackBar()->shown() ? 1 : 0, errors > 0 ? 1 : 0);
        if (errors > 0)
            QCOMPARE(kit.snackBar()->message(), s().ticketBuyErrorCheckout());
        QCOMPARE(state.finished(), !results.isEmpty());
    }

    // The payment hosts are settings, overridable as the site origin is.
    void policyFollowsTheSettings()
    {
        // The card host comes from the environment, the second payment host and the site from the
        // arguments. A setting replaces the default instead of adding to it: checkout.stripe.com
        // passes with the defaults and is refused here. Sub-domains of a configured host pass, as
        // checkout.pay.example.org does for pay.example.org.
        QProcessEnvironment environment;
        environment.insert(u"REELMONDE_CARD_CHECKOUT_ORIGIN"_s, u"https://pay.example.org"_s);
        QString error;
        const std::optional<AppConfig> config = AppConfig::fromEnvironmentAndArguments(
            environment,
            {u"client"_s, u"--second-payment-origin"_s, u"https://wallet.example"_s, u"--site-origin"_s,
             u"http://127.0.0.1:8080"_s},
            &error);
        QVERIFY2(config, qPrintable(error));
        const CheckoutUrlPolicy policy = CheckoutUrlPolicy::fromConfig(*config);
        QVERIFY(policy.mayLoadMainFrame(QUrl(u"https://checkout.pay.example.org/cs_1"_s)));
        QVERIFY(policy.mayLoadMainFrame(QUrl(u"https://wallet.example/approve"_s)));
        QVERIFY(policy.mayLoadMainFrame(QUrl(u"http://127.0.0.1:8080/checkout/cs_1"_s)));
        QVERIFY(!policy.mayLoadMainFrame(QUrl(u"https://checkout.stripe.com/cs_1"_s)));
        // A marker counts on the site's host. wallet.example may load its pages, but a marker
        // there gives no result, so a payment page cannot report its own success.
        QCOMPARE(policy.markerResult(QUrl(u"http://127.0.0.1:8080/tickets-purchase-success"_s)), Result::Success);
        QVERIFY(!policy.markerResult(QUrl(u"https://wallet.example/tickets-purchase-success"_s)));
        const CheckoutUrlPolicy defaults = CheckoutUrlPolicy::fromConfig(AppConfig::defaults());
        QVERIFY(defaults.mayLoadMainFrame(QUrl(u"https://checkout.stripe.com/c/pay/cs_1"_s)));
        QVERIFY(defaults.mayLoadMainFrame(QUrl(u"https://reelmonde.com/tickets-purchase-success"_s)));
        QVERIFY(!defaults.mayLoadMainFrame(QUrl(u"https://user:pw@checkout.stripe.com/"_s)));
    }

    // The spinner is up before the first event, so it also covers the wait for the first page. A
    // finished load lowers it and the next start raises it again, as happens when the checkout
    // moves from one page to another.
    void spinnerFollowsTheLoads()
    {
        StripeCheckoutWebViewState state;
        state.setPolicy(samplePolicy());
        QVERIFY(state.loading());
        state.loadFinished(QUrl(u"https://checkout.stripe.com/c"_s));
        QVERIFY(!state.loading());
        state.loadStarted(QUrl(u"https://checkout.stripe.com/d"_s));
        QVERIFY(state.loading());
    }
};

REELMONDE_TEST_CASE(TestTicketBuy)
#include "test_ticket_buy.moc"
