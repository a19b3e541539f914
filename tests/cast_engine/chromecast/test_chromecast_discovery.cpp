/*
 * Checks how ChromecastDiscoveryProvider turns mDNS records into a growing list of devices, and
 * what ends its search. The provider takes its lookup as a function, so most tests hand it the
 * stream of an EventSource that they feed, fail or close themselves, while one runs the real
 * MdnsDiscovery over a fake client. A StreamRecorder collects the lists and errors from
 * startDiscovery(), and hasListener() on the source tells whether the provider is still
 * subscribed. A search ends when its lookup ends or cannot start, when stopDiscovery() is called,
 * or when the mdnsSearch time is up.
 */
#include "cast_engine/core/mdns/mdns_discovery.h"
#include "cast_engine/mdns/fake_mdns_query_client.h"
#include "cast_engine/protocols/chromecast/chromecast_discovery_provider.h"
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

using TxtMap = QMap<QString, QString>;

// The lookups here are scripted, or a walk whose client cannot start: only the search's own time counts.
CastTimings shortTimings()
{
    CastTimings timings;
    // Has to outlast the tests that expect an open search, such as
    // theProviderPassesLookupErrorsOn. Tests of the time limit itself set their own value.
    timings.mdnsSearch = 1500ms;
    return timings;
}

QStringList ids(const QList<CastDevice> &devices)
{
    QStringList list;
    for (const CastDevice &device : devices)
        list.append(device.id());
    return list;
}

// Builds a complete record from one id: service("abc") is named "Cast-abc._googlecast._tcp.local"
// and carries id "abc" and fn "TV abc".
MdnsServiceInfo service(const QString &id, const QString &address = u"192.168.1.20"_s)
{
    return {u"Cast-"_s + id + u"._googlecast._tcp.local"_s, address, 8009, {{u"id"_s, id}, {u"fn"_s, u"TV "_s + id}}};
}

} // namespace

class TestChromecastDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    // The rows fix two orders of preference. The name is "fn" if that key is present, else the
    // part of the service name before "._", else the whole service name. The id is "id", else
    // "deviceid", else empty.
    void friendlyNameAndDeviceId_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TxtMap>("txt");
        QTest::addColumn<QString>("friendlyName");
        QTest::addColumn<QString>("deviceId");
        const QString office = u"Office._googlecast._tcp.local"_s;
        QTest::newRow("fn and id") << office << TxtMap {{u"fn"_s, u"Kitchen"_s}, {u"id"_s, u"abc"_s}} << u"Kitchen"_s
                                   << u"abc"_s;
        // The presence of the key decides, not its value: an empty "fn" does not fall back to
        // "Office".
        QTest::newRow("empty fn still counts") << office << TxtMap {{u"fn"_s, QString()}} << QString() << QString();
        QTest::newRow("no fn: the instance label") << office << TxtMap {} << u"Office"_s << QString();
        // Nothing stands before the first "._" here, so the full name is used and not an empty
        // label.
        QTest::newRow("name beginning with ._")
            << u"._googlecast._tcp.local"_s << TxtMap {} << u"._googlecast._tcp.local"_s << QString();
        QTest::newRow("name without ._") << u"Office"_s << TxtMap {} << u"Office"_s << QString();
        QTest::newRow("deviceid without id") << office << TxtMap {{u"deviceid"_s, u"xyz"_s}} << u"Office"_s << u"xyz"_s;
        // QMap iterates in key order, with "deviceid" before "id", so code taking the first
        // matching entry would wrongly return "xyz".
        QTest::newRow("id before deviceid")
            << office << TxtMap {{u"deviceid"_s, u"xyz"_s}, {u"id"_s, u"abc"_s}} << u"Office"_s << u"abc"_s;
    }

    void friendlyNameAndDeviceId()
    {
        QFETCH(QString, name);
        QFETCH(TxtMap, txt);
        const MdnsServiceInfo service {name, u"192.168.1.20"_s, 8009, txt};
        // QTEST reads the expected value from the named column, which is why the two result
        // columns are not fetched above.
        QTEST(ChromecastDiscoveryProvider::friendlyName(service), "friendlyName");
        QTEST(ChromecastDiscoveryProvider::deviceId(service), "deviceId");
    }

    void makesAChromecastDevice()
    {
        const TxtMap txt {{u"fn"_s, u"Kitchen"_s}, {u"id"_s, u"abc"_s}, {u"md"_s, u"Chromecast"_s}};
        const CastDevice device = ChromecastDiscoveryProvider::toChromecastDevice(
            MdnsServiceInfo {u"K._googlecast._tcp.local"_s, u"192.168.1.20"_s, 8009, txt});
        QCOMPARE(device.id(), u"abc"_s);
        QCOMPARE(device.name(), u"Kitchen"_s);
        QCOMPARE(device.protocol(), CastProtocol::Chromecast);
        QCOMPARE(device.addressText(), u"192.168.1.20"_s);
        QCOMPARE(device.port(), 8009);
        // The TXT map is kept whole, including the "fn" and "id" entries already used for the name
        // and the id.
        QCOMPARE(device.metadata(), txt);
    }

    void theProviderReportsEachIdOnce()
    {
        // Declared before the provider, so it outlives the provider's subscription. The lookup
        // lambda refers to it by reference.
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
        // The lookup is requested inside startDiscovery() itself, once and for this one service
        // type.
        QCOMPARE(asked, QStringList {u"_googlecast._tcp.local"_s});

        services.add(service(u"abc"_s));
        // The same receiver at its second address: ignored.
        services.add(service(u"abc"_s, u"10.0.0.20"_s));
        services.add(service(u"def"_s));
        // Each new id publishes the full list so far, and a repeated id publishes nothing. The
        // three records thus give two lists: [abc], then [abc, def].
        QTRY_COMPARE(lists.events.size(), 2);
        QCOMPARE(ids(lists.events.at(0)), QStringList {u"abc"_s});
        QCOMPARE(ids(lists.events.at(1)), (QStringList {u"abc"_s, u"def"_s}));
        // The first address stays; the later record does not replace it.
        QCOMPARE(lists.events.at(1).at(0).addressText(), u"192.168.1.20"_s);
        QCOMPARE(lists.events.at(1).at(0).name(), u"TV abc"_s);

        // The end of the lookup ends the search.
        services.close();
        QTRY_VERIFY(lists.ended());
        QCOMPARE(lists.events.size(), 2);
    }

    void theProviderPassesLookupErrorsOn()
    {
        EventSource<MdnsServiceInfo> services(StreamKind::SingleListener);
        ChromecastDiscoveryProvider provider([&](const QString &) { return services.stream(); }, shortTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        // An error from the lookup is passed to the listener without ending the search, so the
        // device added next is still reported.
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
        // Must be registered before the search starts. Qt Test also fails the test if the
        // announced message never appears.
        QTest::ignoreMessage(QtInfoMsg, "mDNS discovery cannot start: port in use");
        StreamRecorder<QList<CastDevice>> first(walking.startDiscovery(15s));
        QTRY_VERIFY(first.ended());
        QVERIFY(first.events.isEmpty());
        QVERIFY(first.errors.isEmpty());

        // The return type has to be written out: a lambda that only throws would be deduced as
        // returning void and would not fit the lookup's signature.
        ChromecastDiscoveryProvider throwing(
            [](const QString &) -> EventStream<MdnsServiceInfo> { throw std::runtime_error("no sockets"); }, timings);
        // An exception thrown by the lookup does not leave startDiscovery(). It becomes this
        // message and a stream that ends.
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
        QVERIFY(services.hasListener());
        provider.stopDiscovery();
        // Checked without waiting, so the subscription has to be cancelled within stopDiscovery();
        // only the end of the list stream may come later.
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
        timings.mdnsSearch = 300ms;
        ChromecastDiscoveryProvider provider([&](const QString &) { return services.stream(); }, timings);
        // The one-hour argument has no effect on the end: the 300 ms from the timings decide.
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(1h));
        QTRY_VERIFY_WITH_TIMEOUT(lists.ended(), 5000);
        QVERIFY(!services.hasListener());
    }

    // The first search starts at 0 ms and would time out at about 1000 ms, but is stopped at about
    // 500 ms. The second then runs from about 500 to 1500 ms. Looking at about 1250 ms tells
    // whether the first timer, if still alive, has ended the second search.
    void aRestartedSearchIsNotCutShortByTheEarlierOnesTimer()
    {
        // A single-listener source cannot serve two searches, so each lookup gets its own. The
        // pointers keep the sources in place when the vector grows.
        std::vector<std::unique_ptr<EventSource<MdnsServiceInfo>>> lookups;
        CastTimings timings = shortTimings();
        timings.mdnsSearch = 1s;
        ChromecastDiscoveryProvider provider(
            [&](const QString &) {
                lookups.push_back(std::make_unique<EventSource<MdnsServiceInfo>>(StreamKind::SingleListener));
                return lookups.back()->stream();
            },
            timings);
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
        // On a slow machine the wait may overshoot until the second search is about to end by its
        // own timer. From 900 ms on these checks would prove nothing, so they are skipped.
        if (sinceRestart.elapsed() < 900) {
            QVERIFY(!second.ended());
            QVERIFY(lookups.back()->hasListener());
            lookups.back()->add(service(u"abc"_s));
            QTRY_COMPARE(second.events.size(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(second.ended(), 5000);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestChromecastDiscovery)
#include "test_chromecast_discovery.moc"
