// Throughput of a page-cached 1 GiB file served by the media proxy to a loopback client, on its
// sendfile path and on its buffered path, against `cat` of the same file to /dev/null, against nginx
// (when installed) serving it, and against two references with no HTTP server around them: the file
// sent with sendfile by a plain thread (what any TCP file server can reach here) and 1 GiB sent from
// memory. Then the resident memory of the proxy while a client reads a 2 GiB sparse file at 1 MiB/s,
// on each path.
//
// The client reads the socket into a 1 MiB buffer with plain recv, as `cat` reads the file into its
// own buffer: both copy every byte into user space once. Socket buffers are left to the kernel's
// autotuning on both ends (setting 4 MiB explicitly measured the same).
//
//   bench_proxy [DIRECTORY]   files are made in DIRECTORY (default: a temporary directory)

#include "cast_engine/src/core/proxy/media_proxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr int runs = 5;

struct ClientResult
{
    qint64 bytes = 0;
    double seconds = 0;
    /// CPU time of the client's thread, and of the serving thread (in the proxy's own code and in
    /// the kernel) when the proxy serves.
    double clientCpuSeconds = 0;
    double serverUserSeconds = 0;
    double serverSystemSeconds = 0;
};

struct ThreadCpu
{
    double user = 0;
    double system = 0;
};

ThreadCpu threadCpu()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// A plain blocking HTTP GET on loopback that discards the body; `bytesPerSecond` > 0 paces the reads.
ClientResult fetch(quint16 port, const QByteArray &path, qint64 bytesPerSecond = 0, double maxSeconds = 1e9)
{
    ClientResult result;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (bytesPerSecond > 0) {
        const int small = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return result;
    }
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.constData(), request.size(), 0) != request.size()) {
        ::close(fd);
        return result;
    }
    std::vector<char> buffer(bytesPerSecond > 0 ? 64 * 1024 : 1024 * 1024);
    const auto start = Clock::now();
    const ThreadCpu cpuStart = threadCpu();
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
    const ThreadCpu cpuEnd = threadCpu();
    result.clientCpuSeconds = cpuEnd.user + cpuEnd.system - cpuStart.user - cpuStart.system;
    ::close(fd);
    return result;
}

// Runs the client on a thread while the proxy keeps this thread's event loop turning.
ClientResult fetchWhileServing(quint16 port, const QByteArray &path, qint64 bytesPerSecond = 0, double maxSeconds = 1e9,
                               qint64 *peakRssKiB = nullptr);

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

