// The packet logic of the keyframe scans and the PAT/PMT copy, and the segment plans and playlist
// text built from them, on byte buffers made by the packet writer.

#include "cast_engine/core/ts/ts_file_error.h"
#include "cast_engine/core/ts/ts_keyframe_scanner.h"
#include "cast_engine/core/ts/ts_segment_plan.h"
#include "support/test_case.h"
#include "ts_packet_writer.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

using Offsets = QList<qint64>;
using Records = QList<KeyframeInfo>;

Q_DECLARE_METATYPE(std::optional<Records>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace QTest {
template<> char *toString(const KeyframeInfo &info)
{
    const QByteArray text = QByteArray::number(info.byteOffset) + '@' + QByteArray::number(info.pts);
    return qstrdup(text.constData());
}
} // namespace QTest

namespace {

using W = TsPacketWriter;

constexpr qint64 second = 90000;

QList<qint64> everyTwoSeconds(qint64 first, int count)
{
    QList<qint64> pts;
    for (int i = 0; i < count; ++i)
        pts.append(first + i * 2 * second);
    return pts;
}

Offsets scanOffsets(const QByteArray &data, std::stop_token stop = {})
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return TsKeyframeScanner::findKeyframeOffsets(buffer, std::move(stop));
}

std::optional<Records> scanRecords(const QByteArray &data, std::stop_token stop = {})
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return TsKeyframeScanner::findKeyframeOffsetsWithPts(buffer, std::move(stop));
}

// A playlist's entries as "EXTINF start-end", and its target duration.
struct Listing
{
    qint64 target = -1;
    QStringList entries;
};

Listing listingOf(const QString &text)
{
    Listing listing;
    const QStringList lines = text.split(u'\n');
    static const QRegularExpression entry(u"^F\\?start=(\\d+)&end=(\\d+)$"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(u"#EXT-X-TARGETDURATION:"))
            listing.target = lines.at(i).sliced(22).toLongLong();
        if (lines.at(i).startsWith(u"#EXTINF:")) {
            const auto match = entry.match(lines.value(i + 1));
            listing.entries.append(lines.at(i).sliced(8).chopped(1) + u' ' + match.captured(1) + u'-'
                                   + match.captured(2));
        }
    }
    return listing;
}

// Fails reads after the first chunk, as a disk does that cannot read a sector.
class FailingDevice : public QBuffer
{
public:
    using QBuffer::QBuffer;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (pos() >= TsKeyframeScanner::chunkBytes) {
            setErrorString(u"Input/output error"_s);
            return -1;
        }
        return QBuffer::readData(data, maxSize);
    }
};

// Asks the scan to stop once it has read its first chunk of packets.
class StoppingDevice : public QBuffer
{
public:
    explicit StoppingDevice(std::stop_source source)
        : _source(std::move(source))
    {
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The first read is the search for the sync byte, the second the scan's first chunk.
        if (++_reads >= 2)
            _source.request_stop();
        return QBuffer::readData(data, maxSize);
    }

private:
    std::stop_source _source;
    int _reads = 0;
};

} // namespace

class TestTsKeyframeScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void classifiesPackets_data();
    void classifiesPackets();
    void scansBytes_data();
    void scansBytes();
    void scansTimestamps_data();
    void scansTimestamps();
    void extractsPatPmt_data();
    void extractsPatPmt();
    void stopsAtNextChunk();
    void reportsFileErrors();
    void plansSegments_data();
    void plansSegments();
    void writesPlaylistText();
};

