#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_aporte.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The real client signed in as the sample member whose account is linked to the classic-film site: on the
// sample series' page "My content" lists the episodes its home media server holds, and Play redeems one with
// the site (without the server's token) and plays it; the contribution card downloads an episode, charging
// tickets, and its button then reads "Free".
class TestE2eEntryFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    static bool waitForValue(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        const QString expected = u"value "_s + name + u' ' + property + u' ' + value;
        return waitFor([&] { return client.command(u"read "_s + name + u' ' + property) == expected; }, 20000);
    }
    // Signs `login` in and opens the sample series' entry page.
    bool openSeriesEntry(ClientProcess &client, const QString &login) const
    {
        client.start(_e2e->origin());
        if (!client.signIn(login, SampleSite::samplePassword.toString()))
            return false;
        const QString entryPath = u"/library/%1"_s.arg(SampleSiteAporte::seriesEntryId);
        return client.command(u"go "_s + entryPath) == u"value go "_s + entryPath
            && waitFor([&] { return client.routes().contains(entryPath); }, 10000);
    }
    QList<QJsonObject> redeemBodies() const
    {
        QList<QJsonObject> bodies;
        const QString path = SiteDouble::apiPath(u"/library/%1/aporte/redeem"_s.arg(SampleSiteAporte::seriesEntryId));
        for (const RecordedRequest &request : _e2e->site().requestsTo(path))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }
    // The requests to the resume-point paths so far: "GET", "POST" or "DELETE".
    QStringList resumeRequests() const
    {
        QStringList methods;
        for (const RecordedRequest &request : _e2e->site().requests()) {
            if (request.path.startsWith(SiteDouble::apiPath(u"/mediaplayer/progress")))
                methods.append(QString::fromLatin1(request.method));
        }
        return methods;
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QString error;
        QVERIFY2(_e2e->startWithSampleFilm(&error), qPrintable(error));
    }

    void cleanup() { _e2e.reset(); }

    void ownFilesPlayAndTheContributionDownloads()
    {
        ClientProcess client;
        QVERIFY(openSeriesEntry(client, u"moviegoer"_s));

        // "My content": the search finds the episodes on the home server.
        QVERIFY(client.waitForControl(u"libraryEntryOwnFiles"_s));
        QVERIFY(client.waitForControl(u"ownFileRow"_s));
        QVERIFY(client.command(u"read ownFileName text"_s).startsWith(u"value ownFileName text Twin Peaks"_s));
        QVERIFY(client.command(u"click ownFilePlay"_s).startsWith(u"value ownFilePlay clicked enabled"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        const QList<QJsonObject> played = redeemBodies();
        QCOMPARE(played.size(), 1);
        QCOMPARE(played.first().value(u"mode"_s).toString(), u"ON"_s);
        QCOMPARE(played.first().value(u"source"_s).toString(), u"user_folder"_s);
        const QString mediaUrl = played.first().value(u"media_url"_s).toString();
        QVERIFY2(mediaUrl.contains(u"/api/v1/stream"_s), qPrintable(mediaUrl));
        QVERIFY2(!mediaUrl.contains(u"token"_s), qPrintable(mediaUrl));
        QVERIFY(client.command(u"click playerBack"_s).startsWith(u"value"_s));
        QVERIFY(
            waitFor([&] { return client.command(u"read playerBack visible"_s).startsWith(u"hook-error"_s); }, 10000));

        // The contribution card: a download charges tickets and the button turns free.
        QVERIFY(client.waitForControl(u"libraryAporteFileRow"_s));
        QVERIFY(client.command(u"click libraryAporteDownload"_s)
                    .startsWith(u"value libraryAporteDownload clicked enabled"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!client.snacks().filter(u"Download started. Tickets deducted: "_s).isEmpty(), 10000);
        QVERIFY(waitFor(
            [&] {
                return !client.lines().filter(QRegularExpression(u"^opened \\w+ http://127\\.0\\.0\\.1"_s)).isEmpty();
            },
            10000));
        QCOMPARE(redeemBodies().size(), 2);
        QCOMPARE(redeemBodies().last().value(u"mode"_s).toString(), u"DD"_s);
        QCOMPARE(redeemBodies().last().value(u"source"_s).toString(), u"aporte_vintorium"_s);
        QVERIFY(waitForValue(client, u"libraryAporteDownload/fileActionSecondLine"_s, u"text"_s, u"Free"_s));
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }

    // A member whose account is not linked to the classic-film site pays the contribution's prices for the
    // own files too: they show on the buttons as soon as the files do, and on "Watch next" of the first
    // episode played.
    void ownFilePricesShowWithTheFiles()
    {
        ClientProcess client;
        QVERIFY(openSeriesEntry(client, u"cinefilo"_s));
        QVERIFY(client.waitForControl(u"ownFileRow"_s));
        const QString online = QString::number(SampleSiteAporte::onlinePrice);
        const QString download = QString::number(SampleSiteAporte::downloadPrice);
        QVERIFY(waitForValue(client, u"ownFilePlay/fileActionSecondLine"_s, u"text"_s, online));
        QVERIFY(waitForValue(client, u"ownFileDownload/fileActionSecondLine"_s, u"text"_s, download));
        // The contribution's card stays for the site's members.
        QVERIFY(client.command(u"read libraryAporteFileRow visible"_s).startsWith(u"hook-error"_s));

        QVERIFY(client.command(u"click ownFilePlay@0"_s).startsWith(u"value ownFilePlay@0 clicked enabled"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        QVERIFY(client.forwardToWatchNext());
        QCOMPARE(client.command(u"read playerWatchNextCostText text"_s),
                 u"value playerWatchNextCostText text "_s + online);
    }

    // An episode played from "My content" plays as an episode: its reference heads the title, and its end offers
    // the next file of its season (not a logged watch), which is redeemed by its media URL and plays in place of
    // the page. The next episode's page asks for its resume point once, and the entry page reads the member's
    // points again when the member comes back from it, so the episode left half-seen reads "Continue".
    void anOwnEpisodePlaysOnToTheNextOne()
    {
        ClientProcess client;
        QVERIFY(openSeriesEntry(client, u"moviegoer"_s));
        QVERIFY(client.waitForControl(u"ownFileRow"_s));
        // The season's first file: its rows come in file-name order.
        QCOMPARE(client.command(u"read ownFileName@0 text"_s), u"value ownFileName@0 text Twin Peaks S01E01.mkv"_s);
        QVERIFY(client.command(u"click ownFilePlay@0"_s).startsWith(u"value ownFilePlay@0 clicked enabled"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        QVERIFY(waitForValue(client, u"playerTitle"_s, u"text"_s, u"1x01 · Twin Peaks S01E01"_s));

        // Forward 30 s stops at the end: the episode completes and the offer names the next file.
        QVERIFY(client.forwardToWatchNext());
        QCOMPARE(client.command(u"read playerNextEpisodeSubtitle text"_s),
                 u"value playerNextEpisodeSubtitle text 1x02 · Twin Peaks S01E02"_s);
        QVERIFY(client.command(u"read playerWatchEndOffer visible"_s) != u"value playerWatchEndOffer visible true"_s);
        const qsizetype resumeRequestsBefore = resumeRequests().size();
        QVERIFY(client.command(u"click playerWatchNext"_s).startsWith(u"value"_s));

        QVERIFY(waitForValue(client, u"playerTitle"_s, u"text"_s, u"1x02 · Twin Peaks S01E02"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        letTimePass(500);
        QCOMPARE(resumeRequests().mid(resumeRequestsBefore), QStringList {u"GET"_s});
        const QList<QJsonObject> redeems = redeemBodies();
        QCOMPARE(redeems.size(), 2);
        const QJsonObject next = redeems.last();
        QCOMPARE(next.value(u"mode"_s).toString(), u"ON"_s);
        QCOMPARE(next.value(u"source"_s).toString(), u"user_folder"_s);
        QCOMPARE(next.value(u"file_name"_s).toString(), u"Twin Peaks S01E02.mkv"_s);
        QCOMPARE(next.value(u"episode_ref"_s).toString(), u"1x02"_s);
        const QString mediaUrl = next.value(u"media_url"_s).toString();
        QVERIFY2(mediaUrl.contains(u"S01E02"_s) && !mediaUrl.contains(u"token"_s), qPrintable(mediaUrl));

        // A few seconds into the second episode, Back saves its point and the entry page reads the points again.
        QVERIFY(client.waitForPlayerTime(2));
        QVERIFY(client.clickPlayerControl(u"playerBack"_s));
        QVERIFY(
            waitFor([&] { return client.command(u"read playerBack visible"_s).startsWith(u"hook-error"_s); }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(resumeRequests().mid(resumeRequestsBefore),
                                  (QStringList {u"GET"_s, u"POST"_s, u"GET"_s}), 10000);
        QVERIFY(waitForValue(client, u"ownFilePlay@1"_s, u"text"_s, u"Continue"_s));
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestE2eEntryFiles)
#include "test_e2e_entry_files.moc"
