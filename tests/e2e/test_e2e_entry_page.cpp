/*
 * Drives a separate client process with text commands, then checks two sides: what its controls
 * read and which requests the site double recorded. Each test gets a fresh site, starts its own
 * client and signs in before it navigates. Request counts matter as much as the screen here: a
 * valid id must load its detail once, an invalid one not at all.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The entry page of the real client against the sample site: the sample member opens an entry as a deep
// link would, shares it, and opens a location whose id is not a number.
class TestE2eEntryPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Counts paths with exactly one segment after /library. Cutting the last segment turns
    // /library/101 into /library, which matches, while /library/101/relations becomes /library/101
    // and does not.
    qsizetype detailRequests() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : _e2e->site().requests()) {
            if (request.path.section(u'/', 0, -2) == SiteDouble::apiPath(u"/library"))
                ++count;
        }
        return count;
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void anEntryOpensAndSharesItsLink()
    {
        ClientProcess client;
        // This origin differs from the site's, so the QR text below proves which of the two the
        // shared link is built on.
        client.start(_e2e->origin(), {u"--webapp-origin"_s, u"http://127.0.0.1:9"_s});
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        QCOMPARE(client.command(u"go /library/101"_s), u"value go /library/101"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/101"_s), 10000);
        QVERIFY(client.waitForControl(u"libraryEntrySheet"_s));
        QVERIFY(client.waitForControl(u"libraryEntryHeroBanner"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"libraryEntryTitle"_s, u"text"_s), u"El espíritu de la colmena"_s,
                                  10000);
        QVERIFY(client.waitForControl(u"libraryEntryDetailTabs"_s));
        // The secondary loads follow the frame that shows the entry.
        QTRY_VERIFY_WITH_TIMEOUT(!_e2e->site().requestsTo(SiteDouble::apiPath(u"/library/101/relations")).isEmpty(),
                                 10000);
        // Checked only after the relations request has arrived, so a repeated detail load up to
        // that point would show as 2.
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/library/101")).size(), 1);

        QCOMPARE(client.command(u"click libraryEntryShare"_s), u"value libraryEntryShare clicked enabled"_s);
        QVERIFY(client.waitForControl(u"shareQrCode"_s));
        QCOMPARE(client.read(u"shareQrCode"_s, u"text"_s), u"http://127.0.0.1:9/library/101"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }

    void anIdThatIsNoNumberShowsNoData()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        // Taken after sign-in, so that only requests caused by the navigation can change the
        // count.
        const qsizetype before = detailRequests();

        QCOMPARE(client.command(u"go /library/abc"_s), u"value go /library/abc"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/abc"_s), 10000);
        QVERIFY(client.waitForControl(u"libraryEntryNoData"_s));
        QCOMPARE(client.read(u"libraryEntryNoData"_s, u"title"_s), u"No data"_s);
        // A request that must not happen cannot be waited for; the pause gives a stray one time to
        // arrive.
        letTimePass(500);
        QCOMPARE(detailRequests(), before);
        // A failed Qt number conversion yields 0, so "abc" could otherwise end up asking for entry
        // 0.
        QVERIFY(_e2e->site().requestsTo(SiteDouble::apiPath(u"/library/0")).isEmpty());
        QVERIFY(client.command(u"read libraryEntryShare visible"_s).startsWith(u"hook-error"_s));
    }
};

REELMONDE_TEST_CASE(TestE2eEntryPage)
#include "test_e2e_entry_page.moc"
