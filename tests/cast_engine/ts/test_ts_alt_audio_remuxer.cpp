/*
 * Tests the muxing of a video and a separate audio transport stream into one, along with the table
 * building, table scanning and checksum code under it. The helpers build inputs packet by packet:
 * segment() puts a PAT and a PMT before elementary packets from esPacket() or pesStart(). The
 * tests pass such segments to the muxer and read the result back with pidOf(), counterOf() and
 * fillsOf(). Output packets 0 and 1 are the new PAT and PMT, so checks on copied packets start at
 * index 2. One test runs ffmpeg and ffprobe on real media instead.
 */
#include "cast_engine/core/ts/crc32_mpeg.h"
#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"
#include "cast_engine/core/ts/ts_file_remuxer.h"
#include "cast_engine/core/ts/ts_psi_builder.h"
#include "cast_engine/core/ts/ts_scan.h"
#include "cast_engine/core/ts/ts_scan_error.h"
#include "doubles/cast/media_fixtures.h"
#include "support/test_case.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the literals may hold spaces
// between groups of bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A packet of `pid`: payload only (control 1), adaptation field only (2) or both (3), with the given
// source counter and bytes after the header set to `fill`.
QByteArray esPacket(int pid, int counter = 0, int control = 1, char fill = 0x5A, bool unitStart = false)
{
    QByteArray bytes(188, fill);
    bytes[0] = 0x47;
    // 0x80 sets the transport error indicator in every packet built here; muxesVideoThenAudio
    // looks for it again in the output. 0x40 is the unit start flag, and the low five bits are the
    // top of the 13-bit PID.
    bytes[1] = char((unitStart ? 0x40 : 0x00) | 0x80 | ((pid >> 8) & 0x1F));
    bytes[2] = char(pid & 0xFF);
    bytes[3] = char((control << 4) | (counter & 0x0F));
    // The adaptation field length does not count its own byte. With control 2 it is 183, which
    // fills the packet (4 + 1 + 183 = 188); with control 3 it is 173, which leaves 10 bytes of
    // payload.
    if (control >= 2)
        bytes[4] = char(183 - (control == 3 ? 10 : 0));
    return bytes;
}

// Takes a section without its checksum, appends the CRC over all its bytes, highest byte first,
// and wraps it into one packet. The length field inside the section must already count those four
// CRC bytes.
QByteArray psiPacket(int pid, const QByteArray &sectionWithoutCrc)
{
    QByteArray section = sectionWithoutCrc;
    const quint32 crc = Crc32Mpeg::compute(section);
    for (int shift = 24; shift >= 0; shift -= 8)
        section.append(char((crc >> shift) & 0xFF));
    return TsPsiBuilder::wrapPsiInTsPacket(pid, section);
}

// Builds a PAT whose only entry maps program 1 to `pmtPid`. The section length 0x00D is 13: five
// bytes of header after the length, four for the entry and four for the CRC.
QByteArray pat(int pmtPid)
{
    QByteArray section = hex("00B00D0001C100000001");
    // The upper three bits are reserved and set to 1, so PID 0x456 is written as E4 56.
    section.append(char(0xE0 | (pmtPid >> 8)));
    section.append(char(pmtPid & 0xFF));
    return psiPacket(0, section);
}

QByteArray pmt(int pmtPid, int pcrPid, const QList<TsPmtStream> &streams)
{
    // Nine fixed bytes follow the length field, then five for each stream without descriptors,
    // then the CRC. Two streams give 9 + 10 + 4 = 23, or 0x17.
    const int length = 9 + 5 * int(streams.size()) + 4;
    QByteArray section;
    section.append(char(0x02));
    section.append(char(0xB0 | (length >> 8)));
    section.append(char(length & 0xFF));
    section.append(hex("0001C10000"));
    section.append(char(0xE0 | (pcrPid >> 8)));
    section.append(char(pcrPid & 0xFF));
    section.append(hex("F000"));
    for (const TsPmtStream &stream : streams) {
        section.append(char(stream.streamType));
        section.append(char(0xE0 | (stream.pid >> 8)));
        section.append(char(stream.pid & 0xFF));
        section.append(hex("F000"));
    }
    return psiPacket(pmtPid, section);
}