void TestTsKeyframeScanner::classifiesPackets_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("keyframe");
    QTest::addColumn<std::optional<qint64>>("pts");

    const QByteArray idr = W::accessUnit(true);
    QTest::newRow("encoder keyframe") << W::keyframe(123456) << true << std::optional<qint64>(123456);
    QTest::newRow("33-bit time stamp") << W::keyframe((qint64(1) << 33) - 1) << true
                                       << std::optional<qint64>((qint64(1) << 33) - 1);
    QTest::newRow("marked, no PES start") << W::markedOnly() << true << std::optional<qint64>();
    QTest::newRow("marked, adaptation only")
        << W::packet({.randomAccess = true, .adaptationOnly = true}) << true << std::optional<qint64>();
    QTest::newRow("IDR without mark") << W::packet({.payloadUnitStart = true, .payload = W::pes(90000, idr)}) << true
                                      << std::optional<qint64>(90000);
    QTest::newRow("IDR, three-byte starts")
        << W::packet({.payloadUnitStart = true, .payload = W::pes(7, W::accessUnit(true, false))}) << true
        << std::optional<qint64>(7);
    QTest::newRow("IDR behind stuffing") << W::packet(
        {.payloadUnitStart = true, .stuffing = 100, .payload = W::pes(5, idr)})
                                         << true << std::optional<qint64>(5);
    QTest::newRow("IDR without time stamp")
        << W::packet({.payloadUnitStart = true, .payload = W::pes(std::nullopt, idr)}) << true
        << std::optional<qint64>();
    QTest::newRow("marked audio PES") << W::packet(
        {.payloadUnitStart = true, .randomAccess = true, .payload = W::pes(9, QByteArray(10, '\x21'), 0xC0)})
                                      << true << std::optional<qint64>();
    QTest::newRow("picture that is no keyframe") << W::frame(90000) << false << std::optional<qint64>();
    QTest::newRow("IDR without PUSI") << W::packet({.payload = W::pes(1, idr)}) << false << std::optional<qint64>();
    QTest::newRow("empty adaptation field")
        << W::packet({.emptyAdaptationField = true, .payload = QByteArray(4, '\x40')}) << false
        << std::optional<qint64>();
    // The payload starts too late for a PES header: payload start + 9 falls outside the packet.
    QTest::newRow("adaptation field fills the packet")
        << W::packet({.payloadUnitStart = true, .stuffing = 177, .payload = QByteArray("\x00\x00\x01\xE0", 4)}) << false
        << std::optional<qint64>();
    // The IDR type byte would be the packet's last byte, which the probe never reads.
    QByteArray atEnd = W::packet({.payloadUnitStart = true, .payload = W::pes(3, QByteArray())});
    atEnd.replace(184, 4, QByteArray("\x00\x00\x01\x65", 4));
    QTest::newRow("IDR type in the last byte") << atEnd << false << std::optional<qint64>();
    QByteArray oneEarlier = atEnd;
    oneEarlier.replace(183, 5, QByteArray("\x00\x00\x01\x65\xFF", 5));
    QTest::newRow("IDR type one byte before the end") << oneEarlier << true << std::optional<qint64>(3);
    QByteArray noSync = W::keyframe(1);
    noSync[0] = 'G' + 1;
    QTest::newRow("no sync byte") << noSync << false << std::optional<qint64>();
}

void TestTsKeyframeScanner::classifiesPackets()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, keyframe);
    QFETCH(std::optional<qint64>, pts);
    QCOMPARE(packet.size(), 188);
    QCOMPARE(TsKeyframeScanner::isKeyframePacket(packet), keyframe);
    QCOMPARE(TsKeyframeScanner::keyframePts(packet), pts);
    // In a file behind a packet that is no keyframe, each scan sees it at offset 188.
    const QByteArray file = W::nullPackets(1) + packet;
    QCOMPARE(scanOffsets(file), keyframe ? Offsets({0, 188}) : Offsets({0}));
    QCOMPARE(scanRecords(file), pts ? std::optional<Records>(Records {{0, *pts}, {188, *pts}}) : std::nullopt);
}

