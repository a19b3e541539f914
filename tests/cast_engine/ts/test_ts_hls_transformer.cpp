// Local MPEG-TS recordings cast as HLS: recordings made by ffmpeg checked against ffprobe, served
// through a running proxy over loopback sockets, and the worker-thread scan's effect on the loop.

#include "cast_engine/core/proxy/load_abandoned_error.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/ts/ts_file_error.h"
#include "cast_engine/core/ts/ts_hls_media_transformer.h"
#include "cast_engine/core/ts/ts_keyframe_scanner.h"
#include "cast_engine/table_host_network.h"
#include "cast_engine/task_outcome.h"
#include "ffprobe_keyframes.h"
#include "support/test_case.h"
#include "ts_packet_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using namespace cast_engine;
using namespace Qt::StringLiterals;

// Lets the type be a column of test data. It has to stand outside all namespaces.
Q_DECLARE_METATYPE(cast_engine::CastMediaType)

namespace {

using W = TsPacketWriter;

// The status stays 0 when no HTTP response came.
struct Answer
{
    int status = 0;
    QByteArray body;
};

// One GET over a real socket, as a receiver makes it.
Answer fetch(const QString &url)
{
    // Declared before the reply, so that the reply is destroyed first.
    QNetworkAccessManager network;
    const QNetworkRequest request {QUrl(url)};
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 20 s. An unfinished request is then aborted, and the caller sees
    // whatever status and body had arrived.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!reply->isFinished())
        reply->abort();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Standard output of a tool run to its end; none when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started or needs more than two
    // minutes. The failure is logged as information, not as a warning, so init()'s failOnWarning()
    // leaves the verdict to the caller.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qInfo().noquote() << program << arguments.join(u' ') << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The positions of the video key packets that ffprobe lists.
QList<qint64> ffprobeKeyframes(const QString &path)
{
    // A failed run is handed on as empty output; the callers' own checks have to notice it.
    return FfprobeKeyframes::positions(run(u"ffprobe"_s, FfprobeKeyframes::arguments(path)).value_or(QByteArray()));
}

// An unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// With a `size`, the file is set to that length after writing. Beyond the data it reads as zeros,
// which need no disk space where the file system supports holes. Failure ends the whole test
// program.
void writeFile(const QString &path, const QByteArray &data, qint64 size = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || (size >= 0 && !file.resize(size)))
        qFatal("cannot write %s", qPrintable(path));
}

// What this process has read so far, from /proc/self/io.
qint64 bytesReadByProcess()
{
    // `rchar` adds up what read calls of all the process's threads returned, whether from disk or
    // from cache, so it shows the progress of a scan on another thread. Without this file the
    // result is -1.
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            return line.sliced(7).toLongLong();
    }
    return -1;
}

// One playlist entry. `start` and `end` are byte positions in the recording, both inclusive, and
// -1 when the URL carries no range.
struct Entry
{
    QString extinf;
    QString url;
    qint64 start = 0;
    qint64 end = 0;
};

QList<Entry> entriesOf(const QByteArray &playlist)
{
    QList<Entry> entries;
    const QList<QByteArray> lines = playlist.split('\n');
    static const QRegularExpression range(u"\\?start=(\\d+)&end=(\\d+)$"_s);
    // An entry is an #EXTINF line and the URL line right after it, so the last line can't begin
    // one.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).startsWith("#EXTINF:"))
            continue;
        Entry entry;
        // Cuts the eight characters of the tag and the final comma: "#EXTINF:20.000," becomes
        // "20.000".
        entry.extinf = QString::fromLatin1(lines.at(i).sliced(8).chopped(1));
        entry.url = QString::fromUtf8(lines.at(i + 1));
        const auto match = range.match(entry.url);
        entry.start = match.hasMatch() ? match.captured(1).toLongLong() : -1;
        entry.end = match.hasMatch() ? match.captured(2).toLongLong() : -1;
        entries.append(entry);
    }
    return entries;
}

