/*
 * Checks the end-of-playback offers without a page or window. Most tests build an Offers harness,
 * feed it completions and position reports as short text steps, and compare a state string with
 * what the harness recorded through its callbacks. Others check titles and playlists directly, or
 * send a real redeem request to the site double and look at the request and its outcome. The last
 * test swaps the scripted steps for a real player and its controller. All share one fixture, whose
 * sign-in and request log are reset before each test and data row, so a count of requests belongs
 * to the running row alone.
 */
#include "page/player/player_controls_state.h"
#include "page/player/player_end_offers.h"
#include "player_page_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// An empty reference becomes nullopt rather than an empty string, so the "no reference" rows test
// an absent value.
SeriesEpisodeCue cue(const QString &fileName, const QString &label, const QString &reference, bool free = false)
{
    return {fileName, label, reference.isEmpty() ? std::nullopt : std::optional<QString>(reference), free};
}

// Three episodes of entry 42, the first playing; the second already played online.
SeriesEpisodePlaylist threeEpisodes(const QString &price = u"3 tickets"_s)
{
    // currentIndex stays at its default, which makes the first cue the playing one; tests that
    // need another episode take a copy through atIndex(). The third cue has no label on purpose:
    // its title has to fall back to the file name.
    SeriesEpisodePlaylist playlist;
    playlist.entryId = 42;
    playlist.displayLabel = u"The Sample Series"_s;
    playlist.contentType = u"serie"_s;
    playlist.priceLabel = price;
    playlist.cues = {cue(u"Season 1/E01.mkv"_s, u"Pilot"_s, u"1x01"_s),
                     cue(u"Season 1/E02.mkv"_s, u"The Road"_s, u"1x02"_s, true),
                     cue(u"Season 1/E03.mkv"_s, QString(), u"1x03"_s)};
    return playlist;
}

// Serves both to script the answer and to look up the recorded requests, so the two cannot drift
// apart.
QString redeemPath(int entryId)
{
    const QString path = u"/library/"_s + QString::number(entryId) + u"/aporte/redeem"_s;
    return SiteDouble::apiPath(path);
}

// The offers of one page, with its controls, and what they asked of the page.
struct Offers
{
    // The offers keep the address of the controls below, and the callbacks capture this, so a
    // harness has to stay where it was constructed.
    PlayerEndOffers offers;
    PlayerControlsState controls;
    // How often the offers asked for the progress to be saved; the arming rows expect one save for
    // each end that raises an offer.
    int saves = 0;
    // Entry ids handed to the watch sheet opener, in call order.
    QList<int> sheets;
    // Properties of the pages that were to take this one's place; empty as long as nothing was
    // opened.
    QList<QVariantMap> replacements;