void TestTsKeyframeScanner::scansBytes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Offsets>("expected");

    QTest::newRow("empty") << QByteArray() << Offsets {0};
    QTest::newRow("shorter than a packet") << W::keyframe(1).left(187) << Offsets {0};
    QTest::newRow("no sync byte") << QByteArray(5000, '\0') << Offsets {0};
    QTest::newRow("keyframe first") << W::keyframe(1) + W::nullPackets(3) + W::markedOnly() << Offsets {0, 752};
    // Slices are cut from the first sync byte on.
    QTest::newRow("junk before the first packet")
        << QByteArray(100, '\0') + W::nullPackets(2) + W::keyframe(1) + W::markedOnly() << Offsets {0, 476, 664};
    // A stray byte shifts every later slice off the packets: they are skipped, not found again.
    QTest::newRow("no resynchronisation") << W::nullPackets(1) + W::keyframe(1) + QByteArray(1, '\0') + W::keyframe(2)
            + W::nullPackets(3) << Offsets {0, 188};
    // The last packet of the first chunk and the first of the second.
    QTest::newRow("across a chunk boundary") << W::nullPackets(1023) + W::markedOnly() + W::markedOnly()
            + W::nullPackets(5) << Offsets {0, 1023 * 188, 1024 * 188};
    QTest::newRow("partial packet at the end") << W::nullPackets(2) + W::markedOnly().left(100) << Offsets {0};
}

void TestTsKeyframeScanner::scansBytes()
{
    QFETCH(QByteArray, data);
    QTEST(scanOffsets(data), "expected");
}

void TestTsKeyframeScanner::scansTimestamps_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<std::optional<Records>>("expected");

    QTest::newRow("empty") << QByteArray() << std::optional<Records>();
    QTest::newRow("no sync byte") << QByteArray(1000, '\x01') << std::optional<Records>();
    QTest::newRow("marks without PES") << W::markedOnly() + W::nullPackets(2) + W::markedOnly()
                                       << std::optional<Records>();
    QTest::newRow("keyframe first") << W::keyframe(10) + W::frame(20) + W::keyframe(30)
                                    << std::optional<Records>(Records {{0, 10}, {376, 30}});
    // A packet marked without a PES start counts in the byte scan only.
    QTest::newRow("marked packet between")
        << W::keyframe(10) + W::markedOnly() + W::keyframe(30) << std::optional<Records>(Records {{0, 10}, {376, 30}});
    QTest::newRow("tables first") << W::pat() + W::pmt() + W::keyframe(126000) + W::keyframe(306000)
                                  << std::optional<Records>(Records {{0, 126000}, {376, 126000}, {564, 306000}});
}

void TestTsKeyframeScanner::scansTimestamps()
{
    QFETCH(QByteArray, data);
    QTEST(scanRecords(data), "expected");
}

void TestTsKeyframeScanner::extractsPatPmt_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<std::optional<QByteArray>>("expected");

    const QByteArray pat = W::pat();
    const QByteArray pmt = W::pmt();
    const auto found = [](const QByteArray &bytes) { return std::optional<QByteArray>(bytes); };
    QTest::newRow("shorter than a packet") << pat.left(187) << std::optional<QByteArray>();
    QTest::newRow("PAT and PMT first") << pat + pmt + W::keyframe(1) << found(pat + pmt);
    QTest::newRow("PMT before the PAT is not taken")
        << pmt + W::nullPackets(2) + pat + W::keyframe(1) + pmt << found(pat + pmt);
    QTest::newRow("later PAT ignored") << pat + W::pat(0x200) + pmt + W::pmt(0x200) << found(pat + pmt);
    QTest::newRow("pointer field") << W::pat(0x1000, 7) + pmt << found(W::pat(0x1000, 7) + pmt);
    QTest::newRow("network entry first") << W::pat(0x1000, 0, true) + pmt << found(W::pat(0x1000, 0, true) + pmt);
    QTest::newRow("no PMT") << W::nullPackets(3) + pat + W::keyframe(1) << found(pat);
    // 339 packets before it: the PAT is the last complete slice of the 63,920-byte window.
    QTest::newRow("PAT at the window's end") << W::nullPackets(339) + pat + pmt << found(pat);
    QTest::newRow("PAT beyond the window") << W::nullPackets(340) + pat + pmt << std::optional<QByteArray>();
    QTest::newRow("PMT beyond the window") << pat + W::nullPackets(339) + pmt << found(pat);
    // The copy looks at slices from byte 0 only; it does not search for the sync byte.
    QTest::newRow("not at packet offsets") << QByteArray(4, '\0') + pat + pmt << std::optional<QByteArray>();
}

