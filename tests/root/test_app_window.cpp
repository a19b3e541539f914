#include "generated/s.h"
#include "shell_fixture.h"

#include <QQuickStyle>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestAppWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void opensMaterialWindow()
    {
        QQuickStyle::setStyle(u"Material"_s);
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
};

QTEST_MAIN(TestAppWindow)
#include "test_app_window.moc"