// The type is set outright and not derived from the name, so a recording called .mpg still counts
// as MPEG-TS.
CastMedia localRecording(const QString &path)
{
    CastMedia media;
    media.url = path;
    media.type = CastMediaType::MpegTs;
    media.isLocalFile = true;
    return media;
}

// Rethrowing is the way to learn the type behind an exception_ptr. A null pointer, meaning no
// failure, gives false, and so does an exception of another type.
template<typename Error> bool failedWith(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Keyframes every 2 s for 50 s, behind the PAT and PMT of program `pmtPid`.
QByteArray recordingWithTables(int pmtPid, int paddingPackets = 0)
{
    // PTS ticks run at 90 kHz: 180000 are 2 s, and the 25 keyframes lie at 0 to 48 s after the
    // first. Without padding the two tables are the first 376 bytes, which abandonsScan() relies
    // on.
    QList<qint64> pts;
    for (int i = 0; i < 25; ++i)
        pts.append(126000 + i * 180000);
    return W::nullPackets(paddingPackets) + W::pat(pmtPid) + W::pmt(pmtPid) + W::groups(pts, 99);
}

} // namespace

// Casts recordings through a real MediaProxy on loopback. The two ffmpeg recordings are made once,
// while each test function, and each of its data rows, gets a new proxy. The directory is shared
// by all tests, so a file name used in one must not upset another: missing.ts, for one, must never
// be written.
class TestTsHlsTransformer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keyframesMatchFfprobe_data();
    void keyframesMatchFfprobe();
    void servesRecordingOverSockets();
    void servesSingleEntry_data();
    void servesSingleEntry();
    void passesOtherMediaToBase_data();
    void passesOtherMediaToBase();
    void failsOnUnreadableFiles();
    void clearsPrefixOfEarlierFile();
    void keepsEventLoopResponsive();
    void abandonsScan_data();
    void abandonsScan();

private:
    // For casts that must succeed. Tests that expect a failure run the transformer themselves to
    // get at the error.
    TransformedMedia transform(const CastMedia &media);

    QTemporaryDir _dir;
    QString _video;
    QString _withAudio;
    std::unique_ptr<MediaProxy> _proxy;
    const TsHlsMediaTransformer _transformer;
};

