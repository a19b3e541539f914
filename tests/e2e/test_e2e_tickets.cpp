#include "client_process.h"
#include "e2e_sample_site.h"

#include "doubles/sample_site.h"
#include "doubles/sample_site_checkout.h"
#include "doubles/task_wait.h"
#include "generated/s.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = SampleSiteCheckout::Answer;
Q_DECLARE_METATYPE(SampleSiteCheckout::Answer)

// Buying tickets in the real client with the real web view: the member opens the ticket manager, taps the
// smaller pack and pays, cancels or closes the sample site's checkout page; the chip then shows what the site
// holds. The checkout never reaches the outside host its page links to.
class TestE2eTickets : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void buyTheSmallerPack_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closeByHand");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("rereads");
        QTest::addColumn<int>("successSnacks");
        QTest::newRow("paid") << Answer::Pay << false << u"740"_s << 1 << 1;
        QTest::newRow("cancelled: nothing changes") << Answer::Cancel << false << u"640"_s << 0 << 0;
        QTest::newRow("closed by hand: a silent re-read") << Answer::Page << true << u"640"_s << 1 << 0;
    }
    void buyTheSmallerPack()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, closeByHand);
        QFETCH(QString, balance);
        QFETCH(int, rereads);
        QFETCH(int, successSnacks);
        _e2e->world().checkout.answer = answer;
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openTicketManager 0"_s), u"value open openTicketManager"_s);
        QVERIFY(client.waitForControl(u"ticketPack_pack_100"_s));
        QCOMPARE(client.command(u"read ticketBalanceNumber text"_s), u"value ticketBalanceNumber text 640"_s);
        _e2e->site().clearRequests();

        QVERIFY(client.command(u"click ticketPack_pack_100"_s).startsWith(u"value "_s));
        // The web view asks the site for the checkout page (which may go on to pay or cancel at once).
        QTRY_VERIFY_WITH_TIMEOUT(!_e2e->site().requestsTo(u"/checkout/cs_sample_1"_s).isEmpty(), 20000);
        if (closeByHand) {
            QVERIFY(client.waitForControl(u"stripeCheckoutClose"_s));
            // A tap while the page is still sliding in is not taken; the button is tapped again while it shows.
            const QString shown = u"value stripeCheckoutClose visible true"_s;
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
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/me")).size(), rereads, 10000);
        const QString success = u"snack success "_s + S::current()->ticketBuySuccessRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks().count(success), successSnacks, 10000);
        QCOMPARE(_e2e->world().sample.members.constFirst().ticketsCurrent, balance.toInt());
        QVERIFY(_e2e->world().checkout.outside.requests().isEmpty());
        // The return page itself is never loaded: the checkout stops at its address.
        QVERIFY(_e2e->site().requestsTo(u"/tickets-purchase-success"_s).isEmpty());
    }
};

QTEST_MAIN(TestE2eTickets)
#include "test_e2e_tickets.moc"
