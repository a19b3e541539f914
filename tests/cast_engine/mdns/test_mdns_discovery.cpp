/*
 * Runs MdnsDiscovery::discover against a scripted query client and checks the items, errors and
 * client calls that come out. A test fills a Script with answers keyed by record type and name,
 * and the walk turns them into items by asking PTR for instances, SRV for their hosts, A for
 * addresses and TXT for the string map. Walk starts the discovery and keeps both its recorded
 * stream and the fake client's call record; the cancelling test subscribes by itself. Results
 * arrive through the event loop, so a test waits for the stream to end, or for the client's stop,
 * before it compares counts.
 */
#include "cast_engine/core/mdns/mdns_discovery.h"
#include "cast_engine/mdns/fake_mdns_query_client.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/test_printers.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Answer = FakeMdnsQueryClient::Answer;

// The same texts key the scripted answers, own the records and form the expected call strings,
// such as "PTR " followed by the service type, so a change here carries through to all three.
const QString serviceType = u"_googlecast._tcp.local"_s;
const QString kitchen = u"Kitchen._googlecast._tcp.local"_s;
const QString den = u"Den._googlecast._tcp.local"_s;

// Keeps slow paths well inside the 5000 ms the tests wait: three lookups that each run into the
// 150 ms record wait take about 450 ms, and the pauses between three rounds add about 40 ms.
CastTimings shortTimings()
{
    CastTimings timings;
    timings.mdnsRoundPause = 20ms;
    timings.mdnsRecordWait = 150ms;
    timings.mdnsSearch = 1500ms;
    return timings;
}

// The owner is the service type and the target is the instance, which becomes the name the walk
// asks SRV and TXT for.
DnsRecord ptr(const QString &instance)
{
    DnsRecord record;
    record.type = DnsRecordType::Ptr;
    record.name = DnsName::fromText(serviceType);
    record.target = DnsName::fromText(instance);
    record.ttl = 120;
    return record;
}

// The target names the host that the walk asks for next, so it has to be the host under which the
// test scripts its A answer.
DnsRecord srv(const QString &instance, const QString &host, quint16 port)
{
    DnsRecord record;
    record.type = DnsRecordType::Srv;
    record.name = DnsName::fromText(instance);
    record.target = DnsName::fromText(host);
    record.port = port;
    record.ttl = 120;
    return record;
}

DnsRecord a(const QString &host, const QString &address)
{
    DnsRecord record;
    record.type = DnsRecordType::A;
    record.name = DnsName::fromText(host);
    record.ipv4 = QHostAddress(address).toIPv4Address();
    record.ttl = 120;
    return record;
}

// The whole list goes into one record; a test that needs several TXT records calls this once for
// each.
DnsRecord txt(const QString &instance, const QList<QByteArray> &strings)
{
    DnsRecord record;
    record.type = DnsRecordType::Txt;
    record.name = DnsName::fromText(instance);
    record.strings = strings;
    record.ttl = 120;
    return record;
}

/// A receiver fully answered: SRV on port, one address, and its TXT strings.
void addReceiver(FakeMdnsQueryClient::Script &script, const QString &instance, const QString &host,
                 const QString &address, const QList<QByteArray> &strings)
{
    // SRV and TXT are keyed by the instance but A by the host, following the questions of the
    // walk. No PTR answer is added here, so a test has to script that itself or the instance is
    // not found.
    script.add(DnsRecordType::Srv, instance, Answer::with({srv(instance, host, 8009)}));
    script.add(DnsRecordType::A, host, Answer::with({a(host, address)}));
    script.add(DnsRecordType::Txt, instance, Answer::with({txt(instance, strings)}));
}

// One discovery run with its outcome: construction starts it, items collects what the stream
// delivers and record collects what the client was asked.
struct Walk
{
    // Shared with the factory, so the calls stay readable after the walk has let go of its client.
    // The initializer runs before the constructor body, which captures this pointer.
    std::shared_ptr<FakeMdnsQueryClient::Record> record = std::make_shared<FakeMdnsQueryClient::Record>();
    std::unique_ptr<StreamRecorder<MdnsServiceInfo>> items;

