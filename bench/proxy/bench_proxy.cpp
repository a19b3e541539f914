// Throughput of a page-cached 1 GiB file served by the media proxy to a loopback client, on its
// sendfile path and on its buffered path, next to `cat` of the same file to /dev/null, nginx (started
// by the bench on a free loopback port with its own configuration and prefix; scripts/setup installs
// it, and without it the bench fails) serving it, and two servers with no HTTP layer of their own: a plain thread that
// sends the file with sendfile (a simple file server, not a ceiling: the proxy beats it) and one that sends 1 GiB from
// memory. Then ranged workloads on the same file (the whole file asked as "bytes=0-", 32 ranges of 16 MiB, 400 of 256
// KiB, each range a request of its own), the proxy next to nginx in every round. Every round runs each of them once, in
// turn, so that a change in the machine's load falls on all alike; the figures are medians over the rounds, and every
// answer's body must hold exactly the file's bytes. Then the resident memory of the proxy while a client reads a 2 GiB
// sparse file at 1 MiB/s, on each path. The ratios come last.
//
// Every server (the proxy's thread, nginx's processes, the plain threads, cat) runs on one processor and
// every client on another, the same two for all of them: left to the scheduler, whether a client shared a
// processor with its server changed from run to run and moved single rounds by a third either way.
//
// The client reads the socket into a 1 MiB buffer with plain recv, as `cat` reads the file into its
// own buffer: both copy every byte into user space once. Socket buffers are left to the kernel's
// autotuning on both ends (setting 4 MiB explicitly measured the same).
//
//   bench_proxy [DIRECTORY [--ranged]]   files are made in DIRECTORY (default: a temporary directory);
//                             nginx's worker (user "nobody" when run as root) must be able to read it,
//                             so the directory is opened to everyone for reading; --ranged runs the
//                             ranged workloads alone

#include "../bench_support.h"
#include "cast_engine/core/proxy/media_proxy.h"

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
#include <optional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr int rounds = 5;

struct ClientResult
{
    /// Every byte read, head included.
    qint64 bytes = 0;
    /// The answer's first bytes (its head, for a body's length and a refusal's reason).
    QByteArray head;
    double seconds = 0;
    /// CPU time of the client's thread, and of the serving thread (in the proxy's own code and in
    /// the kernel) when the proxy serves.
    double clientCpuSeconds = 0;
    double serverUserSeconds = 0;
    double serverSystemSeconds = 0;
};

// The processor every server runs on, and the one every client runs on: the last two this process may
// use (the same one when it may use only one).
struct Processors
{
    int server = -1;
    int client = -1;
};

Processors processors;

Processors chooseProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return {};
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            usable.push_back(cpu);
    }
    if (usable.empty())
        return {};
    return {usable.back(), usable.size() > 1 ? usable[usable.size() - 2] : usable.back()};
}

