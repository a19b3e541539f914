// Throughput of a page-cached 1 GiB file served by the media proxy to a loopback client, against
// `cat` of the same file to /dev/null, against nginx (when installed) serving it, and against the
// loopback ceiling (1 GiB written from memory to the same client); then the resident memory of the
// proxy while a client reads a 2 GiB sparse file at 1 MiB/s.
//
//   bench_proxy [DIRECTORY]   files are made in DIRECTORY (default: a temporary directory)

#include "cast_engine/src/core/proxy/media_proxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

struct ClientResult
{
    qint64 bytes = 0;
    double seconds = 0;
};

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
    std::atomic<bool> done = false;
    std::thread client([&] {
        result = fetch(port, path, bytesPerSecond, maxSeconds);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (peakRssKiB)
            *peakRssKiB = qMax(*peakRssKiB, residentKiB());
    }
    client.join();
    return result;
}

double bestCatSeconds(const QString &path)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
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
    for (int run = 0; run < 2 && best > 0; ++run)
        best = qMin(best, fetch(port, "/" + fileName.toUtf8()).seconds);
    server.terminate();
    server.waitForFinished(5000);
    return best;
}

// Best seconds for sending `size` bytes from memory, with a bare HTTP head, to the same client.
double loopbackCeilingSeconds(qint64 size)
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
    std::thread server([listener, size] {
        const std::vector<char> block(4 * mebibyte, 'x');
        for (int run = 0; run < 3; ++run) {
            const int fd = ::accept(listener, nullptr, nullptr);
            char request[4096];
            ::recv(fd, request, sizeof request, 0);
            const char head[] = "HTTP/1.0 200 OK\r\n\r\n";
            ::send(fd, head, sizeof head - 1, 0);
            for (qint64 sent = 0; sent < size;) {
                const ssize_t n = ::send(fd, block.data(), size_t(qMin<qint64>(block.size(), size - sent)), 0);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::close(fd);
        }
    });
    double best = 1e9;
    for (int run = 0; run < 3; ++run)
        best = qMin(best, fetch(port, "/").seconds);
    server.join();
    ::close(listener);
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString dir = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    const qint64 size = 1024 * mebibyte;
    const QString path = dir + u"/bench-1gib.mp4"_s;
    if (!writeFile(path, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    const double cat = bestCatSeconds(path);

    cast_engine::MediaProxy proxy;
    proxy.start(u"127.0.0.1"_s);
    const QUrl url(proxy.registerFile(path));
    const QByteArray target = url.path().toUtf8();
    fetchWhileServing(url.port(), target);
    double best = 1e9;
    qint64 served = 0;
    for (int run = 0; run < 3; ++run) {
        const ClientResult result = fetchWhileServing(url.port(), target);
        served = result.bytes;
        best = qMin(best, result.seconds);
    }
    const double nginx = bestNginxSeconds(dir, QFileInfo(path).fileName(), size);
    const double ceiling = loopbackCeilingSeconds(size);

    const auto rate = [&](double seconds) { return double(size) / mebibyte / seconds; };
    std::printf("1 GiB page-cached file\n");
    std::printf("  cat > /dev/null     %8.0f MiB/s\n", rate(cat));
    std::printf("  media proxy         %8.0f MiB/s  (%lld bytes received incl. head)\n", rate(best), served);
    if (nginx > 0)
        std::printf("  nginx (sendfile)    %8.0f MiB/s\n", rate(nginx));
    else
        std::printf("  nginx               not installed or did not start\n");
    std::printf("  loopback ceiling    %8.0f MiB/s  (from memory, same client)\n", rate(ceiling));
    std::printf("  proxy / cat         %8.2f\n", cat / best);
    std::printf("  proxy / ceiling     %8.2f\n", ceiling / best);
    if (nginx > 0)
        std::printf("  proxy / nginx       %8.2f\n", nginx / best);
    QFile::remove(path);

    const QString sparse = dir + u"/bench-2gib-sparse.mp4"_s;
    {
        QFile file(sparse);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(2048 * mebibyte)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(sparse));
            return 1;
        }
    }
    const QUrl slowUrl(proxy.registerFile(sparse));
    const qint64 before = residentKiB();
    qint64 peak = before;
    const ClientResult slow = fetchWhileServing(slowUrl.port(), slowUrl.path().toUtf8(), mebibyte, 4.0, &peak);
    std::printf("2 GiB sparse file, client reading 1 MiB/s for %.1f s (%lld bytes read)\n", slow.seconds, slow.bytes);
    std::printf("  resident memory     %8.1f MiB before, %.1f MiB peak (limit 64 MiB)\n", before / 1024.0,
                peak / 1024.0);
    proxy.stop();
    QFile::remove(sparse);
    return 0;
}
