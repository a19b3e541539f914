/*
 * Starts the client under different conditions and checks how far it gets: the sign-in page, the
 * home page, or a stop dialog followed by a normal exit. The site's answers and the stored token
 * are arranged before client.start(), because start-up depends on them at once. The routes,
 * dialogs and recorded requests are then compared, often as exact lists or counts. Two tests
 * differ: one runs the shipped program directly through QProcess, and one kills the client to
 * check how ClientProcess reports it.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QElapsedTimer>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

// Start-up of the real client: the routes it reaches, the requests the double receives, the stored
// sign-in before and after, and the stop dialogs with the process exit.
class TestE2eStartup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;

    // Reads the storage afresh at each call, so a test can poll it while the client process
    // changes it.
    QString storedToken() { return awaitTask(ReelmondeSecureStorage().getToken()).value_or(QString()); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
        _e2e->state().loadAppVersion();
    }

    void cleanup() { _e2e.reset(); }

    // The shipped program answers --help and --version without a display, and its help lists only what a
    // member can use: no test hook.
    void shippedProgramAnswersWithoutDisplay_data()
    {
        // Each text in "shown" must occur in the output and each one in "absent" must not. An
        // empty list, as in the version row, checks nothing.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("help") << u"--help"_s << QStringList {u"--site-origin"_s, u"--data-dir"_s, u"--version"_s}
                              << QStringList {u"print-routes"_s, u"record-opened-urls"_s, u"stdin"_s};
        QTest::newRow("version") << u"--version"_s << QStringList {u"Reelmonde 1.0.0"_s} << QStringList();
    }

    void shippedProgramAnswersWithoutDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        QProcess program;
        // QT_QPA_PLATFORM is removed along with the display variables; an offscreen setting
        // inherited from the test run would otherwise hide that the program needs a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(REELMONDE_SHIPPED_CLIENT_PATH), {option});
        // Also false when the program could not be started, so a wrong path fails here.
        QVERIFY(program.waitForFinished(20000));
        // The exit code means something only after a normal exit, so the status is checked first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        for (const QString &text : shown)
            QVERIFY2(output.contains(text), qPrintable(output));
        for (const QString &text : absent)
            QVERIFY2(!output.contains(text), qPrintable(output));
    }

    // Commands sent while a page slides in wait for it, and controls made by a repeater are found.
    void contactChannelsAnswerWhileTheirPageOpens()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        QVERIFY(client.waitForControl(u"supportButton"_s));
        QCOMPARE(client.command(u"click supportButton"_s), u"value supportButton clicked enabled"_s);
        // Sent with no waitForControl() after the first click. Adding one would remove the very
        // overlap with the page opening that this test is about.
        QCOMPARE(client.command(u"click contactChannel_email"_s), u"value contactChannel_email clicked enabled"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            client.lines().filter(QRegularExpression(u"^opened \\w+ mailto:support@reelmonde\\.com"_s)).size() == 1,
            10000);
    }

    void noStoredTokenReachesLogin()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        QCOMPARE(client.routes(), (QStringList {u"/"_s, u"/login"_s}));
        // The site's status is asked for once, and without a stored token there is no member to
        // ask about, so "/auth/me" must stay unused.
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/status")).size(), 1);
        QVERIFY(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/me")).isEmpty());
    }

    void validStoredTokenReachesHome()
    {
        // Signs in from the test process to get a token the double really issued, then stores it
        // for the client to find. Both steps have to be finished before client.start().
        const QString member = _e2e->world().sample.members.constFirst().username;
        const QVariantMap login = awaitTask(ReelmondeApi::login(member, SampleSite::samplePassword.toString()));
        QCOMPARE(login.value(u"success"_s), QVariant(true));
        awaitTask(ReelmondeSecureStorage().setToken(login.value(u"token"_s).toString()));

        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/home"_s), 20000);
        QCOMPARE(client.routes(), (QStringList {u"/"_s, u"/home"_s}));
        const QList<RecordedRequest> me = _e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/me"));
        QCOMPARE(me.size(), 1);
        // Shows that the client took its token from storage: no sign-in page was opened, yet the
        // header carries the token issued above.
        QCOMPARE(me.constFirst().header("Authorization"), "Bearer " + login.value(u"token"_s).toString().toUtf8());
        QVERIFY(!storedToken().isEmpty());
    }

    void revokedStoredTokenReachesLoginAndIsDeleted()
    {
        // No sign-in on this site handed out this text, so the client finds a token but the site
        // does not know it.
        awaitTask(ReelmondeSecureStorage().setToken(u"revoked-token"_s));
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/auth/me")).size(), 1);
        // Polled, because the deletion may finish only after the route has been reported.
        QTRY_VERIFY(storedToken().isEmpty());
    }

    void unreachableSiteRetriesThenStops()
    {
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // Unlike routeOnce(), this answer stays in place, so each retry gets the 503 too. It must
        // be set before the client starts.
        _e2e->site().route("GET", SiteDouble::apiPath(u"/status"), ScriptedResponse::error(503, "unavailable", "Down"));
        // Notes the time at which each status request reaches the double, which gives the gaps
        // between the tries.
        connect(&_e2e->site(), &SiteDouble::requestReceived, this, [&](const RecordedRequest &request) {
            if (request.path == SiteDouble::apiPath(u"/status"))
                arrivals.append(clock.elapsed());
        });
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_COMPARE_WITH_TIMEOUT(client.dialogs(), QStringList {u"connection"_s}, 20000);
        // Must come before the gaps are measured, since at(2) needs three entries.
        QCOMPARE(arrivals.size(), 3);
        // Only lower limits are checked, as a busy machine can stretch the gaps. Arrivals at 900,
        // 1300 and 2100 ms give 400 and 800, which pass 350 and 700; a second wait as short as the
        // first would fail.
        QVERIFY2(arrivals.at(1) - arrivals.at(0) >= 350, qPrintable(QString::number(arrivals.at(1) - arrivals.at(0))));
        QVERIFY2(arrivals.at(2) - arrivals.at(1) >= 700, qPrintable(QString::number(arrivals.at(2) - arrivals.at(1))));
        QCOMPARE(client.routes(), QStringList {u"/"_s});

        // Closing the dialog ends the process, so the test waits for the exit and not for a reply
        // line.
        client.send("close-dialog");
        QVERIFY(client.waitForExit(10000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        // Counted again after the exit: closing the dialog must not have set off a fourth try.
        QCOMPARE(_e2e->site().requestsTo(SiteDouble::apiPath(u"/status")).size(), 3);
    }

    // A client that ends in the middle of a walk fails it at the next command, naming the end and quoting its
    // standard error, and later commands answer nothing at once instead of waiting for an answer each.
    void clientThatEndsFailsTheWalk()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
        // SIGKILL cannot be caught, so the client has no chance to end in an orderly way. The 0
        // says only that the signal was sent.
        QCOMPARE(::kill(pid_t(client.pid()), SIGKILL), 0);
        // Applies to the next check that fails or passes, including one inside command(). The
        // comparison below is meant to hold, so the expected failure has to be the one command()
        // raises itself; Continue lets the test go on.
        QEXPECT_FAIL("", "the walk fails where its client ended", Continue);
        QCOMPARE(client.command(u"read loginFieldInput visible"_s), QString());
        QVERIFY2(client.failure().startsWith(u"the client crashed; its standard error ends:"_s),
                 qPrintable(client.failure()));
        // No QEXPECT_FAIL stands before this call, so a second reported failure would fail the
        // test: the end of the client may be reported once only.
        QCOMPARE(client.command(u"read loginFieldInput visible"_s), QString());
        QVERIFY(!client.waitForControl(u"loginFieldInput"_s));
    }

    void siteStops_data()
    {
        QTest::addColumn<QString>("siteVersion");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dialog");
        // Each row gives one cause for its dialog. The first keeps the version at the client's own
        // 1.0.0 and sets status 0; the second uses status 1 with a higher version.
        QTest::newRow("maintenance") << u"1.0.0"_s << 0 << u"maintenance"_s;
        QTest::newRow("newer site version") << u"1.0.10"_s << 1 << u"version"_s;
    }

    void siteStops()
    {
        QFETCH(QString, siteVersion);
        QFETCH(int, status);
        QFETCH(QString, dialog);
        // Set before the client starts, because the status is asked for during start-up.
        _e2e->world().sample.version = siteVersion;
        _e2e->world().sample.status = status;
        ClientProcess client;
        client.start(_e2e->origin());
        QTRY_COMPARE_WITH_TIMEOUT(client.dialogs(), QStringList {dialog}, 20000);
        client.send("close-dialog");
        QVERIFY(client.waitForExit(10000));
        QCOMPARE(client.exitCode(), 0);
        // The client must stop on its first route: neither the sign-in page nor the home page may
        // open behind the dialog.
        QCOMPARE(client.routes(), QStringList {u"/"_s});
    }
};

REELMONDE_GUILESS_TEST_CASE(TestE2eStartup)
#include "test_e2e_startup.moc"
