#include "end_offer_window_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The log-a-watch offer in a real window on the real libmpv, playing the sample film from the media-server
// double to its end (sought near it): the offer and its sheet, closing and arming again, and no offer for
// visitors and episodes without a playlist.
class TestPlayerEndOfferWindow : public QObject, EndOfferWindow
{
    Q_OBJECT

    using Page = PlayerWindowPage;

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(u"Material"_s);
    }
    void init() { failOnUnexpectedWarnings(); }

    // A film of a signed-in member: the offer covers the page at the end, the controls stay away from the
    // pointer, and "Log a watch" opens the entry's watch dates; the offer does not come back for this end.
    void theFilmOffersToLogAWatch_data() { addPlayerLooks(); }
    void theFilmOffersToLogAWatch()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        Page page;
        QVERIFY(page.start(width, dark));
        page.backend.site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/watches"), [](const RecordedRequest &) {
            return ScriptedResponse::json(200, QByteArray(R"({"success":true,"entries":[],"total":0})"));
        });
        openAndPlay(page, {{u"contentType"_s, u"pelicula"_s}});
        QVERIFY(!page.window.item(u"playerWatchEndOffer"_s));
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerWatchEndOffer"_s));
        QVERIFY(!page.window.item(u"playerNextEpisodeOffer"_s));
        QTRY_VERIFY(page.overlayHidden());
        QCOMPARE(textOf(page, u"playerEndOfferTitle"_s), u"Playback finished"_s);
        QCOMPARE(page.window.item(u"playerLogWatch"_s)->property("text").toString(), u"Log a watch"_s);
        // The resume point went by the 95 % rule.
        QTRY_VERIFY_WITH_TIMEOUT(deletesOf(page, {}) >= 1, 5000);

        // Neither moving the pointer nor a tap on the layer brings the controls back.
        QQuickWindow *window = page.window.shell.window();
        QTest::mouseMove(window, QPoint(width / 3, 120));
        QTest::mouseMove(window, QPoint(width / 2, 160));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(width / 2, 160));
        QCoreApplication::processEvents();
        QVERIFY(page.overlayHidden());
        QVERIFY(page.window.item(u"playerWatchEndOffer"_s));
        page.window.saveScreenshot(u"player-watch-end-offer-"_s + playerLook(width, dark));

        page.window.click(page.window.item(u"playerLogWatch"_s));
        QTRY_VERIFY(shownItem(page, u"sheetTitle"_s));
        QCOMPARE(shownItem(page, u"sheetTitle"_s)->property("text").toString(), u"My watches"_s);
        QTRY_VERIFY(!page.backend.site.requestsTo(SiteDouble::apiPath(u"/library/42/watches")).isEmpty());
        QVERIFY(!page.window.item(u"playerWatchEndOffer"_s));
        PlayerEndOffers *offers = offersOf(page);
        QVERIFY(offers->endHandled());
        // Still at the end: no other offer for it.
        offers->onPlaybackCompleted();
        QVERIFY(!offers->showWatchEndOffer());
    }

    // Close brings the controls back; a seek back of 5 s and the end again raise nothing, a seek back to the
    // middle and the end again raise the offer again.
    void closingAndArmingAgain()
    {
        Page page;
        QVERIFY(page.start(1200, true));
        openAndPlay(page, {});
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerWatchEndOffer"_s));
        page.window.click(page.window.item(u"playerEndOfferClose"_s));
        QTRY_VERIFY(!page.window.item(u"playerWatchEndOffer"_s));
        QTRY_VERIFY(page.overlayShown());
        PlayerEndOffers *offers = offersOf(page);
        QVERIFY(offers->endOfferDismissed());

        playToTheEnd(page, 5.0);
        QVERIFY(!page.window.item(u"playerWatchEndOffer"_s));
        QVERIFY(offers->endOfferDismissed());

        MpvPlayer *player = page.controller()->player();
        player->seek(player->duration() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(!offers->endOfferDismissed() && !offers->endHandled(), 10000);
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerWatchEndOffer"_s));
    }

    // Escape first takes away what covers the video, as Close does: the page stays with its controls, and only
    // the next Escape leaves it.
    void escapeClosesTheOfferBeforeThePage_data()
    {
        QTest::addColumn<bool>("episode");
        QTest::addColumn<QString>("offer");
        QTest::newRow("next episode") << true << u"playerNextEpisodeOffer"_s;
        QTest::newRow("log a watch") << false << u"playerWatchEndOffer"_s;
    }
    void escapeClosesTheOfferBeforeThePage()
    {
        QFETCH(bool, episode);
        QFETCH(QString, offer);
        Page page;
        QVERIFY(page.start(1200, true));
        if (episode)
            openAndPlay(page,
                        {{u"episodeRef"_s, u"1x01"_s}, {u"episodePlaylist"_s, QVariant::fromValue(threeEpisodes(0))}});
        else
            openAndPlay(page, {{u"contentType"_s, u"pelicula"_s}});
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(offer));
        QQuickWindow *window = page.window.shell.window();
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!page.window.item(offer));
        QTRY_VERIFY(page.overlayShown());
        QVERIFY(offersOf(page)->endOfferDismissed());
        QCOMPARE(page.window.topPage()->objectName(), u"libraryAportePlayerPage"_s);
        QVERIFY(page.backend.site.requestsTo(redeemPath()).isEmpty());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
    }

    // Without a signed-in member, or for an episodic content type without a playlist, nothing comes.
    void noOfferForVisitorsAndEpisodes_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("signed out") << false << u"pelicula"_s;
        QTest::newRow("episodic content type") << true << u"serie"_s;
    }
    void noOfferForVisitorsAndEpisodes()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, contentType);
        Page page;
        QVERIFY(page.start(1200, false));
        if (!signedIn)
            page.window.shell.state.setAuthToken(QString());
        openAndPlay(page, {{u"contentType"_s, contentType}});
        playToTheEnd(page);
        QCoreApplication::processEvents();
        QVERIFY(!page.window.item(u"playerWatchEndOffer"_s));
        QVERIFY(!page.window.item(u"playerNextEpisodeOffer"_s));
        QVERIFY(!offersOf(page)->endHandled());
    }
};

REELMONDE_TEST_CASE(TestPlayerEndOfferWindow)
#include "test_player_end_offer_window.moc"
