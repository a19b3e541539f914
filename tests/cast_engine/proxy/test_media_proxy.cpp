/*
 * Drives a MediaProxy over real loopback sockets and compares the raw bytes of its answers, from
 * file ranges and converted subtitles to generated playlists and refused bind addresses. Before
 * each test init() starts a fresh proxy and cleanup() destroys it. Tests that need other settings
 * stop, configure and start it again, and since stopping forgets the registered routes, they
 * register their files only afterwards. Many tests run once per body path, with sendfile and with
 * buffered reads; the debug message announced by expectBody() shows which path carried the file.
 * Any warning fails a test, so expected messages are announced before the request that causes
 * them.
 */
#include "cast_engine/core/hls/hls_stream_handler.h"
#include "cast_engine/core/proxy/default_media_transformer.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/http/http_response.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/proxy/proxy_route_handler.h"
#include "cast_engine/core/proxy/proxy_start_error.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#if defined(Q_OS_LINUX)
#include "cast_engine/core/proxy/body/sendfile_body_sender.h"
#include "cast_engine/core/proxy/http/awaited_request.h"
#include "cast_engine/core/proxy/open_file_cache.h"
#endif
#include "cast_engine/table_host_network.h"
#include "raw_http_client.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// Compared byte for byte as one block, so the order of these lines matters as much as their text.
// answersOptions() swaps the allowed origin in a copy.
const QByteArray cors = "Access-Control-Allow-Origin: *\r\n"
                        "Vary: Origin\r\n"
                        "Access-Control-Allow-Methods: GET, POST, HEAD, OPTIONS\r\n"
                        "Access-Control-Allow-Headers: Range, Content-Type, Accept, Accept-Encoding, Origin\r\n"
                        "Access-Control-Expose-Headers: Content-Length, Content-Range, Accept-Ranges\r\n"_ba;

// Sends one request and returns the whole raw answer, head included; tests read an empty result as
// a connection that gave no answer. Each extra header must end with its own CRLF, because the
// blank line that closes the head is appended straight after them.
QByteArray get(const QString &url, const QByteArray &extraHeaders = {}, const QByteArray &method = "GET")
{
    const QUrl parsed(url);
    const QByteArray target = parsed.path(QUrl::FullyEncoded).toUtf8()
        + (parsed.hasQuery() ? '?' + parsed.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
    return RawHttpClient::exchange(parsed.port(),
                                   method + ' ' + target + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders + "\r\n");
}

// Cuts the answer behind its first blank line, which it keeps. The answer must contain one:
// otherwise indexOf() gives -1 and the first three bytes come back.
QByteArray head(const QByteArray &answer)
{
    return answer.left(answer.indexOf("\r\n\r\n") + 4);
}

// How a file body reaches the socket when the kernel can send the file itself or not.
const char *bodyPath(bool zeroCopy)
{
#if defined(Q_OS_LINUX)
    // The text is part of the debug message that expectBody() matches and of the row names, so all
    // of them change together.
    return zeroCopy ? "sendfile" : "buffered reads";
#else
    // Off Linux both values of the flag take the same path. Tests that depend on sendfile
    // therefore compare this text instead of looking at the flag alone.
    Q_UNUSED(zeroCopy);
    return "buffered reads";
#endif
}

// Every byte the client gets until the proxy closes the connection; none when it does not close in time.
std::optional<QByteArray> readUntilClosed(QTcpSocket &client)
{
    // The client is drained on every poll, so a long answer cannot fill its buffer and hold up the
    // close being waited for.
    QByteArray answer;
    if (!reelmonde::test::waitFor([&] {
            answer += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        }))
        return std::nullopt;
    return answer + client.readAll();
}

// Fails the test unless a file body of `bytes` is completed on the given path.
void expectBody(qint64 bytes, bool zeroCopy)
{
    // QTest fails a test whose announced message never comes, so this checks both the byte count
    // and the path. It must run before the request, and only for an answer that has a file body.
    QTest::ignoreMessage(
        QtDebugMsg,
        QRegularExpression(u"^body of %1 bytes sent by %2$"_s.arg(bytes).arg(QString::fromLatin1(bodyPath(zeroCopy)))));
}

// CPU time used by all threads of the process, not time on the clock: a process that only waits
// hardly advances it. Seconds and nanoseconds are joined as milliseconds, so 1 s and 250000000 ns
// give 1250.
std::chrono::milliseconds processCpuTime()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Descriptors of this process open on `path`.
int openDescriptors(const QString &path)
{
    // Compares the link targets in /proc/self/fd with the path as text, so the path must be
    // absolute and free of symbolic links. A file deleted or replaced while open no longer
    // matches, as the kernel then marks its link target.
    int count = 0;
    const QDir fds(u"/proc/self/fd"_s);
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == path)
            ++count;
    }
    return count;
}

// Adds each row of a table once per body path.
void addPathRows(const char *name, const std::function<void(QTestData &)> &row)
{
    // The flag is streamed first, so the calling table must declare its bool column "zeroCopy"
    // before all others; the callback then adds the remaining columns in their declared order.
    for (const bool zeroCopy : {true, false}) {
        QTestData &data = QTest::addRow("%s, %s", name, bodyPath(zeroCopy)) << zeroCopy;
        row(data);
    }
}

// Answers every request of its route type with the token it was given.
class EchoHandler : public ProxyRouteHandler
{
public:
    // The body is the token, a space and the route's source, which lets a test see which route was
    // chosen without any server behind the remote address.
    void handle(HttpConnection *connection, const QString &token, const ProxyRoute &route) override
    {
        HttpResponse response(200);
        response.setBody(token.toUtf8() + ' ' + route.source.toUtf8());
        connection->send(response);
    }
};

#if defined(Q_OS_LINUX)
// Sends the first kernel call's worth, then answers as a file system without sendfile support does.
class SendfileUnsupportedLater : public SendfileBodySender
{
public:
    using SendfileBodySender::SendfileBodySender;

protected:
    qint64 transfer(int socket, int file, qint64 offset, qint64 count) override
    {
        // The first call passes through; each later one reports failure as sendfile does, with -1
        // and the reason in errno.
        if (_calls++ > 0) {
            errno = EINVAL;
            return -1;
        }
        // The cap makes sure that the failure comes in the middle of a body: 1000 bytes at most
        // have left by then, and the rest has to follow from that offset.
        return SendfileBodySender::transfer(socket, file, offset, qMin<qint64>(count, 1000));
    }

private:
    int _calls = 0;
};
#endif

} // namespace

