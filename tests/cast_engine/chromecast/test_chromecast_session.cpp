/*
 * Runs ChromecastSession against DefaultMediaReceiverDouble, from connecting and launching the
 * receiver application through loading and playback to disconnecting. initTestCase() makes the
 * media files once and serves them through _media, while init() gives each test and each data row
 * a new receiver. A test usually scripts the receiver's answer to a message type, runs the
 * session's coroutines through runWithin, and then compares the receiver's log with the session's
 * state and its recorded streams. The order is connect(), loadMedia(), playback commands,
 * disconnect(), and media reaches the receiver through the session's own proxy.
 */
#include "cast_engine/core/cast_service.h"
#include "cast_engine/core/discovery_manager.h"
#include "cast_engine/core/first_event.h"
#include "cast_engine/core/media_load_failed_exception.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/state_error.h"
#include "cast_engine/core/timeout_error.h"
#include "cast_engine/protocols/chromecast/cast_socket_error.h"
#include "cast_engine/protocols/chromecast/chromecast_session.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "cast_engine/test_printers.h"
#include "doubles/cast/default_media_receiver_double.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/cast/remote_media_double.h"
#include "doubles/cast/tls_test_identity.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Reactions = QList<CastReceiverDouble::Reaction>;
// Lets the list of reactions serve as a column type in loadAnswers_data(). The macro has to stand
// outside any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(Reactions)

namespace {

/// Long enough for a receiver that fetches and probes its media on a busy machine.
constexpr auto deadline = 60s;

// Heartbeat and status poll are short so that several of each fall within a test. The 3 s launch
// limit also appears in the texts expected by aFailedConnectLeavesNothingOpen_data(), so the two
// must change together. The load limit is a parameter because the tests that wait for it to expire
// want it much shorter.
CastTimings shortTimings(std::chrono::milliseconds loadTimeout = 30s)
{
    CastTimings timings;
    timings.castTlsConnectTimeout = 5s;
    timings.chromecastLaunchTimeout = 3s;
    timings.chromecastLoadTimeout = loadTimeout;
    timings.chromecastDisconnectCleanup = 3s;
    timings.chromecastHeartbeat = 150ms;
    timings.chromecastStatusPoll = 100ms;
    return timings;
}

CastDevice deviceAt(quint16 port)
{
    return CastDevice(u"chromecast-double"_s, u"Living Room TV"_s, CastProtocol::Chromecast, QHostAddress::LocalHost,
                      port, {{u"md"_s, u"Chromecast"_s}});
}

CastMedia media(const QString &url, CastMediaType type, bool local)
{
    CastMedia item;
    item.url = url;
    item.type = type;
    item.isLocalFile = local;
    item.title = u"Film"_s;
    return item;
}

// Gives the plain message only for a MediaLoadFailedException. Any other standard exception gets a
// prefix, so a comparison with an expected load failure fails and shows what came instead. As with
// any rethrow, the pointer must not be null.
QString failureMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaLoadFailedException &failure) {
        return failure.message();
    } catch (const std::exception &failure) {
        return u"not a load failure: "_s + QString::fromUtf8(failure.what());
    }
}

/// Open file descriptors of this process.
int openDescriptors()
{
    // QDir::System is needed because links for sockets and pipes point to no existing file, and
    // QDir leaves such links out without it. Reading the directory may itself take a descriptor,
    // so only the difference between two calls means anything.
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System).size());
}

/// A channel whose close never ends, for the bound on disconnect's cleanup.
class StuckClosingAdapter : public ChromecastSession::ChannelAdapter
{
public:
    StuckClosingAdapter()
        : _real(5s)
    {
    }
    // Connecting, listening and sending go to a real channel, so a session using this adapter
    // connects normally and only its close() gets stuck.
    QCoro::Task<void> connect(QString host, int port) override { return _real.connect(std::move(host), port); }
    EventStream<CastMessage> messageStream() const override { return _real.messageStream(); }
    void sendMessage(const QString &destinationId, const QString &namespaceName, const QString &payload) override
    {
        _real.sendMessage(destinationId, namespaceName, payload);
    }
    QCoro::Task<void> close() override
    {
        // Nothing is ever added to _never, so this wait could end only by its one-hour limit, far
        // beyond the duration of a test.
        auto never = firstEvent(_never.stream(), std::chrono::hours(1));
        co_await never;
    }

private:
    ChromecastSession::RealChannelAdapter _real;
    EventSource<bool> _never;
};

} // namespace

class TestChromecastSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QString error;
        _identity = TlsTestIdentity::make(_dir.filePath(u""_s), &error);
        QVERIFY2(_identity, qPrintable(error));
        QVERIFY2(MediaFixtures::make(_dir.path(), &error), qPrintable(error));
        QVERIFY2(MediaFixtures::makeMp4(_dir.filePath(u"film.mp4"_s), 4, &error), qPrintable(error));
        QVERIFY2(MediaFixtures::makeTs(_dir.filePath(u"recording.ts"_s), 25, &error), qPrintable(error));
        QVERIFY(_media.listen());
        // The same files thus exist twice for the tests: as local paths below _dir and as remote
        // URLs below "/media/".
        _media.serveDirectory("/media/", _dir.path());
        // A playlist that cannot be fetched, used by bothHlsAttemptsFailing().
        _media.serveBytes("/missing.m3u8", "Not Found", "text/plain", 404);

        // One TLS connection first: the TLS library opens what it keeps open for the process.
        DefaultMediaReceiverDouble warmUp;
        // Without this, descriptors opened by the TLS library on first use could look like a leak
        // in aFailedConnectLeavesNothingOpen(), which compares counts from before and after a
        // session.
        QVERIFY(warmUp.listen(*_identity));
        CastV2Channel channel(5s);
        QVERIFY(!runWithin(channel.connect(u"127.0.0.1"_s, warmUp.port()), deadline).error);
        QVERIFY(runWithin(channel.close(), deadline).finished);
    }

    void init()
    {
        failOnUnexpectedWarnings();
        _receiver = std::make_unique<DefaultMediaReceiverDouble>();
        QVERIFY(_receiver->listen(*_identity));
    }

    void cleanup() { _receiver.reset(); }

    void connectLaunchesTheDefaultMediaReceiver()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        // Attached before connect(), since the first state change to Connecting would otherwise be
        // missed.
        StreamRecorder<SessionState> states(session.stateStream());
        StreamRecorder<double> volumes(session.volumeStream());
        const auto connected = runWithin(session.connect(), deadline);
        QVERIFY(connected.finished);
        QVERIFY2(!connected.error, qPrintable(connected.errorText()));
        QCOMPARE(session.state(), SessionState::Connected);
        QCOMPARE(session.transportId(), std::optional<QString>(u"transport-1"_s));
        QVERIFY(session.isHeartbeating());
        QVERIFY(session.isListening());

        // Only the first three messages are compared, because heartbeats may already have
        // followed. The order is fixed: a connection to the receiver itself, the launch, then a
        // connection to the launched application's transport.
        QTRY_COMPARE(_receiver->receivedTypes().mid(0, 3), (QStringList {u"CONNECT"_s, u"LAUNCH"_s, u"CONNECT"_s}));
        const QList<CastReceivedMessage> sent = _receiver->received();
        QCOMPARE(sent.at(0).record.destinationId, u"receiver-0"_s);
        QCOMPARE(sent.at(0).record.namespaceName, u"urn:x-cast:com.google.cast.tp.connection"_s);
        // The text is compared as sent, key order included. "type" comes first, whereas a
        // QJsonObject would write its keys sorted and put "origin" first.
        QCOMPARE(sent.at(0).record.payloadUtf8, u"{\"type\":\"CONNECT\",\"origin\":{}}"_s);
        QCOMPARE(sent.at(1).record.destinationId, u"receiver-0"_s);
        QCOMPARE(sent.at(1).record.namespaceName, u"urn:x-cast:com.google.cast.receiver"_s);
        QCOMPARE(sent.at(1).record.payloadUtf8, u"{\"type\":\"LAUNCH\",\"appId\":\"CC1AD845\",\"requestId\":1}"_s);
        QCOMPARE(sent.at(2).record.destinationId, u"transport-1"_s);
        QCOMPARE(sent.at(2).record.namespaceName, u"urn:x-cast:com.google.cast.tp.connection"_s);
        for (const CastReceivedMessage &message : sent)
            QCOMPARE(message.record.sourceId, u"sender-0"_s);
        // The volume comes from the receiver's status and is published once during connect.
        QTRY_COMPARE(volumes.events, QList<double> {0.8});
        // The exact list also rules out repeated or intermediate states.
        QCOMPARE(states.events, (QList<SessionState> {SessionState::Connecting, SessionState::Connected}));
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    // Each row gives the statuses with which the receiver answers LAUNCH, in order, and the
    // transport id the session has to end up with.
    void onlyTheLaunchedApplicationGivesTheTransport_data()
    {
        QTest::addColumn<QList<QJsonObject>>("statuses");
        QTest::addColumn<QString>("transport");
        using R = DefaultMediaReceiverDouble;
        const QString ours = R::appId.toString();
        QTest::newRow("no applications, then ours")
            << QList<QJsonObject> {R::receiverStatus({}), R::receiverStatus({R::application(ours, u"t-1"_s, u"s-1"_s)})}
            << u"t-1"_s;
        QTest::newRow("another application, then ours")
            << QList<QJsonObject> {R::receiverStatus({R::application(u"E8C28D3C"_s, u"t-backdrop"_s, u"s-0"_s)}),
                                   R::receiverStatus({R::application(ours, u"t-1"_s, u"s-1"_s)})}
            << u"t-1"_s;
        // Our application stands second in the first status, with transport "t-x". The expected
        // "t-1" shows that the session goes by the first application listed and waits for a later
        // status when that is another one.
        QTest::newRow("another application listed first")
            << QList<QJsonObject> {R::receiverStatus({R::application(u"233637DE"_s, u"t-youtube"_s, u"s-9"_s),
                                                      R::application(ours, u"t-x"_s, u"s-x"_s)}),
                                   R::receiverStatus({R::application(ours, u"t-1"_s, u"s-1"_s)})}
            << u"t-1"_s;
        // Once a transport has been taken, a later status with "t-2" must not replace it.
        QTest::newRow("ours, then a second transport id")
            << QList<QJsonObject> {R::receiverStatus({R::application(ours, u"t-1"_s, u"s-1"_s)}),
                                   R::receiverStatus({R::application(ours, u"t-2"_s, u"s-2"_s)})}
            << u"t-1"_s;
    }

    void onlyTheLaunchedApplicationGivesTheTransport()
    {
        QFETCH(QList<QJsonObject>, statuses);
        QFETCH(QString, transport);
        _receiver->setTransportId(transport);
        _receiver->setLaunchStatuses(statuses);
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        StreamRecorder<double> volumes(session.volumeStream());
        const auto connected = runWithin(session.connect(), deadline);
        QVERIFY(connected.finished);
        QVERIFY2(!connected.error, qPrintable(connected.errorText()));
        // Every status that lists an application was read (each publishes the volume), and the first of
        // ours still holds.
        const auto listsApplications
            = [](const QJsonObject &status) { return status.value(u"status").toObject().contains(u"applications"); };
        // A status without the "applications" key publishes no volume and so is not counted.
        // Waiting for this number matters most in the last row: only after the "t-2" status has
        // been handled do the checks below prove that "t-1" was kept.
        QTRY_COMPARE(volumes.events.size(), std::count_if(statuses.cbegin(), statuses.cend(), listsApplications));
        QCOMPARE(session.transportId(), std::optional<QString>(transport));
        // One CONNECT goes to the receiver and one to the application, so a later status must not
        // cause a third.
        QTRY_COMPARE(_receiver->receivedOfType(u"CONNECT"_s).size(), 2);
        QCOMPARE(_receiver->receivedOfType(u"CONNECT"_s).at(1).record.destinationId, transport);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    // The "failure" column selects the set-up in the test. An empty "error" means that a
    // CastSocketError is expected and its text is not compared. The rows also fix a difference in
    // state: a failure at the socket leaves the session at Connecting, while a launch time-out
    // takes it to Disconnected.
    void aFailedConnectLeavesNothingOpen_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << u"refused"_s << SessionState::Connecting << QString();
        QTest::newRow("TLS failure") << u"tls"_s << SessionState::Connecting << QString();
        QTest::newRow("launch time-out, no status")
            << u"silent"_s << SessionState::Disconnected << u"Chromecast connect timed out after 3 seconds"_s;
        QTest::newRow("launch time-out, another application only")
            << u"other"_s << SessionState::Disconnected << u"Chromecast connect timed out after 3 seconds"_s;
    }

    void aFailedConnectLeavesNothingOpen()
    {
        QFETCH(QString, failure);
        QFETCH(SessionState, state);
        QFETCH(QString, error);
        // Declared here so that the server used by the "tls" row outlives the branch that starts
        // it.
        QTcpServer plain;
        quint16 port = _receiver->port();
        if (failure == u"refused"_s) {
            // The probe's scope ends with this branch, which frees the port again and leaves
            // nobody listening on it.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        } else if (failure == u"tls"_s) {
            QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
            port = plain.serverPort();
            QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
                QTcpSocket *socket = plain.nextPendingConnection();
                // Plain text in reply to the TLS client's first bytes makes the handshake fail at
                // once, without waiting for a time-out.
                QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
                    socket->write("HTTP/1.1 400 Bad Request\r\n\r\n");
                    socket->disconnectFromHost();
                });
            });
        } else if (failure == u"silent"_s) {
            // An empty list of reactions means that LAUNCH gets no answer at all.
            _receiver->scriptNext(u"LAUNCH"_s, {});
        } else {
            // Here a status does arrive, but it lists only another application, so the session
            // must keep waiting until its launch limit.
            _receiver->setLaunchStatuses({DefaultMediaReceiverDouble::receiverStatus(
                {DefaultMediaReceiverDouble::application(u"E8C28D3C"_s, u"t-backdrop"_s, u"s-0"_s)})});
        }
        // Counted when the servers are already listening and the session does not yet exist, so
        // that a lasting increase can only come from the connection attempt.
        const int descriptors = openDescriptors();
        {
            // The inner block destroys the session before the descriptors are counted again.
            ChromecastSession session(deviceAt(port), shortTimings());
            const auto outcome = runWithin(session.connect(), deadline);
            QVERIFY(outcome.finished);
            QVERIFY(outcome.error);
            if (error.isEmpty()) {
                QVERIFY_THROWS_EXCEPTION(CastSocketError, std::rethrow_exception(outcome.error));
            } else {
                QVERIFY_THROWS_EXCEPTION(TimeoutError, std::rethrow_exception(outcome.error));
                QCOMPARE(outcome.errorText(), error);
            }
            QCOMPARE(session.state(), state);
            QVERIFY(!session.isHeartbeating());
            QVERIFY(!session.isPolling());
            QVERIFY(!session.isListening());
            QVERIFY(!session.transportId());
            // The receiver saw its connection closed, and this process holds no socket for it.
            QTRY_COMPARE(_receiver->openConnectionCount(), 0);
            const int pings = _receiver->receivedOfType(u"PING"_s).size();
            // Waits three heartbeat intervals, 450 ms. A heartbeat that had survived the failed
            // connect would have raised the PING count by then.
            letTimePass(int((shortTimings().chromecastHeartbeat * 3).count()));
            QCOMPARE(_receiver->receivedOfType(u"PING"_s).size(), pings);
        }
        // Polled, because sockets may be released only when the event loop runs again. The
        // receiver lives in this process too, so its end of the connection is part of the count.
        QTRY_COMPARE(openDescriptors(), descriptors);
    }

    void theConnectTimeOutTextAtTheProductTimings()
    {
        // The texts follow the timings; these are the product's.
        ChromecastSession session(deviceAt(1), CastTimings {});
        QCOMPARE(ChromecastSession::connectTimeoutMessage(CastTimings {}),
                 u"Chromecast connect timed out after 15 seconds"_s);
        // Whole seconds are written without decimals, while a limit of 600 ms reads "0.6 seconds"
        // in aTimedOutLoadNamesItsAttempt().
        QCOMPARE(ChromecastSession::loadTimeoutMessage(CastTimings {}, u"standard"_s),
                 u"Chromecast loadMedia timed out after 15 seconds — receiver never reported a playable state "
                 "(attempt=standard)"_s);
    }

    void thePingGoesOutAndTheReceiversIsNotAnswered()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        StreamRecorder<double> volumes(session.volumeStream());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        // Three messages show that the heartbeat repeats and is not sent just once after
        // connecting.
        QTRY_VERIFY(_receiver->receivedOfType(u"PING"_s).size() >= 3);
        for (const CastReceivedMessage &ping : _receiver->receivedOfType(u"PING"_s)) {
            QCOMPARE(ping.record.destinationId, u"receiver-0"_s);
            QCOMPARE(ping.record.namespaceName, u"urn:x-cast:com.google.cast.tp.heartbeat"_s);
            QCOMPARE(ping.record.payloadUtf8, u"{\"type\":\"PING\"}"_s);
        }
        // The receiver's PING, then a status to know it has been read.
        _receiver->send(u"urn:x-cast:com.google.cast.tp.heartbeat"_s, {{u"type"_s, u"PING"_s}});
        _receiver->send(
            u"urn:x-cast:com.google.cast.receiver"_s,
            DefaultMediaReceiverDouble::receiverStatus(
                {DefaultMediaReceiverDouble::application(u"CC1AD845"_s, u"transport-1"_s, u"session-1"_s)}, 0.3));
        // Messages on one connection arrive in order, so seeing the level 0.3, which differs from
        // the initial 0.8, means that the PING sent before it has been read.
        QTRY_VERIFY(volumes.events.contains(0.3));
        QVERIFY(_receiver->receivedOfType(u"PONG"_s).isEmpty());
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    // There are two separate preconditions, each with its own message: loading needs a connection,
    // and play, pause and seek need a media session, which exists only after a load.
    void commandsBeforeTheirStepAreStateErrors_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        const QString noMedia = u"No active media session. Call loadMedia() first."_s;
        QTest::newRow("load before connect") << u"load"_s << false << u"Not connected. Call connect() first."_s;
        QTest::newRow("play before any status") << u"play"_s << true << noMedia;
        QTest::newRow("pause before any status") << u"pause"_s << true << noMedia;
        QTest::newRow("seek before any status") << u"seek"_s << true << noMedia;
    }

    void commandsBeforeTheirStepAreStateErrors()
    {
        QFETCH(QString, command);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        if (connected)
            QVERIFY(!runWithin(session.connect(), deadline).error);
        // Compared again after the command: a refused command must not put anything on the wire.
        const qsizetype before = _receiver->received().size();
        // Picks the coroutine by the row's name; any name other than "load", "play" and "pause"
        // means seek.
        QCoro::Task<void> task = command == u"load"_s ? session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false))
            : command == u"play"_s                    ? session.play()
            : command == u"pause"_s                   ? session.pause()
                                                      : session.seek(1s);
        const auto outcome = runWithin(std::move(task), deadline);
        QVERIFY(outcome.finished);
        // The error is taken from the task's outcome, so the refusal reaches whoever awaits the
        // command.
        QVERIFY_THROWS_EXCEPTION(StateError, std::rethrow_exception(outcome.error));
        QCOMPARE(outcome.errorText(), message);
        QCOMPARE(_receiver->received().size(), before);
        // In the first row the session was never connected, and disconnect() has to finish in that
        // case too.
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    // Each row scripts the receiver's reactions to one LOAD. An empty "failure" means that the
    // load has to succeed, and "states" is the full sequence of states from connect() on.
    void loadAnswers_data()
    {
        QTest::addColumn<Reactions>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<SessionState>>("states");
        using R = DefaultMediaReceiverDouble;
        using enum SessionState;
        // The suffix that the session builds from the fields of the double's error replies;
        // errorDetail() covers its format.
        const QString detail = u" [reason=INVALID_PARAMS, detailedErrorCode=104]"_s;
        const QList<SessionState> played {Connecting, Connected, Loading, Buffering, Playing};
        // An error without a requestId cannot be matched to a request and is taken as the answer
        // to the current load. The state stays at Loading, as with the other error replies below.
        QTest::newRow("LOAD_FAILED without requestId")
            << Reactions {R::loadErrorFor(u"LOAD_FAILED"_s, std::nullopt)}
            << u"Receiver returned LOAD_FAILED"_s + detail << QList<SessionState> {Connecting, Connected, Loading};
        QTest::newRow("LOAD_FAILED with its requestId")
            << Reactions {R::loadError(u"LOAD_FAILED"_s)} << u"Receiver returned LOAD_FAILED"_s + detail
            << QList<SessionState> {Connecting, Connected, Loading};
        QTest::newRow("LOAD_CANCELLED") << Reactions {R::loadError(u"LOAD_CANCELLED"_s)}
                                        << u"Receiver returned LOAD_CANCELLED"_s + detail
                                        << QList<SessionState> {Connecting, Connected, Loading};
        QTest::newRow("INVALID_REQUEST") << Reactions {R::loadError(u"INVALID_REQUEST"_s)}
                                         << u"Receiver returned INVALID_REQUEST"_s + detail
                                         << QList<SessionState> {Connecting, Connected, Loading};
        // The id 999 belongs to no request of this session, so the error is dropped and the usual
        // answer that follows completes the load.
        QTest::newRow("a LOAD_FAILED of another request is ignored")
            << Reactions {R::loadErrorFor(u"LOAD_FAILED"_s, 999), R::loadAsUsual()} << QString() << played;
        // This failure comes as a media status and not as an error reply, so the session passes
        // through Idle and the message has no detail suffix.
        QTest::newRow("IDLE with ERROR") << Reactions {R::idleStatus(u"ERROR"_s)}
                                         << u"Receiver rejected media (IDLE/ERROR)"_s
                                         << QList<SessionState> {Connecting, Connected, Loading, Idle};
        // IDLE alone does not end a load, only IDLE with the reason ERROR does. The Idle state is
        // still published, and the load goes on to Buffering and Playing.
        QTest::newRow("IDLE without a reason keeps waiting")
            << Reactions {R::idleStatus({}), R::loadAsUsual()} << QString()
            << QList<SessionState> {Connecting, Connected, Loading, Idle, Buffering, Playing};
        QTest::newRow("IDLE for another reason keeps waiting")
            << Reactions {R::idleStatus(u"INTERRUPTED"_s), R::loadAsUsual()} << QString()
            << QList<SessionState> {Connecting, Connected, Loading, Idle, Buffering, Playing};
    }

    void loadAnswers()
    {
        QFETCH(Reactions, answer);
        QFETCH(QString, failure);
        QFETCH(QList<SessionState>, states);
        // Holds for the next LOAD only.
        _receiver->scriptNext(u"LOAD"_s, answer);
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        StreamRecorder<SessionState> recorded(session.stateStream());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        const auto loaded = runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline);
        QVERIFY(loaded.finished);
        if (failure.isEmpty()) {
            QVERIFY2(!loaded.error, qPrintable(loaded.errorText()));
        } else {
            QVERIFY(loaded.error);
            QCOMPARE(failureMessage(loaded.error), failure);
        }
        // Polled, because the last states may be recorded after loadMedia() has returned.
        QTRY_COMPARE(recorded.events, states);
        // An MP4 gets a single attempt, so a failure must not lead to a second LOAD.
        QCOMPARE(_receiver->receivedOfType(u"LOAD"_s).size(), 1);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void aLoadFailedOfAnEarlierLoadIsIgnored()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        QVERIFY(!runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline).error);
        const int firstRequest = _receiver->receivedOfType(u"LOAD"_s).constFirst().payload.value(u"requestId").toInt();
        // LAUNCH carries requestId 1 as well, so the ids of loads do not continue after it. The
        // value is used below to address the stale failure to the first load.
        QCOMPARE(firstRequest, 1);
        // The second LOAD hears the first one's failure before its own answer.
        _receiver->scriptNext(u"LOAD"_s,
                              {DefaultMediaReceiverDouble::loadErrorFor(u"LOAD_FAILED"_s, firstRequest),
                               DefaultMediaReceiverDouble::loadAsUsual()});
        const auto second = runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline);
        QVERIFY(second.finished);
        QVERIFY2(!second.error, qPrintable(second.errorText()));
        QCOMPARE(_receiver->receivedOfType(u"LOAD"_s).size(), 2);
        QTRY_COMPARE(session.state(), SessionState::Playing);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void aRemoteHlsSourceIsTriedBareThenMuxed()
    {
        // Makes the first attempt fail: the receiver rejects the playlist's segments when the
        // audio is kept apart from them, and accepts them once the proxy has muxed it in.
        _receiver->setRefusesSegmentsWithoutAudio(true);
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        StreamRecorder<SessionState> states(session.stateStream());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        const auto loaded = runWithin(
            session.loadMedia(media(_media.url(u"/media/hls/master.m3u8"_s), CastMediaType::Hls, false)), deadline);
        QVERIFY(loaded.finished);
        QVERIFY2(!loaded.error, qPrintable(loaded.errorText()));

        const QList<CastReceivedMessage> loads = _receiver->receivedOfType(u"LOAD"_s);
        QCOMPARE(loads.size(), 2);
        // Read after the load: both content ids are compared with the address of the proxy that
        // served them.
        const QString base = session.proxy().baseUrl();
        const auto contentOf = [](const CastReceivedMessage &load) {
            return load.payload.value(u"media").toObject().value(u"contentId").toString();
        };
        // The first attempt passes the source through the "/stream/" route, the second goes to the
        // "/alt-audio/" route with its own master playlist.
        QVERIFY2(contentOf(loads.at(0)).startsWith(base + u"/stream/"_s), qPrintable(contentOf(loads.at(0))));
        QVERIFY2(contentOf(loads.at(1)).startsWith(base + u"/alt-audio/"_s), qPrintable(contentOf(loads.at(1))));
        QVERIFY(contentOf(loads.at(1)).endsWith(u"/master.m3u8"_s));
        for (const CastReceivedMessage &load : loads) {
            QCOMPARE(load.payload.value(u"media").toObject().value(u"contentType").toString(),
                     u"application/x-mpegURL"_s);
        }
        using enum SessionState;
        // The Idle between the two Loading entries is the rejected first attempt. It is published
        // to listeners although the load as a whole succeeds.
        QTRY_COMPARE(states.events,
                     (QList<SessionState> {Connecting, Connected, Loading, Idle, Loading, Buffering, Playing}));

        // A late status of the bare attempt's media session changes nothing.
        const qint64 current = *session.mediaSessionId();
        StreamRecorder<std::chrono::milliseconds> positions(session.positionStream());
        // The reaction is called directly, outside any script. Were its media session not compared
        // with the current one, this status would take the session from Playing to Idle.
        DefaultMediaReceiverDouble::statusOfSession(current - 1, u"IDLE"_s)(*_receiver, {});
        // Sent after the stale status and valid for the current session, so it has to be accepted
        // and give a position.
        DefaultMediaReceiverDouble::statusOfSession(current, u"PLAYING"_s)(*_receiver, {});
        QTRY_VERIFY(!positions.events.isEmpty());
        QCOMPARE(session.state(), Playing);
        QCOMPARE(session.mediaSessionId(), std::optional<qint64>(current));
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void bothHlsAttemptsFailing()
    {
        // The playlist cannot be fetched, so the plan for the muxed attempt fails with a warning.
        // Announcing it here keeps failOnUnexpectedWarnings() from failing the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^alternate-audio planning failed"_s));
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        const auto loaded
            = runWithin(session.loadMedia(media(_media.url(u"/missing.m3u8"_s), CastMediaType::Hls, false)), deadline);
        QVERIFY(loaded.finished);
        QCOMPARE(failureMessage(loaded.error), u"Receiver rejected media (IDLE/ERROR)"_s);
        // The second LOAD goes out even though planning its muxed audio has failed.
        QCOMPARE(_receiver->receivedOfType(u"LOAD"_s).size(), 2);
        QCOMPARE(session.state(), SessionState::Idle);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void aLocalHlsFileTakesOneStandardAttempt()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        const auto loaded = runWithin(
            session.loadMedia(media(_dir.filePath(u"hls/master.m3u8"_s), CastMediaType::Hls, true)), deadline);
        QVERIFY(loaded.finished);
        // Its relative entries resolve below "/file/", which serves only the playlist itself.
        QCOMPARE(failureMessage(loaded.error), u"Receiver rejected media (IDLE/ERROR)"_s);
        const QList<CastReceivedMessage> loads = _receiver->receivedOfType(u"LOAD"_s);
        // The second, muxed attempt is made for remote HLS sources only, so one LOAD is all that a
        // local playlist gets.
        QCOMPARE(loads.size(), 1);
        QVERIFY(
            loads.constFirst().payload.value(u"media").toObject().value(u"contentId").toString().contains(u"/file/"_s));
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    // "loads" is the number of attempts and "label" names the last of them, which is the one whose
    // error the caller sees.
    void aTimedOutLoadNamesItsAttempt_data()
    {
        QTest::addColumn<CastMediaType>("type");
        QTest::addColumn<int>("loads");
        QTest::addColumn<QString>("label");
        QTest::newRow("standard") << CastMediaType::Mp4 << 1 << u"standard"_s;
        QTest::newRow("remote HLS") << CastMediaType::Hls << 2 << u"muxed alt-audio + DVB stripper"_s;
    }

    void aTimedOutLoadNamesItsAttempt()
    {
        QFETCH(CastMediaType, type);
        QFETCH(int, loads);
        QFETCH(QString, label);
        // Stays in force for every LOAD, so the second attempt for remote HLS goes unanswered as
        // well.
        _receiver->scriptAlways(u"LOAD"_s, {});
        const CastTimings timings = shortTimings(600ms);
        ChromecastSession session(deviceAt(_receiver->port()), timings);
        QVERIFY(!runWithin(session.connect(), deadline).error);
        const QString url = type == CastMediaType::Hls ? _media.url(u"/media/hls/master.m3u8"_s) : mp4Url();
        const auto loaded = runWithin(session.loadMedia(media(url, type, false)), deadline);
        QVERIFY(loaded.finished);
        QCOMPARE(failureMessage(loaded.error),
                 u"Chromecast loadMedia timed out after 0.6 seconds — receiver never reported a playable state "
                 "(attempt="_s
                     + label + u')');
        QCOMPARE(_receiver->receivedOfType(u"LOAD"_s).size(), loads);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void aSecondLoadDuringALoadSendsNothing()
    {
        // The first LOAD gets no answer and stays pending until its 1500 ms limit, which leaves
        // time to start the second.
        _receiver->scriptNext(u"LOAD"_s, {});
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings(1500ms));
        QVERIFY(!runWithin(session.connect(), deadline).error);
        // Shared between the test and the capturing task, so the result can be read here while the
        // first load is still running.
        auto first = std::make_shared<TimedOutcome<void>>();
        auto running = captureInto(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), first);
        // Waits until the first LOAD has really been sent; only then does the second call fall
        // within a running load.
        QTRY_COMPARE(_receiver->receivedOfType(u"LOAD"_s).size(), 1);
        const auto second = runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline);
        QVERIFY(second.finished);
        // The second call returns at once and without an error, so its success does not mean that
        // any media was loaded.
        QVERIFY(!second.error);
        // The first load still runs into its own time-out, so the second call has not disturbed
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(first->finished, 10000);
        QVERIFY(first->error);
        QCOMPARE(_receiver->receivedOfType(u"LOAD"_s).size(), 1);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void playbackCommandsAndStatuses()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        StreamRecorder<std::chrono::milliseconds> positions(session.positionStream());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        QVERIFY(!runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline).error);
        QVERIFY(session.isPolling());
        const qint64 mediaSession = *session.mediaSessionId();

        QVERIFY(!runWithin(session.pause(), deadline).error);
        QTRY_COMPARE(session.state(), SessionState::Paused);
        // Paused, the poll goes on.
        const qsizetype polls = _receiver->receivedOfType(u"GET_STATUS"_s).size();
        // Counts from the number seen in the paused state, so polls from before the pause do not
        // help to reach the target.
        QTRY_VERIFY(_receiver->receivedOfType(u"GET_STATUS"_s).size() >= polls + 3);
        QVERIFY(!runWithin(session.seek(90250ms), deadline).error);
        QVERIFY(!runWithin(session.play(), deadline).error);
        QTRY_COMPARE(session.state(), SessionState::Playing);

        const auto lastOf = [this](const QString &type) { return _receiver->receivedOfType(type).constLast(); };
        // The requestId is read back from the message itself, so this fixes the key order and the
        // form of the values, not the number.
        QCOMPARE(lastOf(u"PAUSE"_s).record.payloadUtf8,
                 u"{\"type\":\"PAUSE\",\"mediaSessionId\":%1,\"requestId\":%2}"_s.arg(mediaSession)
                     .arg(lastOf(u"PAUSE"_s).payload.value(u"requestId").toInt()));
        const QString seek = lastOf(u"SEEK"_s).record.payloadUtf8;
        // The 90250 ms given to seek() go out as 90.25 seconds.
        QVERIFY2(seek.startsWith(u"{\"type\":\"SEEK\",\"mediaSessionId\":%1,\"currentTime\":90.25,\"requestId\":"_s.arg(
                     mediaSession)),
                 qPrintable(seek));
        // Playback commands go to the application's transport, not to "receiver-0".
        QCOMPARE(lastOf(u"PLAY"_s).record.destinationId, u"transport-1"_s);
        QCOMPARE(lastOf(u"GET_STATUS"_s).record.payloadUtf8,
                 u"{\"type\":\"GET_STATUS\",\"requestId\":%1}"_s.arg(
                     lastOf(u"GET_STATUS"_s).payload.value(u"requestId").toInt()));

        // The receiver's seconds become whole milliseconds, halves away from zero.
        QJsonObject entry {
            {u"mediaSessionId"_s, mediaSession}, {u"playerState"_s, u"PLAYING"_s}, {u"currentTime"_s, 12.3456}};
        // Silences the double's answers to the poll. Its own statuses would otherwise interfere
        // with the position and state sent by hand below.
        _receiver->scriptAlways(u"GET_STATUS"_s, {});
        _receiver->send(u"urn:x-cast:com.google.cast.media"_s,
                        {{u"type"_s, u"MEDIA_STATUS"_s}, {u"status"_s, QJsonArray {entry}}}, u"transport-1"_s, u"*"_s);
        // 12.3456 s are 12345.6 ms and become 12346; cutting off the fraction would give 12345.
        QTRY_VERIFY(positions.events.contains(12346ms));

        // IDLE ends the poll.
        entry.insert(u"playerState"_s, u"IDLE"_s);
        entry.insert(u"idleReason"_s, u"FINISHED"_s);
        _receiver->send(u"urn:x-cast:com.google.cast.media"_s,
                        {{u"type"_s, u"MEDIA_STATUS"_s}, {u"status"_s, QJsonArray {entry}}}, u"transport-1"_s, u"*"_s);
        QTRY_COMPARE(session.state(), SessionState::Idle);
        QVERIFY(!session.isPolling());
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    // An expected value of -1 means that the conversion gives no result.
    void millisecondsOfReceiverSeconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("milliseconds");
        QTest::newRow("12.3456 s") << 12.3456 << qint64(12346);
        // 0.0125 s are 12.5 ms, and the half goes up to 13.
        QTest::newRow("a half rounds up") << 0.0125 << qint64(13);
        QTest::newRow("90.25 s") << 90.25 << qint64(90250);
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("negative: none") << -1.0 << qint64(-1);
        // Multiplied by 1000 this is far beyond the range of qint64, so it has to be rejected
        // before any conversion to an integer.
        QTest::newRow("beyond any media: none") << 1e300 << qint64(-1);
    }

    void millisecondsOfReceiverSeconds()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, milliseconds);
        const auto converted = ChromecastSession::millisecondsOf(seconds);
        // Negative input gives no result, so -1 cannot be confused with a converted value.
        QCOMPARE(converted ? converted->count() : -1, milliseconds);
    }

    // The detail lists a fixed set of keys in a fixed order, whatever their order in the payload;
    // "type" and "requestId" are not among them. It starts with a space so that it can be appended
    // to a message, and is empty when no listed key has a value.
    void errorDetail_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("detail");
        QTest::newRow("none") << QByteArray(R"({"type":"LOAD_FAILED","requestId":3})") << QString();
        // The input has the keys in nearly reverse order to show that the output does not follow
        // it. 104.5 keeps its fraction, 7 is written without one, and the nested object becomes
        // compact JSON.
        QTest::newRow("every key, in order")
            << QByteArray(R"({"customData":{"a":1},"errorReason":"X","errorMessage":"bad","errorCode":7,)"
                          R"("detailedErrorCode":104.5,"reason":"INVALID_PARAMS","type":"ERROR"})")
            << u" [reason=INVALID_PARAMS, detailedErrorCode=104.5, errorCode=7, errorMessage=bad, errorReason=X, "
               "customData={\"a\":1}]"_s;
        // Null counts as absent, while other types are written out: a boolean as true, an array as
        // compact JSON.
        QTest::newRow("nulls are left out") << QByteArray(R"({"reason":null,"errorCode":true,"customData":[1,"x"]})")
                                            << u" [errorCode=true, customData=[1,\"x\"]]"_s;
    }

    void errorDetail()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, detail);
        QCOMPARE(ChromecastSession::formatErrorDetail(QJsonDocument::fromJson(payload).object()), detail);
    }

    void contentTypes()
    {
        QCOMPARE(ChromecastSession::contentTypeFor(CastMediaType::Hls), u"application/x-mpegURL"_s);
        QCOMPARE(ChromecastSession::contentTypeFor(CastMediaType::Mp4), u"video/mp4"_s);
        QCOMPARE(ChromecastSession::contentTypeFor(CastMediaType::Mkv), u"video/x-matroska"_s);
        // This is the type of the bare stream. When the proxy offers a transport stream as a
        // playlist, the receiver is told "application/x-mpegURL" instead, as
        // mediaReachesPlayingThroughTheProxy() checks.
        QCOMPARE(ChromecastSession::contentTypeFor(CastMediaType::MpegTs), u"video/mp2t"_s);
    }

    void disconnectWithoutConnectEndsDisconnected()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        const auto left = runWithin(session.disconnect(), deadline);
        QVERIFY(left.finished);
        QVERIFY2(!left.error, qPrintable(left.errorText()));
        QCOMPARE(session.state(), SessionState::Disconnected);
        // Disconnecting must not open a connection just to say goodbye.
        QCOMPARE(_receiver->connectionCount(), 0);
    }

    void losingTheSocketLeadsToDisconnected()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        QVERIFY(!runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline).error);
        // The receiver hangs up during playback, so the session has to notice the loss by itself,
        // with heartbeat and poll both running.
        _receiver->closeConnection();
        QTRY_COMPARE(session.state(), SessionState::Disconnected);
        QVERIFY(!session.isHeartbeating());
        QVERIFY(!session.isPolling());
        QVERIFY(!session.transportId());
        QVERIFY(!session.mediaSessionId());
        // Still called after the loss. The proxy is checked only after this call, while the
        // connection's timers and ids have to be gone before it.
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
        QVERIFY(!session.proxy().isRunning());
    }

    void aSocketClosedDuringALoad()
    {
        // The receiver answers LOAD by closing the connection, so neither a status nor an error
        // reply will ever come.
        _receiver->scriptNext(u"LOAD"_s, {CastReceiverDouble::close()});
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings(800ms));
        QVERIFY(!runWithin(session.connect(), deadline).error);
        const auto loaded = runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline);
        QVERIFY(loaded.finished);
        // The connection is gone at once; the LOAD ends by its own time-out.
        QCOMPARE(session.state(), SessionState::Disconnected);
        // The caller gets the time-out text and not a socket error, since losing the connection
        // does not end the pending load.
        QCOMPARE(failureMessage(loaded.error),
                 ChromecastSession::loadTimeoutMessage(shortTimings(800ms), u"standard"_s));
        QVERIFY(!session.isHeartbeating());
        QVERIFY(!session.transportId());
        // A further load is refused: the receiver is not connected any more.
        const auto again = runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline);
        QVERIFY(again.finished);
        QCOMPARE(again.errorText(), u"Not connected. Call connect() first."_s);
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void disconnectClosesBothConnections()
    {
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        QVERIFY(!runWithin(session.loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline).error);
        const auto left = runWithin(session.disconnect(), deadline);
        QVERIFY(left.finished);
        QVERIFY(!left.error);
        QCOMPARE(session.state(), SessionState::Disconnected);
        QTRY_COMPARE(_receiver->receivedOfType(u"CLOSE"_s).size(), 2);
        const QList<CastReceivedMessage> closes = _receiver->receivedOfType(u"CLOSE"_s);
        // The connections are closed in the reverse of the order in which they were opened: the
        // application's transport first, then the receiver itself.
        QCOMPARE(closes.at(0).record.destinationId, u"transport-1"_s);
        QCOMPARE(closes.at(1).record.destinationId, u"receiver-0"_s);
        for (const CastReceivedMessage &close : closes)
            QCOMPARE(close.record.namespaceName, u"urn:x-cast:com.google.cast.tp.connection"_s);
        // Neither the media nor the receiver is stopped: that is the receiver's affair.
        QVERIFY(_receiver->receivedOfType(u"STOP"_s).isEmpty());
        // Both CLOSE messages have arrived before this, so the socket is closed only after they
        // have been sent.
        QTRY_COMPARE(_receiver->openConnectionCount(), 0);
        QVERIFY(!session.proxy().isRunning());
        QVERIFY(!session.isHeartbeating());
        QVERIFY(!session.isPolling());
        QVERIFY(!session.isListening());
    }

    void disconnectCleanupIsBounded()
    {
        CastTimings timings = shortTimings();
        // Far below the test's 10 s limit and the adapter's one hour, so a disconnect() that
        // finishes can only have given up waiting for the channel.
        timings.chromecastDisconnectCleanup = 200ms;
        ChromecastSession session(deviceAt(_receiver->port()), timings, std::make_unique<StuckClosingAdapter>());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        // The channel never finishes closing; disconnect still ends.
        const auto left = runWithin(session.disconnect(), 10s);
        QVERIFY(left.finished);
        QVERIFY(!left.error);
        QCOMPARE(session.state(), SessionState::Disconnected);
    }

    // Each row names a source, how it is given, and what the receiver should be told: the proxy
    // route and the content type. "realDuration" says whether the session may publish the duration
    // that the receiver reports.
    void mediaReachesPlayingThroughTheProxy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("local");
        QTest::addColumn<CastMediaType>("type");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("realDuration");
        QTest::addColumn<bool>("refusesSegmentsWithoutAudio");
        QTest::newRow("local MP4") << u"film.mp4"_s << true << CastMediaType::Mp4 << u"/file/"_s << u"video/mp4"_s
                                   << true << false;
        QTest::newRow("local TS, as a generated playlist of its segments")
            << u"recording.ts"_s << true << CastMediaType::MpegTs << u"/synthetic/"_s << u"application/x-mpegURL"_s
            << true << false;
        QTest::newRow("remote MP4") << u"film.mp4"_s << false << CastMediaType::Mp4 << u"/stream/"_s << u"video/mp4"_s
                                    << true << false;
        QTest::newRow("remote TS, wrapped in a playlist")
            << u"recording.ts"_s << false << CastMediaType::MpegTs << u"/synthetic/"_s << u"application/x-mpegURL"_s
            << false << false;
        QTest::newRow("remote HLS") << u"hls/master.m3u8"_s << false << CastMediaType::Hls << u"/stream/"_s
                                    << u"application/x-mpegURL"_s << true << false;
        // The same source as in the row above. Only the receiver's refusal of segments without
        // audio moves the final load from "/stream/" to "/alt-audio/".
        QTest::newRow("remote HLS, its alternate audio muxed")
            << u"hls/master.m3u8"_s << false << CastMediaType::Hls << u"/alt-audio/"_s << u"application/x-mpegURL"_s
            << true << true;
    }

    void mediaReachesPlayingThroughTheProxy()
    {
        QFETCH(QString, source);
        QFETCH(bool, local);
        QFETCH(CastMediaType, type);
        QFETCH(QString, route);
        QFETCH(QString, contentType);
        QFETCH(bool, realDuration);
        QFETCH(bool, refusesSegmentsWithoutAudio);
        _receiver->setRefusesSegmentsWithoutAudio(refusesSegmentsWithoutAudio);
        ChromecastSession session(deviceAt(_receiver->port()), shortTimings());
        StreamRecorder<std::chrono::milliseconds> durations(session.durationStream());
        QVERIFY(!runWithin(session.connect(), deadline).error);
        // Both kinds lead to the same file: "film.mp4" is either a path in _dir or a URL below
        // "/media/".
        const QString url = local ? _dir.filePath(source) : _media.url(u"/media/"_s + source);
        const auto loaded = runWithin(session.loadMedia(media(url, type, local)), deadline);
        QVERIFY(loaded.finished);
        QVERIFY2(!loaded.error, qPrintable(loaded.errorText() + u" / "_s + _receiver->loadFault()));
        QCOMPARE(session.state(), SessionState::Playing);

        // This is the content of the last LOAD, so for a source that took two attempts it shows
        // the one that succeeded.
        QVERIFY2(_receiver->contentId().startsWith(session.proxy().baseUrl() + route),
                 qPrintable(_receiver->contentId()));
        QCOMPARE(_receiver->contentType(), contentType);
        QVERIFY(!_receiver->fetches().isEmpty());
        // Every request of the receiver has to go to the proxy, never to the media's own address.
        // Status 206 is the answer to a range request.
        for (const ReceiverFetch &fetch : _receiver->fetches()) {
            QVERIFY2(fetch.status == 200 || fetch.status == 206, qPrintable(fetch.url));
            QVERIFY2(fetch.url.startsWith(session.proxy().baseUrl()), qPrintable(fetch.url));
            QVERIFY(fetch.bytes > 0);
        }
        // A playlist alone plays nothing: at least one fetch is for the playlist and one for a
        // segment.
        if (type == CastMediaType::Hls || type == CastMediaType::MpegTs)
            QVERIFY(_receiver->fetches().size() >= 2);
        QVERIFY(_receiver->probedDuration() > 0);
        if (realDuration) {
            QTRY_VERIFY(!durations.events.isEmpty());
            // The probed duration is in seconds and is rounded to the nearest millisecond, so 4.0
            // s would have to appear as 4000.
            QCOMPARE(session.lastDuration().count(), std::llround(_receiver->probedDuration() * 1000));
        } else {
            // The wrapper's claim: ffprobe reads the playlist's 99999 s.
            QVERIFY(_receiver->probedDuration() > 99000);
            // An absent event proves something only after statuses had a chance to bring one,
            // hence the wait for two polls.
            QTRY_VERIFY(_receiver->receivedOfType(u"GET_STATUS"_s).size() >= 2);
            QVERIFY(durations.events.isEmpty());
            // Zero stands for a duration that is not known; the wrapper's made-up length must not
            // be shown as real.
            QCOMPARE(session.lastDuration(), 0ms);
        }
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
    }

    void throughTheEngineFacade()
    {
        // The manager gets no providers because the device is passed to connect() directly. The
        // factory returns null for a protocol that it does not handle.
        CastService service(std::make_unique<DiscoveryManager>(QList<std::shared_ptr<DeviceDiscoveryProvider>> {}),
                            [](const CastDevice &device) -> std::shared_ptr<CastSession> {
                                if (device.protocol() != CastProtocol::Chromecast)
                                    return nullptr;
                                return std::make_shared<ChromecastSession>(device, shortTimings());
                            });
        const CastDevice device = discoverReceiver();
        const auto connected = runWithin(service.connect(device), deadline);
        QVERIFY(connected.finished);
        QVERIFY2(!connected.error, qPrintable(connected.errorText()));
        const std::shared_ptr<CastSession> session = *connected.value;
        QCOMPARE(service.currentSession(), session);
        // From here on the session is used only through the CastSession interface, as a caller of
        // the engine sees it.
        QVERIFY(!runWithin(session->loadMedia(media(mp4Url(), CastMediaType::Mp4, false)), deadline).error);
        QCOMPARE(session->state(), SessionState::Playing);
        QVERIFY(!runWithin(session->pause(), deadline).error);
        QTRY_COMPARE(session->state(), SessionState::Paused);
        QVERIFY(!runWithin(session->play(), deadline).error);
        QTRY_COMPARE(session->state(), SessionState::Playing);
        QVERIFY(!runWithin(session->seek(2s), deadline).error);
        QTRY_VERIFY(!_receiver->receivedOfType(u"SEEK"_s).isEmpty());
        // Compared with "at least", because the receiver is playing and its position moves on
        // after the seek.
        QTRY_VERIFY(_receiver->currentTime() >= 2.0);

        // Disposing of the service has to end the session in the same way as its own disconnect():
        // both CLOSE messages in order, then the socket.
        const auto left = runWithin(service.dispose(), deadline);
        QVERIFY(left.finished);
        QVERIFY(!left.error);
        QCOMPARE(session->state(), SessionState::Disconnected);
        QTRY_COMPARE(_receiver->receivedOfType(u"CLOSE"_s).size(), 2);
        QCOMPARE(_receiver->receivedOfType(u"CLOSE"_s).at(0).record.destinationId, u"transport-1"_s);
        QCOMPARE(_receiver->receivedOfType(u"CLOSE"_s).at(1).record.destinationId, u"receiver-0"_s);
        QTRY_COMPARE(_receiver->openConnectionCount(), 0);
    }

    // Starts the double as a separate process and connects to the port that it prints, so the
    // program's own start-up and output are tested along with the protocol.
    void theReceiverDoubleProgramServesAChromecast()
    {
        const QString path = qEnvironmentVariable("RECEIVER_DOUBLE_PROGRAM");
        QVERIFY2(!path.isEmpty(), "RECEIVER_DOUBLE_PROGRAM names no program: run the test through ctest");
        QProcess program;
        program.start(path, {});
        QVERIFY(program.waitForStarted(5000));
        QMap<QString, QString> printed;
        const auto readPorts = [&program, &printed] {
            // canReadLine() is true only for a complete line, so half a line stays buffered until
            // the next call.
            while (program.canReadLine()) {
                const QString line = QString::fromUtf8(program.readLine()).trimmed();
                // Splits at the first "=" only: "chromecast-port=8009" gives the key
                // "chromecast-port" and the value "8009", and any further "=" stays in the value.
                printed.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
            }
            return printed.contains(u"chromecast-port"_s);
        };
        // readPorts is called again on each try and adds to the same map, so the port may come on
        // any line and after a slow start.
        QTRY_VERIFY_WITH_TIMEOUT(readPorts(), 30000);
        ChromecastSession session(deviceAt(quint16(printed.value(u"chromecast-port"_s).toUInt())), shortTimings());
        const auto connected = runWithin(session.connect(), deadline);
        QVERIFY(connected.finished);
        QVERIFY2(!connected.error, qPrintable(connected.errorText()));
        QCOMPARE(session.transportId(), std::optional<QString>(u"transport-1"_s));
        QVERIFY(runWithin(session.disconnect(), deadline).finished);
        // The program is ended from here and waited for, so that the QProcess is not destroyed
        // while its process is still running.
        program.kill();
        QVERIFY(program.waitForFinished(5000));
    }

private:
    QString mp4Url() const { return _media.url(u"/media/film.mp4"_s); }

    /// The receiver as discovery reports it. The engine's mDNS discovery is not part of this build yet,
    /// so the device is the one ChromecastDiscoveryProvider makes of the double's announcement.
    CastDevice discoverReceiver() const { return deviceAt(_receiver->port()); }

    // Declared first and so destroyed last: the served files exist until _media and the receiver
    // are gone.
    QTemporaryDir _dir;
    std::optional<TlsTestIdentity> _identity;
    RemoteMediaDouble _media;
    // The only one of these members that is replaced for each test. The directory, the identity
    // and the media server are shared, so tests must leave them unchanged.
    std::unique_ptr<DefaultMediaReceiverDouble> _receiver;
};

REELMONDE_GUILESS_TEST_CASE(TestChromecastSession)
#include "test_chromecast_session.moc"