    // An entryId of 0 stands for a page without an entry. No content type is set here, and with a
    // signed-in member such a page gets the film's offer.
    explicit Offers(UiKit *kit, int entryId = 42)
    {
        offers.setUiKit(kit);
        offers.setControls(&controls);
        offers.setEntryId(entryId);
        offers.setTitle(u"Sample (2024)"_s);
        offers.setProgressSaver([this] { ++saves; });
        offers.setWatchSheetOpener([this](QQuickItem *, int entry) { sheets.append(entry); });
        offers.setPageReplacer([this](const QVariantMap &properties) { replacements.append(properties); });
    }
    // One step of a walk over a 20-s media: "done" (the player completed), "stop R" and "play R" (a
    // position report R seconds before the end, the player stopped or still playing), "close", "log",
    // "suppress", "zero" (a report while no duration is known).
    void step(const QString &line)
    {
        // The line is split at the blank: "stop 2" reports position 18 of 20 with the player
        // stopped. Verbs without a number leave left at 0 and don't use it. An unknown verb marks
        // the test as failed, but QFAIL returns from this method alone, so the caller goes on with
        // its next step.
        const QString verb = line.section(u' ', 0, 0);
        const double left = line.section(u' ', 1, 1).toDouble();
        if (verb == u"done")
            offers.onPlaybackCompleted();
        else if (verb == u"stop" || verb == u"play")
            offers.onPositionForEpisodeEnd(20.0 - left, 20.0, verb == u"stop");
        else if (verb == u"zero")
            offers.onPositionForEpisodeEnd(20.0, 0.0, true);
        else if (verb == u"close")
            offers.dismiss();
        else if (verb == u"log")
            offers.openLogWatchSheet();
        else if (verb == u"suppress")
            offers.setSuppressed(true);
        else
            QFAIL(qPrintable(u"unknown step "_s + line));
    }
    // "next", "watch" or "none", then the flags that are set among "handled", "dismissed".
    QString state() const
    {
        // The next-episode offer is asked first, so "next" would hide a watch offer shown at the
        // same time. The flags follow in a fixed order, which lets rows compare the whole text, as
        // in "none handled dismissed".
        QStringList parts {offers.showNextEpisodeOffer()    ? u"next"_s
                               : offers.showWatchEndOffer() ? u"watch"_s
                                                            : u"none"_s};
        if (offers.endHandled())
            parts.append(u"handled"_s);
        if (offers.endOfferDismissed())
            parts.append(u"dismissed"_s);
        return parts.join(u' ');
    }
};

} // namespace

// The end-of-playback offers on their own: when an offer is raised, closed and armed again, which offer a
// page gets, the next episode's texts, and the redeem that opens it, against the site double; then the real
// libmpv (headless) playing the sample film to its end.
class TestPlayerEndOffers : public QObject
{
    Q_OBJECT

