// The client's start-up against its floor, a minimal Qt Quick Controls Material window of the client's size
// with compiled QML on OpenGL (bench_startup_floor). Each round starts both, in alternating order, the same
// way: the time from process start to the line "first-frame" that each prints when its window's first frame
// is shown, and the resident memory once each is settled (the floor after its first frame, the client once
// "/login" shows), read after the same short pause. Prints the medians, the machine's load and the middle
// half of the per-round ratios (how far one run's figure can be trusted), then the ratios (medians of the
// per-round ratios) last. Run it under the display session for a real OpenGL window.

#include "../bench_support.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/// How long a program stays up after its settling line before its memory is read.
constexpr int settleMs = 300;

struct Sample
{
    qint64 firstFrameMs = 0;
    qint64 residentKiB = 0;
};

qint64 residentKiB(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return 0;
}

// Starts the program, waits for its "first-frame" line and for the line that says it is settled, and
// stops it again; none when either does not come within 30 s.
std::optional<Sample> runOnce(const QString &program, const QStringList &arguments,
                              const QProcessEnvironment &environment, const QString &settledLine)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    QByteArray buffer;
    qint64 firstFrame = -1;
    bool settled = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        buffer += process.readAllStandardOutput();
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(end)).trimmed();
            buffer.remove(0, end + 1);
            if (line == u"first-frame" && firstFrame < 0)
                firstFrame = clock.elapsed();
            if (line == settledLine)
                settled = true;
        }
    });
    clock.start();
    process.start(program, arguments);
    const bool reached = QTest::qWaitFor([&] { return firstFrame >= 0 && settled; }, 30000);
    std::optional<Sample> sample;
    if (reached) {
        QTest::qWait(settleMs);
        sample = Sample {firstFrame, residentKiB(process.processId())};
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return sample;
}

double medianOf(const std::vector<Sample> &samples, qint64 Sample::*field)
{
    std::vector<double> values;
    for (const Sample &sample : samples)
        values.push_back(double(sample.*field));
    return bench::median(values);
}

std::vector<double> roundRatios(const std::vector<Sample> &subject, const std::vector<Sample> &reference,
                                qint64 Sample::*field)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < subject.size(); ++i)
        ratios.push_back(double(subject[i].*field) / double(reference[i].*field));
    return ratios;
}

// The value a quarter (or three quarters) of the way through the sorted values, the nearest one.
double quartile(std::vector<double> values, int quarter)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) * size_t(quarter) / 4];
}

// The machine's load over the last minute: the ratios of one run swing with it (other builds and tests
// share the processors), so a figure is only read next to it.
QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"unknown"_s;
    return QString::fromLatin1(file.readAll().split(' ').constFirst());
}

} // namespace

int main(int argc, char *argv[])
{
    // A window-system connection of its own keeps the display server from resetting between two runs,
    // when none of its clients is left (Xvfb does unless told not to).
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The median of fewer rounds moves by several hundredths from run to run on a shared machine.
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    if (rounds < 1)
        return 1;
    SiteDouble site;
    if (!site.listen())
        return 1;
    SampleSite sample;
    sample.install(site);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(u"DISPLAY"_s))
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_QUICK_CONTROLS_STYLE"_s, u"Material"_s);

    std::vector<Sample> clients;
    std::vector<Sample> floors;
    QTextStream out(stdout);
    const QString loadBefore = loadAverage();
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dataDir;
        QProcessEnvironment clientEnvironment = environment;
        clientEnvironment.insert(u"REELMONDE_DATA_DIR"_s, dataDir.path());
        const auto runClient = [&] {
            return runOnce(QStringLiteral(REELMONDE_CLIENT_PATH), {u"--site-origin"_s, site.origin().toString()},
                           clientEnvironment, u"route /login"_s);
        };
        const auto runFloor
            = [&] { return runOnce(QStringLiteral(REELMONDE_FLOOR_PATH), {}, environment, u"first-frame"_s); };
        // Which goes first alternates, so neither always starts on a cache the other warmed.
        std::optional<Sample> client;
        std::optional<Sample> floor;
        if (round % 2 == 0) {
            floor = runFloor();
            client = runClient();
        } else {
            client = runClient();
            floor = runFloor();
        }
        if (!client || !floor) {
            QTextStream(stderr) << "round " << round << ": " << (client ? "the floor" : "the client")
                                << " did not settle" << Qt::endl;
            return 1;
        }
        clients.push_back(*client);
        floors.push_back(*floor);
    }

    out << "rounds: " << rounds << " (client and floor interleaved)" << Qt::endl;
    out << "client: first frame " << medianOf(clients, &Sample::firstFrameMs) << " ms, resident at /login "
        << medianOf(clients, &Sample::residentKiB) / 1024.0 << " MiB (medians)" << Qt::endl;
    out << "floor: first frame " << medianOf(floors, &Sample::firstFrameMs) << " ms, resident when shown "
        << medianOf(floors, &Sample::residentKiB) / 1024.0 << " MiB (medians)" << Qt::endl;
    const std::vector<double> timeRatios = roundRatios(clients, floors, &Sample::firstFrameMs);
    const std::vector<double> memoryRatios = roundRatios(clients, floors, &Sample::residentKiB);
    out << "load average (1 min): " << loadBefore << " before, " << loadAverage() << " after" << Qt::endl;
    out << "per-round ratios, middle half: first frame " << quartile(timeRatios, 1) << " to " << quartile(timeRatios, 3)
        << ", resident memory " << quartile(memoryRatios, 1) << " to " << quartile(memoryRatios, 3) << Qt::endl;
    out << bench::buildNote();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.0f ms / %.0f ms", medianOf(clients, &Sample::firstFrameMs),
                  medianOf(floors, &Sample::firstFrameMs));
    bool met = bench::reportTarget("start-up to first frame / floor window", figures, bench::median(timeRatios),
                                   bench::AtMost, 1.10);
    std::snprintf(figures, sizeof figures, "%.1f MiB / %.1f MiB", medianOf(clients, &Sample::residentKiB) / 1024.0,
                  medianOf(floors, &Sample::residentKiB) / 1024.0);
    met &= bench::reportTarget("resident memory at /login / floor", figures, bench::median(memoryRatios), bench::AtMost,
                               1.25);
    return met ? 0 : 1;
}
