#include "end_offer_window_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The next-episode offer in a real window on the real libmpv: the free and the priced episode, the redeem at
// the site double with its refusal, the page that replaces this one, and the last episode.
class TestPlayerNextEpisodeWindow : public QObject, EndOfferWindow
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

    // The first episode ends: "Episode finished" with the next episode's title line and "Free" on the free
    // style; "Watch next" shows the scrim while the site redeems it, then a player for the second episode
    // takes the page's place and looks up its own resume point; the replaced page, whose point the end
    // deleted, sends nothing more.
    void watchNextOpensTheNextEpisode_data() { addPlayerLooks(); }
    void watchNextOpensTheNextEpisode()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString look = playerLook(width, dark);
        Page page;
        QVERIFY(page.start(width, dark));
        const QString nextUrl = page.backend.films.url(u"/stream");
        page.backend.site.route(
            "POST", redeemPath(),
            ScriptedResponse::json(200,
                                   QJsonObject {{u"success"_s, true}, {u"mode"_s, u"ON"_s}, {u"media_url"_s, nextUrl}})
                .after(1500ms));
        const QJSValue exitAction = page.window.shell.engine->evaluate(u"(function () {})"_s);
        openAndPlay(page,
                    {{u"onExit"_s, QVariant::fromValue(exitAction)},
                     {u"episodeRef"_s, u"1x01"_s},
                     {u"title"_s, u"1x01 · Pilot"_s},
                     {u"contentType"_s, u"serie"_s},
                     {u"episodePlaylist"_s, QVariant::fromValue(threeEpisodes(0))}});
        QQuickItem *firstPage = page.window.topPage();
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerNextEpisodeOffer"_s));
        QTRY_VERIFY(page.overlayHidden());
        QCOMPARE(textOf(page, u"playerEndOfferTitle"_s), u"Episode finished"_s);
        QCOMPARE(textOf(page, u"playerNextEpisodeSubtitle"_s), u"1x02 · The Road"_s);
        QCOMPARE(textOf(page, u"playerWatchNextCostText"_s), u"Free"_s);
        QVERIFY(!page.window.item(u"playerWatchNextTicket"_s));
        QCOMPARE(page.window.item(u"playerWatchNext"_s)->property("variant").toString(), u"free"_s);
        // The free style of the kit: the tertiary container under its own label colour.
        QQuickItem *watchNext = page.window.item(u"playerWatchNext"_s);
        QCOMPARE(watchNext->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
                 QColor(0x4F, 0x2B, 0xC2));
        QCOMPARE(watchNext->property("foreground").value<QColor>(), QColor(0xEE, 0xE6, 0xFF));
        QTRY_COMPARE_WITH_TIMEOUT(deletesOf(page, u"?episode_ref=1x01"_s), 1, 5000);
        QTest::mouseMove(page.window.shell.window(), QPoint(width / 2, 100));
        QVERIFY(page.overlayHidden());
        page.window.saveScreenshot(u"player-next-episode-offer-"_s + look);

        page.window.click(page.window.item(u"playerWatchNext"_s));
        QTRY_VERIFY(page.window.item(u"playerNextEpisodeScrim"_s));
        QVERIFY(!page.window.item(u"playerNextEpisodeOffer"_s));
        QCOMPARE(textOf(page, u"playerLoadingNextEpisodeText"_s), u"Loading next episode…"_s);
        page.window.saveScreenshot(u"player-next-episode-loading-"_s + look);
        // A second tap on the scrim sends nothing.
        page.window.click(page.window.item(u"playerNextEpisodeScrim"_s));
        offersOf(page)->openNextEpisode();
        const qsizetype deletesBefore = deletesOf(page, u"?episode_ref=1x01"_s);
        const int lookupsBefore = page.lookups;

        QTRY_VERIFY_WITH_TIMEOUT(page.window.topPage() != firstPage, 10000);
        QVERIFY(page.window.settled());
        QCOMPARE(page.window.topPage()->objectName(), u"libraryAportePlayerPage"_s);
        QCOMPARE(page.window.topPage()->property("title").toString(), u"1x02 · The Road"_s);
        QCOMPARE(page.window.topPage()->property("episodeRef").toString(), u"1x02"_s);
        QCOMPARE(page.window.topPage()->property("mediaUrl").toString(), nextUrl);
        QCOMPARE(offersOf(page)->episodePlaylist(), std::optional(threeEpisodes(1)));
        // The exit action goes with the page (the home page refreshes its rows after the last episode).
        QVERIFY(page.window.topPage()->property("onExit").value<QJSValue>().isCallable());
        QCOMPARE(page.backend.site.requestsTo(redeemPath()).size(), 1);
        const QJsonObject sent
            = QJsonDocument::fromJson(page.backend.site.requestsTo(redeemPath()).first().body).object();
        QCOMPARE(sent.value(u"mode"_s).toString(), u"ON"_s);
        QVERIFY(!sent.contains(u"source"_s));
        QVERIFY(!sent.contains(u"media_url"_s));
        // The new page asks for the second episode's point once and plays it.
        QTRY_VERIFY_WITH_TIMEOUT(page.lookups > lookupsBefore, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(page.controller()->player() && page.controller()->player()->playing(), 10000);
        QCOMPARE(page.controller()->progressKey(), u"42_1x02"_s);
        letTimePass(300);
        QCOMPARE(deletesOf(page, u"?episode_ref=1x01"_s), deletesBefore);
        QCOMPARE(page.lookups, lookupsBefore + 1);
        // The router kept one page for the player: back leaves to the page below.
        QCOMPARE(page.window.shell.router->pages().size(), 2);
    }

    // One intent, one request, as the site's log shows them: each page looks its point up once, the end of
    // an episode deletes its point once (not again for the end's offer, nor when the page is replaced), and
    // Back saves the second episode once.
    void oneRequestPerIntent()
    {
        Page page;
        QVERIFY(page.start(1200, false));
        page.backend.site.route(
            "POST", redeemPath(),
            ScriptedResponse::json(
                200, QJsonObject {{u"success"_s, true}, {u"media_url"_s, page.backend.films.url(u"/stream")}}));
        page.backend.addPoint(42, 5000, 20000, u"1x01"_s);
        openAndPlay(page,
                    {{u"episodeRef"_s, u"1x01"_s}, {u"episodePlaylist"_s, QVariant::fromValue(threeEpisodes(0))}});
        QQuickItem *firstPage = page.window.topPage();
        QCOMPARE(page.backend.sent(), QStringList {u"GET"_s});
        QVERIFY(page.controller()->player()->position() >= 4.5);

        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerWatchNext"_s));
        letTimePass(500);
        QCOMPARE(page.backend.sent(), (QStringList {u"GET"_s, u"DELETE 42?episode_ref=1x01"_s}));

        page.window.click(page.window.item(u"playerWatchNext"_s));
        QTRY_VERIFY_WITH_TIMEOUT(page.window.topPage() != firstPage, 10000);
        QVERIFY(page.window.settled());
        QTRY_VERIFY_WITH_TIMEOUT(page.controller()->player() && page.controller()->player()->playing(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.controller()->player()->position() > 1.0, 10000);
        page.controls()->setHideDelay(std::chrono::hours(1));
        page.controls()->activity();
        QTRY_VERIFY(page.overlayShown());
        letTimePass(300);
        QCOMPARE(page.backend.sent(), (QStringList {u"GET"_s, u"DELETE 42?episode_ref=1x01"_s, u"GET"_s}));

        page.window.click(page.window.item(u"playerBack"_s));
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
        QVERIFY(page.window.settled());
        letTimePass(300);
        QCOMPARE(page.backend.sent(), (QStringList {u"GET"_s, u"DELETE 42?episode_ref=1x01"_s, u"GET"_s, u"POST"_s}));
        QCOMPARE(page.backend.saves().constLast().value(u"episode_ref"_s).toString(), u"1x02"_s);
    }

    // An episode with a price: the ticket and the price on the default style; a refusal shows the site's
    // message and brings the offer back; after the last episode only Close is offered.
    void pricedAndLastEpisodes_data() { addPlayerLooks(); }
    void pricedAndLastEpisodes()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        Page page;
        QVERIFY(page.start(width, dark));
        page.backend.site.routeOnce(
            "POST", redeemPath(),
            ScriptedResponse::error(403, "library_aporte_not_enough_tickets", "No tienes tickets suficientes"));
        openAndPlay(page,
                    {{u"episodeRef"_s, u"1x02"_s}, {u"episodePlaylist"_s, QVariant::fromValue(threeEpisodes(1))}});
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerNextEpisodeOffer"_s));
        QCOMPARE(textOf(page, u"playerNextEpisodeSubtitle"_s), u"1x03 · Home Again"_s);
        QCOMPARE(textOf(page, u"playerWatchNextCostText"_s), u"3 tickets"_s);
        QVERIFY(page.window.item(u"playerWatchNextTicket"_s));
        QCOMPARE(page.window.item(u"playerWatchNext"_s)->property("variant").toString(), u"raised"_s);
        QTRY_VERIFY(page.overlayHidden());
        page.window.saveScreenshot(u"player-next-episode-price-"_s + playerLook(width, dark));

        page.window.click(page.window.item(u"playerWatchNext"_s));
        QTRY_COMPARE_WITH_TIMEOUT(page.snack(), u"You do not have enough tickets"_s, 5000);
        QTRY_VERIFY(page.window.item(u"playerNextEpisodeOffer"_s));
        QVERIFY(!page.window.item(u"playerNextEpisodeScrim"_s));

        page.window.click(page.window.item(u"playerEndOfferClose"_s));
        QTRY_VERIFY(page.overlayShown());
    }

    // The redeemed URL goes through the player's rule of what it opens: a refused one ends on the new page's
    // open error.
    void aRefusedMediaUrlEndsOnTheOpenError()
    {
        Page page;
        QVERIFY(page.start(1200, true));
        page.backend.site.route(
            "POST", redeemPath(),
            ScriptedResponse::json(200,
                                   QJsonObject {{u"success"_s, true}, {u"media_url"_s, u"ftp://127.0.0.1/e2.mkv"_s}}));
        // The playlist as the contribution's file maps, as a driver hands it over.
        QVariantList items;
        for (const SeriesEpisodeCue &episode : threeEpisodes(0).cues)
            items.append(QVariantMap {{u"file_name"_s, episode.fileName}, {u"label"_s, episode.label}});
        const QVariantMap files {{u"items"_s, items},
                                 {u"currentFileName"_s, items.first().toMap().value(u"file_name"_s)},
                                 {u"contentType"_s, u"serie"_s},
                                 {u"entryId"_s, 42}};
        openAndPlay(page, {{u"episodeRef"_s, u"1x01"_s}, {u"episodePlaylist"_s, files}});
        QQuickItem *firstPage = page.window.topPage();
        QVERIFY(offersOf(page)->episodePlaylist());
        QCOMPARE(offersOf(page)->episodePlaylist()->cues.size(), 3);
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerWatchNext"_s));
        page.window.click(page.window.item(u"playerWatchNext"_s));
        QTRY_VERIFY_WITH_TIMEOUT(page.window.topPage() != firstPage, 10000);
        QVERIFY(page.window.settled());
        QTRY_VERIFY_WITH_TIMEOUT(page.controller()->openFailed(), 10000);
        QTRY_COMPARE(page.snack(), S::current()->libraryVideoOpenError());
        QCOMPARE(page.window.topPage()->property("title").toString(), u"1x02 · The Road"_s);
    }

    void afterTheLastEpisodeOnlyClose()
    {
        Page page;
        QVERIFY(page.start(1200, false));
        openAndPlay(page,
                    {{u"episodeRef"_s, u"1x03"_s}, {u"episodePlaylist"_s, QVariant::fromValue(threeEpisodes(2))}});
        playToTheEnd(page);
        QTRY_VERIFY(page.window.item(u"playerNextEpisodeOffer"_s));
        QCOMPARE(textOf(page, u"playerEndOfferTitle"_s), u"Episode finished"_s);
        QVERIFY(!page.window.item(u"playerWatchNext"_s));
        QVERIFY(!page.window.item(u"playerNextEpisodeSubtitle"_s));
        QVERIFY(page.window.item(u"playerEndOfferClose"_s));
        page.window.saveScreenshot(u"player-last-episode-offer-light-1200"_s);
    }
};

REELMONDE_TEST_CASE(TestPlayerNextEpisodeWindow)
#include "test_player_next_episode_window.moc"
