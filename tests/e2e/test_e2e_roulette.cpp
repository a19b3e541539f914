#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "generated/s.h"
#include "support/task_wait.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// The daily roulette in the real client: the member opens it, taps the centre, and the wheel turns and stops
// on the segment the sample site picked (+5); the disc shows it, the chip the site's new balance, and the
// daily line that the day's spin is spent.
class TestE2eRoulette : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;

    static double angleOf(const QString &reading) { return reading.section(u' ', 3).toDouble(); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void spinLandsOnTheSitesSegment()
    {
        _e2e->world().community.pickSegment = [](int) { return 5; };
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"open openRoulette"_s), u"value open openRoulette"_s);
        QVERIFY(client.waitForControl(u"rouletteCenterTap"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read rouletteCenterTap enabled"_s),
                                  u"value rouletteCenterTap enabled true"_s, 10000);
        QCOMPARE(client.command(u"read ticketBalanceNumber text"_s), u"value ticketBalanceNumber text 640"_s);
        QCOMPARE(client.command(u"read rouletteDailyLine text"_s),
                 u"value rouletteDailyLine text "_s + S::current()->rouletteDailyHint());
        QCOMPARE(angleOf(client.command(u"read rouletteWheel wheelAngle"_s)), 0.0);

        QVERIFY(client.command(u"click rouletteCenterTap"_s).startsWith(u"value rouletteCenterTap clicked enabled"_s));
        // The wheel turns...
        QTRY_VERIFY_WITH_TIMEOUT(angleOf(client.command(u"read rouletteWheel wheelAngle"_s)) > 0.5, 10000);
        // ...and stops with the middle of the site's segment under the pointer.
        QTRY_VERIFY_WITH_TIMEOUT(
            client.command(u"read rouletteResultAmount text"_s) == u"value rouletteResultAmount text +5"_s, 20000);
        const double sweep = 2 * std::numbers::pi / 8;
        const double rest = 2 * std::numbers::pi - 5.5 * sweep;
        QVERIFY(std::abs(angleOf(client.command(u"read rouletteWheel wheelAngle"_s)) - rest) < 0.01);
        QTRY_COMPARE_WITH_TIMEOUT(client.command(u"read ticketBalanceNumber text"_s),
                                  u"value ticketBalanceNumber text 645"_s, 10000);
        QCOMPARE(client.command(u"read rouletteDailyLine text"_s),
                 u"value rouletteDailyLine text "_s + S::current()->rouletteAlreadySpunToday());
        QCOMPARE(client.command(u"read rouletteCenterTap enabled"_s), u"value rouletteCenterTap enabled false"_s);
        QCOMPARE(_e2e->world().sample.members.constFirst().ticketsCurrent, 645);
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/roulette/spin")).size(), 1);
        // No error on the way (the sign-in's welcome aside).
        QCOMPARE(client.snacks().filter(u"snack error"_s), QStringList());
    }
};

REELMONDE_TEST_CASE(TestE2eRoulette)
#include "test_e2e_roulette.moc"