void TestTsHlsTransformer::initTestCase()
{
    QVERIFY(_dir.isValid());
    _video = _dir.filePath(u"video.ts"_s);
    _withAudio = _dir.filePath(u"with-audio.ts"_s);
    // At 25 pictures a second, `-g 50` puts a keyframe every 2 s. The tests below count on this
    // spacing.
    const QStringList source {u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=s=320x240:r=25"_s};
    const QStringList video {u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-g"_s, u"50"_s};
    QVERIFY(
        run(u"ffmpeg"_s, source + QStringList {u"-t"_s, u"50"_s} + video + QStringList {u"-f"_s, u"mpegts"_s, _video}));
    // The 24 s with sound hold 12 keyframes, the least that keyframesMatchFfprobe() accepts.
    QVERIFY(run(u"ffmpeg"_s,
                source
                    + QStringList {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:sample_rate=48000"_s, u"-t"_s,
                                   u"24"_s, u"-map"_s, u"0:v"_s, u"-map"_s, u"1:a"_s}
                    + video + QStringList {u"-c:a"_s, u"aac"_s, u"-f"_s, u"mpegts"_s, _withAudio}));
    QVERIFY(QFileInfo(_video).size() > 100000);
    QVERIFY(QFileInfo(_withAudio).size() > 100000);
}

void TestTsHlsTransformer::init()
{
    // Set here and not in initTestCase(), because it holds only for the test function being run.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    _proxy = std::make_unique<MediaProxy>();
    // The table is in place before the proxy starts to listen.
    _proxy->setHostNetwork(std::make_shared<TableHostNetwork>(u"eth0 192.168.1.5/24"_s));
    _proxy->start(u"127.0.0.1"_s);
}

void TestTsHlsTransformer::cleanup()
{
    // The proxy goes first, since its end makes a running scan give up. Waiting for the pool then
    // keeps a worker from reading on into the next test.
    _proxy.reset();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
}

TransformedMedia TestTsHlsTransformer::transform(const CastMedia &media)
{
    const auto outcome = runToEnd(_transformer.transform(media, *_proxy));
    // QVERIFY can't be used in a function that returns a value, so a failed cast ends the program.
    if (!outcome.value)
        qFatal("transform failed: %s", qPrintable(outcome.errorText()));
    return *outcome.value;
}

void TestTsHlsTransformer::keyframesMatchFfprobe_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("videoOnly");
    QTest::newRow("video only") << _video << true;
    // ffmpeg marks the audio frames' packets as random access points too: the byte scan counts them.
    QTest::newRow("video and AAC audio") << _withAudio << false;
}

void TestTsHlsTransformer::keyframesMatchFfprobe()
{
    QFETCH(QString, path);
    QFETCH(bool, videoOnly);
    const QList<qint64> expected = ffprobeKeyframes(path);
    QVERIFY(expected.size() >= 12);

    const auto records = TsKeyframeScanner::findKeyframeOffsetsWithPts(path);
    QVERIFY(records);
    // The first record stands for the start of the file, not for a keyframe: ffmpeg puts tables
    // there. The comparison with ffprobe therefore begins at index 1.
    QCOMPARE(records->constFirst().byteOffset, 0);
    QList<qint64> timed;
    for (qsizetype i = 1; i < records->size(); ++i)
        timed.append(records->at(i).byteOffset);
    QCOMPARE(timed, expected);
    // 2 s apart at 90 kHz.
    QCOMPARE(records->at(2).pts - records->at(1).pts, 180000);

    // This scan looks at bytes without timestamps, and it too lists offset 0 first.
    QList<qint64> offsets = TsKeyframeScanner::findKeyframeOffsets(path);
    QCOMPARE(offsets.takeFirst(), 0);
    if (videoOnly) {
        QCOMPARE(offsets, expected);
    } else {
        // The audio adds offsets, so the lists can't be equal, but each video keyframe must still
        // be among them.
        QVERIFY(offsets.size() > expected.size());
        for (const qint64 position : expected)
            QVERIFY(offsets.contains(position));
    }
}

// Follows one cast from the playlist to the bytes of each segment, all fetched over HTTP, and
// compares them with the file on disk.
void TestTsHlsTransformer::servesRecordingOverSockets()
{
    const QByteArray file = readFile(_video);
    const TransformedMedia media = transform(localRecording(_video));
    QCOMPARE(media.mediaType, CastMediaType::Hls);
    QVERIFY(media.hasRealDuration);
    QVERIFY2(media.url.startsWith(_proxy->baseUrl() + u"/synthetic/"), qPrintable(media.url));

    const Answer playlist = fetch(media.url);
    QCOMPARE(playlist.status, 200);
    QVERIFY(playlist.body.startsWith("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                                     "#EXT-X-TARGETDURATION:20\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:20.000,\n"));
    QVERIFY(playlist.body.endsWith("\n#EXT-X-ENDLIST\n"));
    const QList<Entry> entries = entriesOf(playlist.body);
    // Keyframes every 2 s over 50 s: segments begin at 0, 20 and 40 s.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).extinf, u"20.000"_s);
    QCOMPARE(entries.at(1).extinf, u"20.000"_s);
    // No keyframe follows the last segment to measure it by, so its length is estimated from its
    // bytes at 625,000 a second, or 5 Mbit/s: 1,250,000 bytes would give 2.000.
    QCOMPARE(entries.at(2).extinf, QString::number(double(file.size() - entries.at(2).start) / 625000, 'f', 3));
    const QList<qint64> keyframes = ffprobeKeyframes(_video);
    // Twenty seconds are ten keyframe intervals, so the segments begin at keyframes 0, 10 and 20,
    // the first of them moved back to the start of the file.
    QCOMPARE(entries.at(1).start, keyframes.at(10));
    QCOMPARE(entries.at(2).start, keyframes.at(20));

    // ffmpeg writes its SDT, PAT and PMT as the first three packets.
    const QByteArray prefix = file.mid(188, 376);
    QCOMPARE(_proxy->patPmtPrefix(), prefix);
    // Each entry has to begin one byte after the inclusive end of the one before, and the last
    // must reach the end of the file. Together this rules out gaps and overlaps.
    qint64 next = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        QCOMPARE(entry.start, next);
        next = entry.end + 1;
        const Answer segment = fetch(entry.url);
        QCOMPARE(segment.status, 200);
        // Segment 0 holds the tables already, as it starts at byte 0. The later ones need the
        // prefix before their own bytes, or a player could not tell which PID is the video.
        const QByteArray expected
            = (i > 0 ? prefix : QByteArray()) + file.mid(entry.start, entry.end - entry.start + 1);
        QVERIFY2(segment.body == expected, qPrintable(u"segment %1"_s.arg(i)));
    }
    QCOMPARE(next, file.size());

    // A later segment stands on its own: ffprobe reads its 20 s of H.264 video, 500 pictures.
    const QString later = _dir.filePath(u"second-segment.ts"_s);
    writeFile(later, fetch(entries.at(1).url).body);
    const QByteArray probe
        = run(u"ffprobe"_s,
              {u"-v"_s, u"error"_s, u"-select_streams"_s, u"v:0"_s, u"-count_packets"_s, u"-show_entries"_s,
               u"stream=codec_name,codec_type,nb_read_packets"_s, u"-of"_s, u"csv=p=0"_s, later})
              .value_or(QByteArray());
    QCOMPARE(probe.split('\n').constFirst(), "h264,video,500"_ba);

    // Ranges the playlist does not list are refused.
    const QString fileUrl = entries.at(1).url.section(u'?', 0, 0);
    // One packet from the start of the file is not an entry of its own.
    QCOMPARE(fetch(fileUrl + u"?start=0&end=187"_s).status, 416);
    // The start is a listed one but the end is not, so matching the start alone is not enough.
    QCOMPARE(fetch(fileUrl + u"?start=%1&end=%2"_s.arg(entries.at(1).start).arg(file.size() - 1)).status, 416);
}

void TestTsHlsTransformer::servesSingleEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("extension");
    // A single keyframe leaves nothing to measure a duration between.
    QTest::newRow("one packet") << u"one.ts"_s << W::keyframe(90000) << u".ts"_s;
    QTest::newRow("no keyframes") << u"nothing.M2TS"_s << W::pat() + W::pmt() + W::nullPackets(1000) << QString();
    // This one has 25 keyframes, yet still gets a single entry, and the URL leaves out the .mpg.
    QTest::newRow("other extension") << u"recording.mpg"_s << recordingWithTables(0x1000) << QString();
}

// Covers recordings that are not cut into segments: the playlist then has one entry of 99999 s
// that leads to the whole file, and no real duration is claimed.
void TestTsHlsTransformer::servesSingleEntry()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, extension);
    const QString path = _dir.filePath(name);
    writeFile(path, content);
    const TransformedMedia media = transform(localRecording(path));
    QCOMPARE(media.mediaType, CastMediaType::Hls);
    QVERIFY(!media.hasRealDuration);
    const Answer playlist = fetch(media.url);
    // Anchored at both ends, so a second entry would not match. With an empty extension the URL
    // has to end right after its 16 characters.
    const QRegularExpression wrapper(u"^#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                                     u"#EXT-X-TARGETDURATION:99999\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:99999.000,\n"
                                     u"(http://127\\.0\\.0\\.1:\\d+/file/[a-z0-9]{16}"_s
                                     + QRegularExpression::escape(extension) + u")\n#EXT-X-ENDLIST\n$"_s);
    const auto match = wrapper.match(QString::fromUtf8(playlist.body));
    QVERIFY2(match.hasMatch(), playlist.body.constData());
    const Answer whole = fetch(match.captured(1));
    QCOMPARE(whole.status, 200);
    QVERIFY(whole.body == content);
}

