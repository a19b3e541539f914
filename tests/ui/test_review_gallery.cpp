/*
 * Renders the review gallery QML once for each mix of width, theme and language, saves a picture
 * of it, then checks that the named cards and tiles are visible and lie wholly inside the window.
 * A signed-in AppState on a temporary data folder is built once and shared by all rows, while each
 * row gets its own shell, engine and window. Language is set before the QML loads, theme and width
 * after it. The picture is saved before the geometry checks, so a row that fails there still
 * leaves one.
 */
#include "core/app_state.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/reelmonde_theme.h"
#include "widget/kit/widget_setup.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// Walks the visual tree breadth first through childItems(), root included. findChild follows
// QObject parents instead, and it stops at one match where the caller needs a count.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending {root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == name)
            found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

} // namespace

// Review tiles, spoilers and card headers in a real window, in both themes, at 500 and 1200 px and in
// Arabic; the PNG files are kept in the build folder for a person to look at.
class TestReviewGallery : public QObject
{
    Q_OBJECT

private:
    // Declared before _state, so it is destroyed after it and the folder outlasts the state.
    QTemporaryDir _dataDir;
    std::unique_ptr<AppState> _state;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dataDir.isValid());
        qputenv("REELMONDE_DATA_DIR", _dataDir.path().toUtf8());
        _state = std::make_unique<AppState>(AppConfig::defaults());
        ReelmondeUser viewer;
        viewer.id = 7;
        _state->setCurrentUser(viewer);
        _state->setAuthToken(u"token"_s);
    }

    void init() { failOnUnexpectedWarnings(); }

    void reviews_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const int width : {500, 1200}) {
            for (const bool dark : {false, true}) {
                for (const QString &language : {u"en"_s, u"ar"_s}) {
                    // Also becomes the PNG's file name, so it must stay unique and valid as one:
                    // dark, ar and 500 give "dark-ar-500".
                    const QString tag = u"%1-%2-%3"_s.arg(dark ? u"dark"_s : u"light"_s, language).arg(width);
                    QTest::newRow(qPrintable(tag)) << dark << language << width;
                }
            }
        }
    }

    void reviews()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(int, width);
        KitShell shell;
        QQmlApplicationEngine engine;
        shell.attachTo(&engine);
        shell.language.changeLanguage(language);
        installWidgetKit(engine);
        engine.load(QUrl::fromLocalFile(QStringLiteral(REVIEW_GALLERY_QML)));
        QVERIFY(!engine.rootObjects().isEmpty());
        engine.singletonInstance<ReelmondeTheme *>(qmlTypeId("Reelmonde.Widgets", 1, 0, "Theme"))->setDark(dark);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->setWidth(width);
        QVERIFY(QTest::qWaitForWindowExposed(window, scaledMs(5000)));

        // Open the outer spoiler of one tile; its nested spoiler stays closed.
        auto *openTile = window->findChild<QQuickItem *>(u"openSpoilerTile"_s);
        QVERIFY(openTile);
        const QList<QQuickItem *> headers = itemsNamed(openTile, u"spoilerHeader"_s);
        QCOMPARE(headers.size(), 1);
        // The header's parent holds the "expanded" property. Opening it makes the nested header
        // appear, so the count goes from 1 to 2; the retrying compare waits for that.
        headers.constFirst()->parentItem()->setProperty("expanded", true);
        QTRY_COMPARE(itemsNamed(openTile, u"spoilerHeader"_s).size(), 2);

        letTimePass(300);
        const QImage image = window->grabWindow();
        QVERIFY(image.save(testOutputDir(QStringLiteral("review-gallery")) + u'/'
                           + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));

        // Scene coordinates start at the window's top left corner, so an item that runs past any
        // edge, such as a 600 px wide tile in a 500 px window, fails.
        const QRectF windowRect(QPointF(0, 0), window->size());
        for (const char *name : {"authorCard", "rootTile", "replyTile", "highlightedReplyTile", "ownCard",
                                 "openSpoilerTile", "entryCardRated", "entryCardUnrated"}) {
            auto *item = window->findChild<QQuickItem *>(QString::fromLatin1(name));
            QVERIFY2(item && item->isVisible() && item->height() > 0, name);
            QVERIFY2(windowRect.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))), name);
        }
    }
};

REELMONDE_TEST_CASE(TestReviewGallery)
#include "test_review_gallery.moc"
