// Runs the client several times against the sample site and prints the median time from process start to
// the splash's first frame and the resident memory once "/login" shows. The reference is the same
// executable answering --version (process and library start without a window), measured in this run.

#include "client_process.h"

#include "doubles/sample_site.h"
#include "doubles/site_double.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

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

qint64 versionRunMs()
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QStringLiteral(REELMONDE_CLIENT_PATH), {u"--version"_s});
    process.waitForFinished(30000);
    return clock.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    SiteDouble site;
    if (!site.listen())
        return 1;
    SampleSite sample;
    sample.install(site);

    QList<qint64> firstFrame, reference, resident;
    for (int run = 0; run < runs; ++run) {
        reference.append(versionRunMs());
        ClientProcess client;
        client.start(site.origin());
        if (!QTest::qWaitFor([&] { return client.firstFrameAfter() >= 0; }, 30000)
            || !QTest::qWaitFor([&] { return client.routes().contains(u"/login"_s); }, 30000)) {
            QTextStream(stderr) << "run " << run << ": the client did not reach /login" << Qt::endl;
            return 1;
        }
        firstFrame.append(client.firstFrameAfter());
        resident.append(residentKiB(client.pid()));
    }
    QTextStream out(stdout);
    const qint64 frame = median(firstFrame);
    const qint64 bare = median(reference);
    out << "runs: " << runs << Qt::endl;
    out << "process start to splash first frame: " << frame << " ms (median)" << Qt::endl;
    out << "reference, --version run: " << bare << " ms (median)" << Qt::endl;
    out << "ratio first frame / reference: " << (bare > 0 ? double(frame) / double(bare) : 0.0) << Qt::endl;
    out << "resident memory at /login: " << median(resident) / 1024.0 << " MiB (median)" << Qt::endl;
    return 0;
}