void TestTsHlsTransformer::passesOtherMediaToBase_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("isLocalFile");
    QTest::addColumn<CastMediaType>("type");
    QTest::addColumn<QString>("route");
    QTest::addColumn<CastMediaType>("announced");
    QTest::addColumn<bool>("realDuration");
    // The one row here whose announced type differs from its own: the remote stream is wrapped in
    // a playlist, without a real duration.
    QTest::newRow("remote MPEG-TS") << u"http://127.0.0.1:9/live.ts"_s << false << CastMediaType::MpegTs
                                    << u"/synthetic/"_s << CastMediaType::Hls << false;
    QTest::newRow("remote HLS") << u"http://127.0.0.1:9/a.m3u8"_s << false << CastMediaType::Hls << u"/stream/"_s
                                << CastMediaType::Hls << true;
    QTest::newRow("local MKV") << u"/media/film.mkv"_s << true << CastMediaType::Mkv << u"/file/"_s
                               << CastMediaType::Mkv << true;
}

// Looks only at the route, the announced type and the duration flag. The returned URL is never
// fetched.
void TestTsHlsTransformer::passesOtherMediaToBase()
{
    QFETCH(QString, url);
    QFETCH(bool, isLocalFile);
    QFETCH(CastMediaType, type);
    QFETCH(QString, route);
    CastMedia media;
    media.url = url;
    media.isLocalFile = isLocalFile;
    media.type = type;
    const TransformedMedia result = transform(media);
    QVERIFY2(result.url.startsWith(_proxy->baseUrl() + route), qPrintable(result.url));
    QTEST(result.mediaType, "announced");
    QTEST(result.hasRealDuration, "realDuration");
}