// Qt Test runs the private slots as tests, feeds each from the slot of the same name ending in
// _data, and calls init() and cleanup() around every row, so no row sees the routes or settings of
// the one before.
class TestMediaProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void servesFileRanges_data();
    void servesFileRanges();
    void servesRangeOfLargeFile_data();
    void servesRangeOfLargeFile();
    void answersRequestSentInPieces_data();
    void answersRequestSentInPieces();
    void answersRequestThatComesLate();
    void servesFileThatGrows_data();
    void servesFileThatGrows();
    void servesReplacedFileAfterMaxAge();
    void keepsFewFilesOpenForAWhile();
    void releasesFileWhenClientLeaves_data();
    void releasesFileWhenClientLeaves();
    void ignoresBrokenPipesUnlessHandled();
    void answersEmptyFileWith416_data();
    void answersEmptyFileWith416();
    void answersHeadWithoutBody_data();
    void answersHeadWithoutBody();
    void answersOptions_data();
    void answersOptions();
    void answersUnknownRoutes_data();
    void answersUnknownRoutes();
    void convertsSubtitleFiles_data();
    void convertsSubtitleFiles();
    void answersUnreadableSubtitleWith500();
    void servesVirtualSegments_data();
    void servesVirtualSegments();
    void servesOnlyListedSegments();
    void servesGeneratedPlaylist();
    void dispatchesToRouteHandlers();
    void registersExtensions_data();
    void registersExtensions();
    void cleanupKeepsWhatThePlaylistNames();
    void stopForgetsEverything();
    void refusesOtherPeers();
    void limitsConnectionsAndHeads();
    void continuesBufferedWhenKernelCannotSend();
    void keepsBodyQueueBounded_data();
    void keepsBodyQueueBounded();
    void refusesUnsafeBindAddresses();
    void transformsMedia_data();
    void transformsMedia();

private:
    // Returns the path of the written file. All tests share one directory, so a name used again
    // replaces the earlier content.
    QString writeFile(const QString &name, const QByteArray &content);
    // Makes a file of the given size whose unwritten parts read as zeros, with `data` placed at
    // `dataAt`. Large files cost little disk space this way where the file system supports holes.
    QString writeSparseFile(const QString &name, qint64 size, qint64 dataAt = 0, const QByteArray &data = {});
    // Call it before registering anything: the stop inside drops all routes, and URLs handed out
    // earlier no longer work.
    void restart(bool zeroCopy);
    void restartWith(const ProxySettings &settings);
    /// Connections the proxy serves or holds until their request comes.
    qsizetype openConnections() const;

    // Lives as long as the test object, and removes its files with it.
    QTemporaryDir _dir;
    // The 1000 bytes that most file tests serve; set once and not changed afterwards, as expected
    // bodies are cut from it.
    QByteArray _movie;
    // Replaced for every test row by init(), so pointers to its connections must not outlive the
    // row.
    std::unique_ptr<MediaProxy> _proxy;
};

void TestMediaProxy::initTestCase()
{
    QVERIFY(_dir.isValid());
    // The pattern repeats after 251 bytes and not after 256, so a body read from an offset wrong
    // by a power of two differs from the expected one: byte 256 is 5, not 0.
    for (int i = 0; i < 1000; ++i)
        _movie += char(i % 251);
}

void TestMediaProxy::init()
{
    // Set here and not once in initTestCase(), because Qt Test drops the rule at the end of each
    // test function. A test that expects a warning names it with ignoreMessage().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // The network is a fixed table and remote routes go to EchoHandler, so results depend neither
    // on the interfaces of the machine nor on a reachable media server. Both are in place before
    // the proxy starts.
    _proxy = std::make_unique<MediaProxy>();
    _proxy->setHostNetwork(std::make_shared<TableHostNetwork>(u"eth0 192.168.1.5/24"_s));
    _proxy->setRouteHandlerFactory(
        ProxyRouteType::Remote, [](MediaProxy &, QNetworkAccessManager &) { return std::make_unique<EchoHandler>(); });
    _proxy->start(u"127.0.0.1"_s);
    // The port is not known beforehand; tests take it from baseUrl() or from the URLs the proxy
    // hands out.
    QVERIFY(_proxy->baseUrl().startsWith(u"http://127.0.0.1:"));
}

void TestMediaProxy::cleanup()
{
    // Runs after failed rows too, so a proxy left with an answer in progress does not reach the
    // next one.
    _proxy.reset();
}

