/*
 * Drives AirPlaySession, and in two tests AirPlayClient on its own, against a receiver double on a
 * local port. Both sides are checked: the requests the receiver recorded, and the state, position
 * and errors the session reports. The usual path is connect, load, polls, disconnect. Tests script
 * the double's answers, statuses or delays before the call that meets them; runToEnd() then
 * finishes one coroutine, while QTRY checks wait for what polling brings later. init() gives every
 * test a new receiver, and cleanup() disconnects the session while that receiver can still answer.
 */
#include "cast_engine/core/needs_pairing_exception.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/state_error.h"
#include "cast_engine/protocols/airplay/airplay_client.h"
#include "cast_engine/protocols/airplay/airplay_client_exception.h"
#include "cast_engine/protocols/airplay/airplay_request_error.h"
#include "cast_engine/protocols/airplay/airplay_session.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "cast_engine/test_printers.h"
#include "doubles/cast/airplay_receiver_double.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Answer = AirPlayReceiverDouble::PlaybackAnswer;

// The delays in the tests are chosen around these two values. An answer held for 450 ms outlasts
// several 100 ms polls yet beats the 1500 ms time-out, and one held for 60 s does not. Change them
// together.
CastTimings shortTimings()
{
    CastTimings timings;
    timings.airplayPlaybackPoll = 100ms;
    timings.airplayRequestTimeout = 1500ms;
    return timings;
}

// The name "Den TV" turns up again in the pairing message that aFailedConnect() expects.
CastDevice receiverAt(quint16 port)
{
    return CastDevice(u"58:55:CA:1A:E2:88"_s, u"Den TV"_s, CastProtocol::Airplay, QHostAddress::LocalHost, port);
}

// Checks kind and text in one comparison: an exception that is neither Exception nor derived from
// it comes back as "another failure", which matches no expected text. Derived types are caught
// too, so this does not prove the exact class.
template<typename Exception> QString failureOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"another failure"_s;
    }
}

// A ready receiver with a duration of 5400.5 s. Status and delay keep the defaults of
// PlaybackAnswer; tests that need others spell out all three values.
Answer playing(double position, double rate = 1.0)
{
    return {AirPlayReceiverDouble::playbackPlist(5400.5, position, rate, true)};
}

} // namespace

