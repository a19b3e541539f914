/*
 * Runs one window test over 24 rows: three locations, before and after an attempt, light and dark,
 * 500 and 1200 wide. The data function builds the rows, and the test body runs once for each with
 * its own fixture. A row opens its page, settles the theme and, if attempted, drives the form
 * until its controller reports the expected state. Only then are the card's position and width
 * checked and the window grabbed, so the picture shows that state.
 */
#include "login_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "support/test_output.h"

#include "page/login/forgot_password_page_controller.h"
#include "page/login/login_page_controller.h"
#include "page/login/register_page_controller.h"

#include <QDir>
#include <QQuickStyle>

using namespace Qt::StringLiterals;
// The three sign-in pages in a real window in both themes, narrow and wide: the column stays centred and
// inside the window, and each view is saved as a picture in the build folder for review.
class TestLoginScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it loads, so this runs
    // once ahead of the rows.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void pages_data()
    {
        QTest::addColumn<QString>("location");
        // The page after a first attempt: the lock of a refused sign-in, the rules of the registration, the
        // second step of the reset with a short code.
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const QString &location : {u"/login"_s, u"/register"_s, u"/forgot-password"_s}) {
            for (const bool attempted : {false, true}) {
                for (const bool dark : {false, true}) {
                    for (const int width : {500, 1200}) {
                        // The tag is also the picture's file name, so it must stay unique and free
                        // of slashes: mid(1) turns "/login" into "login", giving for instance
                        // "login-attempted-dark-500".
                        QTest::addRow("%s%s-%s-%d", qPrintable(location.mid(1)), attempted ? "-attempted" : "",
                                      dark ? "dark" : "light", width)
                            << location << attempted << dark << width;
                    }
                }
            }
        }
    }

    void pages()
    {
        QFETCH(QString, location);
        QFETCH(bool, attempted);
        QFETCH(bool, dark);
        QFETCH(int, width);
        LoginFixture f;
        f.auth->nextCode = [] { return u"135790"_s; };
        f.open(location, QSize(width, 900));
        QQuickWindow *window = f.shell.window();
        // The toggle only flips the current theme, so it is used only when the window starts in
        // the other one.
        if (window->property("darkTheme").toBool() != dark) {
            f.shell.theme->toggleTheme();
            QTRY_COMPARE(window->property("darkTheme").toBool(), dark);
        }
        if (attempted && location == u"/login"_s) {
            auto *page = f.controller<LoginPageController>("loginController");
            QVERIFY(page);
            // Set before the click, so that no tick moves the countdown off 5 before the
            // comparison or the picture.
            page->setTickInterval(std::chrono::hours(1));
            f.enter("loginFieldInput", u"cinefilo"_s);
            f.enter("passwordFieldInput", u"not the password"_s);
            f.click("signInButton");
            QTRY_COMPARE(page->countdown(), 5);
        } else if (attempted && location == u"/register"_s) {
            auto *page = f.controller<RegisterPageController>("registerController");
            QVERIFY(page);
            // The confirmation field stays empty, and its error is the one awaited below.
            f.enter("usernameFieldInput", u"abc"_s);
            f.enter("emailFieldInput", u"abc@example"_s);
            f.enter("passwordFieldInput", u"12345"_s);
            f.click("signUpButton");
            QTRY_VERIFY(!page->confirmationError().isEmpty());
        } else if (attempted) {
            auto *page = f.controller<ForgotPasswordPageController>("forgotPasswordController");
            QVERIFY(page);
            f.enter("loginFieldInput", u"kinofan"_s);
            f.click("sendCodeButton");
            QTRY_VERIFY_WITH_TIMEOUT(page->codeSent(), 5000);
            f.enter("codeFieldInput", u"1357"_s);
            f.click("confirmButton");
            QTRY_VERIFY(!page->codeError().isEmpty());
        }
        QQuickItem *logo = f.item("logo");
        QVERIFY(logo);
        QTRY_VERIFY(logo->property("pictureShown").toBool());
        QQuickItem *card = f.item("card");
        QVERIFY(card);
        // Equal margins mean 2 * x + width equals the window width: a card of 564 in 1200 sits at
        // 318. One pixel of slack absorbs rounding.
        QVERIFY2(qAbs(2 * card->x() + card->width() - window->width()) <= 1, "the column is centred");
        QVERIFY(card->width() <= 500 + 2 * 32);
        // Together with the centring, this holds the card to about 468 in the 500 window.
        QVERIFY(card->x() >= 16);
        letTimePass(400);
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(testOutputDir(QStringLiteral("screens")) + u'/' + QString::fromLatin1(QTest::currentDataTag())
                          + u".png"_s));
    }
};

REELMONDE_TEST_CASE(TestLoginScreens)
#include "test_login_screens.moc"