QString TestMediaProxy::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = _dir.filePath(name);
    QFile file(path);
    // A short write ends the whole run, since every later comparison would be made against a
    // damaged file. The content is flushed when `file` is destroyed on return.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestMediaProxy::writeSparseFile(const QString &name, qint64 size, qint64 dataAt, const QByteArray &data)
{
    const QString path = _dir.filePath(name);
    QFile file(path);
    // The size is set first and the data written into it afterwards. With the default empty data
    // the write returns 0, which equals its size, and the file stays one single hole.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size) || !file.seek(dataAt) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestMediaProxy::restart(bool zeroCopy)
{
    // Starts from the settings in force, so only the body path changes.
    ProxySettings settings = _proxy->settings();
    settings.zeroCopy = zeroCopy;
    restartWith(settings);
}

void TestMediaProxy::restartWith(const ProxySettings &settings)
{
    // The settings change while the proxy is stopped. The new start may take another port, which
    // is one more reason to register files after it.
    _proxy->stop();
    _proxy->setSettings(settings);
    _proxy->start(u"127.0.0.1"_s);
}

qsizetype TestMediaProxy::openConnections() const
{
    // On Linux a connection without a request yet is an AwaitedRequest and not an HttpConnection,
    // so counting one kind alone would miss idle clients. The search relies on both being
    // descendants of the proxy.
    qsizetype count = _proxy->findChildren<HttpConnection *>().size();
#if defined(Q_OS_LINUX)
    count += _proxy->findChildren<AwaitedRequest *>().size();
#endif
    return count;
}

void TestMediaProxy::servesFileRanges_data()
{
    QTest::addColumn<bool>("zeroCopy");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<QByteArray>("expectedHead");
    QTest::addColumn<int>("bodyStart");
    QTest::addColumn<int>("bodyLength");

    // The expected answer when the Range header is absent or ignored: the whole file with status
    // 200.
    const QByteArray ok
        = "HTTP/1.0 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 1000\r\nAccept-Ranges: bytes\r\n\r\n";
    // The length and the range have to agree: 100-999 covers 999 - 100 + 1 = 900 bytes.
    const auto partial = [](const QByteArray &length, const QByteArray &range) -> QByteArray {
        return "HTTP/1.0 206 Partial Content\r\nContent-Type: video/mp4\r\nContent-Length: " + length
            + "\r\nAccept-Ranges: bytes\r\nContent-Range: bytes " + range + "\r\n\r\n";
    };
    const QByteArray unsatisfiable = "HTTP/1.0 416 Range Not Satisfiable\r\nContent-Range: bytes */1000\r\n"
                                     "Content-Length: 0\r\n\r\n";
    // Makes two rows from one case. The flag is already in the row when the lambda adds the four
    // other columns.
    const auto row
        = [](const char *name, const QByteArray &range, const QByteArray &expectedHead, int bodyStart, int bodyLength) {
              addPathRows(name, [&](QTestData &data) { data << range << expectedHead << bodyStart << bodyLength; });
          };
    row("no range", QByteArray(), ok, 0, 1000);
    // An open end runs to the last byte, 999. A suffix counts from the end: the last 100 of 1000
    // bytes begin at 1000 - 100 = 900.
    row("open end", "bytes=100-"_ba, partial("900", "100-999/1000"), 100, 900);
    row("suffix", "bytes=-100"_ba, partial("100", "900-999/1000"), 900, 100);
    // The end is cut to 999. The answer stays a 206 although it covers the whole file, because a
    // valid range was asked for.
    row("end beyond file", "bytes=0-5000"_ba, partial("1000", "0-999/1000"), 0, 1000);
    row("middle", "bytes=10-19"_ba, partial("10", "10-19/1000"), 10, 10);
    // The last valid offset is 999, so a start at 1000 selects nothing, and neither does a suffix
    // of zero bytes. Both are refused rather than answered with an empty body.
    row("start at size", "bytes=1000-"_ba, unsatisfiable, 0, 0);
    row("zero suffix", "bytes=-0"_ba, unsatisfiable, 0, 0);
    // An unknown unit, a list of ranges and an unreadable range all count as no range at all, and
    // bring the whole file instead of an error.
    row("other unit", "items=0-5"_ba, ok, 0, 1000);
    row("several ranges", "bytes=0-1,5-6"_ba, ok, 0, 1000);
    row("unparsable", "bytes=x-y"_ba, ok, 0, 1000);
}

void TestMediaProxy::servesFileRanges()
{
    QFETCH(bool, zeroCopy);
    QFETCH(QByteArray, range);
    QFETCH(QByteArray, expectedHead);
    QFETCH(int, bodyStart);
    QFETCH(int, bodyLength);
    restart(zeroCopy);
    const QString url = _proxy->registerFile(writeFile(u"movie.mp4"_s, _movie));
    // The 416 rows have no body. Announcing a message for them would fail the test, as none would
    // come.
    if (bodyLength > 0)
        expectBody(bodyLength, zeroCopy);
    const QByteArray answer = get(url, range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n");
    QCOMPARE(answer, expectedHead + _movie.mid(bodyStart, bodyLength));
}

void TestMediaProxy::servesRangeOfLargeFile_data()
{
    QTest::addColumn<bool>("zeroCopy");
    addPathRows("past 4 GiB", [](QTestData &) {});
}

void TestMediaProxy::servesRangeOfLargeFile()
{
    QFETCH(bool, zeroCopy);
    restart(zeroCopy);
    // Offsets past 32 bits, in a file mostly made of holes.
    const qint64 size = 5LL * 1024 * 1024 * 1024;
    // The offset is 4294979641. Cut to 32 bits it would be 12345, which lies in the hole and reads
    // as zeros, so a narrowed offset shows in the body.
    const qint64 at = 4LL * 1024 * 1024 * 1024 + 12345;
    QByteArray data;
    // The low byte of i * 7 repeats every 256 bytes; mixing in i >> 9 changes the pattern every
    // 512, so a chunk sent twice or left out does not pass for its neighbour.
    for (int i = 0; i < 3 * 1024 * 1024; ++i)
        data += char((i * 7) ^ (i >> 9));
    const QString url = _proxy->registerFile(writeSparseFile(u"large.mkv"_s, size, at, data));
    // The range leaves out 1000 bytes of data at either end: 3145728 - 2000 = 3143728 bytes. Its
    // edges thus lie inside the pattern and not next to zeros.
    const qint64 first = at + 1000;
    const qint64 last = at + data.size() - 1001;
    const QByteArray expectedHead = "HTTP/1.0 206 Partial Content\r\nContent-Type: video/x-matroska\r\nContent-Length: "
        + QByteArray::number(last - first + 1) + "\r\nAccept-Ranges: bytes\r\nContent-Range: bytes "
        + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size) + "\r\n\r\n";
    expectBody(last - first + 1, zeroCopy);
    const QByteArray answer
        = get(url, "Range: bytes=" + QByteArray::number(first) + '-' + QByteArray::number(last) + "\r\n");
    // Checked before the body, because sliced() below needs an answer at least as long as the
    // expected head.
    QCOMPARE(head(answer), expectedHead);
    QVERIFY(answer.sliced(expectedHead.size()) == data.mid(1000, data.size() - 2000));
}

void TestMediaProxy::answersRequestSentInPieces_data()
{
    QTest::addColumn<bool>("zeroCopy");
    addPathRows("head cut in its host field", [](QTestData &) {});
}

// The part of a head that is there when the connection is accepted is read at once; the rest, sent
// later, completes it.
void TestMediaProxy::answersRequestSentInPieces()
{
    QFETCH(bool, zeroCopy);
    restart(zeroCopy);
    const QUrl url(_proxy->registerFile(writeFile(u"movie.mp4"_s, _movie)));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, url.port());
    QVERIFY(client.waitForConnected(reelmonde::test::scaledMs(5000)));
    client.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\nHo");
    // Pushes the first piece out of the client's own buffer; otherwise both writes could leave
    // together as one complete head.
    QVERIFY(client.waitForBytesWritten(reelmonde::test::scaledMs(5000)));
    // The proxy has taken up the incomplete head once the connection object exists. Only then is
    // the rest sent, so the request really arrives in two parts.
    QTRY_COMPARE(_proxy->findChildren<HttpConnection *>().size(), 1);
    expectBody(10, zeroCopy);
    client.write("st: x\r\nRange: bytes=10-19\r\n\r\n");
    const std::optional<QByteArray> answer = readUntilClosed(client);
    QVERIFY(answer);
    QCOMPARE(*answer,
             "HTTP/1.0 206 Partial Content\r\nContent-Type: video/mp4\r\nContent-Length: 10\r\n"
             "Accept-Ranges: bytes\r\nContent-Range: bytes 10-19/1000\r\n\r\n"
                 + _movie.mid(10, 10));
}

// A connection is accepted as soon as it is made; a request that comes after that is answered on the bare
// descriptor all the same, with no connection object, as one that came with the accept is.
void TestMediaProxy::answersRequestThatComesLate()
{
#if defined(Q_OS_LINUX)
    const QUrl url(_proxy->registerFile(writeFile(u"movie.mp4"_s, _movie)));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, url.port());
    QVERIFY(client.waitForConnected(reelmonde::test::scaledMs(5000)));
    // Waiting for this object proves that the connection was accepted before any byte of the
    // request was written.
    QTRY_COMPARE(_proxy->findChildren<AwaitedRequest *>().size(), 1);
    // The proxy still runs with the settings from init(), and the body is expected to go out by
    // sendfile.
    expectBody(_movie.size(), true);
    client.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::optional<QByteArray> answer = readUntilClosed(client);
    QVERIFY(answer);
    QCOMPARE(*answer,
             "HTTP/1.0 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 1000\r\nAccept-Ranges: bytes\r\n\r\n"
                 + _movie);
    // Checks that no connection object is left behind. The awaited request may go a little after
    // the client sees the close, hence the retry on the next check.
    QVERIFY(_proxy->findChildren<HttpConnection *>().isEmpty());
    QTRY_VERIFY(_proxy->findChildren<AwaitedRequest *>().isEmpty());
#else
    QSKIP("file requests are answered on the bare descriptor on Linux only");
#endif
}

void TestMediaProxy::servesFileThatGrows_data()
{
    QTest::addColumn<bool>("zeroCopy");
    addPathRows("recording", [](QTestData &) {});
}