// A directory that is named like a recording has to fail in the same way as a missing file: with
// TsFileError, and with the path in the message.
void TestTsHlsTransformer::failsOnUnreadableFiles()
{
    const QString folder = _dir.filePath(u"folder.ts"_s);
    QVERIFY(QDir().mkpath(folder));
    for (const QString &path : {_dir.filePath(u"missing.ts"_s), folder}) {
        const auto outcome = runToEnd(_transformer.transform(localRecording(path), *_proxy));
        QVERIFY2(failedWith<TsFileError>(outcome.error), qPrintable(path));
        QVERIFY2(outcome.errorText().contains(path), qPrintable(outcome.errorText()));
    }
}

void TestTsHlsTransformer::clearsPrefixOfEarlierFile()
{
    // Leaves a prefix of two packets in the proxy, which the next cast has to clear.
    transform(localRecording(_video));
    QCOMPARE(_proxy->patPmtPrefix().size(), 376);
    // Its PAT lies beyond the first 63,920 bytes: no prefix, and none of the earlier file's.
    const QString path = _dir.filePath(u"late-tables.ts"_s);
    // 340 null packets of 188 bytes are 63,920 bytes, so the PAT begins exactly there.
    const QByteArray content = recordingWithTables(0x1000, 340);
    writeFile(path, content);
    const QList<Entry> entries = entriesOf(fetch(transform(localRecording(path)).url).body);
    QVERIFY(_proxy->patPmtPrefix().isEmpty());
    QCOMPARE(entries.size(), 3);
    // The second segment is the bare bytes of the file. A leftover prefix would put another
    // recording's tables before them.
    QVERIFY(fetch(entries.at(1).url).body
            == content.mid(entries.at(1).start, entries.at(1).end - entries.at(1).start + 1));
}

void TestTsHlsTransformer::keepsEventLoopResponsive()
{
    // Tables and then holes: no keyframes, so both scans read the whole file. The file grows until
    // scanning it takes long enough to tell a responsive loop from a blocked one.
    const QString path = _dir.filePath(u"large.ts"_s);
    const int interval = 10;
    // Starts at 64 MiB and goes on to 256 MiB, 1 GiB and so forth, up to 64 GiB at most.
    qint64 size = 64LL << 20;
    for (;; size *= 4) {
        writeFile(path, W::pat() + W::pmt(), size);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(interval);
        // The timer can only fire while this thread's event loop runs, so the ticks measure how
        // free the loop was during the cast.
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start();
        QElapsedTimer elapsed;
        elapsed.start();
        const TransformedMedia media = transform(localRecording(path));
        const qint64 ms = elapsed.elapsed();
        timer.stop();
        QVERIFY(!media.hasRealDuration);
        // Under 300 ms there are too few ticks to judge by, so a larger file is tried with a new
        // timer and count. At 64 GiB the result is judged however short it was.
        if (ms < 30 * interval && size < (64LL << 30))
            continue;
        // A quarter of the ideal count is enough, which leaves room for a busy machine: 400 ms
        // call for 10 ticks out of 40.
        QVERIFY2(ticks >= ms / interval / 4, qPrintable(u"%1 ticks in %2 ms"_s.arg(ticks).arg(ms)));
        break;
    }
    QFile::remove(path);
}

