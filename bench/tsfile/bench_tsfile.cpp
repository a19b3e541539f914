// Keyframe scan of a page-cached 1 GiB MPEG-TS recording made by ffmpeg (H.264 at 20 Mbit/s with a
// keyframe every 2 s, and AAC audio), against the same job done by ffprobe (listing the positions
// and flags of the video packets, which is also the check that the scan finds the same keyframes)
// and against reading the file: `cat` of it to /dev/null, and a plain read loop in this process with
// the scan's chunk size, the physical limit of any scan. Every round runs each of them once, in turn;
// figures are medians of the rounds with their lowest and highest value.
//
// The scan timed is the one a cast runs: the time-stamp scan, which finds the keyframes of this
// recording on its own. The byte scan, which a cast runs only when the time-stamp scan finds fewer
// than two keyframes, is timed as well. Both are timed in this process, from opening the file to
// the list; ffprobe and cat are whole processes, whose start-up is a few milliseconds here.
//
//   bench_tsfile [DIRECTORY]   the recording is made in, or reused from, DIRECTORY (default: a
//                              temporary directory; making it takes about a minute)

#include "../bench_support.h"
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
#include <vector>

using namespace Qt::StringLiterals;
using cast_engine::TsKeyframeScanner;

namespace {

constexpr qint64 gibibyte = 1024LL * 1024 * 1024;
constexpr int rounds = 5;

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

double secondsOf(const std::function<void()> &job)
{
    QElapsedTimer timer;
    timer.start();
    job();
    return timer.nsecsElapsed() / 1e9;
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
    QList<qint64> offsets;
    // Every round runs each job once, starting one further along each time, so that a change in the
    // machine's load falls on all alike.
    struct Job
    {
        const char *name;
        std::function<void()> run;
        std::vector<double> seconds;
    };
    std::vector<Job> jobs;
    jobs.push_back({"time-stamp scan (the cast's)",
                    [&] {
                        const auto records = TsKeyframeScanner::findKeyframeOffsetsWithPts(path);
                        timed.clear();
                        for (const auto &record : records.value_or(QList<cast_engine::KeyframeInfo>()))
                            timed.append(record.byteOffset);
                    },
                    {}});
    jobs.push_back({"byte scan (fallback)", [&] { offsets = TsKeyframeScanner::findKeyframeOffsets(path); }, {}});
    jobs.push_back({"ffprobe packet listing", [&] { runTool(u"ffprobe"_s, probeArguments); }, {}});
    jobs.push_back({"cat > /dev/null", [&] { runTool(u"cat"_s, {path}); }, {}});
    jobs.push_back({"read loop, 192,512-byte reads", [&] { readAll(path); }, {}});
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < jobs.size(); ++i) {
            Job &job = jobs[(i + size_t(round)) % jobs.size()];
            job.seconds.push_back(secondsOf(job.run));
        }
    }
    const auto ratios = [&](const Job &numerator, const Job &denominator) {
        std::vector<double> values;
        for (int round = 0; round < rounds; ++round)
            values.push_back(numerator.seconds[size_t(round)] / denominator.seconds[size_t(round)]);
        return bench::spreadOf(values);
    };

    // The time-stamp scan adds the first keyframe's time stamp at offset 0; the byte scan always
    // begins with 0; and the byte scan also counts the audio frames, which ffmpeg marks as random
    // access points too.
    const bool timedMatches = !timed.isEmpty() && timed.mid(1) == expected;
    bool offsetsCover = !offsets.isEmpty();
    for (const qint64 position : expected)
        offsetsCover = offsetsCover && offsets.contains(position);

    std::printf("%s", bench::buildNote());
    std::printf("%lld-byte page-cached MPEG-TS recording, %lld video keyframes; %d interleaved rounds,\n"
                "medians (lowest-highest)\n",
                size, qint64(expected.size()), rounds);
    for (const Job &job : jobs) {
        std::vector<double> rates;
        for (double seconds : job.seconds)
            rates.push_back(double(size) / (1024 * 1024) / seconds);
        std::printf("  %-30s %s s  %s MiB/s\n", job.name, bench::spreadText(bench::spreadOf(job.seconds), 3).c_str(),
                    bench::spreadText(bench::spreadOf(rates), 0).c_str());
    }
    std::printf(
        "  same keyframes as ffprobe: time-stamp scan %s; every ffprobe keyframe in the byte scan %s (%lld marks)\n",
        timedMatches ? "yes" : "NO", offsetsCover ? "yes" : "NO", qint64(offsets.size()) - 1);
    const bench::Spread scanRatio = ratios(jobs[2], jobs[0]);
    std::printf("  ffprobe / time-stamp scan      %s  (target at least 10: %s)\n", bench::spreadText(scanRatio).c_str(),
                scanRatio.median >= 10 ? "met" : "NOT met");
    std::printf("  ffprobe / byte scan            %s\n", bench::spreadText(ratios(jobs[2], jobs[1])).c_str());
    std::printf("  time-stamp scan / cat          %s  (cat includes starting a process)\n",
                bench::spreadText(ratios(jobs[0], jobs[3])).c_str());
    std::printf("  time-stamp scan / read loop    %s  (1.00 is the physical limit)\n",
                bench::spreadText(ratios(jobs[0], jobs[4])).c_str());
    std::printf("  byte scan / read loop          %s\n", bench::spreadText(ratios(jobs[1], jobs[4])).c_str());
    const bool met = bench::reportTarget("keyframe scan, ffprobe / time-stamp scan", bench::spreadText(scanRatio),
                                         scanRatio.median, bench::AtLeast, 10);
    return timedMatches && offsetsCover && met ? 0 : 1;
}
