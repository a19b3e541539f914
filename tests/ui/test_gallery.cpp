#include "styles/reelmonde_theme.h"
#include "widget/interface_languages.h"
#include "widget/ui_kit.h"
#include "widget/widget_setup.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)

using namespace Qt::StringLiterals;

// Renders the component gallery in a real window and checks that every part is on screen; the PNG
// files are kept in the build folder for a person to look at.
class TestGallery : public QObject
{
    Q_OBJECT

private:
    struct Shot
    {
        std::unique_ptr<QQmlApplicationEngine> engine;
        QQuickWindow *window = nullptr;
    };

    static int singletonId(const char *name) { return qmlTypeId("Reelmonde.Widgets", 1, 0, name); }

    Shot open(bool dark, const QString &language)
    {
        Shot shot;
        shot.engine = std::make_unique<QQmlApplicationEngine>();
        reelmonde::installWidgetKit(*shot.engine);
        shot.engine->load(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
        if (shot.engine->rootObjects().isEmpty())
            return shot;
        // The module's types exist once the page has imported it.
        shot.engine->singletonInstance<ReelmondeTheme *>(singletonId("Theme"))->setDark(dark);
        shot.engine->singletonInstance<InterfaceLanguages *>(singletonId("InterfaceLanguages"))->setCurrent(language);
        shot.window = qobject_cast<QQuickWindow *>(shot.engine->rootObjects().constFirst());
        return shot;
    }

    static QImage grab(QQuickWindow *window, const QString &name)
    {
        QTest::qWait(400);
        QImage image = window->grabWindow();
        QDir().mkpath(QStringLiteral(GALLERY_OUT));
        image.save(QStringLiteral(GALLERY_OUT) + u'/' + name + u".png"_s);
        return image;
    }

    static int distinctColours(const QImage &image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        return int(colours.size());
    }

private Q_SLOTS:
    // The emoji font has no shaping tables for flags on this Qt; that note is not about the page.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!.*OpenType support missing).*"_s)); }

    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::newRow("light-en") << false << u"en"_s;
        QTest::newRow("dark-en") << true << u"en"_s;
        QTest::newRow("light-ar") << false << u"ar"_s;
        QTest::newRow("dark-ar") << true << u"ar"_s;
    }

    void gallery()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        Shot shot = open(dark, language);
        QVERIFY(shot.window);
        QVERIFY(QTest::qWaitForWindowExposed(shot.window));
        const QImage image = grab(shot.window, QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(image.size() / image.devicePixelRatio(), shot.window->size());
        QVERIFY2(distinctColours(image) > 40, "the page looks empty");
        // The page background is the theme's surface.
        const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
        QCOMPARE(corner, dark ? QColor(0x12, 0x12, 0x12) : QColor(0xFA, 0xFA, 0xFA));

        const QRectF windowRect(QPointF(0, 0), shot.window->size());
        for (const char *name : {"buttons", "textField", "dropdown", "languageSelector", "avatar", "userRow",
                                 "errorPanel", "emptyData", "poster", "ratingBar", "ratingStrip", "emblems", "sortMenu",
                                 "toggles", "menuColumn", "notes", "topProgress"}) {
            auto *item = shot.window->findChild<QQuickItem *>(QString::fromLatin1(name));
            QVERIFY2(item, name);
            QVERIFY2(item->isVisible() && item->width() > 0 && item->height() > 0, name);
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(windowRect.contains(r), name);
        }
        // Arabic mirrors the page: the avatar row starts on the right half.
        auto *avatar = shot.window->findChild<QQuickItem *>(u"avatar"_s);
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
        QVERIFY(QTest::qWaitForWindowExposed(shot.window));
        UiKit *kit = UiKit::of(shot.engine.get());

        DialogRequest *confirm = kit->showConfirmDialogGlobal(u"Delete this review? This cannot be undone."_s,
                                                              u"Delete review"_s, u"Delete"_s, true);
        kit->showCustomSnackBar(u"Review saved"_s, 1);
        QImage image = grab(shot.window, u"dialog-"_s + theme);
        QVERIFY(distinctColours(image) > 40);
        auto *dialog = shot.window->findChild<QObject *>(u"kitDialog"_s);
        QVERIFY(dialog && dialog->property("opened").toBool());
        QVERIFY(shot.window->findChild<QQuickItem *>(u"snackBar"_s)->isVisible());
        confirm->finish(false);
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"kitDialog"_s));

        QQmlComponent content(shot.engine.get());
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
        SheetRequest *sheet = kit->showDraggableAppSheet(&content, u"Rating voters"_s,
                                                         {{u"intrinsicHeight"_s, true}, {u"titleFontSize"_s, 18}});
        kit->showCustomSnackBar(u"Could not load more members"_s, -1,
                                shot.window->findChild<QQuickItem *>(u"sheetPanel"_s));
        image = grab(shot.window, u"sheet-"_s + theme);
        QVERIFY(distinctColours(image) > 40);
        QVERIFY(kit->snackBar()->overlay());
        sheet->closeWithValue();
        QTRY_VERIFY(!shot.window->findChild<QObject *>(u"draggableSheet"_s));

        kit->showReelmondeCountryPicker({u"ES"_s}, u"Country"_s);
        image = grab(shot.window, u"country-"_s + theme);
        auto *list = shot.window->findChild<QQuickItem *>(u"countryList"_s);
        QVERIFY(list && list->height() >= 150);
    }
};

QTEST_MAIN(TestGallery)
#include "test_gallery.moc"
