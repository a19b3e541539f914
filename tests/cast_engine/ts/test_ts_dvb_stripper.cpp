/*
 * Checks TsDvbStripper, a streaming filter that drops 188-byte transport packets with DVB PIDs,
 * against a plain filter that sees the whole body at once. Synthetic packets are joined into a
 * stream, cut into chunks, passed to process() in order and ended with flush(), whose bytes belong
 * to the output. Fixed cases pin the PID split, the counters and the edges. A seeded random run
 * then compares the uncut pass with the reference, and a cut pass with the uncut one. The stripper
 * keeps bytes and counters between calls, so each run starts with a new one.
 */
#include "cast_engine/core/ts/ts_dvb_stripper.h"
#include "support/test_case.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// Builds one packet whose body is `fill`. The upper five PID bits share byte 1 with 0x40, the
// payload unit start flag, and the lower eight fill byte 2: PID 0x1010 gives 0x50 and 0x10.
QByteArray packet(int pid, char fill)
{
    QByteArray bytes(188, fill);
    bytes[0] = 0x47;
    bytes[1] = char(0x40 | ((pid >> 8) & 0x1F));
    bytes[2] = char(pid & 0xFF);
    // Payload only, without an adaptation field, and continuity counter 0.
    bytes[3] = 0x10;
    return bytes;
}

struct Result
{
    QByteArray output;
    qint64 kept = 0;
    qint64 dropped = 0;
};

// Cuts are absolute offsets into `data`, in rising order and no greater than its size, as sliced()
// needs a valid range. Two equal cuts make an empty chunk.
Result strip(const QByteArray &data, const QList<qsizetype> &cuts)
{
    TsDvbStripper stripper;
    Result result;
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        result.output += stripper.process(QByteArrayView(data).sliced(at, cut - at));
        at = cut;
    }
    // What follows the last cut is a chunk too. Without cuts it is the whole body, which makes
    // this the single pass.
    result.output += stripper.process(QByteArrayView(data).sliced(at));
    result.output += stripper.flush();
    result.kept = stripper.kept();
    result.dropped = stripper.dropped();
    return result;
}

// The filter written plainly over the whole body: the reference for the single pass.
Result reference(const QByteArray &data)
{
    Result result;
    qsizetype i = 0;
    while (i < data.size()) {
        // Out of sync: skip to the next 0x47 without output or counting. When none is left, the
        // rest of the body is dropped.
        if (data[i] != 0x47) {
            const qsizetype next = data.indexOf(char(0x47), i);
            i = next < 0 ? data.size() : next;
            continue;
        }
        // Here `i` stands on a sync byte with less than a packet behind it. The PID is not looked
        // at, and the tail is appended as it is after the loop.
        if (i + 188 > data.size())
            break;
        const int pid = ((uchar(data[i + 1]) & 0x1F) << 8) | uchar(data[i + 2]);
        if (TsDvbStripper::isDvbPid(pid)) {
            ++result.dropped;
        } else {
            ++result.kept;
            result.output += data.mid(i, 188);
        }
        i += 188;
    }
    result.output += data.mid(i);
    return result;
}

} // namespace

class TestTsDvbStripper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With this, a Qt warning logged during a test function makes it fail.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void dropsDvbPackets();
    void handlesEdges_data();
    void handlesEdges();
    void anySplitGivesTheSinglePass();
};

void TestTsDvbStripper::dropsDvbPackets()
{
    QByteArray stream;
    QByteArray expected;
    for (int pid : {0x00, 0x10, 0x11, 0x12, 0x100, 0x13, 0x14, 0x15, 0x1E, 0x1F, 0x20, 0x0F, 0x1FFF, 0x1010}) {
        const QByteArray bytes = packet(pid, char(pid));
        stream += bytes;
        // 0x1010 has the DVB bits only in its low byte: it is no DVB PID.
        if (!TsDvbStripper::isDvbPid(pid))
            expected += bytes;
    }
    TsDvbStripper stripper;
    QCOMPARE(stripper.process(stream) + stripper.flush(), expected);
    // The expected bytes above come from isDvbPid() itself, so these counts are what fixes the
    // split: seven of the fourteen PIDs must go.
    QCOMPARE(stripper.kept(), 7);
    QCOMPARE(stripper.dropped(), 7);
    QCOMPARE(stripper.toString(), u"TsDvbStripper(kept=7, dropped=7)"_s);
}

