#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The leaderboard of the real client against the sample site, opened from the Social menu of the wide home
// page: a legend sees the podium and their own place; an aficionado sees the locked view and asks nothing.
class TestE2eCommunity : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    QList<RecordedRequest> loads() const { return _e2e->site().requestsTo(SiteDouble::apiPath(u"/leaderboard")); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void aLegendSeesThePodium()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"moviegoer"_s, SampleSite::samplePassword.toString()));
        QVERIFY(client.waitForControl(u"homePage"_s));
        QVERIFY(client.chooseFromHoverMenu(u"desktopSocialTrigger"_s, u"desktopSocialEntry_8"_s));
        QVERIFY(client.waitForControl(u"userRankingPage"_s));
        QVERIFY(client.waitForControl(u"rankingPodium"_s));
        QVERIFY(client.waitForControl(u"podiumSlot"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!loads().isEmpty(), 10000);
        QCOMPARE(loads().constFirst().queryValue(u"metric"_s), u"tickets_total"_s);
        QCOMPARE(loads().constFirst().queryValue(u"period"_s), u"all"_s);
        // The titan leads; Movie Goer stands second, on the left step, and in the banner.
        QCOMPARE(client.read(u"podiumName@0"_s, u"text"_s), u"Movie Goer"_s);
        QVERIFY(client.waitForControl(u"rankingBanner"_s));
        QCOMPARE(client.read(u"rankingBannerPlace"_s, u"text"_s), u"#2"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }

    void anAficionadoSeesTheLock()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(client.waitForControl(u"homePage"_s));
        QVERIFY(client.chooseFromHoverMenu(u"desktopSocialTrigger"_s, u"desktopSocialEntry_8"_s));
        QVERIFY(client.waitForControl(u"rankingFailure"_s));
        QVERIFY(client.waitForControl(u"profileTabLocked"_s));
        QVERIFY(client.command(u"read rankingRetry visible"_s).startsWith(u"hook-error"_s));
        QCOMPARE(loads().size(), 0);
    }
};

REELMONDE_TEST_CASE(TestE2eCommunity)
#include "test_e2e_community.moc"
