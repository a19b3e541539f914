#include "cast_engine/core/mdns/mdns_discovery.h"
#include "cast_engine/core/mdns/udp_mdns_query_client.h"
#include "cast_engine/protocols/chromecast/chromecast_discovery_provider.h"
#include "cast_engine/stream_recorder.h"
#include "cast_engine/test_printers.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QTest>
#include <QUdpSocket>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString serviceType = u"_googlecast._tcp.local"_s;

CastTimings lanTimings()
{
    // Shorter lookups and pauses than the product's; the responder answers within a fraction of a second.
    CastTimings timings;
    timings.mdnsLookup = 1500ms;
    timings.mdnsRoundPause = 200ms;
    timings.mdnsRecordWait = 1s;
    return timings;
}

} // namespace

// Finds a Chromecast that Debian's python3-zeroconf announces on the receiver side of the two-namespace
// LAN zeroconf_lan.sh makes, over real multicast on the mDNS group and port.
class TestChromecastZeroconf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        _receiverIp = qEnvironmentVariable("CAST_LAN_RECEIVER_IP");
        if (_receiverIp.isEmpty())
            QSKIP("runs inside the LAN that zeroconf_lan.sh makes");
    }

    void init() { failOnUnexpectedWarnings(); }

    void theProviderFindsTheReceiverByMulticast()
    {
        // The product's provider and client on 224.0.0.251:5353; only the timings are shorter.
        ChromecastDiscoveryProvider provider({}, lanTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        QTRY_VERIFY_WITH_TIMEOUT(!lists.events.isEmpty(), 10000);
        const CastDevice device = lists.events.constLast().constFirst();
        QCOMPARE(device.id(), u"0f1e2d3c4b5a69788796a5b4c3d2e1f0"_s);
        QCOMPARE(device.name(), u"LAN Chromecast"_s);
        QCOMPARE(device.protocol(), CastProtocol::Chromecast);
        QCOMPARE(device.addressText(), _receiverIp);
        QCOMPARE(device.port(), 8009);
        QCOMPARE(device.metadata().value(u"md"_s), u"Chromecast"_s);
        // The walk ends by itself and releases port 5353 before its stream ends.
        QTRY_VERIFY_WITH_TIMEOUT(lists.ended(), 20000);
        QCOMPARE(lists.events.constLast().size(), 1);
    }

    void theClientJoinsTheGroupOnTheLan()
    {
        UdpMdnsQueryClient client({}, lanTimings());
        client.start();
        QVERIFY(!client.isOneShot());
        QCOMPARE(client.localPort(), quint16(5353));
        QCOMPARE(client.joinedInterfaces().size(), 1);
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_VERIFY_WITH_TIMEOUT(!records.events.isEmpty(), 5000);
        QCOMPARE(records.events.constFirst().target.toText(), u"Chromecast-LAN-1._googlecast._tcp.local"_s);
        client.stop();
    }

    void aHeldPortStillFindsTheReceiverByOneShotQuestions()
    {
        // Another responder holds 5353 and does not share it, as the system's own may on Windows.
        QUdpSocket holder;
        QVERIFY2(holder.bind(QHostAddress::AnyIPv4, 5353, QAbstractSocket::DontShareAddress),
                 qPrintable(holder.errorString()));
        const auto held = QRegularExpression(u"^mDNS: port 5353 is held by other software"_s);

        QTest::ignoreMessage(QtInfoMsg, held);
        UdpMdnsQueryClient client({}, lanTimings());
        client.start();
        QVERIFY(client.isOneShot());
        QVERIFY(client.localPort() != 5353);
        QVERIFY(client.joinedInterfaces().isEmpty());
        StreamRecorder<DnsRecord> records(client.lookup(DnsRecordType::Ptr, DnsName::fromText(serviceType)));
        QTRY_VERIFY_WITH_TIMEOUT(!records.events.isEmpty(), 5000);
        client.stop();

        QTest::ignoreMessage(QtInfoMsg, held);
        ChromecastDiscoveryProvider provider({}, lanTimings());
        StreamRecorder<QList<CastDevice>> lists(provider.startDiscovery(15s));
        QTRY_VERIFY_WITH_TIMEOUT(!lists.events.isEmpty(), 10000);
        const CastDevice device = lists.events.constLast().constFirst();
        QCOMPARE(device.name(), u"LAN Chromecast"_s);
        QCOMPARE(device.addressText(), _receiverIp);
        QCOMPARE(device.port(), 8009);
        QTRY_VERIFY_WITH_TIMEOUT(lists.ended(), 20000);
    }

private:
    QString _receiverIp;
};

REELMONDE_GUILESS_TEST_CASE(TestChromecastZeroconf)
#include "test_chromecast_zeroconf.moc"
