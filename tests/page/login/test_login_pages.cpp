/*
 * Drives the login, register and forgot-password pages in a real window and checks what reaches
 * the sample site, the stores, the router and the snack bars. A test builds a fixture, opens a
 * page, types and clicks as a member would, then compares recorded requests, steps and snack bars
 * with the expected ones. Table-driven tests take their rows from the `_data` slot of the same
 * name. Answers that differ from the sample site's own are scripted on the local site before the
 * form is sent. Since pages answer asynchronously, results are polled with the QTRY macros, and a
 * check that something did not happen first lets time pass.
 */
#include "login_fixture.h"
#include "sign_in_forms.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include "api/reelmonde_api.h"
#include "generated/s.h"
#include "page/login/allowed_characters_validator.h"
#include "shell/routing/app_router_factory.h"

#include <QQuickStyle>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Snacks = QList<std::pair<QString, QVariant>>;
// The refusal and failure tables hold a ScriptedResponse in a column, which Qt Test stores and
// fetches by its metatype. The macro has to stand at global scope, ahead of the first addColumn or
// QFETCH that names the type.
Q_DECLARE_METATYPE(ScriptedResponse)

// The three sign-in pages in the real window against the sample site: rules, requests, the shared writes
// of a sign-in and their order, the lock after a refusal, failures without an answer and the input rules.
class TestLoginPages : public QObject
{
    Q_OBJECT

private:
    // Asked anew on every call instead of being kept, so a text expected after a language change
    // comes from the strings current at that moment. The `_data` slots call it too, before the
    // row's fixture is built, so the current strings must already exist by then.
    static const S &s() { return *S::current(); }

    // Collects the keys in the order they stand in the JSON text. Only lower-case letters and
    // underscores directly before a closing quote and colon match: {"id":1,"user_email":"x"} gives
    // id, user_email. Keys of a nested object would be listed in the same flat run, and a key with
    // a digit or a capital would be passed over.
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
    // The style has to be chosen before the first QML that imports Qt Quick Controls is loaded. Qt
    // Test runs this slot once ahead of all tests, and the windows are loaded later, inside them.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // The sample fonts lack shaping for some scripts of the language names; that warning is the machine's.
    void init() { failOnUnexpectedWarnings(); }

