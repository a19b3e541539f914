#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The entry tab card of the real client against the sample site: the gallery from a backdrop and its arrow
// key, the director's card opening the library on that person's entries, and a video card handing its page
// to the system.
class TestE2eEntryTabs : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Waits until the tab card's height stands still (its panes grow into place) so that clicks land.
    static bool tabCardSettled(ClientProcess &client)
    {
        QString last;
        return waitFor(
            [&] {
                const QString now = client.read(u"libraryEntryTabPanes"_s, u"height"_s);
                const bool still = !now.isEmpty() && now == last;
                last = now;
                letTimePass(250);
                return still;
            },
            10000);
    }

    // The client with every picture and video origin on the double, signed in on El espíritu de la colmena.
    bool openColmena(ClientProcess &client)
    {
        const QString origin = _e2e->origin().toString();
        client.start(_e2e->origin(),
                     {u"--image-origin"_s, origin, u"--thumbnail-origin"_s, origin, u"--vimeo-thumbnail-origin"_s,
                      origin, u"--youtube-web-origin"_s, origin, u"--webapp-origin"_s, u"http://127.0.0.1:9"_s});
        if (!client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()))
            return false;
        if (client.command(u"go /library/101"_s) != u"value go /library/101"_s)
            return false;
        return client.waitForControl(u"libraryEntryDetailTabs"_s)
            && client.waitForControl(u"libraryEntryArtisticPane"_s);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void aBackdropOpensTheGalleryAndTheArrowMovesIt()
    {
        ClientProcess client;
        QVERIFY(openColmena(client));
        QCOMPARE(client.command(u"click libraryEntryTabImages"_s), u"value libraryEntryTabImages clicked enabled"_s);
        QVERIFY(client.waitForControl(u"libraryEntryBackdrop_1"_s));
        QVERIFY(tabCardSettled(client));
        // A click that lands while the strip still lays out its new pane is lost; the member clicks again.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            QCOMPARE(client.command(u"click libraryEntryBackdrop_1"_s),
                     u"value libraryEntryBackdrop_1 clicked enabled"_s);
            opened = waitFor(
                [&] { return client.command(u"read libraryEntryGalleryCounter text"_s).startsWith(u"value"); }, 3000);
        }
        QVERIFY(opened);
        // The entry's poster, the four posters (English first), the two backdrops and the logo.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"libraryEntryGalleryCounter"_s, u"text"_s), u"7 / 8"_s, 10000);
        QCOMPARE(client.command(u"key libraryEntryGallery Right"_s), u"value libraryEntryGallery key Right"_s);
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"libraryEntryGalleryCounter"_s, u"text"_s), u"8 / 8"_s, 10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }

    void theDirectorsCardOpensTheLibraryOnThatPerson()
    {
        ClientProcess client;
        QVERIFY(openColmena(client));
        QVERIFY(client.waitForControl(u"libraryEntryPerson_directing_0"_s));
        QVERIFY(tabCardSettled(client));
        QCOMPARE(client.command(u"click libraryEntryPerson_directing_0"_s),
                 u"value libraryEntryPerson_directing_0 clicked enabled"_s);
        const QString location
            = u"/library?orderby=ficha_fecha_asc&persona_id=501&texto_busqueda=V%C3%ADctor%20Erice"_s;
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(location), 10000);
        // The library's first request filters by the person's id alone; its search field shows the name.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                for (const RecordedRequest &request : _e2e->site().requestsTo(SiteDouble::apiPath(u"/library")))
                    if (request.queryValue(u"persona_id"_s) == u"501")
                        return true;
                return false;
            }(),
            10000);
        for (const RecordedRequest &request : _e2e->site().requestsTo(SiteDouble::apiPath(u"/library"))) {
            if (request.queryValue(u"persona_id"_s) == u"501") {
                QCOMPARE(request.queryValue(u"orderby"_s), u"ficha_fecha_asc"_s);
                QVERIFY(request.queryValue(u"opcion_busqueda"_s).isEmpty());
                QVERIFY(request.queryValue(u"texto_busqueda"_s).isEmpty());
            }
        }
    }

    void aVideoCardHandsItsPageToTheSystem()
    {
        ClientProcess client;
        QVERIFY(openColmena(client));
        QCOMPARE(client.command(u"click libraryEntryTabVideos"_s), u"value libraryEntryTabVideos clicked enabled"_s);
        QVERIFY(tabCardSettled(client));
        // The English interface lists the English trailer, with its own URL, first.
        QVERIFY(client.waitForControl(u"libraryEntryVideo_0_0/libraryEntryVideoPlay"_s));
        QCOMPARE(client.read(u"libraryEntryVideo_0_0/libraryEntryVideoName"_s, u"text"_s), u"Trailer (restored)"_s);
        client.command(u"click libraryEntryVideo_0_0/libraryEntryVideoPlay"_s);
        const QString url = _e2e->origin().toString() + u"/watch?v=colmena-en&t=12"_s;
        QTRY_VERIFY_WITH_TIMEOUT(
            client.lines()
                    .filter(QRegularExpression(u"^opened \\w+ "_s + QRegularExpression::escape(url) + u'$'))
                    .size()
                == 1,
            10000);
        // A record with neither a URL nor a key: the error, nothing handed over.
        QVERIFY(client.waitForControl(u"libraryEntryVideo_2_0/libraryEntryVideoPlay"_s));
        QCOMPARE(client.read(u"libraryEntryVideo_2_0/libraryEntryVideoName"_s, u"text"_s), u"Archive reel"_s);
        client.command(u"click libraryEntryVideo_2_0/libraryEntryVideoPlay"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!client.snacks().filter(u"snack error Could not open video"_s).isEmpty(), 10000);
        QCOMPARE(client.lines().filter(QRegularExpression(u"^opened "_s)).size(), 1);
    }
};

REELMONDE_TEST_CASE(TestE2eEntryTabs)
#include "test_e2e_entry_tabs.moc"
