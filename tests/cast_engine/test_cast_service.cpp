/*
 * Checks device discovery, the session base class and the service that ties the two together,
 * using fake providers and fake sessions. Fixture builds a DiscoveryManager over the fakes, and a
 * test then reports devices by hand, drains the queue and compares the merged lists a recorder has
 * kept. The providers write their start, stop and dispose calls into one shared log, which makes
 * the order across providers visible. Service tests move the manager out of the fixture but go on
 * using its fakes, while SessionFactory keeps the sessions it made so that their calls can be
 * counted later.
 */
#include "cast_engine/core/cast_service.h"
#include "cast_engine/core/discovery_manager.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/task_outcome.h"
#include "cast_engine/test_printers.h"
#include "doubles/fake_cast_session.h"
#include "doubles/fake_discovery_provider.h"
#include "support/test_case.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace cast_engine;
using namespace std::chrono_literals;

using DeviceList = QList<CastDevice>;

namespace {

// Several passes are made because a provider's report is delivered in one turn and the merged list
// it leads to may be queued for another.
void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents();
}

// The name falls back to the id when none is given, so most tests need to spell out only an id.
CastDevice device(const QString &id, CastProtocol protocol = CastProtocol::Chromecast,
                  const QString &address = u"192.168.1.20"_s, QMap<QString, QString> metadata = {},
                  const QString &name = {})
{
    return CastDevice(id, name.isEmpty() ? id : name, protocol, QHostAddress(address), 8009, std::move(metadata));
}

QStringList ids(const DeviceList &devices)
{
    QStringList result;
    for (const CastDevice &device : devices)
        result.append(device.id());
    return result;
}

// Reduces the recorded lists to ids, so one comparison covers how many lists were sent, what they
// held and in which order.
QList<QStringList> idLists(const QList<DeviceList> &lists)
{
    QList<QStringList> result;
    for (const DeviceList &list : lists)
        result.append(ids(list));
    return result;
}

// Holds a local address detection back until open() is called.
class AddressGate : public QObject
{
    Q_OBJECT

public:
    void open(const QString &address)
    {
        // The address is stored before the signal goes out, because the coroutine that the signal
        // wakes reads it back through address().
        _address = address;
        Q_EMIT opened();
    }
    const QString &address() const { return _address; }

Q_SIGNALS:
    void opened();

private:
    QString _address;
};

// The gate is held by a QPointer, which turns null if the object is destroyed. It is tested again
// after the wait, and a gate that has gone yields no address.
QCoro::Task<std::optional<QString>> addressBehindGate(QPointer<AddressGate> gate)
{
    co_await qCoro(gate.data(), &AddressGate::opened);
    co_return gate ? std::optional<QString>(gate->address()) : std::nullopt;
}

QCoro::Task<std::optional<QString>> noAddress()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> failingDetection()
{
    throw std::runtime_error("no interfaces");
    // This line cannot be reached, but it is what makes the function a coroutine. The exception is
    // therefore stored in the task and appears when the task is awaited, and not at the moment the
    // detector is called.
    co_return std::nullopt;
}

// The fakes are shared between this struct and the manager, so a test can still drive them after
// moving the manager into a service. The log is declared first and so destroyed last, since the
// providers hold a pointer to it.
struct Fixture
{
    // The default detector finds no address, so a test that does not care about this host sees no
    // device dropped because of it.
    explicit Fixture(QList<CastProtocol> protocols, CastTimings timings = {},
                     DiscoveryManager::LocalAddressDetector detector = noAddress)
    {
        QList<std::shared_ptr<DeviceDiscoveryProvider>> list;
        for (const CastProtocol protocol : protocols) {
            auto provider = std::make_shared<FakeDiscoveryProvider>(protocol, &log);
            providers.append(provider);
            list.append(provider);
        }
        manager = std::make_unique<DiscoveryManager>(list, timings, std::move(detector));
    }

    // The index is the position in the protocol list given to the constructor.
    FakeDiscoveryProvider &provider(int index) { return *providers.at(index); }

