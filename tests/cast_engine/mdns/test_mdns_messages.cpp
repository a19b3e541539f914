/*
 * Checks the layers below the discovery: DNS names, the message codec, the TXT line parser and the
 * record cache. Codec tests compare against hand-made bytes, put together by header,
 * googlecastName and pointerChain, so an error shared by encoder and decoder cannot hide in a
 * round trip. Bad input must end in a DnsFormatError, both for name texts and for datagrams. Cache
 * tests run on ManualClock, which moves only when a test adds to it, so expiry is checked at exact
 * moments without waiting.
 */
#include "cast_engine/core/mdns/dns_format_error.h"
#include "cast_engine/core/mdns/dns_message_codec.h"
#include "cast_engine/core/mdns/mdns_record_cache.h"
#include "cast_engine/core/mdns/mdns_service_info.h"
#include "doubles/cast/mdns_responder_double.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using TxtMap = QMap<QString, QString>;

// A Chromecast's answer to the PTR question, with compression throughout: the PTR names the instance
// against the service type (offset 12), the SRV and TXT owners point at the instance label (offset 46),
// the SRV target "cast-1234" ends in a pointer to "local" (offset 29), and the A owner points at that
// target (offset 82).
const QByteArray chromecastAnswer
    = QByteArray::fromHex("0000840000000001000000030b5f676f6f676c6563617374045f746370056c6f"
                          "63616c00000c00010000007800120f4368726f6d65636173742d31323334c00c"
                          "c02e00218001000000780012000000001f4909636173742d31323334c01dc02e"
                          "001080010000119400160669643d6162630e666e3d4c6976696e6720526f6f6d"
                          "c05200018001000000780004c0a80114");

DnsName name(const QString &text)
{
    return DnsName::fromText(text);
}

// Writes the six 16-bit header fields, high byte first, with the ID fixed at 0. Flags of 0x8400
// become the bytes 84 00. The counts are written as given, so a caller has to append that many
// entries itself.
QByteArray header(quint16 flags, int questions, int answers, int authorities, int additionals)
{
    QByteArray bytes;
    for (const int field : {0, int(flags), questions, answers, authorities, additionals}) {
        bytes.append(char(field >> 8));
        bytes.append(char(field));
    }
    return bytes;
}

// The service type uncompressed, 24 bytes with its closing zero. Behind a 12-byte header it ends
// at offset 36.
QByteArray googlecastName()
{
    return QByteArray::fromHex("0b5f676f6f676c6563617374045f746370056c6f63616c00");
}

// A record with an unknown type whose data holds a chain of `pointers` compression pointers, each to the
// one before it, and then an A record whose owner is the last pointer of the chain.
QByteArray pointerChain(int pointers)
{
    // The chain starts with a zero byte, the root name, so following the pointers to their end
    // gives an empty name.
    QByteArray chain("\x00", 1);
    for (int i = 0; i < pointers - 1; ++i) {
        // Record data begins at offset 23: 12 bytes of header, 1 for the root owner and 10 for
        // type, class, TTL and length. The first pointer aims at the zero byte at 23; the next
        // ones aim at the pointer before them, at 24, 26 and so on in steps of two.
        const int previous = 12 + 1 + 10 + (i == 0 ? 0 : 1 + 2 * (i - 1));
        chain.append(char(0xC0 | (previous >> 8)));
        chain.append(char(previous));
    }
    QByteArray bytes = header(0x8400, 0, 2, 0, 0);
    // Root owner, type 0x63, class 1 and TTL 0. The two length bytes that complete the record
    // header follow separately because they depend on the chain.
    bytes.append("\x00\x00\x63\x00\x01\x00\x00\x00\x00", 9);
    bytes.append(char(chain.size() >> 8));
    bytes.append(char(chain.size()));
    bytes.append(chain);
    // The owner of the A record is itself a pointer and counts towards the total, which is why the
    // loop above adds one fewer. With 17 pointers the chain holds 16, the last of them at 23 + 1 +
    // 30 = 54.
    const int last = 12 + 1 + 10 + (pointers == 1 ? 0 : 1 + 2 * (pointers - 2));
    bytes.append(char(0xC0 | (last >> 8)));
    bytes.append(char(last));
    // The rest of the A record: type 1, class 1, TTL 120, length 4 and the address 10.0.0.1.
    bytes.append("\x00\x01\x00\x01\x00\x00\x00\x78\x00\x04\x0a\x00\x00\x01", 14);
    return bytes;
}

