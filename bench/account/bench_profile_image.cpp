// Preparing a 6000 x 4000 JPEG photograph as a cover (decoding it scaled to 1920 px wide and encoding the
// PNG, as the account page does before the upload) against ffmpeg scaling the same file to a 1920-wide PNG,
// measured in the same run. The photograph is made here: smooth colour fields with fine grain, saved at
// JPEG quality 90 (about the size of a camera's picture). Both sides start from the file on disk: this
// process reads it and prepares it; ffmpeg is a whole process, whose start-up is part of its time.
//
//   bench_profile_image [RUNS]   the median of RUNS runs of each (default 5); the target is a ratio of at most
//                                1.5

#include "../bench_support.h"
#include "utils/profile_image_upload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QImage photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            const int grain = int(random.bounded(9)) - 4;
            const int r = std::clamp(int(120 + 100 * std::sin(6 * u + 2 * v)) + grain, 0, 255);
            const int g = std::clamp(int(110 + 90 * std::cos(4 * v - 3 * u)) + grain, 0, 255);
            const int b = std::clamp(int(100 + 80 * std::sin(9 * u * v + 1)) + grain, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

double medianMs(int runs, const std::function<bool()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    const QString source = dir.filePath(u"photo.jpg"_s);
    {
        QImageWriter writer(source, "jpg");
        writer.setQuality(90);
        if (!writer.write(photograph(6000, 4000))) {
            std::fprintf(stderr, "cannot write the photograph\n");
            return 1;
        }
    }
    const qint64 sourceSize = QFile(source).size();

    qsizetype preparedSize = 0;
    bool reencoded = false;
    const double ours = medianMs(runs, [&] {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const PreparedUpload prepared = prepareProfileUploadBytesNow(file.readAll(), 1920);
        preparedSize = prepared.bytes.size();
        reencoded = prepared.reencoded;
        return true;
    });

    const QString target = dir.filePath(u"ffmpeg.png"_s);
    const double ffmpeg = medianMs(runs, [&] {
        QProcess process;
        process.start(u"ffmpeg"_s,
                      {u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, source, u"-vf"_s, u"scale=1920:-1"_s, u"-frames:v"_s,
                       u"1"_s, target});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
            return false;
        }
        return true;
    });
    if (ours < 0 || ffmpeg < 0)
        return 1;

    const QImage reference(target);
    std::printf("source: 6000x4000 JPEG, %lld bytes; %d runs each, medians\n", sourceSize, runs);
    std::printf("prepare as cover:  %8.1f ms  (%s, %lld bytes)\n", ours, reencoded ? "re-encoded PNG" : "as picked",
                static_cast<long long>(preparedSize));
    std::printf("ffmpeg to 1920 PNG: %8.1f ms  (%dx%d, %lld bytes)\n", ffmpeg, reference.width(), reference.height(),
                static_cast<long long>(QFile(target).size()));
    std::printf("ratio: %.2f (target: at most 1.5)\n", ours / ffmpeg);
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.1f ms / %.1f ms", ours, ffmpeg);
    return bench::reportTarget("cover prepared / ffmpeg scaling", figures, ours / ffmpeg, bench::AtMost, 1.5) ? 0 : 1;
}
