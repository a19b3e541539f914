#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "core/url_encoding.h"
#include "doubles/sample_media_servers.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_aporte.h"
#include "doubles/site_double.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// The real client signed in as a sample member plays the sample film from the home media server in its
// player page and leaves it with Back; the site keeps one resume point. The sample series' first episode
// plays to its end and "Watch next" opens the second.
class TestE2ePlayer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;

    static bool waitForValue(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        const QString expected = u"value "_s + name + u' ' + property + u' ' + value;
        return waitFor([&] { return client.command(u"read "_s + name + u' ' + property) == expected; }, 20000);
    }
    // Opens the sheet titled `title` with a control of the player's overlay, showing the overlay first with a
    // tap on the picture when it has hidden itself (a tap that meets the overlay as it fades hides it: then
    // the next round shows it again).
    static bool openOverlaySheet(ClientProcess &client, const QString &control, const QString &title)
    {
        const QString shown = u"value sheetTitle text "_s + title;
        return waitFor(
            [&] {
                if (client.command(u"read sheetTitle text"_s) == shown)
                    return true;
                // The overlay hides itself after a few seconds of the player's own time, which the test's time
                // scale does not stretch: once a tap has brought it back, the control is pressed as soon as it
                // shows.
                if (client.command(u"click "_s + control).startsWith(u"hook-error"_s)) {
                    client.command(u"click playerTapArea"_s);
                    if (waitFor(
                            [&] { return client.command(u"read "_s + control + u" visible"_s).startsWith(u"value"_s); },
                            1500))
                        client.command(u"click "_s + control);
                }
                return waitFor([&] { return client.command(u"read sheetTitle text"_s) == shown; }, 1500);
            },
            30000);
    }
    // The open sheet has closed and its dimming is gone, so the next tap reaches the overlay.
    static bool sheetGone(ClientProcess &client)
    {
        return waitFor([&] { return client.command(u"read sheetPanel visible"_s).startsWith(u"hook-error"_s); }, 10000);
    }
    // The requests to the resume-point paths so far: the method, the path after them and the query.
    QStringList resumeRequests() const
    {
        QStringList lines;
        const QString path = SiteDouble::apiPath(u"/mediaplayer/progress");
        for (const RecordedRequest &request : _e2e->site().requests()) {
            if (request.path.startsWith(path))
                lines.append(QString::fromLatin1(request.method) + request.path.mid(path.size()) + u' '
                             + QString::fromUtf8(request.rawQuery));
        }
        return lines;
    }
    static QString pushPlayer(ClientProcess &client, const QJsonObject &properties)
    {
        const QString page = u"Pages/Player/LibraryAportePlayerPage.qml"_s;
        return client.command(u"push "_s + page + u' '
                              + QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact)));
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QString error;
        QVERIFY2(_e2e->startWithSampleFilm(&error), qPrintable(error));
    }

    void cleanup() { _e2e.reset(); }

    void theSampleFilmPlaysAndBackSavesOnePoint()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        const MediaServerDouble::File film = _e2e->world().mediaServers.home.files.first();
        _e2e->world().mediaServers.home.acceptToken(u"e2e-token"_s);
        const QString url = _e2e->world().mediaServers.home.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s
            + formQuery({{u"path"_s, film.path}, {u"token"_s, u"e2e-token"_s}});
        const QJsonObject properties {
            {u"mediaUrl"_s, url}, {u"entryId"_s, int(film.entryId)}, {u"title"_s, film.title}};
        const QString page = u"Pages/Player/LibraryAportePlayerPage.qml"_s;
        QCOMPARE(client.command(u"push "_s + page + u' '
                                + QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact))),
                 u"value push "_s + page);
        QVERIFY(client.waitForControl(u"playerVideo"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            client.command(u"read playerVideo framesDrawn"_s) != u"value playerVideo framesDrawn 0"_s, 10000);
        // The title shows with the overlay, which hides itself after a few seconds: a tap brings it back.
        QVERIFY(waitFor(
            [&] {
                const QString answer = client.command(u"read playerTitle text"_s);
                if (answer.startsWith(u"hook-error"_s))
                    client.command(u"click playerTapArea"_s);
                return answer == u"value playerTitle text "_s + film.title;
            },
            10000));
        // Nothing was saved while the film started.
        const auto saves = [this] {
            qsizetype count = 0;
            for (const RecordedRequest &request :
                 _e2e->site().requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress")))
                count += request.method == "POST" ? 1 : 0;
            return count;
        };
        QCOMPARE(saves(), 0);
        // The film has played for a second or more, as the saved point below must say (a busy machine may
        // take longer than a second of wall time to get there).
        QVERIFY2(client.waitForPlayerTime(1), "the player's time never passed 0 seconds");

        QVERIFY(client.clickPlayerControl(u"playerBack"_s));
        QVERIFY(
            waitFor([&] { return client.command(u"read playerBack visible"_s).startsWith(u"hook-error"_s); }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(saves(), 1, 5000);
        const QList<RecordedRequest> requests = _e2e->site().requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress"));
        const QJsonObject saved = QJsonDocument::fromJson(requests.last().body).object();
        QCOMPARE(saved.value(u"post_id").toInt(), int(film.entryId));
        QVERIFY(saved.value(u"pos_ms").toInteger() >= 1000);
        QVERIFY(!saved.value(u"media_url").toString().contains(u"token"));
        letTimePass(300);
        QCOMPARE(saves(), 1);
    }

    void theInformationSheetAndTheAudioChoice()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        const MediaServerDouble::File film = _e2e->world().mediaServers.home.files.first();
        _e2e->world().mediaServers.home.acceptToken(u"e2e-token"_s);
        const QString url = _e2e->world().mediaServers.home.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s
            + formQuery({{u"path"_s, film.path}, {u"token"_s, u"e2e-token"_s}});
        const QString page = u"Pages/Player/LibraryAportePlayerPage.qml"_s;
        QCOMPARE(pushPlayer(client, {{u"mediaUrl"_s, url}, {u"title"_s, film.title}}), u"value push "_s + page);
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));

        // The information sheet shows the media server's facts of the file, under the film's title.
        QVERIFY(openOverlaySheet(client, u"playerInfo"_s, film.title));
        QVERIFY(waitFor(
            [&] { return client.command(u"read mediaInfoRows count"_s) == u"value mediaInfoRows count 12"_s; }, 20000));
        QVERIFY(_e2e->world().mediaServers.home.requestsTo(MediaServerDouble::Address::Lan, u"/media/metadata").size()
                >= 1);
        QCOMPARE(client.command(u"click sheetCloseButton"_s), u"value sheetCloseButton clicked enabled"_s);
        QVERIFY(sheetGone(client));

        // The audio sheet offers the film's two tracks; the second one becomes the player's.
        QVERIFY(openOverlaySheet(client, u"playerAudioButton"_s, u"Audio"_s));
        QVERIFY(waitForValue(client, u"playerOption"_s, u"text"_s, u"Español"_s));
        QCOMPARE(client.command(u"read playerOption selected"_s), u"value playerOption selected false"_s);
        QCOMPARE(client.command(u"click playerOption"_s), u"value playerOption clicked enabled"_s);
        QVERIFY(sheetGone(client));
        QVERIFY(openOverlaySheet(client, u"playerAudioButton"_s, u"Audio"_s));
        QVERIFY(waitForValue(client, u"playerOption"_s, u"selected"_s, u"true"_s));
        QCOMPARE(client.command(u"read playerOption text"_s), u"value playerOption text Español"_s);
    }

    // The player gets the series' contribution files as the site lists them (the driver cannot hand it the
    // entry page's playlist); at the end of the first episode the offer redeems the second, which replaces
    // the page, and the first episode's resume point is gone by the 95 % rule. The site's log holds one
    // request per intent: a look-up per page, one delete for the end, one save for Back.
    void theSeriesPlaysOnToTheNextEpisode()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        SampleSiteWorld &world = _e2e->world();
        const QList<SampleSiteAporte::Episode> &episodes = world.aporte.episodes;
        QJsonArray items;
        for (const SampleSiteAporte::Episode &episode : episodes) {
            items.append(
                QJsonObject {{u"file_name"_s, episode.fileName},
                             {u"label"_s, episode.label},
                             {u"group_name"_s, u"Season 1"_s},
                             {u"already_online"_s, world.aporte.playedOnline.contains({1, episode.fileName})}});
        }
        const int entryId = SampleSiteAporte::seriesEntryId;
        // The first episode as its own redeem would have handed it over.
        world.mediaServers.home.acceptToken(u"e2e-token"_s);
        const QString url = world.mediaServers.home.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s
            + formQuery({{u"path"_s, SampleSiteAporte::serverPath(episodes.first().fileName)},
                         {u"token"_s, u"e2e-token"_s}});
        const QJsonObject playlist {{u"items"_s, items},
                                    {u"currentFileName"_s, episodes.first().fileName},
                                    {u"contentType"_s, u"serie"_s},
                                    {u"entryId"_s, entryId},
                                    {u"displayLabel"_s, u"Twin Peaks"_s},
                                    {u"priceLabel"_s, QString::number(SampleSiteAporte::onlinePrice)}};
        // The home page behind the player reads the member's resume points itself.
        QTRY_VERIFY_WITH_TIMEOUT(!resumeRequests().isEmpty(), 10000);
        const qsizetype homeRequests = resumeRequests().size();
        const QString page = u"Pages/Player/LibraryAportePlayerPage.qml"_s;
        QCOMPARE(pushPlayer(client,
                            {{u"mediaUrl"_s, url},
                             {u"entryId"_s, entryId},
                             {u"episodeRef"_s, u"1x01"_s},
                             {u"title"_s, u"1x01 · Pilot"_s},
                             {u"contentType"_s, u"serie"_s},
                             {u"episodePlaylist"_s, playlist}}),
                 u"value push "_s + page);
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));

        // Forward 30 s stops at the end: the episode completes and the offer names the next one and its price.
        QVERIFY(client.forwardToWatchNext());
        QCOMPARE(client.command(u"read playerNextEpisodeSubtitle text"_s),
                 u"value playerNextEpisodeSubtitle text 1x02 · Traces to Nowhere"_s);
        QCOMPARE(client.command(u"read playerWatchNextCostText text"_s), u"value playerWatchNextCostText text 8"_s);
        QVERIFY(client.command(u"click playerWatchNext"_s).startsWith(u"value"_s));

        QVERIFY(waitForValue(client, u"playerTitle"_s, u"text"_s, u"1x02 · Traces to Nowhere"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        const QString redeemPath = SiteDouble::apiPath(u"/library/103/aporte/redeem");
        const QList<RecordedRequest> redeems = _e2e->site().requestsTo(redeemPath);
        QCOMPARE(redeems.size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(redeems.first().body).object();
        QCOMPARE(sent.value(u"mode"_s).toString(), u"ON"_s);
        QCOMPARE(sent.value(u"file_name"_s).toString(), episodes.at(1).fileName);
        QCOMPARE(sent.value(u"episode_ref"_s).toString(), u"1x02"_s);
        QVERIFY(world.aporte.playedOnline.contains({1, episodes.at(1).fileName}));
        const auto deletedFirst = [this] {
            for (const RecordedRequest &request : _e2e->site().requests()) {
                if (request.method == "DELETE" && request.path == SiteDouble::apiPath(u"/mediaplayer/progress/103")
                    && request.rawQuery == "episode_ref=1x01")
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(deletedFirst(), 5000);
        const QStringList throughTheNext {u"GET "_s, u"DELETE/103 episode_ref=1x01"_s, u"GET "_s};
        QCOMPARE(resumeRequests().mid(homeRequests), throughTheNext);

        // Back saves the second episode's point once it has played: on a busy machine its look-up and first
        // second can still be under way here.
        QVERIFY2(client.waitForPlayerTime(1), "the second episode's time never passed 0 seconds");
        QVERIFY(client.clickPlayerControl(u"playerBack"_s));
        QVERIFY(
            waitFor([&] { return client.command(u"read playerBack visible"_s).startsWith(u"hook-error"_s); }, 10000));
        const QStringList andBack = throughTheNext + QStringList {u"POST "_s};
        QTRY_COMPARE_WITH_TIMEOUT(resumeRequests().mid(homeRequests), andBack, 5000);
        letTimePass(300);
        QCOMPARE(resumeRequests().mid(homeRequests), andBack);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestE2ePlayer)
#include "test_e2e_player.moc"
