#include "client_process.h"

#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "core/url_encoding.h"
#include "doubles/sample_media_servers.h"
#include "doubles/sample_site.h"
#include "doubles/sample_site_catalogue.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// The real client signed in as a sample member plays the sample film from the home media server in its
// player page and leaves it with Back; the site keeps one resume point.
class TestE2ePlayer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<SampleSiteCatalogue> _catalogue;
    std::unique_ptr<SampleMediaServers> _servers;
    std::unique_ptr<AppState> _state;

    static bool waitForValue(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        const QString expected = u"value "_s + name + u' ' + property + u' ' + value;
        return QTest::qWaitFor([&] { return client.command(u"read "_s + name + u' ' + property) == expected; }, 20000);
    }

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        QVERIFY(_site->listen());
        _sample = std::make_unique<SampleSite>();
        _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
        _servers = std::make_unique<SampleMediaServers>(*_sample);
        QVERIFY(_servers->listen());
        QString error;
        QVERIFY2(_servers->serveSampleFilm(SampleMediaServers::defaultFilmCache(), &error), qPrintable(error));
        _sample->install(*_site);
        _catalogue->install(*_site);
        _servers->install(*_site);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        _state = std::make_unique<AppState>(config);
        awaitTask(ReelmondeSecureStorage().removeToken());
        // The client plays without a sound device.
        qputenv("REELMONDE_AUDIO_OUTPUT", "null");
    }

    void cleanup()
    {
        awaitTask(ReelmondeSecureStorage().removeToken());
        _state.reset();
        _servers.reset();
        _catalogue.reset();
        _sample.reset();
        _site.reset();
    }

    void theSampleFilmPlaysAndBackSavesOnePoint()
    {
        ClientProcess client;
        client.start(_site->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        const MediaServerDouble::File film = _servers->home.files.first();
        _servers->home.acceptToken(u"e2e-token"_s);
        const QString url = _servers->home.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s
            + formQuery({{u"path"_s, film.path}, {u"token"_s, u"e2e-token"_s}});
        const QJsonObject properties {
            {u"mediaUrl"_s, url}, {u"entryId"_s, int(film.entryId)}, {u"title"_s, film.title}};
        const QString page = u"Pages/Library/LibraryAportePlayerPage.qml"_s;
        QCOMPARE(client.command(u"push "_s + page + u' '
                                + QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact))),
                 u"value push "_s + page);
        QVERIFY(client.waitForControl(u"playerVideo"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        QVERIFY(client.command(u"read playerVideo framesDrawn"_s) != u"value playerVideo framesDrawn 0"_s);
        QCOMPARE(client.command(u"read playerTitle text"_s), u"value playerTitle text "_s + film.title);
        // Nothing was saved while the film started.
        const auto saves = [this] {
            qsizetype count = 0;
            for (const RecordedRequest &request : _site->requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress")))
                count += request.method == "POST" ? 1 : 0;
            return count;
        };
        QCOMPARE(saves(), 0);
        QTest::qWait(1200);

        QVERIFY(client.command(u"click playerBack"_s).startsWith(u"value"_s));
        QVERIFY(QTest::qWaitFor(
            [&] { return client.command(u"read playerBack visible"_s).startsWith(u"hook-error"_s); }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(saves(), 1, 5000);
        const QList<RecordedRequest> requests = _site->requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress"));
        const QJsonObject saved = QJsonDocument::fromJson(requests.last().body).object();
        QCOMPARE(saved.value(u"post_id").toInt(), int(film.entryId));
        QVERIFY(saved.value(u"pos_ms").toInteger() >= 1000);
        QVERIFY(!saved.value(u"media_url").toString().contains(u"token"));
        QTest::qWait(300);
        QCOMPARE(saves(), 1);
    }
};

QTEST_GUILESS_MAIN(TestE2ePlayer)
#include "test_e2e_player.moc"
