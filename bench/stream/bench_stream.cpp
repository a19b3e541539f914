// The "/stream/" route relaying a 2 GiB MPEG-TS body from the loopback media double to a loopback
// client, with DVB stripping on and off, against `curl` reading the double directly; the resident
// memory while a client reads through the proxy at 1 MiB/s; and the DVB stripper's rate against
// memcpy of the same bytes in the same chunks. The double runs on a thread of its own, so that the
// proxy's thread does only the proxy's work. Rounds run the contenders in turn; every figure is the
// median of the rounds with their lowest and highest value.

#include "../bench_support.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/session_proxy.h"
#include "cast_engine/core/ts/ts_dvb_stripper.h"
#include "doubles/cast/remote_media_double.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 bodySize = 2048 * mebibyte / 188 * 188;
constexpr int runs = 5;

// One packet in 50 is a DVB table (SDT), the rest video.
QByteArray tsPattern()
{
    QByteArray pattern;
    for (int i = 0; i < 50 * 100; ++i) {
        QByteArray packet(188, char(i));
        packet[0] = 0x47;
        const int pid = i % 50 == 0 ? 0x11 : 0x100;
        packet[1] = char(pid >> 8);
        packet[2] = char(pid & 0xFF);
        pattern += packet;
    }
    return pattern;
}

struct Fetched
{
    qint64 bytes = 0;
    double seconds = 0;
};

// A plain blocking GET on loopback that discards the body; `bytesPerSecond` > 0 paces the reads.
Fetched fetch(quint16 port, const QByteArray &target, qint64 bytesPerSecond = 0, double maxSeconds = 1e9)
{
    Fetched result;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (bytesPerSecond > 0) {
        const int small = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::send(fd, request.constData(), size_t(request.size()), 0) != request.size()) {
        ::close(fd);
        return result;
    }
    std::vector<char> buffer(bytesPerSecond > 0 ? 64 * 1024 : 1024 * 1024);
    const auto start = Clock::now();
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        result.bytes += n;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed > maxSeconds)
            break;
        if (bytesPerSecond > 0) {
            const double due = double(result.bytes) / double(bytesPerSecond);
            if (due > elapsed)
                std::this_thread::sleep_for(std::chrono::duration<double>(due - elapsed));
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    return result;
}