// Sets just what the record kinds share; the caller fills in the fields that belong to its type.
DnsRecord record(DnsRecordType type, const QString &owner, quint32 ttl = 120)
{
    DnsRecord record;
    record.type = type;
    record.name = name(owner);
    record.ttl = ttl;
    return record;
}

DnsRecord addressRecord(const QString &owner, quint32 ipv4, quint32 ttl = 120)
{
    DnsRecord a = record(DnsRecordType::A, owner, ttl);
    a.ipv4 = ipv4;
    return a;
}

// A clock the test moves by hand.
struct ManualClock
{
    // Starts above zero; the tests rely only on the differences they add.
    std::chrono::milliseconds now {1000};
    MdnsRecordCache::Clock function()
    {
        // The returned function reads this object through its pointer, so the clock has to outlive
        // the cache and stay where it is. The tests declare it before the cache, which is
        // therefore destroyed first.
        return [this] { return now; };
    }
};

} // namespace

class TestMdnsMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void namesKeepTheirLabelsAndCompareWithoutCase()
    {
        // The escaped dot belongs to the first label, so this makes four labels, and the closing
        // dot adds none.
        const DnsName instance = name(u"Living\\.Room._googlecast._tcp.local."_s);
        QCOMPARE(instance.labels(), (QList<QByteArray> {"Living.Room", "_googlecast", "_tcp", "local"}));
        QCOMPARE(instance.toText(), u"Living\\.Room._googlecast._tcp.local"_s);
        QVERIFY(instance == name(u"living\\.room._GOOGLECAST._tcp.LOCAL"_s));
        // Without the backslash the dot separates "Living" from "Room", giving five labels instead
        // of four.
        QVERIFY(!(instance == name(u"Living.Room._googlecast._tcp.local"_s)));
        QVERIFY(name(u"."_s).isRoot());
        QVERIFY(name(QString()).isRoot());
    }

    void badNameTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty label") << u"a..local"_s;
        QTest::newRow("leading dot") << u".local"_s;
        QTest::newRow("label of 64 bytes") << QString(64, u'x') + u".local"_s;
        // Each label has the permitted 63 bytes, so just the total is wrong: four labels with
        // their length bytes take 4 × 64 = 256, over the limit of 255. The text itself is 255
        // characters long, so counting characters would not catch it.
        QTest::newRow("name of 256 bytes") << QStringList(4, QString(63, u'x')).join(u'.');
    }

    void badNameTexts()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(DnsFormatError, DnsName::fromText(text));
    }

    void aQuestionIsWrittenAsAStandardQuery()
    {
        DnsMessage query;
        query.questions.append({name(u"_googlecast._tcp.local"_s), DnsRecordType::Ptr, dnsClassInternet, false});
        // Behind the name stand type 12 for PTR and class 1. The final false in the question
        // leaves the top bit of the class clear.
        QCOMPARE(DnsMessageCodec::encode(query).toHex(),
                 QByteArray(header(0, 1, 0, 0, 0) + googlecastName() + QByteArray::fromHex("000c0001")).toHex());
    }

    void readsACompressedAnswer()
    {
        const DnsMessage message = DnsMessageCodec::decode(chromecastAnswer);
        QVERIFY(message.isResponse());
        QCOMPARE(message.answers.size(), 1);
        QCOMPARE(message.additionals.size(), 3);

        const DnsRecord &ptr = message.answers.at(0);
        QCOMPARE(ptr.type, DnsRecordType::Ptr);
        QCOMPARE(ptr.name.toText(), u"_googlecast._tcp.local"_s);
        QCOMPARE(ptr.target.toText(), u"Chromecast-1234._googlecast._tcp.local"_s);
        QCOMPARE(ptr.ttl, 120u);
        QVERIFY(!ptr.cacheFlush);

        const DnsRecord &srv = message.additionals.at(0);
        QCOMPARE(srv.type, DnsRecordType::Srv);
        QCOMPARE(srv.name.toText(), u"Chromecast-1234._googlecast._tcp.local"_s);
        QCOMPARE(srv.port, quint16(8009));
        QCOMPARE(srv.target.toText(), u"cast-1234.local"_s);
        // On the wire this class is 0x8001. The decoder splits it into the cache flush bit and the
        // plain Internet class, so code that compares classes need not mask the bit.
        QVERIFY(srv.cacheFlush);
        QCOMPARE(srv.recordClass, dnsClassInternet);

        const DnsRecord &txt = message.additionals.at(1);
        QCOMPARE(txt.type, DnsRecordType::Txt);
        QCOMPARE(txt.ttl, 4500u);
        // The strings of the record are joined with line breaks, the form that readTxtRecord takes
        // apart.
        QCOMPARE(txt.text(), u"id=abc\nfn=Living Room"_s);

        const DnsRecord &a = message.additionals.at(2);
        QCOMPARE(a.name.toText(), u"cast-1234.local"_s);
        QCOMPARE(QHostAddress(a.ipv4).toString(), u"192.168.1.20"_s);
    }

    void compressesWhatItWrites()
    {
        const DnsMessage message = DnsMessageCodec::decode(chromecastAnswer);
        const QByteArray written = DnsMessageCodec::encode(message);
        // The same names at the same places: the writer compresses as the receiver did.
        QCOMPARE(written.toHex(), chromecastAnswer.toHex());
        QCOMPARE(DnsMessageCodec::decode(written), message);
    }

    void roundTripsEveryKindOfRecord()
    {
        DnsMessage message;
        message.id = 0x1234;
        message.flags = DnsMessage::responseFlag | DnsMessage::authoritativeFlag;
        message.questions.append({name(u"Den._googlecast._tcp.local"_s), DnsRecordType::Srv, dnsClassInternet, true});
        DnsRecord srv = record(DnsRecordType::Srv, u"Den._googlecast._tcp.local"_s);
        srv.priority = 1;
        srv.weight = 2;
        srv.port = 8009;
        srv.target = name(u"den.local"_s);
        srv.cacheFlush = true;
        DnsRecord txt = record(DnsRecordType::Txt, u"Den._googlecast._tcp.local"_s);
        // The empty string in the middle must survive as an entry of its own; it shows up as a
        // blank line in text(). The last one carries UTF-8 beyond ASCII.
        txt.strings = {"id=1", QByteArray(), "fn=Den \xc3\xa9"};
        // The data of this type travels as rawData, so the codec has to carry the bytes through
        // unchanged.
        DnsRecord other = record(DnsRecordType(28), u"den.local"_s);
        other.rawData = QByteArray(16, '\x01');
        message.answers = {srv, txt};
        message.authorities = {other};
        message.additionals = {addressRecord(u"den.local"_s, 0x0A000001)};
        QCOMPARE(DnsMessageCodec::decode(DnsMessageCodec::encode(message)), message);
        QCOMPARE(txt.text(), u"id=1\n\nfn=Den é"_s);
    }

    void refusesHostileDatagrams_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        // The row names below rely on the order of this list and on its having at least five
        // entries; a change in the double has to be matched here.
        const QList<QByteArray> fromTheDouble = MdnsResponderDouble::malformedDatagrams();
        QTest::newRow("pointer loop") << fromTheDouble.at(0);
        QTest::newRow("forward pointer") << fromTheDouble.at(1);
        QTest::newRow("truncated record") << fromTheDouble.at(2);
        QTest::newRow("counts beyond the datagram") << fromTheDouble.at(3);
        QTest::newRow("name over 255 bytes") << fromTheDouble.at(4);
        QTest::newRow("shorter than a header") << QByteArray::fromHex("0000840000");
        // 12 bytes of header, 24 of name and 8 for type, class and TTL make 44, so the cut falls
        // just before the data length.
        QTest::newRow("answer cut in its header") << chromecastAnswer.left(44);
        // The name starts at offset 12 and its pointer, c00c, aims at offset 12 as well.
        QTest::newRow("pointer to itself") << header(0x8400, 1, 0, 0, 0) + QByteArray::fromHex("c00c000c0001");
        // The first byte, 0x40, has the top bits 01, which mark neither a plain label nor a
        // pointer.
        QTest::newRow("extended label type") << header(0x8400, 1, 0, 0, 0) + QByteArray::fromHex("4001610000000c0001");
        QTest::newRow("address of five bytes")
            << header(0x8400, 0, 1, 0, 0) + googlecastName() + QByteArray::fromHex("0001000100000078000501020304ff");
        // The length says 4, but priority, weight and port alone need 6 bytes. The bytes after
        // those 4 are present, so reading on past the record would seem to work.
        QTest::newRow("service record too short")
            << header(0x8400, 0, 1, 0, 0) + googlecastName() + QByteArray::fromHex("00210001000000780004000000001f49");
        // The record has 3 bytes of data, while its string claims 5. The datagram does hold more
        // bytes, so the string must be checked against the record's end.
        QTest::newRow("TXT string past its record")
            << header(0x8400, 0, 1, 0, 0) + googlecastName() + QByteArray::fromHex("001000010000007800030561626364");
        // The name takes 3 of the 4 bytes, and the byte left over makes the record malformed.
        QTest::newRow("PTR data longer than its name")
            << header(0x8400, 0, 1, 0, 0) + googlecastName() + QByteArray::fromHex("000c000100000078000401610000");
        // One more than the limit; followsAChainOfBackwardPointers reads the same form with 16, so
        // the two tests fix the limit from both sides.
        QTest::newRow("17 pointers in one name") << pointerChain(17);
    }

    void refusesHostileDatagrams()
    {
        QFETCH(QByteArray, datagram);
        QVERIFY_THROWS_EXCEPTION(DnsFormatError, DnsMessageCodec::decode(datagram));
    }

    void followsAChainOfBackwardPointers()
    {
        // The same chain with as many pointers as a name may follow is read.
        const DnsMessage message = DnsMessageCodec::decode(pointerChain(16));
        // The record of unknown type is kept as an answer too, not skipped.
        QCOMPARE(message.answers.size(), 2);
        QVERIFY(message.answers.at(1).name.isRoot());
    }

    void readsTxtRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TxtMap>("entries");
        QTest::newRow("id and name") << u"id=abc\nfn=Kitchen"_s
                                     << TxtMap {{u"id"_s, u"abc"_s}, {u"fn"_s, u"Kitchen"_s}};
        QTest::newRow("value with a further =") << u"fn=Kitchen=TV"_s << TxtMap {{u"fn"_s, u"Kitchen=TV"_s}};
        QTest::newRow("line beginning with =") << u"=Kitchen\nid=1"_s << TxtMap {{u"id"_s, u"1"_s}};
        QTest::newRow("line without =") << u"flag\nid=1"_s << TxtMap {{u"id"_s, u"1"_s}};
        // Blanks are trimmed from the line as a whole, so those inside the value and, in the next
        // row, before the equals sign remain.
        QTest::newRow("blanks around a line") << u"  fn=Den TV \t\n"_s << TxtMap {{u"fn"_s, u"Den TV"_s}};
        QTest::newRow("blanks inside the key stay") << u"fn =Den"_s << TxtMap {{u"fn "_s, u"Den"_s}};
        QTest::newRow("later key wins") << u"fn=One\nfn=Two"_s << TxtMap {{u"fn"_s, u"Two"_s}};
        QTest::newRow("empty value") << u"rs="_s << TxtMap {{u"rs"_s, QString()}};
        QTest::newRow("empty lines") << u"\n\n \n"_s << TxtMap {};
    }

    void readsTxtRecords()
    {
        QFETCH(QString, text);
        QFETCH(TxtMap, entries);
        TxtMap read;
        MdnsServiceInfo::readTxtRecord(text, read);
        QCOMPARE(read, entries);
    }

    void theCacheHonoursTtls()
    {
        ManualClock clock;
        MdnsRecordCache cache(16, clock.function());
        // Same owner and type but different addresses, so these are two records and not an update
        // of one.
        cache.insert(addressRecord(u"den.local"_s, 1, 10));
        cache.insert(addressRecord(u"den.local"_s, 2, 120));
        QCOMPARE(cache.find(DnsRecordType::A, name(u"DEN.local"_s)).size(), 2);
        clock.now += 4s;
        // The cache hands out the time left, 10 - 4 = 6 seconds, not the TTL it was given.
        QCOMPARE(cache.find(DnsRecordType::A, name(u"den.local"_s)).constFirst().ttl, 6u);
        // Exactly 10 seconds after the insert; a record whose TTL has just run out no longer
        // counts.
        clock.now += 6s;
        const QList<DnsRecord> left = cache.find(DnsRecordType::A, name(u"den.local"_s));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.constFirst().ipv4, 2u);
        QVERIFY(cache.find(DnsRecordType::Txt, name(u"den.local"_s)).isEmpty());

        // Heard again: the TTL starts anew.
        clock.now += 100s;
        cache.insert(addressRecord(u"den.local"_s, 2, 120));
        // 210 seconds after the first insert but 100 after the second, so the record is there only
        // because its 120 seconds were restarted. A count of one also shows that the repeat
        // replaced the old entry.
        clock.now += 100s;
        QCOMPARE(cache.find(DnsRecordType::A, name(u"den.local"_s)).size(), 1);
    }

    void aGoodbyeRemovesItsRecord()
    {
        ManualClock clock;
        MdnsRecordCache cache(16, clock.function());
        cache.insert(addressRecord(u"den.local"_s, 1));
        cache.insert(addressRecord(u"den.local"_s, 2));
        // A TTL of 0 withdraws the record with the same data at once, without the clock moving;
        // the other address of that name stays.
        cache.insert(addressRecord(u"den.local"_s, 1, 0));
        const QList<DnsRecord> left = cache.find(DnsRecordType::A, name(u"den.local"_s));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.constFirst().ipv4, 2u);
    }

    void cacheFlushRetiresOlderRecords()
    {
        ManualClock clock;
        MdnsRecordCache cache(16, clock.function());
        cache.insert(addressRecord(u"den.local"_s, 1));
        // Puts the first record more than a second before the flush, so that it does not count as
        // part of the burst.
        clock.now += 2s;
        DnsRecord moved = addressRecord(u"den.local"_s, 2);
        moved.cacheFlush = true;
        cache.insert(moved);
        // Records of the same burst (within a second) stay side by side.
        clock.now += 500ms;
        DnsRecord second = addressRecord(u"den.local"_s, 3);
        second.cacheFlush = true;
        cache.insert(second);
        // The flush does not remove the old record immediately but leaves it one more second, and
        // only half of that has passed.
        QCOMPARE(cache.find(DnsRecordType::A, name(u"den.local"_s)).size(), 3);

        // The record heard before the burst is gone a second after it.
        clock.now += 1s;
        QList<quint32> left;
        for (const DnsRecord &record : cache.find(DnsRecordType::A, name(u"den.local"_s)))
            left.append(record.ipv4);
        QCOMPARE(left, (QList<quint32> {2, 3}));
    }

    void theCacheIsBounded()
    {
        ManualClock clock;
        MdnsRecordCache cache(4, clock.function());
        // The TTLs grow with the address, from 101 to 110 seconds, so the order of expiry is
        // known. With room for four, each insert from the fifth on pushes out the lowest one left,
        // and 7 to 10 remain.
        for (quint32 i = 1; i <= 10; ++i)
            cache.insert(addressRecord(u"flood.local"_s, i, 100 + i));
        QCOMPARE(cache.size(), 4);
        // The records nearest to expiry gave way.
        QList<quint32> kept;
        for (const DnsRecord &record : cache.find(DnsRecordType::A, name(u"flood.local"_s)))
            kept.append(record.ipv4);
        QCOMPARE(kept, (QList<quint32> {7, 8, 9, 10}));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestMdnsMessages)
#include "test_mdns_messages.moc"
