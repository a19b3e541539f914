/*
 * Reads the information sheet as plain strings from the live item tree, so a test sees only what
 * is visible at that moment. Each test builds its own window and opens media. The tests that look
 * at the sheet then go through openSheet, which waits for the media, the button, the sheet's
 * content and the end of its slide, in that order. The assertions in openSheet return only from
 * openSheet, so its callers ask currentTestFailed before they go on.
 */
#include "player_window_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "widget/kit/sheet_request.h"

#include <QFileInfo>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The player page's information button and sheet in a real window on the real libmpv (Xvfb): the media
// server's metadata for its file, the empty state when that request fails (never ffprobe's facts), the
// real ffprobe's facts with the live player's tracks and speed for a local file, and a button that waits
// for a duration.
class TestPlayerInfoSheet : public QObject
{
    Q_OBJECT

    // The visible items named `name` anywhere in the window (sheets live above the page).
    static QList<QQuickItem *> shown(const PlayerWindowPage &page, const QString &name)
    {
        // A walk with its own stack: the last child is taken first, so siblings come out in
        // reverse order and callers must not read a position on screen from the index.
        QList<QQuickItem *> found;
        QList<QQuickItem *> pending {page.window.shell.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            // isVisible is the effective visibility: children of a hidden item report false too,
            // so dropping the whole branch loses nothing.
            if (!item || !item->isVisible())
                continue;
            if (item->objectName() == name)
                found.append(item);
            pending.append(item->childItems());
        }
        return found;
    }
    static QQuickItem *shownItem(const PlayerWindowPage &page, const QString &name)
    {
        // Null when nothing matches, which the callers use as "not shown".
        return shown(page, name).value(0);
    }