// QTest runs init() and cleanup() around every test function, and around every row of a
// data-driven one, so a row never sees the requests of the row before.
class TestAirPlaySession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Writes the one film that the tests share. Closing happens when the local QFile goes out of
    // scope, so the bytes are on disk before the first test reads them.
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QFile film(_dir.filePath(u"film.mp4"_s));
        QVERIFY(film.open(QIODevice::WriteOnly));
        // The pattern repeats every 251 bytes (0, 7, 14 and so on, with byte 36 giving 252 % 251 =
        // 1). As 251 is odd and prime, it never lines up with power-of-two blocks, so a lost or
        // swapped block shows in the comparison.
        for (int i = 0; i < 4096; ++i)
            _filmBytes.append(char(i * 7 % 251));
        QCOMPARE(film.write(_filmBytes), _filmBytes.size());
    }

    void init()
    {
        failOnUnexpectedWarnings();
        receiver = std::make_unique<AirPlayReceiverDouble>();
        QVERIFY(receiver->listen());
    }

    // The session goes first, while the receiver can still answer its stop. Tests that
    // disconnected already pass through here again, which is harmless because a second disconnect
    // sends nothing. Tests that use only the client leave no session.
    void cleanup()
    {
        if (session)
            runToEnd(session->disconnect());
        session.reset();
        // Read last, so that the stop sent just above is covered as well.
        QCOMPARE(receiver->headerFaults(), 0);
    }

    void connectAsksForTheServerInfo()
    {
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        // Attached before connect(), or the Connecting event would be missed.
        StreamRecorder<SessionState> states(session->stateStream());
        const auto connected = runToEnd(session->connect());
        QVERIFY2(connected.value, qPrintable(connected.errorText()));
        QCOMPARE(session->state(), SessionState::Connected);
        QTRY_COMPARE(states.events, (QList<SessionState> {SessionState::Connecting, SessionState::Connected}));
        QCOMPARE(receiver->requests().size(), 1);
        const AirPlayReceiverDouble::Request &asked = receiver->requests().constFirst();
        QCOMPARE(asked.method, QByteArray("GET"));
        QCOMPARE(asked.target(), QByteArray("/server-info"));
        QCOMPARE(asked.header("User-Agent"), QByteArray("MediaControl/1.0"));
        QCOMPARE(QString::fromLatin1(asked.header("X-Apple-Session-ID")), session->sessionId());
    }

    void aFailedConnect_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("pairing wanted") << 403
                                        << u"CastException: AirPlay device \"Den TV\" requires pairing. Call "
                                           "pairSetup(pin) first."_s;
        QTest::newRow("server error") << 500 << u"AirPlayClientException: AirPlay server-info failed with status 500"_s;
        QTest::newRow("not found") << 404 << u"AirPlayClientException: AirPlay server-info failed with status 404"_s;
    }

    // Status 403 has an exception type of its own, which lets a caller tell a wish for pairing
    // from other refusals. Either way the session falls back to Disconnected and its session id is
    // empty.
    void aFailedConnect()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        receiver->setServerInfoStatus(status);
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        const auto connected = runToEnd(session->connect());
        QVERIFY(connected.error);
        QCOMPARE(connected.errorText(), failure);
        if (status == 403)
            QCOMPARE(failureOf<NeedsPairingException>(connected.error), failure);
        else
            QCOMPARE(failureOf<AirPlayClientException>(connected.error), failure);
        QCOMPARE(session->state(), SessionState::Disconnected);
        QVERIFY(session->sessionId().isEmpty());

        // Disconnecting the failed session tells the receiver nothing.
        QVERIFY(runToEnd(session->disconnect()).value);
        QCOMPARE(receiver->requests().size(), 1);
        QCOMPARE(session->state(), SessionState::Disconnected);
    }

    void aReceiverThatIsNotThereFailsConnect()
    {
        // Listening first makes the system pick a free port. Once the server is closed nothing
        // answers there, so the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        session = std::make_shared<AirPlaySession>(receiverAt(port), shortTimings());
        const auto connected = runToEnd(session->connect());
        // Only the first 32 characters are compared, up to "Conn"; what follows is the network
        // layer's wording.
        QCOMPARE(failureOf<AirPlayRequestError>(connected.error).left(32), u"AirPlay server-info failed: Conn"_s);
        QCOMPARE(session->state(), SessionState::Disconnected);
    }

    void commandsBeforeConnectNameTheMissingStep_data()
    {
        QTest::addColumn<QString>("command");
        for (const QString &command : {u"load"_s, u"play"_s, u"pause"_s, u"seek"_s})
            QTest::newRow(qPrintable(command)) << command;
    }

    void commandsBeforeConnectNameTheMissingStep()
    {
        QFETCH(QString, command);
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        CastMedia media;
        media.url = _dir.filePath(u"film.mp4"_s);
        media.isLocalFile = true;
        // All four commands yield the same outcome type, so one set of checks serves them. Any
        // name other than the first three runs seek.
        const TaskOutcome<void> outcome = command == u"load"_s ? runToEnd(session->loadMedia(media))
            : command == u"play"_s                             ? runToEnd(session->play())
            : command == u"pause"_s                            ? runToEnd(session->pause())
                                                               : runToEnd(session->seek(1s));
        QCOMPARE(failureOf<StateError>(outcome.error), u"AirPlaySession is not connected. Call connect() first."_s);
        QVERIFY(receiver->requests().isEmpty());
        QCOMPARE(session->state(), SessionState::Disconnected);
    }

    // Loads with a start position of 30 s to show that it is not passed on. The seek of 90250 ms
    // goes out in seconds, as 90.25.
    void requestsAsTheReceiverGetsThem()
    {
        receiver->setPlaybackAnswers({playing(1.0)});
        connectAndLoad(30s);
        QVERIFY(runToEnd(session->play()).value);
        QVERIFY(runToEnd(session->pause()).value);
        QVERIFY(runToEnd(session->seek(90250ms)).value);
        QVERIFY(runToEnd(session->disconnect()).value);

        // Polls are running by now but do not appear here: commands() leaves the playback-info
        // requests out, as their number depends on timing.
        QCOMPARE(receiver->commands(),
                 (QByteArrayList {"/server-info", "/play", "/rate?value=1.0", "/rate?value=0.0",
                                  "/scrub?position=90.25", "/stop"}));
        // The start position never reaches the receiver, which starts at 0.0.
        const AirPlayReceiverDouble::Request play = receiver->requestsFor("/play").constFirst();
        QCOMPARE(play.body, "Content-Location: " + receiver->contentLocation().toUtf8() + "\nStart-Position: 0.0\n");
        QCOMPARE(play.header("Content-Type"), QByteArray("text/parameters"));
        // This loop covers the polls too. Only the two reading paths use GET, and only /play has a
        // body and a Content-Type. The other POSTs must still announce a length, which is "0" for
        // them.
        for (const AirPlayReceiverDouble::Request &request : receiver->requests()) {
            QCOMPARE(request.method,
                     request.path == "/server-info" || request.path == "/playback-info" ? QByteArray("GET")
                                                                                        : QByteArray("POST"));
            QVERIFY(request.path == "/play" || request.body.isEmpty());
            QCOMPARE(request.header("Content-Type").isEmpty(), request.path != "/play");
            if (request.method == "POST")
                QCOMPARE(request.header("Content-Length"), QByteArray::number(request.body.size()));
        }
    }

    void theReceiverGetsTheMediaThroughTheProxy()
    {
        connectAndLoad();
        const QString location = receiver->contentLocation();
        // The receiver is handed an address on the session's own proxy, never the local path. The
        // file ending survives in it.
        QVERIFY2(location.startsWith(session->proxy().baseUrl() + u"/file/"_s), qPrintable(location));
        QVERIFY(location.endsWith(u".mp4"_s));
        QVERIFY(!location.contains(_dir.path()));
        // The fetch goes on after loadMedia() has returned, so its end has to be waited for.
        QTRY_VERIFY(receiver->fetchEnded());
        QCOMPARE(receiver->fetchStatus(), 200);
        QCOMPARE(receiver->fetchedBytes(), _filmBytes);
    }

    // Each answer stands for one step: not ready gives Buffering, rate 1 Playing, rate 0 Paused,
    // and rate -1 leaves the state as it was. The recorders are attached between connect and load,
    // which is why connectAndLoad() is not used and why the list starts at Loading.
    void pollsMoveTheState()
    {
        receiver->setPlaybackAnswers({{AirPlayReceiverDouble::playbackPlist(0, 0, 0, false)},
                                      playing(2.5),
                                      playing(3.0, 0.0),
                                      playing(3.0, -1.0)});
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        QVERIFY(runToEnd(session->connect()).value);
        StreamRecorder<SessionState> states(session->stateStream());
        StreamRecorder<std::chrono::milliseconds> positions(session->positionStream());
        load();
        // Polls do not overlap, so a sixth request means that the first five answers, the negative
        // rate among them, have been dealt with.
        QTRY_VERIFY(receiver->requestsFor("/playback-info").size() >= 6);
        QCOMPARE(states.events,
                 (QList<SessionState> {SessionState::Loading, SessionState::Buffering, SessionState::Playing,
                                       SessionState::Paused}));
        // A negative rate changed nothing.
        QCOMPARE(session->state(), SessionState::Paused);
        // Seconds become whole milliseconds: 5400.5 s is 5400500 ms.
        QCOMPARE(session->lastDuration(), 5400500ms);
        QCOMPARE(session->lastPosition(), 3000ms);
        // Only the first three are compared, since the number of later polls is not fixed.
        QCOMPARE(positions.events.mid(0, 3), (QList<std::chrono::milliseconds> {0ms, 2500ms, 3000ms}));
    }

    // Four bad answers come before a good one: an error status, an empty body, text that is no
    // plist, and a plist with a value of the wrong kind. Polling has to outlive them all for the
    // position of 4 s to arrive.
    void aFailingPollIsIgnored()
    {
        receiver->setPlaybackAnswers(
            {{"<html>busy</html>", 500},
             {QByteArray()},
             {"not a property list"},
             {AirPlayReceiverDouble::playbackPlist(1, 0, 0, true)
                  .replace("<real>0.000000</real>\n<key>rate", "<string>x</string>\n<key>rate")},
             playing(4.0)});
        connectAndLoad();
        QTRY_COMPARE(session->state(), SessionState::Playing);
        QVERIFY(session->isPolling());
        QCOMPARE(session->lastPosition(), 4000ms);
    }

    // Each answer takes 450 ms, long enough for four more 100 ms ticks to fall due. Those ticks
    // must not send a request while one is still open.
    void aSlowReceiverHasOnePollInFlight()
    {
        receiver->setPlaybackAnswers({{AirPlayReceiverDouble::playbackPlist(60, 1, 1, true), 200, 450}});
        connectAndLoad();
        QTRY_VERIFY_WITH_TIMEOUT(receiver->requestsFor("/playback-info").size() >= 4, 10000);
        QCOMPARE(receiver->mostPlaybackRequestsAtOnce(), 1);
        QCOMPARE(session->state(), SessionState::Playing);
    }

    // The first poll is given up after 1500 ms instead of 60 s, and the next one brings the
    // Playing answer. Without the time-out, the rule of one poll at a time would stop polling for
    // a minute.
    void aHungReceiverDoesNotHoldThePollForGood()
    {
        // The first answer would come long after the request's time-out.
        receiver->setPlaybackAnswers(
            {{AirPlayReceiverDouble::playbackPlist(60, 1, 0, true), 200, 60000}, playing(2.0)});
        connectAndLoad();
        QTRY_COMPARE_WITH_TIMEOUT(session->state(), SessionState::Playing, 10000);
        QVERIFY(receiver->requestsFor("/playback-info").size() >= 2);
    }

    // The client is asked directly because a session ignores a failing poll, so the error would
    // not be seen there.
    void aHugeAnswerIsCutOff()
    {
        QByteArray huge = AirPlayReceiverDouble::playbackPlist(60, 1, 1, true);
        // The padding is a well-formed entry of 2 MiB placed before the duration. The document
        // stays readable, so size alone can make it fail.
        huge.insert(huge.indexOf("<key>duration"),
                    "<key>padding</key><string>" + QByteArray(2 * 1024 * 1024, 'x') + "</string>\n");
        receiver->setPlaybackAnswers({{huge}});
        AirPlayClient client(u"127.0.0.1"_s, receiver->port(), shortTimings().airplayRequestTimeout);
        const auto answer = runToEnd(client.getPlaybackInfo());
        QCOMPARE(failureOf<AirPlayRequestError>(answer.error), u"AirPlay playback-info answer is larger than 1 MiB"_s);
    }

    // The stop itself still carries the old id, and the new one applies from the request after it.
    // The four requests therefore use first, first, second, and then a third id.
    void theSessionIdIsNewAfterEachStop()
    {
        AirPlayClient client(u"127.0.0.1"_s, receiver->port(), shortTimings().airplayRequestTimeout);
        const QString first = client.sessionId();
        QVERIFY(runToEnd(client.getServerInfo()).value);
        QVERIFY(runToEnd(client.stop()).value);
        const QString second = client.sessionId();
        QVERIFY(second != first);
        QVERIFY(runToEnd(client.stop()).value);
        QVERIFY(runToEnd(client.getServerInfo()).value);
        const QList<AirPlayReceiverDouble::Request> &sent = receiver->requests();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(QString::fromLatin1(sent.at(0).header("X-Apple-Session-ID")), first);
        QCOMPARE(QString::fromLatin1(sent.at(1).header("X-Apple-Session-ID")), first);
        QCOMPARE(QString::fromLatin1(sent.at(2).header("X-Apple-Session-ID")), second);
        QVERIFY(sent.at(3).header("X-Apple-Session-ID") != sent.at(2).header("X-Apple-Session-ID"));

        // A refused stop keeps the id.
        receiver->setStatus("/stop", 500);
        const QString kept = client.sessionId();
        QVERIFY(runToEnd(client.stop()).error);
        QCOMPARE(client.sessionId(), kept);
    }

    void disconnectStopsOnceAndReleasesTheProxy()
    {
        receiver->setPlaybackAnswers({playing(1.0)});
        connectAndLoad();
        QTRY_COMPARE(session->state(), SessionState::Playing);
        QVERIFY(session->proxy().isRunning());
        QVERIFY(runToEnd(session->disconnect()).value);
        QCOMPARE(session->state(), SessionState::Disconnected);
        QVERIFY(!session->proxy().isRunning());
        QVERIFY(!session->isPolling());
        QCOMPARE(receiver->requestsFor("/stop").size(), 1);
        QVERIFY(runToEnd(session->disconnect()).value);
        const qsizetype polls = receiver->requestsFor("/playback-info").size();
        // Three poll intervals long, so a timer left running would show up as further requests.
        letTimePass(300);
        QCOMPARE(receiver->requestsFor("/playback-info").size(), polls);
        QCOMPARE(receiver->requestsFor("/stop").size(), 1);
    }

    void aRefusedStopStillDisconnects()
    {
        receiver->setStatus("/stop", 500);
        connectAndLoad();
        // Must be set before the disconnect. QTest also fails the test if the message never comes,
        // so this checks that the refusal is logged while the disconnect itself succeeds.
        QTest::ignoreMessage(QtInfoMsg,
                             "AirPlay stop failed at disconnect: AirPlayClientException: AirPlay stop "
                             "failed with status 500");
        QVERIFY(runToEnd(session->disconnect()).value);
        QCOMPARE(session->state(), SessionState::Disconnected);
        QVERIFY(!session->proxy().isRunning());
    }

    // Loads by hand because load() insists on success. The session ends up Idle, not Disconnected,
    // and no polling starts for media the receiver refused.
    void aRefusedPlayLeavesTheSessionIdle()
    {
        receiver->setStatus("/play", 500);
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        QVERIFY(runToEnd(session->connect()).value);
        CastMedia media;
        media.url = _dir.filePath(u"film.mp4"_s);
        media.isLocalFile = true;
        const auto loaded = runToEnd(session->loadMedia(media));
        QCOMPARE(failureOf<AirPlayClientException>(loaded.error),
                 u"AirPlayClientException: AirPlay play failed with status 500"_s);
        QCOMPARE(session->state(), SessionState::Idle);
        QVERIFY(!session->isPolling());
    }

    void aSecondLoadWhileOneRunsIsDropped()
    {
        // Holds the first load open for 300 ms, so that the second one can meet it.
        receiver->setDelay("/play", 300);
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        QVERIFY(runToEnd(session->connect()).value);
        CastMedia media;
        media.url = _dir.filePath(u"film.mp4"_s);
        media.isLocalFile = true;
        std::optional<TaskOutcome<void>> first;
        // The lambda captures nothing: its object is gone after this statement while the coroutine
        // runs on, so the session and the media are copied in as parameters. The outcome goes out
        // through a reference to the local above.
        auto running = [](std::shared_ptr<AirPlaySession> target, CastMedia item,
                          std::optional<TaskOutcome<void>> &out) -> QCoro::Task<> {
            auto loading = captureOutcome(target->loadMedia(std::move(item)));
            out = co_await loading;
        }(session, media, first);
        // Waits until the first /play has arrived; only then is it certain that the second load
        // overlaps it.
        QTRY_COMPARE(receiver->requestsFor("/play").size(), 1);
        // Returns at once, sending nothing.
        QVERIFY(runToEnd(session->loadMedia(media)).value);
        QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 5000);
        QVERIFY(first->value);
        QCOMPARE(receiver->requestsFor("/play").size(), 1);
        // Once it has ended, the next load goes out.
        QVERIFY(runToEnd(session->loadMedia(media)).value);
        QCOMPARE(receiver->requestsFor("/play").size(), 2);
    }

    // The state follows an accepted request only, so a refused pause leaves the session Playing
    // and hands the error to the caller.
    void aRefusedRateChangesNothing()
    {
        receiver->setPlaybackAnswers({playing(1.0)});
        connectAndLoad();
        QTRY_COMPARE(session->state(), SessionState::Playing);
        receiver->setStatus("/rate", 500);
        const auto paused = runToEnd(session->pause());
        QCOMPARE(failureOf<AirPlayClientException>(paused.error),
                 u"AirPlayClientException: AirPlay rate failed with status 500"_s);
        QCOMPARE(session->state(), SessionState::Playing);
    }

