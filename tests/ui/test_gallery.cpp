/*
 * Opens the widget gallery page in a real window, drives its dialogs, sheets and snack bars
 * through UiKit, and checks the outcome by item lookup and by pixels. open() builds a new shell,
 * engine and window for a data row, and grab() turns that window into a saved PNG and an image to
 * inspect. Rows share the temporary data directory but no window, so an overlay left open in one
 * row cannot reach the next. Inside overlays() and sheets() a dialog or sheet must be gone before
 * the next one opens, because items are found by object name and the sheets share the name
 * draggableSheet.
 */
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/picture/qr_code_item.h"
#include "widget/kit/reelmonde_theme.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"

#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML plugin needs a reference from the program, or the engine cannot find its
// module when the page imports it.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

// Renders the component gallery in a real window and checks that every part is on screen; the PNG
// files are kept in the build folder for a person to look at.
class TestGallery : public QObject
{
    Q_OBJECT

private:
    // Everything one window needs, returned by value from open(). Members are destroyed in reverse
    // order, so the engine and its QML objects go before the shell that was attached to them.
    struct Shot
    {
        // Held by pointer so that the shell keeps its address when the Shot is moved.
        std::unique_ptr<KitShell> shell = std::make_unique<KitShell>();
        std::unique_ptr<QQmlApplicationEngine> engine;
        // Owned by the engine, not by this struct; stays null when the page failed to load, which
        // callers check first.
        QQuickWindow *window = nullptr;
    };

    // Lives as long as the test object, so the directory is there for all rows and is removed at
    // the end.
    QTemporaryDir _dataDir;

    // qmlTypeId gives -1 for a type that is not registered yet, so this is called only after the
    // page has loaded.
    static int singletonId(const char *name) { return qmlTypeId("Reelmonde.Widgets", 1, 0, name); }

    // The shell, language and widget kit are set up before load(), so the page's first bindings
    // already see them. The theme has to wait until after it, because its singleton is looked up
    // by a type id.
    Shot open(bool dark, const QString &language)
    {
        Shot shot;
        shot.engine = std::make_unique<QQmlApplicationEngine>();
        shot.shell->attachTo(shot.engine.get());
        shot.shell->language.changeLanguage(language);
        installWidgetKit(*shot.engine);
        shot.engine->load(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
        if (shot.engine->rootObjects().isEmpty())
            return shot;
        // The module's types exist once the page has imported it.
        shot.engine->singletonInstance<ReelmondeTheme *>(singletonId("Theme"))->setDark(dark);
        shot.window = qobject_cast<QQuickWindow *>(shot.engine->rootObjects().constFirst());
        return shot;
    }

    static QImage grab(QQuickWindow *window, const QString &name)
    {
        // Gives animations and late layout time to finish before the picture is taken. The pause
        // follows the time scale: 400 ms becomes 1600 ms at a scale of 4.
        letTimePass(400);
        QImage image = window->grabWindow();
        image.save(testOutputDir(QStringLiteral("gallery")) + u'/' + name + u".png"_s);
        return image;
    }

    // Counts colours on a grid of every 7th pixel in both directions, a cheap sign that something
    // was drawn. A 1200x800 image gives 172 x 115 = 19780 samples; a blank page yields one colour
    // and fails the callers' limit of 40.
    static int distinctColours(const QImage &image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        return int(colours.size());
    }

    // A landscape picture standing in for a member's photo.
    static QByteArray photo()
    {
        QImage image(900, 600, QImage::Format_RGB32);
        QPainter p(&image);
        // The gradient runs down the full height, so the stop at 0.6 falls at y = 360.
        QLinearGradient sky(0, 0, 0, 600);
        sky.setColorAt(0, QColor(0x1A, 0x23, 0x7E));
        sky.setColorAt(0.6, QColor(0xF4, 0x8F, 0xB1));
        sky.setColorAt(1, QColor(0xFF, 0xCC, 0x80));
        p.fillRect(image.rect(), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xF1, 0x76));
        p.drawEllipse(QPointF(620, 380), 90, 90);
        // Drawn after the circle, so the dark ridge covers its lower part.
        p.setBrush(QColor(0x26, 0x32, 0x38));
        p.drawPolygon(QPolygonF({QPointF(0, 600), QPointF(260, 330), QPointF(470, 520), QPointF(700, 300),
                                 QPointF(900, 480), QPointF(900, 600)}));
        // Painting must be finished before the image is encoded below.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private Q_SLOTS:
    // Runs once before the first row, so a shell created later in this process finds the throwaway
    // directory in its environment.
    void initTestCase()
    {
        QVERIFY(_dataDir.isValid());
        qputenv("REELMONDE_DATA_DIR", _dataDir.path().toUtf8());
    }

    // The emoji font has no shaping tables for flags on this Qt; that note is not about the page.
    void init() { failOnUnexpectedWarnings(); }

    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::newRow("light-en") << false << u"en"_s;
        QTest::newRow("dark-en") << true << u"en"_s;
        QTest::newRow("light-ar") << false << u"ar"_s;
        QTest::newRow("dark-ar") << true << u"ar"_s;
    }