// A file kept open for its next requests is measured anew for each: a recording still being written
// is answered with the length it has now.
void TestMediaProxy::servesFileThatGrows()
{
    QFETCH(bool, zeroCopy);
    restart(zeroCopy);
    const QString path = writeFile(u"recording.ts"_s, _movie);
    const QString url = _proxy->registerFile(path);
    expectBody(10, zeroCopy);
    // This first request makes the proxy open the file at 1000 bytes, so the next one can meet a
    // descriptor that is already open.
    QVERIFY(head(get(url, "Range: bytes=0-9\r\n")).contains("Content-Range: bytes 0-9/1000\r\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // Closing the file afterwards flushes the 500 bytes, which brings it to 1500 before the next
    // request.
    QCOMPARE(file.write(_movie.left(500)), 500);
    file.close();
    expectBody(10, zeroCopy);
    // Offset 1200 lies beyond the old length, so a remembered size of 1000 would give a 416. It is
    // byte 200 of the appended copy, hence mid(200, 10) below.
    const QByteArray answer = get(url, "Range: bytes=1200-1209\r\n");
    QVERIFY2(head(answer).contains("Content-Range: bytes 1200-1209/1500\r\n"), answer.constData());
    QCOMPARE(answer.sliced(head(answer).size()), _movie.mid(200, 10));
}

// A film replaced under its name, as a finished download is, is read anew once the open file's time is up.
void TestMediaProxy::servesReplacedFileAfterMaxAge()
{
    ProxySettings settings = _proxy->settings();
    // Short enough for the test to outlast it by retrying.
    settings.openFileMaxAge = std::chrono::milliseconds(100);
    restartWith(settings);
    const QString path = writeFile(u"film.mp4"_s, _movie);
    const QString url = _proxy->registerFile(path);
    expectBody(_movie.size(), true);
    QVERIFY(get(url).endsWith(_movie));
    // Has the same length as the first film, so only the content can tell which of the two was
    // served.
    const QByteArray other(_movie.size(), 'x');
    const QString part = writeFile(u"film.part"_s, other);
    // Renaming puts the new file under the name in one step, while a descriptor opened earlier
    // still refers to the old one. That is why the old film can be served until the descriptor is
    // given up.
    QCOMPARE(std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()), 0);
    // Each retry is itself a request for the file, so a time limit renewed by every use could keep
    // the old film open through all of them.
    QTRY_VERIFY(get(url).endsWith(other));
}

void TestMediaProxy::keepsFewFilesOpenForAWhile()
{
#if defined(Q_OS_LINUX)
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << writeFile(u"film-%1.mp4"_s.arg(i), _movie);
    {
        // With an age limit of an hour, what gets closed in this block is closed by the limit on
        // the number of files or by clear(), not by time.
        OpenFileCache cache(std::chrono::hours(1));
        const int first = cache.descriptor(paths[0]);
        QVERIFY(first >= 0);
        // A second request for the same path gets the descriptor already open, while another path
        // gets its own.
        QCOMPARE(cache.descriptor(paths[0]), first);
        QVERIFY(cache.descriptor(paths[1]) != first);
        // Past four files the one opened first is closed.
        for (int i = 2; i < 5; ++i)
            QVERIFY(cache.descriptor(paths[i]) >= 0);
        // Counted by path and not by descriptor number, because the system may give the freed
        // number to a file opened later.
        QCOMPARE(openDescriptors(paths[0]), 0);
        QCOMPARE(openDescriptors(paths[4]), 1);
        // A file that cannot be opened gives -1 and no descriptor.
        QCOMPARE(cache.descriptor(_dir.filePath(u"missing.mp4"_s)), -1);
        cache.clear();
        for (const QString &path : std::as_const(paths))
            QCOMPARE(openDescriptors(path), 0);
    }
    // Nothing stays open once its time is up, even with no further request.
    OpenFileCache cache(std::chrono::milliseconds(50));
    QVERIFY(cache.descriptor(paths[0]) >= 0);
    QCOMPARE(openDescriptors(paths[0]), 1);
    // The retry runs the event loop without asking the cache for anything, so the cache has to
    // close the file by itself.
    QTRY_COMPARE(openDescriptors(paths[0]), 0);
#else
    QSKIP("files are kept open on Linux only");
#endif
}

void TestMediaProxy::releasesFileWhenClientLeaves_data()
{
    QTest::addColumn<bool>("zeroCopy");
    // True drops the connection with abort(), false ends it with close().
    QTest::addColumn<bool>("reset");
    addPathRows("reset", [](QTestData &data) { data << true; });
    addPathRows("close", [](QTestData &data) { data << false; });
}

void TestMediaProxy::releasesFileWhenClientLeaves()
{
    QFETCH(bool, zeroCopy);
    QFETCH(bool, reset);
    restart(zeroCopy);
    // At 256 MiB the body cannot fit into the socket buffers, so the proxy is still sending when
    // the client leaves.
    const QString path = writeSparseFile(u"leave.mp4"_s, 256LL * 1024 * 1024);
    // On the bare-descriptor path the proxy keeps one of its own for the file's next requests.
    const int kept = QByteArrayView(bodyPath(zeroCopy)) == "sendfile" ? 1 : 0;
    const QUrl url(_proxy->registerFile(path));
    {
        QTcpSocket client;
        // Keeps the client from taking in the body faster than the test reads it.
        client.setReadBufferSize(256 * 1024);
        client.connectToHost(QHostAddress::LocalHost, url.port());
        QVERIFY(client.waitForConnected(5000));
        client.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\n\r\n");
        qint64 received = 0;
        // More than 1 MiB received proves that the body is under way, so the file must be open at
        // this point.
        QTRY_VERIFY((received += client.readAll().size()) > 1024 * 1024);
        // One descriptor belongs to the answer. With sendfile the kept one comes on top, which
        // makes two.
        QCOMPARE(openDescriptors(path), 1 + kept);
        if (reset)
            client.abort();
        else
            client.close();
    }
    // The proxy learns of the departure through its event loop, so both the connection and the
    // answer's descriptor are waited for. The kept descriptor has to stay.
    QTRY_VERIFY(_proxy->findChildren<HttpConnection *>().isEmpty());
    QTRY_COMPARE(openDescriptors(path), kept);
    // The proxy goes on serving.
    const QString small = _proxy->registerFile(writeFile(u"after.mp4"_s, _movie));
    expectBody(_movie.size(), zeroCopy);
    QVERIFY(get(small).endsWith(_movie));
}

namespace {
// Does nothing; the test only compares its address with the handler found after a start.
void onBrokenPipe(int) { }
} // namespace

// The proxy ignores SIGPIPE when it starts, so a write to a receiver that left fails instead of ending the
// process, but it keeps a handler the application has set.
void TestMediaProxy::ignoresBrokenPipesUnlessHandled()
{
#if defined(Q_OS_LINUX)
    struct sigaction before
    {
    };
    ::sigaction(SIGPIPE, nullptr, &before);
    // Installs a handler, starts the proxy anew and returns the handler then in force. The restart
    // is needed because the proxy from init() has already started once.
    const auto handlerAfterStart = [this](void (*handler)(int)) {
        std::signal(SIGPIPE, handler);
        restart(true);
        struct sigaction now
        {
        };
        ::sigaction(SIGPIPE, nullptr, &now);
        return now.sa_handler;
    };
    // Both results are collected and the original action is put back before anything is checked. A
    // failed QVERIFY returns at once and would otherwise leave this handler set for the rest of
    // the run.
    const auto ignored = handlerAfterStart(SIG_DFL);
    const auto kept = handlerAfterStart(onBrokenPipe);
    ::sigaction(SIGPIPE, &before, nullptr);
    QVERIFY(ignored == SIG_IGN);
    QVERIFY(kept == &onBrokenPipe);
#else
    QSKIP("only the Linux proxy writes with sendfile");
#endif
}

void TestMediaProxy::answersEmptyFileWith416_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::newRow("without range") << QByteArray();
    QTest::newRow("with range") << "Range: bytes=0-\r\n"_ba;
}