void TestTsKeyframeScanner::extractsPatPmt()
{
    QFETCH(QByteArray, data);
    QBuffer buffer;
    buffer.setData(data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTEST(TsKeyframeScanner::extractPatPmt(buffer), "expected");
}

void TestTsKeyframeScanner::stopsAtNextChunk()
{
    // A keyframe in each of three chunks; stop is asked while the first is read.
    const QByteArray chunk = W::markedOnly() + W::nullPackets(1023);
    const QByteArray data = W::keyframe(0) + W::nullPackets(1023) + W::keyframe(1) + chunk + W::keyframe(2) + chunk;
    for (const bool timestamps : {false, true}) {
        std::stop_source source;
        StoppingDevice device(source);
        device.setData(data);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        if (timestamps)
            QCOMPARE(TsKeyframeScanner::findKeyframeOffsetsWithPts(device, source.get_token()), Records({{0, 0}}));
        else
            QCOMPARE(TsKeyframeScanner::findKeyframeOffsets(device, source.get_token()), Offsets({0}));
    }
    QCOMPARE(scanOffsets(data), Offsets({0, 192512, 192700, 385212, 385400}));
}

void TestTsKeyframeScanner::reportsFileErrors()
{
    FailingDevice device;
    device.setData(W::nullPackets(3000));
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QVERIFY_THROWS_EXCEPTION(TsFileError, TsKeyframeScanner::findKeyframeOffsets(device));
    QVERIFY_THROWS_EXCEPTION(TsFileError, TsKeyframeScanner::findKeyframeOffsetsWithPts(device));

    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.ts"_s);
    try {
        TsKeyframeScanner::extractPatPmt(missing);
        QFAIL("no error for a missing file");
    } catch (const TsFileError &error) {
        QVERIFY2(error.message().startsWith(u"cannot open "_s + missing), qPrintable(error.message()));
    }
    // A directory opens for nothing.
    QVERIFY_THROWS_EXCEPTION(TsFileError, TsKeyframeScanner::findKeyframeOffsets(dir.path()));
}

void TestTsKeyframeScanner::plansSegments_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("timestampMode");

    // Byte mode: keyframes marked only by the random_access_indicator.
    // The shape of a 100,000,000-byte recording with a keyframe every 1,000,000 bytes, on packet
    // boundaries: a keyframe every 5,319 packets (999,972 bytes) in 531,915 packets (100,000,020).
    {
        QByteArray data = W::nullPackets(531915);
        const QByteArray mark = W::markedOnly();
        for (qint64 at = 0; at < data.size(); at += 5319 * 188)
            data.replace(at, 188, mark);
        QStringList entries;
        for (qint64 k = 0; k < 7; ++k)
            entries.append(u"20.799 %1-%2"_s.arg(k * 12999636).arg((k + 1) * 12999636 - 1));
        entries.append(u"14.404 90997452-100000019"_s);
        QTest::newRow("keyframe every 999,972 bytes") << data << entries << qint64(21) << false;
    }
    // Every third keyframe of 4,700,000 bytes is the first at least 12,500,000 after a segment start.
    {
        QByteArray data = W::nullPackets(25000 * 6);
        for (qint64 at = 25000 * 188; at < data.size(); at += 25000 * 188)
            data.replace(at, 188, W::markedOnly());
        QTest::newRow("keyframe every 4,700,000 bytes")
            << data << QStringList {u"22.560 0-14099999"_s, u"22.560 14100000-28199999"_s} << qint64(23) << false;
    }
    QTest::newRow("short recording") << W::markedOnly() + W::nullPackets(4998) + W::markedOnly()
                                     << QStringList {u"1.504 0-939999"_s} << qint64(2) << false;
    QTest::newRow("one keyframe") << W::markedOnly() + W::nullPackets(10) << QStringList() << qint64(0) << false;

    // Time-stamp mode.
    // Groups of 100 packets (18,800 bytes), each led by a keyframe: 10 groups to a segment.
    const int filler = 99;
    QTest::newRow("keyframes every 2 s") << W::groups(everyTwoSeconds(126000, 40), filler)
                                         << QStringList {u"20.000 0-187999"_s, u"20.000 188000-375999"_s,
                                                         u"20.000 376000-563999"_s, u"0.301 564000-751999"_s}
                                         << qint64(20) << true;
    // The first keyframe's time stamp is recorded for offset 0 as well.
    QTest::newRow("tables before the first keyframe")
        << W::pat() + W::pmt() + W::groups(everyTwoSeconds(126000, 25), filler)
        << QStringList {u"20.000 0-188375"_s, u"20.000 188376-376375"_s, u"0.150 376376-470375"_s} << qint64(20)
        << true;
    QList<qint64> threeSeconds;
    for (int i = 0; i < 20; ++i)
        threeSeconds.append(i * 3 * second);
    QTest::newRow("keyframes every 3 s") << W::groups(
        threeSeconds, filler) << QStringList {u"21.000 0-131599"_s, u"21.000 131600-263199"_s, u"0.180 263200-375999"_s}
                                         << qint64(21) << true;
    // After group 14 the clock goes back 22 s: the next start waits for a time stamp 20 s after the
    // current segment's, at group 32.
    QList<qint64> fallsBack;
    for (int i = 0; i < 50; ++i)
        fallsBack.append(i < 15 ? i * 2 * second : (i - 12) * 2 * second);
    QTest::newRow("time stamps fall back") << W::groups(fallsBack, filler)
                                           << QStringList {u"20.000 0-187999"_s, u"20.000 188000-601599"_s,
                                                           u"20.000 601600-789599"_s, u"0.241 789600-939999"_s}
                                           << qint64(20) << true;
    // The 33-bit clock wraps 10 s in; segments go on being cut every 20 s.
    QList<qint64> wraps;
    for (const qint64 pts : everyTwoSeconds(TsSegmentPlan::ptsWrapTicks - 10 * second, 30))
        wraps.append(pts % TsSegmentPlan::ptsWrapTicks);
    QTest::newRow("clock wraps mid-file")
        << W::groups(wraps, filler)
        << QStringList {u"20.000 0-187999"_s, u"20.000 188000-375999"_s, u"0.301 376000-563999"_s} << qint64(20)
        << true;
    // Fewer than 20 s of keyframes: one segment, timed by its bytes.
    QTest::newRow("one segment") << W::groups(everyTwoSeconds(0, 5), filler) << QStringList {u"0.150 0-93999"_s}
                                 << qint64(1) << true;
}

