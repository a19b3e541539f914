/*
 * Follows the window from the splash to the page it ends on, to the dialog that stops it, or to
 * the not-found page. Each test scripts its own fixture before load() and then waits with the QTRY
 * macros, because the boot goes on in the event loop. Tests about a page rather than the boot hold
 * the status answer back, so that the splash does not navigate in between.
 */
#include "support/fail_on_warnings.h"
#include "support/shell_fixture.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "support/test_output.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

using namespace Qt::StringLiterals;
class TestShellUi : public QObject
{
    Q_OBJECT

private:
    // Saves only when the variable names a directory. The result of save() is ignored, so a
    // picture that cannot be written does not fail the test.
    static void saveScreenshot(QQuickWindow *window, const QString &name)
    {
        const QString dir = qEnvironmentVariable("REELMONDE_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window->grabWindow().save(dir + u'/' + name + u".png"_s);
    }

private Q_SLOTS:
    // The style has to be chosen before the first QML with Qt Quick Controls loads, hence once,
    // ahead of all tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // The sign-in page's language names include scripts this machine's fonts cannot shape.
    void init() { failOnUnexpectedWarnings(); }

    void splashGoesOn_data()
    {
        QTest::addColumn<bool>("storedSignInValid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no stored sign-in") << false << u"/login"_s;
        QTest::newRow("stored sign-in") << true << u"/home"_s;
    }

    void splashGoesOn()
    {
        QFETCH(bool, storedSignInValid);
        QFETCH(QString, expected);
        ShellFixture shell;
        shell.refuseSiteRequests();
        // The same version as the app's and a 1 let the boot go on; the rows of splashStops_data
        // show a 0 or a newer version stopping it.
        shell.site->answers = {SiteStatus {u"1.0.0"_s, 1}};
        shell.storeSignIn(storedSignInValid);
        QStringList seen;
        QVERIFY(shell.load());
        // The router is made during load(), so this is the earliest place to listen.
        QObject::connect(shell.router.get(), &AppRouter::locationChanged, this,
                         [&] { seen.append(shell.router->location()); });
        QTRY_COMPARE_WITH_TIMEOUT(shell.router->location(), expected, 5000);
        // Exactly one move: a detour over the sign-in page would leave {"/login", "/home"} here,
        // although the final location is right.
        QCOMPARE(seen, QStringList {expected});
        QCOMPARE(shell.site->requests, 1);
        QVERIFY(!shell.exitCode);
        saveScreenshot(shell.window(), u"after-splash-"_s + expected.mid(1));
    }

    void splashStops_data()
    {
        QTest::addColumn<QList<std::optional<SiteStatus>>>("answers");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("screenshot");

        // The single answer repeats, so all three requests fail and the boot gives up after the
        // third.
        QTest::newRow("unreachable") << QList<std::optional<SiteStatus>> {std::nullopt} << 3
                                     << u"Could not connect to the Reelmonde server"_s << u"stop-connection"_s;
        QTest::newRow("unreachable twice, then open")
            << QList<std::optional<SiteStatus>> {std::nullopt, std::nullopt, SiteStatus {u""_s, 0}} << 3
            << u"The application is currently under maintenance. Please try again later"_s << u"stop-maintenance"_s;
        // Both reasons to stop hold at once. A status that did arrive is not asked for again,
        // hence one request.
        QTest::newRow("newer site version wins over maintenance")
            << QList<std::optional<SiteStatus>> {SiteStatus {u"1.0.10"_s, 0}} << 1
            << u"A new version of Reelmonde is available.\nUpdate the app to continue\n\nCurrent version: 1.0.0\n"
               u"Available version: 1.0.10"_s
            << u"stop-version"_s;
    }

    void splashStops()
    {
        QFETCH(QList<std::optional<SiteStatus>>, answers);
        QFETCH(int, requests);
        QFETCH(QString, message);
        QFETCH(QString, screenshot);
        ShellFixture shell;
        shell.refuseSiteRequests();
        shell.site->answers = answers;
        QVERIFY(shell.load());
        // The page makes its stop dialog when the stop comes.
        QObject *dialog = nullptr;
        // The macro evaluates this again at each poll, so the assignment looks the dialog up until
        // it exists and leaves the pointer for the checks below. "opened" turns true only when the
        // opening transition is over.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = shell.find("splashStopDialog")) && dialog->property("opened").toBool(),
                                 5000);
        QCOMPARE(dialog->property("message").toString(), message);
        QCOMPARE(shell.site->requests, requests);
        saveScreenshot(shell.window(), screenshot);
        QVERIFY(!shell.exitCode);

        auto *close = shell.find<QQuickItem>("splashStopDialogClose");
        QVERIFY(close);
        // Emits the button's signal directly, so the test does not depend on where the button
        // lies. Should the call fail, the wait for the exit code below fails.
        QMetaObject::invokeMethod(close, "clicked");
        QTRY_COMPARE(shell.exitCode, std::optional<int>(0));
        QCOMPARE(shell.router->location(), u"/"_s);
    }

