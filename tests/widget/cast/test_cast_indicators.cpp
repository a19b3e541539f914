/*
 * Runs the cast indicators and the remote sheet in a real QML window against a fake cast engine,
 * and finds them by object name. A test opens an IndicatorHost, which joins shell, service, QML
 * engine and window, then starts a cast behind the page and compares the names of the visible
 * indicators. Clicks are mouse events sent to the window, so a target has to be laid out inside it
 * first. Screenshots are saved along the way.
 */
#include "cast/cast_service.h"
#include "doubles/fake_cast_engine.h"
#include "support/cast_behind_page.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/reelmonde_theme.h"
#include "widget/kit/widget_setup.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using cast_engine::CastProtocol;

namespace {

// The indicators' host window over the kit, with the cast controller on the fake engine.
struct IndicatorHost
{
    // Members are destroyed from the bottom up: the QML engine goes first, then the service
    // attached to it, then the fake the service was set up from, and the shell last.
    KitShell shell;
    FakeCastEngine fake;
    std::unique_ptr<CastService> service;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Belongs to the engine as its root object; null until open() has loaded the page.
    QQuickWindow *window = nullptr;

    // Returns false when the QML gives no root object or the window is not exposed in time. Shell,
    // service and kit are put on the engine before load(), so that bindings evaluated while the
    // page is created can already find them.
    bool open(int width, bool dark)
    {
        fake.dlnaDevices = {FakeCastEngine::device(u"tv-1"_s, u"Living room TV"_s, CastProtocol::Dlna)};
        service = std::make_unique<CastService>(fake.setup());
        engine = std::make_unique<QQmlApplicationEngine>();
        shell.attachTo(engine.get());
        CastService::attach(engine.get(), service.get());
        installWidgetKit(*engine);
        engine->load(QUrl::fromLocalFile(QStringLiteral(HOST_QML)));
        if (engine->rootObjects().isEmpty())
            return false;
        engine->singletonInstance<ReelmondeTheme *>(qmlTypeId("Reelmonde.Widgets", 1, 0, "Theme"))->setDark(dark);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        window->resize(width, 640);
        service->setWindow(window);
        return QTest::qWaitForWindowExposed(window, scaledMs(5000));
    }
    void castBehindThePage(const QString &title)
    {
        ::castBehindThePage(*service, CastDevice(fake.dlnaDevices.first()), title);
    }
    // Searches the tree from the content item and skips a hidden item with all its children. Null
    // therefore means absent or hidden, which is what lets the tests use this as a visibility
    // check; opacity is not looked at. Children are taken from the end of the list, so of two
    // visible siblings with one name the later wins.
    QQuickItem *item(const QString &name) const
    {
        QList<QQuickItem *> pending {window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeLast();
            if (!next->isVisible())
                continue;
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // Once the target's layout has placed it inside the window.
    void click(QQuickItem *target) const
    {
        // A failing check returns from this helper only; the calling test runs on with the failure
        // recorded.
        QVERIFY(target);
        // Computed anew on each poll, because the target may still be moving.
        const auto centre = [target] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)); };
        // The width check is needed too: an item not yet sized at the origin has its centre at (0,
        // 0), which the window's rectangle contains.
        QTRY_VERIFY(QRectF(0, 0, window->width(), window->height()).contains(centre()) && target->width() > 0);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre().toPoint());
    }
    void shot(const QString &name) const
    {
        // Parks the pointer in the bottom right corner, so that the control clicked last is not
        // pictured in its hover state.
        QTest::mouseMove(window, QPoint(window->width() - 2, window->height() - 2));
        letTimePass(300);
        QVERIFY(window->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u'/' + name + u".png"_s));
    }
    QStringList shown() const
    {
        // Names come out in the order of this list, not in screen order, and expected lists must
        // keep it.
        QStringList names;
        for (const QString &name : {u"castHomeBanner"_s, u"homeTitleText"_s, u"desktopTitleText"_s,
                                    u"castDesktopIndicator"_s, u"castAppBarButton"_s}) {
            if (item(name))
                names.append(name);
        }
        return names;
    }
};

void addLooks()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light 1200") << 1200 << false;
    QTest::newRow("dark 1200") << 1200 << true;
    QTest::newRow("light 500") << 500 << false;
    QTest::newRow("dark 500") << 500 << true;
}

