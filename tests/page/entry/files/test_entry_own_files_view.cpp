/*
 * Tests the files card by itself: open() shows a window holding just the section, without a
 * controller, and the tests feed its model by hand with search results, prices and busy keys, then
 * read the items that appear. The results come from small helpers that make up paths and URLs, so
 * no server takes part. Sheets the card requests are collected as they come, and cleanup()
 * dismisses those still open before it closes the window. open() has to come first in a test,
 * because model(), section() and the clicks look into its window.
 */
#include "api/media/reelmonde_server_registry.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/files/library_entry_own_files_model.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Named here so that the statically linked modules are present when the QML in open() imports
// them.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;

namespace {

// Play URLs on closed loopback ports: nothing a test presses reaches a server.
QString playUrl(const QString &path, int port = 9)
{
    // The path is encoded to fit one query value: `/films/The Film.mkv` becomes
    // `%2Ffilms%2FThe%20Film.mkv`. arg() works on the literal before the path is joined on, so a
    // `%2` in the path is not taken for a place marker.
    return u"http://127.0.0.1:%1/api/v1/stream?path="_s.arg(port) + QString::fromLatin1(QUrl::toPercentEncoding(path))
        + u"&token=tok"_s;
}

// The download URL is the play URL with `&download=1` added. The hit is filled by position, so the
// values must follow the order of the struct's fields.
EntryServerMediaHit hit(const QString &server, const QString &path, int port = 9)
{
    const QString url = playUrl(path, port);
    return EntryServerMediaHit {url, server, url + u"&download=1"_s, path, {}};
}

// A series on two servers: seasons on the first, loose files on the second.
EntryServerMediaHits seriesHits()
{
    // Deliberately out of order: season 2 before season 1, episode 2 before episode 1. The sorted
    // lists the tests expect must therefore come from the card. In all there are five files in
    // three folders, and the port sets the two servers' URLs apart.
    return {
        hit(u"Salon NAS"_s, u"/series/Twin Peaks/Season 2/Twin Peaks S02E01 - Episode 8 [1080p].mkv"_s),
        hit(u"Salon NAS"_s, u"/series/Twin Peaks/Season 1/Twin Peaks S01E02 - Traces to Nowhere.mkv"_s),
        hit(u"Salon NAS"_s, u"/series/Twin Peaks/Season 1/Twin Peaks S01E01 - Pilot.mkv"_s),
        hit(u"attic"_s, u"/old/Twin Peaks/Extras/Twin.Peaks.Behind.The.Scenes.A.Very.Long.Documentary.Title.mkv"_s, 10),
        hit(u"attic"_s, u"/old/Twin Peaks/Extras/Twin Peaks Trailer.mp4"_s, 10)};
}

} // namespace

// The "My content" card in a real window: its states, its layouts and its presses, and screenshots in both
// themes at 500 and 1200 px.
class TestEntryOwnFilesView : public QObject
{
    Q_OBJECT

    KitWindow _w;
    // A QPointer turns null when its request is deleted, so cleanup() can tell which ones still
    // exist.
    QList<QPointer<SheetRequest>> _sheets;