// Puts a PAT and a PMT before `packets`, so these begin at byte 376. The first stream carries the
// PCR; with no streams the PMT names 0x1FFF instead. The default PMT PID 0x20 is outside the list
// that reservedPidsNeverCopied runs through.
QByteArray segment(const QList<TsPmtStream> &streams, const QByteArray &packets, int pmtPid = 0x20)
{
    return pat(pmtPid) + pmt(pmtPid, streams.isEmpty() ? 0x1FFF : streams.first().pid, streams) + packets;
}

// Joins the low five bits of byte 1 with byte 2. `packet` counts whole packets from 0, and the
// bytes must reach that far.
int pidOf(const QByteArray &bytes, qsizetype packet)
{
    return ((uchar(bytes[packet * 188 + 1]) & 0x1F) << 8) | uchar(bytes[packet * 188 + 2]);
}

int counterOf(const QByteArray &bytes, qsizetype packet)
{
    return uchar(bytes[packet * 188 + 3]) & 0x0F;
}

// Writes a 33-bit time stamp into five bytes as 3, 15 and 15 bits, each group closed by a marker
// bit of 1. With prefix 2, the value 9000 becomes 21 00 01 46 51: 9000 >> 7 is 0x46, and the
// remaining 40 is shifted left and marked to give 0x51. The bytes must exist already, as they are
// overwritten in place.
void putTimestamp(QByteArray &bytes, qsizetype at, int prefix, qint64 value)
{
    bytes[at] = char((prefix << 4) | (((value >> 30) & 0x07) << 1) | 1);
    bytes[at + 1] = char((value >> 22) & 0xFF);
    bytes[at + 2] = char((((value >> 15) & 0x7F) << 1) | 1);
    bytes[at + 3] = char((value >> 7) & 0xFF);
    bytes[at + 4] = char(((value & 0x7F) << 1) | 1);
}

// A packet of `pid` that starts a PES with the PTS (and DTS when given), filled with `fill`; no time
// stamp at all when `pts` is negative.
QByteArray pesStart(int pid, qint64 pts, char fill, qint64 dts = -1)
{
    // The stream id written below is 0xE0 for audio PIDs as well, so in these tests only the PID
    // and the PMT tell audio from video.
    QByteArray bytes = esPacket(pid, 0, 1, fill, true);
    // Start code and stream id, a PES length of 0, the flag bytes and the header's length.
    bytes.replace(4, 6, QByteArray::fromHex("000001E00000"));
    bytes[10] = char(0x80);
    // 0x80 announces a PTS alone and 0xC0 a PTS with a DTS. The header length in the next byte has
    // to agree: five bytes for each time stamp, none without one.
    bytes[11] = char(pts < 0 ? 0x00 : dts < 0 ? 0x80 : 0xC0);
    bytes[12] = char(pts < 0 ? 0 : dts < 0 ? 5 : 10);
    // The PTS fills bytes 13 to 17 and a DTS bytes 18 to 22. The prefix is 2 for a PTS on its own,
    // 3 for a PTS that a DTS follows, and 1 for the DTS.
    if (pts >= 0)
        putTimestamp(bytes, 13, dts < 0 ? 2 : 3, pts);
    if (dts >= 0)
        putTimestamp(bytes, 18, 1, dts);
    return bytes;
}

// The fill byte of each output packet after PAT and PMT, which names its unit in the tests.
QByteArray fillsOf(const QByteArray &bytes)
{
    QByteArray fills;
    // The last byte of a packet is read because pesStart() overwrites nothing after byte 22, so
    // the fill is still there. Packets 0 and 1 are the tables.
    for (qsizetype i = 2; i < bytes.size() / 188; ++i)
        fills.append(bytes.at(i * 188 + 187));
    return fills;
}

