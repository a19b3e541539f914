// The alternate-audio remux of a whole 1 GiB 1080p video-only MPEG-TS with its audio-only TS, both made
// by ffmpeg and page-cached: the engine's streaming remux run as a program (`ts_remux`) against
// `ffmpeg -map 0:v:0 -map 1:a:0 -c copy -f mpegts` over the same files, each writing its output to
// /dev/null (to a file, both wait on the disk's write-back instead; the output is checked once after
// the rounds). Rounds alternate the two (which one goes first changes every round), so that a
// change in the machine's load falls on both alike; every figure is the median of the rounds with
// their lowest and highest value. The peak resident memory of each process comes from /usr/bin/time.
// Then the in-process mux of one 6-s segment pair, the work "/alt-audio/" does per segment.
//
//   bench_remux [DIRECTORY]   the inputs are made in, or reused from, DIRECTORY (default: a temporary
//                             directory; making them takes a minute or two)

#include "../bench_support.h"
#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using cast_engine::RemuxedSegment;
using cast_engine::TsAltAudioRemuxer;

namespace {

constexpr qint64 gibibyte = 1024LL * 1024 * 1024;
constexpr int rounds = 5;
constexpr int clipSeconds = 60;
constexpr int segmentSeconds = 6;

struct Run
{
    double seconds = 0;
    qint64 peakKiB = -1;
    QByteArray output;
};

// Runs the program under /usr/bin/time, which reports its peak resident memory.
std::optional<Run> timed(const QString &program, const QStringList &arguments, const QString &scratch)
{
    const QString report = scratch + u"/time-report"_s;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(u"/usr/bin/time"_s, QStringList {u"-f"_s, u"%M"_s, u"-o"_s, report, program} + arguments);
    const bool ok
        = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    Run run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return std::nullopt;
    }
    run.output = process.readAllStandardOutput();
    QFile file(report);
    if (file.open(QIODevice::ReadOnly))
        run.peakKiB = file.readAll().trimmed().split('\n').constLast().toLongLong();
    return run;
}

bool make(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return false;
}

