/*
 * Exercises CastV2Channel over TLS on the loopback interface against a CastReceiverDouble:
 * connecting, framing, delivery to listeners, and closing. init() gives each test a fresh
 * receiver, which listens with the one TLS identity made in initTestCase(). A typical test
 * connects, waits until the receiver has counted the connection, attaches StreamRecorders to
 * messageStream(), then sends from one side and polls the other. Connects and closes run through
 * runWithin, whose outcome holds either completion or the stored exception, so failures can be
 * inspected after the fact. Peers that do not speak TLS are played by PlainPeer, with a bare
 * QSslSocket as the reference for what they cause.
 */
#include "cast_engine/core/state_error.h"
#include "cast_engine/core/timeout_error.h"
#include "cast_engine/protocols/chromecast/cast_frame_error.h"
#include "cast_engine/protocols/chromecast/cast_socket_error.h"
#include "cast_engine/protocols/chromecast/cast_v2_channel.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "doubles/cast/cast_receiver_double.h"
#include "doubles/cast/tls_test_identity.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Outer limit for runWithin. It stays above the channels' own limits of 5 s and 300 ms, so a
// connect that hangs is ended by the channel's time-out and not by this one.
constexpr auto deadline = 10s;

// Rethrows the stored exception and names the first handler that matches, so a test can compare
// kinds as strings and a mismatch prints both names. Handlers are tried from top to bottom: a type
// derived from another one in the list has to stand before it. The pointer must not be null,
// because std::rethrow_exception requires an exception.
QString exceptionKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CastSocketError &) {
        return u"CastSocketError"_s;
    } catch (const TimeoutError &) {
        return u"TimeoutError"_s;
    } catch (const CastFrameError &) {
        return u"CastFrameError"_s;
    } catch (const StateError &) {
        return u"StateError"_s;
    } catch (...) {
        return u"other"_s;
    }
}

/// What a bare TLS client gets from the same peer, for comparison.
std::pair<QAbstractSocket::SocketError, QString> bareClientFailure(quint16 port)
{
    QSslSocket socket;
    // The certificate is not verified, so an error seen here comes from the connection or the
    // handshake and not from an unknown issuer.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    bool failed = false;
    // Connected before the connection attempt starts, so an error raised early is not missed.
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [&failed] { failed = true; });
    socket.connectToHostEncrypted(u"127.0.0.1"_s, port);
    // The fallback pair matches neither expected error code, so a peer that causes no failure
    // makes the caller's comparison fail with a readable text.
    if (!waitFor([&failed] { return failed; }, 5000))
        return {QAbstractSocket::UnknownSocketError, u"no failure within 5 s"_s};
    return {socket.error(), socket.errorString()};
}

/// A TCP peer that accepts and then either writes `greeting` or stays silent.
class PlainPeer : public QObject
{
public:
    explicit PlainPeer(QByteArray greeting)
        : _greeting(std::move(greeting))
    {
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it returns null.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                // As a child of the peer the socket is deleted along with it, so the connection
                // can stay open for the peer's whole life.
                socket->setParent(this);
                // With an empty greeting no handler is attached: TCP connects, but a client
                // waiting for a TLS answer never gets one.
                if (!_greeting.isEmpty()) {
                    // The greeting waits for the client's first bytes, so a TLS client gets plain
                    // text as the reply to its handshake.
                    QObject::connect(socket, &QIODevice::readyRead, socket, [socket, this] {
                        socket->readAll();
                        socket->write(_greeting);
                        // Closes only after the pending greeting has been written, so the client
                        // sees the text and not just a lost connection.
                        socket->disconnectFromHost();
                    });
                }
            }
        });
    }
    // Port 0 lets the system pick a free port, so port() gives a usable number only after this has
    // succeeded.
    bool listen() { return _server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return _server.serverPort(); }

private:
    QTcpServer _server;
    QByteArray _greeting;
};

} // namespace