ClientResult fetchWhileServing(quint16 port, const QByteArray &path, qint64 bytesPerSecond, double maxSeconds,
                               qint64 *peakRssKiB)
{
    ClientResult result;
    QEventLoop loop;
    QTimer sampler;
    if (peakRssKiB) {
        QObject::connect(&sampler, &QTimer::timeout, &loop,
                         [peakRssKiB] { *peakRssKiB = qMax(*peakRssKiB, residentKiB()); });
        sampler.start(50);
    }
    const ThreadCpu cpuStart = threadCpu();
    std::thread client([&] {
        result = fetch(port, path, bytesPerSecond, maxSeconds);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    const ThreadCpu cpuEnd = threadCpu();
    client.join();
    result.serverUserSeconds = cpuEnd.user - cpuStart.user;
    result.serverSystemSeconds = cpuEnd.system - cpuStart.system;
    return result;
}

double bestCatSeconds(const QString &path)
{
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        cat.start(u"cat"_s, {path});
        cat.waitForFinished(-1);
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

bool writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(4 * mebibyte, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131) ^ (i >> 12));
    for (qint64 written = 0; written < size; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// nginx on 127.0.0.1 with a configuration of our own, not as a service. Returns the best seconds, or
// a negative value when nginx is not installed or did not start.
double bestNginxSeconds(const QString &dir, const QString &fileName, qint64 expectedBytes)
{
    const QString nginx = u"/usr/sbin/nginx"_s;
    if (!QFile::exists(nginx))
        return -1;
    const quint16 port = freePort();
    const QString conf = dir + u"/nginx.conf"_s;
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(
        QStringLiteral("daemon off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/nginx-error.log;\n"
                       "events { worker_connections 64; }\n"
                       "http { access_log off; sendfile on; tcp_nopush on;\n"
                       "  client_body_temp_path %1/ngx-body; proxy_temp_path %1/ngx-proxy;\n"
                       "  fastcgi_temp_path %1/ngx-fcgi; uwsgi_temp_path %1/ngx-uwsgi; scgi_temp_path %1/ngx-scgi;\n"
                       "  server { listen 127.0.0.1:%2; root %1; } }\n")
            .arg(dir)
            .arg(port)
            .toUtf8());
    file.close();
    QProcess server;
    server.start(nginx, {u"-c"_s, conf, u"-p"_s, dir, u"-e"_s, dir + u"/nginx-error.log"_s});
    if (!server.waitForStarted(5000))
        return -1;
    double best = -1;
    for (int attempt = 0; attempt < 50 && best < 0; ++attempt) {
        const ClientResult probe = fetch(port, "/" + fileName.toUtf8(), 0, 1e9);
        if (probe.bytes >= expectedBytes)
            best = probe.seconds;
        else
            QThread::msleep(100);
    }
    for (int run = 1; run < runs && best > 0; ++run)
        best = qMin(best, fetch(port, "/" + fileName.toUtf8()).seconds);
    server.terminate();
    server.waitForFinished(5000);
    return best;
}

// Best seconds for a plain server thread with a bare HTTP head to send `size` bytes to the same
// client, each body sent by `sendBody(socket)`.
double referenceSeconds(const std::function<void(int socket)> &sendBody)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const quint16 port = ntohs(address.sin_port);
    std::thread server([listener, &sendBody] {
        for (int run = 0; run < runs; ++run) {
            const int fd = ::accept(listener, nullptr, nullptr);
            char request[4096];
            ::recv(fd, request, sizeof request, 0);
            const char head[] = "HTTP/1.0 200 OK\r\n\r\n";
            ::send(fd, head, sizeof head - 1, 0);
            sendBody(fd);
            ::close(fd);
        }
    });
    double best = 1e9;
    for (int run = 0; run < runs; ++run)
        best = qMin(best, fetch(port, "/").seconds);
    server.join();
    ::close(listener);
    return best;
}

double memoryReferenceSeconds(qint64 size)
{
    const std::vector<char> block(4 * mebibyte, 'x');
    return referenceSeconds([&](int fd) {
        for (qint64 sent = 0; sent < size;) {
            const ssize_t n = ::send(fd, block.data(), size_t(qMin<qint64>(block.size(), size - sent)), 0);
            if (n <= 0)
                break;
            sent += n;
        }
    });
}

double sendfileReferenceSeconds(const QString &path, qint64 size)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file < 0)
        return -1;
    const double best = referenceSeconds([&](int fd) {
        for (off_t offset = 0; offset < size;) {
            if (::sendfile(fd, file, &offset, size_t(qMin<qint64>(mebibyte, size - offset))) <= 0)
                break;
        }
    });
    ::close(file);
    return best;
}

// The proxy serving the whole file: the best run.
ClientResult proxyRun(const QString &path, bool zeroCopy)
{
    cast_engine::MediaProxy proxy;
    cast_engine::ProxySettings settings;
    settings.zeroCopy = zeroCopy;
    proxy.setSettings(settings);
    proxy.start(u"127.0.0.1"_s);
    const QUrl url(proxy.registerFile(path));
    const QByteArray target = url.path().toUtf8();
    ClientResult best;
    best.seconds = 1e9;
    for (int run = 0; run < runs; ++run) {
        const ClientResult result = fetchWhileServing(url.port(), target);
        if (result.seconds < best.seconds)
            best = result;
    }
    return best;
}

