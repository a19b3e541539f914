#include "client_process.h"
#include "e2e_sample_site.h"

#include "doubles/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The real client against the sample site: the sample member rates a series from its rating strip, lists
// who rated it, and marks an episode watched in its episodes tab.
class TestE2eEntryRating : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    static QString read(ClientProcess &client, const QString &name, const QString &property)
    {
        const QString answer = client.command(u"read "_s + name + u' ' + property);
        return answer.section(u' ', 3);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void aMemberRatesListsVotersAndMarksAnEpisode()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"go /library/103"_s), u"value go /library/103"_s);
        QVERIFY(client.waitForControl(u"libraryEntryHeroBanner"_s));
        QVERIFY(client.waitForControl(u"editRatingButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(read(client, u"editRatingButton"_s, u"text"_s), u"Rate"_s, 10000);

        QCOMPARE(client.command(u"click editRatingButton"_s), u"value editRatingButton clicked enabled"_s);
        QVERIFY(client.waitForControl(u"myRatingSave"_s));
        QCOMPARE(read(client, u"myRatingValue"_s, u"text"_s), u"5.0"_s);
        QCOMPARE(client.command(u"click myRatingSave"_s), u"value myRatingSave clicked enabled"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Rating saved"_s), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(read(client, u"editRatingButton"_s, u"text"_s), u"5.0"_s, 10000);
        QCOMPARE(read(client, u"averageText"_s, u"text"_s), u"5.0"_s);
        const QList<RecordedRequest> rated = _e2e->site().requestsTo(SiteDouble::apiPath(u"/library/103/rating"));
        QCOMPARE(rated.size(), 1);
        QCOMPARE(rated.first().body, QByteArray(R"({"rating":5.0})"));

        QCOMPARE(client.command(u"click viewVotesButton"_s), u"value viewVotesButton clicked enabled"_s);
        QVERIFY(client.waitForControl(u"ratingVotersList"_s));
        QTRY_COMPARE_WITH_TIMEOUT(read(client, u"ratingVotersSummary"_s, u"text"_s), u"1 Ratings\nAverage 5.0"_s,
                                  10000);
        QCOMPARE(read(client, u"rowTitle"_s, u"text"_s), u"Cinéfilo"_s);
        QCOMPARE(client.command(u"key ratingVotersList Escape"_s).section(u' ', 0, 0), u"value"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read ratingVotersList visible"_s).startsWith(u"hook-error"_s), 10000);

        QCOMPARE(client.command(u"click libraryEntryTabEpisodes"_s),
                 u"value libraryEntryTabEpisodes clicked enabled"_s);
        QVERIFY(client.waitForControl(u"episodesCountLine"_s));
        QTRY_COMPARE_WITH_TIMEOUT(read(client, u"episodesCountLine"_s, u"text"_s), u"0 / 7 vistos"_s, 10000);
        QCOMPARE(client.command(u"click episodeToggle"_s), u"value episodeToggle clicked enabled"_s);
        QTRY_COMPARE_WITH_TIMEOUT(read(client, u"episodesCountLine"_s, u"text"_s), u"1 / 7 vistos"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/library/103/episodes/watch")).size(),
                                  1, 10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

QTEST_MAIN(TestE2eEntryRating)
#include "test_e2e_entry_rating.moc"