// Keeps the calling thread, and the threads and processes it starts later, on the processor.
void pinThisThread(int cpu)
{
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ::sched_setaffinity(0, sizeof set, &set);
}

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
ClientResult fetch(quint16 port, const QByteArray &path, qint64 bytesPerSecond = 0, double maxSeconds = 1e9,
                   const QByteArray &range = {})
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
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + (range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n") + "\r\n";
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
        if (result.head.size() < 4096)
            result.head.append(buffer.data(), qMin<qsizetype>(n, 4096 - result.head.size()));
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
        pinThisThread(processors.client);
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

// Runs `job` on a client thread while this thread's event loop serves, and gives its wall time.
double secondsWhileServing(const std::function<bool()> &job, bool *ok)
{
    QEventLoop loop;
    const auto start = Clock::now();
    std::thread client([&] {
        pinThisThread(processors.client);
        *ok = job();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    client.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double catSeconds(const QString &path)
{
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    cat.start(u"cat"_s, {path});
    cat.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// The length of the answer's body, from its head; -1 when the head is not complete in the first bytes.
qint64 bodyBytes(const ClientResult &result)
{
    const qsizetype end = result.head.indexOf("\r\n\r\n");
    return end < 0 ? -1 : result.bytes - (end + 4);
}

QByteArray statusLine(const ClientResult &result)
{
    const qsizetype end = result.head.indexOf("\r\n");
    return end < 0 ? QByteArray("no answer") : result.head.left(end);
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

// nginx on 127.0.0.1 with a configuration of our own, not as a service, serving the directory.
class NginxServer
{
public:
    /// Starts nginx and waits until it serves the file whole; `failure` says why not when it does not.
    bool start(const QString &dir, const QByteArray &target, qint64 expectedBytes, QString *failure)
    {
        const QString nginx = u"/usr/sbin/nginx"_s;
        if (!QFile::exists(nginx)) {
            *failure = u"not installed"_s;
            return false;
        }
        _port = freePort();
        const QString conf = dir + u"/nginx.conf"_s;
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly)) {
            *failure = u"cannot write its configuration"_s;
            return false;
        }
        file.write(QStringLiteral(
                       "daemon off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/nginx-error.log;\n"
                       "events { worker_connections 64; }\n"
                       "http { access_log off; sendfile on; tcp_nopush on;\n"
                       "  client_body_temp_path %1/ngx-body; proxy_temp_path %1/ngx-proxy;\n"
                       "  fastcgi_temp_path %1/ngx-fcgi; uwsgi_temp_path %1/ngx-uwsgi; scgi_temp_path %1/ngx-scgi;\n"
                       "  server { listen 127.0.0.1:%2; root %1; } }\n")
                       .arg(dir)
                       .arg(_port)
                       .toUtf8());
        file.close();
        _server.start(nginx, {u"-c"_s, conf, u"-p"_s, dir, u"-e"_s, dir + u"/nginx-error.log"_s});
        if (!_server.waitForStarted(5000)) {
            *failure = u"did not start"_s;
            return false;
        }
        ClientResult probe;
        for (int attempt = 0; attempt < 50; ++attempt) {
            probe = fetch(_port, target);
            if (bodyBytes(probe) == expectedBytes)
                return true;
            if (!probe.head.isEmpty())
                break;
            QThread::msleep(100);
        }
        *failure = u"answered \""_s + QString::fromLatin1(statusLine(probe)) + u"\" with "_s
            + QString::number(bodyBytes(probe)) + u" body bytes"_s;
        return false;
    }
    ~NginxServer()
    {
        _server.terminate();
        _server.waitForFinished(5000);
    }
    quint16 port() const { return _port; }

private:
    QProcess _server;
    quint16 _port = 0;
};

// A plain server thread with a bare HTTP head, each body sent by `sendBody(socket)`, for every
// connection until it is stopped.
class ReferenceServer
{
public:
    explicit ReferenceServer(std::function<void(int socket)> sendBody)
        : _sendBody(std::move(sendBody))
    {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] {
            for (;;) {
                const int fd = ::accept(_listener, nullptr, nullptr);
                if (fd < 0)
                    return;
                char request[4096];
                ::recv(fd, request, sizeof request, 0);
                const char head[] = "HTTP/1.0 200 OK\r\n\r\n";
                ::send(fd, head, sizeof head - 1, 0);
                _sendBody(fd);
                ::close(fd);
            }
        });
    }
    ~ReferenceServer()
    {
        // Wakes the accept with an error, which ends the thread.
        ::shutdown(_listener, SHUT_RDWR);
        _thread.join();
        ::close(_listener);
    }
    quint16 port() const { return _port; }

private:
    std::function<void(int)> _sendBody;
    int _listener = -1;
    quint16 _port = 0;
    std::thread _thread;
};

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

// One ranged workload: `count` ranges of `length` bytes spread evenly over the file (one range of the
// whole file as "bytes=0-" when `length` is 0), each a request of its own, read one after the other.
struct RangedWorkload
{
    const char *name;
    int count;
    qint64 length;
};

// Every request of the workload, checked: a 206 whose body is exactly the range.
bool fetchRanges(quint16 port, const QByteArray &target, qint64 size, const RangedWorkload &workload)
{
    for (int i = 0; i < workload.count; ++i) {
        const qint64 start = workload.length == 0 ? 0 : (size - workload.length) / qMax(1, workload.count - 1) * i;
        const QByteArray range = workload.length == 0
            ? QByteArray("bytes=0-")
            : "bytes=" + QByteArray::number(start) + '-' + QByteArray::number(start + workload.length - 1);
        const ClientResult result = fetch(port, target, 0, 1e9, range);
        const qint64 expected = workload.length == 0 ? size : workload.length;
        if (!result.head.startsWith("HTTP/1.") || !result.head.contains(" 206 ") || bodyBytes(result) != expected) {
            std::fprintf(stderr, "%s: range %s answered \"%s\" with %lld body bytes\n", workload.name,
                         range.constData(), statusLine(result).constData(), bodyBytes(result));
            return false;
        }
    }
    return true;
}

// The proxy (both paths) and nginx on the ranged workloads, in turns within every round; per-round
// ratios of nginx's time to the proxy's, as medians with their lowest and highest value.
bool measureRanges(const QUrl &sendfileUrl, const QUrl &bufferedUrl, quint16 nginxPort, const QByteArray &nginxTarget,
                   qint64 size)
{
    const RangedWorkload workloads[]
        = {{"whole file as bytes=0-", 1, 0}, {"32 x 16 MiB", 32, 16 * mebibyte}, {"400 x 256 KiB", 400, 256 * 1024}};
    constexpr int rangedRounds = 21;
    std::printf("ranged workloads on the same page-cached file, %d rounds, each proxy run next to an nginx run;\n"
                "medians (lowest-highest) of the rounds\n",
                rangedRounds);
    bool allMet = true;
    for (const RangedWorkload &workload : workloads) {
        std::vector<double> sendfileSeconds;
        std::vector<double> bufferedSeconds;
        std::vector<double> nginxSeconds;
        std::vector<double> sendfileRatios;
        std::vector<double> bufferedRatios;
        for (int round = 0; round < rangedRounds; ++round) {
            bool ok = true;
            const auto viaProxy = [&](const QUrl &url) {
                return secondsWhileServing(
                    [&] { return fetchRanges(quint16(url.port()), url.path().toUtf8(), size, workload); }, &ok);
            };
            const auto viaNginx = [&] {
                return secondsWhileServing([&] { return fetchRanges(nginxPort, nginxTarget, size, workload); }, &ok);
            };
            // proxy, nginx, proxy, nginx; which proxy path goes first changes every round.
            const bool sendfileFirst = round % 2 == 0;
            const double first = viaProxy(sendfileFirst ? sendfileUrl : bufferedUrl);
            const double nginxOne = viaNginx();
            const double second = viaProxy(sendfileFirst ? bufferedUrl : sendfileUrl);
            const double nginxTwo = viaNginx();
            if (!ok)
                return false;
            const double sendfile = sendfileFirst ? first : second;
            const double buffered = sendfileFirst ? second : first;
            sendfileSeconds.push_back(sendfile);
            bufferedSeconds.push_back(buffered);
            nginxSeconds.push_back(nginxOne);
            nginxSeconds.push_back(nginxTwo);
            // Each proxy run against the nginx run beside it.
            sendfileRatios.push_back((sendfileFirst ? nginxOne : nginxTwo) / sendfile);
            bufferedRatios.push_back((sendfileFirst ? nginxTwo : nginxOne) / buffered);
        }
        const qint64 bytes = workload.length == 0 ? size : workload.count * workload.length;
        const auto rates = [&](const std::vector<double> &seconds) {
            std::vector<double> values;
            for (double s : seconds)
                values.push_back(double(bytes) / mebibyte / s);
            return bench::spreadText(bench::spreadOf(values), 0);
        };
        const bench::Spread sendfileRatio = bench::spreadOf(sendfileRatios);
        allMet = allMet && sendfileRatio.median >= 1.0;
        (void)bench::reportTarget((std::string("media proxy ranged, proxy / nginx: ") + workload.name).c_str(),
                                  bench::spreadText(sendfileRatio), sendfileRatio.median, bench::AtLeast, 1.0);
        std::printf("  %-22s proxy, sendfile %s MiB/s; proxy, buffered %s MiB/s; nginx %s MiB/s\n", workload.name,
                    rates(sendfileSeconds).c_str(), rates(bufferedSeconds).c_str(), rates(nginxSeconds).c_str());
        std::printf("  %-22s proxy / nginx: sendfile %s, buffered %s (target at least 1.0: %s)\n", "",
                    bench::spreadText(sendfileRatio).c_str(),
                    bench::spreadText(bench::spreadOf(bufferedRatios)).c_str(),
                    sendfileRatio.median >= 1.0 ? "met" : "NOT met");
    }
    std::printf("  ranged targets: %s\n", allMet ? "all met" : "NOT all met");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Before any server starts: the proxy serves on this thread, and nginx, cat and the plain servers
    // inherit its processor.
    processors = chooseProcessors();
    pinThisThread(processors.server);
    std::printf("servers on processor %d, clients on processor %d\n", processors.server, processors.client);
    QLoggingCategory::setFilterRules(u"reelmonde.proxy.debug=false"_s);
    QTemporaryDir temporary;
    const bool rangedOnly = argc > 2 && QByteArrayView(argv[2]) == "--ranged";
    const QString dir = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    const qint64 size = 1024 * mebibyte;
    const QString path = dir + u"/bench-1gib.mp4"_s;
    if (!writeFile(path, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    // nginx's worker runs as another user when the bench runs as root: it must reach the file.
    QFile::setPermissions(dir,
                          QFile::permissions(dir) | QFileDevice::ReadOther | QFileDevice::ExeOther
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup);

    cast_engine::MediaProxy sendfileProxy;
    cast_engine::MediaProxy bufferedProxy;
    for (cast_engine::MediaProxy *proxy : {&sendfileProxy, &bufferedProxy}) {
        cast_engine::ProxySettings settings;
        settings.zeroCopy = proxy == &sendfileProxy;
        proxy->setSettings(settings);
        proxy->start(u"127.0.0.1"_s);
    }
    const QUrl sendfileUrl(sendfileProxy.registerFile(path));
    const QUrl bufferedUrl(bufferedProxy.registerFile(path));
    const int source = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ReferenceServer sendfileThread([&](int fd) {
        for (off_t offset = 0; offset < size;) {
            if (::sendfile(fd, source, &offset, size_t(qMin<qint64>(mebibyte, size - offset))) <= 0)
                break;
        }
    });
    const std::vector<char> block(4 * mebibyte, 'x');
    ReferenceServer memoryThread([&](int fd) {
        for (qint64 sent = 0; sent < size;) {
            const ssize_t n = ::send(fd, block.data(), size_t(qMin<qint64>(qint64(block.size()), size - sent)), 0);
            if (n <= 0)
                break;
            sent += n;
        }
    });
    const QByteArray fileTarget = "/" + QFileInfo(path).fileName().toUtf8();
    NginxServer nginx;
    QString nginxFailure;
    if (!nginx.start(dir, fileTarget, size, &nginxFailure)) {
        std::fprintf(stderr, "nginx, the reference file server, %s (scripts/setup installs it)\n",
                     qPrintable(nginxFailure));
        return 1;
    }

    // One contender: a name and one timed run, which fails when the body is not the file's bytes.
    struct Contender
    {
        const char *name = nullptr;
        std::function<std::optional<ClientResult>()> run;
        std::vector<double> seconds;
        std::vector<ClientResult> results;
    };
    const auto served = [&](const ClientResult &result) -> std::optional<ClientResult> {
        if (bodyBytes(result) != size) {
            std::fprintf(stderr, "answer \"%s\" carried %lld body bytes, not %lld\n", statusLine(result).constData(),
                         bodyBytes(result), size);
            return std::nullopt;
        }
        return result;
    };
    std::vector<Contender> contenders;
    const auto add = [&contenders](const char *name, std::function<std::optional<ClientResult>()> run) {
        Contender contender;
        contender.name = name;
        contender.run = std::move(run);
        contenders.push_back(std::move(contender));
    };
    add("cat > /dev/null", [&]() -> std::optional<ClientResult> {
        ClientResult result;
        result.seconds = catSeconds(path);
        return result;
    });
    add("media proxy, sendfile",
        [&] { return served(fetchWhileServing(sendfileUrl.port(), sendfileUrl.path().toUtf8())); });
    add("media proxy, buffered",
        [&] { return served(fetchWhileServing(bufferedUrl.port(), bufferedUrl.path().toUtf8())); });
    add("nginx (sendfile)", [&] { return served(fetchWhileServing(nginx.port(), fileTarget)); });
    add("plain sendfile thread", [&] { return served(fetchWhileServing(sendfileThread.port(), "/")); });
    add("plain send from memory", [&] { return served(fetchWhileServing(memoryThread.port(), "/")); });

    // Each round runs every contender once, starting one further along each time.
    for (int round = 0; round < (rangedOnly ? 0 : rounds); ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            Contender &contender = contenders[(i + size_t(round)) % contenders.size()];
            const std::optional<ClientResult> result = contender.run();
            if (!result) {
                std::fprintf(stderr, "%s: round %d did not serve the whole file\n", contender.name, round);
                return 1;
            }
            contender.seconds.push_back(result->seconds);
            contender.results.push_back(*result);
        }
    }
    ::close(source);

    const bool rangedOk = measureRanges(sendfileUrl, bufferedUrl, nginx.port(), fileTarget, size);
    if (rangedOnly)
        return rangedOk ? 0 : 1;

    const auto rate = [&](double seconds) { return double(size) / mebibyte / seconds; };
    const auto medianOf = [](const std::vector<ClientResult> &results, double ClientResult::*field) {
        std::vector<double> values;
        for (const ClientResult &result : results)
            values.push_back(result.*field);
        return bench::median(values);
    };
    std::printf("1 GiB page-cached file, %d interleaved rounds, medians; every body checked to be 1 GiB\n", rounds);
    for (const Contender &contender : contenders) {
        std::printf("  %-26s %8.0f MiB/s\n", contender.name, rate(bench::median(contender.seconds)));
        if (QByteArrayView(contender.name).startsWith("media proxy"))
            std::printf("      CPU ms: proxy thread %.0f in its code + %.0f in the kernel; client thread %.0f\n",
                        medianOf(contender.results, &ClientResult::serverUserSeconds) * 1e3,
                        medianOf(contender.results, &ClientResult::serverSystemSeconds) * 1e3,
                        medianOf(contender.results, &ClientResult::clientCpuSeconds) * 1e3);
    }
    std::printf("  (the plain sendfile thread is a simple file server, not a ceiling: the proxy can beat it)\n");

    // Per-round ratios of rates (a reference's time over the proxy's), medians.
    const auto ratio = [&](const Contender &reference, const Contender &proxy) {
        std::vector<double> values;
        for (int round = 0; round < rounds; ++round)
            values.push_back(reference.seconds[size_t(round)] / proxy.seconds[size_t(round)]);
        return bench::median(values);
    };
    const Contender &catRuns = contenders[0];
    const Contender &sendfileRuns = contenders[1];
    const Contender &bufferedRuns = contenders[2];
    const Contender &threadRuns = contenders[contenders.size() - 2];
    const Contender &memoryRuns = contenders[contenders.size() - 1];
    std::printf("  80 %% of cat needs          %8.0f ms per GiB; the client's recv loop alone took %.0f ms of CPU\n",
                bench::median(catRuns.seconds) / 0.8 * 1e3,
                medianOf(sendfileRuns.results, &ClientResult::clientCpuSeconds) * 1e3);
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
    std::printf("ratios of rates (medians of the rounds; sendfile path, buffered path in brackets)\n");
    std::printf("  proxy / cat                   %6.2f  (%.2f)\n", ratio(catRuns, sendfileRuns),
                ratio(catRuns, bufferedRuns));
    std::printf("  proxy / nginx                 %6.2f  (%.2f)\n", ratio(contenders[3], sendfileRuns),
                ratio(contenders[3], bufferedRuns));
    std::printf("  proxy / plain sendfile thread %6.2f  (%.2f)\n", ratio(threadRuns, sendfileRuns),
                ratio(threadRuns, bufferedRuns));
    std::printf("  proxy / send from memory      %6.2f  (%.2f)\n", ratio(memoryRuns, sendfileRuns),
                ratio(memoryRuns, bufferedRuns));
    std::printf("  plain sendfile thread / cat   %6.2f\n", ratio(catRuns, threadRuns));
    return rangedOk ? 0 : 1;
}
