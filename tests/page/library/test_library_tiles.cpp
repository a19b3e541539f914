/*
 * Loads small QML scenes with the library's grid tiles and list rows, feeds them fixed entries and
 * checks what is shown, hovered and tapped. Posters are drawn in memory and served by a local site
 * double, so they arrive after the scene is up and the tests wait for them. Items are found by
 * object name in the visual tree, and the pointer is moved through window coordinates. Two further
 * tests compare a RoundedBox with a plain Rectangle pixel by pixel and save a picture of the scene
 * in each theme. Every test builds its own engine, which cleanup() destroys together with its
 * window.
 */
#include "doubles/site_double.h"
#include "model/library/library_entry.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/widget_setup.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LibraryPlugin)

using namespace Qt::StringLiterals;

namespace {

// A poster-like picture: a dark gradient with a bright band, served by the double.
QByteArray posterPng(QColor top, QColor bottom)
{
    QImage image(400, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 600);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QPoint(200, 230), 120, 120);
    // The painter must let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Fields not set here keep their defaults, so a test entry states only what matters to it. An
// empty poster address stands for an entry without a picture.
LibraryEntry entry(int id, const QString &title, const QString &year, const QString &poster)
{
    LibraryEntry e;
    e.id = id;
    e.title = title;
    e.year = year;
    e.thumbnailUrl = poster;
    return e;
}

} // namespace

class TestLibraryTiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dataDir;
    SiteDouble _images;
    KitShell _shell;
    // Declared after the double and the shell, so it is destroyed before them. It owns the root
    // window, and _window only points to it.
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;

    // Called only through open(), by which time initTestCase() has the double listening and its
    // origin is known.
    QString posterUrl(const QString &name) const { return _images.origin().toString() + u"/posters/"_s + name; }

    // The position in the returned list becomes the object name, so the entry with id 1 is "tile0"
    // and the one with id 4 is "tile3". The tests count on this order: no info, full info, list
    // badges, and no poster, year, rating or country.
    QVariantList tileEntries() const
    {
        LibraryEntry plain = entry(1, u"Cléo de 5 à 7"_s, u"1962"_s, posterUrl(u"a.png"_s));
        plain.ratingAverage = 8.1;
        plain.country = u"fr"_s;
        LibraryEntry hovered = entry(2, u"La noche del terror ciego"_s, u"1972"_s, posterUrl(u"b.png"_s));
        hovered.ratingAverage = 6.4;
        hovered.country = u"es, pt"_s;
        hovered.contentType = u"Película"_s;
        hovered.director = u"Amando de Ossorio"_s;
        hovered.aporteQuality = u"BDRip"_s;
        hovered.aporteResolution = u"1080p"_s;
        hovered.aporteFirstAudio = u"Castellano"_s;
        hovered.aporteHasSubtitles = true;
        hovered.aporteRank = u"maestro"_s;
        LibraryEntry badges = entry(3, u"Stalker"_s, u"1979"_s, posterUrl(u"c.png"_s));
        badges.ratingAverage = 9.2;
        badges.country = u"SU | ru"_s;
        // Five keys with "likes" twice, so four distinct lists remain to be shown as badges.
        badges.userListKeys = {u"likes"_s, u"watched"_s, u"likes"_s, u"noir-classics"_s, u"watchlist"_s};
        LibraryEntry noPoster
            = entry(4, u"An entry whose title is much too long to fit in two lines"_s, QString(), QString());
        return {QVariant::fromValue(plain), QVariant::fromValue(hovered), QVariant::fromValue(badges),
                QVariant::fromValue(noPoster)};
    }

    QVariantList rowEntries() const
    {
        LibraryEntry first = entry(5, u"El espíritu de la colmena"_s, u"1973"_s, posterUrl(u"a.png"_s));
        first.ratingAverage = 8.4;
        first.contentType = u"Película"_s;
        // Mixes both separators and an unknown code: the row is expected to split at the comma and
        // at the bar, give es and fr a flag and a name, and show QQ as it stands.
        first.country = u"es,fr|QQ"_s;
        first.director = u"Víctor Erice"_s;
        first.userListKeys = {u"favorites"_s, u"watched"_s};
        // Has neither rating nor director, so the row must hide its stars and its director line.
        LibraryEntry second = entry(6, u"Twin Peaks"_s, u"1990"_s, QString());
        second.contentType = u"Serie"_s;
        second.country = u"us"_s;
        return {QVariant::fromValue(first), QVariant::fromValue(second)};
    }

    void open(bool dark)
    {
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        _shell.attachTo(_engine.get());
        // The context properties must be set before loadData(), because the scene reads them while
        // it is being created.
        _engine->rootContext()->setContextProperty(u"tileEntries"_s, tileEntries());
        _engine->rootContext()->setContextProperty(u"rowEntries"_s, rowEntries());
        _engine->rootContext()->setContextProperty(u"darkTheme"_s, dark);
        // The tiles end at x = 20 + 4 * 180 + 3 * 16 = 788 in a window 820 wide. A pointer parked
        // two pixels from the lower right corner, at x = 818, is therefore over none of them. The
        // taps property counts the taps of all tiles together.
        _engine->loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Library
ApplicationWindow {
    id: window
    property int taps: 0
    visible: true
    width: 820
    height: 700
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
    Column {
        x: 20
        y: 20
        spacing: 20
        Row {
            spacing: 16
            Repeater {
                model: tileEntries
                delegate: LibraryCompactGridTile {
                    required property var modelData
                    required property int index
                    objectName: "tile" + index
                    entry: modelData
                    width: 180
                    height: 340
                    onTapped: window.taps++
                }
            }
        }
        Repeater {
            model: rowEntries
            delegate: LibraryListRow {
                required property var modelData
                required property int index
                objectName: "row" + index
                entry: modelData
                width: 560
                offeredHeight: 120
            }
        }
    }
})"));
        // Broken QML leaves no root object, so this stops the test before the window is used.
        QVERIFY(!_engine->rootObjects().isEmpty());
        _window = qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(_window, scaledMs(5000)));
    }

    // The first item named `name` in the visual tree under `from`.
    static QQuickItem *below(QQuickItem *from, const QString &name)
    {
        // Letting null through allows lookups to be chained: inside() on a missing parent gives
        // null instead of crashing in the search.
        if (!from)
            return nullptr;
        // Depth first: a child is tested before its own descendants, and those before its next
        // sibling. The starting item itself is never a match.
        for (QQuickItem *child : from->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = below(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *find(const QString &name) const { return below(_window->contentItem(), name); }
    // Names such as "posterError" occur in several tiles and rows, so the search has to be limited
    // to one of them.
    QQuickItem *inside(const QString &parent, const QString &name) const { return below(find(parent), name); }
    // Scene coordinates are what the QTest mouse calls take as window positions. The first tile,
    // 180 by 340 at (20, 20), gives (110, 190).
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; a
        // later call has no effect.
        QQuickStyle::setStyle(u"Material"_s);
        QVERIFY(_dataDir.isValid());
        // Set before the first scene opens, so whatever reads the variable from then on gets the
        // temporary directory.
        qputenv("REELMONDE_DATA_DIR", _dataDir.path().toUtf8());
        QVERIFY(_images.listen());
        _images.route(
            "GET", u"/posters/a.png"_s,
            ScriptedResponse::raw(200, posterPng(QColor(0x3A, 0x1C, 0x71), QColor(0xD7, 0x6D, 0x77)), "image/png"));
        _images.route(
            "GET", u"/posters/b.png"_s,
            ScriptedResponse::raw(200, posterPng(QColor(0x0F, 0x20, 0x27), QColor(0x2C, 0x53, 0x64)), "image/png"));
        _images.route(
            "GET", u"/posters/c.png"_s,
            ScriptedResponse::raw(200, posterPng(QColor(0x42, 0x27, 0x5A), QColor(0x73, 0x4B, 0x6D)), "image/png"));
    }
    void init() { failOnUnexpectedWarnings(); }
    void cleanup()
    {
        // Destroying the engine deletes the window too, so the pointer is cleared and cannot be
        // left pointing at it.
        _engine.reset();
        _window = nullptr;
    }

    void tilesAndRowsShowTheirEntries()
    {
        open(false);
        // Waits, since the picture comes over HTTP. The checks after it depend on the entries
        // alone and are made at once.
        QTRY_VERIFY(!valueOf(inside(u"tile0"_s, u"posterError"_s), &QQuickItem::isVisible));
        QVERIFY(inside(u"tile0"_s, u"tileStars"_s)->isVisible());
        QVERIFY(!inside(u"tile3"_s, u"tileStars"_s)->isVisible());
        QVERIFY(inside(u"tile3"_s, u"posterError"_s)->isVisible());
        QVERIFY(!inside(u"tile3"_s, u"tileYear"_s)->isVisible());
        // A flag is two regional indicator letters counted from U+1F1E6 for A: F is 5 further on,
        // U+1F1EB, and R is 17 further on, U+1F1F7.
        QCOMPARE(inside(u"tile0"_s, u"tileFlag"_s)->property("flag").toString(), u"\U0001F1EB\U0001F1F7"_s);
        QVERIFY(!inside(u"tile3"_s, u"tileFlag"_s)->isVisible());
        QVERIFY(!inside(u"tile0"_s, u"tileBadges"_s)->isVisible());
        // Three distinct lists after the repeat, in badge order.
        for (const char *key : {"watched", "likes", "watchlist", "noir-classics"})
            QVERIFY2(inside(u"tile2"_s, u"listBadge_"_s + QLatin1StringView(key)), key);
        QCOMPARE(inside(u"row0"_s, u"rowCountries"_s)->property("text").toString(),
                 u"\U0001F1EA\U0001F1F8 Spain · \U0001F1EB\U0001F1F7 France · QQ"_s);
        QCOMPARE(inside(u"row0"_s, u"rowYearLine"_s)->property("text").toString(), u"1973 · Película"_s);
        QCOMPARE(inside(u"row0"_s, u"rowPoster"_s)->width(), 86.0);
        QVERIFY(!inside(u"row1"_s, u"rowStars"_s)->isVisible());
        QVERIFY(!inside(u"row1"_s, u"rowDirector"_s)->isVisible());
    }

    void hoverShowsTheInfoPanel()
    {
        open(false);
        QQuickItem *tile = find(u"tile1"_s);
        // The pointer may still rest where an earlier test left it. Moving it away and waiting for
        // the overlay to go gives a known start, so the later change can only come from the hover.
        QTest::mouseMove(_window, QPoint(_window->width() - 2, _window->height() - 2));
        QTRY_VERIFY(!tile->property("overlayVisible").toBool());
        QTest::mouseMove(_window, centreOf(tile));
        QTRY_VERIFY(tile->property("overlayVisible").toBool());
        QTRY_VERIFY(valueOf(inside(u"tile1"_s, u"tileInfoPanel"_s), &QQuickItem::isVisible));
        QTest::mouseMove(_window, QPoint(_window->width() - 2, _window->height() - 2));
        QTRY_VERIFY(!tile->property("overlayVisible").toBool());
        QTRY_VERIFY(!valueOf(inside(u"tile1"_s, u"tileInfoPanel"_s), &QQuickItem::isVisible));
    }

    // The first tile has a rating and a country but no type, director or aporte details, and that
    // leaves hasInfo false.
    void tileWithoutInfoShowsNoPanelOnHover()
    {
        open(false);
        QQuickItem *tile = find(u"tile0"_s);
        QTest::mouseMove(_window, centreOf(tile));
        QTRY_VERIFY(tile->property("overlayVisible").toBool());
        QVERIFY(!tile->property("hasInfo").toBool());
        // That something does not appear cannot be waited for as a condition, so the panel is
        // given 200 ms in which it could wrongly show.
        letTimePass(200);
        QVERIFY(!inside(u"tile0"_s, u"tileInfoPanel"_s)->isVisible());
        // The dimming proves that the hover did reach the tile, so the hidden panel is not just a
        // missed pointer move.
        QVERIFY(inside(u"tile0"_s, u"tileDim"_s)->isVisible());
    }

    void aClickIsATap()
    {
        open(false);
        QTest::mouseClick(_window, Qt::LeftButton, {}, centreOf(find(u"tile2"_s)));
        QTRY_COMPARE(_window->property("taps").toInt(), 1);
        // A press held past 280 ms shows the panel and its release is no tap.
        QQuickItem *tile = find(u"tile1"_s);
        QTest::mouseMove(_window, QPoint(_window->width() - 2, _window->height() - 2));
        QTest::mousePress(_window, Qt::LeftButton, {}, centreOf(tile));
        letTimePass(450);
        QVERIFY(tile->property("overlayVisible").toBool());
        QTest::mouseRelease(_window, Qt::LeftButton, {}, centreOf(tile));
        // The count stays at the 1 left by the click on the other tile; a release taken as a tap
        // would make it 2.
        QCOMPARE(_window->property("taps").toInt(), 1);
    }

    // The tile's card draws as a Rectangle of the same colour, border and radius would, in both themes,
    // laid over a known backdrop or not, at a position between pixels.
    void cardLooksAsARectangle_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("backdrop");
        QTest::newRow("light, over the surface") << false << true;
        QTest::newRow("light, see-through") << false << false;
        QTest::newRow("dark, over the surface") << true << true;
        QTest::newRow("dark, see-through") << true << false;
    }
    void cardLooksAsARectangle()
    {
        QFETCH(bool, dark);
        QFETCH(bool, backdrop);
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        _engine->rootContext()->setContextProperty(u"darkTheme"_s, dark);
        _engine->rootContext()->setContextProperty(u"knownBackdrop"_s, backdrop);
        // The boxes have the same size and stand 140 apart, 10.4 and 150.4, with equal fractions.
        // Their edges thus fall at the same place between pixels, and each pixel on the left has
        // its counterpart exactly 140 to the right.
        _engine->loadData(QByteArrayLiteral(R"(
import QtQuick
import Reelmonde.Widgets
Window {
    visible: true
    width: 300
    height: 200
    color: Theme.surface
    Component.onCompleted: Theme.dark = darkTheme
    Rectangle {
        x: 10.4
        y: 10.6
        width: 117.6
        height: 160
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor
        radius: Theme.radius
    }
    RoundedBox {
        x: 150.4
        y: 10.6
        width: 117.6
        height: 160
        color: Theme.cardColor
        edgeColor: Theme.cardBorderColor
        edgeWidth: 1
        radius: Theme.radius
        backdrop: knownBackdrop ? Theme.surface : "transparent"
    }
})"));
        QVERIFY(!_engine->rootObjects().isEmpty());
        _window = qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(_window, scaledMs(5000)));
        // Both boxes show once the theme is applied: their middles match.
        const auto shot = [this] { return _window->grabWindow().convertToFormat(QImage::Format_RGB32); };
        // The point (70, 90) lies well inside the left box and (210, 90) is the same point in the
        // right one. A new picture is taken at each try.
        QTRY_COMPARE(shot().pixel(210, 90), shot().pixel(70, 90));
        // One picture serves the whole comparison, so both boxes come from the same frame.
        const QImage image = shot();
        // The edges are smoothed a little differently, never by more than a faint shade: a lost corner or a
        // misplaced edge differs by far more.
        int largest = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Stopping at 140 covers the left box, which ends at 128, and the surface around it.
            // The counterpart reaches 279 at most, inside the 300 wide window.
            for (int x = 0; x < 140; ++x) {
                const QColor a = image.pixelColor(x, y);
                const QColor b = image.pixelColor(x + 140, y);
                // Keeps the worst difference in a single colour channel: 250, 250, 250 against
                // 240, 245, 250 counts as 10, not as the sum 15.
                largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            }
        }
        // The message carries the measured value, which a plain QVERIFY would not show.
        QVERIFY2(largest <= 32, qPrintable(u"pixels differ by up to %1"_s.arg(largest)));
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        open(dark);
        // Posters load on their own time, so the picture must wait for them or it would show
        // placeholders.
        QTRY_VERIFY(!valueOf(inside(u"tile0"_s, u"posterError"_s), &QQuickItem::isVisible));
        QTRY_VERIFY(!valueOf(inside(u"tile2"_s, u"posterError"_s), &QQuickItem::isVisible));
        QTRY_VERIFY(!valueOf(inside(u"row0"_s, u"posterError"_s), &QQuickItem::isVisible));
        // Parking the pointer first makes the next move enter the tile afresh, even if it was
        // already there.
        QTest::mouseMove(_window, QPoint(_window->width() - 2, _window->height() - 2));
        letTimePass(50);
        QTest::mouseMove(_window, centreOf(find(u"tile1"_s)));
        QTRY_VERIFY(valueOf(inside(u"tile1"_s, u"tileInfoPanel"_s), &QQuickItem::isVisible));
        // The panel is reported visible as soon as it is shown; the extra time lets it settle
        // before the window is grabbed.
        letTimePass(250);
        // Nothing is compared with a reference picture: the test fails here only if the file
        // cannot be written. The dark row saves library_tiles_dark.png.
        QVERIFY(_window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u"/library_tiles_"_s
                                           + (dark ? u"dark"_s : u"light"_s) + u".png"_s));
    }
};

REELMONDE_TEST_CASE(TestLibraryTiles)
#include "test_library_tiles.moc"
