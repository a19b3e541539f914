/*
 * Exercises the core cast types without a real receiver: text and JSON forms, event streams, the
 * session state machine and the guard that runs one load at a time. Stream deliveries are queued,
 * so a test adds events, checks that nothing has arrived yet, calls drain() and then reads what a
 * StreamRecorder kept. Coroutine results come back through runToEnd, which spins a nested event
 * loop and hands over a value or an error. The transition tests compare the machine with a table
 * written out here, after walking it to the starting state by legal moves.
 */
#include "cast_engine/core/cast_device.h"
#include "cast_engine/core/cast_exception.h"
#include "cast_engine/core/cast_session.h"
#include "cast_engine/core/cast_timings.h"
#include "cast_engine/core/event_stream.h"
#include "cast_engine/core/first_event.h"
#include "cast_engine/core/media_load_failed_exception.h"
#include "cast_engine/core/needs_pairing_exception.h"
#include "cast_engine/core/protocol_exception.h"
#include "cast_engine/core/session_state_machine.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "cast_engine/test_printers.h"
#include "support/test_case.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace cast_engine;
using namespace std::chrono_literals;

namespace {

// Runs every queued delivery, including those queued by the deliveries themselves.
void drain()
{
    // The passes are repeated so that an event posted by a handler is followed up as well. Nothing
    // here waits: a timer with a real interval still needs a running event loop, so tests that
    // depend on time use runToEnd instead.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents();
}

// Serves as both axes of the transition matrix, so eight states make 64 rows. A state that is
// missing here is not covered by that test.
const QList<SessionState> allStates {SessionState::Disconnected, SessionState::Connecting, SessionState::Connected,
                                     SessionState::Loading,      SessionState::Playing,    SessionState::Paused,
                                     SessionState::Buffering,    SessionState::Idle};

// The transitions the product allows besides disconnected, row by row.
bool allowedByTable(SessionState from, SessionState to)
{
    using enum SessionState;
    // A pair with the same state on both sides is left out, so Playing to Playing counts as not
    // allowed. That matches canTransitionTo, although transitionTo treats such a move as a silent
    // no-op.
    static const QMap<SessionState, QList<SessionState>> rows {
        {Disconnected, {Connecting}},
        {Connecting, {Connected}},
        {Connected, {Loading}},
        {Loading, {Playing, Buffering, Paused, Idle}},
        {Playing, {Paused, Buffering, Idle, Loading}},
        {Paused, {Playing, Idle, Loading}},
        {Buffering, {Playing, Loading, Paused}},
        {Idle, {Loading, Buffering, Playing, Paused}},
    };
    // Disconnected can be entered from anywhere, itself included, so it is settled before the
    // lookup. Otherwise a pair counts only if its row lists it: Paused to Buffering gives false,
    // while Buffering to Paused gives true.
    return to == Disconnected || rows.value(from).contains(to);
}

// A machine in the given state, reached through allowed moves.
std::unique_ptr<SessionStateMachine> machineIn(SessionState state)
{
    using enum SessionState;
    // A new machine starts out disconnected, and transitionTo throws on a move that is not
    // allowed. The walk therefore has to pass through the connection states in order and cannot
    // jump straight to the target.
    auto machine = std::make_unique<SessionStateMachine>();
    // Collects the steps before taking them. For Playing the list becomes Connecting, Connected,
    // Loading, Playing; for Connected it stops at Connecting, Connected.
    QList<SessionState> path;
    if (state != Disconnected)
        path << Connecting;
    if (state != Disconnected && state != Connecting)
        path << Connected;
    if (state != Disconnected && state != Connecting && state != Connected)
        path << Loading;
    // Adds the target unless the walk already ends on it. Playing, Paused, Buffering and Idle can
    // all be entered from Loading, so one more step is enough. The emptiness test comes first
    // because constLast() must not be called on an empty list; that case is Disconnected, whose
    // single step changes nothing.
    if (path.isEmpty() || path.constLast() != state)
        path << state;
    // The const view keeps the range loop from detaching the Qt list.
    for (const SessionState step : std::as_const(path))
        machine->transitionTo(step);
    return machine;
}

// Protocol and port are fixed, so the devices compared in a test differ only in the arguments
// spelled out there.
CastDevice device(const QString &id, const QString &name, const QString &address, QMap<QString, QString> metadata = {})
{
    return CastDevice(id, name, CastProtocol::Chromecast, QHostAddress(address), 8009, std::move(metadata));
}

// Selects how runLoad() finishes: a normal return, a MediaLoadFailedException, or a plain
// CastException. The last two are kept apart because FailedLoad::IdleWhenRefused reacts to the
// first kind of failure and not to the other.
enum class LoadEnd { Plays, Refused, OtherFailure };

// A connected session whose load is only the shared guard around a step that enters loading (or fails
// before it does), waits a turn as a receiver would, and ends as told.
class GuardedLoadSession final : public CastSession
{
public:
    using CastSession::FailedLoad;

