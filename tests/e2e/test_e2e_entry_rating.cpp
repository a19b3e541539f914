#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The real client against the sample site: the sample member rates a series from its rating strip, lists
// who rated it, and marks an episode watched in its episodes tab.
class TestE2eEntryRating : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Presses `control` until the site has a request to `path`: a press during a sheet's opening or closing
    // transition is not taken, and the controls here send one request at a time, so a press that did count
    // makes no second one.
    bool pressUntilAsked(ClientProcess &client, const QString &control, const QString &path)
    {
        return waitFor(
            [&] {
                if (!_e2e->site().requestsTo(path).isEmpty())
                    return true;
                client.command(u"click "_s + control);
                return waitFor([&] { return !_e2e->site().requestsTo(path).isEmpty(); }, 400);
            },
            10000);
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
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"editRatingButton"_s, u"text"_s), u"Rate"_s, 10000);

        QCOMPARE(client.command(u"click editRatingButton"_s), u"value editRatingButton clicked enabled"_s);
        QVERIFY(client.waitForControl(u"myRatingSave"_s));
        QCOMPARE(client.read(u"myRatingValue"_s, u"text"_s), u"5.0"_s);
        const QString ratingPath = SiteDouble::apiPath(u"/library/103/rating");
        QVERIFY(pressUntilAsked(client, u"myRatingSave"_s, ratingPath));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Rating saved"_s), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"editRatingButton"_s, u"text"_s), u"5.0"_s, 10000);
        QCOMPARE(client.read(u"averageText"_s, u"text"_s), u"5.0"_s);
        const QList<RecordedRequest> rated = _e2e->site().requestsTo(ratingPath);
        QCOMPARE(rated.size(), 1);
        QCOMPARE(rated.first().body, QByteArray(R"({"rating":5.0})"));

        QVERIFY(pressUntilAsked(client, u"viewVotesButton"_s, SiteDouble::apiPath(u"/library/103/rating/voters")));
        QVERIFY(client.waitForControl(u"ratingVotersList"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"ratingVotersSummary"_s, u"text"_s), u"1 Ratings\\nAverage 5.0"_s,
                                  10000);
        QCOMPARE(client.read(u"rowTitle"_s, u"text"_s), u"Cinéfilo"_s);
        // Closed by its close button, pressed until the sheet has gone.
        QVERIFY(waitFor(
            [&] {
                if (client.command(u"read ratingVotersList visible"_s).startsWith(u"hook-error"_s))
                    return true;
                client.command(u"click sheetCloseButton"_s);
                return false;
            },
            10000));

        QVERIFY(pressUntilAsked(client, u"libraryEntryTabEpisodes"_s, SiteDouble::apiPath(u"/library/103/episodes")));
        QVERIFY(client.waitForControl(u"episodesCountLine"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"episodesCountLine"_s, u"text"_s), u"0 / 7 vistos"_s, 10000);
        QVERIFY(pressUntilAsked(client, u"episodeToggle"_s, SiteDouble::apiPath(u"/library/103/episodes/watch")));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"episodesCountLine"_s, u"text"_s), u"1 / 7 vistos"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/library/103/episodes/watch")).size(),
                                  1, 10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eEntryRating)
#include "test_e2e_entry_rating.moc"
