#include "login_fixture.h"

#include "generated/s.h"
#include "page/login/allowed_characters_validator.h"
#include "page/login/forgot_password_page_controller.h"
#include "page/login/login_page_controller.h"
#include "page/login/register_page_controller.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ReelmondePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace reelmonde;

using Snacks = QList<std::pair<QString, QVariant>>;
Q_DECLARE_METATYPE(ScriptedResponse)

// The three sign-in pages in the real window against the sample site: rules, requests, the shared writes
// of a sign-in and their order, the lock after a refusal, failures without an answer and the input rules.
class TestLoginPages : public QObject
{
    Q_OBJECT

private:
    static const S &s() { return *S::current(); }

    static QStringList jsonKeys(const QByteArray &body)
    {
        // QJsonObject sorts its keys, so the order sent is read from the text.
        QStringList keys;
        static const QRegularExpression key(u"\"([a-z_]+)\":"_s);
        for (const QRegularExpressionMatch &match : key.globalMatch(QString::fromUtf8(body)))
            keys.append(match.captured(1));
        return keys;
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // The sample fonts lack shaping for some scripts of the language names; that warning is the machine's.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!.*OpenType support missing).*"_s)); }

    void loginRulesStopTheRequest_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loginFails");
        QTest::addColumn<bool>("passwordFails");
        QTest::newRow("both empty") << u""_s << u""_s << true << true;
        QTest::newRow("login empty") << u""_s << u"secret"_s << true << false;
        QTest::newRow("password empty") << u"cinefilo"_s << u""_s << false << true;
    }