    // The three arguments make up one row of the guard's test table: what the guard should do with
    // a failed load, how the load ends, and whether it reaches Loading before that.
    GuardedLoadSession(FailedLoad failed, LoadEnd end, bool entersLoading)
        : CastSession(
            CastDevice(u"s"_s, u"Session"_s, CastProtocol::Chromecast, QHostAddress(u"192.168.1.20"_s), 8009, {}))
        , _failed(failed)
        , _end(end)
        , _entersLoading(entersLoading)
    {
        // connect() does nothing in this class, so the constructor makes both moves itself.
        // Connecting cannot be skipped, because Connected is not allowed straight from
        // Disconnected, and Loading needs Connected.
        transitionTo(SessionState::Connecting);
        transitionTo(SessionState::Connected);
    }

    QCoro::Task<void> connect() override { co_return; }
    QCoro::Task<void> loadMedia(CastMedia) override
    {
        // The load is handed over as a callable and not as a task. A QCoro task starts running as
        // soon as its function is called, so passing runLoad() itself would begin the load before
        // the guard had a say.
        auto loading = loadOneAtATime([this] { return runLoad(); }, _failed);
        co_await loading;
    }
    QCoro::Task<void> play() override { co_return; }
    QCoro::Task<void> pause() override { co_return; }
    QCoro::Task<void> seek(std::chrono::milliseconds) override { co_return; }

protected:
    QCoro::Task<void> doDisconnect() override { co_return; }

private:
    QCoro::Task<void> runLoad()
    {
        // When this is false the failure strikes while the session is still Connected, which is
        // the case where the guard must not move it to Idle.
        if (_entersLoading)
            transitionTo(SessionState::Loading);
        // Suspends the load, so whatever follows happens on a later turn of the event loop and a
        // failure reaches the guard through the awaited task, not during the call to loadMedia.
        co_await QCoro::sleepFor(1ms);
        if (_end == LoadEnd::Refused)
            throw MediaLoadFailedException(u"Receiver returned LOAD_FAILED"_s);
        // With LoadEnd::Plays neither branch throws and the coroutine simply ends. Nothing moves
        // the session on to Playing, so such a load leaves it in Loading.
        if (_end == LoadEnd::OtherFailure)
            throw CastException(u"socket closed"_s);
    }

    FailedLoad _failed;
    LoadEnd _end;
    bool _entersLoading;
};

} // namespace

class TestCastEngineCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Makes a test fail on whatever warning Qt logs while it runs. Qt Test clears the pattern when
    // a test function ends, so it has to be set again in init().
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    // Deliveries still in the queue run here, so they cannot turn up in the middle of the next
    // test.
    void cleanup() { drain(); }

    // The text forms are computed while the table is being built, so textForms() has only two
    // strings to compare.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chromecast") << textForm(CastProtocol::Chromecast) << u"CastProtocol.chromecast"_s;
        QTest::newRow("airplay") << textForm(CastProtocol::Airplay) << u"CastProtocol.airplay"_s;
        QTest::newRow("dlna") << textForm(CastProtocol::Dlna) << u"CastProtocol.dlna"_s;
        QTest::newRow("dlna plain") << plainName(CastProtocol::Dlna) << u"dlna"_s;
        QTest::newRow("hls") << textForm(CastMediaType::Hls) << u"CastMediaType.hls"_s;
        QTest::newRow("mpegTs") << textForm(CastMediaType::MpegTs) << u"CastMediaType.mpegTs"_s;
        QTest::newRow("buffering") << textForm(SessionState::Buffering) << u"SessionState.buffering"_s;
        QTest::newRow("disconnected") << textForm(SessionState::Disconnected) << u"SessionState.disconnected"_s;
        QTest::newRow("cast") << CastException(u"boom"_s).toString() << u"CastException: boom"_s;
        // Only the protocol exception puts its own name and the protocol in front of the text. The
        // pairing and load failures below keep the CastException prefix of their base, so their
        // text alone does not tell them apart.
        QTest::newRow("protocol") << ProtocolException(CastProtocol::Dlna, u"SOAP 500"_s).toString()
                                  << u"ProtocolException(dlna): SOAP 500"_s;
        QTest::newRow("pairing") << NeedsPairingException(u"pair first"_s).toString() << u"CastException: pair first"_s;
        QTest::newRow("load failed") << MediaLoadFailedException(u"IDLE/ERROR"_s).toString()
                                     << u"CastException: IDLE/ERROR"_s;
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void exceptionsCarryTheirTextAndFamily()
    {
        // Catching by a reference to the base shows that the type belongs to the CastException
        // family and that its own text survives: message() is the bare text, while what() carries
        // the prefix with the protocol.
        try {
            throw ProtocolException(CastProtocol::Chromecast, u"bad reply"_s);
        } catch (const CastException &e) {
            QCOMPARE(e.message(), u"bad reply"_s);
            QCOMPARE(QString::fromUtf8(e.what()), u"ProtocolException(chromecast): bad reply"_s);
            // The downcast is valid because the object thrown just above is known to be a
            // ProtocolException.
            QCOMPARE(static_cast<const ProtocolException &>(e).protocol(), CastProtocol::Chromecast);
        }
    }

    void devicesAreEqualByIdOnly()
    {
        const auto a = device(u"id-1"_s, u"Living room"_s, u"192.168.1.20"_s);
        // Name, address and metadata all differ from the first device and only the id is shared,
        // so equality can rest on nothing else. The third device is the reverse: the same name and
        // address under another id.
        const auto renamed = device(u"id-1"_s, u"Kitchen"_s, u"192.168.1.99"_s, {{u"md"_s, u"x"_s}});
        const auto other = device(u"id-2"_s, u"Living room"_s, u"192.168.1.20"_s);
        QCOMPARE(a, renamed);
        // Devices that compare equal must also hash alike, or a QHash or QSet would hold the same
        // device twice.
        QCOMPARE(qHash(a), qHash(renamed));
        QVERIFY(a != other);
    }

    void deviceJsonAndText()
    {
        // The address is an IPv4 one wrapped in IPv6 form. Both the JSON and the text are expected
        // to show it as plain 192.168.1.20.
        const CastDevice tv(u"uuid:42"_s, u"TV"_s, CastProtocol::Dlna, QHostAddress(u"::ffff:192.168.1.20"_s), 49152,
                            {{u"modelName"_s, u"Bravia"_s}});
        // QJsonObject keeps its keys sorted, so the compact text has a fixed order and can be
        // compared as a whole.
        QCOMPARE(
            QJsonDocument(tv.toJson()).toJson(QJsonDocument::Compact),
            R"({"address":"192.168.1.20","id":"uuid:42","metadata":{"modelName":"Bravia"},"name":"TV","port":49152,"protocol":"dlna"})");
        QCOMPARE(tv.toString(), u"CastDevice(TV, CastProtocol.dlna, 192.168.1.20:49152)"_s);

        // A device without metadata still writes the key, with an empty object as its value, so a
        // reader need not handle a missing field.
        const QJsonValue metadata = device(u"a"_s, u"b"_s, u"10.0.0.2"_s).toJson().value(u"metadata"_s);
        QVERIFY(metadata.isObject());
        QVERIFY(metadata.toObject().isEmpty());
    }

    void streamDeliversInALaterTurnInOrder()
    {
        EventSource<int> source;
        StreamRecorder<int> first(source.stream());
        StreamRecorder<int> second(source.stream());
        // Everything is queued before the first delivery, including the close. The 3 added after
        // the close is dropped without an exception.
        source.add(1);
        source.addError(std::make_exception_ptr(std::runtime_error("lost")));
        source.add(2);
        source.close();
        source.add(3);
        QVERIFY(first.events.isEmpty());
        QVERIFY(!first.ended());

        drain();
        // Both listeners get the full sequence. The error does not end the stream, as 2 still
        // arrives after it; only the close does, once, and it leaves the subscription inactive.
        for (const auto *recorder : {&first, &second}) {
            QCOMPARE(recorder->events, QList<int>({1, 2}));
            QCOMPARE(recorder->errors, QStringList {u"lost"_s});
            QCOMPARE(recorder->ends, 1);
            QVERIFY(!recorder->subscription.isActive());
        }
        QVERIFY(source.isClosed());
    }

    void lateListenerSeesOnlyLaterEvents()
    {
        EventSource<int> source;
        StreamRecorder<int> early(source.stream());
        source.add(1);
        // Not yet delivered to anyone, but added before this listener came.
        StreamRecorder<int> late(source.stream());
        // The early listener gets 1 and 2, the late one only 2: what a listener hears depends on
        // when the event was added, not on when it is delivered.
        source.add(2);
        drain();
        QCOMPARE(early.events, QList<int>({1, 2}));
        QCOMPARE(late.events, QList<int> {2});

        source.close();
        drain();
        // Subscribing to a closed stream is allowed. The newcomer gets no old events, only the
        // end, and even that arrives on a later turn and not inside the subscribe call.
        StreamRecorder<int> afterEnd(source.stream());
        QVERIFY(!afterEnd.ended());
        drain();
        QVERIFY(afterEnd.events.isEmpty());
        QCOMPARE(afterEnd.ends, 1);
    }

    void cancelStopsQueuedEvents()
    {
        EventSource<int> source;
        auto dropped = std::make_unique<StreamRecorder<int>>(source.stream());
        StreamRecorder<int> kept(source.stream());
        source.add(1);
        // Event 1 is already queued for this recorder, yet it must not arrive: cancelling takes
        // effect on pending deliveries too, while the other listener still gets both events.
        dropped->subscription.cancel();
        source.add(2);
        drain();
        QVERIFY(dropped->events.isEmpty());
        QCOMPARE(kept.events, QList<int>({1, 2}));
        QVERIFY(source.hasListener());

        // Destroying the recorder (and with it the subscription) before delivery must not call into it.
        source.add(3);
        dropped.reset();
        // Event 3 is still queued for this listener when it cancels, so its list stays at 1 and 2
        // after the drain.
        kept.subscription.cancel();
        QVERIFY(!source.hasListener());
        drain();
        QCOMPARE(kept.events, QList<int>({1, 2}));
    }

    void listenerCancellingInsideItsHandlerHearsNoMore()
    {
        EventSource<int> source;
        QList<int> seen;
        // Declared before it is assigned, because the handler refers to it by name in order to
        // cancel itself.
        Subscription subscription;
        subscription = source.stream().subscribe([&](int value) {
            seen.append(value);
            subscription.cancel();
        });
        // Both events are queued before the handler first runs. It cancels while handling 1, so 2
        // has to be dropped although it was already on its way.
        source.add(1);
        source.add(2);
        drain();
        QCOMPARE(seen, QList<int> {1});
    }

    void handlersMayChangeTheStreamTheyListenTo()
    {
        EventSource<int> source;
        QList<int> seen;
        std::unique_ptr<StreamRecorder<int>> joined;
        // Subscribes a second listener and adds an event from within a delivery, then closes the
        // source from the next one. Handling 1 creates the joined recorder and queues 2; handling
        // 2 closes the stream. The joined recorder therefore sees 2 and the end, but not 1.
        Subscription subscription = source.stream().subscribe([&](int value) {
            seen.append(value);
            if (value == 1) {
                joined = std::make_unique<StreamRecorder<int>>(source.stream());
                source.add(2);
            } else {
                source.close();
            }
        });
        source.add(1);
        drain();
        QCOMPARE(seen, QList<int>({1, 2}));
        QCOMPARE(joined->events, QList<int> {2});
        QCOMPARE(joined->ends, 1);
        QVERIFY(!subscription.isActive());
    }

    void destroyingTheSourceEndsTheStream()
    {
        auto source = std::make_unique<EventSource<QString>>();
        StreamRecorder<QString> recorder(source->stream());
        source->add(u"last"_s);
        // The source goes away while its event is still queued. The event must arrive all the
        // same, followed by one end.
        source.reset();
        drain();
        QCOMPARE(recorder.events, QStringList {u"last"_s});
        QCOMPARE(recorder.ends, 1);

        // A default-constructed stream has no source behind it and behaves like one that has
        // already ended, so a listener is not left waiting.
        StreamRecorder<QString> ofDefault {EventStream<QString>()};
        drain();
        QCOMPARE(ofDefault.ends, 1);
    }

    void singleListenerStreamKeepsEarlyEventsForItsListener()
    {
        // Unlike the broadcast kind, this stream holds events back until its listener comes, so 1,
        // 2 and the close are all kept for a subscription made afterwards.
        EventSource<int> source(StreamKind::SingleListener);
        source.add(1);
        source.add(2);
        source.close();
        StreamRecorder<int> recorder(source.stream());
        QVERIFY(recorder.events.isEmpty());
        drain();
        QCOMPARE(recorder.events, QList<int>({1, 2}));
        QCOMPARE(recorder.ends, 1);
        // One subscription is the limit for good: a second attempt throws even though the first
        // listener has already seen the end.
        QVERIFY_THROWS_EXCEPTION(StateError, (void)source.stream().subscribe([](int) {}));
    }

    void aSingleListenerStreamIsAbandonedOnlyWhenItsListenerCancels()
    {
        EventSource<int> source(StreamKind::SingleListener);
        // A stream that nobody has subscribed to yet is not abandoned; its listener may still
        // come.
        QVERIFY(!source.isAbandoned());
        auto recorder = std::make_unique<StreamRecorder<int>>(source.stream());
        QVERIFY(!source.isAbandoned());
        recorder->subscription.cancel();
        QVERIFY(source.isAbandoned());

        // Running to the end is not the same as walking away, so a finished stream does not count
        // as abandoned. Neither does a broadcast stream whose only listener cancels, since others
        // may still join.
        EventSource<int> ended(StreamKind::SingleListener);
        StreamRecorder<int> toTheEnd(ended.stream());
        ended.close();
        drain();
        QVERIFY(!ended.isAbandoned());
        EventSource<int> broadcast;
        StreamRecorder<int> left(broadcast.stream());
        left.subscription.cancel();
        QVERIFY(!broadcast.isAbandoned());
    }

    void firstEventWaitsForAnAcceptedEvent()
    {
        EventSource<int> source;
        source.add(10);
        // The call itself subscribes, before the task is awaited, which is why the values added
        // next are seen. 10 came too early and is even, 2 is even, so 3 is the first match and 5
        // is not used.
        auto task = firstEvent<int>(source.stream(), 5s, [](int value) { return value % 2 == 1; });
        source.add(2);
        source.add(3);
        source.add(5);
        const auto outcome = runToEnd(std::move(task));
        // The outer optional says that the task returned without throwing, and the inner one holds
        // the event it found.
        QCOMPARE(outcome.value, std::optional<std::optional<int>>(3));
        // Once it has its event, firstEvent must let go of the stream.
        QVERIFY(!source.hasListener());
    }

    void firstEventEndsWithoutAnEvent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("time-out") << u"wait"_s << QString();
        QTest::newRow("end of stream") << u"close"_s << QString();
        QTest::newRow("stream error") << u"error"_s << u"socket lost"_s;
    }
    void firstEventEndsWithoutAnEvent()
    {
        QFETCH(QString, how);
        QFETCH(QString, expectedError);
        EventSource<int> source;
        // Only the time-out row gets the short limit. The other two get five seconds, so that
        // normally the close or the error ends the wait.
        auto task = firstEvent<int>(source.stream(), how == u"wait"_s ? 20ms : 5s, [](int value) { return value > 0; });
        // The filter rejects -1, so this event must not satisfy the wait in any of the rows.
        source.add(-1);
        if (how == u"close"_s)
            source.close();
        if (how == u"error"_s)
            source.addError(std::make_exception_ptr(std::runtime_error("socket lost")));
        const auto outcome = runToEnd(std::move(task));
        QCOMPARE(outcome.errorText(), expectedError);
        // Running out of time and reaching the end of the stream are ordinary results: the outer
        // optional is set and the inner one is empty. Only an error on the stream comes out as an
        // exception.
        if (expectedError.isEmpty())
            QCOMPARE(outcome.value, std::optional<std::optional<int>>(std::optional<int>()));
        QVERIFY(!source.hasListener());
    }

    void transitionMatrix_data()
    {
        QTest::addColumn<SessionState>("from");
        QTest::addColumn<SessionState>("to");
        for (const SessionState from : allStates) {
            for (const SessionState to : allStates)
                QTest::addRow("%s -> %s", qPrintable(plainName(from)), qPrintable(plainName(to))) << from << to;
        }
    }
    void transitionMatrix()
    {
        QFETCH(SessionState, from);
        QFETCH(SessionState, to);
        const auto machine = machineIn(from);
        // Delivers the changes made on the way to the starting state, so the recorder created next
        // begins with an empty queue.
        drain();
        StreamRecorder<SessionState> recorder(machine->stateStream());
        const bool allowed = allowedByTable(from, to);
        QCOMPARE(machine->canTransitionTo(to), allowed);

        // Moving to the current state is accepted quietly and reports nothing, even though
        // canTransitionTo answers false for most of these pairs.
        if (from == to) {
            machine->transitionTo(to);
            drain();
            QCOMPARE(machine->state(), from);
            QVERIFY(recorder.events.isEmpty());
        } else if (allowed) {
            machine->transitionTo(to);
            // The state changes inside the call, but listeners hear of it on a later turn. A
            // handler may therefore run when the machine has already moved on.
            QCOMPARE(machine->state(), to);
            QVERIFY(recorder.events.isEmpty());
            drain();
            QCOMPARE(recorder.events, QList<SessionState> {to});
        } else {
            try {
                machine->transitionTo(to);
                // QFAIL returns from the test function and does not throw here, so the catch below
                // cannot mistake it for the refusal.
                QFAIL("the refused transition did not raise");
            } catch (const StateError &e) {
                QCOMPARE(e.message(), u"Invalid transition from "_s + textForm(from) + u" to "_s + textForm(to));
            }
            // A refused move must leave no trace: the state stays as it was and no event is
            // queued.
            drain();
            QCOMPARE(machine->state(), from);
            QVERIFY(recorder.events.isEmpty());
        }
    }

    void stateChangesArriveInOrderAndNotToLateListeners()
    {
        using enum SessionState;
        SessionStateMachine machine;
        StreamRecorder<SessionState> early(machine.stateStream());
        // Seven allowed moves are made without a drain in between, so intermediate states must be
        // queued one by one and not merged into the last.
        for (const SessionState step : {Connecting, Connected, Loading, Buffering, Playing, Paused, Idle})
            machine.transitionTo(step);
        // Joins after the machine has reached Idle but before anything is delivered. It is not
        // told the current state and has to ask state() for it; the first change it hears is
        // Disconnected.
        StreamRecorder<SessionState> late(machine.stateStream());
        drain();
        QCOMPARE(early.events, QList<SessionState>({Connecting, Connected, Loading, Buffering, Playing, Paused, Idle}));
        QVERIFY(late.events.isEmpty());
        machine.transitionTo(Disconnected);
        drain();
        QCOMPARE(late.events, QList<SessionState> {Disconnected});
    }

    void aFailedLoadLeavesTheStateTheGuardSays_data()
    {
        using Failed = GuardedLoadSession::FailedLoad;
        QTest::addColumn<Failed>("failed");
        QTest::addColumn<LoadEnd>("end");
        QTest::addColumn<bool>("entersLoading");
        QTest::addColumn<SessionState>("state");
        using enum SessionState;
        // With Idle the kind of failure does not matter, only whether the load had reached
        // Loading. IdleWhenRefused leaves other failures in Loading, and AsReported leaves the
        // state alone even after a refusal.
        QTest::newRow("a refused load goes idle") << Failed::Idle << LoadEnd::Refused << true << Idle;
        QTest::newRow("any failed load goes idle") << Failed::Idle << LoadEnd::OtherFailure << true << Idle;
        QTest::newRow("a load that failed before loading stays connected")
            << Failed::Idle << LoadEnd::OtherFailure << false << Connected;
        QTest::newRow("a load that plays keeps its state") << Failed::Idle << LoadEnd::Plays << true << Loading;
        QTest::newRow("refused, where only refusals go idle")
            << Failed::IdleWhenRefused << LoadEnd::Refused << true << Idle;
        QTest::newRow("another failure, where only refusals go idle")
            << Failed::IdleWhenRefused << LoadEnd::OtherFailure << true << Loading;
        QTest::newRow("refused, as the receiver reported") << Failed::AsReported << LoadEnd::Refused << true << Loading;
    }

    void aFailedLoadLeavesTheStateTheGuardSays()
    {
        QFETCH(GuardedLoadSession::FailedLoad, failed);
        QFETCH(LoadEnd, end);
        QFETCH(bool, entersLoading);
        GuardedLoadSession session(failed, end, entersLoading);
        const TaskOutcome<void> first = runToEnd(session.loadMedia({}));
        // Whatever the guard does to the state, the failure itself still has to reach the caller
        // of loadMedia.
        QCOMPARE(bool(first.error), end != LoadEnd::Plays);
        // QTEST compares with the column of that name in the current row.
        QTEST(session.state(), "state");
        // The guard is free again: the next load runs and ends the same way.
        const TaskOutcome<void> second = runToEnd(session.loadMedia({}));
        QCOMPARE(bool(second.error), end != LoadEnd::Plays);
    }

    void timingDefaults()
    {
        // Pins the defaults of a CastTimings built without arguments; changing one of them means
        // changing its line here. Durations compare by length, so seconds and milliseconds can be
        // mixed freely.
        const CastTimings timings;
        QCOMPARE(timings.discoveryRound, 15s);
        QCOMPARE(timings.mdnsSearch, 15s);
        QCOMPARE(timings.mdnsLookup, 5s);
        QCOMPARE(timings.mdnsRoundPause, 2s);
        QCOMPARE(timings.mdnsRecordWait, 3s);
        QCOMPARE(timings.ssdpSearch, 15s);
        QCOMPARE(timings.ssdpResend, 500ms);
        QCOMPARE(timings.dlnaDescriptionTimeout, 5s);
        QCOMPARE(timings.castTlsConnectTimeout, 5s);
        QCOMPARE(timings.chromecastLaunchTimeout, 15s);
        QCOMPARE(timings.chromecastLoadTimeout, 15s);
        QCOMPARE(timings.chromecastDisconnectCleanup, 3s);
        QCOMPARE(timings.chromecastHeartbeat, 5s);
        QCOMPARE(timings.chromecastStatusPoll, 1s);
        QCOMPARE(timings.airplayPlaybackPoll, 1s);
        QCOMPARE(timings.airplayRequestTimeout, 10s);
        QCOMPARE(timings.dlnaPoll, 1s);
        QCOMPARE(timings.dlnaSoapTimeout, 10s);
        QCOMPARE(timings.dlnaStoppedGrace, 10s);
    }
};

// The moc output included below is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
REELMONDE_GUILESS_TEST_CASE(TestCastEngineCore)
#include "test_cast_engine_core.moc"
