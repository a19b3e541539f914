// Keyframe scan of a page-cached 1 GiB MPEG-TS recording made by ffmpeg (H.264 at 20 Mbit/s with a
// keyframe every 2 s, and AAC audio), against the same job done by ffprobe (listing the positions
// and flags of the video packets, which is also the check that the scan finds the same keyframes)
// and against reading the file: `cat` of it to /dev/null, and a plain read loop in this process with
// the scan's chunk size, the physical limit of any scan.
//
// The scan timed is the one a cast runs: the time-stamp scan, which finds the keyframes of this
// recording on its own. The byte scan, which a cast runs only when the time-stamp scan finds fewer
// than two keyframes, is timed as well. Both are timed in this process, from opening the file to
// the list; ffprobe and cat are whole processes, whose start-up is a few milliseconds here.
//
//   bench_tsfile [DIRECTORY]   the recording is made in, or reused from, DIRECTORY (default: a
//                              temporary directory; making it takes about a minute)

#include "cast_engine/core/ts/ts_keyframe_scanner.h"
#include "ffprobe_keyframes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using cast_engine::TsKeyframeScanner;

namespace {

constexpr qint64 gibibyte = 1024LL * 1024 * 1024;

bool runTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    if (!output)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// A 60-s clip, looped by stream copy until the file reaches 1 GiB.
bool makeRecording(const QString &path)
{
    if (QFileInfo(path).size() >= gibibyte)
        return true;
    const QString clip = path + u".clip.ts"_s;
    std::printf("making %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const bool made = runTool(u"ffmpeg"_s,
                              {u"-v"_s,
                               u"error"_s,
                               u"-y"_s,
                               u"-f"_s,
                               u"lavfi"_s,
                               u"-i"_s,
                               u"testsrc2=s=1280x720:r=25"_s,
                               u"-f"_s,
                               u"lavfi"_s,
                               u"-i"_s,
                               u"sine=frequency=440:sample_rate=48000"_s,
                               u"-t"_s,
                               u"60"_s,
                               u"-map"_s,
                               u"0:v"_s,
                               u"-map"_s,
                               u"1:a"_s,
                               u"-c:v"_s,
                               u"libx264"_s,
                               u"-preset"_s,
                               u"ultrafast"_s,
                               u"-g"_s,
                               u"50"_s,
                               u"-b:v"_s,
                               u"20M"_s,
                               u"-minrate"_s,
                               u"20M"_s,
                               u"-maxrate"_s,
                               u"20M"_s,
                               u"-bufsize"_s,
                               u"20M"_s,
                               u"-x264-params"_s,
                               u"nal-hrd=cbr"_s,
                               u"-c:a"_s,
                               u"aac"_s,
                               u"-f"_s,
                               u"mpegts"_s,
                               clip})
        && runTool(u"ffmpeg"_s,
                   {u"-v"_s, u"error"_s, u"-y"_s, u"-stream_loop"_s, u"-1"_s, u"-i"_s, clip, u"-map"_s, u"0"_s, u"-c"_s,
                    u"copy"_s, u"-fs"_s, QString::number(gibibyte), u"-f"_s, u"mpegts"_s, path});
    QFile::remove(clip);
    return made && QFileInfo(path).size() >= gibibyte * 99 / 100;
}

double bestSeconds(int runs, const std::function<void()> &job)
{
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        job();
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// Reads the whole file the way the scans do, and looks at nothing.
qint64 readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    QByteArray buffer(TsKeyframeScanner::chunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 got; (got = file.read(buffer.data(), buffer.size())) > 0;)
        total += got;
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString dir = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    const QString path = dir + u"/bench-1gib.ts"_s;
    if (!makeRecording(path)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
        return 1;
    }
    const qint64 size = QFileInfo(path).size();
    const QStringList probeArguments = FfprobeKeyframes::arguments(path);

    // Into the page cache, and the reference listing.
    runTool(u"cat"_s, {path});
    QByteArray listing;
    if (!runTool(u"ffprobe"_s, probeArguments, &listing))
        return 1;
    const QList<qint64> expected = FfprobeKeyframes::positions(listing);

    QList<qint64> timed;
    const double scan = bestSeconds(5, [&] {
        const auto records = TsKeyframeScanner::findKeyframeOffsetsWithPts(path);
        timed.clear();
        for (const auto &record : records.value_or(QList<cast_engine::KeyframeInfo>()))
            timed.append(record.byteOffset);
    });
    QList<qint64> offsets;
    const double byteScan = bestSeconds(5, [&] { offsets = TsKeyframeScanner::findKeyframeOffsets(path); });
    const double cat = bestSeconds(5, [&] { runTool(u"cat"_s, {path}); });
    const double read = bestSeconds(5, [&] { readAll(path); });
    const double ffprobe = bestSeconds(3, [&] { runTool(u"ffprobe"_s, probeArguments); });

    // The time-stamp scan adds the first keyframe's time stamp at offset 0; the byte scan always
    // begins with 0; and the byte scan also counts the audio frames, which ffmpeg marks as random
    // access points too.
    const bool timedMatches = !timed.isEmpty() && timed.mid(1) == expected;
    bool offsetsCover = !offsets.isEmpty();
    for (const qint64 position : expected)
        offsetsCover = offsetsCover && offsets.contains(position);

    const auto rate = [&](double seconds) { return double(size) / (1024 * 1024) / seconds; };
    std::printf("%lld-byte page-cached MPEG-TS recording, %lld video keyframes; best of 5 runs (ffprobe 3)\n", size,
                qint64(expected.size()));
    std::printf("  cat > /dev/null               %7.3f s  %7.0f MiB/s\n", cat, rate(cat));
    std::printf("  read loop, 192,512-byte reads %7.3f s  %7.0f MiB/s\n", read, rate(read));
    std::printf("  time-stamp scan (the cast's)  %7.3f s  %7.0f MiB/s  same keyframes as ffprobe: %s\n", scan,
                rate(scan), timedMatches ? "yes" : "NO");
    std::printf("  byte scan (fallback)          %7.3f s  %7.0f MiB/s  every ffprobe keyframe found: %s (%lld marks)\n",
                byteScan, rate(byteScan), offsetsCover ? "yes" : "NO", qint64(offsets.size()) - 1);
    std::printf("  ffprobe packet listing        %7.3f s  %7.0f MiB/s\n", ffprobe, rate(ffprobe));
    std::printf("  ffprobe / time-stamp scan     %7.2f x  (target at least 3)\n", ffprobe / scan);
    std::printf("  ffprobe / byte scan           %7.2f x\n", ffprobe / byteScan);
    std::printf("  time-stamp scan / cat         %7.2f    (cat includes starting a process)\n", scan / cat);
    std::printf("  byte scan / cat               %7.2f\n", byteScan / cat);
    std::printf("  time-stamp scan / read loop   %7.2f    (1.00 is the physical limit)\n", scan / read);
    std::printf("  byte scan / read loop         %7.2f\n", byteScan / read);
    return timedMatches && offsetsCover ? 0 : 1;
}
