/*
 * Runs the mDNS discovery walk and the Chromecast provider against scripted input, so no test here
 * needs a network or a real receiver. A script tells the fake client what each PTR, SRV, A and TXT
 * lookup answers, and a shared record lists the calls the walk made, so a test can check both the
 * items that came out and the questions that were asked. The walk goes from the service type to an
 * instance, from there to a host and port, then to addresses and TXT strings. Most provider tests
 * skip the walk and feed resolved services through an EventSource that the test controls.
 * Recorders collect what the streams deliver, and QTRY macros keep the event loop turning while a
 * test waits.
 */
#include "cast_engine/chromecast/fake_mdns_query_client.h"
#include "cast_engine/protocols/chromecast/chromecast_discovery_provider.h"
#include "cast_engine/protocols/chromecast/mdns_discovery.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/test_printers.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QElapsedTimer>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Answer = FakeMdnsQueryClient::Answer;

const QString serviceType = u"_googlecast._tcp.local"_s;
// An instance name is one label in front of the service type, while host names such as
// kitchen.local are separate. That keeps recorded calls apart: "SRV
// Kitchen._googlecast._tcp.local" asks about the instance, "A kitchen.local" about its host.
const QString kitchen = u"Kitchen._googlecast._tcp.local"_s;
const QString den = u"Den._googlecast._tcp.local"_s;

// Keeps every wait far below the 5000 ms the tests allow. A lookup that never ends is given up
// after 150 ms, and rounds are 20 ms apart. The 1500 ms search limit matters to the provider,
// which applies it even when startDiscovery is given a longer time.
CastTimings shortTimings()
{
    CastTimings timings;
    timings.mdnsRoundPause = 20ms;
    timings.mdnsRecordWait = 150ms;
    timings.mdnsSearch = 1500ms;
    return timings;
}

// The owner name is the service type and the target is the instance, so the target is the name the
// SRV and TXT lookups ask for next.
DnsRecord ptr(const QString &instance)
{
    DnsRecord record;
    record.type = DnsRecordType::Ptr;
    record.name = DnsName::fromText(serviceType);
    record.target = DnsName::fromText(instance);
    record.ttl = 120;
    return record;
}

// Links an instance to a host: the walk takes the port from here and asks for the A records of the
// target. The host passed in must match the name used for the A answer, or the chain breaks.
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

// Makes one record holding all the strings given. They stay raw "key=value" bytes, because
// splitting them into a map is part of what the walk is tested for.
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
    // The three answers are tied by name: SRV and TXT under the instance, A under the host the SRV
    // record points to. No PTR answer is added, so the test must script one that names the
    // instance, or nothing leads the walk here.
    script.add(DnsRecordType::Srv, instance, Answer::with({srv(instance, host, 8009)}));
    script.add(DnsRecordType::A, host, Answer::with({a(host, address)}));
    script.add(DnsRecordType::Txt, instance, Answer::with({txt(instance, strings)}));
}

// One run of the walk, started by the constructor. The record is shared with the client the
// factory makes, so its calls can still be read when the client is gone. It is declared before the
// recorder and is therefore ready when the constructor body builds the factory.
struct Walk
{
    std::shared_ptr<FakeMdnsQueryClient::Record> record = std::make_shared<FakeMdnsQueryClient::Record>();
    std::unique_ptr<StreamRecorder<MdnsServiceInfo>> items;

    Walk(FakeMdnsQueryClient::Script script, CastTimings timings = shortTimings())
    {
        // The factory holds the script and the record through shared pointers, so both stay valid
        // however long the walk keeps the factory after this constructor returns.
        auto scriptHolder = std::make_shared<FakeMdnsQueryClient::Script>(std::move(script));
        auto factory = [scriptHolder, record = record]() -> std::unique_ptr<MdnsQueryClient> {
            return std::make_unique<FakeMdnsQueryClient>(*scriptHolder, record);
        };
        items
            = std::make_unique<StreamRecorder<MdnsServiceInfo>>(MdnsDiscovery::discover(serviceType, factory, timings));
    }