    // "Label: value" of each row of the open sheet, top to bottom, line breaks as " | ".
    static QStringList sheetRows(const PlayerWindowPage &page)
    {
        QList<QQuickItem *> rows = shown(page, u"mediaInfoRow"_s);
        // The walk returns siblings in reverse, so the rows are ordered by where they stand in the
        // scene.
        std::stable_sort(rows.begin(), rows.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QStringList lines;
        for (QQuickItem *row : rows) {
            const QVariantMap data = row->property("modelData").toMap();
            // A value of several lines stays one string: "English\nEspañol" becomes "English |
            // Español".
            lines.append(data.value(u"label"_s).toString() + u": "_s
                         + data.value(u"value"_s).toString().replace(u'\n', u" | "_s));
        }
        return lines;
    }
    static bool sheetDone(const PlayerWindowPage &page)
    {
        // The empty state counts as done as well: only the pending placeholder has to be gone, so
        // openSheet also works when the request failed.
        return shownItem(page, u"mediaInfoSheetContent"_s) && !shownItem(page, u"mediaInfoPending"_s);
    }
    // The sheet has slid in and stopped.
    static bool sheetSettled(const PlayerWindowPage &page)
    {
        return waitFor(
            [&page, last = -1.0]() mutable {
                // Two equal readings in a row mean the panel stands still: readings of 700, 420
                // and 420 succeed on the third. The pause between them matters, as two readings
                // within one frame would be equal during the slide too.
                const QQuickItem *panel = shownItem(page, u"sheetPanel"_s);
                if (!panel)
                    return false;
                const double y = panel->mapToScene({}).y();
                const bool still = y == last;
                last = y;
                letTimePass(60);
                return still;
            },
            5000);
    }
    static void openSheet(PlayerWindowPage &page)
    {
        LibraryAportePlayerController *controller = page.controller();
        QTRY_VERIFY_WITH_TIMEOUT(controller->mediaReady(), 10000);
        // The overlay stays while the test works.
        page.controls()->setHideDelay(std::chrono::hours(1));
        // The overlay may have hidden while the media loaded; activity() brings it back, and the
        // button can be clicked only while it is shown.
        page.controls()->activity();
        QTRY_VERIFY(page.overlayShown());
        QQuickItem *button = page.window.item(u"playerInfo"_s);
        QVERIFY(button);
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(button->property("tip").toString(), u"Info"_s);
        page.window.click(button);
        QTRY_VERIFY_WITH_TIMEOUT(sheetDone(page), 10000);
        QVERIFY(sheetSettled(page));
        QCOMPARE(shownItem(page, u"sheetPanel"_s)->property("visible").toBool(), true);
    }
    static void closeSheet(PlayerWindowPage &page)
    {
        // A tap above the sheet closes it; the player page stays.
        QTest::mouseClick(page.window.shell.window(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!shownItem(page, u"sheetPanel"_s));
        QCOMPARE(page.window.topPage()->objectName(), u"libraryAportePlayerPage"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both calls must come before the first window and the first QML controls are created;
        // later they have no effect.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(u"Material"_s);
    }
    void init() { failOnUnexpectedWarnings(); }

    void theSheetShowsTheServersMetadata_data() { addPlayerLooks(); }
    void theSheetShowsTheServersMetadata()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        PlayerWindowPage page;
        QVERIFY(page.start(width, dark));
        FilmServer &films = page.backend.films;
        // Without this record the same stream leads to the empty state. The 20.02 seconds agree
        // with the "00:20" expected below.
        films.server.files.append({.entryId = 42,
                                   .title = u"Sample"_s,
                                   .path = FilmServer::filmPath.toString(),
                                   .sizeBytes = QFileInfo(films.film->film).size(),
                                   .durationSec = 20.02});
        page.open({{u"mediaUrl"_s, films.url(u"/stream")}, {u"title"_s, u"Sample (2024)"_s}});
        openSheet(page);
        // A failed check inside openSheet ends only that helper; without this the test would go on
        // to read a sheet that is not there.
        if (QTest::currentTestFailed())
            return;
        const QStringList rows = sheetRows(page);
        QCOMPARE(shownItem(page, u"sheetTitle"_s)->property("text").toString(), u"Sample (2024)"_s);
        QCOMPARE(shownItem(page, u"sheetTitle"_s)->property("font").value<QFont>().pixelSize(), 18);
        // value() gives an empty string for a missing row, so a short sheet fails the comparison
        // instead of reading past the end.
        QCOMPARE(rows.value(0), u"File date: 14/11/2023"_s);
        QCOMPARE(rows.value(1), u"Format: MKV"_s);
        QVERIFY(rows.value(2).startsWith(u"Size: ") && rows.value(2).endsWith(u" MB"));
        QCOMPARE(rows.value(3), u"Duration: 00:20"_s);
        // The local test finds 640x360 and two audio languages in this film, so 1920x1080 and
        // English alone can only be the server's facts.
        QVERIFY(rows.contains(u"Resolution: 1920x1080 (1080p)"_s));
        QVERIFY(rows.contains(u"Audio languages: English"_s));
        QCOMPARE(rows.last(), u"Subtitles: English"_s);
        page.window.saveScreenshot(u"player-info-sheet-"_s + playerLook(width, dark));
        closeSheet(page);
    }

    // The sheets stand on their content with the kit's margin below it: the information sheet is as tall as
    // its rows (not most of the window), and a two-choice sheet's last tile does not end at the window's edge
    // and takes its tap.
    void sheetsFitTheirContent()
    {
        PlayerWindowPage page;
        QVERIFY(page.start(1200, true));
        FilmServer &films = page.backend.films;
        films.server.files.append({.entryId = 42,
                                   .title = u"Sample"_s,
                                   .path = FilmServer::filmPath.toString(),
                                   .sizeBytes = QFileInfo(films.film->film).size(),
                                   .durationSec = 20.02});
        page.open({{u"mediaUrl"_s, films.url(u"/stream")}, {u"title"_s, u"Sample (2024)"_s}});
        openSheet(page);
        if (QTest::currentTestFailed())
            return;
        const qreal windowHeight = page.window.shell.window()->height();
        // Scene coordinates grow downwards, so the largest mapped bottom edge is the lowest one.
        // An empty list would give 0, a gap as tall as the window, hence the check on the rows
        // first.
        const auto lowestBottom = [](const QList<QQuickItem *> &items) {
            qreal bottom = 0;
            for (const QQuickItem *item : items)
                bottom = std::max(bottom, item->mapToScene(QPointF(0, item->height())).y());
            return bottom;
        };
        const QList<QQuickItem *> rows = shown(page, u"mediaInfoRow"_s);
        QVERIFY(!rows.isEmpty());
        // Below the last row only the list's inset of 8 and the margin.
        const qreal belowRows = windowHeight - lowestBottom(rows);
        // The extra 1 leaves room for rounding. With a margin of 16, for example, gaps from 16 to
        // 25 would pass.
        QVERIFY2(belowRows >= SheetRequest::bottomMargin && belowRows <= SheetRequest::bottomMargin + 8 + 1,
                 qPrintable(QString::number(belowRows)));
        closeSheet(page);

        QTRY_VERIFY_WITH_TIMEOUT(page.controls()->audioTracks().size() == 2, 10000);
        page.window.click(page.window.item(u"playerAudioButton"_s));
        QTRY_VERIFY(page.sheetOpen());
        QVERIFY(page.sheetSettled());
        const qreal belowTiles = windowHeight - lowestBottom(page.sheetTiles());
        QVERIFY2(belowTiles >= SheetRequest::bottomMargin, qPrintable(QString::number(belowTiles)));
        page.window.saveScreenshot(u"player-audio-sheet-margin-dark-1200"_s);
        // The last tile is the one nearest the window's edge, and its track has libmpv's id "2",
        // so the tap is proved by the player and not only by the closing sheet.
        page.choose(page.sheetTiles().constLast()->property("text").toString());
        QTRY_COMPARE(page.controller()->player()->audioTrack(), u"2"_s);
        QTRY_VERIFY(!page.sheetOpen());
    }

    void aFailedMetadataRequestShowsTheEmptyState()
    {
        PlayerWindowPage page;
        QVERIFY(page.start(1200, false));
        // The server streams the film but knows no metadata of it: the sheet must not fall back to ffprobe.
        page.open({{u"mediaUrl"_s, page.backend.films.url(u"/stream")}});
        // No metadata record was added, yet openSheet succeeds, because the finished request takes
        // the pending placeholder away.
        openSheet(page);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(sheetRows(page).isEmpty());
        const QQuickItem *empty = shownItem(page, u"mediaInfoEmpty"_s);
        QVERIFY(empty);
        QCOMPARE(shownItem(page, u"emptyTitle"_s)->property("text").toString(), u"Could not read metadata."_s);
        page.window.saveScreenshot(u"player-info-empty-light-1200"_s);
        closeSheet(page);
    }

    void aLocalFileShowsFfprobesFactsAndThePlayersTracks_data() { addPlayerLooks(); }
    void aLocalFileShowsFfprobesFactsAndThePlayersTracks()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        PlayerWindowPage page;
        QVERIFY(page.start(width, dark));
        page.open({{u"mediaUrl"_s, page.backend.films.film->film}, {u"title"_s, u"Local film"_s}});
        PlayerControlsState *controls = page.controls();
        // The languages row is expected to list the player's tracks, so they must be known before
        // the sheet is read; the rate is set beforehand for the last row.
        QTRY_VERIFY_WITH_TIMEOUT(controls->audioTracks().size() == 2, 10000);
        controls->chooseRate(1.5);
        openSheet(page);
        if (QTest::currentTestFailed())
            return;
        const QStringList rows = sheetRows(page);
        QVERIFY2(rows.size() >= 12, qPrintable(rows.join(u'\n')));
        QVERIFY(rows.value(0).startsWith(u"File date: "));
        QCOMPARE(rows.value(1), u"Format: MKV"_s);
        QCOMPARE(rows.value(3), u"Duration: 00:20"_s);
        // Rows 4 to 7, read from the file itself: 640 / 360 is 1.78, which is 16:9, and the height
        // gives 360p.
        QCOMPARE(rows.mid(4, 4),
                 (QStringList {u"Resolution: 640x360 (360p)"_s, u"Video codec: H264"_s, u"FPS: 25 fps"_s,
                               u"Aspect ratio: 16:9"_s}));
        QVERIFY(rows.value(8).startsWith(u"Bitrate: ") && rows.value(8).endsWith(u" kbps"));
        QCOMPARE(rows.value(9), u"Audio codec: AAC"_s);
        // The same names as the audio selector.
        QCOMPARE(rows.value(10), u"Audio languages: English | Español"_s);
        QVERIFY(rows.value(11).startsWith(u"Subtitles: "));
        QCOMPARE(rows.last(), u"Speed: 1.5×"_s);
        page.window.saveScreenshot(u"player-info-local-"_s + playerLook(width, dark));
        closeSheet(page);
    }

    void theButtonWaitsForADuration()
    {
        // Declared before the page, so it is destroyed after it and the player never outlives its
        // server. The hanging route takes the request without answering, so no duration arrives.
        SiteDouble silent;
        QVERIFY(silent.listen());
        silent.route("GET", u"/films/slow.mkv"_s, ScriptedResponse::hang());
        PlayerWindowPage page;
        QVERIFY(page.start(1200, true));
        const QString slow = silent.origin().toString() + u"/films/slow.mkv"_s;
        page.open({{u"mediaUrl"_s, slow}});
        QQuickItem *button = page.window.item(u"playerInfo"_s);
        QVERIFY(button);
        // The request has to be seen first; before it, "not ready" would hold even if the player
        // had never tried to open the film.
        QTRY_VERIFY(silent.requests().size() >= 1);
        QVERIFY(!page.controller()->mediaReady());
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->property("tip").toString(), u"Loading..."_s);
        page.window.click(button);
        // A check that nothing appears needs time to pass, or it would succeed before a sheet
        // could open.
        letTimePass(300);
        QVERIFY(!shownItem(page, u"sheetPanel"_s));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so moc's output has to be included here, after
// the class.
REELMONDE_TEST_CASE(TestPlayerInfoSheet)
#include "test_player_info_sheet.moc"