void TestTsKeyframeScanner::plansSegments()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, entries);
    QFETCH(qint64, target);
    QFETCH(bool, timestampMode);
    // As a cast decides: time stamps when at least two keyframes carry one.
    const std::optional<Records> records = scanRecords(data);
    QCOMPARE(records && records->size() >= 2, timestampMode);
    const QList<TsSegmentPlan::Segment> segments = timestampMode
        ? TsSegmentPlan::fromTimestamps(*records, data.size())
        : TsSegmentPlan::fromOffsets(scanOffsets(data), data.size());
    if (entries.isEmpty()) {
        QVERIFY(segments.isEmpty());
        return;
    }
    const Listing listing = listingOf(TsSegmentPlan::playlistText(u"F"_s, segments));
    QCOMPARE(listing.entries, entries);
    QCOMPARE(listing.target, target);
}

void TestTsKeyframeScanner::writesPlaylistText()
{
    const QList<TsSegmentPlan::Segment> segments {{0, 187999, 20.0}, {188000, 199999, 0.0192}};
    QCOMPARE(TsSegmentPlan::playlistText(u"http://127.0.0.1:5/file/abc.ts"_s, segments),
             u"#EXTM3U\n"
             u"#EXT-X-VERSION:3\n"
             u"#EXT-X-PLAYLIST-TYPE:VOD\n"
             u"#EXT-X-TARGETDURATION:20\n"
             u"#EXT-X-MEDIA-SEQUENCE:0\n"
             u"#EXTINF:20.000,\n"
             u"http://127.0.0.1:5/file/abc.ts?start=0&end=187999\n"
             u"#EXTINF:0.019,\n"
             u"http://127.0.0.1:5/file/abc.ts?start=188000&end=199999\n"
             u"#EXT-X-ENDLIST\n"_s);
}

REELMONDE_GUILESS_TEST_CASE(TestTsKeyframeScanner)
#include "test_ts_keyframe_scanner.moc"