    // Checks the still page: its size, its background, and that the named parts lie wholly inside
    // the window without scrolling.
    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        Shot shot = open(dark, language);
        QVERIFY(shot.window);
        QVERIFY(QTest::qWaitForWindowExposed(shot.window, scaledMs(5000)));
        const QImage image = grab(shot.window, QString::fromLatin1(QTest::currentDataTag()));
        // The grabbed image is in device pixels and the window size is not: at a ratio of 2, a
        // 1000x800 window gives a 2000x1600 image, which is divided back before comparing.
        QCOMPARE(image.size() / image.devicePixelRatio(), shot.window->size());
        QVERIFY2(distinctColours(image) > 40, "the page looks empty");
        // The page background is the theme's surface.
        const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
        QCOMPARE(corner, dark ? QColor(0x12, 0x12, 0x12) : QColor(0xFA, 0xFA, 0xFA));

        const QRectF windowRect(QPointF(0, 0), shot.window->size());
        for (const char *name : {"buttons", "textField", "dropdown", "languageSelector", "avatar", "userRow",
                                 "errorPanel", "emptyData", "poster", "ratingBar", "ratingStrip", "emblems", "sortMenu",
                                 "toggles", "menuColumn", "notes", "composer", "topProgress"}) {
            auto *item = shot.window->findChild<QQuickItem *>(QString::fromLatin1(name));
            QVERIFY2(item, name);
            QVERIFY2(item->isVisible() && item->width() > 0 && item->height() > 0, name);
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(windowRect.contains(r), name);
        }
        // Arabic mirrors the page: the avatar row starts on the right half.
        auto *avatar = shot.window->findChild<QQuickItem *>(u"avatar"_s);
        // This is the left edge of the avatar in window coordinates: past the middle in English,
        // before it in Arabic.
        const qreal avatarX = avatar->mapToScene(QPointF(0, 0)).x();
        QVERIFY(language == u"ar"_s ? avatarX < shot.window->width() / 2.0 : avatarX > shot.window->width() / 2.0);
    }

    void overlays_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void overlays()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? u"dark"_s : u"light"_s;
        Shot shot = open(dark, u"en"_s);
        QVERIFY(shot.window);
        QVERIFY(QTest::qWaitForWindowExposed(shot.window, scaledMs(5000)));
        UiKit *kit = UiKit::of(shot.engine.get());

        DialogRequest *confirm = kit->showConfirmDialogGlobal(u"Delete this review? This cannot be undone."_s,
                                                              u"Delete review"_s, u"Delete"_s, true);
        // Shown while the dialog is still open, so one picture covers both and the checks below
        // need both present.
        kit->showCustomSnackBar(u"Review saved"_s, 1);
        QImage image = grab(shot.window, u"dialog-"_s + theme);
        QVERIFY(distinctColours(image) > 40);
        auto *dialog = shot.window->findChild<QObject *>(u"kitDialog"_s);
        QVERIFY(dialog && dialog->property("opened").toBool());
        QVERIFY(shot.window->findChild<QQuickItem *>(u"snackBar"_s)->isVisible());
        confirm->finish(false);
        // Closing takes event loop time, so the lookup is retried until the dialog has left the
        // object tree.
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"kitDialog"_s));

        // The sheet gets a pointer to this local component, so the component must outlive it; the
        // sheet is closed and gone before the function returns.
        QQmlComponent content(shot.engine.get());
        // Scores fall with the index: the first row reads 9.0 in bold, the fourth 6.0.
        content.setData(R"(
import QtQuick
import Reelmonde.Widgets
Column {
    spacing: 4
    Repeater {
        model: ["Ana Belén", "Bruno", "Chen Wei", "Dalia"]
        ReelmondeSheetUserRow {
            required property string modelData
            required property int index
            width: parent.width
            userId: index + 1; title: modelData; avatarUrl: ""
            subtitle: "Rated " + (9 - index) + ".0"; trailingText: (9 - index) + ".0"; trailingBold: index === 0
        }
    }
})",
                        {});
        SheetRequest *sheet = kit->showDraggableAppSheet(
            &content, u"Rating voters"_s, {{u"intrinsicHeight"_s, true}, {u"style"_s, SheetRequest::Compact}});
        // The sheet's panel is passed along so that the message belongs to the open sheet; the
        // overlay() check below depends on it.
        kit->showCustomSnackBar(u"Could not load more members"_s, -1,
                                shot.window->findChild<QQuickItem *>(u"sheetPanel"_s));
        image = grab(shot.window, u"sheet-"_s + theme);
        QVERIFY(distinctColours(image) > 40);
        QVERIFY(kit->snackBar()->overlay());
        sheet->closeWithValue();
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"draggableSheet"_s));

        // Nothing closes the picker: it is the last step, and it goes down with the window.
        kit->showReelmondeCountryPicker({u"ES"_s}, u"Country"_s);
        image = grab(shot.window, u"country-"_s + theme);
        auto *list = shot.window->findChild<QQuickItem *>(u"countryList"_s);
        QVERIFY(list && list->height() >= 150);
    }

    void sheets_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::newRow("light-en") << false << u"en"_s;
        QTest::newRow("dark-en") << true << u"en"_s;
        QTest::newRow("light-ar") << false << u"ar"_s;
        QTest::newRow("dark-ar") << true << u"ar"_s;
    }

    // Takes four overlays through one window in turn: share sheet, network picture, picture
    // without a URL, and text editor. The row tag is part of the file names, so the four rows do
    // not overwrite each other's pictures.
    void sheets()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Shot shot = open(dark, language);
        QVERIFY(shot.window);
        QVERIFY(QTest::qWaitForWindowExposed(shot.window, scaledMs(5000)));
        UiKit *kit = UiKit::of(shot.engine.get());

        const QString link = u"https://reelmonde.example/user/ana_belen"_s;
        SheetRequest *share = kit->showShareLinkWithQrBottomSheet(link, u"Ana's profile"_s, u"Share"_s);
        QImage image = grab(shot.window, u"share-"_s + tag);
        auto *code = shot.window->findChild<QrCodeItem *>(u"shareQrCode"_s);
        QVERIFY(code && code->isVisible() && code->logoShown());
        const QRectF codeRect = code->mapRectToScene(QRectF(0, 0, code->width(), code->height()));
        QVERIFY(QRectF(QPointF(0, 0), shot.window->size()).contains(codeRect));
        // What is on screen reads back as the link.
        const QString zbar = QStandardPaths::findExecutable(u"zbarimg"_s);
        // Without zbarimg only the read-back is skipped; the checks on the code's visibility, logo
        // and position have already run.
        if (!zbar.isEmpty()) {
            const qreal dpr = image.devicePixelRatio();
            // Scene coordinates are scaled to image pixels before cropping: at a ratio of 2, a
            // corner at (100, 200) becomes (200, 400). The crop then adds 8 pixels on each side.
            const QRect px(QPointF(codeRect.topLeft() * dpr).toPoint(),
                           QPointF(codeRect.bottomRight() * dpr).toPoint());
            const QString file = _dataDir.filePath(u"code-"_s + tag + u".png"_s);
            QVERIFY(image.copy(px.adjusted(-8, -8, 8, 8)).save(file));
            QProcess reader;
            // With --raw the tool prints the decoded text without the symbology name in front;
            // trimming removes the line end.
            reader.start(zbar, {u"--quiet"_s, u"--raw"_s, file});
            QVERIFY(reader.waitForFinished(20000));
            QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), link);
        }
        share->closeWithValue();
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"draggableSheet"_s));

        QHttpServer server;
        const QByteArray png = photo();
        // The handler captures the bytes by reference, so png has to stay alive while the server
        // can still answer.
        server.route(u"/photo.png"_s, [&png] { return QHttpServerResponse("image/png", png); });
        // Port 0 lets the system choose a free port, so tests running side by side do not collide;
        // a result of 0 means listening failed.
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port > 0);
        SheetRequest *picture
            = kit->showReelmondeNetworkImageSheet(u"http://127.0.0.1:%1/photo.png"_s.arg(port), u"Ana Belén"_s);
        QQuickItem *photoItem = nullptr;
        // The assignment inside the condition is deliberate: it repeats on each try, and the
        // pointer is set once the sheet has created the item. Loading is waited for separately
        // through "ready".
        QTRY_VERIFY((photoItem = shot.window->findChild<QQuickItem *>(u"sheetPicture"_s)));
        QTRY_VERIFY(photoItem->property("ready").toBool());
        grab(shot.window, u"picture-"_s + tag);
        // The item is 600 wide although the served picture is 900 pixels wide.
        QCOMPARE(photoItem->width(), 600.0);
        picture->closeWithValue();
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"draggableSheet"_s));

        // With an empty URL there is nothing to download, and the sheet is expected to show its
        // avatar item instead.
        SheetRequest *initial = kit->showReelmondeNetworkImageSheet(QString(), u"zoë"_s);
        QQuickItem *avatar = nullptr;
        QTRY_VERIFY((avatar = shot.window->findChild<QQuickItem *>(u"sheetPictureAvatar"_s)));
        grab(shot.window, u"picture-initial-"_s + tag);
        QVERIFY(avatar->isVisible());
        initial->closeWithValue();
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"draggableSheet"_s));

        // The starting text follows the row's language, so the Arabic rows show the editor with
        // right-to-left content.
        DialogRequest *edit = kit->showTextEditDialogGlobal(
            u"Write your review"_s, language == u"ar"_s ? u"فيلم جميل"_s : u"A film to see twice."_s, 20, u"Save"_s,
            u"Edit review"_s);
        QTRY_VERIFY(shot.window->findChild<QObject *>(u"dialogEditor"_s));
        grab(shot.window, u"composer-dialog-"_s + tag);
        edit->dismiss();
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"kitDialog"_s));
    }
};

// Registers the class under this source's name: the folder and everything from the first dot are
// cut, leaving test_gallery as the argument that selects it.
REELMONDE_TEST_CASE(TestGallery)
#include "test_gallery.moc"