    QStringList log;
    QList<std::shared_ptr<FakeDiscoveryProvider>> providers;
    std::unique_ptr<DiscoveryManager> manager;
};

// Builds FakeCastSessions and remembers them in creation order.
struct SessionFactory
{
    // The function captures this object, so the factory has to outlive the service that uses it.
    // The tests declare it before the service for that reason.
    CastService::SessionFactory function()
    {
        return [this](const CastDevice &device) -> std::shared_ptr<CastSession> {
            // A null session stands for a protocol that has no session type, which the service has
            // to turn into an error.
            if (device.protocol() == CastProtocol::Airplay)
                return nullptr;
            auto session = std::make_shared<FakeCastSession>(device);
            // An id without an entry gives a null string, which leaves the fake to connect
            // normally.
            session->connectFailure = failures.value(device.id());
            // Keeping a reference lets a test inspect a session after the service has let go of
            // it.
            made.append(session);
            return session;
        };
    }

    QMap<QString, QString> failures;
    QList<std::shared_ptr<FakeCastSession>> made;
};

} // namespace

class TestCastService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void cleanup() { drain(); }

    void noProvidersEndAtOnce()
    {
        Fixture fixture({});
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        // With nothing to search, the round ends on the next drain and does not wait for its
        // timer. No list is sent, not even an empty one.
        drain();
        QVERIFY(merged.events.isEmpty());
        QCOMPARE(merged.ends, 1);
    }

    void providersStartWithTheRoundLength()
    {
        CastTimings timings;
        timings.discoveryRound = 1234ms;
        Fixture fixture({CastProtocol::Chromecast, CastProtocol::Dlna}, timings);
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        // Both searches have begun by the time startDiscovery returns, in the order of the
        // provider list; no drain is needed before this check.
        QCOMPARE(fixture.log, QStringList({u"start:chromecast"_s, u"start:dlna"_s}));
        QCOMPARE(fixture.provider(0).lastTimeout, 1234ms);
        QCOMPARE(fixture.provider(1).lastTimeout, 1234ms);
    }

    void listsFollowTheOrderOfFirstReport()
    {
        Fixture fixture({CastProtocol::Chromecast, CastProtocol::Dlna});
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        // The second provider reports first, so tv takes the first place and keeps it when cc1 and
        // cc2 arrive. The order follows the reports and not the position of the provider.
        fixture.provider(1).report({device(u"tv"_s, CastProtocol::Dlna)});
        drain();
        fixture.provider(0).report({device(u"cc1"_s)});
        drain();
        fixture.provider(0).report({device(u"cc1"_s), device(u"cc2"_s)});
        drain();
        // A provider forgets a device only by reporting a list without it.
        fixture.provider(1).report({});
        drain();
        // Each report produces a full list, not a difference. The last one, after the empty
        // report, has lost tv while the others keep their places.
        QCOMPARE(
            idLists(merged.events),
            QList<QStringList>({{u"tv"_s}, {u"tv"_s, u"cc1"_s}, {u"tv"_s, u"cc1"_s, u"cc2"_s}, {u"cc1"_s, u"cc2"_s}}));
    }

    void firstReportOfAnIdWins()
    {
        Fixture fixture({CastProtocol::Chromecast, CastProtocol::Dlna});
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        fixture.provider(1).report({device(u"same"_s, CastProtocol::Dlna, u"10.0.0.9"_s, {}, u"From DLNA"_s)});
        drain();
        // The same id now comes twice within one report and was already known from the other
        // provider. Both newcomers lose to the entry seen first, whose name stays.
        fixture.provider(0).report({device(u"same"_s, CastProtocol::Chromecast, u"10.0.0.9"_s, {}, u"From mDNS"_s),
                                    device(u"same"_s, CastProtocol::Chromecast, u"10.0.0.9"_s, {}, u"Twice"_s)});
        drain();
        // The second report still causes a list to be sent, even though its content is the same as
        // before.
        QCOMPARE(merged.events.size(), 2);
        QCOMPARE(merged.events.constLast().size(), 1);
        QCOMPARE(merged.events.constLast().constFirst().name(), u"From DLNA"_s);
    }

    void firstReportOfAnIdWinsEvenWhenFiltered()
    {
        Fixture fixture({CastProtocol::Airplay, CastProtocol::Dlna});
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        fixture.provider(0).report(
            {device(u"shared-id"_s, CastProtocol::Airplay, u"10.0.0.4"_s, {{u"model"_s, u"MacBookPro16,1"_s}})});
        drain();
        fixture.provider(1).report({device(u"shared-id"_s, CastProtocol::Dlna, u"10.0.0.5"_s)});
        drain();
        // Two lists are sent and both are empty. The dropped computer still holds the id, so the
        // DLNA entry with that id cannot take its place and show the same machine under another
        // protocol.
        QCOMPARE(idLists(merged.events), QList<QStringList>({{}, {}}));
    }

    void airPlayComputersAreDropped_data()
    {
        QTest::addColumn<CastProtocol>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("kept");
        QTest::newRow("MacBook") << CastProtocol::Airplay << u"MacBookPro16,1"_s << false;
        QTest::newRow("iMac") << CastProtocol::Airplay << u"iMac21,1"_s << false;
        QTest::newRow("Mac Pro") << CastProtocol::Airplay << u"MacPro7,1"_s << false;
        QTest::newRow("Mac mini") << CastProtocol::Airplay << u"Macmini9,1"_s << false;
        // The match is for the letters mac anywhere in the model, in either case, so even XMACHINE
        // is dropped. Apple TV models do not contain them.
        QTest::newRow("any mac, any case") << CastProtocol::Airplay << u"XMACHINE"_s << false;
        QTest::newRow("Apple TV") << CastProtocol::Airplay << u"AppleTV6,2"_s << true;
        QTest::newRow("AirPlay without model") << CastProtocol::Airplay << QString() << true;
        // The filter looks at AirPlay devices only; the same letters in the model of another
        // protocol are no reason to drop it.
        QTest::newRow("Chromecast named mac") << CastProtocol::Chromecast << u"Macbook Cast"_s << true;
        QTest::newRow("DLNA named mac") << CastProtocol::Dlna << u"iMac"_s << true;
    }
    void airPlayComputersAreDropped()
    {
        QFETCH(CastProtocol, protocol);
        QFETCH(QString, model);
        QFETCH(bool, kept);
        Fixture fixture({protocol});
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        QMap<QString, QString> metadata;
        // A null model means that the key is missing altogether, which is a different case from a
        // model with empty text.
        if (!model.isNull())
            metadata.insert(u"model"_s, model);
        fixture.provider(0).report({device(u"d"_s, protocol, u"10.0.0.4"_s, metadata)});
        drain();
        // A list is sent even when its only device was filtered out.
        QCOMPARE(merged.events.size(), 1);
        QCOMPARE(merged.events.constFirst().size(), kept ? 1 : 0);
    }

    void selfAddressIsDroppedOnlyOnceDetected()
    {
        // Declared before the fixture because the detector holds a reference to it, and so it is
        // destroyed after the manager.
        AddressGate gate;
        Fixture fixture({CastProtocol::Dlna}, {}, [&gate] { return addressBehindGate(&gate); });
        const auto self = device(u"this-pc"_s, CastProtocol::Dlna, u"192.168.1.5"_s);
        const auto tv = device(u"tv"_s, CastProtocol::Dlna, u"192.168.1.20"_s);
        {
            StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
            // Detection is still waiting at the gate. Lists are not held back for it, so this host
            // appears in the first one.
            fixture.provider(0).report({self, tv});
            drain();
            // Finding the address does not send a new list by itself. Only the next report is
            // filtered with it, which is why two lists are expected and not three.
            gate.open(u"192.168.1.5"_s);
            fixture.provider(0).report({self, tv});
            drain();
            QCOMPARE(idLists(merged.events), QList<QStringList>({{u"this-pc"_s, u"tv"_s}, {u"tv"_s}}));
        }
        // The next round filters with the address already known while its own detection still runs.
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        fixture.provider(0).report({self, tv});
        drain();
        QCOMPARE(idLists(merged.events), QList<QStringList>({{u"tv"_s}}));
        // Lets the detection of the second round finish before the objects it uses are destroyed.
        gate.open(u"192.168.1.5"_s);
        drain();
    }

    void failedDetectionKeepsTheRoundGoing()
    {
        Fixture fixture({CastProtocol::Dlna}, {}, failingDetection);
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        // An error from one provider is kept from the merged stream. The report that follows still
        // gets through, and neither this nor the failed detection ends the round.
        fixture.provider(0).fail();
        fixture.provider(0).report({device(u"tv"_s, CastProtocol::Dlna)});
        drain();
        QCOMPARE(idLists(merged.events), QList<QStringList>({{u"tv"_s}}));
        QVERIFY(merged.errors.isEmpty());
        QVERIFY(!merged.ended());
        QVERIFY(!fixture.manager->localAddress());

        // A provider whose search ends does not end the round.
        fixture.provider(0).endSearch();
        drain();
        QVERIFY(!merged.ended());
    }

    void stopEndsTheRoundOnce()
    {
        Fixture fixture({CastProtocol::Chromecast, CastProtocol::Dlna});
        // Stopping before a round has begun must not reach the providers.
        fixture.manager->stopDiscovery();
        QVERIFY(fixture.log.isEmpty());

        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        // This report is still queued when the round is stopped. It is discarded, so the listener
        // gets the end and no list.
        fixture.provider(0).report({device(u"cc"_s)});
        fixture.manager->stopDiscovery();
        fixture.manager->stopDiscovery();
        fixture.provider(1).report({device(u"late"_s, CastProtocol::Dlna)});
        drain();
        // The second stop finds no round running, so each provider is stopped once. The later
        // report goes nowhere.
        QCOMPARE(fixture.log,
                 QStringList({u"start:chromecast"_s, u"start:dlna"_s, u"stop:chromecast"_s, u"stop:dlna"_s}));
        QVERIFY(merged.events.isEmpty());
        QCOMPARE(merged.ends, 1);
    }

    void roundEndsByItsTimer()
    {
        CastTimings timings;
        timings.discoveryRound = 50ms;
        Fixture fixture({CastProtocol::Dlna}, timings);
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        // The two seconds are only an upper limit for a slow machine; the check runs the event
        // loop and returns as soon as the 50 ms round is over.
        QTRY_VERIFY_WITH_TIMEOUT(merged.ended(), 2000);
        QVERIFY(!fixture.provider(0).isSearching());
    }

    void restartedRoundIsNotCutShortByThePreviousTimer()
    {
        CastTimings timings;
        timings.discoveryRound = 400ms;
        Fixture fixture({CastProtocol::Dlna}, timings);
        QElapsedTimer clock;
        clock.start();
        StreamRecorder<DeviceList> first(fixture.manager->startDiscovery());
        letTimePass(200);
        // Starting again replaces the running round. With the second round begun at about 200 ms,
        // the first timer would have fired at 400 ms, while the second is due at about 600 ms.
        StreamRecorder<DeviceList> second(fixture.manager->startDiscovery());
        const qint64 secondStart = clock.elapsed();
        // The listener of the replaced round must get its end and not be left hanging.
        QTRY_VERIFY(first.ended());

        // Past the first round's end: the second one still runs and still reports.
        letTimePass(int(std::max<qint64>(0, 450 - clock.elapsed())));
        // The check at about 450 ms makes sense only while the second round should still be
        // running. On a machine so slow that its time may already be over, this part is skipped
        // and the checks below still apply.
        if (clock.elapsed() < secondStart + 400) {
            QVERIFY(!second.ended());
            fixture.provider(0).report({device(u"tv"_s, CastProtocol::Dlna)});
            drain();
            QCOMPARE(second.events.size(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(second.ended(), 2000);
        QVERIFY(clock.elapsed() >= secondStart + 400);
    }

    void disposeStopsThenDisposesProvidersInOrder()
    {
        Fixture fixture({CastProtocol::Chromecast, CastProtocol::Dlna});
        StreamRecorder<DeviceList> merged(fixture.manager->startDiscovery());
        fixture.manager->dispose();
        drain();
        // Both providers are stopped before either is disposed, and the round's stream ends once
        // even though nobody called stopDiscovery.
        QCOMPARE(fixture.log,
                 QStringList({u"start:chromecast"_s, u"start:dlna"_s, u"stop:chromecast"_s, u"stop:dlna"_s,
                              u"dispose:chromecast"_s, u"dispose:dlna"_s}));
        QCOMPARE(merged.ends, 1);
    }

    void sessionStreamsAndLastValues()
    {
        FakeCastSession session(device(u"cc"_s));
        QCOMPARE(session.state(), SessionState::Disconnected);
        QCOMPARE(session.lastDuration(), 0ms);
        StreamRecorder<std::chrono::milliseconds> positions(session.positionStream());
        StreamRecorder<std::chrono::milliseconds> durations(session.durationStream());
        StreamRecorder<double> volumes(session.volumeStream());
        session.updatePosition(1500ms);
        session.updatePosition(2500ms);
        session.updateDuration(90s);
        session.updateVolume(0.25);
        // The last values are up to date as soon as an update returns, before the streams have
        // delivered anything. The position stream still reports both steps and does not merge
        // them.
        QCOMPARE(session.lastPosition(), 2500ms);
        QCOMPARE(session.lastDuration(), 90s);
        drain();
        QCOMPARE(positions.events, QList<std::chrono::milliseconds>({1500ms, 2500ms}));
        QCOMPARE(durations.events, QList<std::chrono::milliseconds> {90s});
        QCOMPARE(volumes.events, QList<double> {0.25});
    }

    void disconnectRunsOnceAndAlwaysEndsDisconnected()
    {
        FakeCastSession session(device(u"cc"_s));
        QVERIFY(!runToEnd(session.connect()).error);
        QCOMPARE(session.state(), SessionState::Connected);
        session.disconnectFailure = u"socket gone"_s;
        // The failure reaches the caller, yet the session ends up Disconnected anyway. A session
        // must not stay connected because its receiver failed to answer.
        const auto failed = runToEnd(session.disconnect());
        QCOMPARE(failed.errorText(), u"socket gone"_s);
        QCOMPARE(session.state(), SessionState::Disconnected);

        // The session counts as disconnected despite the failure, so a second call succeeds
        // without going to the receiver again; the counter stays at 1.
        QVERIFY(!runToEnd(session.disconnect()).error);
        QCOMPARE(session.disconnectCalls, 1);
    }

    void connectMakesTheSessionCurrent()
    {
        Fixture fixture({CastProtocol::Chromecast});
        SessionFactory factory;
        // Moving the manager leaves a null pointer in the fixture, but its log and fake providers
        // remain usable.
        CastService service(std::move(fixture.manager), factory.function());
        QVERIFY(!service.currentSession());

        const auto outcome = runToEnd(service.connect(device(u"cc"_s)));
        QVERIFY(!outcome.error);
        QCOMPARE(factory.made.size(), 1);
        // The value is an optional around a shared pointer, so the arrow reaches the pointer and
        // get() yields the raw address. The caller and the service must hold the same session.
        QCOMPARE(outcome.value->get(), factory.made.constFirst().get());
        QCOMPARE(service.currentSession().get(), factory.made.constFirst().get());
        QCOMPARE((*outcome.value)->state(), SessionState::Connected);

        // The next connect disconnects the current session first.
        QVERIFY(!runToEnd(service.connect(device(u"cc2"_s))).error);
        // The old session is told to disconnect once and ends in that state before the new one
        // takes its place.
        QCOMPARE(factory.made.at(0)->disconnectCalls, 1);
        QCOMPARE(factory.made.at(0)->state(), SessionState::Disconnected);
        QCOMPARE(service.currentSession().get(), factory.made.at(1).get());
    }

    void failedConnectForgetsTheDisconnectedSession()
    {
        Fixture fixture({CastProtocol::Chromecast});
        SessionFactory factory;
        factory.failures.insert(u"broken"_s, u"receiver refused"_s);
        CastService service(std::move(fixture.manager), factory.function());
        QVERIFY(!runToEnd(service.connect(device(u"tv"_s))).error);

        // The current session is disconnected before the new device is tried, so a failed attempt
        // leaves the service with no session at all and does not bring back the old one.
        const auto failed = runToEnd(service.connect(device(u"broken"_s)));
        QVERIFY(failed.error);
        try {
            std::rethrow_exception(failed.error);
        } catch (const CastException &e) {
            QCOMPARE(e.message(), u"receiver refused"_s);
        }
        QVERIFY(!service.currentSession());
        const auto previous = factory.made.at(0);
        QCOMPARE(previous->disconnectCalls, 1);

        // Neither a later connect nor dispose tells the old receiver to stop again.
        QVERIFY(!runToEnd(service.connect(device(u"tv2"_s))).error);
        QVERIFY(!runToEnd(service.dispose()).error);
        // The factory made tv, broken and tv2 in that order. tv was disconnected once by the
        // failed attempt, broken never became current and so is not disconnected, and tv2 is
        // disconnected by dispose.
        QCOMPARE(previous->disconnectCalls, 1);
        QCOMPARE(factory.made.at(1)->disconnectCalls, 0);
        QCOMPARE(factory.made.at(2)->disconnectCalls, 1);
        QVERIFY(!service.currentSession());
    }

    void disconnectFailuresAreSwallowed()
    {
        Fixture fixture({CastProtocol::Chromecast});
        SessionFactory factory;
        CastService service(std::move(fixture.manager), factory.function());
        QVERIFY(!runToEnd(service.connect(device(u"a"_s))).error);
        // Set only after the connect, so the failure strikes when the next connect tears this
        // session down. The new connection must succeed all the same.
        factory.made.at(0)->disconnectFailure = u"TLS reset"_s;

        QVERIFY(!runToEnd(service.connect(device(u"b"_s))).error);
        QCOMPARE(service.currentSession().get(), factory.made.at(1).get());

        factory.made.at(1)->disconnectFailure = u"timed out"_s;
        // dispose follows the same rule: the disconnect is attempted once, its failure is not
        // passed on, and the session is forgotten.
        QVERIFY(!runToEnd(service.dispose()).error);
        QCOMPARE(factory.made.at(1)->disconnectCalls, 1);
        QVERIFY(!service.currentSession());
    }

    void disposeDisposesTheManagerThenTheSession()
    {
        Fixture fixture({CastProtocol::Chromecast, CastProtocol::Dlna});
        // The log belongs to the fixture, so this reference stays valid after the manager has
        // moved into the service.
        QStringList &log = fixture.log;
        SessionFactory factory;
        CastService service(std::move(fixture.manager), factory.function());
        StreamRecorder<DeviceList> merged(service.startDiscovery());
        service.stopDiscovery();
        drain();
        QCOMPARE(merged.ends, 1);
        // Clears the start and stop entries, so what follows is the work of dispose alone. No
        // further stop appears because the round has already ended.
        log.clear();

        QVERIFY(!runToEnd(service.dispose()).error);
        QCOMPARE(log, QStringList({u"dispose:chromecast"_s, u"dispose:dlna"_s}));
        QVERIFY(factory.made.isEmpty());
    }

    void deviceWithoutASessionTypeFailsToConnect()
    {
        Fixture fixture({});
        SessionFactory factory;
        CastService service(std::move(fixture.manager), factory.function());
        // The factory answers an AirPlay device with null. The service must report this as a
        // CastException through the task and leave itself without a current session.
        const auto outcome = runToEnd(service.connect(device(u"apple-tv"_s, CastProtocol::Airplay)));
        // Only the beginning is compared, since the device's own text form continues with its
        // protocol, address and port.
        QVERIFY(outcome.errorText().startsWith(u"CastException: No session type for CastDevice(apple-tv"_s));
        QVERIFY(!service.currentSession());
    }
};

// The moc output included below covers both Q_OBJECT classes defined in this source file, the
// address gate and the test class.
REELMONDE_GUILESS_TEST_CASE(TestCastService)
#include "test_cast_service.moc"
