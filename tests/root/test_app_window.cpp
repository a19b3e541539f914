#include "generated/s.h"
#include "player/mpv_player.h"
#include "support/shell_fixture.h"
#include "support/test_case.h"

#include <QFile>
#include <QQuickStyle>
#include <QtTest>

using namespace Qt::StringLiterals;

// Whether a shared library whose file name holds the text is mapped into this process.
static bool mapsLibrary(QByteArrayView name)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

class TestAppWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void opensMaterialWindow()
    {
        ShellFixture shell;
        shell.boot.fetchStatus = [] { return ShellFixture::answer(std::make_shared<ShellFixture::Site>()); };
        QVERIFY(shell.load());
        QQuickWindow *window = shell.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), S::current()->appName());
        QCOMPARE(window->title(), u"Reelmonde"_s);
        QTRY_COMPARE(shell.router->location(), u"/"_s);
    }

    // The video library and the couple of hundred libraries it needs stay out of the start-up: the first
    // player opens it.
    void theVideoLibraryWaitsForTheFirstPlayer()
    {
        ShellFixture shell;
        shell.boot.fetchStatus = [] { return ShellFixture::answer(std::make_shared<ShellFixture::Site>()); };
        QVERIFY(shell.load());
        QTRY_COMPARE(shell.router->location(), u"/"_s);
        QVERIFY(!mapsLibrary("libmpv"));
        const MpvPlayer player(MpvPlayer::Output::Headless);
        QVERIFY(player.isValid());
        QVERIFY(mapsLibrary("libmpv"));
    }
};

REELMONDE_TEST_CASE(TestAppWindow)
#include "test_app_window.moc"