void TestTsHlsTransformer::abandonsScan_data()
{
    QTest::addColumn<bool>("newLoad");
    QTest::newRow("the proxy stops") << false;
    QTest::newRow("a new load begins") << true;
}

// Starts a scan that can't finish in time, ends it by stopping the proxy or by a new load, and
// checks that the first load fails with LoadAbandonedError without changing the proxy's prefix.
void TestTsHlsTransformer::abandonsScan()
{
    QFETCH(bool, newLoad);
    // The recording on the receiver when the next load begins.
    const QString playing = _dir.filePath(u"playing.ts"_s);
    // The recordings here have different PMT PIDs, 0x200 and 0x300, so their tables can be told
    // apart.
    const QByteArray playingContent = recordingWithTables(0x200);
    writeFile(playing, playingContent);
    const QList<Entry> playingEntries = entriesOf(fetch(transform(localRecording(playing)).url).body);
    QCOMPARE(playingEntries.size(), 3);
    const Entry &later = playingEntries.at(1);
    // The file's own PAT and PMT, 376 bytes, followed by the range of the second entry.
    const QByteArray laterSegment
        = playingContent.left(376) + playingContent.mid(later.start, later.end - later.start + 1);

    // 64 GiB of holes behind other tables: scanning it whole takes far longer than this test waits.
    const QString huge = _dir.filePath(u"huge.ts"_s);
    writeFile(huge, W::pat() + W::pmt(), 64LL << 30);
    // Taken before the load starts, so that none of its reading is missed.
    const qint64 readBefore = bytesReadByProcess();
    // The task begins to run at once and is kept, unfinished, until its error is collected further
    // down.
    QCoro::Task<TransformedMedia> first = _transformer.transform(localRecording(huge), *_proxy);
    // Waits with the event loop running until 16 MiB more have been read, which shows that the
    // scan is under way. Where the counter can't be read, both sides start from -1 and the test
    // fails here.
    QTRY_VERIFY(bytesReadByProcess() > readBefore + 16 * 1024 * 1024);
    // Meanwhile the receiver goes on fetching the playing file, with that file's own tables.
    QVERIFY(fetch(later.url).body == laterSegment);

    const QString next = _dir.filePath(u"next.ts"_s);
    const QByteArray nextContent = recordingWithTables(0x300);
    if (newLoad) {
        writeFile(next, nextContent);
        // Runs to its end while the first load is still pending, so the proxy holds the new file's
        // tables before the first one gives up.
        const auto second = runToEnd(_transformer.transform(localRecording(next), *_proxy));
        QVERIFY2(second.value, qPrintable(second.errorText()));
        QCOMPARE(entriesOf(fetch(second.value->url).body).size(), 3);
    } else {
        _proxy->stop();
    }
    // A task can't be copied, so it is moved into the wait, which returns once the first load has
    // ended.
    const auto outcome = runToEnd(std::move(first));
    QVERIFY2(failedWith<LoadAbandonedError>(outcome.error), qPrintable(outcome.errorText()));
    // The scan stopped at its next chunk, and the abandoned load left the proxy as the new one set it.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(scaledMs(5000)));
    // A new load leaves its own two table packets as the prefix, a stopped proxy none.
    QCOMPARE(_proxy->patPmtPrefix(), newLoad ? nextContent.left(376) : QByteArray());
    // Each of the two data rows creates this file anew.
    QFile::remove(huge);
}

REELMONDE_GUILESS_TEST_CASE(TestTsHlsTransformer)
#include "test_ts_hls_transformer.moc"
