/*
 * Runs the UDP mDNS query client over loopback against a responder double and checks what comes
 * out at three heights: single lookups on the client, the discovery walk built on them, and the
 * provider and manager that turn a walk into device lists. The results are read through stream
 * recorders, while the responder's log of questions shows what was really sent and what the cache
 * answered. The fixture makes a new responder before a test and afterwards waits until the clients
 * registered in walkClients are gone.
 */
#include "cast_engine/core/discovery_manager.h"
#include "cast_engine/core/mdns/dns_message_codec.h"
#include "cast_engine/core/mdns/mdns_discovery.h"
#include "cast_engine/core/mdns/udp_mdns_query_client.h"
#include "cast_engine/protocols/chromecast/chromecast_discovery_provider.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/test_printers.h"
#include "doubles/cast/mdns_responder_double.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <memory>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString serviceType = u"_googlecast._tcp.local"_s;

// The figures must fit together: three rounds of a 400 ms lookup with two 50 ms pauses take 1300
// ms, well inside the 3 s search, so a walk ends by finishing its rounds and not by running out of
// time.
CastTimings shortTimings()
{
    CastTimings timings;
    timings.mdnsLookup = 400ms;
    timings.mdnsRoundPause = 50ms;
    timings.mdnsRecordWait = 300ms;
    timings.mdnsSearch = 3s;
    timings.discoveryRound = 3s;
    return timings;
}

// The last field is the local port to bind; 0 lets the system pick a free one, so tests never
// compete for a fixed port.
MdnsEndpoint towards(quint16 port)
{
    return {QHostAddress::LocalHost, port, 0};
}

// The id "a1b2c3" also names the host, which is why a test below expects an address question for
// a1b2c3.local.
MdnsResponderDouble::Service kitchen(quint16 port = 8009)
{
    return MdnsResponderDouble::chromecast("Chromecast-Kitchen", "a1b2c3", "Kitchen TV", port);
}

// Keeps order and duplicates, so comparing with a one-element list also proves that the receiver
// is listed once.
QStringList ids(const QList<CastDevice> &devices)
{
    QStringList list;
    for (const CastDevice &device : devices)
        list.append(device.id());
    return list;
}

// The clients of the walks still running; a walk ends, and drops its client, one lookup after it was
// cancelled, and every test waits for that so that none outlives the test that started it.
QList<QPointer<UdpMdnsQueryClient>> walkClients;

// Both lambdas capture by value because they run after this function has returned. The inner one
// makes a new client for a walk.
ChromecastDiscoveryProvider::Lookup lookupThrough(MdnsEndpoint endpoint, CastTimings timings)
{
    return [endpoint, timings](const QString &type) {
        return MdnsDiscovery::discover(
            type,
            [endpoint, timings] {
                auto client = std::make_unique<UdpMdnsQueryClient>(endpoint, timings);
                // Registered before ownership passes to the walk. The QPointer does not keep the
                // client alive and turns null when the walk destroys it, which is the signal
                // walksHaveEnded reads.
                walkClients.append(client.get());
                return client;
            },
            timings);
    };
}