qint64 residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Runs the client on a thread while this thread's event loop serves the proxy.
Fetched fetchThroughProxy(const QUrl &url, qint64 bytesPerSecond = 0, double maxSeconds = 1e9,
                          qint64 *peakKiB = nullptr)
{
    Fetched result;
    QEventLoop loop;
    QTimer sampler;
    if (peakKiB) {
        QObject::connect(&sampler, &QTimer::timeout, &loop, [peakKiB] { *peakKiB = qMax(*peakKiB, residentKiB()); });
        sampler.start(50);
    }
    std::thread client([&] {
        result = fetch(quint16(url.port()), url.path(QUrl::FullyEncoded).toUtf8(), bytesPerSecond, maxSeconds);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    client.join();
    return result;
}

double curlSeconds(const QString &url)
{
    QProcess curl;
    curl.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    curl.start(u"curl"_s, {u"-s"_s, u"-o"_s, u"/dev/null"_s, url});
    curl.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed\n");
        return -1;
    }
    return seconds;
}

// MB/s of the stripper and of memcpy over the same bytes, cut into the same chunks of 1 to 128 KiB.
void measureStripper()
{
    const QByteArray pattern = tsPattern();
    QByteArray data;
    while (data.size() < 256 * mebibyte)
        data += pattern;
    QList<qsizetype> chunks;
    QRandomGenerator random(7);
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype size = qMin<qsizetype>(data.size() - at, random.bounded(1024, 128 * 1024));
        chunks.append(size);
        at += size;
    }
    std::vector<double> stripRates;
    std::vector<double> copyRates;
    std::vector<double> stripShares;
    qint64 kept = 0;
    QByteArray target(128 * 1024, Qt::Uninitialized);
    for (int run = 0; run < runs; ++run) {
        cast_engine::TsDvbStripper stripper;
        qint64 out = 0;
        auto start = Clock::now();
        qsizetype at = 0;
        for (qsizetype size : chunks) {
            out += stripper.process(QByteArrayView(data).sliced(at, size)).size();
            at += size;
        }
        out += stripper.flush().size();
        const double stripSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        kept = stripper.kept();
        start = Clock::now();
        at = 0;
        // A fresh buffer per chunk, as the stripper hands out, and one copy of the bytes.
        qint64 copied = 0;
        for (qsizetype size : chunks) {
            QByteArray copy(size, Qt::Uninitialized);
            std::memcpy(copy.data(), data.constData() + at, size_t(size));
            copied += copy.size();
            at += size;
        }
        const double copySeconds = std::chrono::duration<double>(Clock::now() - start).count();
        stripRates.push_back(double(data.size()) / 1e6 / stripSeconds);
        copyRates.push_back(double(data.size()) / 1e6 / copySeconds);
        stripShares.push_back(copySeconds / stripSeconds);
        if (copied != data.size() || out <= 0)
            std::fprintf(stderr, "bad run\n");
    }
    std::printf("DVB stripper over 256 MiB in chunks of 1-128 KiB, %d rounds of stripper then memcpy, medians "
                "(lowest-highest) (%lld packets kept)\n",
                runs, static_cast<long long>(kept));
    std::printf("  stripper                 %s MB/s\n", bench::spreadText(bench::spreadOf(stripRates), 0).c_str());
    std::printf("  memcpy, same chunks      %s MB/s\n", bench::spreadText(bench::spreadOf(copyRates), 0).c_str());
    std::printf("  stripper / memcpy        %s\n", bench::spreadText(bench::spreadOf(stripShares)).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"reelmonde.proxy.info=false\nreelmonde.proxy.debug=false"_s);

    // The double on a thread of its own.
    QThread doubleThread;
    doubleThread.start();
    auto *media = new RemoteMediaDouble;
    media->moveToThread(&doubleThread);
    bool listening = false;
    QMetaObject::invokeMethod(
        media,
        [media, &listening] {
            listening = media->listen();
            MediaDoubleRoute route;
            route.contentType = "video/mp2t";
            route.pattern = tsPattern();
            route.generatedSize = bodySize;
            media->setRoute("/big.ts", route);
            route.generatedSize = -1;
            route.endless = true;
            media->setRoute("/live.ts", route);
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "the media double cannot listen\n");
        return 1;
    }
    const QString source = media->url(u"/big.ts"_s);

    const std::unique_ptr<cast_engine::MediaProxy> session = cast_engine::makeSessionProxy();
    cast_engine::MediaProxy &proxy = *session;
    proxy.start(u"127.0.0.1"_s);

    // Memory first, while the process has not yet relayed gigabytes through its allocator.
    const QUrl slow(proxy.registerMedia(media->url(u"/live.ts"_s), true));
    const qint64 before = residentKiB();
    qint64 peak = before;
    const Fetched paced = fetchThroughProxy(slow, mebibyte, 6.0, &peak);
    std::printf("Endless body through the proxy, stripping on, client reading 1 MiB/s for 6 s\n");
    std::printf("  resident memory           %6.1f MiB before, %.1f MiB peak (limit 64 MiB); %lld bytes read\n",
                before / 1024.0, peak / 1024.0, static_cast<long long>(paced.bytes));

    // Each round reads the body once with curl from the double and once through the proxy with
    // stripping off and on, starting one further along each time.
    const QUrl plain(proxy.registerMedia(source, false));
    const QUrl stripped(proxy.registerMedia(source, true));
    std::vector<double> curlRates;
    std::vector<double> offRates;
    std::vector<double> onRates;
    std::vector<double> offRatios;
    std::vector<double> onRatios;
    const auto rate = [](qint64 bytes, double seconds) { return double(bytes) / mebibyte / seconds; };
    for (int round = 0; round < runs; ++round) {
        double seconds[3] = {};
        qint64 bytes[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (turn + round) % 3;
            if (which == 0) {
                seconds[0] = curlSeconds(source);
                bytes[0] = bodySize;
                if (seconds[0] < 0)
                    return 1;
            } else {
                const Fetched got = fetchThroughProxy(which == 1 ? plain : stripped);
                seconds[which] = got.seconds;
                // Rated by the upstream body it relayed, not by the smaller body that came out.
                bytes[which] = which == 1 ? got.bytes : bodySize;
            }
        }
        curlRates.push_back(rate(bytes[0], seconds[0]));
        offRates.push_back(rate(bytes[1], seconds[1]));
        onRates.push_back(rate(bytes[2], seconds[2]));
        offRatios.push_back(offRates.back() / curlRates.back());
        onRatios.push_back(onRates.back() / curlRates.back());
    }
    std::printf("2 GiB MPEG-TS body (one packet in 50 a DVB table) from the loopback double, %d interleaved "
                "rounds, medians (lowest-highest)\n",
                runs);
    std::printf("  curl from the double      %s MiB/s\n", bench::spreadText(bench::spreadOf(curlRates), 0).c_str());
    std::printf("  proxy, stripping off      %s MiB/s\n", bench::spreadText(bench::spreadOf(offRates), 0).c_str());
    std::printf("  proxy, stripping on       %s MiB/s\n", bench::spreadText(bench::spreadOf(onRates), 0).c_str());
    std::printf("  proxy / curl              off %s, on %s (target at least 0.50)\n",
                bench::spreadText(bench::spreadOf(offRatios)).c_str(),
                bench::spreadText(bench::spreadOf(onRatios)).c_str());

    const bench::Spread offRatio = bench::spreadOf(offRatios);
    const bench::Spread onRatio = bench::spreadOf(onRatios);
    bool met = bench::reportTarget("stream relay, proxy / curl, stripping off", bench::spreadText(offRatio),
                                   offRatio.median, bench::AtLeast, 0.5);
    met &= bench::reportTarget("stream relay, proxy / curl, stripping on", bench::spreadText(onRatio), onRatio.median,
                               bench::AtLeast, 0.5);

    measureStripper();

    proxy.stop();
    QMetaObject::invokeMethod(media, &QObject::deleteLater);
    doubleThread.quit();
    doubleThread.wait();
    return met ? 0 : 1;
}