// Resident memory before and at the peak while a client reads the file at 1 MiB/s for 4 s.
void measureSlowReader(const QString &path, bool zeroCopy)
{
    cast_engine::MediaProxy proxy;
    cast_engine::ProxySettings settings;
    settings.zeroCopy = zeroCopy;
    proxy.setSettings(settings);
    proxy.start(u"127.0.0.1"_s);
    const QUrl url(proxy.registerFile(path));
    const qint64 before = residentKiB();
    qint64 peak = before;
    const ClientResult slow = fetchWhileServing(url.port(), url.path().toUtf8(), mebibyte, 4.0, &peak);
    std::printf("  %-18s  %6.1f MiB before, %.1f MiB peak (limit 64 MiB); %lld bytes read in %.1f s\n",
                zeroCopy ? "sendfile path" : "buffered path", before / 1024.0, peak / 1024.0, slow.bytes, slow.seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"reelmonde.proxy.debug=false"_s);
    QTemporaryDir temporary;
    const QString dir = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    const qint64 size = 1024 * mebibyte;
    const QString path = dir + u"/bench-1gib.mp4"_s;
    if (!writeFile(path, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    const double cat = bestCatSeconds(path);
    const ClientResult zeroCopyRun = proxyRun(path, true);
    const ClientResult bufferedRun = proxyRun(path, false);
    const double zeroCopy = zeroCopyRun.seconds;
    const double buffered = bufferedRun.seconds;
    const double nginx = bestNginxSeconds(dir, QFileInfo(path).fileName(), size);
    const double sendfileReference = sendfileReferenceSeconds(path, size);
    const double memoryReference = memoryReferenceSeconds(size);

    const auto rate = [&](double seconds) { return double(size) / mebibyte / seconds; };
    std::printf("1 GiB page-cached file, best of %d runs each\n", runs);
    std::printf("  cat > /dev/null            %8.0f MiB/s\n", rate(cat));
    const auto proxyLine = [&](const char *name, const ClientResult &run) {
        std::printf("  media proxy, %-13s %8.0f MiB/s  (%lld bytes incl. head)\n", name, rate(run.seconds), run.bytes);
        std::printf("      CPU ms: proxy thread %.0f in its code + %.0f in the kernel; client thread %.0f\n",
                    run.serverUserSeconds * 1e3, run.serverSystemSeconds * 1e3, run.clientCpuSeconds * 1e3);
    };
    proxyLine("sendfile", zeroCopyRun);
    proxyLine("buffered", bufferedRun);
    if (nginx > 0)
        std::printf("  nginx (sendfile)           %8.0f MiB/s\n", rate(nginx));
    else
        std::printf("  nginx                      not installed or did not start\n");
    std::printf("  plain sendfile thread      %8.0f MiB/s  (loopback ceiling for a file, same client)\n",
                rate(sendfileReference));
    std::printf("  plain send from memory     %8.0f MiB/s  (same client)\n", rate(memoryReference));
    std::printf("  proxy / cat                %8.2f  (buffered %.2f)\n", cat / zeroCopy, cat / buffered);
    if (nginx > 0)
        std::printf("  proxy / nginx              %8.2f  (buffered %.2f)\n", nginx / zeroCopy, nginx / buffered);
    std::printf("  proxy / sendfile ceiling   %8.2f  (buffered %.2f)\n", sendfileReference / zeroCopy,
                sendfileReference / buffered);
    std::printf("  proxy / memory ceiling     %8.2f  (buffered %.2f)\n", memoryReference / zeroCopy,
                memoryReference / buffered);
    std::printf("  sendfile ceiling / cat     %8.2f  (what loopback TCP leaves of the target)\n",
                cat / sendfileReference);
    // Each byte crosses the proxy's thread and then the client's, one after the other, so the
    // busier of the two bounds the rate; cat does all of its work in one.
    std::printf("  80 %% of cat needs          %8.0f ms per GiB; the client's recv loop alone took %.0f ms of CPU\n",
                cat / 0.8 * 1e3, zeroCopyRun.clientCpuSeconds * 1e3);
    QFile::remove(path);

    const QString sparse = dir + u"/bench-2gib-sparse.mp4"_s;
    {
        QFile file(sparse);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(2048 * mebibyte)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(sparse));
            return 1;
        }
    }
    std::printf("2 GiB sparse file, client reading 1 MiB/s for 4 s: resident memory\n");
    measureSlowReader(sparse, true);
    measureSlowReader(sparse, false);
    QFile::remove(sparse);
    return 0;
}
