#include "client_process.h"
#include "e2e_sample_site.h"

#include "core/url_encoding.h"
#include "doubles/sample_media_servers.h"
#include "doubles/sample_site.h"
#include "doubles/site_double.h"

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
    std::unique_ptr<E2eSampleSite> _e2e;

    static bool waitForValue(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        const QString expected = u"value "_s + name + u' ' + property + u' ' + value;
        return QTest::qWaitFor([&] { return client.command(u"read "_s + name + u' ' + property) == expected; }, 20000);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
        QString error;
        QVERIFY2(_e2e->world().mediaServers.serveSampleFilm(SampleMediaServers::defaultFilmCache(), &error),
                 qPrintable(error));
        // The client plays without a sound device.
        qputenv("REELMONDE_AUDIO_OUTPUT", "null");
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
        const QString page = u"Pages/Library/LibraryAportePlayerPage.qml"_s;
        QCOMPARE(client.command(u"push "_s + page + u' '
                                + QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact))),
                 u"value push "_s + page);
        QVERIFY(client.waitForControl(u"playerVideo"_s));
        QVERIFY(waitForValue(client, u"libraryAportePlayerPage"_s, u"playing"_s, u"true"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            client.command(u"read playerVideo framesDrawn"_s) != u"value playerVideo framesDrawn 0"_s, 10000);
        QCOMPARE(client.command(u"read playerTitle text"_s), u"value playerTitle text "_s + film.title);
        // Nothing was saved while the film started.
        const auto saves = [this] {
            qsizetype count = 0;
            for (const RecordedRequest &request :
                 _e2e->site().requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress")))
                count += request.method == "POST" ? 1 : 0;
            return count;
        };
        QCOMPARE(saves(), 0);
        QTest::qWait(1200);

        QVERIFY(client.command(u"click playerBack"_s).startsWith(u"value"_s));
        QVERIFY(QTest::qWaitFor(
            [&] { return client.command(u"read playerBack visible"_s).startsWith(u"hook-error"_s); }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(saves(), 1, 5000);
        const QList<RecordedRequest> requests = _e2e->site().requestsTo(SiteDouble::apiPath(u"/mediaplayer/progress"));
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