    void notFoundPage_data()
    {
        QTest::addColumn<bool>("signedOutAfterwards");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("goesTo");
        QTest::newRow("signed in") << false << u"Go to home"_s << u"/home"_s;
        QTest::newRow("signed out meanwhile") << true << u"Sign in"_s << u"/login"_s;
    }

    void notFoundPage()
    {
        QFETCH(bool, signedOutAfterwards);
        QFETCH(QString, button);
        QFETCH(QString, goesTo);
        ShellFixture shell;
        shell.refuseSiteRequests();
        // With the status held back the splash stays at rest, and the only navigation is the
        // test's own.
        shell.boot.fetchStatus = [] { return hangingStatus(); };
        shell.setSignedIn(true);
        QVERIFY(shell.load());
        awaitTask(shell.router->goTo(u"/missing/page?x=1"_s));
        auto *path = shell.find("notFoundPath");
        QVERIFY(path);
        // The page shows the path without its query: "?x=1" is gone.
        QCOMPARE(path->property("text").toString(), u"/missing/page"_s);
        // The session changes while the page is open. The button's text is read below without
        // waiting, so it has to follow at once.
        if (signedOutAfterwards) {
            shell.setSignedIn(false);
        }
        auto *main = shell.find<QQuickItem>("notFoundMainButton");
        QVERIFY(main);
        QCOMPARE(main->property("text").toString(), button);
        saveScreenshot(shell.window(), u"not-found"_s);
        QMetaObject::invokeMethod(main, "clicked");
        QTRY_COMPARE(shell.router->location(), goesTo);
    }

    // The splash and the not-found page show the logo; a picture that cannot be loaded gives way to the
    // film icon, or to the product's name.
    void logoIsShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("logo");
        QTest::addColumn<QByteArray>("fallback");
        QTest::newRow("splash") << u"/"_s << QByteArray("splashLogo") << QByteArray("splashLogoFallback");
        QTest::newRow("not found") << u"/missing"_s << QByteArray("notFoundLogo") << QByteArray("notFoundLogoFallback");
    }
    void logoIsShown()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, logo);
        QFETCH(QByteArray, fallback);
        ShellFixture shell;
        shell.refuseSiteRequests();
        shell.boot.fetchStatus = [] { return hangingStatus(); };
        shell.setSignedIn(true);
        QVERIFY(shell.load());
        shell.window()->resize(500, 800);
        if (page != u"/")
            awaitTask(shell.router->goTo(page));
        QTRY_VERIFY(shell.find(logo.constData()));
        QQuickItem *shown = shell.find<QQuickItem>(logo.constData());
        QTRY_VERIFY(shown->property("pictureShown").toBool());
        // The fallback must not merely be hidden: while the picture shows, no object of that name
        // may exist.
        QVERIFY(!shell.find(fallback.constData()));
        QVERIFY(QTest::qWaitForWindowExposed(shell.window()));
        // Once the splash's logo has come in.
        letTimePass(700);
        QVERIFY(shell.window()->grabWindow().save(testOutputDir(u"screenshots"_s) + u"/logo_"_s
                                                  + QString::fromLatin1(logo) + u".png"_s));

        auto *stack = shell.find<QQuickItem>("routerStack");
        QQuickItem *current = stack->property("currentItem").value<QQuickItem *>();
        QVERIFY(current);
        // Announced before the source changes: the warning would otherwise count as unexpected,
        // and Qt Test also fails the test if an announced message never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"Cannot open: qrc:/reelmonde/assets/no-such-logo.png"_s));
        current->setProperty("logoSource", QUrl(u"qrc:/reelmonde/assets/no-such-logo.png"_s));
        QTRY_VERIFY(shell.find(fallback.constData()));
        // Reads the same item as before the change, so a page has to keep its logo item alive when
        // the picture fails.
        QVERIFY(!shown->property("pictureShown").toBool());
    }

private:
    // Kept out of the slots section, because Qt Test runs private slots as tests. The hour
    // outlasts every wait here, so the answer does not arrive during a test.
    static QCoro::Task<std::optional<SiteStatus>> hangingStatus()
    {
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return std::nullopt;
    }
};

REELMONDE_TEST_CASE(TestShellUi)
#include "test_shell_ui.moc"
