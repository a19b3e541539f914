// The alternate-audio remuxer on a long, page-cached 1080p video-only MPEG-TS and its audio-only TS,
// both made by ffmpeg: the throughput of `mux` over the whole pair against `ffmpeg -c copy` of the
// same pair (process start included), the time per 6-s segment pair, and the ratio to a memcpy of the
// same bytes.

#include "cast_engine/core/ts/ts_alt_audio_remuxer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;
using cast_engine::RemuxedSegment;
using cast_engine::TsAltAudioRemuxer;

namespace {

constexpr int seconds = 60;
constexpr int segmentSeconds = 6;

bool run(const QString &program, const QStringList &arguments, qint64 *elapsedNs = nullptr)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool ok
        = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (elapsedNs)
        *elapsedNs = timer.nsecsElapsed();
    if (!ok)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return ok;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The best of `rounds` timings of `body`, in nanoseconds.
template<typename Body> qint64 best(int rounds, Body body)
{
    qint64 fastest = -1;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        const qint64 elapsed = timer.nsecsElapsed();
        if (fastest < 0 || elapsed < fastest)
            fastest = elapsed;
    }
    return fastest;
}

double mebibytesPerSecond(qint64 bytes, qint64 ns)
{
    return double(bytes) / (1024.0 * 1024.0) / (double(ns) / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir directory;
    const QString video = directory.filePath(u"v.ts"_s);
    const QString audio = directory.filePath(u"a.ts"_s);
    const QString duration = QString::number(seconds);
    std::printf("making %d s of 1080p H.264 and AAC with ffmpeg...\n", seconds);
    if (!run(u"ffmpeg"_s, {u"-v"_s,      u"error"_s,     u"-nostdin"_s, u"-y"_s,
                           u"-f"_s,      u"lavfi"_s,     u"-i"_s,       u"testsrc2=s=1920x1080:r=25"_s,
                           u"-t"_s,      duration,       u"-c:v"_s,     u"libx264"_s,
                           u"-preset"_s, u"ultrafast"_s, u"-b:v"_s,     u"6M"_s,
                           u"-g"_s,      u"50"_s,        u"-an"_s,      u"-f"_s,
                           u"mpegts"_s,  video})
        || !run(u"ffmpeg"_s,
                {u"-v"_s, u"error"_s, u"-nostdin"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                 u"sine=f=440:sample_rate=48000"_s, u"-t"_s, duration, u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"128k"_s,
                 u"-f"_s, u"mpegts"_s, audio}))
        return 1;
    const QByteArray v = readAll(video);
    const QByteArray a = readAll(audio);
    const qint64 total = v.size() + a.size();
    std::printf("video %lld bytes, audio %lld bytes\n", qlonglong(v.size()), qlonglong(a.size()));

    // ffmpeg reads the same (now page-cached) files.
    qint64 ffmpegNs = -1;
    for (int i = 0; i < 3; ++i) {
        qint64 elapsed = 0;
        if (!run(u"ffmpeg"_s,
                 {u"-v"_s, u"error"_s, u"-nostdin"_s, u"-y"_s, u"-i"_s, video, u"-i"_s, audio, u"-map"_s, u"0:v:0"_s,
                  u"-map"_s, u"1:a:0"_s, u"-c"_s, u"copy"_s, u"-f"_s, u"mpegts"_s, u"/dev/null"_s},
                 &elapsed))
            return 1;
        if (ffmpegNs < 0 || elapsed < ffmpegNs)
            ffmpegNs = elapsed;
    }

    RemuxedSegment whole;
    const qint64 muxNs = best(5, [&] { whole = TsAltAudioRemuxer::mux(a, v); });
    std::vector<char> target(static_cast<size_t>(total));
    const qint64 memcpyNs = best(5, [&] {
        std::memcpy(target.data(), v.constData(), size_t(v.size()));
        std::memcpy(target.data() + v.size(), a.constData(), size_t(a.size()));
    });

    // A 6-s pair: the first sixth-of-a-minute of each file, cut at a packet boundary.
    const qsizetype videoCut = v.size() * segmentSeconds / seconds / 188 * 188;
    const qsizetype audioCut = a.size() * segmentSeconds / seconds / 188 * 188;
    const QByteArrayView videoSegment = QByteArrayView(v).first(videoCut);
    const QByteArrayView audioSegment = QByteArrayView(a).first(audioCut);
    RemuxedSegment segment;
    const qint64 segmentNs = best(20, [&] { segment = TsAltAudioRemuxer::mux(audioSegment, videoSegment); });

    const double muxRate = mebibytesPerSecond(total, muxNs);
    const double ffmpegRate = mebibytesPerSecond(total, ffmpegNs);
    const double memcpyRate = mebibytesPerSecond(total, memcpyNs);
    std::printf("mux of the whole pair: %.1f ms, %.0f MiB/s (%s)\n", muxNs / 1e6, muxRate,
                qPrintable(whole.toString()));
    std::printf("ffmpeg -c copy of the pair: %.1f ms, %.0f MiB/s\n", ffmpegNs / 1e6, ffmpegRate);
    std::printf("mux / ffmpeg: %.1fx %s\n", muxRate / ffmpegRate, muxRate >= 3 * ffmpegRate ? "(>= 3x)" : "(BELOW 3x)");
    std::printf("6-s 1080p segment pair (%lld + %lld bytes): %.2f ms\n", qlonglong(videoCut), qlonglong(audioCut),
                segmentNs / 1e6);
    std::printf("memcpy of the same bytes: %.1f ms, %.0f MiB/s; mux takes %.1fx the memcpy time\n", memcpyNs / 1e6,
                memcpyRate, double(muxNs) / double(memcpyNs));
    return muxRate >= 3 * ffmpegRate ? 0 : 2;
}
