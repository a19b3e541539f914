/*
 * Runs the redeeming of ad-free days and the sending of tickets through their controllers, against
 * a site double that keeps its own member records. A tab loads first, and an answer with a balance
 * moves both the shared balance and the signed-in member's record. An action then checks the
 * shared balance, asks through a dialog, sends one POST and adopts the figure in the answer. A
 * transfer without a chosen recipient searches before it asks. Dialog and sheet answers are queued
 * in the fixture, so they must be in place before the call that asks.
 */
#include "support/test_case.h"
#include "tickets_fixture.h"

#include "page/tickets/manager/reelmonde_ads_free_plan.h"
#include "page/tickets/manager/ticket_ads_free_controller.h"
#include "page/tickets/manager/ticket_manage_controller.h"
#include "page/tickets/manager/ticket_transfer_controller.h"
#include "support/fail_on_warnings.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The sample members by login, and the titan the ledger adds.
constexpr int moviegoerId = 2;
// The ids have to match the sample site: the expected sheet and question texts spell out kinofan
// as ID 3, and the tests read and change the site's records by these numbers.
constexpr int kinofanId = 3;

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// The ticket manager's Ads-free and Transfer tabs against the sample site: the plans and their redemption after
// a confirmation, the status card's dates, the transfer's rank gate, form rules, recipient search and pick sheet,
// the confirmation and the one transfer it sends, and how both keep the shared balance; each controller also
// meets a server error, a stale answer, its deletion mid-request and a site that does not answer.
class TestTicketSpendTabs : public QObject
{
    Q_OBJECT

    static const S &s() { return *S::current(); }

    // Holds the fixture and the tab under test. The tab is given pointers to the fixture's kit and
    // shared balance, so it has to die first; the order of the members sees to that and the
    // destructor spells it out. Tests that delete the tab midway reset tab themselves, and the
    // pointer that open() returned is invalid from then on.
    struct AdsFree
    {
        TicketsFixture f;
        std::unique_ptr<TicketAdsFreeController> tab;

        // Wires the tab before start(), which begins the load. A test that needs the load still
        // running passes false. If the wait runs out, qFail records the failure but the pointer is
        // returned all the same, so the test body goes on.
        TicketAdsFreeController *open(bool waitForPlans = true)
        {
            tab = std::make_unique<TicketAdsFreeController>();
            tab->setUiKit(&f.kit);
            tab->setTicketBalance(&f.balance);
            tab->start();
            if (waitForPlans && !waitFor([this] { return !tab->loading(); }))
                QTest::qFail("the plans did not load", __FILE__, __LINE__);
            return tab.get();
        }
        // Redeems plan `index` and waits until the attempt has ended.
        void redeem(int index) { awaitTask(tab->redeemPlan(index)); }
        ~AdsFree() { tab.reset(); }
    };

    // The same arrangement as AdsFree, for the transfer tab. search() waits until searching() has
    // fallen, send() until busy() has, so a send() covers the search, the question and the request
    // together. Both return false when the wait runs out, so callers have to check the result.
    struct Transfer
    {
        TicketsFixture f;
        std::unique_ptr<TicketTransferController> tab;

        TicketTransferController *open(bool waitForStatus = true)
        {
            tab = std::make_unique<TicketTransferController>();
            tab->setUiKit(&f.kit);
            tab->setTicketBalance(&f.balance);
            tab->start();
            if (waitForStatus && !waitFor([this] { return !tab->loading(); }))
                QTest::qFail("the status did not load", __FILE__, __LINE__);
            return tab.get();
        }
        // Types the recipient, presses Enter in it and waits for the search (and its sheet) to end.
        bool search(const QString &text)
        {
            tab->editRecipient(text);
            tab->recipientAccepted();
            return waitFor([this] { return !tab->searching(); });
        }
        // Fills the form, submits, and waits until the submit has ended.
        bool send(const QString &recipient, const QString &amount)
        {
            tab->editRecipient(recipient);
            tab->editAmount(amount);
            tab->submit();
            return waitFor([this] { return !tab->busy(); });
        }
        QList<RecordedRequest> transfers() const { return f.requests(u"/tickets/transfer"); }
        ~Transfer() { tab.reset(); }
    };

private Q_SLOTS:
    void initTestCase() { S::load(u"en"_s); }
    void init() { failOnUnexpectedWarnings(); }

    // Key, page and order are all fixed here. The initial tab is given as a position in this
    // table, so a changed order would change which tab a number opens.
    void managerHasTheThreeTabs()
    {
        QStringList keys;
        for (const TicketManageTab &tab : TicketManageController::tabTable())
            keys << tab.key + u' ' + tab.page;
        QCOMPARE(keys,
                 (QStringList {u"buy TicketBuyPage.qml"_s, u"adsFree TicketAdsFreePage.qml"_s,
                               u"transfer TicketTransferPage.qml"_s}));
    }

    // What the site sends as one plan, and whether the tab lists it (with the cost it shows and compares).
    void plansAsTheSiteSendsThem_data()
    {
        // A cost of -1 marks a plan that must not be listed. A listed plan needs an id that is
        // text and not blank, and a cost and days that are numbers above zero. A fraction is cut,
        // not rounded: 300.9 becomes 300, and balanceAgainstTheCost compares the balance with that
        // figure.
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<int>("cost");
        QTest::newRow("a plan") << QByteArray(R"({"id":"month","cost":300,"days":30})") << 300;
        QTest::newRow("a real cost is cut") << QByteArray(R"({"id":"month","cost":300.9,"days":30})") << 300;
        QTest::newRow("blank id") << QByteArray(R"({"id":"  ","cost":300,"days":30})") << -1;
        QTest::newRow("no id") << QByteArray(R"({"cost":300,"days":30})") << -1;
        QTest::newRow("cost 0") << QByteArray(R"({"id":"month","cost":0,"days":30})") << -1;
        QTest::newRow("negative cost") << QByteArray(R"({"id":"month","cost":-300,"days":30})") << -1;
        QTest::newRow("no cost") << QByteArray(R"({"id":"month","days":30})") << -1;
        QTest::newRow("days 0") << QByteArray(R"({"id":"month","cost":300,"days":0})") << -1;
        QTest::newRow("negative days") << QByteArray(R"({"id":"month","cost":300,"days":-30})") << -1;
        QTest::newRow("no days") << QByteArray(R"({"id":"month","cost":300,"days":null})") << -1;
        QTest::newRow("an id that is no text") << QByteArray(R"({"id":7,"cost":300,"days":30})") << -1;
        QTest::newRow("a cost that is no number") << QByteArray(R"({"id":"month","cost":"300","days":30})") << -1;
        QTest::newRow("no object") << QByteArray(R"("month")") << -1;
    }
    void plansAsTheSiteSendsThem()
    {
        QFETCH(QByteArray, plan);
        QFETCH(int, cost);
        AdsFree t;
        t.f.signIn();
        t.f.site.route("GET", SiteDouble::apiPath(u"/user/ads-free"),
                       ScriptedResponse::json(200, R"({"success":true,"plans":[)" + plan + R"(]})"));
        TicketAdsFreeController *tab = t.open();
        const QVariantList plans = tab->plans();
        QCOMPARE(plans.size(), cost < 0 ? 0 : 1);
        if (cost >= 0)
            QCOMPARE(plans.value(0).toMap().value(u"cost"_s).toInt(), cost);
    }

