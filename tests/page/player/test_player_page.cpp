/*
 * Sends real clicks, taps and keys to the player page and compares what its items show with what
 * libmpv reports back. Playback, overlay, sheets and window state change asynchronously, so each
 * result is awaited with a QTRY macro before the next input depends on it. Tests that need the
 * controls to stay raise the hide delay and call activity() afterwards. Whether the page was left
 * is told by the object name of the top page, and whether progress was stored by the backend's
 * count of saves.
 */
#include "doubles/cast/media_fixtures.h"
#include "page/player/library_aporte_player_controller.h"
#include "page/player/player_controls_state.h"
#include "player/mpv_video_item.h"
#include "player_page_fixture.h"
#include "player_window_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/users_page_fixture.h"

#include <QJsonDocument>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The player page in a real window on the real libmpv, drawn through the render API on OpenGL (Xvfb):
// the sample film from the media-server double, the scrim, the subtitle line, the back action, full screen
// and media that does not open.
class TestPlayerPage : public QObject
{
    Q_OBJECT

    using Page = PlayerWindowPage;

private:
    // The rows provide the width and dark columns that the two tests with looks fetch; the column
    // names must match their QFETCH lines.
    static void addLooks() { addPlayerLooks(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The picture is drawn through OpenGL, so the scene graph must use it too. The API can be
        // chosen only before the first window exists, and the style only before the first controls
        // load.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(u"Material"_s);
    }
    void init() { failOnUnexpectedWarnings(); }

    void theSampleFilmPlaysInTheWindow_data() { addLooks(); }
    void theSampleFilmPlaysInTheWindow()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString look = (dark ? u"dark-"_s : u"light-"_s) + QString::number(width);
        Page page;
        // Holds back the answer with the resume point, so that the scrim lasts long enough for the
        // checks and the screenshot below.
        page.lookupDelay = 1500ms;
        QVERIFY(page.start(width, dark));
        page.backend.addPoint(42, 4000, 20000);
        // Opened as a continue-watching card opens it: the look-up waits for the media's first duration, so
        // the scrim is seen over the paused picture.
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")},
                   {u"entryId"_s, 42},
                   {u"initialPositionMs"_s, 4000},
                   {u"knownDurationMs"_s, 20000}});
        LibraryAportePlayerController *controller = page.controller();
        QVERIFY(controller);

        // Under the scrim the film waits paused on its first picture.
        QTRY_VERIFY_WITH_TIMEOUT(page.video()->framesDrawn() >= 1, 10000);
        // These checks do not retry: they count on the delayed answer still being under way when
        // the first frame has been drawn.
        QVERIFY(controller->waitingForResume());
        QVERIFY(page.scrimShown());
        QCOMPARE(page.window.item(u"playerLoadingText"_s)->property("text").toString(), u"Loading..."_s);
        QVERIFY(controller->player()->paused());
        page.window.saveScreenshot(u"player-scrim-"_s + look);

        QTRY_VERIFY_WITH_TIMEOUT(!controller->waitingForResume(), 10000);
        QVERIFY(!page.scrimShown());
        QTRY_VERIFY_WITH_TIMEOUT(controller->player()->playing(), 10000);
        // The point is at 4000 ms, so more than 4.5 s means that playback has really gone on after
        // the scrim, and the film's first subtitle line is due by then.
        QTRY_VERIFY(controller->player()->position() > 4.5);
        QCOMPARE(page.subtitle(), MediaFixtures::sampleFilmSubtitleLines().at(0));
        const QQuickItem *line = page.window.item(u"playerSubtitleText"_s);
        QCOMPARE(line->property("font").value<QFont>().pixelSize(), 32);
        QCOMPARE(line->property("lineHeight").toDouble(), 1.4);
        // The picture box keeps the film's shape inside the window.
        const QQuickItem *box = page.window.item(u"playerPictureBox"_s);
        // 16:9 is about 1.778: a box 1200 wide has to be 675 high, and the tolerance of 0.01
        // allows only for rounding.
        QVERIFY(qAbs(box->width() / box->height() - 16.0 / 9.0) < 0.01);
        QVERIFY(box->width() <= width);

        // The test picture is drawn: the centre of the box is not black.
        const QImage shot = page.window.shell.window()->grabWindow();
        // The point lies at half the width and a third of the height. Scene coordinates serve
        // directly as pixels of the shot, which holds at a device pixel ratio of 1.
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 3));
        // Either test is enough, because a dark but strong colour has little gray: (0, 0, 100)
        // gives a gray of 15 but full saturation.
        QVERIFY(qGray(shot.pixel(centre.toPoint())) > 20 || shot.pixelColor(centre.toPoint()).saturation() > 40);
        page.window.saveScreenshot(u"player-playing-"_s + look);

        // libmpv reads back what the page and the decisions set.
        MpvPlayer *player = controller->player();
        // The page draws the subtitle line itself, so libmpv strips the styles and keeps its own
        // subtitles invisible; otherwise the text would appear twice. keep-open holds the last
        // picture at the end instead of closing the file, and ytdl and load-scripts being off keep
        // helper scripts from loading. The expected values carry their types: the margin is
        // compared as a 64-bit integer.
        QCOMPARE(player->mpvProperty(u"sub-ass-override"_s), QVariant(u"strip"_s));
        QCOMPARE(player->mpvProperty(u"sub-margin-y"_s), QVariant(qint64(72)));
        QCOMPARE(player->mpvProperty(u"sub-visibility"_s), QVariant(false));
        QCOMPARE(player->mpvProperty(u"keep-open"_s), QVariant(true));
        QCOMPARE(player->mpvProperty(u"ytdl"_s), QVariant(false));
        QCOMPARE(player->mpvProperty(u"load-scripts"_s), QVariant(false));
        QCOMPARE(player->mpvProperty(u"current-vo"_s), QVariant(u"libmpv"_s));

        // Back saves once and leaves the page.
        page.window.click(page.window.item(u"playerBack"_s));
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
        QVERIFY(page.window.settled());
        // A second save would arrive late; without this pause the count of 1 could be read before
        // it.
        letTimePass(200);
        QCOMPARE(page.backend.saveCount(), 1);
    }

    void theOverlayDrivesThePlayer_data() { addLooks(); }
    void theOverlayDrivesThePlayer()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString look = (dark ? u"dark-"_s : u"light-"_s) + QString::number(width);
        Page page;
        QVERIFY(page.start(width, dark));
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")}});
        LibraryAportePlayerController *controller = page.controller();
        PlayerControlsState *controls = page.controls();
        QVERIFY(controller && controls);
        // The player may not exist yet right after open(), so the pointer is tested first on every
        // try.
        QTRY_VERIFY_WITH_TIMEOUT(controller->player() && controller->player()->playing(), 10000);
        MpvPlayer *player = controller->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 19 && controls->audioTracks().size() == 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.video()->framesDrawn() >= 1, 10000);
        QQuickWindow *window = page.window.shell.window();
        // The point must lie on the bare picture: on a control, the taps below would work that
        // control instead of switching the overlay.
        const QPoint empty(width / 4, 300);
        // The previous row left the display's pointer where this one moves it: start from elsewhere, so that the
        // move below is a real one.
        QTest::mouseMove(window, QPoint(width / 2, 200));

        // Shown at the start; hidden after its time without activity; back on pointer movement.
        QVERIFY(page.overlayShown());
        controls->setHideDelay(1500ms);
        // activity() comes after the new delay, so that the countdown to hiding runs with 1500 ms.
        controls->activity();
        QTRY_VERIFY_WITH_TIMEOUT(page.overlayHidden(), 5000);
        QTest::mouseMove(window, empty);
        QTRY_VERIFY(page.overlayShown());
        QTRY_VERIFY_WITH_TIMEOUT(page.overlayHidden(), 5000);
        // A tap on the picture (the pointer still) shows the controls; a second one hides them at once.
        QTest::mouseClick(window, Qt::LeftButton, {}, empty);
        // The overlay has to be seen before the second tap, since what a tap does depends on
        // whether the controls are shown.
        QTRY_VERIFY(page.overlayShown());
        QTest::mouseClick(window, Qt::LeftButton, {}, empty);
        QTRY_VERIFY(page.overlayHidden());
        // From here on the steps click the controls, so they must not hide in between.
        controls->setHideDelay(std::chrono::hours(1));
        controls->activity();
        QTRY_VERIFY(page.overlayShown());

        // Pause and play from the centre and the bar.
        page.window.click(page.window.item(u"playerCentrePlay"_s));
        QTRY_VERIFY(player->paused());
        page.window.click(page.window.item(u"playerBarPlay"_s));
        QTRY_VERIFY(player->playing());

        // Back 30 s at 00:10 stops at 00:00; forward 30 s near the end stops at the end.
        player->pause();
        // The film is paused so that the position stays where the seek puts it. Back 30 s from 10
        // would be -20, which has to become 0.
        player->seek(10);
        QTRY_VERIFY(qAbs(player->position() - 10) < 0.5);
        page.window.click(page.window.item(u"playerBack30"_s));
        QTRY_VERIFY(player->position() < 0.5);
        // A duration of 20.02 s becomes 20020 ms, so the text reads "00:00 / 00:20".
        QCOMPARE(page.window.item(u"playerTime"_s)->property("text").toString(),
                 u"00:00 / "_s + PlayerControlsState::formatDuration(qint64(player->duration() * 1000)));
        // In a film of 20 s this is 15; forward 30 s would be 45 and has to stop at 20.
        player->seek(player->duration() - 5);
        QTRY_VERIFY(qAbs(player->position() - (player->duration() - 5)) < 0.5);
        page.window.click(page.window.item(u"playerForward30"_s));
        QTRY_VERIFY(player->duration() - player->position() < 0.5);
        // The player is paused, so the count can rise only because a seek draws a new picture.
        // This also makes sure the screenshot shows the new position.
        const int framesBefore = page.video()->framesDrawn();
        player->seek(8);
        QTRY_VERIFY(qAbs(player->position() - 8) < 0.5);
        QTRY_VERIFY(page.video()->framesDrawn() > framesBefore);
        page.window.saveScreenshot(u"player-controls-"_s + look);

        // The volume switches between 0 and 100 only.
        page.window.click(page.window.item(u"playerVolume"_s));
        // The volume is checked in libmpv and in the controls' state, as a change in only one of
        // them would leave button and sound apart.
        QTRY_COMPARE(player->mpvProperty(u"volume"_s).toDouble(), 0.0);
        QTRY_COMPARE(controls->volume(), 0.0);
        page.window.click(page.window.item(u"playerVolume"_s));
        QTRY_COMPARE(player->mpvProperty(u"volume"_s).toDouble(), 100.0);

        // Speed: the six rates, 1× marked; 1.25× reaches libmpv and the chip.
        QCOMPARE(page.window.item(u"playerSpeedText"_s)->property("text").toString(), u"1×"_s);
        page.window.click(page.window.item(u"playerSpeedChip"_s));
        QTRY_VERIFY(page.sheetOpen());
        // sheetLabels() marks the current choice with " *", while choose() takes the label without
        // the mark.
        QCOMPARE(page.sheetLabels(), (QStringList {u"0.5×"_s, u"0.75×"_s, u"1× *"_s, u"1.25×"_s, u"1.5×"_s, u"2×"_s}));
        QVERIFY(page.sheetSettled());
        page.window.saveScreenshot(u"player-speed-sheet-"_s + look);
        page.choose(u"1.25×"_s);
        QTRY_VERIFY(!page.sheetOpen());
        QTRY_COMPARE(player->mpvProperty(u"speed"_s).toDouble(), 1.25);
        QCOMPARE(page.window.item(u"playerSpeedText"_s)->property("text").toString(), u"1.25×"_s);
        QCOMPARE(page.window.item(u"playerSpeedText"_s)->property("color").value<QColor>(),
                 page.window.item(u"playerSpeedChip"_s)->property("tint").value<QColor>());
        // Equal colours alone would also pass if text and tint were both white; this check proves
        // that a changed speed stands out.
        QVERIFY(page.window.item(u"playerSpeedText"_s)->property("color").value<QColor>() != QColor(Qt::white));

        // Audio: the film's two tracks by their names; the choice reaches libmpv's "aid".
        page.window.click(page.window.item(u"playerAudioButton"_s));
        QTRY_VERIFY(page.sheetOpen());
        QCOMPARE(page.sheetLabels(), (QStringList {u"English *"_s, u"Español"_s}));
        QVERIFY(page.sheetSettled());
        page.window.saveScreenshot(u"player-audio-sheet-"_s + look);
        page.choose(u"Español"_s);
        // libmpv numbers the tracks of each type from 1, so the second audio track is "2".
        QTRY_COMPARE(player->audioTrack(), u"2"_s);
        QTRY_VERIFY(!page.sheetOpen());
        page.window.click(page.window.item(u"playerAudioButton"_s));
        // The sheet is opened anew, so the moved mark shows that it reads the current track and
        // not the one from its first opening.
        QTRY_COMPARE(page.sheetLabels(), (QStringList {u"English"_s, u"Español *"_s}));
        page.choose(u"English"_s);
        QTRY_COMPARE(player->audioTrack(), u"1"_s);

        // Subtitles: "Off" first; off reaches libmpv's "sid" and the line goes; the track brings it back.
        QTRY_VERIFY(!page.sheetOpen());
        page.window.click(page.window.item(u"playerSubtitlesButton"_s));
        QTRY_VERIFY(page.sheetOpen());
        // "Off" and a single track. The track's own name is left open; only its mark is checked.
        const QStringList subtitleLabels = page.sheetLabels();
        QCOMPARE(subtitleLabels.size(), 2);
        QCOMPARE(subtitleLabels.at(0), u"Off"_s);
        QVERIFY(subtitleLabels.at(1).endsWith(u" *"));
        QVERIFY(page.sheetSettled());
        page.window.saveScreenshot(u"player-subtitle-sheet-"_s + look);
        page.choose(u"Off"_s);
        // "no" is libmpv's value of "sid" for no subtitle track.
        QTRY_COMPARE(player->subtitleTrack(), u"no"_s);
        QTRY_VERIFY(!controls->subtitlesActive());
        QTRY_VERIFY(!page.sheetOpen());
        page.window.click(page.window.item(u"playerSubtitlesButton"_s));
        QTRY_COMPARE(page.sheetLabels().value(0), u"Off *"_s);
        // The label is read again from the new sheet, where it has lost its " *"; the copy in
        // subtitleLabels still carries the mark and would not fit choose().
        page.choose(page.sheetLabels().value(1));
        QTRY_COMPARE(player->subtitleTrack(), u"1"_s);
        QTRY_VERIFY(controls->subtitlesActive());

        // The full-screen switch, there and back.
        QTRY_VERIFY(!page.sheetOpen());
        page.window.click(page.window.item(u"playerFullscreen"_s));
        // The window system answers later, so the visibility is awaited before the button is
        // clicked again.
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        QVERIFY(controller->fullscreen());
        page.window.click(page.window.item(u"playerFullscreen"_s));
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
        // A double tap on the picture switches too.
        QTest::mouseMove(window, empty);
        // The same point as for the single taps, so this also shows that a double tap is told
        // apart from them. Full screen must have been reached before the next one, which switches
        // back.
        QTest::mouseDClick(window, Qt::LeftButton, {}, empty);
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        QTest::mouseDClick(window, Qt::LeftButton, {}, empty);
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
    }

    void formatsTimesAndRates_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("time");
        // A negative time is held at zero instead of showing a minus sign.
        QTest::newRow("negative") << qint64(-5000) << u"00:00"_s;
        QTest::newRow("zero") << qint64(0) << u"00:00"_s;
        // One millisecond short of an hour: parts of a second are cut off, not rounded up, or this
        // would read "1:00:00".
        QTest::newRow("59:59") << qint64(3599999) << u"59:59"_s;
        QTest::newRow("one hour") << qint64(3600000) << u"1:00:00"_s;
        QTest::newRow("3725 s") << qint64(3725000) << u"1:02:05"_s;
        // 43389 s are 12 hours (43200 s), 3 minutes and 9 seconds. The hours appear only from one
        // hour on and are not padded, whereas minutes and seconds keep two digits.
        QTest::newRow("12:03:09") << qint64(43389000) << u"12:03:09"_s;
    }
    void formatsTimesAndRates()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, time);
        QCOMPARE(PlayerControlsState::formatDuration(ms), time);
        // speedLabel() gives the bare number without trailing zeros, 1.0 as "1"; the "×" seen on
        // the chip and in the sheet is not part of it.
        const QStringList rates {PlayerControlsState::speedLabel(0.5), PlayerControlsState::speedLabel(0.75),
                                 PlayerControlsState::speedLabel(1.0), PlayerControlsState::speedLabel(1.25),
                                 PlayerControlsState::speedLabel(2.0)};
        QCOMPARE(rates, (QStringList {u"0.5"_s, u"0.75"_s, u"1"_s, u"1.25"_s, u"2"_s}));
    }

    void backInFullScreenOnlyLeavesFullScreen()
    {
        Page page;
        QVERIFY(page.start(1200, true));
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")}});
        LibraryAportePlayerController *controller = page.controller();
        QTRY_VERIFY_WITH_TIMEOUT(controller->player() && controller->player()->playing(), 10000);
        // Opened at once, before the first frame of the page: the picture still waits for its renderer.
        QTRY_VERIFY_WITH_TIMEOUT(page.video()->framesDrawn() >= 1, 10000);
        QQuickWindow *window = page.window.shell.window();
        controller->setFullscreen(true);
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        QTest::keyClick(window, Qt::Key_Escape);
        // The second Escape must wait for this: while the window is still in full screen, the key
        // would mean leaving that and not the page.
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
        QCOMPARE(page.window.topPage()->objectName(), u"libraryAportePlayerPage"_s);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
        // Without an entry nothing was saved.
        QCOMPARE(page.backend.saveCount(), 0);
    }

    // Escape closes the open choice sheet and leaves the page alone; only the next Escape leaves. A sheet
    // never outlives its page: popping the page closes the sheet it opened.
    void escapeClosesTheSheetBeforeThePage()
    {
        Page page;
        QVERIFY(page.start(1200, true));
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")}});
        LibraryAportePlayerController *controller = page.controller();
        PlayerControlsState *controls = page.controls();
        QTRY_VERIFY_WITH_TIMEOUT(controller->player() && controller->player()->playing(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controls->audioTracks().size() == 2, 10000);
        controls->setHideDelay(std::chrono::hours(1));
        controls->activity();
        QTRY_VERIFY(page.overlayShown());
        QQuickWindow *window = page.window.shell.window();

        page.window.click(page.window.item(u"playerAudioButton"_s));
        QTRY_VERIFY(page.sheetOpen());
        QVERIFY(page.sheetSettled());
        QTest::keyClick(window, Qt::Key_Escape);
        // The sheet must be gone before the next Escape, which otherwise could still be taken by
        // the sheet.
        QTRY_VERIFY(!page.sheetOpen());
        QCOMPARE(page.window.topPage()->objectName(), u"libraryAportePlayerPage"_s);
        QVERIFY(controller->player()->playing());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(page.window.topPage()->objectName() != u"libraryAportePlayerPage", 5000);

        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")}});
        // The first page has been left, so the controls pointer from above belongs to it; the
        // second page's state is fetched anew.
        QTRY_VERIFY_WITH_TIMEOUT(page.controls()->audioTracks().size() == 2, 10000);
        page.controls()->setHideDelay(std::chrono::hours(1));
        page.controls()->activity();
        QTRY_VERIFY(page.overlayShown());
        page.window.click(page.window.item(u"playerSpeedChip"_s));
        QTRY_VERIFY(page.sheetOpen());
        // The router pops the page directly, because Escape would close only the sheet and never
        // reach the case of a page leaving under an open sheet.
        page.window.shell.router->pop();
        QVERIFY(page.window.settled());
        QTRY_VERIFY(!page.sheetOpen());
    }

    void leavingTheWindowInFullScreenRestoresIt()
    {
        Page page;
        QVERIFY(page.start(1200, false));
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")}});
        QQuickWindow *window = page.window.shell.window();
        // The QPointer turns null when the controller is destroyed, so the test can wait for its
        // end without touching a dead object.
        QPointer<LibraryAportePlayerController> controller = page.controller();
        controller->setFullscreen(true);
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        page.window.shell.router->pop();
        QVERIFY(page.window.settled());
        // Nothing here switches full screen off: after the controller is gone, the window must
        // have been restored as part of leaving the page.
        QTRY_VERIFY(!controller);
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
    }

    void mediaThatDoesNotOpenEndsOnTheErrorSnackBar_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("truncated file") << 0;
        QTest::newRow("refused URL") << 1;
        QTest::newRow("unreachable server") << 2;
    }
    void mediaThatDoesNotOpenEndsOnTheErrorSnackBar()
    {
        QFETCH(int, kind);
        // Declared before the page and therefore destroyed after it, so it is in place while the
        // window is taken down too.
        const QuietPlayerWarnings quiet;
        Page page;
        QVERIFY(page.start(1200, true));
        // The broken file is the default, used by kind 0; the other two kinds replace the URL.
        QString url = page.backend.films.url(u"/stream", FilmServer::brokenPath);
        if (kind == 1)
            url = u"ftp://127.0.0.1/film.mkv"_s;
        if (kind == 2) {
            // The URL is taken while the server still runs, and only then is the server closed:
            // the address is well formed, but the film cannot be fetched.
            url = page.backend.films.url(u"/stream");
            page.backend.films.server.setMode(MediaServerDouble::Address::Lan, MediaServerDouble::Mode::Closed);
        }
        page.open({{u"mediaUrl"_s, url}, {u"entryId"_s, 42}});
        QTRY_COMPARE_WITH_TIMEOUT(page.snack(), u"Could not open video"_s, 10000);
        // An entry is given, so the page would normally wait for its resume point; after the error
        // the scrim must not stay in front of the page.
        QVERIFY(!page.scrimShown());
        if (kind == 0)
            page.window.saveScreenshot(u"player-open-error"_s);
        page.window.click(page.window.item(u"playerBack"_s));
        QTRY_VERIFY_WITH_TIMEOUT(valueOf(page.window.topPage(), &QObject::objectName) != u"libraryAportePlayerPage",
                                 5000);
        // Unlike the tests without an entry, a save would be possible here; media that never
        // opened must not overwrite the entry's stored point.
        QCOMPARE(page.backend.saveCount(), 0);
    }
};

// As the class with Q_OBJECT is defined in this .cpp file, moc's output is included at its end,
// where the class is complete.
REELMONDE_TEST_CASE(TestPlayerPage)
#include "test_player_page.moc"
