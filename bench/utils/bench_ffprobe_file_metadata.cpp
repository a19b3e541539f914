// Time of one media-information read of a local file through the client's ffprobe reader (tool search,
// file size, the run on the event loop and the parse of its report) against ffprobe run bare with the same
// arguments on the same file, in the same run and interleaved, so both see the same machine. Prints the
// medians and their ratio; the target is at most 1.15.

#include "../bench_support.h"
#include "doubles/cast/media_fixtures.h"
#include "utils/ffprobe_file_metadata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 21;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Milliseconds of one bare ffprobe run to its end with its whole report read; negative on failure.
double bareRun(const QString &tool, const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, arguments, QIODevice::ReadOnly);
    if (!process.waitForFinished(30000) || process.exitCode() != 0 || process.readAllStandardOutput().isEmpty())
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds of one read through the reader, the event loop running meanwhile; negative on failure.
double readerRun(const FfprobeFileMetadata &reader, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool read = false;
    auto task = [&]() -> QCoro::Task<> {
        const FileMetadata metadata = co_await reader.getFileMetadata(path, u"mkv"_s);
        read = !metadata.resolution.isEmpty();
        loop.quit();
    }();
    if (!task.isReady())
        loop.exec();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return read ? elapsed : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<MediaFixtures::SampleFilm> film = MediaFixtures::sampleFilm(QStringLiteral(FILM_CACHE), &error);
    const std::optional<QString> tool = FfprobeSearch::find();
    if (!film || !tool) {
        std::fprintf(stderr, "no sample film or no ffprobe: %s\n", qPrintable(error));
        return 1;
    }
    const FfprobeFileMetadata reader;
    const QStringList arguments = FfprobeFileMetadata::arguments(FfprobeFileMetadata::targetFor(film->film));
    // One of each first, so the file and the tool are in the page cache for both.
    bareRun(*tool, arguments);
    readerRun(reader, film->film);

    std::vector<double> bare;
    std::vector<double> ours;
    for (int i = 0; i < runs; ++i) {
        const double b = bareRun(*tool, arguments);
        const double r = readerRun(reader, film->film);
        if (b < 0 || r < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        bare.push_back(b);
        ours.push_back(r);
    }
    const double bareMedian = median(bare);
    const double ourMedian = median(ours);
    std::printf("bare ffprobe:    %.2f ms (median of %d)\n", bareMedian, runs);
    std::printf("reader:          %.2f ms (median of %d)\n", ourMedian, runs);
    std::printf("ratio reader/ffprobe: %.3f (target <= 1.15)\n", ourMedian / bareMedian);
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.2f ms / %.2f ms", ourMedian, bareMedian);
    return bench::reportTarget("media information read, reader / bare ffprobe", figures, ourMedian / bareMedian,
                               bench::AtMost, 1.15)
        ? 0
        : 1;
}
