/*
 * Drives the login, registration and password reset pages of a separate client process and checks
 * both ends: what the window reports back and what the site double recorded. Each test gets a
 * fresh sample site from init(), starts a ClientProcess on its origin, waits for a route or
 * control, then sends command lines and compares the replies. Stored tokens are read from the test
 * process itself, so the checks rely on both processes seeing the same secure storage.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_auth.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/task_wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// The sign-in pages of the real client against the sample site: the window is driven through the test
// hook's lines, as a member would type and click, and the double records what the client sent.
class TestE2eSignIn : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;
    // Borrowed from the site's object tree, so it is valid only from init() until cleanup()
    // destroys the site.
    SampleSiteAuth *_auth = nullptr;

    // Waits for the storage task to end and turns a missing token into an empty string, so
    // isEmpty() means that nobody is signed in.
    static QString storedToken() { return awaitTask(ReelmondeSecureStorage().getToken()).value_or(QString()); }

    // Parses the newest request to the path. With no request yet it gives an empty object, so a
    // comparison fails in the normal way instead of constLast() running on an empty list.
    QJsonObject lastBody(QStringView path) const
    {
        const QList<RecordedRequest> sent = _e2e->site().requestsTo(SiteDouble::apiPath(path));
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.constLast().body).object();
    }

    // Needs the sign-in page to be open or opening. By default a failed check leaves only this
    // helper, and the calling test goes on to its own next check.
    void signIn(ClientProcess &client, const QString &login, const QString &password)
    {
        QVERIFY(client.waitForControl(u"loginFieldInput"_s));
        QCOMPARE(client.command(u"type loginFieldInput "_s + login), u"value loginFieldInput text "_s + login);
        client.command(u"type passwordFieldInput "_s + password);
        QCOMPARE(client.command(u"click signInButton"_s), u"value signInButton clicked enabled"_s);
    }

private Q_SLOTS:
    // A failed check here keeps the test function from running, so the tests use _auth without
    // testing it for null.
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
        _auth = _e2e->site().findChild<SampleSiteAuth *>();
        QVERIFY(_auth);
    }

    // Each ClientProcess is a local of its test, so it is gone before the site it talks to is
    // destroyed.
    void cleanup() { _e2e.reset(); }

    void newcomerSignsInAsTheSampleMember()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        signIn(client, u"cinefilo"_s, SampleSite::samplePassword.toString());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/home"_s), 10000);
        // The list is compared whole and in order, so a repeated page or a detour fails as well as
        // a missing one.
        QCOMPARE(client.routes(), (QStringList {u"/"_s, u"/login"_s, u"/home"_s}));
        QTRY_COMPARE(client.snacks(), QStringList {u"snack plain "_s + S::current()->welcome()});
        // Compared as JSON objects, so the order of the keys does not matter here, unlike in the
        // raw body comparisons of the later tests.
        QCOMPARE(lastBody(u"/auth/login"),
                 QJsonObject({{u"login"_s, u"cinefilo"_s}, {u"password"_s, u"reelmonde-sample"_s}}));
        const QString token = storedToken();
        QVERIFY(token.startsWith(u"sample-token-1-"_s));
        // Ties the two ends together: the token found in storage must be the one the client sends
        // as its bearer header. The check for an empty list has to come before constLast().
        const QList<RecordedRequest> servers = _e2e->site().requestsTo(SiteDouble::apiPath(u"/media-servers/mine"));
        QVERIFY(!servers.isEmpty());
        QCOMPARE(servers.constLast().header("Authorization"), "Bearer " + token.toUtf8());
        // The size of a file that does not exist is 0, so this covers both its existence and its
        // content.
        QVERIFY(QFile(UserPreferences::fileName(client.dataDir())).size() > 0);
    }

    void wrongPasswordShowsTheReasonAndLocks()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        signIn(client, u"cinefilo"_s, u"not-the-password"_s);
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks(),
                                  QStringList {u"snack error "_s + S::current()->errorAuthInvalidCredentials()}, 10000);
        // The reply is a single line, so a line break in the message is expected as the two
        // characters backslash and n. The text is the one for 5, so it is read once, straight
        // after the error appears.
        const QString lock = S::current()->loginCountdownMessage(5).replace(u'\n', u"\\n"_s);
        QCOMPARE(client.command(u"read countdownMessage text"_s), u"value countdownMessage text "_s + lock);
        QCOMPARE(client.command(u"read signInButton enabled"_s), u"value signInButton enabled false"_s);
        QCOMPARE(client.command(u"read signUpButton enabled"_s), u"value signUpButton enabled false"_s);
        // Enter in the password field while the lock lasts sends nothing.
        client.command(u"key passwordFieldInput Return"_s);
        // A request that must not come cannot be waited for, so a fixed pause gives it time to
        // arrive. The count must then still be 1, the rejected attempt.
        letTimePass(200);
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/login")).size(), 1);
        QVERIFY(storedToken().isEmpty());
        QCOMPARE(client.routes().constLast(), u"/login"_s);
    }

    // Submits the same form twice. The scripted answer serves the first attempt only and carries
    // success and a token in its body, so just the status code tells the client that it failed.
    // The second attempt reaches the sample site's own handler, which adds the member.
    void registrationSignsTheNewMemberIn()
    {
        // The first answer is a 200: only a 201 creates the account.
        _e2e->site().routeOnce(
            "POST", SiteDouble::apiPath(u"/auth/register"),
            ScriptedResponse::json(200, R"({"success":true,"token":"t","user":{"id":9,"username":"x"}})"));
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        QVERIFY(client.waitForControl(u"signUpButton"_s));
        client.command(u"click signUpButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/register"_s), 10000);
        QVERIFY(client.waitForControl(u"usernameFieldInput"_s));
        // The field drops the space and the exclamation mark, so "new comer!" becomes "newcomer",
        // the name expected in the request below.
        QCOMPARE(client.command(u"type usernameFieldInput new comer!"_s), u"value usernameFieldInput text newcomer"_s);
        client.command(u"type emailFieldInput newcomer@example.org"_s);
        client.command(u"type passwordFieldInput secret-1"_s);
        client.command(u"type confirmationFieldInput secret-1"_s);
        client.command(u"click termsBox"_s);
        client.command(u"key confirmationFieldInput Return"_s);
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks().size(), 1, 10000);
        QCOMPARE(client.snacks().constLast(), u"snack error "_s + S::current()->errorApiGeneric());
        // The token "t" from the 200 answer must not have been kept.
        QVERIFY(storedToken().isEmpty());

        // Nothing is typed again: the form has to keep its values after the error for this second
        // attempt to succeed.
        client.command(u"key confirmationFieldInput Return"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/home"_s), 10000);
        // Compares the raw bytes, so the order of the keys counts too. Only termsBox was clicked,
        // hence the false consent.
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/register")).constLast().body,
                 R"({"username":"newcomer","email":"newcomer@example.org","password":"secret-1",)"
                 R"("marketing_consent":false,"language":"en"})");
        QCOMPARE(_e2e->world().sample.members.constLast().username, u"newcomer"_s);
        QVERIFY(storedToken().startsWith(u"sample-token-4-"_s));
    }

    void passwordResetInTwoSteps()
    {
        // Fixes the code in advance, so it has to be set before sendCodeButton is clicked.
        _auth->nextCode = [] { return u"482913"_s; };
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        QVERIFY(client.waitForControl(u"forgotPasswordButton"_s));
        client.command(u"click forgotPasswordButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/forgot-password"_s), 10000);
        // The sign-in page has a control of this name too, so the name alone does not tell which
        // page is open; the route is checked first.
        QVERIFY(client.waitForControl(u"loginFieldInput"_s));
        client.command(u"type loginFieldInput kinofan"_s);
        client.command(u"click sendCodeButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks(), QStringList {u"snack success "_s + S::current()->codeSent()}, 10000);
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/forgot-password")).constLast().body,
                 R"({"login":"kinofan"})");

        QVERIFY(client.waitForControl(u"codeFieldInput"_s));
        // Only the digits stay: "48-29 13x" becomes 482913, the code set through nextCode.
        QCOMPARE(client.command(u"type codeFieldInput 48-29 13x"_s), u"value codeFieldInput text 482913"_s);
        client.command(u"type newPasswordFieldInput brand-new"_s);
        client.command(u"type confirmationFieldInput brand-new"_s);
        client.command(u"click confirmButton"_s);
        // The list keeps every route since the start and already holds one "/login", so contains()
        // would be true at once. The second entry marks the return.
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().count(u"/login"_s) == 2, 10000);
        // It follows the code message once that one has had its time on screen.
        QTRY_COMPARE_WITH_TIMEOUT(client.snacks().constLast(), u"snack success "_s + S::current()->passwordChanged(),
                                  10000);
        // The login was typed in the first step only, so the client must carry it over into this
        // request.
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/reset-password")).constLast().body,
                 R"({"login":"kinofan","code":"482913","new_password":"brand-new"})");

        // The new password signs in from the sign-in page the reset opened.
        letTimePass(400);
        signIn(client, u"kinofan"_s, u"brand-new"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/home"_s), 10000);
    }
};

REELMONDE_TEST_CASE(TestE2eSignIn)
#include "test_e2e_sign_in.moc"