void TestMediaProxy::answersEmptyFileWith416()
{
    QFETCH(QByteArray, range);
    const QString url = _proxy->registerFile(writeFile(u"empty.ts"_s, {}));
    // An empty file has no first byte to send, so even a request without a range gets a 416, with
    // the size given as 0.
    QCOMPARE(get(url, range),
             "HTTP/1.0 416 Range Not Satisfiable\r\nContent-Range: bytes */0\r\nContent-Length: 0\r\n\r\n"_ba);
}

void TestMediaProxy::answersHeadWithoutBody_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << u"file"_s;
    QTest::newRow("subtitle") << u"subtitle"_s;
    QTest::newRow("generated playlist") << u"playlist"_s;
}

void TestMediaProxy::answersHeadWithoutBody()
{
    QFETCH(QString, kind);
    // Each kind is answered differently for GET: a file honours the range, while a subtitle and a
    // playlist are sent whole. HEAD has to follow each of them.
    QString url;
    if (kind == u"file")
        url = _proxy->registerFile(writeFile(u"movie.mkv"_s, _movie));
    else if (kind == u"subtitle")
        url = _proxy->registerFile(writeFile(u"sub.vtt"_s, "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"));
    else
        url = _proxy->wrapInHlsPlaylist(u"http://127.0.0.1:1/stream/x"_s);
    // Both requests carry the same Range header, so the heads can be compared as they stand, with
    // the length of the body that HEAD leaves out.
    const QByteArray full = get(url, "Range: bytes=10-\r\n");
    const QByteArray headOnly = get(url, "Range: bytes=10-\r\n", "HEAD");
    // Makes sure that GET did bring a body; without this, two answers that both lack one would
    // pass.
    QVERIFY(full.size() > head(full).size());
    QCOMPARE(headOnly, head(full));
}

void TestMediaProxy::answersOptions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<QByteArray>("allowed");
    QTest::newRow("any path, no origin") << u"/anything"_s << QByteArray() << "*"_ba;
    QTest::newRow("file route, origin") << u"/file/x.mp4"_s << "https://www.gstatic.com"_ba
                                        << "https://www.gstatic.com"_ba;
    // This row holds a complete header line with no value, since an empty column already means
    // that no Origin header is sent.
    QTest::newRow("empty origin") << u"/stream/x"_s << "Origin: \r\n"_ba
                                  << "*"_ba;
}

void TestMediaProxy::answersOptions()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, origin);
    QFETCH(QByteArray, allowed);
    // Three cases: a ready header line is used as it is, an empty value sends none, and a bare
    // origin is wrapped into a line.
    const QByteArray originHeader = origin.startsWith("Origin") ? origin
        : origin.isEmpty()                                      ? QByteArray()
                                                                : "Origin: " + origin + "\r\n";
    // Only the Access-Control-Allow-Origin line contains "Origin: *", so "Vary: Origin" stays
    // untouched. A named origin is expected back as sent, not as an asterisk.
    const QByteArray expectedCors = QByteArray(cors).replace("Origin: *", QByteArray("Origin: " + allowed));
    QCOMPARE(get(_proxy->baseUrl() + path, originHeader, "OPTIONS"),
             "HTTP/1.1 204 No Content\r\n" + expectedCors + "Connection: close\r\n\r\n");
}

void TestMediaProxy::answersUnknownRoutes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    // Unknown files and streams are answered with the cross-origin headers; the rows that use the
    // plain form below expect the same status without them.
    const QByteArray notFoundCors
        = "HTTP/1.1 404 Not Found\r\n" + cors + "Content-Length: 0\r\nConnection: close\r\n\r\n";
    const QByteArray notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba;
    QTest::newRow("file") << u"/file/unknown.mp4"_s << notFoundCors;
    QTest::newRow("stream") << u"/stream/unknown/seg1.ts"_s << notFoundCors;
    QTest::newRow("synthetic") << u"/synthetic/unknown"_s << notFound;
    QTest::newRow("alt-audio too short") << u"/alt-audio/unknown"_s << notFound;
    QTest::newRow("other path") << u"/etc/passwd"_s << notFound;
    // init() sets a handler factory for remote routes only. The token here is unknown as well, yet
    // 503 is expected and not 404, so the missing handler decides the answer.
    QTest::newRow("ts-stream without handler")
        << u"/ts-stream/unknown"_s
        << "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba;
}

void TestMediaProxy::answersUnknownRoutes()
{
    QFETCH(QString, path);
    QTEST(get(_proxy->baseUrl() + path), "expected");
}

void TestMediaProxy::convertsSubtitleFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");

    // The commas in the times become points and the cue numbers go. A line of digits alone is
    // dropped wherever it stands, so the second cue's text "7" is absent from the expected body.
    QTest::newRow("srt to vtt")
        << u"sub.srt"_s << "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\n7\n"_ba
        << "text/vtt"_ba
        << "WEBVTT\n\n00:00:01.000 --> 00:00:02.500\nHello\n\n00:00:03.000 --> 00:00:04.000\n\n"_ba;
    // The upper-case name also shows that the extension is recognised whatever its case.
    QTest::newRow("timestamp map removed")
        << u"SUB.VTT"_s
        << "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000\n\n00:01.000 --> 00:02.000\nHi\n"_ba
        << "text/vtt"_ba
        << "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"_ba;
    // Text with no cues is passed on unchanged and keeps the type of its extension.
    QTest::newRow("neither") << u"notes.srt"_s << "just text"_ba
                             << "text/srt"_ba
                             << "just text"_ba;
}