    // Returns the recorded calls that begin with the prefix, in the order they were made. Calls
    // read like "A kitchen.local", and "start" and "stop" are in the same list. The prefix goes
    // into a regular expression unescaped, so a dot in it matches any character.
    QStringList lookups(const QString &prefix) const { return record->calls.filter(QRegularExpression(u'^' + prefix)); }
};

// Keeps the order of the devices, so comparing the result checks the order of a list as well as
// its content.
QStringList ids(const QList<CastDevice> &devices)
{
    QStringList list;
    for (const CastDevice &device : devices)
        list.append(device.id());
    return list;
}

// A service as the walk would deliver it, for tests that feed the provider directly. For "abc" the
// name is "Cast-abc._googlecast._tcp.local", and the TXT map holds id "abc" and fn "TV abc", which
// the provider turns into the device's id and name.
MdnsServiceInfo service(const QString &id, const QString &address = u"192.168.1.20"_s)
{
    return {u"Cast-"_s + id + u"._googlecast._tcp.local"_s, address, 8009, {{u"id"_s, id}, {u"fn"_s, u"TV "_s + id}}};
}

} // namespace

class TestMdnsDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function. A test that expects a log message announces it
    // with ignoreMessage before the step that causes it, and fails if the message never comes.
    void init() { failOnUnexpectedWarnings(); }

    void aReceiverAnsweringInEveryRoundIsResolvedOnce()
    {
        FakeMdnsQueryClient::Script script;
        // One answer for each of the three rounds the walk makes, all naming the same instance.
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
        // Three PTR questions but a single SRV question: the walk remembers an instance across
        // rounds and does not resolve it again.
        QCOMPARE(walk.lookups(u"PTR"_s).size(), 3);
        QCOMPARE(walk.lookups(u"SRV"_s), QStringList {u"SRV "_s + kitchen});
        // The client is started before the first lookup and stopped after the last one.
        QCOMPARE(walk.record->calls.constFirst(), u"start"_s);
        QCOMPARE(walk.record->calls.constLast(), u"stop"_s);
    }

    void everyAddressIsAnItem()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        script.add(DnsRecordType::Srv, kitchen, Answer::with({srv(kitchen, u"kitchen.local"_s, 8009)}));
        script.add(DnsRecordType::A, u"kitchen.local"_s,
                   Answer::with({a(u"kitchen.local"_s, u"192.168.1.20"_s), a(u"kitchen.local"_s, u"10.0.0.20"_s)}));
        // This single scripted answer has to serve two TXT lookups, as the second item is expected
        // to carry the id too.
        script.add(DnsRecordType::Txt, kitchen, Answer::with({txt(kitchen, {"id=abc"})}));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        // One host with two addresses gives two items with the same id, in the order of the A
        // records. Merging them is left to the consumer; the provider does it by id.
        QCOMPARE(walk.items->events.size(), 2);
        QCOMPARE(walk.items->events.at(0).address, u"192.168.1.20"_s);
        QCOMPARE(walk.items->events.at(1).address, u"10.0.0.20"_s);
        QCOMPARE(walk.items->events.at(1).deviceId(), u"abc"_s);
        // The TXT records are read for each address.
        QCOMPARE(walk.lookups(u"TXT"_s).size(), 2);
    }

    void severalTxtRecordsAndStringsMakeOneMap()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        script.add(DnsRecordType::Srv, kitchen, Answer::with({srv(kitchen, u"kitchen.local"_s, 8009)}));
        script.add(DnsRecordType::A, u"kitchen.local"_s, Answer::with({a(u"kitchen.local"_s, u"192.168.1.20"_s)}));
        // The strings are merged in order. The first record gives id "abc" and fn "Old name", and
        // "=skipped" is dropped for its empty key. The second record replaces fn with
        // "Kitchen=TV", since only the first equals sign splits, and "noequals" is dropped because
        // it has none.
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
        script.add(DnsRecordType::Srv, kitchen, Answer::staying({srv(kitchen, u"kitchen.local"_s, 8009)}));
        script.add(DnsRecordType::A, u"kitchen.local"_s, Answer::staying({a(u"kitchen.local"_s, u"192.168.1.20"_s)}));
        script.add(DnsRecordType::Txt, kitchen, Answer::staying({txt(kitchen, {"id=abc"})}));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(!walk.items->events.isEmpty(), 5000);
        QCOMPARE(walk.items->events.constFirst().deviceId(), u"abc"_s);
        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        // The three open lookups are the SRV, A and TXT ones. None has a listener any more, so the
        // walk left no subscription behind.
        QCOMPARE(walk.record->openLookups.size(), 3u);
        QCOMPARE(walk.record->listenedLookups(), 0);
        // The walk went on to its other rounds after closing them.
        QCOMPARE(walk.lookups(u"PTR"_s).size(), 3);
    }

    void aFailingServiceLookupSkipsOnlyItsInstance()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen), ptr(den)}));
        // Fails without delivering a record, so the walk learns no host for this instance.
        script.add(DnsRecordType::Srv, kitchen, Answer::failing({}, u"socket closed"_s));
        addReceiver(script, den, u"den.local"_s, u"192.168.1.21"_s, {"id=den"});
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        QCOMPARE(walk.items->events.constFirst().name, den);
        // The SRV failure is not passed to the listener, and with no host known no address was
        // asked for either. Den is resolved as if nothing had happened.
        QVERIFY(walk.items->errors.isEmpty());
        QVERIFY(walk.lookups(u"A kitchen"_s).isEmpty());
    }

    void aFailingAddressLookupSkipsOnlyItsServiceRecord()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen)}));
        // One instance with two SRV records. The different ports, 8009 and 8010, show which record
        // an item came from.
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
        // Delivers one record first and then fails, so there is something to keep.
        script.add(DnsRecordType::Txt, kitchen, Answer::failing({txt(kitchen, {"fn=Kitchen"})}, u"socket closed"_s));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        QCOMPARE(walk.items->events.size(), 1);
        // The item is still emitted with the strings read before the error. As no "id" string was
        // among them, the device id is empty; a consumer has to expect such items.
        QCOMPARE(walk.items->events.constFirst().txt, (QMap<QString, QString> {{u"fn"_s, u"Kitchen"_s}}));
        QCOMPARE(walk.items->events.constFirst().deviceId(), QString());
    }

    void aFailingPtrLookupEndsTheWalkWithItsError()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::failing({}, u"network down"_s));
        Walk walk(std::move(script));

        QTRY_VERIFY_WITH_TIMEOUT(walk.items->ended(), 5000);
        // Unlike a failed SRV, A or TXT lookup, a failed PTR lookup reaches the listener as an
        // error. The exact call list shows that no further round is asked and that the client is
        // still stopped.
        QCOMPARE(walk.items->errors, QStringList {u"network down"_s});
        QVERIFY(walk.items->events.isEmpty());
        QCOMPARE(walk.record->calls, (QStringList {u"start"_s, u"PTR "_s + serviceType, u"stop"_s}));
    }

    void aClientThatCannotStartEndsTheWalkAtOnce()
    {
        FakeMdnsQueryClient::Script script;
        script.startFails = true;
        // Has to come before the walk is made, because the constructor already starts discovery.
        QTest::ignoreMessage(QtInfoMsg, "mDNS discovery cannot start: port in use");
        Walk walk(std::move(script));

        QTRY_VERIFY(walk.items->ended());
        QVERIFY(walk.items->events.isEmpty());
        QVERIFY(walk.items->errors.isEmpty());
        // Neither a lookup nor a stop follows a failed start, and the listener sees a plain end
        // without an error.
        QCOMPARE(walk.record->calls, QStringList {u"start"_s});
    }

    void cancellingStopsTheClient()
    {
        FakeMdnsQueryClient::Script script;
        script.add(DnsRecordType::Ptr, serviceType, Answer::with({ptr(kitchen), ptr(den)}));
        addReceiver(script, kitchen, u"kitchen.local"_s, u"192.168.1.20"_s, {"id=abc"});
        addReceiver(script, den, u"den.local"_s, u"192.168.1.21"_s, {"id=den"});
        // Set up by hand instead of through Walk, because here the listener itself must cancel
        // from inside its callback.
        auto record = std::make_shared<FakeMdnsQueryClient::Record>();
        auto factory = [script, record] { return std::make_unique<FakeMdnsQueryClient>(script, record); };
        // The listener goes as soon as it has its first item.
        int items = 0;
        // Declared ahead of the subscribe call so that the callback can capture it by reference.
        // This relies on the first item arriving after subscribe has returned and the subscription
        // has been assigned.
        Subscription subscription;
        subscription = MdnsDiscovery::discover(serviceType, factory, shortTimings())
                           .subscribe([&items, &subscription](const MdnsServiceInfo &) {
                               ++items;
                               subscription.cancel();
                           });

        // The recorded stop is the sign to wait for, since no recorder is there to report the end
        // of the stream.
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.constLast(), u"stop"_s, 5000);
        QCOMPARE(items, 1);
        // The walk noticed before it would emit the second instance, and asked no further round.
        QCOMPARE(record->calls.filter(QRegularExpression(u"^PTR"_s)).size(), 1);
        QVERIFY(record->calls.filter(u"A den.local"_s).isEmpty());
    }

    void theProviderReportsEachIdOnce()
    {
        // Declared before the provider, so it is destroyed after it; the lookup function below
        // refers to it by reference.
        EventSource<MdnsServiceInfo> services(StreamKind::SingleListener);
        QStringList asked;
        ChromecastDiscoveryProvider provider(
            [&](const QString &type) {
                asked.append(type);
                return services.stream();
            },
            shortTimings());
        QCOMPARE(provider.protocol(), CastProtocol::Chromecast);
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        QCOMPARE(asked, QStringList {u"_googlecast._tcp.local"_s});

        services.add(service(u"abc"_s));
        // The same receiver at its second address: ignored.
        services.add(service(u"abc"_s, u"10.0.0.20"_s));
        services.add(service(u"def"_s));
        // Three services go in and two lists come out. Each new id emits the whole list so far,
        // [abc] and then [abc, def], while the repeated id emits nothing and leaves the first
        // address in place.
        QTRY_COMPARE(lists.events.size(), 2);
        QCOMPARE(ids(lists.events.at(0)), QStringList {u"abc"_s});
        QCOMPARE(ids(lists.events.at(1)), (QStringList {u"abc"_s, u"def"_s}));
        QCOMPARE(lists.events.at(1).at(0).addressText(), u"192.168.1.20"_s);
        QCOMPARE(lists.events.at(1).at(0).name(), u"TV abc"_s);

        // The end of the lookup ends the search.
        services.close();
        QTRY_VERIFY(lists.ended());
        // Closing the lookup emits no extra list.
        QCOMPARE(lists.events.size(), 2);
    }

    void theProviderPassesLookupErrorsOn()
    {
        EventSource<MdnsServiceInfo> services(StreamKind::SingleListener);
        ChromecastDiscoveryProvider provider([&](const QString &) { return services.stream(); }, shortTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        // An error from the lookup does not end the search: the service added after it still
        // produces a list, and the stream stays open.
        services.addError(std::make_exception_ptr(std::runtime_error("network down")));
        services.add(service(u"abc"_s));
        QTRY_COMPARE(lists.events.size(), 1);
        QCOMPARE(lists.errors, QStringList {u"network down"_s});
        QVERIFY(!lists.ended());
    }

    void aLookupThatCannotStartEndsTheSearchWithoutEvents()
    {
        // The real walk whose client cannot start, and a lookup that fails outright.
        FakeMdnsQueryClient::Script script;
        script.startFails = true;
        auto record = std::make_shared<FakeMdnsQueryClient::Record>();
        const CastTimings timings = shortTimings();
        ChromecastDiscoveryProvider walking(
            [script, record, timings](const QString &type) {
                return MdnsDiscovery::discover(
                    type, [script, record] { return std::make_unique<FakeMdnsQueryClient>(script, record); }, timings);
            },
            timings);
        // The walk logs this message itself. The provider only sees a lookup that ends without
        // items, so its own stream ends without events or errors.
        QTest::ignoreMessage(QtInfoMsg, "mDNS discovery cannot start: port in use");
        StreamRecorder<QList<CastDevice>> first(walking.startDiscovery(15s));
        QTRY_VERIFY(first.ended());
        QVERIFY(first.events.isEmpty());
        QVERIFY(first.errors.isEmpty());

        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as returning void. The provider catches the exception, logs its text and ends
        // the stream.
        ChromecastDiscoveryProvider throwing(
            [](const QString &) -> EventStream<MdnsServiceInfo> { throw std::runtime_error("no sockets"); }, timings);
        QTest::ignoreMessage(QtInfoMsg, "Chromecast discovery cannot start: no sockets");
        StreamRecorder<QList<CastDevice>> second(throwing.startDiscovery(15s));
        QTRY_VERIFY(second.ended());
        QVERIFY(second.events.isEmpty());
    }

    void stoppingCancelsTheLookup()
    {
        EventSource<MdnsServiceInfo> services(StreamKind::SingleListener);
        ChromecastDiscoveryProvider provider([&](const QString &) { return services.stream(); }, shortTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        // Checked without waiting: startDiscovery has subscribed to the lookup by the time it
        // returns, and stopDiscovery has cancelled it by the time it returns. Only the end of the
        // device stream is waited for.
        QVERIFY(services.hasListener());
        provider.stopDiscovery();
        QVERIFY(!services.hasListener());
        QTRY_VERIFY(lists.ended());
        // Harmless when nothing runs.
        provider.stopDiscovery();
        provider.dispose();
    }

    void theSearchEndsAfterItsTimeWhateverTimeOutItIsGiven()
    {
        EventSource<MdnsServiceInfo> services(StreamKind::SingleListener);
        CastTimings timings = shortTimings();
        // The caller asks for one hour, yet the search must end within the 5 s allowed below. That
        // can only come from this 300 ms limit.
        timings.mdnsSearch = 300ms;
        ChromecastDiscoveryProvider provider([&](const QString &) { return services.stream(); }, timings);
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(1h));
        QTRY_VERIFY_WITH_TIMEOUT(lists.ended(), 5000);
        QVERIFY(!services.hasListener());
    }

    void aRestartedSearchIsNotCutShortByTheEarlierOnesTimer()
    {
        // Each search gets its own source. The earlier one stays alive in the vector after the
        // restart, and back() is the lookup of the latest search.
        std::vector<std::unique_ptr<EventSource<MdnsServiceInfo>>> lookups;
        CastTimings timings = shortTimings();
        timings.mdnsSearch = 1s;
        ChromecastDiscoveryProvider provider(
            [&](const QString &) {
                lookups.push_back(std::make_unique<EventSource<MdnsServiceInfo>>(StreamKind::SingleListener));
                return lookups.back()->stream();
            },
            timings);
        // Runs from the start of the first search. That search is stopped at about 500 ms, and its
        // time would have run out at about 1000 ms. The second starts at about 500 ms and lasts
        // until about 1500 ms, so a look at 1250 ms falls between the two.
        QElapsedTimer clock;
        clock.start();
        auto first = std::make_unique<StreamRecorder<QList<CastDevice>>>(provider.startDiscovery(1s));
        letTimePass(500);
        provider.stopDiscovery();
        QTRY_VERIFY(first->ended());

        QElapsedTimer sinceRestart;
        sinceRestart.start();
        StreamRecorder<QList<CastDevice>> second(provider.startDiscovery(1s));
        // Past the moment the first search's time ran out, before the second's does.
        letTimePass(int(std::max<qint64>(0, 1250 - clock.elapsed())));
        // On a busy machine the wait can overrun. The checks run only while the second search has
        // at least 100 ms of its 1 s left; otherwise they are skipped and only its end is checked.
        if (sinceRestart.elapsed() < 900) {
            QVERIFY(!second.ended());
            QVERIFY(lookups.back()->hasListener());
            // Goes to the second lookup and must arrive on the second stream, which shows the
            // search is still working and not merely open.
            lookups.back()->add(service(u"abc"_s));
            QTRY_COMPARE(second.events.size(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(second.ended(), 5000);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file instead of
// a header.
REELMONDE_GUILESS_TEST_CASE(TestMdnsDiscovery)
#include "test_mdns_discovery.moc"