QString look(int width, bool dark)
{
    // For example look(500, true) gives "dark-500", so the four rows write four different
    // pictures.
    return (dark ? u"dark-"_s : u"light-"_s) + QString::number(width);
}

} // namespace

// The playing-on-TV indicators and the cast remote sheet: shown exactly while a cast runs and no player page
// is on screen.
class TestCastIndicators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, hence once
    // ahead of all tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void showOnlyWhileACastRunsBehindThePage_data() { addLooks(); }
    void showOnlyWhileACastRunsBehindThePage()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        IndicatorHost host;
        QVERIFY(host.open(width, dark));
        const QStringList none {u"homeTitleText"_s, u"desktopTitleText"_s};
        QCOMPARE(host.shown(), none);

        host.castBehindThePage(u"Sample (2024)"_s);
        // During a cast the banner takes the place of the home title while the desktop title
        // stays, which makes four names and not five. The same lists hold at both widths.
        const QStringList all {u"castHomeBanner"_s, u"desktopTitleText"_s, u"castDesktopIndicator"_s,
                               u"castAppBarButton"_s};
        QTRY_COMPARE(host.shown(), all);
        QCOMPARE(host.item(u"castHomeBannerDevice"_s)->property("text").toString(), u"Playing on Living room TV"_s);
        QCOMPARE(host.item(u"castHomeBannerTitle"_s)->property("text").toString(), u"Sample (2024)"_s);
        host.shot(u"cast-indicators-"_s + look(width, dark));

        // The remote sheet: the title, "Open player" and Disconnect.
        host.click(host.item(u"castAppBarButton"_s));
        QTRY_VERIFY(host.item(u"castRemoteDisconnect"_s));
        // The row is found as soon as it is visible; the pause gives the opening sheet time to
        // come to rest before the picture.
        letTimePass(400);
        QVERIFY(host.item(u"castRemoteTitle"_s));
        QVERIFY(host.item(u"castRemoteOpenPlayer"_s));
        host.shot(u"cast-remote-sheet-"_s + look(width, dark));

        // "Open player" without a navigator closes the sheet and opens nothing; the cast goes on.
        host.click(host.item(u"castRemoteOpenPlayer"_s));
        QTRY_VERIFY(!host.item(u"castRemoteOpenPlayer"_s));
        QVERIFY(host.service->hasSession());

        // A player page on screen hides every indicator, and the remote does nothing.
        host.service->setPlayerPageVisible(true);
        QTRY_COMPARE(host.shown(), none);
        host.service->setPlayerPageVisible(false);
        QTRY_COMPARE(host.shown(), all);

        // Disconnect from the remote ends the cast: the indicators go.
        host.click(host.item(u"castHomeBanner"_s));
        QTRY_VERIFY(host.item(u"castRemoteDisconnect"_s));
        letTimePass(400);
        host.click(host.item(u"castRemoteDisconnect"_s));
        QTRY_COMPARE(host.shown(), none);
        QTRY_VERIFY(!host.service->hasSession());
        // One click must reach the device's session as exactly one disconnect.
        QCOMPARE(host.fake.session(u"tv-1"_s)->disconnectCalls, 1);
    }

    // A cast without a title: the remote sheet holds only its two rows.
    void remoteOfACastWithoutTitle()
    {
        IndicatorHost host;
        QVERIFY(host.open(1200, false));
        host.castBehindThePage(QString());
        QTRY_VERIFY(host.item(u"castDesktopIndicator"_s));
        host.click(host.item(u"castDesktopIndicator"_s));
        QTRY_VERIFY(host.item(u"castRemoteDisconnect"_s));
        // Checked only after the Disconnect row is visible, so a missing title means it was left
        // out and not that the sheet is still being built.
        QVERIFY(!host.item(u"castRemoteTitle"_s));
        QVERIFY(host.item(u"castRemoteOpenPlayer"_s));
        QVERIFY(!host.item(u"castHomeBannerTitle"_s));
        host.shot(u"cast-remote-sheet-untitled-light-1200"_s);
    }
};

// Q_OBJECT in a .cpp file needs the .moc include below, or the class's meta object is undefined at
// link time.
REELMONDE_TEST_CASE(TestCastIndicators)
#include "test_cast_indicators.moc"