void TestMediaProxy::convertsSubtitleFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    const QString url = _proxy->registerFile(writeFile(name, content));
    // The Range header is ignored here: the answer is a 200 with the whole converted text, and its
    // length is that of the result, not of the file.
    QCOMPARE(get(url, "Range: bytes=0-3\r\n"),
             "HTTP/1.1 200 OK\r\n" + cors + "Content-Type: " + type
                 + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void TestMediaProxy::answersUnreadableSubtitleWith500()
{
    // The byte E9 followed by a line break is not valid UTF-8, so the file cannot be read as text.
    const QString url = _proxy->registerFile(writeFile(u"latin1.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\ncaf\xe9\n"));
    // Announced because init() turns any other warning into a failure; the test also fails if this
    // one does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"request failed: subtitle file is not UTF-8"_s));
    QCOMPARE(get(url), "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba);
}

void TestMediaProxy::servesVirtualSegments_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("bodyStart");
    QTest::addColumn<int>("bodyLength");
    QTest::addColumn<bool>("prefixed");

    // Both ends are inclusive, so 0 to 187 is 188 bytes. A segment that begins at the start of the
    // file goes without the prefix; the later ones are expected with it.
    QTest::newRow("first segment, no prefix") << "start=0&end=187"_ba << 200 << 0 << 188 << false;
    QTest::newRow("later segment, prefix") << "start=188&end=375"_ba << 200 << 188 << 188 << true;
    QTest::newRow("last byte") << "start=999&end=999"_ba << 200 << 999 << 1 << true;
    // The last valid offset is 999. Unlike the end of a Range header, the end of a segment is not
    // cut to the file but refused.
    QTest::newRow("end beyond file") << "start=188&end=1000"_ba << 416 << 0 << 0 << false;
    QTest::newRow("end before start") << "start=400&end=300"_ba << 416 << 0 << 0 << false;
    QTest::newRow("negative start") << "start=-5&end=10"_ba << 416 << 0 << 0 << false;
    // Only plain decimal digits count as an offset; "1e3" is refused as a whole and not read as 1.
    QTest::newRow("not decimal") << "start=0&end=1e3"_ba << 416 << 0 << 0 << false;
}

void TestMediaProxy::servesVirtualSegments()
{
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QFETCH(int, bodyStart);
    QFETCH(int, bodyLength);
    QFETCH(bool, prefixed);
    // The prefix counts towards the Content-Length but not towards the file body: the segment from
    // 188 to 375 is announced as 376 + 188 = 564 bytes, while the message about the body names
    // 188.
    const QByteArray prefix(376, '\x47');
    _proxy->setPatPmtPrefix(prefix);
    const QString url = _proxy->registerFile(writeFile(u"rec.ts"_s, _movie));
    // The prefix goes out of the socket's buffer first, then the kernel sends the file part.
    if (status == 200)
        expectBody(bodyLength, true);
    const QByteArray answer = get(url + u'?' + QString::fromLatin1(query));
    // This 416 is an HTTP/1.1 answer with cross-origin headers, in contrast to the one for an
    // unsatisfiable Range header on the same route.
    if (status == 416) {
        QCOMPARE(answer,
                 "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */1000\r\n" + cors
                     + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const QByteArray body = (prefixed ? prefix : QByteArray()) + _movie.mid(bodyStart, bodyLength);
    QCOMPARE(answer,
             "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n" + cors + "Connection: close\r\n\r\n" + body);
}

void TestMediaProxy::servesOnlyListedSegments()
{
    // Storing a playlist that names this file limits its segments to the two listed. 0 to 999 lies
    // within the file and would pass on its bounds alone, yet it gets a 416. The last query begins
    // like a listed one but equals neither.
    const QString url = _proxy->registerFile(writeFile(u"listed.ts"_s, _movie));
    _proxy->storeGeneratedPlaylist(u"#EXTM3U\n#EXTINF:1.000,\n"_s + url + u"?start=0&end=499\n#EXTINF:1.000,\n"_s + url
                                   + u"?start=500&end=999\n#EXT-X-ENDLIST\n"_s);
    QVERIFY(get(url + u"?start=500&end=999"_s).startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(get(url + u"?start=0&end=499"_s).startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(get(url + u"?start=0&end=999"_s).startsWith("HTTP/1.1 416 "));
    QVERIFY(get(url + u"?start=500&end=99"_s).startsWith("HTTP/1.1 416 "));
}

void TestMediaProxy::servesGeneratedPlaylist()
{
    const QString url = _proxy->wrapInHlsPlaylist(u"http://127.0.0.1:9/stream/abc"_s);
    // The last part of the URL is the playlist's key, 16 lower-case letters or digits, which
    // cleanupPreviousMedia() takes.
    QVERIFY(QRegularExpression(u"^http://127\\.0\\.0\\.1:\\d+/synthetic/[a-z0-9]{16}$"_s).match(url).hasMatch());
    const QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:99999\n"
                            "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:99999.000,\nhttp://127.0.0.1:9/stream/abc\n"
                            "#EXT-X-ENDLIST\n";
    // A playlist is sent whole whatever range is asked for. The address it names is only written
    // into the text; the test does not fetch it.
    QCOMPARE(get(url, "Range: bytes=5-\r\n"),
             "HTTP/1.0 200 OK\r\nContent-Type: application/x-mpegURL\r\n"
             "Content-Length: "
                 + QByteArray::number(text.size()) + "\r\n" + cors + "\r\n" + text);
}

void TestMediaProxy::dispatchesToRouteHandlers()
{
    const QString url = _proxy->registerMedia(u"http://127.0.0.1:9/a.m3u8"_s);
    const QString token = url.section(u'/', -1);
    // What follows the token, a further path part or a query, does not change the route found. The
    // head is measured on a second answer, which works because both bodies have the same length.
    QCOMPARE(get(url + u"/seg3.ts?url=x"_s).sliced(head(get(url)).size()),
             token.toUtf8() + " http://127.0.0.1:9/a.m3u8");
    // A token of another route type is unknown to this route.
    const QString hls = HlsStreamHandler::registerHlsAsStream(*_proxy, u"http://127.0.0.1:9/b.m3u8"_s);
    // The token is valid, but only for its own route type. The 404 carries the cross-origin
    // headers, as it does for an unknown stream.
    QVERIFY(
        get(_proxy->baseUrl() + u"/stream/"_s + hls.section(u'/', -1)).startsWith("HTTP/1.1 404 Not Found\r\nAccess"));
    QVERIFY(get(url, {}, "POST").startsWith("HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD, OPTIONS\r\n"));
}

void TestMediaProxy::registersExtensions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("type");
    // None of these paths needs to exist: the URL and the content type come from the name alone.
    // An empty extension means that the URL ends with the bare key.
    QTest::newRow("upper-case TS") << u"/r/REC.TS"_s << u".ts"_s << "video/mp2t"_ba;
    QTest::newRow("m2ts") << u"/r/rec.m2ts"_s << QString() << "application/octet-stream"_ba;
    QTest::newRow("mkv") << u"/r/a.MKV"_s << u".mkv"_s << "video/x-matroska"_ba;
    QTest::newRow("m4v") << u"/r/a.m4v"_s << QString() << "video/mp4"_ba;
    QTest::newRow("m3u8") << u"/r/a.m3u8"_s << QString() << "application/x-mpegURL"_ba;
    QTest::newRow("aac") << u"/r/a.aac"_s << QString() << "audio/aac"_ba;
    QTest::newRow("other") << u"/r/a.avi"_s << QString() << "application/octet-stream"_ba;
}

void TestMediaProxy::registersExtensions()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    const QString url = _proxy->registerFile(path);
    // The extension is escaped because its dot would otherwise match any character, and the end is
    // anchored so that an unexpected extension fails.
    QVERIFY(QRegularExpression(u"/file/[a-z0-9]{16}"_s + QRegularExpression::escape(extension) + u'$')
                .match(url)
                .hasMatch());
    QTEST(MediaProxy::contentTypeForPath(path), "type");
}

void TestMediaProxy::cleanupKeepsWhatThePlaylistNames()
{
    const QString file = _proxy->registerFile(writeFile(u"keep.ts"_s, _movie));
    // The key of a file is the last part of its URL with the extension included.
    const QString fileKey = file.section(u'/', -1);
    const QString localPlaylist = _proxy->storeGeneratedPlaylist(u"#EXTM3U\n"_s + file + u"?start=0&end=999\n"_s);
    const QString remote = _proxy->registerMedia(u"http://127.0.0.1:9/live.ts"_s);
    const QString remotePlaylist = _proxy->wrapInHlsPlaylist(remote);
    const QString other = _proxy->registerFile(writeFile(u"other.mp4"_s, _movie));

    // A remote MPEG-TS cast loads the wrapper playlist: its "/stream/" route must survive.
    _proxy->cleanupPreviousMedia(remotePlaylist.section(u'/', -1));
    // The playlist kept by its key keeps the route it names as well. The other playlist and both
    // files go, although nothing stopped the proxy.
    QVERIFY(_proxy->route(remote.section(u'/', -1)));
    QVERIFY(!_proxy->route(fileKey));
    QVERIFY(get(remotePlaylist).startsWith("HTTP/1.0 200 OK"));
    QVERIFY(get(remote).startsWith("HTTP/1.1 200 OK"));
    QVERIFY(get(localPlaylist).startsWith("HTTP/1.1 404"));
    QVERIFY(get(other).startsWith("HTTP/1.1 404"));
    QVERIFY(get(file).startsWith("HTTP/1.1 404"));

    const QString again = _proxy->registerFile(writeFile(u"again.ts"_s, _movie));
    const QString playlist = _proxy->storeGeneratedPlaylist(u"#EXTM3U\n"_s + again + u"?start=0&end=999\n"_s);
    // The same rule with a local file: the new playlist holds on to its segment file, while the
    // remote pair that survived the first clean-up is now dropped.
    _proxy->cleanupPreviousMedia(playlist.section(u'/', -1));
    QVERIFY(get(again + u"?start=0&end=999"_s).startsWith("HTTP/1.1 200 OK"));
    QVERIFY(get(playlist).startsWith("HTTP/1.0 200 OK"));
    QVERIFY(get(remotePlaylist).startsWith("HTTP/1.1 404"));
    QVERIFY(get(remote).startsWith("HTTP/1.1 404"));

    // Under a route key only that route stays.
    _proxy->cleanupPreviousMedia(again.section(u'/', -1));
    // Asked for without a query, the file is served whole again, even though the playlist that
    // listed its segments is gone.
    QVERIFY(get(again).startsWith("HTTP/1.0 200 OK"));
    QVERIFY(get(playlist).startsWith("HTTP/1.1 404"));
}

void TestMediaProxy::stopForgetsEverything()
{
    const QString file = _proxy->registerFile(writeFile(u"movie.mp4"_s, _movie));
    const QString playlist = _proxy->wrapInHlsPlaylist(file);
    const quint16 port = QUrl(file).port();
    // Shows that the port accepts connections now, so that the refusal after the stop means
    // something.
    QVERIFY(RawHttpClient::canConnect(port));
    // A connection still waiting for its request is closed too.
    QTcpSocket waiting;
    waiting.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(waiting.waitForConnected(reelmonde::test::scaledMs(5000)));
    // Waits until the waiting client is the only connection left, which includes the probe above
    // having gone.
    QTRY_COMPARE(openConnections(), 1);
    _proxy->stop();
    QTRY_COMPARE(waiting.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(openConnections(), 0);
    QVERIFY(_proxy->baseUrl().isEmpty());
    QVERIFY(!RawHttpClient::canConnect(port));
    QVERIFY(get(file).isEmpty());
    QVERIFY(get(playlist).isEmpty());

    // The new start may bring another port, so the old path is joined to the new base URL. The 404
    // then shows that the route is gone, not merely that the proxy cannot be reached.
    _proxy->start(u"127.0.0.1"_s);
    QVERIFY(!_proxy->baseUrl().isEmpty());
    QVERIFY(get(_proxy->baseUrl() + QUrl(file).path()).startsWith("HTTP/1.1 404"));
}

void TestMediaProxy::refusesOtherPeers()
{
    const QString url = _proxy->registerFile(writeFile(u"movie.mp4"_s, _movie));
    const quint16 port = QUrl(url).port();
    // Not even an error answer is expected for the other loopback address. The ordinary request
    // below shows that the same file can be had.
    QVERIFY(RawHttpClient::exchange(port, "GET " + QUrl(url).path().toUtf8() + " HTTP/1.1\r\n\r\n",
                                    QHostAddress(u"127.0.0.2"_s))
                .isEmpty());
    QVERIFY(get(url).startsWith("HTTP/1.0 200 OK"));
}

void TestMediaProxy::limitsConnectionsAndHeads()
{
    _proxy->stop();
    // Built from the defaults and not copied from the running proxy, so only the two values set
    // here differ from them.
    ProxySettings settings;
    settings.maxConnections = 2;
    // Long enough for the idle connections below to be counted before it ends them.
    settings.headerTimeout = std::chrono::milliseconds(reelmonde::test::scaledMs(300));
    _proxy->setSettings(settings);
    _proxy->start(u"127.0.0.1"_s);
    const QString url = _proxy->registerFile(writeFile(u"movie.mp4"_s, _movie));
    const quint16 port = QUrl(url).port();

    // A header field of 20 KiB is over the limit for a head and is answered with 431. The next
    // request never ends its head with a blank line, and gets no answer at all.
    QCOMPARE(RawHttpClient::exchange(port, "GET /file/x HTTP/1.1\r\nX: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n"),
             "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba);
    QCOMPARE(RawHttpClient::exchange(port, "GET / HTTP/1.1\r\nHost: x\r\n"), QByteArray());

    // Two idle connections fill the slots; a third is refused until one of them goes.
    QTcpSocket first;
    QTcpSocket second;
    first.connectToHost(QHostAddress::LocalHost, port);
    second.connectToHost(QHostAddress::LocalHost, port);
    // Both connections must be counted before the third is tried, or it could still find a free
    // slot.
    QTRY_COMPARE(openConnections(), 2);
    QCOMPARE(get(url), QByteArray());
    first.abort();
    second.abort();
    // The slots are free only when the proxy has noticed the aborts, so the next request waits for
    // that.
    QTRY_COMPARE(openConnections(), 0);
    QVERIFY(get(url).startsWith("HTTP/1.0 200 OK"));

    // One that never sends a request is closed once the head time-out has passed.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(silent.waitForConnected(reelmonde::test::scaledMs(5000)));
    QTRY_COMPARE(silent.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(openConnections(), 0);
}

void TestMediaProxy::continuesBufferedWhenKernelCannotSend()
{
#if defined(Q_OS_LINUX)
    QByteArray data;
    // The extra 17 bytes keep the length off a round chunk size, and the shift by 11 changes the
    // pattern every 2048 bytes, so that a wrong offset after the switch shows.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        data += char((i * 13) ^ (i >> 11));
    const QString path = writeFile(u"unsendable.mp4"_s, data);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The body begins 5 bytes into the file and ends 5 before its end, so a sender that ignored
    // either bound would be caught.
    const qint64 start = 5;
    const qint64 length = data.size() - 10;
    // A plain server takes the place of the proxy so that the failing sender can be put on the
    // connection directly. The 8 bytes of "head" and blank line stand for an answer's head.
    connect(&server, &QTcpServer::newConnection, this, [&] {
        auto *connection = new HttpConnection(server.nextPendingConnection(), ProxySettings(), &server);
        connect(connection, &HttpConnection::closed, connection, &QObject::deleteLater);
        connection->write("head\r\n\r\n");
        auto file = std::make_unique<QFile>(path);
        QVERIFY(file->open(QIODevice::ReadOnly));
        (new SendfileUnsupportedLater(connection, std::move(file), start, length, ProxySettings()))->start();
    });
    // The switch to buffered reads is reported once as information. The body message then covers
    // only the remaining length - 1000 bytes, as the first 1000 went out through the kernel.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"cannot send .*unsendable\\.mp4.* directly"_s));
    expectBody(length - 1000, false);
    const QByteArray answer = RawHttpClient::exchange(server.serverPort(), "GET / HTTP/1.1\r\n\r\n");
    // The 8 bytes of the head plus the full length: nothing was lost or sent twice where the two
    // ways of sending meet.
    QCOMPARE(answer.size(), 8 + length);
    QVERIFY(answer == "head\r\n\r\n" + data.mid(start, length));
#else
    QSKIP("sendfile is Linux only");
#endif
}

void TestMediaProxy::keepsBodyQueueBounded_data()
{
    QTest::addColumn<bool>("zeroCopy");
    addPathRows("stalled reader", [](QTestData &) {});
}

void TestMediaProxy::keepsBodyQueueBounded()
{
    QFETCH(bool, zeroCopy);
    restart(zeroCopy);
    const QString path = writeSparseFile(u"large.mp4"_s, 256LL * 1024 * 1024);
    const QUrl url(_proxy->registerFile(path));
    QTcpSocket client;
    // The client's own buffer is full after 64 KiB and is not read again, so the data backs up to
    // the proxy.
    client.setReadBufferSize(64 * 1024);
    client.connectToHost(QHostAddress::LocalHost, url.port());
    QVERIFY(client.waitForConnected(5000));
    client.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\n\r\n");
    QTRY_COMPARE(_proxy->findChildren<HttpConnection *>().size(), 1);
    // Valid only until the proxy is stopped below, and not used after that.
    auto *connection = _proxy->findChildren<HttpConnection *>().constFirst();
    // The client reads nothing more; the proxy must stop at its write buffer limit, or, sending from
    // the kernel, queue nothing of its own, and wait without spinning.
    QTRY_VERIFY(client.bytesAvailable() > 0);
    // With buffered reads the stall has reached the proxy once bytes are queued in its socket.
    // With sendfile that queue is expected to stay empty, so there is nothing to wait for.
    if (!zeroCopy)
        QTRY_VERIFY(connection->socket()->bytesToWrite() > 0);
    // Over 200 ms of standstill a loop that kept retrying would use about as much CPU time, well
    // above the 100 ms allowed, while waiting for the socket uses next to none.
    const auto cpuBefore = processCpuTime();
    letTimePass(200);
    const auto cpuWhileStalled = processCpuTime() - cpuBefore;
    QVERIFY2(cpuWhileStalled < std::chrono::milliseconds(100), QByteArray::number(qint64(cpuWhileStalled.count())));
    // Leaves room for one chunk above the write buffer limit. Where sendfile is not available,
    // this limit holds for both rows.
    const qint64 limit = zeroCopy && QByteArrayView(bodyPath(true)) == "sendfile"
        ? 0
        : _proxy->settings().writeBufferBytes + _proxy->settings().fileChunkBytes;
    QVERIFY2(connection->socket()->bytesToWrite() <= limit, QByteArray::number(connection->socket()->bytesToWrite()));

    // Stopping drops the answer in progress.
    _proxy->stop();
    QTRY_VERIFY(_proxy->findChildren<HttpConnection *>().isEmpty());
    // Lifts the cap on the client's buffer, so that it can take in the rest of the data and reach
    // the close behind it.
    client.setReadBufferSize(0);
    // The comma reads and discards on every retry, and only the socket's state decides the result.
    QTRY_VERIFY((client.readAll(), client.state() == QAbstractSocket::UnconnectedState));
}

void TestMediaProxy::refusesUnsafeBindAddresses()
{
    MediaProxy proxy;
    // A host name is refused; the proxy has to be started with an address.
    QVERIFY_THROWS_EXCEPTION(ProxyStartError, proxy.start(u"tv.local"_s));
    // A private receiver is never served from a public address, nor from every interface.
    proxy.setHostNetwork(std::make_shared<TableHostNetwork>(u"eth0 8.8.8.8/24"_s, u"192.168.1.20>8.8.8.8"_s));
    // The table leads from this private receiver to a public local address, which start() must
    // refuse to bind.
    QVERIFY_THROWS_EXCEPTION(ProxyStartError, proxy.start(u"192.168.1.20"_s));
    // With a table that names no interface there is no local address for the receiver, and start()
    // must fail rather than listen everywhere.
    proxy.setHostNetwork(std::make_shared<TableHostNetwork>(QString()));
    QVERIFY_THROWS_EXCEPTION(ProxyStartError, proxy.start(u"192.168.1.20"_s));
    QVERIFY(!proxy.isRunning());
}

void TestMediaProxy::transformsMedia_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("isLocalFile");
    QTest::addColumn<CastMediaType>("type");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("route");
    QTest::addColumn<CastMediaType>("announced");

    const QString remote = u"http://127.0.0.1:9/live.ts"_s;
    // Wrapping matters only for remote MPEG-TS, which is then announced as HLS. A remote MP4 and a
    // local recording keep their type and their own route even with wrapping on.
    QTest::newRow("remote mp4") << u"http://127.0.0.1:9/a.mp4"_s << false << CastMediaType::Mp4 << true << u"/stream/"_s
                                << CastMediaType::Mp4;
    QTest::newRow("remote ts, wrapped") << remote << false << CastMediaType::MpegTs << true << u"/synthetic/"_s
                                        << CastMediaType::Hls;
    QTest::newRow("remote ts, not wrapped")
        << remote << false << CastMediaType::MpegTs << false << u"/stream/"_s << CastMediaType::MpegTs;
    QTest::newRow("local ts") << u"/media/rec.ts"_s << true << CastMediaType::MpegTs << true << u"/file/"_s
                              << CastMediaType::MpegTs;
    QTest::newRow("local mkv") << u"/media/film.mkv"_s << true << CastMediaType::Mkv << false << u"/file/"_s
                               << CastMediaType::Mkv;
}

void TestMediaProxy::transformsMedia()
{
    QFETCH(QString, url);
    QFETCH(bool, isLocalFile);
    QFETCH(CastMediaType, type);
    QFETCH(bool, wrap);
    QFETCH(QString, route);
    CastMedia media;
    media.url = url;
    media.isLocalFile = isLocalFile;
    media.type = type;
    const TransformedMedia result = awaitTask(DefaultMediaTransformer(wrap).transform(media, *_proxy));
    QVERIFY2(result.url.startsWith(_proxy->baseUrl() + route), qPrintable(result.url));
    QTEST(result.mediaType, "announced");
    const QString key = result.url.section(u'/', -1);
    if (route == u"/synthetic/") {
        // The wrapper names the stream route, which strips DVB tables.
        const QByteArray playlist = get(result.url);
        // The key begins behind the 8 characters of "/stream/" and is 16 long.
        const qsizetype at = playlist.indexOf("/stream/");
        QVERIFY(at > 0);
        const auto stream = _proxy->route(QString::fromUtf8(playlist.mid(at + 8, 16)));
        // The route may be missing, so it is tested before its fields are read.
        QVERIFY(stream && stream->source == url && stream->stripDvbTables);
    } else {
        // Without a wrapper, the last part of the returned URL is itself the key of the route.
        const auto registered = _proxy->route(key);
        QVERIFY(registered && registered->source == url);
        QCOMPARE(registered->type, isLocalFile ? ProxyRouteType::LocalFile : ProxyRouteType::Remote);
    }
}

// The class with Q_OBJECT is declared in a source file and not in a header, so its moc output has
// to be included here, after the class.
REELMONDE_GUILESS_TEST_CASE(TestMediaProxy)
#include "test_media_proxy.moc"
