/*
 * Drives a client process with text commands while the sample site it talks to lives in this
 * process, so a test can check both what the client shows and what the site received and stored.
 * Each test starts its own client on the site's origin, signs in, opens a page and waits for a
 * control there before reading or clicking. The client's replies are compared as text, mostly in
 * the form "value", control, property, content. Since the client acts on its own time, results are
 * polled with a time limit, and the site's records are compared once the client shows the outcome.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_checkout.h"
#include "doubles/site/sample_site_community.h"
#include "generated/s.h"
#include "support/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = SampleSiteCheckout::Answer;
// addColumn() and QFETCH pass values through Qt's meta-type system, so this nested type has to be
// known there before it can be a test column.
Q_DECLARE_METATYPE(SampleSiteCheckout::Answer)

// The ticket manager in the real client. Buying with the real web view: the member taps the smaller pack and
// pays, cancels or closes the sample site's checkout page; the chip then shows what the site holds, and the
// checkout never reaches the outside host its page links to. Spending: Movie Goer sends tickets to Kino Fan
// after the confirmation, and Cinéfilo redeems the month plan.
class TestE2eTickets : public QObject
{
    Q_OBJECT

private:
    // Owned per test and per data row: init() builds it and cleanup() drops it, so a balance
    // changed by one row is not seen by the next.
    std::unique_ptr<E2eSampleSite> _e2e;

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        // A failed check here makes Qt Test skip the test function, so the tests can use the site
        // without checking again that it started.
        QVERIFY(_e2e->start());
    }

    // The client is a local of the test function and is therefore gone before the site it talks to
    // is destroyed.
    void cleanup() { _e2e.reset(); }

    void buyTheSmallerPack_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closeByHand");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("rereads");
        QTest::addColumn<int>("successSnacks");
        // Paying adds the pack's 100 tickets to the 640 held, giving 740, with one re-read of the
        // member and one success message.
        QTest::newRow("paid") << Answer::Pay << false << u"740"_s << 1 << 1;
        QTest::newRow("cancelled: nothing changes") << Answer::Cancel << false << u"640"_s << 0 << 0;
        // The page is left unanswered, so the close button ends the checkout. The client still
        // asks the site once for the member, but the balance stays at 640 and no success message
        // appears.
        QTest::newRow("closed by hand: a silent re-read") << Answer::Page << true << u"640"_s << 1 << 0;
    }
    void buyTheSmallerPack()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, closeByHand);
        QFETCH(QString, balance);
        QFETCH(int, rereads);
        QFETCH(int, successSnacks);
        // Has to be set before the pack is tapped, because the checkout page may act on it as soon
        // as it is requested.
        _e2e->world().checkout.answer = answer;
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openTicketManager 0"_s), u"value open openTicketManager"_s);
        QVERIFY(client.waitForControl(u"ticketPack_pack_100"_s));
        QCOMPARE(client.command(u"read ticketBalanceNumber text"_s), u"value ticketBalanceNumber text 640"_s);
        // Forgets the requests made while signing in and opening the manager. The counts below,
        // such as 0 re-reads after a cancel, then cover just what follows the tap.
        _e2e->site().clearRequests();

        QVERIFY(client.command(u"click ticketPack_pack_100"_s).startsWith(u"value "_s));
        // The web view asks the site for the checkout page (which may go on to pay or cancel at once).
        QTRY_VERIFY_WITH_TIMEOUT(!_e2e->site().requestsTo(u"/checkout/cs_sample_1"_s).isEmpty(), 20000);
        if (closeByHand) {
            QVERIFY(client.waitForControl(u"stripeCheckoutClose"_s));
            // A tap while the page is still sliding in is not taken; the button is tapped again while it shows.
            const QString shown = u"value stripeCheckoutClose visible true"_s;
            // The wait ends when the button no longer reads as visible, not when a click is
            // answered, so a tap that had no effect leads to another round. The 500 ms pause gives
            // the page time to go before the next tap.
            QVERIFY(waitFor(
                [&client, &shown] {
                    if (client.command(u"read stripeCheckoutClose visible"_s) != shown)
                        return true;
                    client.command(u"click stripeCheckoutClose"_s);
                    letTimePass(500);
                    return false;
                },
                30000));
        }
        // Back on the manager once the checkout has ended.
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read stripeCheckoutClose visible"_s)
                                     != u"value stripeCheckoutClose visible true"_s,
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketBalanceNumber text"_s),
                                  u"value ticketBalanceNumber text "_s + balance, 10000);
        // Counts how often the client asked for the member's record since the requests were
        // cleared: once after paying or closing by hand, not at all after a cancel.
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/me")).size(), rereads, 10000);
        const QString success = u"snack success "_s + S::current()->ticketBuySuccessRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks().count(success), successSnacks, 10000);
        // The site's own record has to agree with the number on screen, so a client that changed
        // just its display would fail here.
        QCOMPARE(_e2e->world().sample.members.constFirst().ticketsCurrent, balance.toInt());
        QVERIFY(_e2e->world().checkout.outside.requests().isEmpty());
        // The return page itself is never loaded: the checkout stops at its address.
        QVERIFY(_e2e->site().requestsTo(u"/tickets-purchase-success"_s).isEmpty());
    }

    // Follows 20 tickets from the form through the confirmation to both members' records: the
    // sender goes from 120 to 100 and the recipient ends with 25.
    void transferToKinofan()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"moviegoer"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openTicketManager 2"_s), u"value open openTicketManager"_s);
        QVERIFY(client.waitForControl(u"ticketTransferRecipient"_s));
        QCOMPARE(client.command(u"read ticketBalanceNumber text"_s), u"value ticketBalanceNumber text 120"_s);
        // The reply to "type" carries the text the control holds afterwards, so this one command
        // both fills the field and proves that the input was taken.
        QCOMPARE(client.command(u"type ticketTransferRecipient kinofan"_s),
                 u"value ticketTransferRecipient text kinofan"_s);
        QCOMPARE(client.command(u"type ticketTransferAmount 20"_s), u"value ticketTransferAmount text 20"_s);
        QVERIFY(client.command(u"click ticketTransferSubmit"_s).startsWith(u"value "_s));
        QVERIFY(client.waitForControl(u"saveButton"_s));
        QCOMPARE(client.command(u"read dialogMessage text"_s),
                 u"value dialogMessage text Send 20 tickets to kinofan (ID 3)?"_s);
        const QString transfer = SiteDouble::apiPath(u"/tickets/transfer");
        // A tap while the dialog is still sliding in is not taken; the button is tapped again while it shows.
        QVERIFY(waitFor(
            [&client, this, &transfer] {
                // Looks for the request before tapping, so no further tap follows once the site
                // has it. The pause after a tap lets the request arrive; a second one would break
                // the count of exactly 1 checked below.
                if (!_e2e->site().requestsTo(transfer).isEmpty())
                    return true;
                client.command(u"click saveButton"_s);
                letTimePass(400);
                return false;
            },
            20000));
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketBalanceNumber text"_s),
                                  u"value ticketBalanceNumber text 100"_s, 10000);
        QCOMPARE(_e2e->site().requestsTo(transfer).size(), 1);
        // The body is compared byte for byte, so the key order, the missing spaces and the amount
        // being a number rather than a string all matter.
        QCOMPARE(_e2e->site().requestsTo(transfer).first().body, R"({"recipient":"kinofan","amount":20})"_ba);
        SampleSiteCommunity &community = _e2e->world().community;
        QCOMPARE(community.memberNamed(u"moviegoer"_s)->ticketsCurrent, 100);
        QCOMPARE(community.memberNamed(u"kinofan"_s)->ticketsCurrent, 25);
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks().count(u"snack success You sent 20 tickets to Kino Fan"_s), 1, 10000);
        // With nothing after the property name the field is empty, which shows that the form was
        // cleared after the transfer.
        QCOMPARE(client.command(u"read ticketTransferAmount text"_s), u"value ticketTransferAmount text"_s);
    }

    void redeemTheMonthPlan()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openTicketManager 1"_s), u"value open openTicketManager"_s);
        QVERIFY(client.waitForControl(u"adsFreePlan_month"_s));
        // The texts expected for this member are Spanish, while those for moviegoer above are
        // English, so the literals cannot be swapped between the tests.
        QCOMPARE(client.command(u"read ticketAdsFreeStatusTitle text"_s),
                 u"value ticketAdsFreeStatusTitle text Publicidad visible"_s);
        QVERIFY(client.command(u"click adsFreePlan_month"_s).startsWith(u"value "_s));
        QVERIFY(client.waitForControl(u"saveButton"_s));
        const QString adsFree = SiteDouble::apiPath(u"/user/ads-free");
        // Looks for a POST in particular, so a request to the same path by another method does not
        // count as redeeming the plan.
        const auto redeemed = [this, &adsFree] {
            const QList<RecordedRequest> sent = _e2e->site().requestsTo(adsFree);
            return std::any_of(sent.cbegin(), sent.cend(), [](const RecordedRequest &r) { return r.method == "POST"; });
        };
        QVERIFY(waitFor(
            [&client, &redeemed] {
                // Checked ahead of the tap, so the dialog's button is left alone once the plan has
                // been redeemed.
                if (redeemed())
                    return true;
                client.command(u"click saveButton"_s);
                letTimePass(400);
                return false;
            },
            20000));
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketAdsFreeStatusTitle text"_s),
                                  u"value ticketAdsFreeStatusTitle text Publicidad desactivada"_s, 10000);
        // value() returns an invalid date when nothing is held under 1, so the check that follows
        // proves that the site stored an end for the plan.
        const QDateTime until = _e2e->world().community.adsFreeUntil.value(1);
        QVERIFY(until.isValid());
        // Going through epoch seconds turns the moment into local time, whatever zone the site's
        // value is in. The day can differ: 23:30 UTC on 31 January is already 01/02 in a zone one
        // hour ahead.
        const QString date = QDateTime::fromSecsSinceEpoch(until.toSecsSinceEpoch()).toString(u"dd/MM/yyyy"_s);
        QCOMPARE(client.command(u"read ticketAdsFreeStatusBody text"_s),
                 u"value ticketAdsFreeStatusBody text Válido hasta el "_s + date);
        // The plan costs 300 tickets here: 640 before, 340 after.
        QCOMPARE(client.command(u"read ticketBalanceNumber text"_s), u"value ticketBalanceNumber text 340"_s);
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks().count(u"snack success Publicidad desactivada"_s), 1, 10000);
    }

    // The page that explains tickets: its two tabs, "Ver planes" opening the manager on its Ads-free tab, and
    // "perfil" opening the member's own profile.
    void howItWorksWalk()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openTicketsHowItWorks"_s), u"value open openTicketsHowItWorks"_s);
        QVERIFY(client.waitForControl(u"ticketsHowItWorksAppBar"_s));
        QVERIFY(client.waitForControl(u"ticketsProfileLink"_s));
        // Kept as one command because it is sent before and after each tab click; index 0 belongs
        // to ticketTab_system and index 1 to ticketTab_rules.
        const QString tab = u"read ticketsHowItWorksContents currentIndex"_s;
        QCOMPARE(client.command(tab), u"value ticketsHowItWorksContents currentIndex 0"_s);

        QVERIFY(client.command(u"click ticketTab_rules"_s).startsWith(u"value "_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.command(tab), u"value ticketsHowItWorksContents currentIndex 1"_s, 10000);
        QVERIFY(client.command(u"click ticketTab_system"_s).startsWith(u"value "_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.command(tab), u"value ticketsHowItWorksContents currentIndex 0"_s, 10000);

        // The fifteenth amount, "Ver planes".
        QCOMPARE(client.command(u"read ticketActionValue@14 text"_s), u"value ticketActionValue@14 text Ver planes"_s);
        // The number after "@" counts from zero among controls of the same name. The text read
        // just before makes sure that 14 still means the intended one.
        QVERIFY(client.command(u"click ticketActionValue@14"_s).startsWith(u"value "_s));
        QVERIFY(client.waitForControl(u"ticketManageAppBar"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketTab_adsFree selected"_s),
                                  u"value ticketTab_adsFree selected true"_s, 10000);

        // Leaves the manager again. Waiting for the profile link afterwards confirms that the
        // explaining page is back before the link is clicked.
        QVERIFY(client.command(u"open popOrGoHome"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"ticketsProfileLink"_s));
        QVERIFY(client.command(u"click ticketsProfileLink"_s).startsWith(u"value "_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/user/cinefilo"_s), 10000);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below, after the class definition.
REELMONDE_TEST_CASE(TestE2eTickets)
#include "test_e2e_tickets.moc"