// Qt Test runs each private slot as a test, apart from the set-up and clean-up slots and those
// ending in _data. The latter supply rows, and the test of the same name runs once per row with
// init() and cleanup() around each run. Since Q_OBJECT stands in a .cpp file, the .moc include at
// the end is required.
class TestCastV2Channel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. If a check fails here, Qt Test runs none of them, which is why
    // init() can dereference _identity without testing it.
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QString error;
        _identity = TlsTestIdentity::make(_dir.path(), &error);
        QVERIFY2(_identity, qPrintable(error));
    }

    void init()
    {
        // Comes before the receiver is created, so that warnings from its start-up count as well.
        failOnUnexpectedWarnings();
        _receiver = std::make_unique<CastReceiverDouble>();
        QVERIFY(_receiver->listen(*_identity));
    }

    void cleanup() { _receiver.reset(); }

    void connectsAndSendsOneFramePerMessage()
    {
        CastV2Channel channel(5s);
        const auto connected = runWithin(channel.connect(u"127.0.0.1"_s, _receiver->port()), deadline);
        QVERIFY(connected.finished);
        QVERIFY2(!connected.error, qPrintable(connected.errorText()));
        QVERIFY(channel.isConnected());
        // The two ends complete the connection independently, so the receiver's count is polled
        // here instead of being read once.
        QTRY_COMPARE(_receiver->connectionCount(), 1);

        // The title holds characters of 2, 3 and 4 bytes in UTF-8, which makes the payload 5 bytes
        // longer than its QString length. A length taken from the QString would therefore produce
        // a wrong frame.
        const QString payload = u"{\"type\":\"LOAD\",\"title\":\"Amélie – 🎬\"}"_s;
        channel.sendMessage(u"transport-1"_s, CastEndpoints::mediaNamespace.toString(), payload);
        channel.sendMessage(u"receiver-0"_s, CastEndpoints::heartbeatNamespace.toString(), u"{\"type\":\"PING\"}"_s);
        QTRY_COMPARE(_receiver->received().size(), 2);

        const CastReceivedMessage first = _receiver->received().constFirst();
        // Compares the raw bytes: what sendMessage() puts on the wire must equal what the static
        // builders give for the same arguments.
        QCOMPARE(first.frame,
                 CastV2Channel::frameMessage(
                     CastV2Channel::buildMessage(u"transport-1"_s, CastEndpoints::mediaNamespace.toString(), payload)));
        // Six bits are set, as many as there are fields compared below. Since protocolVersion and
        // payloadType are both 0, the value checks alone could not tell a written zero from an
        // absent field.
        QCOMPARE(first.record.presentFields, 0b1111110u);
        QCOMPARE(first.record.protocolVersion, 0u);
        QCOMPARE(first.record.sourceId, u"sender-0"_s);
        QCOMPARE(first.record.destinationId, u"transport-1"_s);
        QCOMPARE(first.record.namespaceName, CastEndpoints::mediaNamespace.toString());
        QCOMPARE(first.record.payloadType, 0u);
        QCOMPARE(first.record.payloadUtf8, payload);
        QCOMPARE(_receiver->received().at(1).type, u"PING"_s);
        QVERIFY(runWithin(channel.close(), deadline).finished);
    }

    void connectFailuresReachTheCallerUnchanged_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<int>("socketError");
        // A port that was just free: refused.
        QTest::newRow("refused") << QByteArray() << int(QAbstractSocket::ConnectionRefusedError);
        // A plain HTTP server where TLS was expected.
        QTest::newRow("TLS failure") << QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
                                     << int(QAbstractSocket::SslHandshakeFailedError);
    }

    // Lets a bare QSslSocket and the channel fail against the same port and demands the same error
    // code and text from both, so the channel may not reword or replace what the socket reports.
    // The bare client goes first and confirms that the row causes the failure it is meant to.
    void connectFailuresReachTheCallerUnchanged()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(int, socketError);
        quint16 port = 0;
        // Declared outside the branch so that the peer is still listening when both clients
        // connect.
        std::unique_ptr<PlainPeer> peer;
        if (greeting.isEmpty()) {
            // The probe is destroyed at the end of this branch, which leaves a known port without
            // a listener.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        } else {
            peer = std::make_unique<PlainPeer>(greeting);
            QVERIFY(peer->listen());
            port = peer->port();
        }
        const auto [bareError, bareText] = bareClientFailure(port);
        QCOMPARE(int(bareError), socketError);

        CastV2Channel channel(5s);
        const auto outcome = runWithin(channel.connect(u"127.0.0.1"_s, port), deadline);
        QVERIFY(outcome.finished);
        QVERIFY(outcome.error);
        QCOMPARE(exceptionKind(outcome.error), u"CastSocketError"_s);
        try {
            // Rethrown to reach the error's own fields. The comparison above has already fixed the
            // type, so one handler is enough.
            std::rethrow_exception(outcome.error);
        } catch (const CastSocketError &error) {
            QCOMPARE(int(error.socketError()), socketError);
            QCOMPARE(error.message(), bareText);
        }
        QVERIFY(!channel.isConnected());
        // After a failed connect the channel behaves like one that was never connected.
        QVERIFY_THROWS_EXCEPTION(StateError, channel.messageStream());
    }

    // The TCP connection itself succeeds, so this passes only if the 300 ms limit also covers the
    // TLS handshake.
    void aSilentPeerTimesOut()
    {
        PlainPeer silent {QByteArray()};
        QVERIFY(silent.listen());
        CastV2Channel channel(300ms);
        const auto outcome = runWithin(channel.connect(u"127.0.0.1"_s, silent.port()), deadline);
        QVERIFY(outcome.finished);
        QCOMPARE(exceptionKind(outcome.error), u"TimeoutError"_s);
        QCOMPARE(outcome.errorText(), u"TLS connection to 127.0.0.1:%1 timed out after 300 ms"_s.arg(silent.port()));
        QVERIFY(!channel.isConnected());
    }

    void messagesReachEveryListenerInArrivalOrder()
    {
        CastV2Channel channel(5s);
        QVERIFY(!runWithin(channel.connect(u"127.0.0.1"_s, _receiver->port()), deadline).error);
        QTRY_COMPARE(_receiver->connectionCount(), 1);
        // Both recorders attach before anything is sent, because the stream does not replay
        // earlier messages to a new listener.
        StreamRecorder<CastMessage> first(channel.messageStream());
        StreamRecorder<CastMessage> second(channel.messageStream());

        // Three messages: two in one write, the third split over two writes.
        const auto frame = [](const QString &type) {
            CastWireMessage record;
            record.sourceId = u"receiver-0"_s;
            record.destinationId = u"sender-0"_s;
            record.namespaceName = CastEndpoints::receiverNamespace.toString();
            record.payloadUtf8 = u"{\"type\":\""_s + type + u"\"}"_s;
            return CastWireCodec::frame(CastWireCodec::encode(record));
        };
        const QByteArray third = frame(u"C"_s);
        // A frame starts with a 4-byte length, so the first 5 bytes of the third one hold that
        // length and a single byte of its body. The channel has to keep both until the rest
        // arrives.
        _receiver->sendBytes(frame(u"A"_s) + frame(u"B"_s) + third.left(5));
        // Waiting for A and B keeps the two writes apart. Sent back to back, they could arrive in
        // one read and the split would go untested.
        QTRY_COMPARE(first.events.size(), 2);
        _receiver->sendBytes(third.mid(5));
        QTRY_COMPARE(first.events.size(), 3);
        QTRY_COMPARE(second.events.size(), 3);
        for (const StreamRecorder<CastMessage> *recorder : {&first, &second}) {
            QStringList payloads;
            for (const CastMessage &message : recorder->events)
                payloads.append(payloadTextOf(message));
            QCOMPARE(payloads, (QStringList {u"{\"type\":\"A\"}"_s, u"{\"type\":\"B\"}"_s, u"{\"type\":\"C\"}"_s}));
            QCOMPARE(namespaceOf(recorder->events.constFirst()), CastEndpoints::receiverNamespace.toString());
            QCOMPARE(recorder->events.constFirst().source_id(), std::string("receiver-0"));
            QVERIFY(recorder->errors.isEmpty());
        }

        // A late listener hears only what arrives after it.
        StreamRecorder<CastMessage> late(channel.messageStream());
        _receiver->sendBytes(frame(u"D"_s));
        QTRY_COMPARE(first.events.size(), 4);
        QTRY_COMPARE(late.events.size(), 1);
        QCOMPARE(payloadTextOf(late.events.constFirst()), u"{\"type\":\"D\"}"_s);
        QVERIFY(runWithin(channel.close(), deadline).finished);
    }

    void aRefusedFrameEndsTheStreamWithAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The announced length is one byte above the limit, but only 4096 bytes follow. The
        // refusal therefore has to come from the length alone, since a channel waiting for the
        // whole body would never report it.
        QTest::newRow("oversized") << CastV2Channel::writeLength(65537) + QByteArray(4096, 'x')
                                   << u"Cast frame of 65537 bytes exceeds the limit of 65536 bytes"_s;
        // Here the length agrees with the bytes sent, so the frame is complete and the error comes
        // from decoding its body.
        QTest::newRow("broken") << CastV2Channel::writeLength(3) + QByteArray::fromHex("12107a")
                                << u"Cast frame of 3 bytes does not decode as a CastMessage"_s;
    }

    void aRefusedFrameEndsTheStreamWithAnError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        CastV2Channel channel(5s);
        QVERIFY(!runWithin(channel.connect(u"127.0.0.1"_s, _receiver->port()), deadline).error);
        QTRY_COMPARE(_receiver->connectionCount(), 1);
        StreamRecorder<CastMessage> recorder(channel.messageStream());
        // A valid frame goes first to show that messages ahead of the refused one are still
        // delivered: the recorder ends with one event and one error.
        _receiver->sendText(CastEndpoints::heartbeatNamespace.toString(), u"{\"type\":\"PING\"}"_s);
        _receiver->sendBytes(bytes);
        QTRY_VERIFY(recorder.ended());
        QCOMPARE(recorder.events.size(), 1);
        QCOMPARE(recorder.errors, QStringList {error});
        // The channel reads nothing more: its connection is closed.
        QTRY_COMPARE(_receiver->openConnectionCount(), 0);
        // Sending still does not fail, and close ends it all.
        channel.sendMessage(u"receiver-0"_s, CastEndpoints::heartbeatNamespace.toString(), u"{}"_s);
        QVERIFY(runWithin(channel.close(), deadline).finished);
        QVERIFY(!channel.isConnected());
    }

    // A status followed at once by the receiver's close: the message must still be delivered
    // before the stream ends, and a close by the other side does not count as an error.
    void theReceiverClosingEndsTheStreamWithoutError()
    {
        CastV2Channel channel(5s);
        QVERIFY(!runWithin(channel.connect(u"127.0.0.1"_s, _receiver->port()), deadline).error);
        QTRY_COMPARE(_receiver->connectionCount(), 1);
        StreamRecorder<CastMessage> recorder(channel.messageStream());
        _receiver->sendText(CastEndpoints::receiverNamespace.toString(), u"{\"type\":\"RECEIVER_STATUS\"}"_s);
        _receiver->closeConnection();
        QTRY_VERIFY(recorder.ended());
        QCOMPARE(recorder.events.size(), 1);
        QVERIFY(recorder.errors.isEmpty());
        QVERIFY(runWithin(channel.close(), deadline).finished);
    }

    void closeEndsEveryListenersStream()
    {
        CastV2Channel channel(5s);
        QVERIFY(!runWithin(channel.connect(u"127.0.0.1"_s, _receiver->port()), deadline).error);
        QTRY_COMPARE(_receiver->connectionCount(), 1);
        StreamRecorder<CastMessage> first(channel.messageStream());
        StreamRecorder<CastMessage> second(channel.messageStream());
        // Queued just before close, it still reaches the receiver.
        channel.sendMessage(u"receiver-0"_s, CastEndpoints::connectionNamespace.toString(), u"{\"type\":\"CLOSE\"}"_s);
        const auto closed = runWithin(channel.close(), deadline);
        QVERIFY(closed.finished);
        QVERIFY(!closed.error);
        QVERIFY(!channel.isConnected());
        QTRY_VERIFY(first.ended());
        QTRY_VERIFY(second.ended());
        QVERIFY(first.errors.isEmpty());
        QTRY_COMPARE(_receiver->receivedTypes(), QStringList {u"CLOSE"_s});
        QTRY_COMPARE(_receiver->openConnectionCount(), 0);
        // A second close is harmless.
        QVERIFY(runWithin(channel.close(), deadline).finished);
    }

    // The rows combine two situations, before connect() and after close(), with two calls,
    // sendMessage() and messageStream().
    void unconnectedUseIsAStateError_data()
    {
        QTest::addColumn<bool>("afterClose");
        QTest::addColumn<bool>("send");
        QTest::newRow("send before connect") << false << true;
        QTest::newRow("stream before connect") << false << false;
        QTest::newRow("send after close") << true << true;
        QTest::newRow("stream after close") << true << false;
    }

    void unconnectedUseIsAStateError()
    {
        QFETCH(bool, afterClose);
        QFETCH(bool, send);
        CastV2Channel channel(5s);
        if (afterClose) {
            QVERIFY(!runWithin(channel.connect(u"127.0.0.1"_s, _receiver->port()), deadline).error);
            QVERIFY(runWithin(channel.close(), deadline).finished);
        }
        try {
            if (send)
                channel.sendMessage(u"receiver-0"_s, CastEndpoints::heartbeatNamespace.toString(), u"{}"_s);
            else
                channel.messageStream();
            // Reached only when the call above has not thrown.
            QFAIL("no state error");
        } catch (const StateError &error) {
            // The same text is expected in all rows, so a closed channel is reported no
            // differently from one never connected.
            QCOMPARE(error.message(), u"Not connected. Call connect() first."_s);
        }
    }

private:
    // Declared first and so destroyed last: the directory outlives the identity made in it and the
    // receiver that uses it.
    QTemporaryDir _dir;
    std::optional<TlsTestIdentity> _identity;
    std::unique_ptr<CastReceiverDouble> _receiver;
};

REELMONDE_GUILESS_TEST_CASE(TestCastV2Channel)
#include "test_cast_v2_channel.moc"