void TestTsDvbStripper::handlesEdges_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<qsizetype>>("cuts");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray a = packet(0x100, 'a');
    const QByteArray b = packet(0x101, 'b');
    const QByteArray sdt = packet(0x11, 's');
    // Packet a arrives in pieces of 100, 1 and 87 bytes. The third chunk also holds the first 112
    // bytes of b.
    QTest::newRow("packet split across chunks") << a + b << QList<qsizetype> {100, 101, 300} << a + b;
    // The first cut lies within the garbage, the second one byte before the end of a, which spans
    // 3 to 190.
    QTest::newRow("garbage before first sync") << "xyz"_ba + a + sdt + b << QList<qsizetype> {2, 190} << a + b;
    // The cut falls between the two stray bytes, so the search for a sync byte has to go on in the
    // next chunk.
    QTest::newRow("lost sync inside") << a + "\x01\x02"_ba + b << QList<qsizetype> {189} << a + b;
    // These 50 bytes carry a DVB PID, yet stay, because only whole packets are filtered.
    QTest::newRow("short tail flushed unfiltered") << a + sdt.left(50) << QList<qsizetype> {} << a + sdt.left(50);
    // Found by fuzzing: a lost sync whose garbage runs into the last packet's worth of the body.
    QTest::newRow("garbage in the tail") << a + "g"_ba + QByteArray(30, 'x') + "\x47tail"_ba
                                         << QList<qsizetype> {200, 205} << a + "\x47tail"_ba;
    // Gives two empty chunks before the packet and two after it.
    QTest::newRow("empty chunks") << a << QList<qsizetype> {0, 0, 188, 188} << a;
}

void TestTsDvbStripper::handlesEdges()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<qsizetype>, cuts);
    QTEST(strip(data, cuts).output, "expected");
}

void TestTsDvbStripper::anySplitGivesTheSinglePass()
{
    // A fixed seed repeats the same 300 rounds on each run, so a failure can be reproduced.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 300; ++round) {
        // Packets of elementary, DVB and null PIDs, now and then interrupted by stray bytes and bytes
        // that look like sync bytes.
        QByteArray data;
        const int packets = int(random.bounded(1, 60));
        for (int i = 0; i < packets; ++i) {
            static constexpr int pids[] = {0x00, 0x10, 0x11, 0x12, 0x14, 0x1E, 0x1F, 0x100, 0x101, 0x1FFF};
            QByteArray bytes = packet(pids[random.bounded(int(std::size(pids)))], char(random.bounded(256)));
            // Starting at 4 leaves the header intact. The planted 0x47 bytes become false sync
            // points once the filter has lost its place.
            for (int k = 4; k < 188; k += int(random.bounded(1, 60)))
                bytes[k] = random.bounded(4) == 0 ? char(0x47) : char(random.bounded(256));
            data += bytes;
            // A run of 0x47 is itself read as packets: three in a row give PID 0x747, and such a
            // false packet can swallow the start of the real one behind it.
            if (random.bounded(8) == 0)
                data += QByteArray(int(random.bounded(1, 200)), random.bounded(2) ? char(0x47) : 'g');
        }
        if (random.bounded(3) == 0)
            data.prepend(QByteArray(int(random.bounded(1, 400)), 'x'));
        // Ends the body either in garbage or, by cutting off up to 119 bytes, usually inside a
        // packet.
        if (random.bounded(3) == 0)
            data += QByteArray(int(random.bounded(1, 300)), 'g');
        else
            data.chop(int(random.bounded(0, 120)));

        const Result single = strip(data, {});
        const Result expected = reference(data);
        QCOMPARE(single.output, expected.output);
        QCOMPARE(single.kept, expected.kept);
        QCOMPARE(single.dropped, expected.dropped);

        QList<qsizetype> cuts;
        qsizetype at = 0;
        while (at < data.size()) {
            // Small chunks, chunks of about a packet and large ones.
            const int kind = int(random.bounded(3));
            // A step of 0 repeats the last cut and so tests an empty chunk. The final cut equals
            // the body's size, which leaves strip() an empty rest.
            at = qMin<qsizetype>(data.size(),
                                 at
                                     + (kind == 0       ? random.bounded(0, 8)
                                            : kind == 1 ? random.bounded(150, 400)
                                                        : random.bounded(1000, 5000)));
            cuts.append(at);
        }
        const Result split = strip(data, cuts);
        QCOMPARE(split.output, single.output);
        QCOMPARE(split.kept, single.kept);
        QCOMPARE(split.dropped, single.dropped);
    }
}

REELMONDE_GUILESS_TEST_CASE(TestTsDvbStripper)
#include "test_ts_dvb_stripper.moc"