// True for an empty list too, so tests that never use lookupThrough pass cleanup at once.
bool walksHaveEnded()
{
    return std::all_of(walkClients.cbegin(), walkClients.cend(),
                       [](const QPointer<UdpMdnsQueryClient> &client) { return client.isNull(); });
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after a test. The class is
// declared in a .cpp file, so its moc output has to be included at the end.
class TestMdnsClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        responder = std::make_unique<MdnsResponderDouble>();
        QVERIFY(responder->listen());
    }

    // The responder is still alive during this wait, since it is replaced only by the next init.
    // Ten seconds leave ample room for the longest lookup used here, 1600 ms.
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(walksHaveEnded(), 10000);
        walkClients.clear();
    }

    void findsTheReceiverOverLoopback()
    {
        // A port other than kitchen's default 8009, so the check below shows that the device's
        // port was read from the answer.
        responder->setServices({kitchen(8123)});
        ChromecastDiscoveryProvider provider(lookupThrough(towards(responder->port()), shortTimings()), shortTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));

        QTRY_VERIFY_WITH_TIMEOUT(!lists.events.isEmpty(), 5000);
        const CastDevice device = lists.events.constFirst().constFirst();
        QCOMPARE(device.id(), u"a1b2c3"_s);
        QCOMPARE(device.name(), u"Kitchen TV"_s);
        QCOMPARE(device.protocol(), CastProtocol::Chromecast);
        QCOMPARE(device.addressText(), u"127.0.0.1"_s);
        QCOMPARE(device.port(), 8123);
        QCOMPARE(device.metadata().value(u"md"_s), u"Chromecast"_s);
        QCOMPARE(device.metadata().value(u"rs"_s), QString());
        // value() gives an empty string for a missing key as well; this line proves that the key
        // was kept with an empty value.
        QVERIFY(device.metadata().contains(u"rs"_s));

        // Three PTR rounds, the later two from the cache; SRV, A and TXT came with the first answer.
        QTRY_VERIFY_WITH_TIMEOUT(lists.ended(), 8000);
        // Three rounds saw the same receiver, yet an unchanged list is not sent again.
        QCOMPARE(lists.events.size(), 1);
        QCOMPARE(responder->questionsFor(MdnsResponderDouble::typePtr), 1);
        QCOMPARE(responder->questions().size(), 1);
        QCOMPARE(responder->questions().constFirst().name, QByteArray("_googlecast._tcp.local"));
    }

    // Without additional records the PTR answer names just the instance, and the walk must ask on:
    // SRV for the instance, A for the host the SRV names, and TXT. A host with two addresses gives
    // two items, one for each address.
    void asksForEachRecordTheAnswerLeftOut()
    {
        MdnsResponderDouble::Service service = kitchen();
        service.addresses = {QHostAddress(u"127.0.0.1"_s), QHostAddress(u"127.0.0.2"_s)};
        service.txt = {"id=a1b2c3", "fn=Kitchen TV"};
        responder->setServices({service});
        responder->setAdditionalRecords(false);
        // This client is not registered in walkClients, so the test itself waits for the stream to
        // end.
        const auto items = std::make_unique<StreamRecorder<MdnsServiceInfo>>(MdnsDiscovery::discover(
            serviceType,
            [port = responder->port()] { return std::make_unique<UdpMdnsQueryClient>(towards(port), shortTimings()); },
            shortTimings()));

        QTRY_VERIFY_WITH_TIMEOUT(items->ended(), 8000);
        QCOMPARE(items->events.size(), 2);
        QCOMPARE(items->events.at(0).address, u"127.0.0.1"_s);
        QCOMPARE(items->events.at(1).address, u"127.0.0.2"_s);
        QCOMPARE(items->events.at(1).txt.value(u"fn"_s), u"Kitchen TV"_s);
        QCOMPARE(responder->questionsFor(MdnsResponderDouble::typeSrv), 1);
        QCOMPARE(responder->questionsFor(MdnsResponderDouble::typeA), 1);
        // The second address's TXT came from the cache.
        QCOMPARE(responder->questionsFor(MdnsResponderDouble::typeTxt), 1);
        // Question 0 was the PTR one. The names that follow show the chain: the instance from the
        // PTR answer, then the host from the SRV answer.
        QCOMPARE(responder->questions().at(1).name, QByteArray("Chromecast-Kitchen._googlecast._tcp.local"));
        QCOMPARE(responder->questions().at(2).name, QByteArray("a1b2c3.local"));
    }

    // Silence is an ordinary end and not an error. The silent responder still logs what it
    // receives, which shows that one lookup sends its question once.
    void aLookupEndsAfterItsTimeWithoutAnswers()
    {
        responder->setSilent(true);
        UdpMdnsQueryClient client(towards(responder->port()), shortTimings());
        client.start();
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_VERIFY_WITH_TIMEOUT(records.ended(), 5000);
        QVERIFY(records.events.isEmpty());
        QVERIFY(records.errors.isEmpty());
        QCOMPARE(responder->questions().size(), 1);
    }

    void aUnicastEndpointJoinsNoGroup()
    {
        responder->setServices({kitchen()});
        UdpMdnsQueryClient client(towards(responder->port()), shortTimings());
        client.start();
        QVERIFY(client.joinedInterfaces().isEmpty());
        // A local port of 0 counts as a normal start; the one-shot mode belongs to the case where
        // a requested port is taken.
        QVERIFY(!client.isOneShot());
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_COMPARE_WITH_TIMEOUT(records.events.size(), 1, 5000);
        QCOMPARE(records.events.constFirst().target.toText(), u"Chromecast-Kitchen._googlecast._tcp.local"_s);
        QCOMPARE(responder->questions().size(), 1);
    }

    void badDatagramsAreDroppedAndTheGoodOneRead()
    {
        responder->setServices({kitchen()});
        responder->setPrefaceDatagrams(MdnsResponderDouble::malformedDatagrams());
        UdpMdnsQueryClient client(towards(responder->port()), shortTimings());
        client.start();
        // Each ignoreMessage call covers one message and fails the test if that message never
        // comes, so the loop demands one drop message for each malformed datagram. It must run
        // before the lookup sets off the replies.
        for (int i = 0; i < int(MdnsResponderDouble::malformedDatagrams().size()); ++i)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^mDNS datagram from .* dropped: "_s));
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_COMPARE_WITH_TIMEOUT(records.events.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(records.ended(), 5000);
        // Counted again after the end, so that a record arriving late would show.
        QCOMPARE(records.events.size(), 1);
    }

    void answersFromAnotherSenderAreIgnored()
    {
        // With the responder silent, any record could come only from the stranger.
        responder->setSilent(true);
        UdpMdnsQueryClient client(towards(responder->port()), shortTimings());
        client.start();
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));

        // Someone else on the host answers first, unasked.
        DnsMessage forged;
        // The message is a well-formed response that matches the question, so it is the sender and
        // not the content that gets it ignored.
        forged.flags = DnsMessage::responseFlag | DnsMessage::authoritativeFlag;
        DnsRecord ptr;
        ptr.type = DnsRecordType::Ptr;
        ptr.name = DnsName::fromText(serviceType);
        ptr.target = DnsName::fromText(u"Evil._googlecast._tcp.local"_s);
        ptr.ttl = 120;
        forged.answers.append(ptr);
        QUdpSocket stranger;
        // Same address as the responder but another port, so the client has to compare the port as
        // well.
        QVERIFY(stranger.bind(QHostAddress::LocalHost, 0));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^mDNS answer from .* ignored$"_s));
        stranger.writeDatagram(DnsMessageCodec::encode(forged), QHostAddress::LocalHost, client.localPort());

        QTRY_VERIFY_WITH_TIMEOUT(records.ended(), 5000);
        QVERIFY(records.events.isEmpty());
        // Nor did it reach the cache.
        StreamRecorder<DnsRecord> again(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_VERIFY_WITH_TIMEOUT(again.ended(), 5000);
        QVERIFY(again.events.isEmpty());
        // The second question proves that the second lookup went to the network instead of finding
        // the stranger's record in the cache.
        QCOMPARE(responder->questions().size(), 2);
    }

    void aGoodbyeIsNoAnswer()
    {
        MdnsResponderDouble::Service leaving = kitchen();
        // In mDNS a TTL of 0 withdraws a record, so the client must not hand it on as a find.
        leaving.ttl = 0;
        responder->setServices({leaving});
        UdpMdnsQueryClient client(towards(responder->port()), shortTimings());
        client.start();
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_VERIFY_WITH_TIMEOUT(records.ended(), 5000);
        QVERIFY(records.events.isEmpty());
    }

    void aHeldPortFallsBackToOneShotQuestions()
    {
        // Another program holds the port and does not share it.
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        const quint16 held = holder.localPort();
        responder->setServices({kitchen()});
        // Here the third field asks for the port that holder has bound, which makes the client's
        // own bind fail.
        UdpMdnsQueryClient client({QHostAddress::LocalHost, responder->port(), held}, shortTimings());
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^mDNS: port \\d+ is held by other software"_s));
        client.start();
        QVERIFY(client.isOneShot());
        // The client has moved to another local port, and the lookup below shows that answers
        // reach it there.
        QVERIFY(client.localPort() != held);
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_COMPARE_WITH_TIMEOUT(records.events.size(), 1, 5000);
    }

    void aStoppedClientEndsItsLookups()
    {
        responder->setSilent(true);
        UdpMdnsQueryClient client(towards(responder->port()), shortTimings());
        client.start();
        StreamRecorder<DnsRecord> running(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        client.stop();
        QTRY_VERIFY(running.ended());
        QCOMPARE(client.localPort(), quint16(0));
        // A lookup on a stopped client does not throw: the stream it returns carries the error and
        // then ends.
        StreamRecorder<DnsRecord> late(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_VERIFY(late.ended());
        QCOMPARE(late.errors, QStringList {u"the mDNS client is not running"_s});
    }

    void theDiscoveryManagerListsTheReceiver()
    {
        responder->setServices({kitchen()});
        const CastTimings timings = shortTimings();
        auto provider = std::make_shared<ChromecastDiscoveryProvider>(
            lookupThrough(towards(responder->port()), timings), timings);
        DiscoveryManager manager({provider}, timings, [] { return noAddress(); });
        StreamRecorder<QList<CastDevice>> lists(manager.startDiscovery());
        QTRY_VERIFY_WITH_TIMEOUT(!lists.events.isEmpty(), 5000);
        QCOMPARE(ids(lists.events.constLast()), QStringList {u"a1b2c3"_s});
        QCOMPARE(lists.events.constLast().constFirst().name(), u"Kitchen TV"_s);
        manager.stopDiscovery();
        QTRY_VERIFY(lists.ended());
    }

    void aRestartedSearchThroughTheManagerIsNotCutShort()
    {
        // The receiver answers only the fourth question: the first search asks one before it is stopped,
        // the restarted one asks the others in its three rounds, the last after the moment the first
        // search's time ran out. A timer of the first search that outlived it would end the second
        // search before that round.
        responder->setServices({kitchen()});
        responder->setUnansweredQuestions(3);
        CastTimings timings = shortTimings();
        // With these figures the second search asks at about 0, 1700 and 3400 ms after its start,
        // so its third question, the fourth in all, comes before its own end at 4000 ms. The first
        // search began about 1500 ms earlier, so a timer left over from it would fire at about
        // 2500 ms, before that question.
        timings.mdnsLookup = 1600ms;
        timings.mdnsRoundPause = 100ms;
        timings.mdnsSearch = 4s;
        timings.discoveryRound = 4s;
        auto provider = std::make_shared<ChromecastDiscoveryProvider>(
            lookupThrough(towards(responder->port()), timings), timings);
        DiscoveryManager manager({provider}, timings, [] { return noAddress(); });
        auto first = std::make_unique<StreamRecorder<QList<CastDevice>>>(manager.startDiscovery());
        QTRY_COMPARE_WITH_TIMEOUT(responder->questions().size(), 1, 5000);
        // Must stay below the 1600 ms lookup: a longer wait would let the first search ask a
        // second question and upset the count of four.
        letTimePass(1500);
        manager.stopDiscovery();
        QTRY_VERIFY(first->ended());

        StreamRecorder<QList<CastDevice>> second(manager.startDiscovery());
        QTRY_VERIFY_WITH_TIMEOUT(!second.events.isEmpty(), 10000);
        QCOMPARE(ids(second.events.constLast()), QStringList {u"a1b2c3"_s});
        QCOMPARE(responder->questionsFor(MdnsResponderDouble::typePtr), 4);
        QTRY_VERIFY_WITH_TIMEOUT(second.ended(), 10000);
    }

    void theReceiverDoubleProgramAnnouncesItsChromecast()
    {
        // The path comes from the environment. This test talks to the started program, and the
        // fixture's own responder is left unused.
        const QString path = qEnvironmentVariable("RECEIVER_DOUBLE_PROGRAM");
        QVERIFY2(!path.isEmpty(), "RECEIVER_DOUBLE_PROGRAM names no program: run the test through ctest");
        QProcess program;
        program.start(path, {u"--chromecast-name"_s, u"Program Cast"_s});
        QVERIFY(program.waitForStarted(5000));
        QMap<QString, QString> printed;
        // The macro calls readPorts repeatedly and handles events in between, which is how the
        // program's output arrives; printed gathers the lines across calls.
        QTRY_VERIFY_WITH_TIMEOUT(readPorts(program, printed), 10000);
        const quint16 port = quint16(printed.value(u"mdns-port"_s).toUInt());
        ChromecastDiscoveryProvider provider(lookupThrough(towards(port), shortTimings()), shortTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        QTRY_VERIFY_WITH_TIMEOUT(!lists.events.isEmpty(), 5000);
        const CastDevice device = lists.events.constLast().constFirst();
        QCOMPARE(device.name(), u"Program Cast"_s);
        QCOMPARE(device.port(), printed.value(u"chromecast-port"_s).toInt());
        QCOMPARE(device.addressText(), u"127.0.0.1"_s);
        program.kill();
        // Waits for the process to be gone, because destroying a QProcess that still runs logs a
        // warning.
        program.waitForFinished(5000);
    }

private:
    // Gives the manager's address callback an empty result; the receiver must be listed without
    // one.
    static QCoro::Task<std::optional<QString>> noAddress() { co_return std::nullopt; }

    // Takes only whole lines, so a half-written one waits for the next call. A line is split at
    // its first equals sign: "mdns-port=40001" is stored as key "mdns-port" with value "40001".
    // Returns false until both ports have been printed.
    static bool readPorts(QProcess &program, QMap<QString, QString> &printed)
    {
        while (program.canReadLine()) {
            const QString line = QString::fromUtf8(program.readLine()).trimmed();
            printed.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        return printed.contains(u"mdns-port"_s) && printed.contains(u"chromecast-port"_s);
    }

    // Made anew by init, so question counts start at zero in every test.
    std::unique_ptr<MdnsResponderDouble> responder;
};

REELMONDE_GUILESS_TEST_CASE(TestMdnsClient)
#include "test_mdns_client.moc"
