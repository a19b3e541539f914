/*
 * Checks the address helpers against tables of inputs: the private ranges, the subnet prefix, the
 * duration text and the choice of the local address a receiver should be given. The last of these
 * runs on a TableHostNetwork built from two strings, one listing the interfaces and one the
 * routes, so results do not depend on the machine. Each such row goes through both the direct
 * function and the coroutine, which must agree. One final test uses the real host and asserts only
 * what holds on any machine.
 */
#include "cast_engine/table_host_network.h"
#include "cast_engine/utils/network_utils.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace cast_engine;
using namespace std::chrono_literals;

using OptionalText = std::optional<QString>;
// Lets the optional text travel through QVariant, which Qt Test uses to store table cells and to
// fetch them.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// A table cell must have exactly the type of its column, so a bare std::nullopt would not fit;
// this returns the empty value already typed.
OptionalText none()
{
    return std::nullopt;
}

} // namespace

class TestCastNetworkUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void isPrivateAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("expected");
        QTest::newRow("10/8") << u"10.0.0.3"_s << true;
        QTest::newRow("172.16") << u"172.16.0.1"_s << true;
        // 172.16 to 172.31 is the private block, so the rows sit on both edges: 16 and 31 are in,
        // 15 and 32 are out.
        QTest::newRow("172.31") << u"172.31.255.1"_s << true;
        QTest::newRow("172.32") << u"172.32.0.1"_s << false;
        QTest::newRow("172.15") << u"172.15.0.1"_s << false;
        QTest::newRow("192.168 top") << u"192.168.255.255"_s << true;
        QTest::newRow("192.169") << u"192.169.0.1"_s << false;
        QTest::newRow("public") << u"8.8.8.8"_s << false;
        QTest::newRow("three parts") << u"10.0.0"_s << false;
        QTest::newRow("five parts") << u"10.0.0.1.5"_s << false;
        // The second part is needed to decide and must be a number. The row after next to the end
        // of the address is looser: once 192.168 has matched, the remaining two parts are not
        // parsed, but there must still be four of them.
        QTest::newRow("second not a number") << u"10.x.y.z"_s << false;
        QTest::newRow("last parts unchecked") << u"192.168.y.z"_s << true;
        QTest::newRow("empty") << QString() << false;
    }
    void isPrivateAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        QCOMPARE(NetworkUtils::isPrivateAddress(address), expected);
    }

    void subnetPrefix_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<OptionalText>("expected");
        QTest::newRow("dotted") << u"192.168.1.20"_s << OptionalText(u"192.168.1"_s);
        // The prefix is cut from the text alone: four parts separated by dots are required, and
        // whether they are numbers does not matter.
        QTest::newRow("parts need not be numbers") << u"a.b.c.d"_s << OptionalText(u"a.b.c"_s);
        QTest::newRow("three parts") << u"192.168.1"_s << none();
        QTest::newRow("host name") << u"tv.local"_s << none();
    }
    void subnetPrefix()
    {
        QFETCH(QString, address);
        QFETCH(OptionalText, expected);
        QCOMPARE(NetworkUtils::subnetPrefix(address), expected);
    }

    void formatDuration_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("expected");
        // 3725 seconds are one hour (3600), two minutes (120) and five seconds.
        QTest::newRow("3725 s") << qint64(3'725'000) << u"01:02:05"_s;
        // Hours do not wrap at 24 and are not cut to two digits; two is only the minimum width.
        QTest::newRow("100 h") << qint64(100LL * 3'600'000) << u"100:00:00"_s;
        QTest::newRow("59 s") << qint64(59'000) << u"00:00:59"_s;
        // 90,999 ms is cut to 90 whole seconds and not rounded up to 91.
        QTest::newRow("fractions dropped") << qint64(90'999) << u"00:01:30"_s;
        QTest::newRow("zero") << qint64(0) << u"00:00:00"_s;
        QTest::newRow("negative is the start") << qint64(-5'000) << u"00:00:00"_s;
    }
    void formatDuration()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, expected);
        QCOMPARE(NetworkUtils::formatDuration(std::chrono::milliseconds(milliseconds)), expected);
    }

    void localAddress_data()
    {
        // Interfaces are written as name, address and prefix length, separated by semicolons. A
        // route is written as the target, a greater-than sign and the source address used to reach
        // it.
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QString>("routes");
        QTest::addColumn<OptionalText>("target");
        QTest::addColumn<OptionalText>("expected");

        const QString lan = u"eth0 192.168.1.5/24; eth1 10.0.0.3/24"_s;
        QTest::newRow("same /24 prefix") << lan << QString() << OptionalText(u"10.0.0.7"_s)
                                         << OptionalText(u"10.0.0.3"_s);
        QTest::newRow("no prefix match: first private")
            << lan << QString() << OptionalText(u"172.20.1.9"_s) << OptionalText(u"192.168.1.5"_s);
        // The public address is listed first, yet the private one is chosen. Only when no private
        // address exists does the next row fall back to a public one.
        QTest::newRow("no target: first private")
            << u"eth0 203.0.113.7/24; eth1 10.0.0.3/24"_s << QString() << none() << OptionalText(u"10.0.0.3"_s);
        QTest::newRow("no target, only public: first")
            << u"eth0 203.0.113.7/24"_s << QString() << none() << OptionalText(u"203.0.113.7"_s);
        QTest::newRow("loopback and link-local left out")
            << u"lo 127.0.0.1/8; eth0 169.254.3.4/16; eth1 192.168.1.5/24"_s << QString() << none()
            << OptionalText(u"192.168.1.5"_s);
        QTest::newRow("nothing usable") << u"lo 127.0.0.1/8; eth0 169.254.3.4/16"_s << QString()
                                        << OptionalText(u"192.168.1.9"_s) << none();
        QTest::newRow("no interfaces") << QString() << QString() << none() << none();
        QTest::newRow("the unspecified address is never chosen")
            << u"tun0 0.0.0.0/0"_s << QString() << OptionalText(u"203.0.113.9"_s) << none();

        // A virtual adapter listed first must not win over the interface the route uses.
        const QString withVirtualAdapter = u"vEthernet 172.24.80.1/20; Wi-Fi 192.168.2.14/23"_s;
        QTest::newRow("route wins over the first private")
            << withVirtualAdapter << u"192.168.3.40>192.168.2.14"_s << OptionalText(u"192.168.3.40"_s)
            << OptionalText(u"192.168.2.14"_s);
        QTest::newRow("without a route: subnet from the prefix length")
            << withVirtualAdapter << QString() << OptionalText(u"192.168.3.40"_s) << OptionalText(u"192.168.2.14"_s);
        // Here the two hints disagree: eth0 shares 10.0.0 with the target, but the route leaves
        // through eth1, and the route decides.
        QTest::newRow("route wins over the /24 prefix")
            << u"eth0 10.0.0.3/24; eth1 192.168.1.5/24"_s << u"10.0.0.7>192.168.1.5"_s << OptionalText(u"10.0.0.7"_s)
            << OptionalText(u"192.168.1.5"_s);
        QTest::newRow("route to an unknown address ignored")
            << lan << u"10.0.0.7>192.0.2.99"_s << OptionalText(u"10.0.0.7"_s) << OptionalText(u"10.0.0.3"_s);

        // A private receiver must never be served from a public address.
        QTest::newRow("public route for a private receiver refused")
            << u"eth0 192.0.2.2/24"_s << u"10.1.2.3>192.0.2.2"_s << OptionalText(u"10.1.2.3"_s) << none();
        // Having no answer is preferred to a public address for a private target. Without a
        // target, the same interface would have been chosen.
        QTest::newRow("private receiver, only public addresses")
            << u"eth0 203.0.113.7/24"_s << QString() << OptionalText(u"192.168.1.9"_s) << none();
        QTest::newRow("public receiver, public address")
            << u"eth0 203.0.113.7/24"_s << QString() << OptionalText(u"198.51.100.4"_s)
            << OptionalText(u"203.0.113.7"_s);

        // Loopback is the right answer for a loopback target, although the interface list does not
        // contain it.
        QTest::newRow("receiver on this host")
            << lan << QString() << OptionalText(u"127.0.0.1"_s) << OptionalText(u"127.0.0.1"_s);
        // A host name has neither a subnet nor a three-part prefix to compare, so the choice falls
        // to the first private address.
        QTest::newRow("host name target: text prefix only")
            << lan << QString() << OptionalText(u"tv.local"_s) << OptionalText(u"192.168.1.5"_s);
    }
    void localAddress()
    {
        QFETCH(QString, addresses);
        QFETCH(QString, routes);
        QFETCH(OptionalText, target);
        QFETCH(OptionalText, expected);
        const auto network = std::make_shared<TableHostNetwork>(addresses, routes);
        // The same table goes through the synchronous choice and the coroutine built around it, so
        // the two cannot drift apart unnoticed.
        QCOMPARE(NetworkUtils::chooseLocalIpAddress(*network, target), expected);
        QCOMPARE(awaitTask(NetworkUtils::getLocalIpAddress(target, network)), expected);
    }

    void systemNetworkAsksTheRouteWithoutSending()
    {
        const auto network = HostNetwork::system();
        QCOMPARE(network->sourceAddressTowards(QHostAddress(u"127.0.0.1"_s)), QHostAddress(u"127.0.0.1"_s));
        const auto addresses = network->ipv4Addresses();
        // The list may be empty on a host without a network; the loop then checks nothing and the
        // test still passes.
        for (const auto &entry : addresses)
            QCOMPARE(entry.address.protocol(), QAbstractSocket::IPv4Protocol);

        // No network is passed, so the default one is used. Whether an address is found depends on
        // the host, so an empty result is accepted and only the unspecified address is ruled out.
        const auto chosen = awaitTask(NetworkUtils::getLocalIpAddress(u"192.0.2.1"_s));
        if (chosen)
            QVERIFY(*chosen != u"0.0.0.0"_s);
    }
};

// The moc output for the class above has to be included in this source file, since no header
// declares it.
REELMONDE_GUILESS_TEST_CASE(TestCastNetworkUtils)
#include "test_cast_network_utils.moc"
