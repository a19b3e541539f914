#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The ways on from an entry in the real client against the sample site: a genre link opens the library
// filtered by it; back; a saga tile opens that entry over the saga's entries, and Next moves along them to
// the last; a redeem counter opens its sheet.
class TestE2eEntryNeighbours : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    static bool readsSoon(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        return waitFor([&] { return client.read(name, property) == value; }, 10000);
    }
    QString lastLibraryQuery() const
    {
        const QList<RecordedRequest> requests = _e2e->site().requestsTo(SiteDouble::apiPath(u"/library"));
        return requests.isEmpty() ? QString() : QString::fromUtf8(requests.constLast().rawQuery);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void fromAnEntryToItsNeighbours()
    {
        ClientProcess client;
        client.start(_e2e->origin(), {u"--webapp-origin"_s, u"http://127.0.0.1:9"_s});
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"go /library/101"_s), u"value go /library/101"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/101"_s), 10000);
        QVERIFY(client.waitForControl(u"metadataRow_genres"_s));

        // The own id is copied; TMDB goes to the browser (the test client reports it instead of opening it).
        QVERIFY(client.command(u"click externalId_own"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success ID copied to clipboard"_s), 10000);
        QVERIFY(client.command(u"click externalId_tmdb"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            client.lines().contains(u"opened ExternalApplication https://www.themoviedb.org/movie/4495"_s), 10000);

        // The genre opens the library filtered by it, highest rated first.
        QVERIFY(client.command(u"click metadataRow_genres/metadataValue_0"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().constLast().startsWith(u"/library?"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(lastLibraryQuery().contains(u"generos=drama"_s), 10000);
        QVERIFY(lastLibraryQuery().contains(u"orderby=rating_average_desc"_s));

        // Back on the entry, its saga strip opens the short over the saga's entries.
        QVERIFY(client.command(u"open popOrGoHome"_s).startsWith(u"value"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.routes().constLast(), u"/library/101"_s, 10000);
        QVERIFY(client.waitForControl(u"libraryEntryRelatedBlock"_s));
        QVERIFY(client.command(u"click libraryEntryRelatedBlock/neighbourTile_1"_s).startsWith(u"value"_s));
        QVERIFY(readsSoon(client, u"libraryEntryTitle"_s, u"text"_s, u"Cléo de 5 à 7"_s));
        QVERIFY(readsSoon(client, u"libraryEntryCounter"_s, u"text"_s, u"2 / 3"_s));
        QCOMPARE(client.command(u"click libraryEntryNext"_s), u"value libraryEntryNext clicked enabled"_s);
        QVERIFY(readsSoon(client, u"libraryEntryTitle"_s, u"text"_s, u"La jetée"_s));
        QVERIFY(readsSoon(client, u"libraryEntryCounter"_s, u"text"_s, u"3 / 3"_s));
        QCOMPARE(client.command(u"click libraryEntryNext"_s), u"value libraryEntryNext clicked disabled"_s);

        // Its download counter lists who redeemed it.
        QVERIFY(client.waitForControl(u"redeemDownloadsChip"_s));
        QVERIFY(client.command(u"click redeemDownloadsChip"_s).startsWith(u"value"_s));
        // Every sample member redeemed it, and one former member.
        const QString redeemers = QString::number(_e2e->world().sample.members.size() + 1);
        QVERIFY(readsSoon(client, u"memberList"_s, u"count"_s, redeemers));
        QCOMPARE(
            QString::fromUtf8(
                _e2e->site().requestsTo(SiteDouble::apiPath(u"/library/104/content-redeemers")).constLast().rawQuery),
            u"mode=download&limit=100&offset=0"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eEntryNeighbours)
#include "test_e2e_entry_neighbours.moc"
