/*
 * Drives a session through restore, adoption and sign-out against a backend in memory that notes
 * its calls as text in one list. The tests compare that list whole, so a step that is missing,
 * added or out of order fails just as a wrong result does. A session is built from the backend
 * alone, while its token and member are read back from the application state that init builds, so
 * that state has to exist first. Two tables cover the outcomes of restore and adopt; the other
 * tests cover sign-out, also while media servers are still loading.
 */
#include "core/app_state.h"
#include "doubles/memory_session_backend.h"
#include "shell/app_session.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using Answer = MemorySessionBackend::Answer;

// The session's steps in order against stores and a site held in memory.
class TestAppSession : public QObject
{
    Q_OBJECT

    QTemporaryDir _dataDir;
    // No session is handed this object, yet the tests find the session's token and member in it.
    std::unique_ptr<AppState> _state;

    static ReelmondeUser member(const QString &username)
    {
        ReelmondeUser user;
        user.id = 3;
        user.username = username;
        return user;
    }

private Q_SLOTS:
    void init()
    {
        // Any warning fails the running test, so a row that expects one has to announce it before
        // the call that logs it.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        AppConfig config = AppConfig::defaults();
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
    }
    // Drops the state before the next init. Left to the assignment there, the new state would be
    // built while the old one still lived.
    void cleanup() { _state.reset(); }

    void restore_data()
    {
        QTest::addColumn<QString>("storedToken");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("cacheFails");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("calls");

        // Without a stored token the backend is not called at all, so the answer column plays no
        // part in this row.
        QTest::newRow("no stored token") << QString() << Answer::Member << false << false << QStringList();
        QTest::newRow("refused token") << u"t1"_s << Answer::Refused << false << false
                                       << QStringList {u"validate t1"_s, u"remove token"_s};
        QTest::newRow("site unreachable")
            << u"t1"_s << Answer::Unreachable << false << false << QStringList {u"validate t1"_s};
        QTest::newRow("accepted token") << u"t1"_s << Answer::Member << false << true
                                        << QStringList {u"validate t1"_s, u"cache cinefilo"_s, u"load media servers"_s};
        // The failing write is noted like a working one, so the calls equal those of the accepted
        // token: restore goes on to the media servers and still answers true.
        QTest::newRow("cache write fails after sign-in")
            << u"t1"_s << Answer::Member << true << true
            << QStringList {u"validate t1"_s, u"cache cinefilo"_s, u"load media servers"_s};
    }