// A file that cannot be opened gives an empty array, so callers have to check for that, as
// realMedia does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each slot builds its own input, so the slots share no state and can run alone or in any order. A
// slot with a _data partner runs once for each of its rows.
class TestTsAltAudioRemuxer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patPacketIsFixed()
    {
        const QByteArray packet = TsPsiBuilder::buildPatPacket();
        QCOMPARE(packet.size(), 188);
        QCOMPARE(packet.first(5), hex("4740001000"));
        // Program 1 is mapped to PID 0x1000, the PID in the PMT packet's header in the next test.
        // Four header bytes, the pointer field and 16 section bytes make 21, which leaves 167
        // bytes of 0xFF padding.
        QCOMPARE(packet.sliced(5, 16), hex("00B00D0001C10000 0001F0002AB104B2"));
        QCOMPARE(packet.sliced(21), QByteArray(167, char(0xFF)));
    }

    void pmtSectionAndCrc()
    {
        const QByteArray packet = TsPsiBuilder::buildPmtPacket(0x100, {{0x1B, 0x100}, {0x0F, 0x101}});
        QCOMPARE(packet.size(), 188);
        QCOMPARE(packet.first(5), hex("4750001000"));
        // The length 0x017 counts 23 bytes after the first three, so the section takes 26 and the
        // padding starts at byte 31. Its last four bytes are the CRC that is computed separately
        // below.
        QCOMPARE(packet.sliced(5, 26), hex("02B0170001C10000E100F0001BE100F0000FE101F0002F44B99B"));
        QCOMPARE(packet.sliced(31), QByteArray(157, char(0xFF)));
        QCOMPARE(Crc32Mpeg::compute(hex("02B0170001C10000E100F0001BE100F0000FE101F000")), 0x2F44B99BU);
        // This is the well-known check value of CRC-32/MPEG-2. The empty input below shows the
        // start value, since this variant applies no final inversion.
        QCOMPARE(Crc32Mpeg::compute("123456789"), 0x0376E6E7U);
        QCOMPARE(Crc32Mpeg::compute({}), 0xFFFFFFFFU);
    }

    void categories_data()
    {
        QTest::addColumn<int>("streamType");
        QTest::addColumn<int>("category");
        // The category travels as an int, so the enum needs no metatype for the data table.
        const QList<std::pair<int, TsStreamCategory>> table
            = {{0x01, TsStreamCategory::Video}, {0x02, TsStreamCategory::Video}, {0x10, TsStreamCategory::Video},
               {0x1B, TsStreamCategory::Video}, {0x24, TsStreamCategory::Video}, {0x03, TsStreamCategory::Audio},
               {0x04, TsStreamCategory::Audio}, {0x0F, TsStreamCategory::Audio}, {0x11, TsStreamCategory::Audio},
               {0x81, TsStreamCategory::Audio}, {0x87, TsStreamCategory::Audio}, {0x82, TsStreamCategory::Other},
               {0x00, TsStreamCategory::Other}, {0x06, TsStreamCategory::Other}, {0x15, TsStreamCategory::Other},
               {0x86, TsStreamCategory::Other}, {0xFF, TsStreamCategory::Other}};
        for (const auto &[type, category] : table)
            QTest::addRow("0x%02x", type) << type << int(category);
    }

    void categories()
    {
        QFETCH(int, streamType);
        QFETCH(int, category);
        QCOMPARE(int(categoriseStreamType(streamType)), category);
    }

    // The video segment's own audio is dropped; the audio segment's AAC is re-stamped to 0x101.
    // Without time stamps in either input, the video comes first.
    void muxesVideoThenAudio()
    {
        const QByteArray video = segment({{0x1B, 0x100}, {0x0F, 0x101}},
                                         esPacket(0x100, 3, 1, 'v', true) + esPacket(0x101, 0, 1, 'x')
                                             + esPacket(0x100, 4, 1, 'v') + TsPsiBuilder::buildPatPacket());
        const QByteArray audio = segment({{0x0F, 0x102}}, esPacket(0x102, 9, 1, 'a', true) + esPacket(0x1FFF));
        const RemuxedSegment result = TsAltAudioRemuxer::mux(audio, video);

        // PAT, PMT, two video packets and one audio packet.
        QCOMPARE(result.packets, 5);
        QCOMPARE(result.bytes.size(), 5 * 188);
        QCOMPARE(result.bytes.first(188), TsPsiBuilder::buildPatPacket());
        QCOMPARE(result.bytes.sliced(188, 188), TsPsiBuilder::buildPmtPacket(0x100, {{0x1B, 0x100}, {0x0F, 0x101}}));
        const QList<int> pids = {pidOf(result.bytes, 2), pidOf(result.bytes, 3), pidOf(result.bytes, 4)};
        QCOMPARE(pids, (QList<int> {0x100, 0x100, 0x101}));
        // Byte 10 lies in the payload, so this shows that the contents were carried over along
        // with the header.
        QCOMPARE(result.bytes.at(2 * 188 + 10), 'v');
        QCOMPARE(result.bytes.at(4 * 188 + 10), 'a');
        // The top three bits of byte 1 are kept: error indicator set, unit start as in the source.
        QCOMPARE(uchar(result.bytes[2 * 188 + 1]) & 0xE0, 0xC0);
        QCOMPARE(uchar(result.bytes[3 * 188 + 1]) & 0xE0, 0x80);
        QCOMPARE(result.video, 2);
        QCOMPARE(result.audio, 1);
        // Video pass: PAT, PMT, own audio, trailing PAT; audio pass: PAT, PMT, null.
        QCOMPARE(result.dropped, 7);
        QCOMPARE(result.toString(), u"RemuxedSegment(packets=5, video=2, audio=1, dropped=7, bytes=940)"_s);
    }

    void reservedPidsNeverCopied_data()
    {
        QTest::addColumn<int>("pid");
        for (int pid : {0x00, 0x10, 0x11, 0x12, 0x13, 0x14, 0x1E, 0x1F, 0x1FFF})
            QTest::addRow("0x%04x", pid) << pid;
    }

    void reservedPidsNeverCopied()
    {
        QFETCH(int, pid);
        // The PMT declares the reserved PID as an H.264 stream, so the PID alone must keep its
        // packets out. Only PAT, PMT and the one audio packet remain.
        const QByteArray video = segment({{0x1B, pid}}, esPacket(pid) + esPacket(pid));
        const QByteArray audio = segment({{0x0F, 0x101}}, esPacket(0x101));
        const RemuxedSegment result = TsAltAudioRemuxer::mux(audio, video);
        QCOMPARE(result.video, 0);
        QCOMPARE(result.audio, 1);
        QCOMPARE(result.packets, 3);
        for (qsizetype i = 2; i < result.packets; ++i)
            QCOMPARE(pidOf(result.bytes, i), 0x101);
    }

    // Units of packets (from a PES start to the next) go out by their DTS, else PTS; a unit without a
    // time stamp follows the unit before it; the 33-bit clock may wrap in between.
    void interleavesByTimestamp_data()
    {
        QTest::addColumn<QByteArray>("video");
        QTest::addColumn<QByteArray>("audio");
        QTest::addColumn<QByteArray>("expected");
        // Builds one video unit: a packet that starts a PES, then `more` packets without the unit
        // start flag, which belong to the same unit and must stay with it.
        const auto v = [](qint64 pts, char fill, int more = 0, qint64 dts = -1) {
            QByteArray unit = pesStart(0x100, pts, fill, dts);
            for (int i = 0; i < more; ++i)
                unit += esPacket(0x100, 0, 1, fill);
            return unit;
        };
        const auto a = [](qint64 pts, char fill) { return pesStart(0x102, pts, fill); };
        // A and x both have 9000, and on a tie the video goes first with all three of its packets.
        // Then come y at 10800, B at 12600, z at 14400, C at 16200 and w at 18000.
        QTest::newRow("by time stamp") << v(9000, 'A', 2) + v(12600, 'B') + v(16200, 'C')
                                       << a(9000, 'x') + a(10800, 'y') + a(14400, 'z') + a(18000, 'w')
                                       << "AAAxyBzCw"_ba;
        // A B-frame's PTS lies ahead of its DTS: the decoding time counts.
        QTest::newRow("DTS before PTS") << v(18000, 'A', 0, 9000) + v(27000, 'B', 0, 12600)
                                        << a(10800, 'x') + a(14400, 'y') << "AxBy"_ba;
        QTest::newRow("unit without time stamp follows its predecessor")
            << v(9000, 'A') + v(-1, 'B') + v(20000, 'C') << a(10000, 'x') + a(19000, 'y') << "ABxyC"_ba;
        QTest::newRow("audio first") << v(90000, 'A') << a(9000, 'x') + a(12000, 'y') << "xyA"_ba;
        // Two seconds of 1800 ticks each would not reach the wrap twice: A lies 3600 ticks before
        // it, x 1800 before, y 1800 after and B 3600 after. Comparing the raw numbers would put B
        // ahead of x.
        const qint64 nearWrap = (qint64(1) << 33) - 3600;
        QTest::newRow("clock wraps") << v(nearWrap, 'A') + v(3600, 'B') << a(nearWrap + 1800, 'x') + a(1800, 'y')
                                     << "AxyB"_ba;
        QTest::newRow("no time stamps: video, then audio")
            << v(-1, 'A') + v(-1, 'B') << a(-1, 'x') + a(-1, 'y') << "ABxy"_ba;
    }

    void interleavesByTimestamp()
    {
        QFETCH(QByteArray, video);
        QFETCH(QByteArray, audio);
        const QByteArray videoSegment = segment({{0x1B, 0x100}}, video);
        const QByteArray audioSegment = segment({{0x0F, 0x102}}, audio);
        const RemuxedSegment whole = TsAltAudioRemuxer::mux(audioSegment, videoSegment);
        QTEST(fillsOf(whole.bytes), "expected");

        // Fed in odd chunks, each input only when the muxer asks for it, the output is the same.
        for (qsizetype chunk : {qsizetype(1), qsizetype(100), qsizetype(377)}) {
            // The streams are named directly here instead of being scanned for. The inputs still
            // begin with their own PAT and PMT, which must not reach the output.
            TsInterleavingMuxer muxer;
            muxer.beginSegment(TsTypedStream {0x1B, 0x100, TsStreamCategory::Video},
                               TsTypedStream {0x0F, 0x102, TsStreamCategory::Audio});
            qsizetype at[2] = {0, 0};
            const QByteArrayView inputs[2] = {videoSegment, audioSegment};
            // Output is taken once before any input, so whatever is ready after beginSegment()
            // lands ahead of the rest.
            QByteArray out = muxer.takeOutput();
            int steps = 0;
            while (const std::optional<TsInterleavingMuxer::Input> input = muxer.wanted()) {
                // Stops a muxer that keeps asking without getting on. The longest row has 2444
                // input bytes, so even chunks of one byte stay far below the limit.
                QVERIFY(++steps < 100000);
                const int i = *input == TsInterleavingMuxer::Input::Video ? 0 : 1;
                // An input that is used up is closed with end() when the muxer asks for it again;
                // without that the muxer could not know that no more packets follow.
                if (at[i] >= inputs[i].size()) {
                    muxer.end(*input);
                } else {
                    // 377 is two packets and one byte, so the chunk borders drift through the
                    // packets; the last chunk is cut to what is left.
                    const qsizetype n = qMin(chunk, inputs[i].size() - at[i]);
                    muxer.add(*input, inputs[i].sliced(at[i], n));
                    at[i] += n;
                }
                out += muxer.takeOutput();
            }
            QVERIFY(muxer.segmentDone());
            QCOMPARE(out, whole.bytes);
        }
    }

    // Consecutive segments of one stream: PAT, PMT and every elementary PID count on from the segment
    // before, so a client reading them as one stream sees no discontinuity.
    void countersRunOnAcrossSegments()
    {
        const QByteArray video = segment({{0x1B, 0x100}}, esPacket(0x100) + esPacket(0x100) + esPacket(0x100));
        const QByteArray audio = segment({{0x0F, 0x101}}, esPacket(0x101) + esPacket(0x101));
        // The same muxer is passed to each mux() call below, and it carries the counters from one
        // segment to the next.
        TsInterleavingMuxer stream;
        QList<int> counters;
        for (int i = 0; i < 6; ++i) {
            const RemuxedSegment muxed = TsAltAudioRemuxer::mux(audio, video, stream);
            QCOMPARE(muxed.video, 3);
            QCOMPARE(muxed.audio, 2);
            QCOMPARE(counterOf(muxed.bytes, 0), i);
            QCOMPARE(counterOf(muxed.bytes, 1), i);
            for (qsizetype packet = 2; packet < muxed.packets; ++packet)
                counters.append(counterOf(muxed.bytes, packet));
        }
        QList<int> expected;
        // Three video packets a segment make 18 in all, so the video counter wraps: the last
        // segment has 15, 0, 1 for video and 10, 11 for audio. Without time stamps the video comes
        // first in each segment.
        for (int i = 0; i < 6; ++i)
            expected += QList<int> {(3 * i) % 16, (3 * i + 1) % 16, (3 * i + 2) % 16, (2 * i) % 16, (2 * i + 1) % 16};
        QCOMPARE(counters, expected);
        // A segment on its own starts at 0 again.
        QCOMPARE(counterOf(TsAltAudioRemuxer::mux(audio, video).bytes, 2), 0);
    }

    // Payload packets count 0..15 and wrap; adaptation-only ones repeat the counter before them.
    void continuityCounters()
    {
        // An adaptation-only packet comes before any payload, so it has no counter to repeat and
        // gets 15, the one before 0.
        QByteArray packets = esPacket(0x100, 7, 2);
        for (int i = 0; i < 17; ++i) {
            // The source counters jump about and must not show in the output. Controls 1 and 3
            // alternate, as both carry payload and both advance the counter.
            packets += esPacket(0x100, (i * 5 + 3) % 16, i % 2 == 0 ? 1 : 3);
            if (i == 4)
                packets += esPacket(0x100, 9, 2);
        }
        const QByteArray video = segment({{0x1B, 0x100}}, packets);
        const QByteArray audio = segment({{0x0F, 0x44}}, esPacket(0x44, 6) + esPacket(0x44, 7));
        const RemuxedSegment result = TsAltAudioRemuxer::mux(audio, video);
        QList<int> counters;
        for (qsizetype i = 2; i < result.packets; ++i)
            counters.append(counterOf(result.bytes, i));
        // 15 is the leading adaptation-only packet and the second 4 is the one inserted after i ==
        // 4. The 17 payload packets run from 0 to 15 and back to 0; the last 0 and 1 are the
        // audio, which counts by itself.
        const QList<int> expected = {15, 0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 1};
        QCOMPARE(counters, expected);
        QCOMPARE(result.video, 19);
        QCOMPARE(result.audio, 2);
        // Adaptation field control is kept as is.
        QCOMPARE(uchar(result.bytes[2 * 188 + 3]) & 0x30, 0x20);
        QCOMPARE(uchar(result.bytes[4 * 188 + 3]) & 0x30, 0x30);
    }

    void neitherStreamFound()
    {
        const QByteArray video = segment({{0x82, 0x100}}, esPacket(0x100) + esPacket(0x100)) + "tail";
        // The audio input holds only a video type, which does not count as audio, so the video
        // input comes back byte for byte. Its four packets and the tail give 4 * 188 + 4 = 756
        // bytes.
        const QByteArray audio = segment({{0x1B, 0x101}}, esPacket(0x101));
        const RemuxedSegment result = TsAltAudioRemuxer::mux(audio, video);
        QCOMPARE(result.bytes, video);
        QCOMPARE(result.packets, 4);
        QCOMPARE(result.toString(), u"RemuxedSegment(packets=4, video=0, audio=0, dropped=0, bytes=756)"_s);
        QCOMPARE(TsAltAudioRemuxer::mux({}, {}).bytes, QByteArray());
    }

    void audioOf0x82IsOther()
    {
        const QByteArray video = segment({{0x1B, 0x100}}, esPacket(0x100));
        const QByteArray audio = segment({{0x82, 0x101}}, esPacket(0x101));
        const RemuxedSegment result = TsAltAudioRemuxer::mux(audio, video);
        // The new PMT lists the video alone, so it does not announce a stream that has no packets.
        QCOMPARE(result.bytes.sliced(188, 188), TsPsiBuilder::buildPmtPacket(0x100, {{0x1B, 0x100}}));
        QCOMPARE(result.packets, 3);
        QCOMPARE(result.audio, 0);
    }

    void audioAloneTakesThePcr()
    {
        const RemuxedSegment result
            = TsAltAudioRemuxer::mux(segment({{0x0F, 0x101}}, esPacket(0x101)), QByteArray("not a segment"));
        // With no video stream the audio PID becomes the PCR PID; with both present it is the
        // video's 0x100.
        QCOMPARE(result.bytes.sliced(188, 188), TsPsiBuilder::buildPmtPacket(0x101, {{0x0F, 0x101}}));
        QCOMPARE(result.packets, 3);
    }

    // Slots that do not begin with a sync byte are passed over, not counted; a cut-short packet at
    // the end is not read.
    void misalignedSlotsAreLost()
    {
        QByteArray lost = esPacket(0x100);
        lost[0] = 0x00;
        const QByteArray video = segment({{0x1B, 0x100}}, lost + esPacket(0x100) + esPacket(0x100).first(100));
        const RemuxedSegment result = TsAltAudioRemuxer::mux({}, video);
        QCOMPARE(result.video, 1);
        // The two dropped packets are the segment's own PAT and PMT.
        QCOMPARE(result.dropped, 2);
    }

    void patScan()
    {
        // A program-0 (network) entry first, then program 1.
        QByteArray section = hex("00B0110001C10000 0000E010 0001E123");
        QCOMPARE(TsScan::findPmtPid(psiPacket(0, section)), std::optional<int>(0x123));
        // A pointer field moves the section.
        QByteArray shifted = pat(0x456);
        // Two filler bytes go between the pointer field at byte 4 and the section, and the pointer
        // is set to 2 to step over them. Truncating takes the surplus off the padding at the end.
        shifted.insert(5, hex("FFFF"));
        shifted[4] = 2;
        shifted.truncate(188);
        QCOMPARE(TsScan::findPmtPid(shifted), std::optional<int>(0x456));
        // Only a network entry in the first PAT: the next PAT decides.
        QCOMPARE(TsScan::findPmtPid(QByteArray(psiPacket(0, hex("00B00D0001C100000000E010")) + pat(0x77))),
                 std::optional<int>(0x77));
        QCOMPARE(TsScan::findPmtPid(esPacket(0x100)), std::nullopt);
        QCOMPARE(TsScan::findPmtPid({}), std::nullopt);
    }

    // A program loop longer than the data fails instead of reading past it.
    void patLoopPastTheData()
    {
        // The section claims 0x3FF bytes, but the packet ends long before. The zeros read as
        // entries for program 0, which are passed over, so no match ends the search before the
        // data runs out.
        QByteArray packet = TsPsiBuilder::wrapPsiInTsPacket(0, hex("00B3FF0001C10000"));
        packet.replace(13, 175, QByteArray(175, 0));
        QVERIFY_THROWS_EXCEPTION(TsScanError, TsScan::findPmtPid(packet));
        QVERIFY_THROWS_EXCEPTION(TsScanError, TsAltAudioRemuxer::mux({}, packet));
    }

    void pmtRead()
    {
        QCOMPARE(TsScan::readPmtStreams(pmt(0x30, 0x100, {{0x1B, 0x100}, {0x0F, 0x101}}), 0x30),
                 (QList<TsPmtStream> {{0x1B, 0x100}, {0x0F, 0x101}}));
        // Descriptors are skipped: program_info_length 3 and an ES_info_length 2.
        const QByteArray withDescriptors
            = psiPacket(0x30, hex("02B01C0001C10000E100F003AABBCC1BE100F0021122 0FE101F000"));
        QCOMPARE(TsScan::readPmtStreams(withDescriptors, 0x30), (QList<TsPmtStream> {{0x1B, 0x100}, {0x0F, 0x101}}));
        // A section length beyond the packet reads only what lies in the data.
        QByteArray truncated = pmt(0x30, 0x100, {{0x1B, 0x100}});
        // Bytes 6 and 7 hold the section length, after the header, the pointer field and the table
        // id. The CRC and padding may then be read as further entries, so the check below asks for
        // at least one stream.
        truncated[6] = char(0xB3);
        truncated[7] = char(0xFF);
        QVERIFY(TsScan::readPmtStreams(truncated, 0x30).size() >= 1);
        // These 28 bytes include the stream entry at bytes 17 to 21, but they are no whole packet,
        // so nothing is read.
        QCOMPARE(TsScan::readPmtStreams(truncated.first(188 - 170 + 10), 0x30), QList<TsPmtStream>());
        QCOMPARE(TsScan::readPmtStreams(esPacket(0x30), 0x31), QList<TsPmtStream>());
    }

    // ffmpeg's own video-only and audio-only HLS segments, muxed, read back by ffprobe and decoded.
    void realMedia()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QString error;
        QVERIFY2(MediaFixtures::make(directory.path(), &error), qPrintable(error));
        const QByteArray video = readFile(directory.filePath(u"hls/v0/seg0.ts"_s));
        const QByteArray audio = readFile(directory.filePath(u"hls/v2/seg0.ts"_s));
        QVERIFY(!video.isEmpty() && !audio.isEmpty());
        const RemuxedSegment result = TsAltAudioRemuxer::mux(audio, video);
        QVERIFY(result.video > 0 && result.audio > 0);
        const QString out = directory.filePath(u"out.ts"_s);
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(result.bytes);
        // Closing writes out what QFile still buffers, so that ffprobe, a separate process, sees
        // the whole file.
        file.close();

        QProcess probe;
        probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_streams"_s, u"-of"_s, u"json"_s, out});
        // This also fails when the program could not be started, so ffprobe has to be installed.
        QVERIFY(probe.waitForFinished(30000));
        const QJsonArray streams
            = QJsonDocument::fromJson(probe.readAllStandardOutput()).object()[u"streams"_s].toArray();
        QCOMPARE(streams.size(), 2);
        QList<std::pair<QString, QString>> found;
        for (const QJsonValue &stream : streams)
            found.append({stream[u"id"_s].toString(), stream[u"codec_name"_s].toString()});
        // Sorting makes the comparison independent of the order in which ffprobe lists the
        // streams.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (QList<std::pair<QString, QString>> {{u"0x100"_s, u"h264"_s}, {u"0x101"_s, u"aac"_s}}));

        QProcess decode;
        decode.start(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, out, u"-f"_s, u"null"_s, u"-"_s});
        QVERIFY(decode.waitForFinished(60000));
        QCOMPARE(decode.exitCode(), 0);
        // ffmpeg can report damaged data and still exit with 0, so its error output has to be
        // empty too.
        QCOMPARE(decode.readAllStandardError(), QByteArray());
        QCOMPARE(decode.readAllStandardOutput(), QByteArray());

        // Streamed through devices in chunks, whole files give the bytes the segment mux gives.
        QBuffer videoFile;
        videoFile.setData(video);
        QBuffer audioFile;
        audioFile.setData(audio);
        QBuffer output;
        QVERIFY(videoFile.open(QIODevice::ReadOnly) && audioFile.open(QIODevice::ReadOnly)
                && output.open(QIODevice::WriteOnly));
        const TsFileRemuxResult streamed = TsFileRemuxer::remux(videoFile, audioFile, output);
        QCOMPARE(output.data(), result.bytes);
        QCOMPARE(streamed.bytesWritten, result.bytes.size());
        QCOMPARE(streamed.videoPackets, result.video);
        QCOMPARE(streamed.audioPackets, result.audio);
    }

    // Without a video or an audio stream, the video file is copied as it is.
    void remuxesFilesWithoutStreamsAsCopies()
    {
        QByteArray bytes;
        // No packet has PID 0, so there is no PAT and no stream can be found. The PID, counter and
        // fill change from packet to packet, so a lost or swapped piece of the 564000 bytes would
        // show.
        for (int i = 0; i < 3000; ++i)
            bytes += esPacket(0x40 + i % 3, i % 16, 1, char(i));
        QBuffer video;
        video.setData(bytes);
        QBuffer audio;
        audio.setData(esPacket(0x41));
        QBuffer output;
        QVERIFY(video.open(QIODevice::ReadOnly) && audio.open(QIODevice::ReadOnly)
                && output.open(QIODevice::WriteOnly));
        const TsFileRemuxResult result = TsFileRemuxer::remux(video, audio, output);
        QCOMPARE(output.data(), bytes);
        QCOMPARE(result.bytesWritten, bytes.size());
        QCOMPARE(result.videoPackets, 0);
    }
};

// The moc include has to follow because the class with Q_OBJECT is defined in a source file, not
// in a header.
REELMONDE_GUILESS_TEST_CASE(TestTsAltAudioRemuxer)
#include "test_ts_alt_audio_remuxer.moc"