    Walk(FakeMdnsQueryClient::Script script, CastTimings timings = shortTimings())
    {
        // Copies of the factory share this one script, which lives as long as any of them. The
        // factory captures the holder and the record by value and not the Walk itself.
        auto scriptHolder = std::make_shared<FakeMdnsQueryClient::Script>(std::move(script));
        auto factory = [scriptHolder, record = record]() -> std::unique_ptr<MdnsQueryClient> {
            return std::make_unique<FakeMdnsQueryClient>(*scriptHolder, record);
        };
        items
            = std::make_unique<StreamRecorder<MdnsServiceInfo>>(MdnsDiscovery::discover(serviceType, factory, timings));
    }

    // Calls are texts of a record type, a space and a name, so anchoring at the start makes "SRV"
    // select the SRV questions and leave out "start" and "stop". The prefix is used as a regular
    // expression, not as literal text.
    QStringList lookups(const QString &prefix) const { return record->calls.filter(QRegularExpression(u'^' + prefix)); }
};

} // namespace

class TestMdnsDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before each test function, so the warning check is set up again for
    // every test here.
    void init() { failOnUnexpectedWarnings(); }

    void aReceiverAnsweringInEveryRoundIsResolvedOnce()
    {
        FakeMdnsQueryClient::Script script;
        // One PTR answer for each of the three rounds, all naming the same instance, so the walk
        // meets it again after it has been resolved.
        for (int round = 0; round < 3; ++round)
            script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        addReceiver(script, kitchen, u"kitchen.local"_s, u"192.168.1.20"_s,
                    {"id=abc", "fn=Kitchen TV", "md=Chromecast"});
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        const MdnsServiceInfo &found = walk.items->events.constFirst();
        QCOMPARE(found.name, kitchen);
        QCOMPARE(found.address, u"192.168.1.20"_s);
        QCOMPARE(found.port, 8009);
        QCOMPARE(
            found.txt,
            (QMap<QString, QString> {{u"id"_s, u"abc"_s}, {u"fn"_s, u"Kitchen TV"_s}, {u"md"_s, u"Chromecast"_s}}));
        QVERIFY(walk.items->errors.isEmpty());
        // Three PTR questions against a single SRV question show that the repeats were dropped
        // before resolving, not merely filtered out of the items.
        QCOMPARE(walk.lookups(u"PTR"_s).size(), 3);
        QCOMPARE(walk.lookups(u"SRV"_s), QStringList {u"SRV "_s + kitchen});
        // The client is started before the first question and stopped after the last one.
        QCOMPARE(walk.record->calls.constFirst(), u"start"_s);
        QCOMPARE(walk.record->calls.constLast(), u"stop"_s);
    }

    void everyAddressIsAnItem()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        script.add(DnsRecordType::Srv, kitchen, Answer::with({srv(kitchen, u"kitchen.local"_s, 8009)}));
        // One A answer with two addresses; the items must come in the order of these records.
        script.add(DnsRecordType::A, u"kitchen.local"_s,
                   Answer::with({a(u"kitchen.local"_s, u"192.168.1.20"_s), a(u"kitchen.local"_s, u"10.0.0.20"_s)}));
        script.add(DnsRecordType::Txt, kitchen, Answer::with({txt(kitchen, {"id=abc"})}));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 2);
        QCOMPARE(walk.items->events.at(0).address, u"192.168.1.20"_s);
        QCOMPARE(walk.items->events.at(1).address, u"10.0.0.20"_s);
        QCOMPARE(walk.items->events.at(1).txt.value(u"id"_s), u"abc"_s);
        // The TXT records are read for each address.
        QCOMPARE(walk.lookups(u"TXT"_s).size(), 2);
    }

    void severalTxtRecordsAndStringsMakeOneMap()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        script.add(DnsRecordType::Srv, kitchen, Answer::with({srv(kitchen, u"kitchen.local"_s, 8009)}));
        script.add(DnsRecordType::A, u"kitchen.local"_s, Answer::with({a(u"kitchen.local"_s, u"192.168.1.20"_s)}));
        // The two records merge into one map in order: the later "fn" replaces "Old name", and its
        // value is split at the first equals sign only, giving "Kitchen=TV". "=skipped" has no key
        // and "noequals" has no separator, so neither leaves an entry.
        script.add(DnsRecordType::Txt, kitchen,
                   Answer::with({txt(kitchen, {"id=abc", "fn=Old name", "=skipped"}),
                                 txt(kitchen, {"fn=Kitchen=TV", "noequals"})}));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        QCOMPARE(walk.items->events.constFirst().txt,
                 (QMap<QString, QString> {{u"id"_s, u"abc"_s}, {u"fn"_s, u"Kitchen=TV"_s}}));
    }

    void recordLookupsCloseAfterTheRecordWait()
    {
        // None of the SRV, A and TXT lookups ends by itself: the walk closes each after the record wait.
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        // A staying answer delivers its records but leaves the lookup open, so the item can appear
        // only if the walk uses what it has once the record wait is over.
        script.add(DnsRecordType::Srv, kitchen, Answer::staying({srv(kitchen, u"kitchen.local"_s, 8009)}));
        script.add(DnsRecordType::A, u"kitchen.local"_s, Answer::staying({a(u"kitchen.local"_s, u"192.168.1.20"_s)}));
        script.add(DnsRecordType::Txt, kitchen, Answer::staying({txt(kitchen, {"id=abc"})}));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(!walk.items->events.isEmpty(), 5000);
        QCOMPARE(walk.items->events.constFirst().txt.value(u"id"_s), u"abc"_s);
        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        // One open lookup each for SRV, A and TXT, and none of them still has a listener, so the
        // walk dropped its subscriptions instead of leaving them behind.
        QCOMPARE(walk.record->openLookups.size(), 3u);
        QCOMPARE(walk.record->listenedLookups(), 0);
        // The walk went on to its other rounds after closing them.
        QCOMPARE(walk.lookups(u"PTR"_s).size(), 3);
    }

    void aFailingServiceLookupSkipsOnlyItsInstance()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen), ptr(den)}));
        // Kitchen comes first in the PTR answer and fails without any record, so den is found only
        // if the walk carries on past the failure.
        script.add(DnsRecordType::Srv, kitchen, Answer::failing({}, u"socket closed"_s));
        addReceiver(script, den, u"den.local"_s, u"192.168.1.21"_s, {"id=den"});
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        QCOMPARE(walk.items->events.constFirst().name, den);
        QVERIFY(walk.items->errors.isEmpty());
        // The host is known only from the SRV record, so without one there is no address question.
        QVERIFY(walk.lookups(u"A kitchen"_s).isEmpty());
    }

    void aFailingAddressLookupSkipsOnlyItsServiceRecord()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        // Two service records for one instance, told apart by their ports 8009 and 8010; the first
        // leads to the host whose lookup fails.
        script.add(DnsRecordType::Srv, kitchen,
                   Answer::with({srv(kitchen, u"broken.local"_s, 8009), srv(kitchen, u"kitchen.local"_s, 8010)}));
        script.add(DnsRecordType::A, u"broken.local"_s,
                   Answer::failing({a(u"broken.local"_s, u"10.0.0.9"_s)}, u"gone"_s));
        script.add(DnsRecordType::A, u"kitchen.local"_s, Answer::with({a(u"kitchen.local"_s, u"192.168.1.20"_s)}));
        script.add(DnsRecordType::Txt, kitchen, Answer::with({txt(kitchen, {"id=abc"})}));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        // The address read before the failure was emitted; the failure ended only that SRV record.
        QCOMPARE(walk.items->events.size(), 2);
        QCOMPARE(walk.items->events.at(0).address, u"10.0.0.9"_s);
        QCOMPARE(walk.items->events.at(1).address, u"192.168.1.20"_s);
        QCOMPARE(walk.items->events.at(1).port, 8010);
        QVERIFY(walk.items->errors.isEmpty());
    }

    void aFailingTxtLookupKeepsWhatWasRead()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        script.add(DnsRecordType::Srv, kitchen, Answer::with({srv(kitchen, u"kitchen.local"_s, 8009)}));
        script.add(DnsRecordType::A, u"kitchen.local"_s, Answer::with({a(u"kitchen.local"_s, u"192.168.1.20"_s)}));
        // The answer gives one string and then fails. The item must still come out, with the map
        // holding what arrived before the failure.
        script.add(DnsRecordType::Txt, kitchen, Answer::failing({txt(kitchen, {"fn=Kitchen"})}, u"socket closed"_s));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        QCOMPARE(walk.items->events.constFirst().txt, (QMap<QString, QString> {{u"fn"_s, u"Kitchen"_s}}));
        QCOMPARE(walk.items->events.constFirst().txt.value(u"id"_s), QString());
    }

    void aFailingPtrLookupEndsTheWalkWithItsError()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::failing({}, u"network down"_s));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        // Unlike a failing SRV, A or TXT lookup, a failing PTR lookup reaches the listener as an
        // error. The exact call list shows that no further round was asked and that the client was
        // still stopped.
        QCOMPARE(walk.items->errors, QStringList {u"network down"_s});
        QVERIFY(walk.items->events.isEmpty());
        QCOMPARE(walk.record->calls, (QStringList {u"start"_s, u"PTR "_s + serviceType, u"stop"_s}));
    }

    void aClientThatCannotStartEndsTheWalkAtOnce()
    {
        FakeMdnsQueryClient::Script script;
        script.startFails = true;
        // Has to be registered before the walk starts. Qt Test also fails the test if this message
        // is never logged, so the text is part of the check.
        QTest::ignoreMessage(QtInfoMsg, "mDNS discovery cannot start: port in use");
        Walk walk(std::move(script));

        QTRY_VERIFY(walk.items->ended());
        QVERIFY(walk.items->events.isEmpty());
        QVERIFY(walk.items->errors.isEmpty());
        // The stream ends empty and without an error, and a client that did not start is not asked
        // to stop.
        QCOMPARE(walk.record->calls, QStringList {u"start"_s});
    }

    void cancellingStopsTheClient()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen), ptr(den)}));
        addReceiver(script, kitchen, u"kitchen.local"_s, u"192.168.1.20"_s, {"id=abc"});
        addReceiver(script, den, u"den.local"_s, u"192.168.1.21"_s, {"id=den"});
        auto record = std::make_shared<FakeMdnsQueryClient::Record>();
        auto factory = [script, record] { return std::make_unique<FakeMdnsQueryClient>(script, record); };
        // The listener goes as soon as it has its first item.
        int items = 0;
        // Declared ahead of the subscribe call because the callback cancels through a reference to
        // it.
        Subscription subscription;
        subscription = MdnsDiscovery::discover(serviceType, factory, shortTimings())
                           .subscribe([&items, &subscription](const MdnsServiceInfo &) {
                               ++items;
                               subscription.cancel();
                           });

        // After a cancel the listener gets no end of stream to wait for, so the client's stop
        // marks the end of the walk.
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.constLast(), u"stop"_s, 5000);
        QCOMPARE(items, 1);
        // The walk noticed before it would emit the second instance, and asked no further round.
        QCOMPARE(record->calls.filter(QRegularExpression(u"^PTR"_s)).size(), 1);
        // Den was in the same PTR answer as kitchen, so a missing address question shows that the
        // cancel took effect between two instances of one round.
        QVERIFY(record->calls.filter(u"A den.local"_s).isEmpty());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestMdnsDiscovery)
#include "test_mdns_discovery.moc"