private:
    // A failed check in here returns from this helper alone; the calling test runs on, already
    // marked as failed.
    void load(std::optional<std::chrono::milliseconds> start = std::nullopt)
    {
        CastMedia media;
        media.url = _dir.filePath(u"film.mp4"_s);
        media.isLocalFile = true;
        media.type = CastMediaType::Mp4;
        media.title = u"Film"_s;
        media.startPosition = start;
        const auto loaded = runToEnd(session->loadMedia(media));
        QVERIFY2(loaded.value, qPrintable(loaded.errorText()));
    }

    // Connect and load run in one go. A test that needs a recorder or a changed status between the
    // two has to do the steps itself.
    void connectAndLoad(std::optional<std::chrono::milliseconds> start = std::nullopt)
    {
        session = std::make_shared<AirPlaySession>(receiverAt(receiver->port()), shortTimings());
        const auto connected = runToEnd(session->connect());
        QVERIFY2(connected.value, qPrintable(connected.errorText()));
        load(start);
    }

    // Lives as long as the test object and removes the film with the directory.
    QTemporaryDir _dir;
    QByteArray _filmBytes;
    std::unique_ptr<AirPlayReceiverDouble> receiver;
    // Declared after the receiver, so it is destroyed before it. Coroutines may hold further
    // references, as in aSecondLoadWhileOneRunsIsDropped().
    std::shared_ptr<AirPlaySession> session;
};

REELMONDE_GUILESS_TEST_CASE(TestAirPlaySession)
#include "test_airplay_session.moc"