QByteArray probe(const QStringList &arguments)
{
    QProcess process;
    process.start(u"ffprobe"_s, arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed();
}

// A 60-s 1080p clip at 20 Mbit/s looped by stream copy to 1 GiB, and AAC audio of the same length.
bool makeInputs(const QString &video, const QString &audio)
{
    if (QFileInfo(video).size() >= gibibyte * 99 / 100 && QFileInfo(audio).size() > 0)
        return true;
    std::printf("making %s and %s ...\n", qPrintable(video), qPrintable(audio));
    std::fflush(stdout);
    const QString clip = video + u".clip.ts"_s;
    const QStringList common = {u"-v"_s, u"error"_s, u"-nostdin"_s, u"-y"_s};
    const bool clipMade = make(u"ffmpeg"_s, common + QStringList {u"-f"_s,           u"lavfi"_s,
                                                                  u"-i"_s,           u"testsrc2=s=1920x1080:r=25"_s,
                                                                  u"-t"_s,           QString::number(clipSeconds),
                                                                  u"-c:v"_s,         u"libx264"_s,
                                                                  u"-preset"_s,      u"ultrafast"_s,
                                                                  u"-g"_s,           u"50"_s,
                                                                  u"-b:v"_s,         u"20M"_s,
                                                                  u"-minrate"_s,     u"20M"_s,
                                                                  u"-maxrate"_s,     u"20M"_s,
                                                                  u"-bufsize"_s,     u"20M"_s,
                                                                  u"-x264-params"_s, u"nal-hrd=cbr"_s,
                                                                  u"-an"_s,          u"-f"_s,
                                                                  u"mpegts"_s,       clip});
    const bool looped = clipMade
        && make(u"ffmpeg"_s,
                common
                    + QStringList {u"-stream_loop"_s, u"-1"_s, u"-i"_s, clip, u"-c"_s, u"copy"_s, u"-fs"_s,
                                   QString::number(gibibyte), u"-f"_s, u"mpegts"_s, video});
    QFile::remove(clip);
    if (!looped)
        return false;
    const QByteArray duration
        = probe({u"-v"_s, u"error"_s, u"-show_entries"_s, u"format=duration"_s, u"-of"_s, u"csv=p=0"_s, video});
    return make(u"ffmpeg"_s,
                common
                    + QStringList {u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:sample_rate=48000"_s, u"-t"_s,
                                   QString::fromLatin1(duration), u"-c:a"_s, u"aac"_s, u"-ac"_s, u"2"_s, u"-b:a"_s,
                                   u"128k"_s, u"-f"_s, u"mpegts"_s, audio});
}

QByteArray readAll(const QString &path, qint64 limit)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(limit) : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s", bench::buildNote());
    QTemporaryDir temporary;
    const QString dir = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    const QString video = dir + u"/bench-remux-video.ts"_s;
    const QString audio = dir + u"/bench-remux-audio.ts"_s;
    if (!makeInputs(video, audio))
        return 1;
    const qint64 inputBytes = QFileInfo(video).size() + QFileInfo(audio).size();
    make(u"cat"_s, {video, audio});

    const QString ours = dir + u"/bench-remux-ours.ts"_s;
    const QString sink = u"/dev/null"_s;
    const QStringList ffmpegArguments
        = {u"-v"_s,    u"error"_s, u"-nostdin"_s, u"-y"_s, u"-i"_s,   video,   u"-i"_s,     audio, u"-map"_s,
           u"0:v:0"_s, u"-map"_s,  u"1:a:0"_s,    u"-c"_s, u"copy"_s, u"-f"_s, u"mpegts"_s, sink};
    std::vector<double> oursSeconds;
    std::vector<double> ffmpegSeconds;
    std::vector<double> ratios;
    std::vector<double> oursPeak;
    std::vector<double> ffmpegPeak;
    QByteArray report;
    for (int round = 0; round < rounds; ++round) {
        std::optional<Run> a;
        std::optional<Run> b;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0)
                a = timed(QStringLiteral(TS_REMUX_PROGRAM), {video, audio, sink}, dir);
            else
                b = timed(u"ffmpeg"_s, ffmpegArguments, dir);
        }
        if (!a || !b)
            return 1;
        oursSeconds.push_back(a->seconds);
        ffmpegSeconds.push_back(b->seconds);
        ratios.push_back(b->seconds / a->seconds);
        oursPeak.push_back(a->peakKiB / 1024.0);
        ffmpegPeak.push_back(b->peakKiB / 1024.0);
        report = a->output;
    }
    // The output plays: ffprobe finds the video and the audio in it, with the audio's parameters.
    if (!timed(QStringLiteral(TS_REMUX_PROGRAM), {video, audio, ours}, dir))
        return 1;
    const QByteArray streams = probe({u"-v"_s, u"error"_s, u"-show_entries"_s,
                                      u"stream=codec_name,sample_rate,channels"_s, u"-of"_s, u"csv=p=0"_s, ours});
    const qint64 outputBytes = QFileInfo(ours).size();
    QFile::remove(ours);

    const auto rate = [&](const std::vector<double> &seconds) {
        std::vector<double> rates;
        for (double s : seconds)
            rates.push_back(double(inputBytes) / (1024.0 * 1024.0) / s);
        return bench::spreadOf(rates);
    };
    std::printf("whole-file remux of %lld input bytes (1080p H.264 at 20 Mbit/s + AAC), %d interleaved rounds,\n"
                "each median (lowest-highest); both write to /dev/null\n",
                inputBytes, rounds);
    std::printf("  ts_remux (the engine, streaming) %s s, %s MiB/s, peak RSS %s MiB\n",
                bench::spreadText(bench::spreadOf(oursSeconds), 3).c_str(),
                bench::spreadText(rate(oursSeconds), 0).c_str(),
                bench::spreadText(bench::spreadOf(oursPeak), 1).c_str());
    std::printf("  ffmpeg -c copy -f mpegts         %s s, %s MiB/s, peak RSS %s MiB\n",
                bench::spreadText(bench::spreadOf(ffmpegSeconds), 3).c_str(),
                bench::spreadText(rate(ffmpegSeconds), 0).c_str(),
                bench::spreadText(bench::spreadOf(ffmpegPeak), 1).c_str());
    std::printf("  output %lld bytes: %s\n  ffprobe of it: %s\n", outputBytes, report.trimmed().constData(),
                streams.simplified().constData());
    const bench::Spread ratio = bench::spreadOf(ratios);
    const double worstPeak = bench::spreadOf(oursPeak).high;
    std::printf("  ffmpeg time / ts_remux time      %s  (target at least 3: %s); peak RSS at most 64 MiB: %s\n",
                bench::spreadText(ratio).c_str(), ratio.median >= 3 ? "met" : "NOT met",
                worstPeak <= 64 ? "met" : "NOT met");
    bool met = bench::reportTarget("alternate-audio remux, ffmpeg time / ts_remux time", bench::spreadText(ratio),
                                   ratio.median, bench::AtLeast, 3);
    met &= bench::reportTarget("alternate-audio remux, highest peak resident (MiB)",
                               bench::spreadText(bench::spreadOf(oursPeak), 1), worstPeak, bench::AtMost, 64);

    // One 6-s segment pair, as "/alt-audio/" muxes it in memory.
    const qint64 videoCut = QFileInfo(video).size() * segmentSeconds / (clipSeconds * 7) / 188 * 188;
    const QByteArray videoSegment = readAll(video, videoCut);
    const QByteArray audioSegment
        = readAll(audio, QFileInfo(audio).size() * segmentSeconds / (clipSeconds * 7) / 188 * 188);
    std::vector<double> segmentMs;
    RemuxedSegment segment;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer timer;
        timer.start();
        segment = TsAltAudioRemuxer::mux(audioSegment, videoSegment);
        segmentMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("one segment pair in memory (%lld + %lld bytes, about 6 s): %s ms over 21 runs (%s)\n",
                qlonglong(videoSegment.size()), qlonglong(audioSegment.size()),
                bench::spreadText(bench::spreadOf(segmentMs)).c_str(), qPrintable(segment.toString()));
    return met ? 0 : 1;
}
