/*
 * Drives the real client through the members grid, its search and the profile carousel, and checks
 * each step from two sides: what the client answers to commands and what the sample site has
 * recorded. The site is built anew around each test function, so its request log starts empty.
 * That log only grows, and the running count of user-list requests ties each load to the action
 * that caused it. The steps therefore depend on their order: first load, search, clear, then
 * profiles.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The members directory of the real client against the sample site, opened from the Social menu of the wide
// home page: the sample member searches, clears the search, opens the second member's profile and moves to
// the next member with the arrow.
class TestE2eMembers : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    QList<RecordedRequest> loads() const { return _e2e->site().requestsTo(SiteDouble::apiPath(u"/users")); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    // The client is local to the test function and is destroyed when that returns, so it never
    // outlives the site it talks to.
    void cleanup() { _e2e.reset(); }

    void searchThenBrowseProfiles()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(client.waitForControl(u"homePage"_s));
        QVERIFY(client.chooseFromHoverMenu(u"desktopSocialTrigger"_s, u"desktopSocialEntry_3"_s));
        QVERIFY(client.waitForControl(u"membersListPage"_s));
        QVERIFY(client.waitForControl(u"memberGridTile"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!loads().isEmpty(), reelmonde::test::scaledMs(10000));
        // Kept whole, count included, because the title after clearing the search must match it
        // exactly. The prefix check avoids fixing the number of sample members here.
        const QString everyone = client.read(u"appBarTitle"_s, u"text"_s);
        QVERIFY2(everyone.startsWith(u"Members ("_s), qPrintable(everyone));

        // A search, submitted with Enter.
        QVERIFY(client.command(u"type membersSearch movie"_s).startsWith(u"value"_s));
        QVERIFY(client.command(u"key membersSearch Return"_s).startsWith(u"value"_s));
        // The first load must have sent exactly one request for this to reach 2; an extra load at
        // any point shifts the count and fails here or at the 3 below.
        QTRY_COMPARE_WITH_TIMEOUT(loads().size(), 2, reelmonde::test::scaledMs(10000));
        QCOMPARE(loads().constLast().queryValue(u"search"_s), u"movie"_s);
        // The site records the request before the client has handled its answer, so the title
        // needs its own wait.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"appBarTitle"_s, u"text"_s), u"Members (1)"_s,
                                  reelmonde::test::scaledMs(10000));

        // The clear button brings everyone back.
        QVERIFY(client.command(u"click membersSearchClear"_s).startsWith(u"value"_s));
        QTRY_COMPARE_WITH_TIMEOUT(loads().size(), 3, reelmonde::test::scaledMs(10000));
        // The key itself must be absent; an empty search value would not pass.
        QVERIFY(!loads().constLast().hasQueryKey(u"search"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"appBarTitle"_s, u"text"_s), everyone, reelmonde::test::scaledMs(10000));

        // The second member's profile, then the next one with the arrow.
        QVERIFY(client.waitForControl(u"memberGridTile@1"_s));
        // Both names are read while the grid is still showing, since the click below leaves it.
        // Indexes count from 0, so @1 is the second tile.
        const QString second = client.read(u"memberGridTile@1"_s, u"username"_s);
        const QString third = client.read(u"memberGridTile@2"_s, u"username"_s);
        QVERIFY(!second.isEmpty() && !third.isEmpty());
        QVERIFY(client.command(u"click memberGridTile@1"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"publicUserProfilePage"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.routes().constLast(), u"/user/"_s + second, reelmonde::test::scaledMs(10000));
        QVERIFY(client.waitForControl(u"carouselNext"_s));
        QVERIFY(client.read(u"carouselPosition"_s, u"visible"_s) == u"true"_s);
        QVERIFY(client.command(u"click carouselNext"_s).startsWith(u"value"_s));
        // The leading space makes the name match as a whole word: if the third member were "ana",
        // a title ending in "mariana" would not pass.
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read appBarTitle text"_s).endsWith(u' ' + third),
                                 reelmonde::test::scaledMs(10000));
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eMembers)
#include "test_e2e_members.moc"