    PlayerPageFixture _fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fixture.start()); }
    // QtTest runs this before each data row too. The token has to be set again because
    // whoIsOffered signs out in some rows.
    void init()
    {
        failOnUnexpectedWarnings();
        _fixture.state.setAuthToken(u"token-1"_s);
        _fixture.site.clearRequests();
    }

    // Raising, closing and arming again, for a film of a signed-in member and for an episode.
    void arming_data()
    {
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("state");
        // Expected number of calls to the progress saver over the whole walk.
        QTest::addColumn<int>("saves");
        QTest::newRow("completion raises the film's offer")
            << false << QStringList {u"done"_s} << u"watch handled"_s << 1;
        QTest::newRow("completion raises the episode's offer")
            << true << QStringList {u"done"_s} << u"next handled"_s << 1;
        // These are positions 18.5 and 19.8 of 20. Being near the end isn't enough while the film
        // runs: the offer would cover its last seconds.
        QTest::newRow("still playing in the last 2 s: nothing")
            << false << QStringList {u"play 1.5"_s, u"play 0.2"_s} << u"none"_s << 0;
        // Position 18 of 20: the limit of 2 s itself still counts as the end.
        QTest::newRow("stopped in the last 2 s raises it")
            << false << QStringList {u"stop 2"_s} << u"watch handled"_s << 1;
        // Positions 17.5 and 12.1 of 20, both stopped but too early, so the end isn't marked as
        // handled either.
        QTest::newRow("stopped 2.5 s before the end never raises it")
            << false << QStringList {u"stop 2.5"_s, u"stop 7.9"_s} << u"none"_s << 0;
        // Position 20 with duration 0 would leave -20 s, which is below 2 s; an unknown duration
        // must not pass as the end.
        QTest::newRow("no duration known: nothing") << false << QStringList {u"zero"_s} << u"none"_s << 0;
        // The first completion marks the end as handled. The second completion and the stopped
        // report then change nothing, and the save isn't repeated.
        QTest::newRow("one offer per end")
            << false << QStringList {u"done"_s, u"done"_s, u"stop 1"_s} << u"watch handled"_s << 1;
        // "play 10" leaves 10 s, more than 8, which clears both handled and dismissed. "play 1"
        // raises nothing as the film still runs; the completion after it raises the offer with a
        // second save.
        QTest::newRow("close, back to the middle and to the end again: raised again")
            << false << QStringList {u"done"_s, u"close"_s, u"play 10"_s, u"play 1"_s, u"done"_s} << u"watch handled"_s
            << 2;
        // With 5 s left the player is still within the 8 s that belong to the same end, so both
        // flags survive and neither later step raises or saves.
        QTest::newRow("close, back only 5 s: not again")
            << false << QStringList {u"done"_s, u"close"_s, u"play 5"_s, u"done"_s, u"stop 0"_s}
            << u"none handled dismissed"_s << 1;
        // 9 s left is just past the 8 s limit and arms again; "stop 0.5" then raises the offer by
        // way of the position report instead of a completion.
        QTest::newRow("close on an episode, back 9 s: raised again")
            << true << QStringList {u"done"_s, u"close"_s, u"play 9"_s, u"stop 0.5"_s} << u"next handled"_s << 2;
        // 12 s left would arm again after a close, but a shown offer blocks that. Without this the
        // second completion would save twice for one offer.
        QTest::newRow("a seek back under a shown offer keeps it and its end")
            << false << QStringList {u"done"_s, u"play 12"_s, u"done"_s} << u"watch handled"_s << 1;
        QTest::newRow("closed, then a seek back under 8 s keeps it closed")
            << true << QStringList {u"done"_s, u"close"_s, u"play 3"_s} << u"none handled dismissed"_s << 1;
        // Logging a watch hides the offer without setting dismissed, unlike close, yet the end
        // stays handled.
        QTest::newRow("a logged watch keeps the offer away for this end")
            << false << QStringList {u"done"_s, u"log"_s, u"done"_s, u"stop 0"_s} << u"none handled"_s << 1;
        QTest::newRow("a logged watch, back 9 s and to the end: raised again")
            << false << QStringList {u"done"_s, u"log"_s, u"play 9"_s, u"done"_s} << u"watch handled"_s << 2;
        // Handled stays unset as well: an end passed while suppressed isn't used up.
        QTest::newRow("while casting nothing is raised")
            << true << QStringList {u"suppress"_s, u"done"_s, u"stop 0"_s} << u"none"_s << 0;
    }
    void arming()
    {
        QFETCH(bool, playlist);
        QFETCH(QStringList, steps);
        QFETCH(QString, state);
        QFETCH(int, saves);
        Offers offers(&_fixture.kit);
        // The playlist alone decides here between the episode's and the film's offer, so it has to
        // be in place before the first step.
        if (playlist)
            offers.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes()));
        for (const QString &line : std::as_const(steps))
            offers.step(line);
        QCOMPARE(offers.state(), state);
        QCOMPARE(offers.saves, saves);
    }

    // Which pages get an offer at all.
    void whoIsOffered_data()
    {
        QTest::addColumn<int>("entryId");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("pageType");
        // An empty entry type means that no entry is set, which leaves the page's type to decide.
        QTest::addColumn<QString>("entryType");
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QString>("state");
        QTest::newRow("film of a member") << 42 << true << u"pelicula"_s << QString() << false << u"watch handled"_s;
        QTest::newRow("signed out") << 42 << false << u"pelicula"_s << QString() << false << u"none"_s;
        QTest::newRow("no entry") << 0 << true << QString() << QString() << false << u"none"_s;
        // The capital letter is deliberate: types are matched without regard to case.
        QTest::newRow("episodic page type") << 42 << true << u"Serie"_s << QString() << false << u"none"_s;
        QTest::newRow("documentary") << 42 << true << u"documental"_s << QString() << false << u"none"_s;
        // This row and the next contradict the page's type in both directions, so neither a film
        // page nor an episodic page can override its entry.
        QTest::newRow("the entry's type wins") << 42 << true << u"pelicula"_s << u"programatv"_s << false << u"none"_s;
        QTest::newRow("a film entry on an episodic page")
            << 42 << true << u"serie"_s << u"pelicula"_s << false << u"watch handled"_s;
        // The next-episode offer needs no sign-in, unlike the watch offer.
        QTest::newRow("a playlist, signed out") << 42 << false << u"serie"_s << QString() << true << u"next handled"_s;
    }
    void whoIsOffered()
    {
        QFETCH(int, entryId);
        QFETCH(bool, signedIn);
        QFETCH(QString, pageType);
        QFETCH(QString, entryType);
        QFETCH(bool, playlist);
        QFETCH(QString, state);
        // Sign-in belongs to the shared fixture and not to the harness; init() puts the token back
        // for the next row.
        _fixture.state.setAuthToken(signedIn ? u"token-1"_s : QString());
        Offers offers(&_fixture.kit, entryId);
        offers.offers.setContentType(pageType);
        if (!entryType.isEmpty()) {
            LibraryEntry entry;
            entry.contentType = entryType;
            offers.offers.setEntry(QVariant::fromValue(entry));
        }
        if (playlist)
            offers.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes()));
        offers.step(u"done"_s);
        QCOMPARE(offers.state(), state);
        // The position report path asks the same question.
        Offers reported(&_fixture.kit, entryId);
        // A fresh harness is needed, as the first one has already handled its end. Rows without an
        // entry or playlist pass on the getters' unset values, which the setters have to take as
        // nothing.
        reported.offers.setContentType(pageType);
        reported.offers.setEntry(offers.offers.entry());
        reported.offers.setEpisodePlaylist(offers.offers.episodePlaylistValue());
        reported.step(u"stop 0"_s);
        QCOMPARE(reported.state(), state);
    }

    // An offer hides the controls and holds them hidden against activity; closing brings them back; logging a
    // watch opens the entry's sheet and brings them back too.
    void offersHoldTheControls()
    {
        Offers offers(&_fixture.kit);
        // Shows the controls first, so that the check after "done" sees the offer hide them and
        // not a state they began in.
        offers.controls.activity();
        QVERIFY(offers.controls.controlsVisible());
        offers.step(u"done"_s);
        QVERIFY(!offers.controls.controlsVisible());
        QVERIFY(offers.offers.covering());
        offers.controls.activity();
        // Activity has to be ignored with the argument set as well as without it.
        offers.controls.activity(true);
        QVERIFY(!offers.controls.controlsVisible());
        offers.step(u"close"_s);
        QVERIFY(offers.controls.controlsVisible());
        // Being visible again isn't enough: with the hold left on, later activity would have no
        // effect on the controls.
        QVERIFY(!offers.controls.activityHeld());

        // A cast that starts over a shown offer gives the controls back to the member.
        Offers casting(&_fixture.kit);
        casting.step(u"done"_s);
        // The offer is already up when suppression starts, so it must stop covering and also
        // release its hold, which the activity below proves.
        casting.step(u"suppress"_s);
        QVERIFY(!casting.offers.covering());
        casting.controls.activity();
        QVERIFY(casting.controls.controlsVisible());

        Offers logging(&_fixture.kit);
        logging.step(u"done"_s);
        logging.step(u"log"_s);
        // The sheet gets the entry id from the harness's constructor, and is opened once.
        QCOMPARE(logging.sheets, QList<int> {42});
        QVERIFY(logging.controls.controlsVisible());
    }

    void titleLines_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("displayLabel");
        QTest::addColumn<QString>("line");
        // Blanks around the label are trimmed before it is joined to the reference.
        QTest::newRow("reference and label")
            << u"E04.mkv"_s << u" The Return "_s << u"1x04"_s << u"Show"_s << u"1x04 · The Return"_s;
        // Backslashes separate folders too, and just the last extension goes:
        // "Show.S01E04.final.mkv" keeps its inner dots.
        QTest::newRow("file name without folders and extension")
            << u"Show\\Season 1\\Show.S01E04.final.mkv"_s << QString() << u"1x04"_s << u"Show"_s
            << u"1x04 · Show.S01E04.final"_s;
        QTest::newRow("a path as reference is shown bare")
            << u"E04.mkv"_s << u"Pilot"_s << u"Season 1/1x04.mkv"_s << u"Show"_s << u"1x04 · Pilot"_s;
        // Without a reference the episode's own label is not used, although it has one.
        QTest::newRow("no reference: the series' label")
            << u"E04.mkv"_s << u"Pilot"_s << QString() << u"Show"_s << u"Show"_s;
        // A display label of blanks counts as missing, so the title passed to titleLine() is the
        // last resort.
        QTest::newRow("no reference, no label: the page's title")
            << u"E04.mkv"_s << u"Pilot"_s << QString() << u"  "_s << u"Sample (2024)"_s;
        // "/" shortens to nothing, and the separator must then go too, rather than trail after
        // "1x04".
        QTest::newRow("no usable name: the reference alone")
            << u"/"_s << QString() << u"1x04"_s << u"Show"_s << u"1x04"_s;
    }
    void titleLines()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, label);
        QFETCH(QString, reference);
        QFETCH(QString, displayLabel);
        QFETCH(QString, line);
        SeriesEpisodePlaylist playlist;
        playlist.displayLabel = displayLabel;
        QCOMPARE(playlist.titleLine(cue(fileName, label, reference), u"Sample (2024)"_s), line);
    }

    void shortMediaLabels_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::newRow("folders and extension") << u"Series/Season 1/E01.mkv"_s << u"E01"_s;
        QTest::newRow("backslashes") << u"C:\\Series\\E02.final.mp4"_s << u"E02.final"_s;
        // A slash at the end is dropped before the last part is taken; otherwise the name would be
        // empty.
        QTest::newRow("trailing slash") << u"Series/E03/"_s << u"E03"_s;
        // A dot in first place doesn't start an extension, or nothing would be left of the name.
        QTest::newRow("a leading dot is the name") << u".hidden"_s << u".hidden"_s;
        // Trimming has to happen after the extension is cut as well, since "E04 .mkv" leaves a
        // blank behind "E04".
        QTest::newRow("blanks are trimmed") << u"  E04 .mkv"_s << u"E04"_s;
        QTest::newRow("only slashes") << u"//"_s << QString();
    }
    void shortMediaLabels()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QCOMPARE(SeriesEpisodePlaylist::shortMediaLabel(path), label);
    }

    // What the next-episode offer says about the episode after the playing one.
    void nextEpisodeTexts_data()
    {
        // Index of the playing episode, so the texts expected in a row describe the cue at index +
        // 1.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("shownPrice");
        // The playlist does carry a price, but the next cue is already online, so the price is
        // withheld.
        QTest::newRow("already online: free")
            << 0 << u"3 tickets"_s << true << u"1x02 · The Road"_s << true << QString();
        // The cue at index 2 has no label, hence "E03" from its file name; the price loses its
        // outer blanks.
        QTest::newRow("a price") << 1 << u" 3 tickets "_s << true << u"1x03 · E03"_s << false << u"3 tickets"_s;
        QTest::newRow("no price") << 1 << u"  "_s << true << u"1x03 · E03"_s << false << QString();
        QTest::newRow("after the last episode") << 2 << u"3 tickets"_s << false << QString() << false << QString();
    }
    void nextEpisodeTexts()
    {
        QFETCH(int, index);
        QFETCH(QString, price);
        QFETCH(bool, hasNext);
        QFETCH(QString, subtitle);
        QFETCH(bool, free);
        QFETCH(QString, shownPrice);
        Offers offers(&_fixture.kit);
        offers.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes(price).atIndex(index)));
        QCOMPARE(offers.offers.hasNextEpisode(), hasNext);
        QCOMPARE(offers.offers.nextEpisodeSubtitle(), subtitle);
        QCOMPARE(offers.offers.nextEpisodeFree(), free);
        QCOMPARE(offers.offers.nextEpisodePrice(), shownPrice);
    }

    // A page opened from a driver or a test gets its playlist as the contribution's file maps.
    void playlistFromFileMaps()
    {
        // The files are listed out of order, E02 before E01, and carry no reference. The result
        // must put E01 at index 0 and work out "1x02" for the second cue by itself.
        const QVariantList items {QVariantMap {{u"file_name"_s, u"Show/Season 1/E02.mkv"_s}, {u"label"_s, u"Two"_s}},
                                  QVariantMap {{u"file_name"_s, u"Show/Season 1/E01.mkv"_s},
                                               {u"label"_s, u"One"_s},
                                               {u"already_online"_s, true}}};
        const QVariantMap source {{u"items"_s, items},
                                  {u"currentFileName"_s, u"Show/Season 1/E01.mkv"_s},
                                  {u"contentType"_s, u"serie"_s},
                                  {u"entryId"_s, 42},
                                  {u"displayLabel"_s, u"Show"_s},
                                  {u"priceLabel"_s, u"2 tickets"_s}};
        const std::optional<SeriesEpisodePlaylist> playlist = PlayerEndOffers::playlistFrom(source);
        QVERIFY(playlist);
        QCOMPARE(playlist->currentIndex, 0);
        QCOMPARE(playlist->cues.size(), 2);
        QCOMPARE(playlist->cues.at(1).episodeRef, std::optional<QString>(u"1x02"_s));
        QCOMPARE(playlist->priceLabel, std::optional<QString>(u"2 tickets"_s));
        // A film's files, nothing, or another value: no playlist.
        QVariantMap film = source;
        // Nothing but the content type differs from the accepted source, so the type alone is what
        // rules the film out.
        film.insert(u"contentType"_s, u"pelicula"_s);
        QVERIFY(!PlayerEndOffers::playlistFrom(film));
        QVERIFY(!PlayerEndOffers::playlistFrom(QVariant::fromValue(nullptr)));
        QVERIFY(!PlayerEndOffers::playlistFrom(u"1x01"_s));
    }

    // "Watch next": what is sent, what the next page gets, and every way the redeem ends.
    void redeemAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Whether the page replacer is called; a row with false expects a message in the snack bar
        // instead.
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<QString>("state");
        // The blanks around the media URL are part of the test: the next page must get it trimmed.
        // The offer stays away afterwards, with the end still handled.
        QTest::newRow("granted") << 200
                                 << QJsonDocument(QJsonObject {{u"success"_s, true},
                                                               {u"mode"_s, u"ON"_s},
                                                               {u"media_url"_s, u" http://127.0.0.1:9/e2.mkv "_s},
                                                               {u"spent_tickets"_s, 0}})
                                        .toJson()
                                 << true << QString() << u"none handled"_s;
        // A success whose URL is blank counts as a failure to open, but the offer doesn't return,
        // unlike after a refusal.
        QTest::newRow("granted without a media URL")
            << 200 << QByteArray(R"({"success":true,"mode":"ON","media_url":"  "})") << false
            << u"No media URL received."_s << u"none handled"_s;
        // The offer comes back, so the member can try again or close it. The text shown follows
        // the error code, not the Spanish message of the answer.
        QTest::newRow("refused: too few tickets")
            << 403
            << QByteArray(R"({"code":"library_aporte_not_enough_tickets","message":"No tienes tickets suficientes"})")
            << false << u"You do not have enough tickets"_s << u"next handled"_s;
        QTest::newRow("a server failure")
            << 500 << QByteArray(R"({"code":"internal_error"})") << false
            << u"A server error has occurred. Please try again later."_s << u"next handled"_s;
    }
    void redeemAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, replaced);
        QFETCH(QString, snack);
        QFETCH(QString, state);
        // The delay keeps the request open long enough for the loading state and the second tap to
        // be checked before the answer arrives.
        _fixture.site.route("POST", redeemPath(42),
                            ScriptedResponse::json(status, body).after(std::chrono::milliseconds(50)));
        Offers offers(&_fixture.kit);
        // Left empty so that the next page's content type has to come from the playlist.
        offers.offers.setContentType(QString());
        // This URL belongs to the playing episode and must reach the next page unchanged, while
        // mediaUrl changes to the redeemed one.
        offers.offers.setMetadataSourceUrl(u"http://127.0.0.1:9/e1.mkv"_s);
        offers.offers.setThumbnailUrl(u"http://127.0.0.1:9/poster.jpg"_s);
        offers.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes()));
        offers.step(u"done"_s);
        // The snack bar is shared through the fixture, so a message from an earlier row would
        // otherwise be taken for this row's.
        while (_fixture.kit.snackBar()->shown())
            _fixture.kit.snackBar()->dismiss();

        offers.offers.openNextEpisode();
        QVERIFY(offers.offers.loadingNextEpisode());
        QVERIFY(!offers.offers.showNextEpisodeOffer());
        // A second tap while the episode loads sends nothing more.
        offers.offers.openNextEpisode();
        // Ends on either sign: a failed redeem stops loading, a granted one hands over the next
        // page, and the wait doesn't rely on loading being reset in that case.
        QTRY_VERIFY_WITH_TIMEOUT(!offers.offers.loadingNextEpisode() || !offers.replacements.isEmpty(), 5000);
        const QList<RecordedRequest> sent = _fixture.site.requestsTo(redeemPath(42));
        QCOMPARE(sent.size(), 1);
        // The body is compared byte for byte, so the order of the keys counts too. It names the
        // next cue, E02, not the playing one.
        QCOMPARE(sent.first().body,
                 QByteArray(R"({"mode":"ON","file_name":"Season 1/E02.mkv","label":"The Road","episode_ref":"1x02",)"
                            R"("display_label":"The Sample Series"})"));
        QCOMPARE(offers.replacements.size(), replaced ? 1 : 0);
        QCOMPARE(offers.state(), state);
        QCOMPARE(_fixture.kit.snackBar()->shown() ? _fixture.kit.snackBar()->message() : QString(), snack);
        if (!snack.isEmpty())
            QCOMPARE(_fixture.kit.snackBar()->type(), QVariant(-1));
        // Without a replacement there is no first element to read below.
        if (!replaced)
            return;
        const QVariantMap next = offers.replacements.first();
        QCOMPARE(next.value(u"mediaUrl"_s).toString(), u"http://127.0.0.1:9/e2.mkv"_s);
        QCOMPARE(next.value(u"metadataSourceUrl"_s).toString(), u"http://127.0.0.1:9/e1.mkv"_s);
        QCOMPARE(next.value(u"thumbnailUrl"_s).toString(), u"http://127.0.0.1:9/poster.jpg"_s);
        QCOMPARE(next.value(u"episodeRef"_s).toString(), u"1x02"_s);
        QCOMPARE(next.value(u"title"_s).toString(), u"1x02 · The Road"_s);
        QCOMPARE(next.value(u"entryId"_s).toInt(), 42);
        // The page's own type, else the playlist's.
        QCOMPARE(next.value(u"contentType"_s).toString(), u"serie"_s);
        // The next page gets the same cues with the index moved on by one, so it can offer the
        // third episode in turn.
        QCOMPARE(next.value(u"episodePlaylist"_s).value<SeriesEpisodePlaylist>(), threeEpisodes().atIndex(1));
        // The next page looks up its own saved point.
        QVERIFY(!next.contains(u"initialPositionMs"_s));
        QVERIFY(!next.contains(u"knownDurationMs"_s));
    }

    // No redeem without a next episode or an entry; a page left during the redeem opens nothing.
    void redeemsThatOpenNothing()
    {
        // 300 ms leaves time to hide one page and destroy another while their requests are still
        // open.
        _fixture.site.route(
            "POST", redeemPath(42),
            ScriptedResponse::json(200,
                                   QJsonObject {{u"success"_s, true}, {u"media_url"_s, u"http://127.0.0.1:9/e.mkv"_s}})
                .after(std::chrono::milliseconds(300)));
        // A playlist at its last cue still raises the next-episode offer on completion; opening it
        // then starts no loading and leaves the offer as it was.
        Offers last(&_fixture.kit);
        last.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes().atIndex(2)));
        last.step(u"done"_s);
        last.offers.openNextEpisode();
        QVERIFY(!last.offers.loadingNextEpisode());
        QCOMPARE(last.state(), u"next handled"_s);

        // The playlist names entry 42, but the page's own id of 0 is what counts, so nothing is
        // sent.
        Offers noEntry(&_fixture.kit, 0);
        noEntry.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes()));
        noEntry.offers.openNextEpisode();
        QVERIFY(!noEntry.offers.loadingNextEpisode());

        Offers left(&_fixture.kit);
        left.offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes()));
        left.step(u"done"_s);
        left.offers.openNextEpisode();
        // Hides the page with its request open; the harness lives on, so a late replacement would
        // show up in its list.
        left.offers.setShown(false);
        // Held by pointer so it can be destroyed before the answer comes, which must then not
        // reach the dead object or its callbacks.
        auto closed = std::make_unique<Offers>(&_fixture.kit);
        closed->offers.setEpisodePlaylist(QVariant::fromValue(threeEpisodes()));
        closed->step(u"done"_s);
        closed->offers.openNextEpisode();
        closed.reset();
        // The two requests are those of left and closed; last and noEntry sent none.
        QTRY_COMPARE_WITH_TIMEOUT(_fixture.site.requestsTo(redeemPath(42)).size(), 2, 5000);
        // Twice the scripted delay, so both answers have come in before the checks that nothing
        // opened and nothing was sent again.
        letTimePass(600);
        QVERIFY(left.replacements.isEmpty());
        QCOMPARE(_fixture.site.requestsTo(redeemPath(42)).size(), 2);
    }

    // The sample film on the real libmpv, sought 3 s before its end: it completes at its end and the offer
    // comes, saving once more (the 95 % rule deletes the point); a seek back to the middle and to the end
    // raises it again after Close.
    void theRealPlayerRaisesTheOfferAtItsEnd()
    {
        LibraryAportePlayerController &controller = _fixture.make(42);
        Offers offers(&_fixture.kit);
        // Takes out the counting saver: here the save shows as the DELETE that the fixture
        // records, not in offers.saves.
        offers.offers.setProgressSaver({});
        offers.offers.setController(&controller);
        controller.start();
        // The seeks below are computed from the duration, so it has to be known first.
        QTRY_VERIFY_WITH_TIMEOUT(_fixture.playing() && controller.player()->duration() > 19, 10000);
        MpvPlayer *player = controller.player();
        // 3 s is outside the 2 s window, so the offer has to come from the film playing on to its
        // end and not from the seek.
        player->seek(player->duration() - 3.0);
        QTRY_VERIFY_WITH_TIMEOUT(offers.offers.showWatchEndOffer(), 10000);
        QVERIFY(player->completed());
        QTRY_VERIFY_WITH_TIMEOUT(_fixture.sent().contains(u"DELETE 42"_s), 5000);

        offers.offers.dismiss();
        // Half of a film of over 19 s leaves more than 9 s, past the 8 s needed to arm again. The
        // wait that follows matters: seeking on to the end too soon could skip the report from the
        // middle.
        player->seek(player->duration() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(!offers.offers.endOfferDismissed(), 10000);
        player->play();
        player->seek(player->duration() - 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(offers.offers.showWatchEndOffer(), 10000);
        // Destroys the controller while the offers still exist; the controller reference and the
        // player pointer must not be used after this.
        _fixture.controller.reset();
    }
};

// The test class is declared in this source file with Q_OBJECT, so moc's output has to be included
// here as well, after the class.
REELMONDE_TEST_CASE(TestPlayerEndOffers)
#include "test_player_end_offers.moc"
