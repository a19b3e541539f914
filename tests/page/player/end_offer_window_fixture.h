#pragma once

#include "page/player/library_aporte_player_controller.h"
#include "page/player/player_end_offers.h"
#include "player_window_fixture.h"

using namespace Qt::StringLiterals;

inline SeriesEpisodeCue endOfferCue(const QString &fileName, const QString &label, const QString &reference,
                                    bool free = false)
{
    return {fileName, label, std::optional<QString>(reference), free};
}

// Three episodes of entry 42; the second was already played online, the others cost the price.
inline SeriesEpisodePlaylist threeEpisodes(int current)
{
    SeriesEpisodePlaylist playlist;
    playlist.entryId = 42;
    playlist.displayLabel = u"The Sample Series"_s;
    playlist.contentType = u"serie"_s;
    playlist.priceLabel = u"3 tickets"_s;
    playlist.cues = {endOfferCue(u"Season 1/E01.mkv"_s, u"Pilot"_s, u"1x01"_s),
                     endOfferCue(u"Season 1/E02.mkv"_s, u"The Road"_s, u"1x02"_s, true),
                     endOfferCue(u"Season 1/E03.mkv"_s, u"Home Again"_s, u"1x03"_s)};
    playlist.currentIndex = current;
    return playlist;
}

inline QString redeemPath()
{
    return SiteDouble::apiPath(u"/library/42/aporte/redeem");
}

// The player page of the end-of-playback walks: what they open, play to the end and read.
struct EndOfferWindow
{
    // The visible items named `name` anywhere in the window (sheets live above the page).
    static QQuickItem *shownItem(const PlayerWindowPage &page, const QString &name)
    {
        QList<QQuickItem *> pending {page.window.shell.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            if (!item || !item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }
    static QString textOf(const PlayerWindowPage &page, const QString &name)
    {
        QQuickItem *item = page.window.item(name);
        return item ? item->property("text").toString() : QString();
    }
    static PlayerEndOffers *offersOf(const PlayerWindowPage &page)
    {
        return page.window.topPage()->property("offers").value<PlayerEndOffers *>();
    }
    // Opens the page and waits until it plays after its resume look-up.
    static void openAndPlay(PlayerWindowPage &page, const QVariantMap &properties)
    {
        QVariantMap all {{u"mediaUrl"_s, page.backend.films.url(u"/stream")}, {u"entryId"_s, 42}};
        all.insert(properties);
        page.open(all);
        LibraryAportePlayerController *controller = page.controller();
        QVERIFY(controller);
        QTRY_VERIFY_WITH_TIMEOUT(controller->player() && !controller->waitingForResume(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller->player()->playing() && controller->player()->duration() > 19, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.video()->framesDrawn() >= 1, 10000);
    }
    // Seeks `left` seconds before the end and plays on until the player has completed.
    static void playToTheEnd(const PlayerWindowPage &page, double left = 2.0)
    {
        MpvPlayer *player = page.controller()->player();
        player->play();
        player->seek(player->duration() - left);
        QTRY_VERIFY_WITH_TIMEOUT(player->completed(), 10000);
    }
    static qsizetype deletesOf(const PlayerWindowPage &page, const QString &query)
    {
        return page.backend.sent().count(u"DELETE 42"_s + query);
    }
};