    void restore()
    {
        QFETCH(QString, storedToken);
        QFETCH(Answer, answer);
        QFETCH(bool, cacheFails);
        QFETCH(bool, restored);
        QFETCH(QStringList, calls);
        MemorySessionBackend backend;
        backend.storedToken = storedToken;
        backend.answer = answer;
        backend.cacheFails = cacheFails;
        AppSession session(&backend);
        QSignalSpy changed(&session, &AppSession::signedInChanged);
        if (cacheFails)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"disk full"_s));
        // An info message does not trip failOnWarning. It is announced because ignoreMessage also
        // fails the test when the message never comes, so the row demands that the lost connection
        // is logged.
        if (answer == Answer::Unreachable)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"connection refused"_s));

        QCOMPARE(awaitTask(session.restore()), restored);
        QCOMPARE(session.isSignedIn(), restored);
        QCOMPARE(backend.calls, calls);
        // A token that led to no sign-in must not show in the state: in the refused row the site
        // is asked about t1, yet the state's token is empty.
        QCOMPARE(_state->authToken(), restored ? storedToken : QString());
        QCOMPARE(_state->currentUser().username, restored ? u"cinefilo"_s : QString());
        // Only a refusal by the site deletes the stored token; a lost connection keeps it.
        QCOMPARE(backend.storedToken, answer == Answer::Refused ? QString() : storedToken);
        // One signal for a sign-in, even when the cache write fails, and none when the session
        // stays signed out.
        QCOMPARE(changed.count(), restored ? 1 : 0);
    }

    void adopt_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("storedToken");

        QTest::newRow("kept") << true << false
                              << QStringList {u"store token"_s, u"cache moviegoer"_s, u"load media servers"_s} << true
                              << u"new"_s;
        // Not kept: an earlier stored sign-in goes, the token stays in memory, nothing is cached.
        QTest::newRow("held for this run")
            << false << false << QStringList {u"remove token"_s, u"clear cache"_s, u"load media servers"_s} << true
            << QString();
        // Storing the token is the first step and it throws, so nothing is cached or loaded and
        // the earlier token is still in the store.
        QTest::newRow("secure store fails: nothing changes")
            << true << true << QStringList {u"store token"_s} << false << u"old"_s;
    }

    void adopt()
    {
        QFETCH(bool, keep);
        QFETCH(bool, storeFails);
        QFETCH(QStringList, calls);
        QFETCH(bool, signedIn);
        QFETCH(QString, storedToken);
        MemorySessionBackend backend;
        // An earlier token lets the rows tell three endings apart: replaced (new), removed (empty)
        // and untouched (old).
        backend.storedToken = u"old"_s;
        backend.storeFails = storeFails;
        AppSession session(&backend);

        bool threw = false;
        try {
            // A failure inside the task is thrown again here by the wait. An exception of another
            // type is not caught and fails the test.
            awaitTask(session.adopt(u"new"_s, member(u"moviegoer"_s), keep));
        } catch (const std::runtime_error &) {
            threw = true;
        }
        QCOMPARE(threw, storeFails);
        QCOMPARE(backend.calls, calls);
        QCOMPARE(session.isSignedIn(), signedIn);
        QCOMPARE(_state->authToken(), signedIn ? u"new"_s : QString());
        // The failing row has keep set to true as well, so the state must answer true there
        // although nobody was signed in.
        QCOMPARE(_state->keepsSignIn(), keep);
        QCOMPARE(backend.storedToken, storedToken);
    }

    // The adoption ends before the media servers have loaded; a sign-out meanwhile waits for their load, so
    // that it cannot bring back the servers it disconnects.
    void serversLoadBehindTheAdoption()
    {
        MemorySessionBackend backend;
        // Long enough that the load is still running when the sign-out below begins.
        backend.serversLoad = std::chrono::milliseconds(200);
        AppSession session(&backend);
        awaitTask(session.adopt(u"new"_s, member(u"moviegoer"_s), true));
        QVERIFY(session.isSignedIn());
        // The load has been started but its end is not in the list yet, which shows that adopt did
        // not wait for it.
        QCOMPARE(backend.calls, (QStringList {u"store token"_s, u"cache moviegoer"_s, u"load media servers"_s}));

        awaitTask(session.signOut());
        // The end of the load comes before the disconnect. The reverse order would let the late
        // load put servers back after the sign-out.
        QCOMPARE(backend.calls,
                 (QStringList {u"store token"_s, u"cache moviegoer"_s, u"load media servers"_s,
                               u"media servers loaded"_s, u"disconnect media servers"_s, u"end site session new"_s,
                               u"remove token"_s, u"clear cache"_s}));
    }

    void signOutInOrder()
    {
        MemorySessionBackend backend;
        backend.storedToken = u"t1"_s;
        AppSession session(&backend);
        // The backend's answer is left at its default; the check stops the test here unless that
        // signs the member in.
        QVERIFY(awaitTask(session.restore()));
        // Forgets the calls of the restore, so that the list below holds the sign-out alone. The
        // spy is made after the restore for the same reason.
        backend.calls.clear();
        QSignalSpy changed(&session, &AppSession::signedInChanged);

        awaitTask(session.signOut());
        // The site's session is ended with t1 before the stored token is removed.
        QCOMPARE(backend.calls,
                 (QStringList {u"disconnect media servers"_s, u"end site session t1"_s, u"remove token"_s,
                               u"clear cache"_s}));
        QVERIFY(!session.isSignedIn());
        QVERIFY(_state->authToken().isEmpty());
        QVERIFY(backend.storedToken.isEmpty());
        QCOMPARE(changed.count(), 1);
    }

    // Signed out already: the site is not told, the stores are still cleared.
    void signOutWithoutToken()
    {
        MemorySessionBackend backend;
        AppSession session(&backend);
        awaitTask(session.signOut());
        QCOMPARE(backend.calls, (QStringList {u"disconnect media servers"_s, u"remove token"_s, u"clear cache"_s}));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestAppSession)
#include "test_app_session.moc"
