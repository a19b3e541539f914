/*
 * Loads the main QML through the application's loader and checks that its first root object is a
 * visible window titled with the app name, while any warning fails the test.
 */
#include "app/qml_loader.h"
#include "generated/s.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(ReelmondePlugin)

using namespace Qt::StringLiterals;

class TestAppWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void opensMaterialWindow()
    {
        // The style has to be chosen before any Quick Controls QML is loaded.
        QQuickStyle::setStyle(u"Material"_s);
        QQmlApplicationEngine engine;
        QVERIFY(reelmonde::loadMainQml(engine));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), S::current()->appName());
        QCOMPARE(window->title(), u"Reelmonde"_s);
    }
};

QTEST_MAIN(TestAppWindow)
#include "test_app_window.moc"