    void loginRulesStopTheRequest()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, loginFails);
        QFETCH(bool, passwordFails);
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        f.enter("loginFieldInput", login);
        f.enter("passwordFieldInput", password);
        f.click("signInButton");
        QTRY_COMPARE(page->loginError(), loginFails ? s().fieldRequired() : QString());
        QCOMPARE(page->passwordError(), passwordFails ? s().fieldRequired() : QString());
        QCOMPARE(f.item("loginFieldError")->property("text").toString(), page->loginError());
        QTest::qWait(20);
        QVERIFY(f.requests(u"/auth/login").isEmpty());
        QVERIFY(!page->locked());
    }

    void signInWritesTheSessionInOrderThenOpensHome()
    {
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        f.enter("loginFieldInput", u"  cinefilo \t"_s);
        f.enter("passwordFieldInput", u"reelmonde-sample"_s);
        f.pressEnter("passwordFieldInput");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
        QTRY_COMPARE(f.snacks.size(), 1);

        const QList<RecordedRequest> sent = f.requests(u"/auth/login");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.constFirst().body, R"({"login":"cinefilo","password":"reelmonde-sample"})");
        QVERIFY(!sent.constFirst().hasHeader("Authorization"));
        QCOMPARE(f.steps,
                 (QStringList {u"secure store"_s, u"current member"_s, u"cached member"_s, u"media servers"_s,
                               u"route /home"_s, u"snack "_s + s().welcome()}));
        QVERIFY(!f.snacks.constFirst().second.isValid());

        const QString token = f.state->authToken();
        QVERIFY(token.startsWith(u"sample-token-1-"_s));
        QCOMPARE(awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).getToken()), token);
        QCOMPARE(f.state->currentUser().username, u"cinefilo"_s);
        const QString cached = UserPreferences().getCachedUserText().value_or(QString());
        QCOMPARE(jsonKeys(cached.toUtf8()),
                 (QStringList {u"id"_s, u"username"_s, u"user_email"_s, u"display_name"_s, u"description"_s,
                               u"avatar_url"_s, u"cover_url"_s, u"language"_s, u"date_format"_s, u"start_day_week"_s,
                               u"country"_s, u"birthdate"_s, u"marketing_consent"_s}));
        const QList<RecordedRequest> servers = f.requests(u"/media-servers/mine");
        QCOMPARE(servers.size(), 1);
        QCOMPARE(servers.constFirst().header("Authorization"), "Bearer " + token.toUtf8());
    }

    void signInWithoutKeepingStoresNothing()
    {
        LoginFixture f;
        awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).setToken(u"left-from-before"_s));
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        f.enter("loginFieldInput", u"moviegoer@example.org"_s);
        f.enter("passwordFieldInput", u"reelmonde-sample"_s);
        f.click("keepSignedInBox");
        QVERIFY(!page->keepSignedIn());
        f.click("signInButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
        QCOMPARE(f.steps.mid(0, 5),
                 (QStringList {u"token in memory"_s, u"forget stored"_s, u"current member"_s, u"media servers"_s,
                               u"route /home"_s}));
        QVERIFY(f.state->authToken().startsWith(u"sample-token-2-"_s));
        QCOMPARE(f.state->currentUser().username, u"moviegoer"_s);
        QCOMPARE(awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).getToken()), std::nullopt);
        QCOMPARE(UserPreferences().getCachedUserText(), std::nullopt);
    }

    void refusedSignInLocksWithACountdown()
    {
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        page->setTickInterval(40ms);
        QList<std::pair<int, bool>> seen;
        connect(page, &LoginPageController::countdownChanged, this, [&] {
            seen.append({page->countdown(), page->locked()});
        });
        connect(page, &LoginPageController::lockedChanged, this, [&] {
            seen.append({page->countdown(), page->locked()});
        });
        f.enter("loginFieldInput", u"cinefilo"_s);
        f.enter("passwordFieldInput", u"wrong password"_s);
        f.click("signInButton");
        QTRY_COMPARE(page->countdown(), 5);
        QElapsedTimer sinceFailure;
        sinceFailure.start();
        QCOMPARE(f.snacks, (Snacks {{s().errorAuthInvalidCredentials(), -1}}));
        QVERIFY(page->locked());
        QVERIFY(!page->busy());
        QCOMPARE(f.item("countdownMessage")->property("text").toString(), s().loginCountdownMessage(5));
        QVERIFY(f.item("countdownMessage")->isVisible());
        for (const char *control : {"signInButton", "signUpButton", "forgotPasswordButton", "keepSignedInBox"})
            QVERIFY2(!f.item(control)->isEnabled(), control);
        QVERIFY(f.item("passwordFieldInput")->isEnabled());
        QCOMPARE(f.text("loginFieldInput"), u"cinefilo"_s);
        QCOMPARE(f.text("passwordFieldInput"), u"wrong password"_s);

        f.pressEnter("passwordFieldInput");
        QTRY_VERIFY_WITH_TIMEOUT(!page->locked(), 2000);
        QVERIFY2(sinceFailure.elapsed() >= 6 * 40 - 10, qPrintable(QString::number(sinceFailure.elapsed())));
        QCOMPARE(f.requests(u"/auth/login").size(), 1);
        // Busy and lock are set together when the request starts; the refusal starts the countdown at 5.
        const QList<std::pair<int, bool>> expected {{0, true}, {5, true}, {4, true}, {3, true},
                                                    {2, true}, {1, true}, {0, true}, {0, false}};
        QCOMPARE(seen, expected);
        QVERIFY(!f.item("countdownMessage")->isVisible());
        QVERIFY(f.item("signInButton")->isEnabled());
        QCOMPARE(f.state->authToken(), QString());
    }

    void refusalsShowTheirText_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("success without a token")
            << ScriptedResponse::json(200, R"({"success":true,"user":{"id":1,"username":"cinefilo"}})")
            << s().errorAuthGeneric();
        QTest::newRow("success without a member map")
            << ScriptedResponse::json(200, R"({"success":true,"token":"t","user":"cinefilo"})")
            << s().errorAuthGeneric();
        QTest::newRow("too many requests")
            << ScriptedResponse::error(429, "too_many_requests", "Slow down") << s().errorAuthTooManyRequests();
        QTest::newRow("site's own code and message")
            << ScriptedResponse::error(403, "site_said_no", "No") << s().errorApiForbidden();
    }

    void refusalsShowTheirText()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        f.site.routeOnce("POST", SiteDouble::apiPath(u"/auth/login"), answer);
        f.enter("loginFieldInput", u"cinefilo"_s);
        f.enter("passwordFieldInput", u"reelmonde-sample"_s);
        f.click("signInButton");
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.constFirst(), std::make_pair(message, QVariant(-1)));
        QCOMPARE(page->countdown(), 5);
        QCOMPARE(f.state->authToken(), QString());
        QVERIFY(!f.state->isSignedIn());
        QCOMPARE(f.shell.router->location(), u"/login"_s);
    }

    void failuresWithoutAnAnswerShowTheConnectionText_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        // The network layer sends a request again once when its connection is reset before an answer.
        QTest::addColumn<int>("times");
        QTest::newRow("connection reset") << ScriptedResponse::reset() << 2;
        QTest::newRow("not JSON") << ScriptedResponse::raw(200, "<html>down</html>", "text/html") << 1;
        QTest::newRow("no answer in time") << ScriptedResponse::hang() << 1;
    }

    void failuresWithoutAnAnswerShowTheConnectionText()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(int, times);
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        page->setRequestTimeout(300ms);
        for (int i = 0; i < times; ++i)
            f.site.routeOnce("POST", SiteDouble::apiPath(u"/auth/login"), answer);
        if (answer.behaviour == ScriptedResponse::Behaviour::Reset)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/auth/login failed without an answer"_s));
        f.enter("loginFieldInput", u"cinefilo"_s);
        f.enter("passwordFieldInput", u"reelmonde-sample"_s);
        f.click("signInButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.snacks.size(), 1, 3000);
        QCOMPARE(f.snacks.constFirst(), std::make_pair(s().errorApiNetwork(), QVariant(-1)));
        QVERIFY(!page->busy());
        QVERIFY(!page->locked());
        QCOMPARE(page->countdown(), 0);
        QVERIFY(f.item("signInButton")->isEnabled());

        // The page stays usable: the next attempt signs in.
        f.click("signInButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
    }

    void answerAfterThePageClosedIsDropped()
    {
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        QPointer<LoginPageController> watched(page);
        f.site.routeOnce(
            "POST", SiteDouble::apiPath(u"/auth/login"),
            ScriptedResponse::json(200, R"({"success":true,"token":"late","user":{"id":1,"username":"cinefilo"}})")
                .after(300ms));
        f.enter("loginFieldInput", u"cinefilo"_s);
        f.enter("passwordFieldInput", u"reelmonde-sample"_s);
        f.click("signInButton");
        QTRY_VERIFY(page->busy());
        f.shell.router->go(u"/register"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(f.requests(u"/auth/login").size(), 1, 3000);
        QTest::qWait(500);
        QCOMPARE(f.shell.router->location(), u"/register"_s);
        QCOMPARE(f.state->authToken(), QString());
        QVERIFY(!f.state->isSignedIn());
        QVERIFY(f.steps.filter(u"secure store"_s).isEmpty());
    }

    void passwordEyeFlipsTheHiding()
    {
        LoginFixture f;
        f.open(u"/login"_s);
        auto *page = f.controller<LoginPageController>("loginController");
        QVERIFY(page);
        QQuickItem *input = f.item("passwordFieldInput");
        QCOMPARE(input->property("echoMode").toInt(), 2);
        QCOMPARE(f.item("passwordFieldEye")->property("iconName").toString(), u"visibility_off"_s);
        f.click("passwordFieldEye");
        QVERIFY(!page->passwordHidden());
        QCOMPARE(input->property("echoMode").toInt(), 0);
        QCOMPARE(f.item("passwordFieldEye")->property("iconName").toString(), u"visibility"_s);
    }
};

QTEST_MAIN(TestLoginPages)
#include "test_login_pages.moc"