    // Title and subtitle come from different fields. The year title needs an id that is exactly
    // year in small letters after trimming; YEAR and week both get the month title. The subtitle
    // is built from days and cost, so week still reads 365 days and 3000 tickets here.
    void planTexts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("year, trimmed") << u" year "_s << u"1 año sin anuncios"_s
                                       << u"365 días sin publicidad · 3000 tickets"_s;
        QTest::newRow("YEAR") << u"YEAR"_s << u"1 mes sin anuncios"_s << u"365 días sin publicidad · 3000 tickets"_s;
        QTest::newRow("week") << u"week"_s << u"1 mes sin anuncios"_s << u"365 días sin publicidad · 3000 tickets"_s;
    }
    void planTexts()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const std::optional<ReelmondeAdsFreePlan> plan
            = ReelmondeAdsFreePlan::fromJson({{u"id"_s, id}, {u"cost"_s, 3000}, {u"days"_s, 365}});
        QVERIFY(plan && plan->isValid());
        QCOMPARE(plan->title(s()), title);
        QCOMPARE(plan->subtitle(s()), subtitle);
        QCOMPARE(plan->isYear(), title == s().adsFreePlanYearTitle());
    }

    // A load that brings the member moves the balance to the site's; a failed one leaves what the tabs wrote.
    void loadAndTheSharedBalance_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<int>("plans");
        QTest::addColumn<int>("balance");
        QTest::newRow("the sample site: its member's 700") << ScriptedResponse() << 2 << 700;
        QTest::newRow("refused") << ScriptedResponse::error(500, "internal", "broken") << 0 << 500;
        QTest::newRow("success without plans") << ScriptedResponse::json(200, R"({"success":true})") << 0 << 500;
        QTest::newRow("plans without a member")
            << ScriptedResponse::json(200, R"({"success":true,"plans":[{"id":"month","cost":300,"days":30}]})") << 1
            << 500;
    }
    // An answer with an empty body stands for the sample site's own route, so the first row
    // replaces nothing. Three figures are kept apart: 640 in the member record, 500 in the shared
    // balance and 700 on the site. A load that brings the member turns the first two into 700.
    // Otherwise they stay at 640 and 500, because writing the shared balance does not change the
    // record.
    void loadAndTheSharedBalance()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(int, plans);
        QFETCH(int, balance);
        AdsFree t;
        t.f.signIn();
        // Another tab has written 500 since; the site now holds 700.
        t.f.balance.setValue(500);
        t.f.member().ticketsCurrent = 700;
        if (!answer.body.isEmpty())
            t.f.site.route("GET", SiteDouble::apiPath(u"/user/ads-free"), answer);
        TicketAdsFreeController *tab = t.open();
        QCOMPARE(tab->plans().size(), plans);
        QCOMPARE(tab->balance(), balance);
        QCOMPARE(t.f.balance.value(), balance);
        QCOMPARE(t.f.state->currentUser().ticketsCurrent, balance == 700 ? 700 : 640);
        QVERIFY(t.f.snacks().isEmpty());
    }

    void lostConnectionShowsTheEmptyView()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        AdsFree t;
        t.f.signIn();
        t.f.balance.setValue(500);
        t.f.site.route("GET", SiteDouble::apiPath(u"/user/ads-free"), ScriptedResponse::reset());
        TicketAdsFreeController *tab = t.open();
        QVERIFY(tab->plans().isEmpty());
        QCOMPARE(t.f.balance.value(), 500);
    }

    // The balance the tab holds decides, the cost as the tab reads it (300.9 is 300).
    void balanceAgainstTheCost_data()
    {
        QTest::addColumn<int>("balance");
        QTest::addColumn<bool>("asked");
        QTest::newRow("equal to the cost: asked") << 300 << true;
        QTest::newRow("one less: refused here") << 299 << false;
    }
    // The tab compares before it asks: 300 against a cost of 300 goes on to the question, 299 gets
    // a snack and no dialog. No dialog answer is queued, so the question ends as a cancel. Load
    // and redemption use the same path, so the single request counted there is the load's GET and
    // no POST has followed.
    void balanceAgainstTheCost()
    {
        QFETCH(int, balance);
        QFETCH(bool, asked);
        AdsFree t;
        t.f.signIn();
        t.f.site.route(
            "GET", SiteDouble::apiPath(u"/user/ads-free"),
            ScriptedResponse::json(200, R"({"success":true,"plans":[{"id":"month","cost":300.9,"days":30}]})"));
        TicketAdsFreeController *tab = t.open();
        t.f.balance.setValue(balance);
        t.redeem(0);
        if (asked) {
            QCOMPARE(t.f.dialogs(),
                     QStringList {u"dialog 1 mes sin anuncios: Se descontarán 300 tickets y se añadirán 30 días sin "
                                  u"publicidad"_s});
            QVERIFY(t.f.snacks().isEmpty());
        } else {
            QVERIFY(t.f.dialogs().isEmpty());
            QCOMPARE(t.f.snacks(), QStringList {u"snack -1 No tienes tickets suficientes para este plan"_s});
        }
        // The dialog was cancelled: nothing is sent either way, and the cards stay enabled.
        QVERIFY(t.f.site.requestsTo(SiteDouble::apiPath(u"/user/ads-free")).size() == 1);
        QVERIFY(!tab->redeeming());
    }

    // steps keeps dialogs, loader changes and snacks in one list, so their order is checked as
    // well: question, loader on, loader off, snack. The plan costs 300, and 640 becomes 340
    // because the answer brings the member; successWithoutTheMemberChangesNothingElse shows that
    // the tab does not subtract by itself.
    void redeemingAPlan()
    {
        AdsFree t;
        t.f.signIn();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        t.f.world.community.now = [now] { return now; };
        TicketAdsFreeController *tab = t.open();
        QVERIFY(!tab->adsFree());
        QSignalSpy status(tab, &TicketAdsFreeController::statusChanged);
        t.f.dialogAnswers.push_back(true);
        t.f.site.clearRequests();
        t.redeem(0);
        const QList<RecordedRequest> sent = t.f.requests(u"/user/ads-free");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, "POST"_ba);
        QCOMPARE(sent.first().body, R"({"plan":"month"})"_ba);
        QCOMPARE(t.f.steps,
                 (QStringList {u"dialog 1 mes sin anuncios: Se descontarán 300 tickets y se añadirán 30 días sin "
                               u"publicidad"_s,
                               u"loader on"_s, u"loader off"_s, u"snack 1 Publicidad desactivada"_s}));
        QCOMPARE(tab->balance(), 340);
        QCOMPARE(t.f.balance.value(), 340);
        QCOMPARE(t.f.state->currentUser().ticketsCurrent, 340);
        QVERIFY(tab->adsFree());
        QVERIFY(!status.isEmpty());
        // The site's clock is frozen at now, so the end can be worked out as 30 days later. The
        // trip through whole seconds drops the milliseconds. The card shows the local date, which
        // near midnight can differ from the UTC one. Thirty days is too far off for the countdown,
        // hence the 0 in expiringInDays.
        const QDateTime until = QDateTime::fromSecsSinceEpoch(now.addDays(30).toSecsSinceEpoch(), QTimeZone::utc());
        QCOMPARE(tab->adsFreeUntilText(), until.toLocalTime().toString(u"dd/MM/yyyy"_s));
        QCOMPARE(tab->expiringInDays(), 0);
        QVERIFY(!tab->redeeming());
    }

    // The loaded 640 would not reach for the year plan, so the balance is raised to 3000, and only
    // after open(), because the load writes the site's figure over it. After the refused question
    // the one request on record is the load's, and neither redeeming nor the loader may stay up.
    void cancelSendsNothing()
    {
        AdsFree t;
        t.f.signIn();
        TicketAdsFreeController *tab = t.open();
        // The year plan, within reach now.
        t.f.balance.setValue(3000);
        t.f.dialogAnswers.push_back(false);
        t.redeem(1);
        QCOMPARE(
            t.f.dialogs(),
            QStringList {
                u"dialog 1 año sin anuncios: Se descontarán 3000 tickets y se añadirán 365 días sin publicidad"_s});
        QCOMPARE(t.f.site.requestsTo(SiteDouble::apiPath(u"/user/ads-free")).size(), 1);
        QVERIFY(!tab->redeeming());
        QVERIFY(!t.f.kit.loaderVisible());
    }

    // The answer reports success but has no member in it, so there is no new figure to adopt. The
    // tab must not make one up: the cost of 300 is not subtracted, no end date appears, and the
    // success snack is the only change.
    void successWithoutTheMemberChangesNothingElse()
    {
        AdsFree t;
        t.f.signIn();
        TicketAdsFreeController *tab = t.open();
        t.f.site.route("POST", SiteDouble::apiPath(u"/user/ads-free"),
                       ScriptedResponse::json(200, R"({"success":true})"));
        t.f.dialogAnswers.push_back(true);
        t.redeem(0);
        QCOMPARE(t.f.snacks(), QStringList {u"snack 1 Publicidad desactivada"_s});
        QCOMPARE(tab->balance(), 640);
        QCOMPARE(t.f.balance.value(), 640);
        QVERIFY(!tab->adsFree());
    }

    // The error code picks the text; the message is x in each row and is not shown. Of these codes
    // ads_free_not_enough_tickets has its own text, and the other two share one. The tab's own
    // check has passed with 640 here, so the site still has the last word. A refusal keeps both
    // plans and the balance.
    void refusedRedemption_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("snack");
        QTest::newRow("not enough tickets on the site")
            << ScriptedResponse::error(400, "ads_free_not_enough_tickets", "x")
            << u"No tienes tickets suficientes para este plan"_s;
        QTest::newRow("charge failed") << ScriptedResponse::error(400, "ads_free_charge_failed", "x")
                                       << u"No se pudo completar el canje"_s;
        QTest::newRow("invalid plan") << ScriptedResponse::error(400, "ads_free_invalid_plan", "x")
                                      << u"No se pudo completar el canje"_s;
    }
    void refusedRedemption()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, snack);
        AdsFree t;
        t.f.signIn();
        TicketAdsFreeController *tab = t.open();
        t.f.site.route("POST", SiteDouble::apiPath(u"/user/ads-free"), answer);
        t.f.dialogAnswers.push_back(true);
        t.redeem(0);
        QCOMPARE(t.f.snacks(), QStringList {u"snack -1 "_s + snack});
        QCOMPARE(tab->plans().size(), 2);
        QCOMPARE(t.f.balance.value(), 640);
        QVERIFY(!tab->redeeming());
        QVERIFY(!t.f.kit.loaderVisible());
    }

    // The status card against the tab's clock.
    void statusCard_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("expiring");
        // Days left are rounded up, and the countdown is shown for the last seven. Here 601200
        // seconds are about 6.96 days and give 7. 604801 seconds are one second over seven days,
        // would round up to 8, and so give 0. 129600 seconds are 1.5 days and give 2.
        QTest::newRow("6 days 23 hours: 7 days") << qint64(6 * 86400 + 23 * 3600) << true << 7;
        QTest::newRow("7 days 1 second: no line") << qint64(7 * 86400 + 1) << true << 0;
        QTest::newRow("a day and a half: 2 days") << qint64(36 * 3600) << true << 2;
        QTest::newRow("in the past: inactive") << qint64(-60) << false << 0;
        QTest::newRow("none: inactive") << qint64(0) << false << 0;
    }
    void statusCard()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, active);
        QFETCH(int, expiring);
        AdsFree t;
        t.f.signIn();
        TicketAdsFreeController *tab = t.open();
        // A fixed clock keeps the limits of the table exact to the second. At 21:30 UTC the local
        // date may already be the next one, which is why the expected text goes through
        // toLocalTime().
        const QDateTime now(QDate(2026, 3, 10), QTime(21, 30), QTimeZone::utc());
        tab->setClock([now] { return now; });
        ReelmondeUser member = t.f.state->currentUser();
        member.adsFreeUntil = secondsLeft == 0 ? QDateTime() : now.addSecs(secondsLeft);
        QSignalSpy status(tab, &TicketAdsFreeController::statusChanged);
        t.f.state->setCurrentUser(member);
        QCOMPARE(status.count(), 1);
        QCOMPARE(tab->adsFree(), active);
        QCOMPARE(tab->expiringInDays(), expiring);
        QCOMPARE(tab->adsFreeUntilText(),
                 active ? member.adsFreeUntil.toLocalTime().toString(u"dd/MM/yyyy"_s) : QString());
    }

    void adsFreeTabFollowsTheSharedBalance()
    {
        AdsFree t;
        t.f.signIn();
        TicketAdsFreeController *tab = t.open();
        t.f.balance.setValue(299);
        QCOMPARE(tab->balance(), 299);
        t.redeem(0);
        QCOMPARE(t.f.snacks(), QStringList {u"snack -1 No tienes tickets suficientes para este plan"_s});
    }

    // The four ways a request goes wrong, for the Ads-free tab.
    void adsFreeServerErrorOnReloadKeepsTheBalance()
    {
        AdsFree t;
        t.f.signIn();
        TicketAdsFreeController *tab = t.open();
        QCOMPARE(tab->plans().size(), 2);
        t.f.balance.setValue(600);
        t.f.site.route("GET", SiteDouble::apiPath(u"/user/ads-free"), ScriptedResponse::error(503, "down", "down"));
        awaitTask(tab->load());
        QVERIFY(tab->plans().isEmpty());
        QCOMPARE(t.f.balance.value(), 600);
        QCOMPARE(t.f.state->currentUser().ticketsCurrent, 640);
    }

    // Two loads overlap: the first answer is held for 300 ms, the second comes at once. The 500 ms
    // pause lets the late one in, and it must not replace the newer list. The route may change
    // only after the first request has reached the site; otherwise both loads would get the quick
    // answer.
    void adsFreeStaleLoadIsDropped()
    {
        AdsFree t;
        t.f.signIn();
        t.f.site.route(
            "GET", SiteDouble::apiPath(u"/user/ads-free"),
            ScriptedResponse::json(200, R"({"success":true,"plans":[{"id":"old","cost":1,"days":1}]})").after(300ms));
        TicketAdsFreeController *tab = t.open(false);
        QVERIFY(t.f.site.waitForRequests(1));
        t.f.site.route("GET", SiteDouble::apiPath(u"/user/ads-free"),
                       ScriptedResponse::json(200, R"({"success":true,"plans":[{"id":"new","cost":2,"days":2}]})"));
        awaitTask(tab->load());
        reelmonde::test::letTimePass(500);
        QCOMPARE(tab->plans().size(), 1);
        QCOMPARE(tab->plans().first().toMap().value(u"id"_s), QVariant(u"new"_s));
    }

    void adsFreeDeletedMidRequest_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("load") << "GET"_ba;
        QTest::newRow("redemption") << "POST"_ba;
    }
    // For the redemption the tab is opened first, as there must be a plan to redeem. The log is
    // then cleared, so the one request waited for is the POST. The slow answer is a success, so a
    // snack after the reset would show that the deleted tab had still acted on it.
    void adsFreeDeletedMidRequest()
    {
        QFETCH(QByteArray, method);
        AdsFree t;
        t.f.signIn();
        const bool load = method == "GET";
        if (!load)
            t.open();
        t.f.site.route(method, SiteDouble::apiPath(u"/user/ads-free"),
                       ScriptedResponse::json(200, R"({"success":true,"plans":[]})").after(200ms));
        t.f.site.clearRequests();
        if (load) {
            t.open(false);
        } else {
            t.f.dialogAnswers.push_back(true);
            t.tab->redeem(0);
        }
        QVERIFY(t.f.site.waitForRequests(1));
        t.tab.reset();
        // The blocking loader goes with the tab that showed it.
        QVERIFY(!t.f.kit.loaderVisible());
        reelmonde::test::letTimePass(400);
        QVERIFY(t.f.snacks().isEmpty());
    }

    void adsFreeTimeOut_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("load") << "GET"_ba;
        QTest::newRow("redemption") << "POST"_ba;
    }
    // A reload that times out leaves an empty list and shows no snack, while a redemption that
    // times out keeps both plans and shows the network text. The 50 ms limit is set after open(),
    // so the first load still runs with the normal one.
    void adsFreeTimeOut()
    {
        QFETCH(QByteArray, method);
        AdsFree t;
        t.f.signIn();
        const bool load = method == "GET";
        TicketAdsFreeController *tab = t.open();
        t.f.site.route(method, SiteDouble::apiPath(u"/user/ads-free"), ScriptedResponse::hang());
        tab->setRequestTimeout(50ms);
        if (load) {
            tab->reload();
        } else {
            t.f.dialogAnswers.push_back(true);
            tab->redeem(0);
            // redeeming may not be up yet when redeem() returns, because the question comes first.
            // Without this wait the next one could be met before the request had started, and the
            // checks would run too early.
            QVERIFY(waitFor([tab] { return tab->redeeming(); }));
        }
        QVERIFY(waitFor([tab] { return !tab->loading() && !tab->redeeming(); }));
        QVERIFY(!t.f.kit.loaderVisible());
        QCOMPARE(tab->plans().size(), load ? 0 : 2);
        QCOMPARE(t.f.snacks(), load ? QStringList {} : QStringList {u"snack -1 "_s + s().errorApiNetwork()});
    }

    // The amount's rule against a balance of 120.
    void amountRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Empty text, 0 and a number that does not fit into 64 bits are not valid amounts; a valid
        // one above the balance gets the other message. 9223372036854775807 is the largest signed
        // 64-bit value, so it is read and then found too high, while one more cannot be read. 007
        // reads as 7. An empty message means the amount is accepted.
        QTest::newRow("empty") << u""_s << u"Enter a valid amount (minimum 1)"_s;
        QTest::newRow("0") << u"0"_s << u"Enter a valid amount (minimum 1)"_s;
        QTest::newRow("one above the balance") << u"121"_s << u"You do not have enough tickets"_s;
        QTest::newRow("the balance") << u"120"_s << u""_s;
        QTest::newRow("leading zeros") << u"007"_s << u""_s;
        QTest::newRow("the largest 64-bit number") << u"9223372036854775807"_s << u"You do not have enough tickets"_s;
        QTest::newRow("beyond 64 bits") << u"9223372036854775808"_s << u"Enter a valid amount (minimum 1)"_s;
    }
    void amountRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(TicketTransferController::amountRuleMessage(text, 120), message);
    }

    // The fields correct input while it is typed instead of reporting it. What is not a digit
    // falls out of the amount, so 1a2 3 becomes 123. The recipient is cut at 40 characters, so 41
    // become 40.
    void fieldsTakeWhatTheyMay()
    {
        TicketTransferController tab;
        tab.editAmount(u"1a2 3"_s);
        QCOMPARE(tab.amountText(), u"123"_s);
        tab.editRecipient(QString(41, u'x'));
        QCOMPARE(tab.recipientText(), QString(40, u'x'));
    }

    // Who may reach the form: the member record decides before any request.
    void rankGate_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("novato") << u"kinofan"_s;
        QTest::newRow("aficionado") << u"cinefilo"_s;
        QTest::newRow("signed out") << QString();
    }
    // The rank in the member record is enough to refuse, so the site sees no request at all, not
    // even for the status. Being signed out is handled like too low a rank and gives the same
    // text. open() still returns, because loading has to end here too.
    void rankGate()
    {
        QFETCH(QString, login);
        Transfer t;
        if (!login.isEmpty())
            t.f.signIn(login);
        TicketTransferController *tab = t.open();
        QVERIFY(tab->blocked());
        QVERIFY(!tab->canTransfer());
        QCOMPARE(tab->errorMessage(), u"You need the Legend rank to access this"_s);
        QVERIFY(t.f.site.requests().isEmpty());
    }

    void siteRefusals_data()
    {
        QTest::addColumn<ScriptedResponse>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("the refusal switch: the general text") << ScriptedResponse() << s().errorApiGeneric();
        QTest::newRow("a rank below the one required") << ScriptedResponse::json(
            200, R"({"success":true,"can_transfer":false,"rank_slug":"maestro","required_rank_slug":"titan"})")
                                                       << u"You need the Titan rank to access this"_s;
        QTest::newRow("a rank the ladder does not know")
            << ScriptedResponse::json(200, R"({"success":true,"can_transfer":false,"rank_slug":""})")
            << s().errorApiGeneric();
    }
    // moviegoer passes the tab's own rank gate, so here the refusal comes from the site's status.
    // The text names a rank when the answer has a known rank below the required one, as with
    // maestro and titan. With the refusal switch alone, or with a blank rank, it is the general
    // one. An empty body again leaves the sample route in place.
    void siteRefusals()
    {
        QFETCH(ScriptedResponse, status);
        QFETCH(QString, message);
        Transfer t;
        t.f.world.community.refuseTransfers = true;
        if (!status.body.isEmpty())
            t.f.site.route("GET", SiteDouble::apiPath(u"/tickets/transfer/status"), status);
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        QVERIFY(tab->blocked());
        QVERIFY(!tab->canTransfer());
        QCOMPARE(tab->errorMessage(), message);
    }

    // A failed request is not a refusal. blocked stays false, so a page can tell an error from a
    // rank gate, although canTransfer is false in both cases. The balance keeps the member's 120.
    void failedStatusShowsTheErrorView()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        t.f.site.route("GET", SiteDouble::apiPath(u"/tickets/transfer/status"),
                       ScriptedResponse::error(500, "internal", "broken"));
        TicketTransferController *tab = t.open();
        QVERIFY(!tab->blocked());
        QVERIFY(!tab->canTransfer());
        QCOMPARE(tab->errorMessage(), s().errorApiServer());
        QCOMPARE(t.f.balance.value(), 120);
    }

    // The status brings the site's balance into the shared one and the member record.
    void statusTakesTheSiteBalance()
    {
        // The site's record is raised from 120 to 150 after the sign-in, so the client still holds
        // the old figure and the status answer has to bring the new one. The test also shows that
        // moviegoer may transfer without being offered the historical choice.
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        t.f.member(moviegoerId).ticketsCurrent = 150;
        TicketTransferController *tab = t.open();
        QVERIFY(tab->canTransfer());
        QVERIFY(!tab->canApplyToHistorical());
        QCOMPARE(tab->balance(), 150);
        QCOMPARE(t.f.balance.value(), 150);
        QCOMPARE(t.f.state->currentUser().ticketsCurrent, 150);
    }

    // Three blanks count as empty. Both messages come from the same submit, so checking does not
    // stop at the first field, and not even a search is sent. Editing the recipient then clears
    // its own message and leaves the one for the amount.
    void blanksAreRequired()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        t.f.site.clearRequests();
        QVERIFY(t.send(u"   "_s, u""_s));
        QCOMPARE(tab->recipientError(), u"This field is required"_s);
        QCOMPARE(tab->amountError(), u"Enter a valid amount (minimum 1)"_s);
        QVERIFY(t.f.site.requests().isEmpty());
        // Typing again clears the field's message until the next submit.
        tab->editRecipient(u"k"_s);
        QVERIFY(tab->recipientError().isEmpty());
        QCOMPARE(tab->amountError(), u"Enter a valid amount (minimum 1)"_s);
    }

    // Searches as the titan, who may transfer: the typed text, the members of the sheet, and who is chosen.
    void recipientSearch_data()
    {
        // chosen is the id taken, or 0 for nobody; pick is the row taken in the sheet, and an
        // invalid one dismisses it. A name equal to the typed text, whatever its capitals, is
        // chosen without a sheet, and the field takes the site's spelling. A single match that is
        // not equal still opens the sheet, so that the member confirms who is meant. When nobody
        // is chosen, the typed text stays in the field.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QVariant>("pick");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("snacks");
        const QStringList none;
        QTest::newRow("the user name in other capitals: chosen at once")
            << u"Moviegoer"_s << QString() << QVariant() << moviegoerId << u"moviegoer"_s << none;
        QTest::newRow("one match that is not the name: the sheet")
            << u"kino"_s << u"sheet Members: kinofan ID 3"_s << QVariant(0) << kinofanId << u"kinofan"_s << none;
        QTest::newRow("three matches: the sheet")
            << u"o"_s << u"sheet Members: cinefilo ID 1, moviegoer ID 2, kinofan ID 3"_s << QVariant(2) << kinofanId
            << u"kinofan"_s << none;
        QTest::newRow("the sheet dismissed: nothing chosen")
            << u"o"_s << u"sheet Members: cinefilo ID 1, moviegoer ID 2, kinofan ID 3"_s << QVariant() << 0 << u"o"_s
            << none;
        // The signed-in member is never offered as its own recipient.
        QTest::newRow("the member among the matches: left out")
            << u"cine"_s << u"sheet Members: cinefilo ID 1"_s << QVariant(0) << 1 << u"cinefilo"_s << none;
        QTest::newRow("only the member itself: refused")
            << u"cinemaven"_s << QString() << QVariant() << 0 << u"cinemaven"_s
            << QStringList {u"snack -1 You cannot transfer tickets to yourself"_s};
        QTest::newRow("no match") << u"nobody"_s << QString() << QVariant() << 0 << u"nobody"_s
                                  << QStringList {u"snack -1 User not found"_s};
    }
    void recipientSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sheet);
        QFETCH(QVariant, pick);
        QFETCH(int, chosen);
        QFETCH(QString, field);
        QFETCH(QStringList, snacks);
        Transfer t;
        t.f.signIn(u"cinemaven"_s);
        TicketTransferController *tab = t.open();
        QVERIFY(tab->canTransfer());
        if (!sheet.isEmpty())
            t.f.sheetAnswers.push_back(pick);
        QSignalSpy focus(tab, &TicketTransferController::amountFocusRequested);
        t.f.site.clearRequests();
        QVERIFY(t.search(typed));
        const QList<RecordedRequest> searches = t.f.requests(u"/users");
        QCOMPARE(searches.size(), 1);
        // The text goes to the site as it was typed, capitals included. One page of 30 is asked
        // for, the same number that sheetOffersAtMostThirty sets as the limit of the sheet.
        QCOMPARE(
            searches.first().query,
            (QList<std::pair<QString, QString>> {{u"page"_s, u"1"_s}, {u"per_page"_s, u"30"_s}, {u"search"_s, typed}}));
        QCOMPARE(t.f.steps.filter(QRegularExpression(u"^sheet "_s)),
                 sheet.isEmpty() ? QStringList() : QStringList {sheet});
        QCOMPARE(tab->selectedRecipientId(), chosen);
        QCOMPARE(tab->recipientText(), field);
        QCOMPARE(t.f.snacks(), snacks);
        QCOMPARE(focus.count(), 1);
    }

    // A search that fails ends like one without a match: the same snack and nobody chosen. The
    // server's error text is not shown here, unlike for a failed status.
    void failedSearchFindsNobody()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        t.f.site.route("GET", SiteDouble::apiPath(u"/users"), ScriptedResponse::error(500, "internal", "broken"));
        QVERIFY(t.search(u"kinofan"_s));
        QCOMPARE(tab->selectedRecipientId(), 0);
        QCOMPARE(t.f.snacks(), QStringList {u"snack -1 User not found"_s});
    }

    void sheetOffersAtMostThirty()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        QJsonArray users;
        // Forty users with ids 100 to 139, more than the request asks for, so the tab has to cut
        // the list itself and keep its order. Row 29 is the last of the 30 offered and belongs to
        // id 129.
        for (int id = 100; id < 140; ++id)
            users.append(QJsonObject {{u"id"_s, id}, {u"username"_s, QString(u"fan"_s + QString::number(id))}});
        t.f.site.route("GET", SiteDouble::apiPath(u"/users"),
                       ScriptedResponse::json(200, QJsonObject {{u"users"_s, users}}));
        t.f.sheetAnswers.push_back(29);
        QVERIFY(t.search(u"fan"_s));
        QCOMPARE(t.f.sheets.size(), 1);
        QVERIFY(t.f.sheets.first());
        QCOMPARE(t.f.sheets.first()->options().value(u"members"_s).toList().size(), 30);
        QCOMPARE(tab->selectedRecipientId(), 129);
    }

    // A choice belongs to the text it was made for. Removing one letter drops id 3 at once, so a
    // submit cannot go to a member whose name no longer stands in the field. The submit searches
    // for kinofa, gets its one match in a sheet, and sends the full name chosen there instead of
    // the typed text.
    void editingClearsTheChoice()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        QVERIFY(t.search(u"kinofan"_s));
        QCOMPARE(tab->selectedRecipientId(), kinofanId);
        tab->editRecipient(u"kinofa"_s);
        QCOMPARE(tab->selectedRecipientId(), 0);
        // The next submit searches again, and the sheet's choice is sent.
        t.f.site.clearRequests();
        t.f.sheetAnswers.push_back(0);
        t.f.dialogAnswers.push_back(true);
        QVERIFY(t.send(u"kinofa"_s, u"5"_s));
        QCOMPARE(t.f.requests(u"/users").size(), 1);
        QCOMPARE(t.transfers().size(), 1);
        QCOMPARE(bodyOf(t.transfers().first()).value(u"recipient"_s).toString(), u"kinofan"_s);
        tab->clearRecipient();
        QVERIFY(tab->recipientText().isEmpty());
        QCOMPARE(tab->selectedRecipientId(), 0);
    }

    // Moviegoer sends to Kino Fan: the question names amount, user name and id, and the site's answer moves
    // the balance; the amount empties and the recipient stays.
    void transferring_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("sent");
        QTest::newRow("20") << u"20"_s << 20;
        QTest::newRow("the whole balance") << u"120"_s << 120;
        QTest::newRow("007 goes as 7") << u"007"_s << 7;
    }
    // send() submits with no recipient chosen, so the search is part of the submit, and the exact
    // name needs no sheet. The amount is handled as a number: 007 asks for, sends and reports 7.
    // With 20, moviegoer goes from 120 to 100 and kinofan from 5 to 25. The whole balance may be
    // sent, which leaves 0.
    void transferring()
    {
        QFETCH(QString, amount);
        QFETCH(int, sent);
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        t.f.dialogAnswers.push_back(true);
        t.f.site.clearRequests();
        QVERIFY(t.send(u"kinofan"_s, amount));
        QCOMPARE(t.f.dialogs(), QStringList {u"dialog Transfer: Send %1 tickets to kinofan (ID 3)?"_s.arg(sent)});
        QCOMPARE(t.transfers().size(), 1);
        QCOMPARE(t.transfers().first().body,
                 QByteArray(R"({"recipient":"kinofan","amount":)" + QByteArray::number(sent) + "}"));
        QCOMPARE(t.f.snacks(), QStringList {u"snack 1 You sent %1 tickets to Kino Fan"_s.arg(sent)});
        QCOMPARE(tab->balance(), 120 - sent);
        QCOMPARE(t.f.balance.value(), 120 - sent);
        QCOMPARE(t.f.state->currentUser().ticketsCurrent, 120 - sent);
        QCOMPARE(t.f.member(kinofanId).ticketsCurrent, 5 + sent);
        QVERIFY(tab->amountText().isEmpty());
        QCOMPARE(tab->recipientText(), u"kinofan"_s);
        QCOMPARE(tab->selectedRecipientId(), kinofanId);
    }

    void successNamesTheLoginWithoutADisplayName()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        t.open();
        t.f.site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"),
                       ScriptedResponse::json(200, R"({"success":true,"amount":5,"ticket_balance":115,
                           "recipient_login":" kinofan ","recipient_display_name":"  "})"));
        t.f.dialogAnswers.push_back(true);
        QVERIFY(t.send(u"kinofan"_s, u"5"_s));
        QCOMPARE(t.f.snacks(), QStringList {u"snack 1 You sent 5 tickets to kinofan"_s});
        QCOMPARE(t.f.balance.value(), 115);
    }

    void cancelSendsNoTransfer()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        t.f.dialogAnswers.push_back(false);
        QVERIFY(t.send(u"kinofan"_s, u"20"_s));
        QCOMPARE(t.f.dialogs().size(), 1);
        QVERIFY(t.transfers().isEmpty());
        QCOMPARE(tab->amountText(), u"20"_s);
        QCOMPARE(t.f.balance.value(), 120);
    }

    // Enter twice in the amount field (or the button then Enter): one search, one question, one transfer.
    void submittingTwiceSendsOnce()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        // The answer takes 150 ms so that the third submit can meet a transfer in progress. Two
        // dialog answers are queued on purpose: with one, a wrongly asked second question would
        // end as a cancel, and the number of transfers would still be 1.
        t.f.site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"),
                       ScriptedResponse::json(200, R"({"success":true,"ticket_balance":100})").after(150ms));
        t.f.dialogAnswers.push_back(true);
        t.f.dialogAnswers.push_back(true);
        t.f.site.clearRequests();
        tab->editRecipient(u"kinofan"_s);
        tab->editAmount(u"20"_s);
        tab->submit();
        tab->submit();
        // Waits for the point where the search is over and the submit is not. A third submit now
        // has to be stopped by the running submit itself, since there is no search left that could
        // hold it back.
        QVERIFY(waitFor([tab] { return tab->submitting() && !tab->searching(); }));
        tab->submit();
        QVERIFY(waitFor([tab] { return !tab->busy(); }));
        QCOMPARE(t.f.requests(u"/users").size(), 1);
        QCOMPARE(t.f.dialogs().size(), 1);
        QCOMPARE(t.transfers().size(), 1);
    }

    // A submit while the search of leaving the field still runs waits for that search.
    void submitWaitsForTheRunningSearch()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        t.f.dialogAnswers.push_back(true);
        t.f.site.clearRequests();
        tab->editRecipient(u"kinofan"_s);
        tab->editAmount(u"20"_s);
        tab->recipientLeft();
        QVERIFY(tab->searching());
        tab->submit();
        QVERIFY(waitFor([tab] { return !tab->busy(); }));
        QCOMPARE(t.f.requests(u"/users").size(), 1);
        QCOMPARE(t.transfers().size(), 1);
    }

    void historicalChoice_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<bool>("sent");
        QTest::newRow("offered and on") << u"cinemaven"_s << true << true << true;
        QTest::newRow("offered and off") << u"cinemaven"_s << true << false << false;
        QTest::newRow("not offered") << u"moviegoer"_s << false << true << false;
    }
    // The switch has an effect only where the status offers the choice; for moviegoer, setting it
    // leaves it off. When it is off the key is left out of the body instead of being sent as
    // false. With the key, the 10 tickets also raise kinofan's ticketsTotal from 30 to 40; without
    // it the total stays 30.
    void historicalChoice()
    {
        QFETCH(QString, login);
        QFETCH(bool, offered);
        QFETCH(bool, switchedOn);
        QFETCH(bool, sent);
        Transfer t;
        t.f.signIn(login);
        TicketTransferController *tab = t.open();
        QCOMPARE(tab->canApplyToHistorical(), offered);
        tab->setApplyToHistorical(switchedOn);
        QCOMPARE(tab->applyToHistorical(), offered && switchedOn);
        t.f.dialogAnswers.push_back(true);
        QVERIFY(t.send(u"kinofan"_s, u"10"_s));
        QCOMPARE(t.transfers().size(), 1);
        const QJsonObject body = bodyOf(t.transfers().first());
        QCOMPARE(body.contains(u"apply_to_historical"_s), sent);
        if (sent)
            QCOMPARE(body.value(u"apply_to_historical"_s), QJsonValue(true));
        QCOMPARE(t.f.member(kinofanId).ticketsTotal, 30 + (sent ? 10 : 0));
    }

    void refusedTransfer_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("snack");
        QTest::newRow("to oneself, by the site")
            << u"kinofan"_s << ScriptedResponse::error(400, "transfer_to_self", "x")
            << u"You cannot transfer tickets to yourself"_s;
        QTest::newRow("recipient gone") << u"kinofan"_s << ScriptedResponse::error(404, "recipient_not_found", "x")
                                        << u"Recipient user not found"_s;
        QTest::newRow("not enough on the site")
            << u"kinofan"_s << ScriptedResponse::error(400, "insufficient_balance", "x")
            << u"You do not have enough tickets"_s;
    }
    // The tab's own checks have passed, so the one transfer is sent and the site refuses it. The
    // error code picks the text. Both fields keep their content, unlike after a success, which
    // empties the amount, so the member can correct it and send again. The balance stays 120.
    void refusedTransfer()
    {
        QFETCH(QString, recipient);
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, snack);
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        if (!answer.body.isEmpty())
            t.f.site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"), answer);
        t.f.dialogAnswers.push_back(true);
        QVERIFY(t.send(recipient, u"20"_s));
        QCOMPARE(t.transfers().size(), 1);
        QCOMPARE(t.f.snacks(), QStringList {u"snack -1 "_s + snack});
        QCOMPARE(tab->amountText(), u"20"_s);
        QCOMPARE(tab->recipientText(), recipient);
        QCOMPARE(t.f.balance.value(), 120);
        QVERIFY(!tab->busy());
    }

    // A submit to oneself stops before the site: the member's own name finds only the member.
    void transferToOneselfIsNotSent()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        QVERIFY(t.send(u"moviegoer"_s, u"20"_s));
        QCOMPARE(t.transfers().size(), 0);
        QCOMPARE(t.f.snacks(), QStringList {u"snack -1 You cannot transfer tickets to yourself"_s});
        QCOMPARE(tab->selectedRecipientId(), 0);
        QCOMPARE(t.f.balance.value(), 120);
    }

    void transferTabFollowsTheSharedBalance()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        t.f.balance.setValue(50);
        QCOMPARE(tab->balance(), 50);
        QVERIFY(t.send(u"kinofan"_s, u"60"_s));
        QCOMPARE(tab->amountError(), u"You do not have enough tickets"_s);
        QVERIFY(t.transfers().isEmpty());
    }

    // The four ways a request goes wrong, for the Transfer tab (the server error is failedStatusShowsTheErrorView
    // and refusedTransfer above).
    void transferStaleSearchIsDropped()
    {
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        TicketTransferController *tab = t.open();
        // routeOnce makes only the first search slow; the second one gets the sample site's quick
        // answer. The two requests waited for below are the status of open() and this slow search,
        // which must be on its way before the text changes.
        t.f.site.routeOnce("GET", SiteDouble::apiPath(u"/users"),
                           ScriptedResponse::json(200, R"({"users":[{"id":1,"username":"cinefilo"}]})").after(300ms));
        tab->editRecipient(u"cinefilo"_s);
        tab->recipientLeft();
        QVERIFY(t.f.site.waitForRequests(2));
        tab->editRecipient(u"kinofan"_s);
        // Editing gives up the running search without waiting for its answer. When the answer for
        // cinefilo comes in after 300 ms, it must neither replace kinofan nor show a snack; the
        // 500 ms pause gives it time to arrive before the checks.
        QVERIFY(!tab->searching());
        QVERIFY(t.search(u"kinofan"_s));
        reelmonde::test::letTimePass(500);
        QCOMPARE(tab->selectedRecipientId(), kinofanId);
        QCOMPARE(tab->recipientText(), u"kinofan"_s);
        QVERIFY(t.f.snacks().isEmpty());
    }

    void transferDeletedMidRequest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("status") << u"/tickets/transfer/status"_s;
        QTest::newRow("search") << u"/users"_s;
        QTest::newRow("transfer") << u"/tickets/transfer"_s;
    }
    // One body serves all three routes. Its ticket_balance of 1 is far from the 120 held, so a
    // changed balance would show that the deleted tab had still used the answer. The transfer row
    // needs the exact name kinofan, which goes on to the question without a sheet; for the search
    // row part of a name is enough.
    void transferDeletedMidRequest()
    {
        QFETCH(QString, path);
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        const bool status = path == u"/tickets/transfer/status";
        if (!status)
            t.open();
        t.f.site.route(path == u"/tickets/transfer" ? "POST" : "GET", SiteDouble::apiPath(path),
                       ScriptedResponse::json(200, R"({"success":true,"users":[],"ticket_balance":1})").after(200ms));
        t.f.site.clearRequests();
        if (status) {
            t.open(false);
        } else {
            t.f.dialogAnswers.push_back(true);
            t.tab->editRecipient(path == u"/users" ? u"kino"_s : u"kinofan"_s);
            t.tab->editAmount(u"5"_s);
            t.tab->submit();
        }
        // Looks for the row's own path instead of counting requests: the transfer row sends its
        // search first, and a count of one would already be met by that.
        QVERIFY(waitFor([&t, &path] { return !t.f.requests(path).isEmpty(); }));
        t.tab.reset();
        reelmonde::test::letTimePass(400);
        QVERIFY(t.f.snacks().isEmpty());
        QCOMPARE(t.f.balance.value(), 120);
    }

    void transferTimeOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("status") << u"/tickets/transfer/status"_s << QStringList {};
        QTest::newRow("search") << u"/users"_s << QStringList {u"snack -1 User not found"_s};
        QTest::newRow("transfer") << u"/tickets/transfer"_s << QStringList {u"snack -1 "_s + s().errorApiNetwork()};
    }
    // The three requests report a missing answer in different ways. A status puts the network text
    // into errorMessage and shows no snack, a search ends as if nobody had matched, and a transfer
    // shows the network text as a snack. In each case busy and searching must fall, or the form
    // would stay locked.
    void transferTimeOut()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, snacks);
        Transfer t;
        t.f.signIn(u"moviegoer"_s);
        const bool status = path == u"/tickets/transfer/status";
        t.f.site.route(path == u"/tickets/transfer" ? "POST" : "GET", SiteDouble::apiPath(path),
                       ScriptedResponse::hang());
        TicketTransferController *tab = t.open(false);
        if (status) {
            tab->setRequestTimeout(50ms);
            QVERIFY(waitFor([tab] { return !tab->loading(); }));
            QVERIFY(!tab->canTransfer());
            QVERIFY(!tab->blocked());
            QCOMPARE(tab->errorMessage(), s().errorApiNetwork());
        } else {
            QVERIFY(waitFor([tab] { return !tab->loading(); }));
            QVERIFY(tab->canTransfer());
            // Only now: a short guard on the status load would fire on a slow machine before its answer.
            tab->setRequestTimeout(50ms);
            t.f.dialogAnswers.push_back(true);
            QVERIFY(t.send(u"kinofan"_s, u"5"_s));
        }
        QVERIFY(!tab->busy());
        QVERIFY(!tab->searching());
        QCOMPARE(t.f.snacks(), snacks);
    }
};

REELMONDE_TEST_CASE(TestTicketSpendTabs)
#include "test_ticket_spend_tabs.moc"