    // Each row gives one value and one expected error per field, both in the order of
    // SignInForm::fields. An empty expected error means that the field passes, so a row also shows
    // that a fault in one field does not mark its neighbours.
    void rulesStopTheRequest_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("errors");
        const QString required = s().fieldRequired();
        QTest::newRow("sign-in, both empty")
            << u"/login"_s << QStringList {u""_s, u""_s} << QStringList {required, required};
        QTest::newRow("sign-in, login empty")
            << u"/login"_s << QStringList {u""_s, u"secret"_s} << QStringList {required, u""_s};
        QTest::newRow("sign-in, password empty")
            << u"/login"_s << QStringList {u"cinefilo"_s, u""_s} << QStringList {u""_s, required};
        QTest::newRow("registration, all empty") << u"/register"_s << QStringList {u""_s, u""_s, u""_s, u""_s}
                                                 << QStringList {required, required, required, required};
        // All four fields fail at once, so the page must check every field and not stop at the
        // first fault. With the next row this fixes the limits: three letters fail and four pass,
        // five password characters fail and six pass.
        QTest::newRow("registration, three-letter name, no full stop, short password, other confirmation")
            << u"/register"_s << QStringList {u"abc"_s, u"a@b"_s, u"12345"_s, u"12346"_s}
            << QStringList {s().usernameMinLength(), s().invalidEmail(), s().passwordMinLength(),
                            s().passwordMismatch()};
        // The e-mail rule asks only for an at sign and a full stop somewhere, so ".x@" passes. The
        // empty confirmation also differs from "123456", yet it must read as required and not as a
        // mismatch: the empty check comes first.
        QTest::newRow("registration, four letters, both marks anywhere, empty confirmation")
            << u"/register"_s << QStringList {u"abcd"_s, u".x@"_s, u"123456"_s, u""_s}
            << QStringList {u""_s, u""_s, u""_s, required};
        QTest::newRow("registration, no at sign")
            << u"/register"_s << QStringList {u"abcd"_s, u"a.b"_s, u"123456"_s, u"123456"_s}
            << QStringList {u""_s, s().invalidEmail(), u""_s, u""_s};
    }

    // Fills the form, terms included where the page has them, so that only the field rules can
    // hold the request back. The errors are read from the controller first, and then each label on
    // the page must show the same text.
    void rulesStopTheRequest()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, values);
        QFETCH(QStringList, errors);
        FormFixture f(location);
        // The QVERIFY and QTRY macros inside the fixture's helpers return only from the helper
        // they stand in. A page that failed to open therefore still gets here, with a null
        // controller, and has to be stopped before it is used.
        QVERIFY(f.page);
        fillForm(f, f.form, values);
        f.click(f.form.submit);
        QTRY_COMPARE(fieldErrors(f.page, f.form), errors);
        for (const QByteArray &field : f.form.fields) {
            const QByteArray label = SignInForm::label(field);
            QCOMPARE(f.item(label.constData())->property("text").toString(),
                     f.page->property(SignInForm::error(field).constData()).toString());
        }
        // An empty request list proves nothing straight after the click. The short wait gives a
        // request sent by mistake the time to reach the site and be recorded.
        letTimePass(20);
        QVERIFY(f.requests(f.form.endpoint).isEmpty());
        QVERIFY(f.snacks.isEmpty());
        // Only the sign-in page has a lock. Input stopped by the page's own rules must not start
        // it, as a refusal by the site does.
        if (auto *login = qobject_cast<LoginPageController *>(f.page))
            QVERIFY(!login->locked());
    }

    // The home page opens once the member is adopted, the media servers loading behind it, and the welcome
    // shows over the home page once it stands in the window.
    void signInWritesTheSessionInOrderThenOpensHome()
    {
        // The form is only described here; the window opens in openForm(), which also clears the
        // recorded steps. The steps compared below therefore start with the sign-in itself and do
        // not hold the route to /login.
        const SignInForm form = SignInForm::at(u"/login"_s);
        LoginFixture f;
        QVERIFY(openForm<LoginPageController>(f, form));
        const QString serversPath = SiteDouble::apiPath(u"/media-servers/mine");
        // The servers' answer is held back for two seconds so that the home page and the welcome
        // come first. Without the delay "media servers loaded" could land anywhere among the last
        // steps, and a sign-in that waited for the servers would look the same as one that does
        // not.
        f.site.routeOnce("GET", serversPath, ScriptedResponse::json(200, R"({"success":true,"servers":[]})").after(2s));
        QObject *stack = f.shell.find("routerStack");
        QString welcomedOver;
        SnackBarQueue *queue = UiKit::of(f.shell.engine.get())->snackBar();
        // Notes what stood on top of the page stack when the first snack bar appeared. A stack
        // still in transition is written down as "a page change", so the comparison with
        // "homePage" fails if the welcome shows too early. Later changes of the queue are ignored
        // because the text is no longer empty.
        connect(queue, &SnackBarQueue::changed, stack, [&] {
            auto *current = stack->property("currentItem").value<QObject *>();
            if (queue->shown() && welcomedOver.isEmpty())
                welcomedOver
                    = stack->property("busy").toBool() || !current ? u"a page change"_s : current->objectName();
        });
        // The blanks and the tab around the login are there to be trimmed: the field holds "
        // cinefilo \t" and the request below must carry "cinefilo".
        fillForm(f, form, {u"  cinefilo \t"_s, u"reelmonde-sample"_s});
        f.pressEnter("passwordFieldInput");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(welcomedOver, u"homePage"_s);
        // Waits for the eighth and last step, the end of the delayed server list. The limit is
        // well above the two seconds of the delay, and the full list can be compared only after
        // this wait.
        QTRY_COMPARE_WITH_TIMEOUT(f.steps.size(), 8, 10000);

        const QList<RecordedRequest> sent = f.requests(u"/auth/login");
        QCOMPARE(sent.size(), 1);
        // Compared as raw text and not as parsed JSON, so the order of the keys and the absence of
        // further keys are checked as well.
        QCOMPARE(sent.constFirst().body, R"({"login":"cinefilo","password":"reelmonde-sample"})");
        QVERIFY(!sent.constFirst().hasHeader("Authorization"));
        // The order matters: the token goes to the secure store before it is put in memory, so a
        // store that fails leaves nobody signed in. Token and member are both in memory before the
        // servers are loaded, and the route comes before the welcome.
        QCOMPARE(f.steps,
                 (QStringList {u"secure store"_s, u"token in memory"_s, u"current member"_s, u"cached member"_s,
                               u"media servers"_s, u"route /home"_s, u"snack "_s + s().welcome(),
                               u"media servers loaded"_s}));
        // The welcome is a neutral message. Its type is an invalid QVariant, where errors carry -1
        // and successes 1.
        QVERIFY(!f.snacks.constFirst().second.isValid());

        const QString token = f.state->authToken();
        QVERIFY(token.startsWith(u"sample-token-1-"_s));
        // Read back through a storage object of its own, which shows that the token reached the
        // keychain service and not just the session's memory. It is compared whole, while the line
        // above pins only its beginning.
        QCOMPARE(awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).getToken()), token);
        QCOMPARE(f.state->currentUser().username, u"cinefilo"_s);
        const QString cached = UserPreferences().getCachedUserText().value_or(QString());
        // Pins both the set of keys and their order in the cached member. A field added, renamed
        // or moved in the cached text fails here and needs this list changed with it.
        QCOMPARE(jsonKeys(cached.toUtf8()),
                 (QStringList {u"id"_s, u"username"_s, u"user_email"_s, u"display_name"_s, u"description"_s,
                               u"avatar_url"_s, u"cover_url"_s, u"language"_s, u"date_format"_s, u"start_day_week"_s,
                               u"country"_s, u"birthdate"_s, u"marketing_consent"_s}));
        const QList<RecordedRequest> servers = f.requests(u"/media-servers/mine");
        QCOMPARE(servers.size(), 1);
        // The header shows that the new token was already in use when the servers were asked for,
        // which is why loading them cannot move ahead of the token.
        QCOMPARE(servers.constFirst().header("Authorization"), "Bearer " + token.toUtf8());
    }

    // Signing in with the box unticked has to work for the running session while leaving nothing
    // behind: no token in the keychain and no member in the preferences. A token stored beforehand
    // makes the removal visible, since an empty store would pass even if nothing were removed.
    void signInWithoutKeepingStoresNothing()
    {
        LoginFixture f;
        const SignInForm form = SignInForm::at(u"/login"_s);
        auto *page = openForm<LoginPageController>(f, form);
        QVERIFY(page);
        // A sign-in kept earlier in this run (another member's, say): not keeping this one removes it.
        awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).setToken(u"left-from-before"_s));
        fillForm(f, form, {u"moviegoer@example.org"_s, u"reelmonde-sample"_s});
        // The box starts out ticked, so one click turns keeping off; the next line confirms the
        // direction.
        f.click("keepSignedInBox");
        QVERIFY(!page->keepSignedIn());
        f.click("signInButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
        // "forget stored" takes the place of "secure store", and "cached member" is missing. Only
        // the first five steps are compared, because the server list is not delayed here and its
        // end may come before or after the welcome.
        QCOMPARE(f.steps.mid(0, 5),
                 (QStringList {u"forget stored"_s, u"token in memory"_s, u"current member"_s, u"media servers"_s,
                               u"route /home"_s}));
        QVERIFY(f.state->authToken().startsWith(u"sample-token-2-"_s));
        QCOMPARE(f.state->currentUser().username, u"moviegoer"_s);
        QCOMPARE(awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).getToken()), std::nullopt);
        QCOMPARE(UserPreferences().getCachedUserText(), std::nullopt);

        // A later update of the member, as a purchase or a language change makes, is not cached either.
        ReelmondeUser updated = f.state->currentUser();
        updated.displayName = u"Movie Goer"_s;
        // The choice not to keep the sign-in must outlive the sign-in itself. The update changes
        // the member in memory, and the cache has to stay empty afterwards.
        f.state->updateCurrentUser(updated);
        QCOMPARE(f.state->currentUser().displayName, u"Movie Goer"_s);
        QCOMPARE(UserPreferences().getCachedUserText(), std::nullopt);
    }

    // Follows one refused sign-in through the whole lock: the disabled controls while it holds,
    // the countdown, and the release. The signals are recorded from before the request, so the
    // complete sequence of states can be compared at the end.
    void refusedSignInLocksWithACountdown()
    {
        FormFixture f(u"/login"_s);
        auto *page = f.pageAs<LoginPageController>();
        QVERIFY(page);
        // The lock holds still at 5 while its state is checked, then counts down quickly.
        page->setTickInterval(1h);
        // Countdown and lock as they stood at each change signal of either. Both slots add to the
        // same list, so it also shows which of the two changed first.
        QList<std::pair<int, bool>> seen;
        // Measured from the refusal itself, not from when the test noticed it.
        QElapsedTimer sinceFailure;
        // Stays at -1 until the lock is released after a refusal. A release that was never seen
        // therefore fails the lower limit below.
        qint64 releasedAfter = -1;
        connect(page, &LoginPageController::countdownChanged, this, [&] {
            if (page->countdown() == LoginPageController::lockSeconds)
                sinceFailure.start();
            seen.append({page->countdown(), page->locked()});
        });
        connect(page, &LoginPageController::lockedChanged, this, [&] {
            // Reading elapsed() from a timer that was never started gives no meaningful value, so
            // a release without an earlier countdown is not measured.
            if (!page->locked() && sinceFailure.isValid())
                releasedAfter = sinceFailure.elapsed();
            seen.append({page->countdown(), page->locked()});
        });
        fillForm(f, f.form, {u"cinefilo"_s, u"wrong password"_s});
        f.click(f.form.submit);
        QTRY_COMPARE(page->countdown(), 5);
        QCOMPARE(f.snacks, (Snacks {{s().errorAuthInvalidCredentials(), -1}}));
        QVERIFY(page->locked());
        QVERIFY(!page->busy());
        QCOMPARE(f.item("countdownMessage")->property("text").toString(), s().loginCountdownMessage(5));
        QVERIFY(f.item("countdownMessage")->isVisible());
        // The lock covers everything that would send the form or leave it for another sign-in
        // page, as well as the box. The password field stays usable so that the member can correct
        // it while waiting.
        for (const char *control : {"signInButton", "signUpButton", "forgotPasswordButton", "keepSignedInBox"})
            QVERIFY2(!f.item(control)->isEnabled(), control);
        QVERIFY(f.item("passwordFieldInput")->isEnabled());
        QCOMPARE(f.text("loginFieldInput"), u"cinefilo"_s);
        QCOMPARE(f.text("passwordFieldInput"), u"wrong password"_s);

        // Enter goes around the disabled button, so the controller itself must refuse while
        // locked. The count of one request further down proves that it did.
        f.pressEnter("passwordFieldInput");
        // The new interval has to take effect on the countdown already running. If it applied only
        // from the next tick, that tick would still be up to an hour away and the wait below would
        // run out.
        page->setTickInterval(40ms);
        QTRY_VERIFY_WITH_TIMEOUT(!page->locked(), 2000);
        // Releasing takes six ticks: five bring the countdown from 5 to 0, and the sixth lifts the
        // lock. At 40 ms each that is at least 240 ms from the refusal. Only the lower limit is
        // checked, since a busy machine may take longer.
        QVERIFY2(releasedAfter >= 6 * 40, qPrintable(QString::number(releasedAfter)));
        QCOMPARE(f.requests(u"/auth/login").size(), 1);
        // Busy and lock are set together when the request starts; the refusal starts the countdown at 5.
        const QList<std::pair<int, bool>> expected {{0, true}, {5, true}, {4, true}, {3, true},
                                                    {2, true}, {1, true}, {0, true}, {0, false}};
        // {0, true} appears twice: first when the request starts and no countdown has been set,
        // then when the countdown has reached zero and the lock still has one tick to run.
        QCOMPARE(seen, expected);
        QVERIFY(!f.item("countdownMessage")->isVisible());
        QVERIFY(f.item("signInButton")->isEnabled());
        QCOMPARE(f.state->authToken(), QString());
    }

    // Every row is an answer the page must treat as a refusal, with the client's own text that it
    // must show. What the site wrote as its message, such as "Slow down" or "Taken", is not
    // expected in the snack bar.
    void refusalsShowTheirText_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        // A status of 200 and "success":true are not enough. Without a token, or in the next row
        // without a map for the member, the sign-in counts as refused.
        QTest::newRow("sign-in, success without a token")
            << u"/login"_s << ScriptedResponse::json(200, R"({"success":true,"user":{"id":1,"username":"cinefilo"}})")
            << s().errorAuthGeneric();
        QTest::newRow("sign-in, success without a member map")
            << u"/login"_s << ScriptedResponse::json(200, R"({"success":true,"token":"t","user":"cinefilo"})")
            << s().errorAuthGeneric();
        QTest::newRow("sign-in, too many requests")
            << u"/login"_s << ScriptedResponse::error(429, "too_many_requests", "Slow down")
            << s().errorAuthTooManyRequests();
        // The client has no text for the code "site_said_no", so the text follows from the status:
        // 403 gives the forbidden message.
        QTest::newRow("sign-in, site's own code and message")
            << u"/login"_s << ScriptedResponse::error(403, "site_said_no", "No") << s().errorApiForbidden();
        // The answer is complete, but registration accepts only 201 Created. The same kind of body
        // with 201 signs the member in elsewhere in these tests.
        QTest::newRow("registration, 200 with a token and a member")
            << u"/register"_s
            << ScriptedResponse::json(200, R"({"success":true,"token":"t","user":{"id":9,"username":"newcomer"}})")
            << s().errorApiGeneric();
        QTest::newRow("registration, 201 without a token")
            << u"/register"_s
            << ScriptedResponse::json(201, R"({"success":true,"user":{"id":9,"username":"newcomer"}})")
            << s().errorAuthGeneric();
        QTest::newRow("registration, name taken")
            << u"/register"_s << ScriptedResponse::error(409, "username_exists", "Taken")
            << s().errorAuthUsernameExists();
        QTest::newRow("reset, too many requests")
            << u"/forgot-password"_s << ScriptedResponse::error(429, "too_many_requests", "Slow down")
            << s().errorAuthTooManyRequests();
        // The answer carries a code and no message, so the text can come only from the code.
        QTest::newRow("reset, refused with the site's text")
            << u"/forgot-password"_s << ScriptedResponse::json(400, R"({"success":false,"code":"missing_login"})")
            << s().errorAuthMissingLogin();
        QTest::newRow("reset, not JSON") << u"/forgot-password"_s
                                         << ScriptedResponse::raw(502, "Bad gateway", "text/plain")
                                         << s().errorApiNetwork();
    }

    // Sends an accepted form against one scripted answer and checks that nothing of a sign-in has
    // happened: no token, no member, no write to the stores, no change of page. The member's input
    // has to stay so that the form can be sent again.
    void refusalsShowTheirText()
    {
        QFETCH(QString, location);
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        FormFixture f(location);
        QVERIFY(f.page);
        // The scripted answer takes the place of the sample site's own for one request, so it has
        // to be set before the form is sent.
        f.site.routeOnce("POST", SiteDouble::apiPath(f.form.endpoint), answer);
        sendForm(f, f.form);
        QTRY_COMPARE(f.snacks, (Snacks {{message, -1}}));
        QCOMPARE(busyFlag(f.page, f.form), QVariant(false));
        QCOMPARE(f.state->authToken(), QString());
        QVERIFY(!f.state->isSignedIn());
        // The filter matches "secure store" as well as "forget stored". A refusal must therefore
        // neither write a token nor remove one kept earlier.
        QVERIFY(f.steps.filter(u"store"_s).isEmpty());
        QCOMPARE(f.shell.router->location(), location);
        QCOMPARE(f.text(SignInForm::input(f.form.fields.constFirst()).constData()), f.form.accepted.constFirst());
        if (auto *login = qobject_cast<LoginPageController *>(f.page)) {
            // A refusal of the sign-in starts its lock; the other pages may send again at once.
            QCOMPARE(login->countdown(), 5);
        } else {
            QVERIFY(f.item(f.form.submit)->isEnabled());
        }
        if (auto *registration = qobject_cast<RegisterPageController *>(f.page))
            QVERIFY(registration->termsAccepted());
        if (auto *reset = qobject_cast<ForgotPasswordPageController *>(f.page))
            QVERIFY(!reset->codeSent());
    }

    void failuresWithoutAnAnswerShowTheConnectionText_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<ScriptedResponse>("answer");
        // The network layer sends a request again once when its connection is reset before an answer.
        QTest::addColumn<int>("times");
        // Long enough that a busy machine still delivers the request before the client gives up on it.
        QTest::addColumn<int>("timeoutMs");
        // Two resets, one for the first request and one for the network layer's own resend. With a
        // single one the resend would reach the sample site and sign in.
        QTest::newRow("sign-in, connection reset") << u"/login"_s << ScriptedResponse::reset() << 2 << 1500;
        // The status is 200, but the body is not JSON. The page treats it like a missing answer:
        // it shows the connection text and does not lock.
        QTest::newRow("sign-in, not JSON")
            << u"/login"_s << ScriptedResponse::raw(200, "<html>down</html>", "text/html") << 1 << 1500;
        QTest::newRow("sign-in, no answer in time") << u"/login"_s << ScriptedResponse::hang() << 1 << 1500;
        QTest::newRow("registration, no answer in time") << u"/register"_s << ScriptedResponse::hang() << 1 << 1500;
    }

    // A failure of the connection is not a refusal. The page shows the connection text, starts no
    // lock and lets the member press the button again at once.
    void failuresWithoutAnAnswerShowTheConnectionText()
    {
        QFETCH(QString, location);
        QFETCH(ScriptedResponse, answer);
        QFETCH(int, times);
        QFETCH(int, timeoutMs);
        FormFixture f(location);
        QVERIFY(f.page);
        f.page->setRequestTimeout(std::chrono::milliseconds(timeoutMs));
        for (int i = 0; i < times; ++i)
            f.site.routeOnce("POST", SiteDouble::apiPath(f.form.endpoint), answer);
        // Only the reset logs this warning. An expected message that never comes fails the test in
        // Qt Test, so it may be announced for that row alone.
        if (answer.behaviour == ScriptedResponse::Behaviour::Reset)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(f.form.endpoint + u" failed without an answer"_s));
        sendForm(f, f.form);
        // Only the answer that never comes keeps the page busy long enough to be observed. Enter
        // is pressed during that time, and the request count below must still be one.
        if (answer.behaviour == ScriptedResponse::Behaviour::Hang) {
            QTRY_COMPARE(busyFlag(f.page, f.form), QVariant(true));
            // "done" in the last field while the request runs starts nothing.
            f.pressEnter(SignInForm::input(f.form.fields.constLast()).constData());
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.snacks, (Snacks {{s().errorApiNetwork(), -1}}), 6000);
        QCOMPARE(busyFlag(f.page, f.form), QVariant(false));
        QCOMPARE(f.requests(f.form.endpoint).size(), times);
        if (auto *login = qobject_cast<LoginPageController *>(f.page)) {
            QVERIFY(!login->locked());
            QCOMPARE(login->countdown(), 0);
        }
        QVERIFY(f.item(f.form.submit)->isEnabled());

        // The page stays usable: the next attempt signs in.
        f.click(f.form.submit);
        // Nothing is typed or ticked again before this click, so the fields and the accepted terms
        // must have survived the failure. The scripted answers are used up by then, and the sample
        // site gives its normal one.
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
    }

    // Both late answers are complete successes. If the closed page still handled them, they would
    // sign the member in, which makes a dropped answer easy to tell from a handled one.
    void answerAfterThePageClosedIsDropped_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<ScriptedResponse>("late");
        // Where the member goes while the request runs: the back button, or another route.
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("landing");
        QTest::newRow("sign-in") << u"/login"_s
                                 << ScriptedResponse::json(
                                        200, R"({"success":true,"token":"late","user":{"id":1,"username":"cinefilo"}})")
                                 << false << u"/register"_s;
        QTest::newRow("registration") << u"/register"_s
                                      << ScriptedResponse::json(
                                             201,
                                             R"({"success":true,"token":"late","user":{"id":9,"username":"newcomer"}})")
                                      << true << u"/login"_s;
    }

    void answerAfterThePageClosedIsDropped()
    {
        QFETCH(QString, location);
        QFETCH(ScriptedResponse, late);
        QFETCH(bool, back);
        QFETCH(QString, landing);
        FormFixture f(location);
        QVERIFY(f.page);
        // Becomes null when the controller is destroyed, which is how the closing of the page is
        // noticed. After that the plain pointer in the fixture is dangling and is no longer used
        // here.
        QPointer<SignInPageController> watched(f.page);
        // The delay of 800 ms leaves time to see the page busy and to leave it while the request
        // is still open.
        f.site.routeOnce("POST", SiteDouble::apiPath(f.form.endpoint), late.after(800ms));
        sendForm(f, f.form);
        QTRY_COMPARE(busyFlag(f.page, f.form), QVariant(true));
        if (back)
            f.click("backButton");
        else
            f.shell.router->go(landing);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(f.requests(f.form.endpoint).size(), 1, 3000);
        // Longer than the 800 ms by which the answer is delayed, so the checks below run after it
        // has been sent and not while it is still pending.
        letTimePass(900);
        QCOMPARE(f.shell.router->location(), landing);
        QCOMPARE(f.state->authToken(), QString());
        QVERIFY(!f.state->isSignedIn());
        QVERIFY(f.steps.filter(u"secure store"_s).isEmpty());
        QVERIFY(f.snacks.isEmpty());
    }

    // Text and caret are counted in UTF-16 units, as QString counts them. The caret columns matter
    // as much as the text: characters dropped before the caret must pull it back by the same
    // number. In "cine filo" it stands at 5, after the blank, and ends at 4.
    void inputRulesDropAndStop_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCaret");
        const QString name = u"[a-zA-Z0-9_-]"_s;
        const QString digits = u"[0-9]"_s;
        QTest::newRow("name as typed") << name << 20 << u"cine_filo-7"_s << 11 << u"cine_filo-7"_s << 11;
        QTest::newRow("blank dropped") << name << 20 << u"cine filo"_s << 5 << u"cinefilo"_s << 4;
        QTest::newRow("accents dropped") << name << 20 << u"cinéfilo"_s << 8 << u"cinfilo"_s << 7;
        QTest::newRow("punctuation dropped") << name << 20 << u"a.b@c!d"_s << 7 << u"abcd"_s << 4;
        // The emoji takes two UTF-16 units, so the input is six units long. Both halves must go,
        // which moves the caret from 6 to 4; dropping one would leave a broken character.
        QTest::newRow("emoji dropped whole") << name << 20 << u"ab\U0001F3ACcd"_s << 6 << u"abcd"_s << 4;
        QTest::newRow("21st character typed at the end")
            << name << 20 << u"abcdefghijklmnopqrstU"_s << 21 << u"abcdefghijklmnopqrst"_s << 20;
        // What exceeds the limit is taken from just before the caret and not from the end of the
        // text. The X typed at the sixth place is the one that goes, the caret returns from 6 to
        // 5, and the final t stays.
        QTest::newRow("21st character typed inside")
            << name << 20 << u"abcdeXfghijklmnopqrst"_s << 6 << u"abcdefghijklmnopqrst"_s << 5;
        // Dropping the blank and the two marks leaves 21 of the 24 characters. That is one too
        // many, so the w before the caret goes and 20 remain.
        QTest::newRow("paste keeps what fits")
            << name << 20 << u"abcde12345 67890xyz!?uvw"_s << 24 << u"abcde1234567890xyzuv"_s << 20;
        // The input has 21 letters and 20 blanks. Filtering first leaves 21 letters, cut to 20;
        // cutting to 20 units first would have left only ten letters.
        QTest::newRow("paste filtered before the limit")
            << name << 20 << u"a b c d e f g h i j k l m n o p q r s t u"_s << 41 << u"abcdefghijklmnopqrst"_s << 20;
        QTest::newRow("code digits") << digits << 6 << u"123456"_s << 6 << u"123456"_s << 6;
        QTest::newRow("code letters dropped") << digits << 6 << u"12a3b"_s << 5 << u"123"_s << 3;
        // The two escaped characters are digits in Unicode but not in the range 0 to 9, so a check
        // for digits in general would wrongly let them through.
        QTest::newRow("code other digits dropped") << digits << 6 << u"12\u0663\u0664"_s << 4 << u"12"_s << 2;
        QTest::newRow("code seventh digit") << digits << 6 << u"1234567"_s << 7 << u"123456"_s << 6;
        QTest::newRow("code pasted with blanks") << digits << 6 << u" 12 34 56 "_s << 10 << u"123456"_s << 6;
    }

    // Calls the validator directly, without a window. It corrects the text and the caret in place
    // through its reference parameters and reports Acceptable even when it had to drop something.
    void inputRulesDropAndStop()
    {
        QFETCH(QString, allowed);
        QFETCH(int, limit);
        QFETCH(QString, input);
        QFETCH(int, caret);
        QFETCH(QString, kept);
        QFETCH(int, keptCaret);
        AllowedCharactersValidator validator;
        validator.setAllowed(allowed);
        validator.setMaximumLength(limit);
        QString text = input;
        int position = caret;
        QCOMPARE(validator.validate(text, position), QValidator::Acceptable);
        QCOMPARE(text, kept);
        QCOMPARE(position, keptCaret);
    }

    // Typing and pasting are combined in one field, so the limit applies to both together. "ab
    // c.d" leaves "abcd"; the paste leaves 20 allowed characters, which makes 24, and the last
    // four are cut to reach 20.
    void registerFieldsApplyTheirInputRules_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user name") << QByteArray("usernameFieldInput") << u"ab c.d"_s << u"é_x-1 2345678901234567"_s
                                   << u"abcd_x-1234567890123"_s;
        QTest::newRow("e-mail takes everything")
            << QByteArray("emailFieldInput") << u"a b"_s << u"@x.es"_s << u"a b@x.es"_s;
    }

    void registerFieldsApplyTheirInputRules()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        LoginFixture f;
        QVERIFY(openForm<RegisterPageController>(f, u"/register"_s));
        QQuickItem *input = f.item(field.constData());
        input->forceActiveFocus();
        // keyClick() takes a Latin-1 character, so the typed column must stay within that range.
        // Accented text beyond the keys belongs in the pasted column.
        for (const QChar character : std::as_const(typed))
            QTest::keyClick(f.shell.window(), character.toLatin1());
        // Inserts at the field's own caret. That is the right place only if the caret followed the
        // characters dropped while typing.
        QMetaObject::invokeMethod(input, "insert", Q_ARG(int, input->property("cursorPosition").toInt()),
                                  Q_ARG(QString, pasted));
        QCOMPARE(input->property("text").toString(), shown);
    }

    void registerNeedsTheTermsAccepted()
    {
        const SignInForm form = SignInForm::at(u"/register"_s);
        LoginFixture f;
        auto *page = openForm<RegisterPageController>(f, form);
        QVERIFY(page);
        // Uses fillFields() and not fillForm(), because the latter would tick the terms whose
        // absence is tested here.
        fillFields(f, form, form.accepted);
        f.pressEnter("confirmationFieldInput");
        QTRY_COMPARE(f.snacks, (Snacks {{s().registerTermsAndConditionsError(), -1}}));
        QVERIFY(f.requests(u"/auth/register").isEmpty());

        // A tap on the sentence beside the links ticks the box.
        QQuickItem *sentence = f.item("termsText");
        QTest::mouseClick(f.shell.window(), Qt::LeftButton, {},
                          sentence->mapToScene(QPointF(4, sentence->height() / 2)).toPoint());
        QVERIFY(page->termsAccepted());
        f.pressEnter("confirmationFieldInput");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
    }

    // Registers with every option set and checks that the new member is signed in by the same
    // writes as after a sign-in. The account is then used for a login of its own.
    void registrationSignsTheNewMemberIn()
    {
        const SignInForm form = SignInForm::at(u"/register"_s);
        LoginFixture f;
        QVERIFY(openForm<RegisterPageController>(f, form));
        // The language is changed before the form is sent because the request carries it. The wait
        // below makes sure that the change has been completed.
        f.shell.language->changeLanguage(u"de"_s);
        QTRY_COMPARE(f.shell.language->currentLanguage(), u"de"_s);
        // The blanks tell two rules apart: those around the e-mail are trimmed, while the leading
        // one in the password belongs to the password and has to be sent.
        fillFields(f, form, {u"newcomer"_s, u" newcomer@example.org "_s, u" secret-1"_s, u" secret-1"_s});
        f.click("marketingBox");
        f.click("termsBox");
        f.click(form.submit);
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/home"_s, 5000);
        const QList<RecordedRequest> sent = f.requests(u"/auth/register");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.constFirst().body,
                 R"({"username":"newcomer","email":"newcomer@example.org","password":" secret-1",)"
                 R"("marketing_consent":true,"language":"de"})");
        // Here the welcome comes before the route, the other way round from the sign-in page. The
        // list is read as soon as /home is reached, and the servers are expected to be still
        // loading then.
        QCOMPARE(f.steps,
                 (QStringList {u"secure store"_s, u"token in memory"_s, u"current member"_s, u"cached member"_s,
                               u"media servers"_s, u"snack "_s + s().welcome(), u"route /home"_s}));
        QCOMPARE(f.state->currentUser().username, u"newcomer"_s);
        QCOMPARE(awaitTask(ReelmondeSecureStorage(LoginFixture::keychainService).getToken()), f.state->authToken());

        // The member the site created signs in with the chosen password.
        const QVariantMap again = awaitTask(ReelmondeApi::login(u"newcomer"_s, u" secret-1"_s));
        QCOMPARE(again.value(u"success"_s), QVariant(true));
    }

    // Goes through the whole reset in one window, because each part builds on the fields and the
    // step left by the one before: empty login, code sent, input stopped, back and forth, wrong
    // code, and at last the right one.
    void forgotPasswordRuns()
    {
        LoginFixture f;
        // Fixes the code that the sample site hands out, so that the test knows which one to enter
        // and which one is wrong.
        f.auth->nextCode = [] { return u"246810"_s; };
        auto *page = openForm<ForgotPasswordPageController>(f, u"/forgot-password"_s);
        QVERIFY(page);

        f.click("sendCodeButton");
        QTRY_COMPARE(page->loginError(), s().fieldRequired());
        QVERIFY(f.requests(u"/auth/forgot-password").isEmpty());

        f.enter("loginFieldInput", u"  kinofan "_s);
        f.click("sendCodeButton");
        QTRY_VERIFY_WITH_TIMEOUT(page->codeSent(), 5000);
        QCOMPARE(f.requests(u"/auth/forgot-password").constLast().body, R"({"login":"kinofan"})");
        QCOMPARE(f.snacks, (Snacks {{s().codeSent(), 1}}));
        QVERIFY(f.item("codeFieldInput")->isVisible());
        QVERIFY(!f.item("sendCodeButton")->isVisible());
        QVERIFY(page->loginError().isEmpty());

        // A short code is stopped under the field.
        f.enter("codeFieldInput", u"24681"_s);
        f.enter("newPasswordFieldInput", u"12345"_s);
        f.enter("confirmationFieldInput", u"1234x"_s);
        f.click("confirmButton");
        // All three fields of the second step are checked together: five digits where six are
        // needed, a password of five characters, and a confirmation that differs from it in the
        // last one.
        QTRY_COMPARE(page->codeError(), s().code6Digits());
        QCOMPARE(page->newPasswordError(), s().passwordMinLength());
        QCOMPARE(page->confirmationError(), s().passwordMismatch());
        QVERIFY(f.requests(u"/auth/reset-password").isEmpty());

        // Back keeps every field; sending again returns to the second step with them.
        f.click("backButton");
        // In the second step the back button returns to the first step of the same page. It does
        // not leave the page.
        QVERIFY(!page->codeSent());
        // The field keeps the blanks that the request left out, so trimming applies to what is
        // sent and does not rewrite the member's input.
        QCOMPARE(f.text("loginFieldInput"), u"  kinofan "_s);
        f.click("sendCodeButton");
        QTRY_VERIFY_WITH_TIMEOUT(page->codeSent(), 5000);
        QCOMPARE(f.text("codeFieldInput"), u"24681"_s);

        // A wrong code is the site's to refuse; the step and the input stay.
        f.enter("codeFieldInput", u"135790"_s);
        f.enter("newPasswordFieldInput", u"new-secret"_s);
        f.enter("confirmationFieldInput", u"new-secret"_s);
        f.click("confirmButton");
        // Two codes were sent, each with its own snack bar, so the refusal of the wrong code is
        // the third.
        QTRY_COMPARE(f.snacks.size(), 3);
        QCOMPARE(f.snacks.constLast(), std::make_pair(s().errorAuthInvalidCode(), QVariant(-1)));
        QVERIFY(page->codeSent());
        QCOMPARE(f.shell.router->location(), u"/forgot-password"_s);

        // The login may change in the second step; the reset sends the changed one with the code.
        f.enter("loginFieldInput", u" kinofan@example.org"_s);
        f.enter("codeFieldInput", u"246810"_s);
        f.pressEnter("confirmationFieldInput");
        QTRY_COMPARE_WITH_TIMEOUT(f.shell.router->location(), u"/login"_s, 5000);
        const QList<RecordedRequest> resets = f.requests(u"/auth/reset-password");
        // One request for the wrong code and one for the right one. The attempt stopped by the
        // rules has added none.
        QCOMPARE(resets.size(), 2);
        QCOMPARE(resets.constLast().body,
                 R"({"login":"kinofan@example.org","code":"246810","new_password":"new-secret"})");
        QCOMPARE(f.snacks.constLast(), std::make_pair(s().passwordChanged(), QVariant(1)));
        QVERIFY(!f.state->isSignedIn());

        // The sign-in page opens empty, and the new password works.
        f.settle();
        // The sign-in page and the reset page both name this field loginFieldInput. The wait for
        // the end of the transition comes first, so that the name is not looked up while the old
        // page is still leaving.
        QCOMPARE(f.text("loginFieldInput"), QString());
        QCOMPARE(awaitTask(ReelmondeApi::login(u"kinofan"_s, u"new-secret"_s)).value(u"success"_s), QVariant(true));
        // A refused login comes back as a map with success set to false, so it can be compared
        // like a successful one. It shows that the old password has stopped working.
        QCOMPARE(awaitTask(ReelmondeApi::login(u"kinofan"_s, u"reelmonde-sample"_s)).value(u"success"_s),
                 QVariant(false));
    }

    void supportAndVersionPushTheirPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("page");
        for (const QString &location : {u"/login"_s, u"/register"_s, u"/forgot-password"_s}) {
            QTest::addRow("support on %s", qPrintable(location))
                << location << QByteArray("supportButton") << u"Pages/Help/ContactPage.qml"_s;
            QTest::addRow("version on %s", qPrintable(location))
                << location << QByteArray("versionButton") << u"Pages/Help/VersionChangeLogPage.qml"_s;
        }
    }

    // Both buttons push their page on top of the sign-in page without changing the route: the
    // router holds two pages while its location stays the same, and the pushed page is recognised
    // by its source.
    void supportAndVersionPushTheirPages()
    {
        QFETCH(QString, location);
        QFETCH(QByteArray, button);
        QFETCH(QString, page);
        LoginFixture f;
        f.open(location);
        const QUrl source = pageSource(page);
        // The contact and change-log pages come from another part of the client; until they are built the
        // view names the missing file.
        if (!QFile::exists(u':' + source.path())) {
            // The two warnings are announced only when the page's file is missing from the
            // resources. With the file present they would never come, and an announced message
            // that stays out fails the test.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^QQmlComponent: Component is not ready$"_s));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"StackView: push: .*"_s + page));
        }
        if (button == "versionButton") {
            // The kit's row names none of its buttons; the version button is the one labelled "v…".
            const QList<QQuickItem *> buttons = f.item("settingsRow")->findChildren<QQuickItem *>();
            // Gives the matching button an object name so that click() can find it like any other.
            // The label follows the version that the fixture sets, so changing "1.0.0" there means
            // changing it here.
            for (QQuickItem *candidate : buttons) {
                if (candidate->property("text").toString() == u"v1.0.0"_s)
                    candidate->setObjectName(u"versionButton"_s);
            }
        }
        f.click(button.constData());
        QTRY_COMPARE(f.shell.router->pages().size(), 2);
        QCOMPARE(f.shell.router->pages().constLast().source, source);
        QCOMPARE(f.shell.router->location(), location);
    }

    // While a snack bar shows, the support button stands above it, and goes back down when it hides.
    void supportButtonRisesAboveTheSnackBar_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("width");
        for (const QString &location : {u"/login"_s, u"/register"_s, u"/forgot-password"_s}) {
            for (const int width : {500, 1200})
                QTest::addRow("%s at %d", qPrintable(location), width) << location << width;
        }
    }
    void supportButtonRisesAboveTheSnackBar()
    {
        QFETCH(QString, location);
        QFETCH(int, width);
        LoginFixture f;
        f.open(location, QSize(width, 900));
        QQuickItem *button = f.item("supportButton");
        QVERIFY(button);
        // The lower edge in window coordinates, which makes items with different parents
        // comparable.
        const auto bottomOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); };
        const qreal resting = bottomOf(button);
        QCOMPARE(resting, f.shell.window()->height() - 16.0);

        SnackBarQueue *queue = UiKit::of(f.shell.engine.get())->snackBar();
        // The fixture shortens snack bars to one millisecond. This one has to stay while positions
        // are measured, so it is given a minute and dismissed by hand.
        queue->setDurationMs(60'000);
        queue->showRegular(s().errorApiNetwork(), -1);
        QQuickItem *bar = f.item("snackBar");
        QTRY_VERIFY(bar && bar->isVisible());
        const qreal barTop = bar->mapToScene(QPointF(0, 0)).y();
        // Polled because the button may still be on its way up. It has to come to rest 16 above
        // the bar, the same distance it otherwise keeps from the window's lower edge.
        QTRY_COMPARE(bottomOf(button), barTop - 16.0);
        // A tap on the button reaches it, not the message.
        f.click("supportButton");
        QTRY_COMPARE(f.shell.router->pages().size(), 2);

        // The contact page is taken away before the message is dismissed, so the button is back on
        // the top page when its return to the resting place is checked.
        f.shell.router->pop();
        queue->dismiss();
        QTRY_COMPARE(bottomOf(button), resting);
    }

    void legalLinksOpenInTheBrowser_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("path");
        QTest::newRow("terms and conditions") << u"terms"_s << u"/terms-and-conditions/"_s;
        QTest::newRow("privacy policy") << u"privacy"_s << u"/privacy-policy/"_s;
    }

    // A tap on a link inside the terms sentence has to open the site's page in the external
    // browser and leave the box alone, while a tap elsewhere on the sentence ticks it.
    void legalLinksOpenInTheBrowser()
    {
        QFETCH(QString, link);
        QFETCH(QString, path);
        LoginFixture f;
        f.opener.openableSchemes = {u"http"_s, u"https"_s};
        auto *page = openForm<RegisterPageController>(f, u"/register"_s);
        QVERIFY(page);
        QQuickItem *sentence = f.item("termsText");
        QPoint at;
        // Where a link stands depends on the font and on how the sentence wraps, so it is searched
        // for in steps of 2 across and 4 down until linkAt() returns the wanted one. A null point
        // means not found, which ends both loops on the first hit and fails the check after them.
        for (int x = 0; x < sentence->width() && at.isNull(); x += 2) {
            for (int y = 2; y < sentence->height() && at.isNull(); y += 4) {
                QString under;
                QMetaObject::invokeMethod(sentence, "linkAt", Q_RETURN_ARG(QString, under), Q_ARG(qreal, x),
                                          Q_ARG(qreal, y));
                if (under == link)
                    at = sentence->mapToScene(QPointF(x, y)).toPoint();
            }
        }
        QVERIFY(!at.isNull());
        QTest::mouseClick(f.shell.window(), Qt::LeftButton, {}, at);
        // The list must hold exactly one address, so a tap that opened the link twice would fail
        // too.
        QTRY_COMPARE(f.opener.openedUrls(), (QList<QUrl> {QUrl(f.site.origin().toString() + path)}));
        QCOMPARE(f.opener.calls.constLast().mode, UrlOpener::Mode::ExternalApplication);
        QVERIFY(!page->termsAccepted());
    }

    void enterAndTabMoveThroughTheForm_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("sign-in") << u"/login"_s << QStringList {u"loginFieldInput"_s, u"passwordFieldInput"_s};
        QTest::newRow("registration") << u"/register"_s
                                      << QStringList {u"usernameFieldInput"_s, u"emailFieldInput"_s,
                                                      u"passwordFieldInput"_s, u"confirmationFieldInput"_s};
        QTest::newRow("reset, first step")
            << u"/forgot-password"_s << QStringList {u"loginFieldInput"_s, u"sendCodeButton"_s};
    }

    // Walks the chain once with Enter and once with Tab, starting from the field that has the
    // focus when the page opens. No key is pressed in the last item, so the walk itself submits
    // nothing: with two fields there is one Enter and one Tab.
    void enterAndTabMoveThroughTheForm()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, chain);
        LoginFixture f;
        f.open(location);
        QTRY_VERIFY(valueOf(f.item(qPrintable(chain.constFirst())), &QQuickItem::hasActiveFocus));
        for (int i = 1; i < chain.size(); ++i) {
            QTest::keyClick(f.shell.window(), Qt::Key_Return);
            QTRY_VERIFY2(f.item(qPrintable(chain.at(i)))->hasActiveFocus(), qPrintable(chain.at(i)));
        }
        f.item(qPrintable(chain.constFirst()))->forceActiveFocus();
        for (int i = 1; i < chain.size(); ++i) {
            QTest::keyClick(f.shell.window(), Qt::Key_Tab);
            QTRY_VERIFY2(f.item(qPrintable(chain.at(i)))->hasActiveFocus(), qPrintable(chain.at(i)));
        }
        QVERIFY(f.requests(u"/auth/login").isEmpty());
    }

    // Shows the picture first, then points it at a file that does not exist, so that the fallback
    // is seen to replace it at run time. The height is checked as well, because a logo without a
    // picture must still take up room.
    void logoFallsBackToTheProductName()
    {
        LoginFixture f;
        f.open(u"/login"_s);
        QQuickItem *logo = f.item("logo");
        QVERIFY(logo);
        QTRY_VERIFY(logo->property("pictureShown").toBool());
        QVERIFY(!f.item("logoFallback")->isVisible());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Cannot open: qrc:/reelmonde/assets/missing.png"_s));
        logo->setProperty("source", QUrl(u"qrc:/reelmonde/assets/missing.png"_s));
        QTRY_VERIFY(!logo->property("pictureShown").toBool());
        QVERIFY(f.item("logoFallback")->isVisible());
        QVERIFY(logo->height() > 0);
    }

    // Unlike a page that has been closed, this one is still open and able to act when the answer
    // arrives. It gives up after 100 ms, the answer follows at 400 ms, and waiting a further 600
    // ms makes sure that it has passed without signing in or showing a second message.
    void answerAfterTheTimeOutIsDropped()
    {
        FormFixture f(u"/login"_s);
        auto *page = f.pageAs<LoginPageController>();
        QVERIFY(page);
        page->setRequestTimeout(100ms);
        f.site.routeOnce(
            "POST", SiteDouble::apiPath(f.form.endpoint),
            ScriptedResponse::json(200, R"({"success":true,"token":"late","user":{"id":1,"username":"cinefilo"}})")
                .after(400ms));
        sendForm(f, f.form);
        QTRY_COMPARE(f.snacks, (Snacks {{s().errorApiNetwork(), -1}}));
        QVERIFY(!page->busy());
        letTimePass(600);
        QCOMPARE(f.state->authToken(), QString());
        QVERIFY(!f.state->isSignedIn());
        QCOMPARE(f.shell.router->location(), u"/login"_s);
        QCOMPARE(f.snacks.size(), 1);
    }

    // The two stores differ in weight. Without the secure store the sign-in fails as a whole,
    // while a member who could not be cached is still signed in.
    void storesThatFailDuringSignIn_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("secure store") << u"secure store"_s << false;
        QTest::newRow("cached member") << u"cached member"_s << true;
    }

    // The backend notes the step and then throws before it reaches the real store, so the failure
    // happens exactly where the sign-in would have written.
    void storesThatFailDuringSignIn()
    {
        QFETCH(QString, failing);
        QFETCH(bool, signedIn);
        const SignInForm form = SignInForm::at(u"/login"_s);
        LoginFixture f;
        auto *page = openForm<LoginPageController>(f, form);
        QVERIFY(page);
        f.sessionBackend.failing = failing;
        // The failed cache is only logged, as the sign-in goes on. The failed secure store is
        // shown to the member instead, so no warning is announced for that row.
        if (failing == u"cached member"_s)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"The member could not be cached"_s));
        sendForm(f, form);
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.state->isSignedIn(), signedIn);
        QCOMPARE(f.snacks.constFirst(),
                 signedIn ? std::make_pair(s().welcome(), QVariant())
                          : std::make_pair(s().errorAuthSessionFailed(), QVariant(-1)));
        QTRY_COMPARE(f.shell.router->location(), signedIn ? u"/home"_s : u"/login"_s);
        // A failing store is not a refusal by the site: the page is free again at once and no lock
        // starts.
        if (!signedIn) {
            QCOMPARE(f.state->authToken(), QString());
            QVERIFY(!page->busy());
            QVERIFY(!page->locked());
        }
    }

    void passwordEyeFlipsTheHiding()
    {
        LoginFixture f;
        auto *page = openForm<LoginPageController>(f, u"/login"_s);
        QVERIFY(page);
        QQuickItem *input = f.item("passwordFieldInput");
        // The number is TextInput's echo mode: 2 is Password and 0, expected after the click, is
        // Normal. The eye's icon describes the present state, so visibility_off goes with hidden
        // text.
        QCOMPARE(input->property("echoMode").toInt(), 2);
        QCOMPARE(f.item("passwordFieldEye")->property("iconName").toString(), u"visibility_off"_s);
        f.click("passwordFieldEye");
        QVERIFY(!page->passwordHidden());
        QCOMPARE(input->property("echoMode").toInt(), 0);
        QCOMPARE(f.item("passwordFieldEye")->property("iconName").toString(), u"visibility"_s);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated meta-object code has to be
// included at the end of that same file.
REELMONDE_TEST_CASE(TestLoginPages)
#include "test_login_pages.moc"