    // Shows the section in a window of the given width. With no controller behind it, the card
    // changes only through what a test sets on its model.
    bool open(int width, bool dark)
    {
        QQmlContext *context = _w.newEngine();
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"windowWidth"_s, width);
        LibraryEntry entry;
        entry.id = 103;
        entry.title = u"Twin Peaks"_s;
        entry.contentType = u"serie"_s;
        context->setContextProperty(u"openingEntry"_s, QVariant::fromValue(entry));
        const bool shown = _w.show(uR"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

ApplicationWindow {
    visible: true
    width: windowWidth
    height: 760
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: section.height + 48

        LibraryEntryOwnFilesSection {
            id: section

            objectName: "section"
            x: 16
            y: 16
            width: flick.width - 32
            controller: null
            entry: openingEntry
        }
    }
    OverlayHost {}
}
)"_s);
        if (!shown)
            return false;
        // The kit belongs to the engine, and open() makes a new engine, so the connection is made
        // anew here.
        connect(UiKit::of(_w.engine.get()), &UiKit::sheetRequested, this,
                [this](SheetRequest *request) { _sheets.append(request); });
        return true;
    }

    // Null when the section is not found or its `model` holds another type.
    LibraryEntryOwnFilesModel *model() const
    {
        QQuickItem *section = _w.window->findChild<QQuickItem *>(u"section"_s);
        return section ? section->property("model").value<LibraryEntryOwnFilesModel *>() : nullptr;
    }
    QQuickItem *section() const { return _w.window->findChild<QQuickItem *>(u"section"_s); }

    // The layouts have given `item` the card's full inner width (a row or a folder's header).
    bool laidOut(QQuickItem *item) const
    {
        // A row that has just been created may still be narrow, and a click on its centre would
        // miss. In a 1200 px window the section is 1168 px wide, so the item has to reach 1104.
        return waitFor([this, item] { return item->width() >= section()->width() - 64; }, 5000);
    }
    void click(QQuickItem *target)
    {
        // A null target fails the test here, but the return leaves this method alone; the caller
        // goes on to its next check.
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
    }
    QString snack() const
    {
        // The message counts only while the bar is shown, so a text left in the queue reads as
        // empty.
        SnackBarQueue *queue = UiKit::of(_w.engine.get())->snackBar();
        return queue->shown() ? queue->message() : QString();
    }
    QStringList texts(const QString &name) const
    {
        QStringList found;
        for (QQuickItem *item : _w.items(name))
            found.append(item->property("text").toString());
        return found;
    }

    void saveScreenshot(const QString &name)
    {
        // Parks the pointer in the bottom right corner, where it does not hover over the card's
        // controls.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, _w.window->height() - 2));
        // The section's height follows its rows; wait until the layout stops moving.
        qreal last = -1;
        // exchange() stores the present height and returns the one from the try before, so the
        // check passes once two tries in a row agree. For heights 300, 340, 340 it compares -1
        // with 300, 300 with 340, then 340 with 340.
        QTRY_VERIFY_WITH_TIMEOUT(std::exchange(last, section()->height()) == section()->height(), 5000);
        QImage image = _w.window->grabWindow();
        QVERIFY(!image.isNull());
        // The grabbed image is measured in device pixels. A section 300 px high keeps 332 px,
        // which leaves 16 above and 16 below; at a ratio of 2 that is 664 rows. The minimum stops
        // the cut at the image's end when the card is taller than the window.
        const int used = std::min<int>(image.height(), int((section()->height() + 32) * image.devicePixelRatio()));
        QVERIFY(image.copy(0, 0, image.width(), used)
                    .save(testOutputDir(u"screenshots"_s) + u"/entry_own_files_"_s + name + u".png"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start());
    }
    void init() { failOnUnexpectedWarnings(); }
    void cleanup()
    {
        // Done before the window closes, while the sheets still have the window they were opened
        // in.
        for (const QPointer<SheetRequest> &sheet : std::as_const(_sheets))
            if (sheet && !sheet->done())
                sheet->dismiss();
        _sheets.clear();
        _w.close();
        ReelmondeServerRegistry::clear();
    }

    // The header's controls follow the search, the body its result.
    void statesOfTheCard()
    {
        QVERIFY(open(1200, false));
        LibraryEntryOwnFilesModel *files = model();
        QVERIFY(files);
        // No value means there is no result yet; an empty list, as used further down, means the
        // search ended and found nothing.
        files->setSearchState(true, std::nullopt);
        QTRY_VERIFY(_w.item(u"ownFilesStop"_s));
        QVERIFY(_w.item(u"ownFilesSearching"_s));
        QVERIFY(!_w.item(u"ownFilesCount"_s) && !_w.item(u"ownFilesRescan"_s));

        files->setSearchState(false, EntryServerMediaHits());
        QTRY_VERIFY(_w.item(u"ownFilesNoResults"_s));
        QVERIFY(!_w.item(u"ownFilesSearching"_s) && !_w.item(u"ownFilesStop"_s));
        QCOMPARE(texts(u"ownFilesCountText"_s), QStringList {u"0"_s});
        QVERIFY(_w.item(u"ownFilesRescan"_s) && _w.item(u"ownFilesSettings"_s));

        files->setFolderCards(true);
        files->setSearchState(false, seriesHits());
        // Salon NAS comes first both in the hits and by character code, where capitals precede
        // small letters. Neither order of arrival nor plain string order would pass here.
        QTRY_COMPARE(texts(u"ownFilesServerLabel"_s), (QStringList {u"attic"_s, u"Salon NAS"_s}));
        QCOMPARE(texts(u"ownFilesCountText"_s), QStringList {u"5"_s});
        // attic has one folder, open; Salon NAS two seasons, closed, season 1 first.
        QCOMPARE(texts(u"ownFilesFolderTitle"_s), (QStringList {u"Extras"_s, u"Season 1"_s, u"Season 2"_s}));
        QCOMPARE(_w.items(u"ownFileRow"_s).size(), 2);
    }

    // A folder card opens on a tap and stays open while the search result keeps its files.
    void foldersKeepTheirState()
    {
        QVERIFY(open(1200, false));
        LibraryEntryOwnFilesModel *files = model();
        files->setFolderCards(true);
        files->setSearchState(false, seriesHits());
        // Header 1 is Season 1, after attic's Extras. Opening it adds its two episodes to the two
        // rows already shown, which makes four.
        QTRY_COMPARE(_w.items(u"ownFilesFolderHeader"_s).size(), 3);
        QVERIFY(laidOut(_w.items(u"ownFilesFolderHeader"_s).at(1)));
        click(_w.items(u"ownFilesFolderHeader"_s).at(1));
        QTRY_COMPARE(_w.items(u"ownFileRow"_s).size(), 4);
        // A redeem in flight relabels its button in place: the row and the pressed button stay.
        QPointer<QQuickItem> play = _w.item(u"ownFilePlay"_s);
        QVERIFY(play);
        const QString playUrl = _w.item(u"ownFileRow"_s)->property("row").toMap().value(u"playUrl"_s).toString();
        // The key is taken from the model's own request for this URL, so it is the one the row's
        // button is matched by.
        files->setBusyKeys({files->playRequest(playUrl)->uiKey()});
        QTRY_COMPARE(texts(u"fileActionLabel"_s).value(1), u"Redeeming..."_s);
        // The same pointer shows that the button was updated and not created again; a destroyed
        // item would have left the QPointer null.
        QCOMPARE(_w.item(u"ownFilePlay"_s), play.data());
        QVERIFY(!play->isEnabled());
        QCOMPARE(_w.items(u"ownFileRow"_s).size(), 4);
        // One file more in Season 1 makes it another folder: closed again.
        EntryServerMediaHits more = seriesHits();
        more.append(hit(u"Salon NAS"_s, u"/series/Twin Peaks/Season 1/Twin Peaks S01E03.mkv"_s));
        files->setSearchState(false, more);
        // Of the six files now listed, just the two in attic's open folder keep their rows.
        QTRY_COMPARE(_w.items(u"ownFileRow"_s).size(), 2);
    }

    // From 760 px of available width on, a row is one line; below, the name stands above the buttons.
    void wideRowEdge_data()
    {
        // The two widths lie on either side of the edge, so a limit moved by one pixel fails one
        // of the rows.
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("759") << 759 << false;
        QTest::newRow("760") << 760 << true;
    }
    void wideRowEdge()
    {
        QFETCH(int, rowWidth);
        QVERIFY(open(1200, false));
        // Folder cards are not switched on here, so the single file shows its row without a folder
        // to open.
        model()->setSearchState(false, EntryServerMediaHits {hit(u"Salon NAS"_s, u"/films/The Film.mkv"_s)});
        QTRY_VERIFY(_w.item(u"ownFileRow"_s));
        QQuickItem *row = _w.item(u"ownFileRow"_s);
        QVERIFY(laidOut(row));
        // The row is the card's width less its margins.
        section()->setWidth(section()->width() - row->width() + rowWidth);
        // The section was resized by the difference between the wanted and the present row width,
        // so the margins need not be known.
        QTRY_COMPARE(row->width(), qreal(rowWidth));
        QQuickItem *name = _w.item(u"ownFileName"_s, row);
        QQuickItem *play = _w.item(u"ownFilePlay"_s, row);
        QVERIFY(name && play);
        const qreal nameY = name->mapToScene({}).y();
        const qreal playY = play->mapToScene({}).y();
        // One line means that the play button starts above the name's lower edge. For a name at
        // 100 with height 20, a button at 96 counts as the same line and one at 130 as below it.
        QTEST(playY < nameY + name->height(), "oneLine");
    }

    // A refused Play or Download says why and redeems nothing (there is no page to redeem with here);
    // Info opens the media information under the file's name.
    void presses()
    {
        QVERIFY(open(1200, false));
        LibraryEntryOwnFilesModel *files = model();
        LibraryEntryOwnFilesModel::Access access;
        // Refusal only makes the button faint: it stays enabled, because a disabled one would not
        // take the press that brings up the reason.
        access.onlineAllowed = false;
        access.onlinePrice = u"3"_s;
        files->setAccess(access);
        files->setSearchState(false, EntryServerMediaHits {hit(u"Salon NAS"_s, u"/films/The Film [1080p].mkv"_s)});
        QTRY_VERIFY(_w.item(u"ownFilePlay"_s));
        QVERIFY(laidOut(_w.item(u"ownFileRow"_s)));
        QQuickItem *play = _w.item(u"ownFilePlay"_s);
        QCOMPARE(play->opacity(), 0.6);
        QVERIFY(play->isEnabled());
        click(play);
        QTRY_COMPARE(snack(), u"You do not have enough tickets"_s);

        // Info works although Play was refused. The sheet's title is the last part of the path,
        // with the extension and the bracketed tag kept.
        click(_w.item(u"ownFileInfo"_s));
        QTRY_COMPARE(_sheets.size(), 1);
        QCOMPARE(_sheets.constFirst()->title(), u"The Film [1080p].mkv"_s);
    }

    void screenshots_data()
    {
        // Two widths in two themes give four rows, named `500_light`, `500_dark`, `1200_light` and
        // `1200_dark`; the screenshots carry the same suffixes.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const int width : {500, 1200})
            for (const bool dark : {false, true})
                QTest::addRow("%d_%s", width, dark ? "dark" : "light") << width << dark;
    }
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString suffix = u"_%1_%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        QVERIFY(open(width, dark));
        LibraryEntryOwnFilesModel *files = model();
        files->setSearchState(true, std::nullopt);
        saveScreenshot(u"searching"_s + suffix);
        files->setSearchState(false, EntryServerMediaHits());
        saveScreenshot(u"no_results"_s + suffix);

        // The played and downloaded keys are the hits' full paths in lower case. One file is
        // marked in each way, so a single picture shows both marks.
        LibraryEntryOwnFilesModel::Access access;
        access.onlinePrice = u"2"_s;
        access.downloadPrice = u"5"_s;
        access.playedKeys = {u"/series/twin peaks/season 1/twin peaks s01e01 - pilot.mkv"_s};
        access.downloadedKeys = {u"/old/twin peaks/extras/twin peaks trailer.mp4"_s};
        files->setAccess(access);
        // The file being played is the other episode of season 1, so that folder shows a played
        // and a playing row together once it is opened.
        files->setActivePlaybackMediaKeys({u"/series/twin peaks/season 1/twin peaks s01e02 - traces to nowhere.mkv"_s});
        files->setFolderCards(true);
        files->setSearchState(false, seriesHits());
        QTRY_COMPARE(_w.items(u"ownFilesFolderHeader"_s).size(), 3);
        QVERIFY(laidOut(_w.items(u"ownFilesFolderHeader"_s).at(1)));
        click(_w.items(u"ownFilesFolderHeader"_s).at(1));
        QTRY_COMPARE(_w.items(u"ownFileRow"_s).size(), 4);
        // The opened folder's chevron has turned.
        QTRY_COMPARE(valueOf(_w.items(u"ownFilesFolderChevron"_s).value(1), &QQuickItem::rotation), 180.0);
        saveScreenshot(u"files"_s + suffix);

        // A film the member has too few tickets for: both actions faint, with their prices.
        LibraryEntryOwnFilesModel::Access refused;
        refused.onlineAllowed = false;
        refused.downloadAllowed = false;
        refused.onlinePrice = u"8"_s;
        refused.downloadPrice = u"12"_s;
        // This replaces the earlier access as a whole, so the played and downloaded marks are gone
        // along with the old prices.
        files->setAccess(refused);
        files->setFolderCards(false);
        files->setSearchState(
            false, EntryServerMediaHits {hit(u"Salon NAS"_s, u"/films/Fire Walk with Me (1992) [1080p].mkv"_s)});
        // Four rows are still on the card from the step before; the picture must wait until the
        // film's single row has taken their place.
        QTRY_COMPARE(_w.items(u"ownFileRow"_s).size(), 1);
        saveScreenshot(u"refused"_s + suffix);
    }
};

// As the class stands in a .cpp file, its moc output is included below it, where the full
// declaration is known.
REELMONDE_TEST_CASE(TestEntryOwnFilesView)
#include "test_entry_own_files_view.moc"
