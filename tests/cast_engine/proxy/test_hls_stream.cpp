/*
 * Checks the route that turns an HLS playlist into one continuous transport stream. Each test puts
 * playlists and segments on the media double, registers a URL with the proxy, fetches it like a
 * client and compares the bytes with the fixtures. Covered are the choice of variant, segments
 * that fail, byte ranges, errors found before the answer begins, slow readers and starts in the
 * middle. For masters with separate audio, a fake muxer takes the place of the real one, so those
 * tests see only what the handler does with a plan. The proxy is new for each test, and some tests
 * restart it again to bring in that fake.
 */
#include "cast_engine/core/hls/hls_muxed_audio_source.h"
#include "cast_engine/core/hls/hls_stream_handler.h"
#include "cast_engine/core/hls/hls_stream_timeline.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/table_host_network.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/cast/remote_media_double.h"
#include "proxy_test_support.h"
#include "stream_test_environment.h"
#include "support/test_case.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// Compared as a whole, so an added, missing or reordered header fails the tests. The length is not
// known when the answer begins, hence the chunks and the refusal of ranges.
const QByteArray streamHead
    = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nAccept-Ranges: none\r\n"
      "Access-Control-Allow-Origin: *\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";

// Muxes nothing: answers a planned number of segments named by their index, one of them failing.
class FakeMuxedAudio : public HlsMuxedAudioSource
{
public:
    explicit FakeMuxedAudio(std::optional<int> count)
        : _count(count)
    {
    }

    QCoro::Task<std::optional<QList<double>>> plan(QString masterUrl) override
    {
        planned = masterUrl;
        if (!_count)
            co_return std::nullopt;
        // Each planned segment lasts 2 s, so segment i begins at 2i seconds; the test with a start
        // position relies on that.
        co_return QList<double>(*_count, 2.0);
    }

    QCoro::Task<QByteArray> muxedSegment(int index) override
    {
        // Empty bytes stand for a segment that could not be muxed. Index 1 lies in the middle,
        // which shows that the stream goes on after a failure.
        co_return index == 1 ? QByteArray() : "muxed" + QByteArray::number(index);
    }

    // Static because the proxy makes the fake through a factory and the test never holds the
    // object. The value outlives a test, until the next plan overwrites it.
    inline static QString planned;

private:
    std::optional<int> _count;
};

} // namespace

class TestHlsStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void concatenatesTheBestVariant_data();
    void concatenatesTheBestVariant();
    void skipsFailingSegments();
    void streamsExactlyTheByteRanges_data();
    void streamsExactlyTheByteRanges();
    void answers502BeforeTheAnswer_data();
    void answers502BeforeTheAnswer();
    void writesMuxedSegments_data();
    void writesMuxedSegments();
    void keepsQueueBoundedForSlowReader();
    void startsWithTheSegmentThatHoldsThePosition_data();
    void startsWithTheSegmentThatHoldsThePosition();
    void startsMuxedSegmentsAtThePosition();

private:
    StreamTestEnvironment _env;
    RemoteMediaDouble &_media = _env.media;
    std::unique_ptr<MediaProxy> &_proxy = _env.proxy;
};

void TestHlsStream::initTestCase()
{
    const QString problem = _env.prepare();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestHlsStream::init()
{
    // Qt's HTTP client now and then reports a refused connection (a segment of skipsFailingSegments) twice, and
    // warns of its own second report; the proxy sees one failure either way.
    QTest::failOnWarning(QRegularExpression(u"^(?!QNetworkReplyImplPrivate::error: Internal problem).*"_s));
    _env.restartProxy();
    _media.clearRequests();
}

void TestHlsStream::cleanup()
{
    _proxy.reset();
}

void TestHlsStream::concatenatesTheBestVariant_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::newRow("media playlist") << "/media/hls/v0/index.m3u8"_ba;
    // Highest bandwidth first; the audio group has no URI-bearing rendition, so no muxing.
    QTest::newRow("master without separate audio") << "/master.m3u8"_ba;
}

void TestHlsStream::concatenatesTheBestVariant()
{
    QFETCH(QByteArray, playlist);
    // The weaker variant comes first, so taking the first entry would stream v1. The URIs are
    // relative and resolve against the root, where this master is served.
    _media.serveBytes("/master.m3u8",
                      "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"in\",DEFAULT=YES\n"
                      "#EXT-X-STREAM-INF:BANDWIDTH=150000,AUDIO=\"a\"\nmedia/hls/v1/index.m3u8\n"
                      "#EXT-X-STREAM-INF:BANDWIDTH=400000,AUDIO=\"a\"\nmedia/hls/v0/index.m3u8\n",
                      "application/vnd.apple.mpegurl");
    const QString url = HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(QString::fromUtf8(playlist)));
    const QByteArray expected
        = _env.fixture(u"hls/v0/seg0.ts"_s) + _env.fixture(u"hls/v0/seg1.ts"_s) + _env.fixture(u"hls/v0/seg2.ts"_s);
    // The range is ignored: the stream starts at its first byte and answers 200, in line with
    // "Accept-Ranges: none".
    const QByteArray answer = fetchUrl(url, "Range: bytes=1000-\r\n");
    QCOMPARE(answerHead(answer), streamHead);
    QVERIFY(chunkedBody(answer) == expected);
    QCOMPARE(_media.requestsFor("/media/hls/v1/seg0.ts").size(), 0);
    // Compares the complete answer, so a HEAD request must bring the same headers and no body at
    // all.
    QCOMPARE(fetchUrl(url, {}, "HEAD"), streamHead);
    // An HTTP/1.0 client reads to the close, without chunks.
    const QByteArray plain = RawHttpClient::exchange(
        QUrl(url).port(), "GET " + QUrl(url).path().toUtf8() + " HTTP/1.0\r\n\r\n", {}, 15000);
    // Apart from the missing chunk header, the head is the same for both protocol versions.
    QCOMPARE(answerHead(plain), QByteArray(streamHead).replace("Transfer-Encoding: chunked\r\n", ""));
    QVERIFY(answerBody(plain) == expected);
}

void TestHlsStream::skipsFailingSegments()
{
    // Of five segments only the first and the last can be fetched. The three between them fail in
    // different ways: an error status, a refused connection, and a scheme that the proxy does not
    // fetch.
    _media.serveBytes(
        "/gaps.m3u8",
        "#EXTM3U\n#EXTINF:2,\nmedia/hls/v0/seg0.ts\n#EXTINF:2,\nmissing.ts\n#EXTINF:2,\n"
        "http://127.0.0.1:1/refused.ts\n#EXTINF:2,\nfile:///etc/passwd\n#EXTINF:2,\nmedia/hls/v0/seg2.ts\n");
    // The messages count segments from 1, so "segment 2" is the second entry, missing.ts.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^segment 2 answered 404 and is left out$"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^segment 3 failed and is left out"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^segment 4 failed and is left out: refused to fetch file:"_s));
    const QByteArray answer = fetchUrl(HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/gaps.m3u8"_s)));
    QCOMPARE(answerHead(answer), streamHead);
    QVERIFY(chunkedBody(answer) == _env.fixture(u"hls/v0/seg0.ts"_s) + _env.fixture(u"hls/v0/seg2.ts"_s));
}

void TestHlsStream::streamsExactlyTheByteRanges_data()
{
    QTest::addColumn<bool>("serverHonoursRange");
    QTest::newRow("server honours ranges") << true;
    QTest::newRow("server ignores ranges") << false;
}

void TestHlsStream::streamsExactlyTheByteRanges()
{
    QFETCH(bool, serverHonoursRange);
    const QList<QByteArray> lines = _env.fixture(u"single/index.m3u8"_s).split('\n');
    QList<std::pair<qint64, qint64>> ranges;
    for (const QByteArray &line : lines) {
        if (line.startsWith("#EXT-X-BYTERANGE:")) {
            // The tag's name with its colon is 17 characters long. What follows is length@offset
            // and is stored the other way round: "376@188" would become {188, 376}.
            const QList<QByteArray> parts = line.sliced(17).split('@');
            ranges.append({parts.at(1).toLongLong(), parts.at(0).toLongLong()});
        }
    }
    QCOMPARE(ranges.size(), 3);
    const QByteArray file = _env.fixture(u"single/index.ts"_s);
    MediaDoubleRoute route;
    route.filePath = _env.fixturePath(u"single/index.ts"_s);
    route.contentType = "video/mp2t";
    route.honoursRange = serverHonoursRange;
    _media.setRoute("/media/single/index.ts", route);
    const QByteArray answer
        = fetchUrl(HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/media/single/index.m3u8"_s)));
    QByteArray expected;
    // The expected bytes are the same in both rows, so when the server sends the whole file, the
    // handler has to cut the segment's part out itself.
    for (const auto &[offset, length] : ranges)
        expected += file.mid(offset, length);
    QVERIFY(chunkedBody(answer) == expected);
    const QList<MediaDoubleRequest> sent = _media.requestsFor("/media/single/index.ts");
    QCOMPARE(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The range is asked for in both rows, since the handler cannot know beforehand whether
        // the server honours it. The last byte is included: offset 188 and length 376 would give
        // 188-563.
        QCOMPARE(sent.at(i).header("Range"),
                 "bytes=" + QByteArray::number(ranges.at(i).first) + '-'
                     + QByteArray::number(ranges.at(i).first + ranges.at(i).second - 1));
    }
}

void TestHlsStream::answers502BeforeTheAnswer_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QString>("warning");
    QTest::newRow("master without variants")
        << "#EXTM3U\n#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=1,URI=\"i.m3u8\"\n#EXT-X-STREAM-INF:BANDWIDTH=5\n"_ba
        << u"master playlist without variants"_s;
    QTest::newRow("media without segments") << "#EXTM3U\n#EXT-X-ENDLIST\n"_ba << u"media playlist without segments"_s;
    // The bytes e9 and e0 are accented letters in Latin-1, but without continuation bytes after
    // them they are not valid UTF-8.
    QTest::newRow("not UTF-8") << "#EXTM3U\n#EXTINF:1,\nd\xe9j\xe0.ts\n"_ba << u"playlist is not UTF-8"_s;
}

void TestHlsStream::answers502BeforeTheAnswer()
{
    QFETCH(QByteArray, playlist);
    QFETCH(QString, warning);
    _media.serveBytes("/bad.m3u8", playlist);
    const QString source = _media.url(u"/bad.m3u8"_s);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^ts-stream failed: "_s + warning));
    // The playlist has to be judged before the head is written; once a 200 is out, the status can
    // no longer change.
    QCOMPARE(fetchUrl(HlsStreamHandler::registerHlsAsStream(*_proxy, source)),
             "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba);
}

void TestHlsStream::writesMuxedSegments_data()
{
    QTest::addColumn<std::optional<int>>("count");
    QTest::addColumn<QByteArray>("expected");
    // Three segments are planned, and the fake returns nothing for index 1, so 0 and 2 remain.
    QTest::newRow("planned") << std::optional<int>(3) << "muxed0muxed2"_ba;
    QTest::newRow("no plan") << std::optional<int>() << QByteArray();
}

void TestHlsStream::writesMuxedSegments()
{
    QFETCH(std::optional<int>, count);
    QFETCH(QByteArray, expected);
    // Replaces the proxy made by `init`, as the fake has to be in place before the route is
    // registered.
    _env.restartProxy({}, [count](const UpstreamFetcher &) { return std::make_shared<FakeMuxedAudio>(count); });
    const QString source = _media.url(u"/media/hls/master.m3u8"_s);
    if (!count)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^ts-stream failed: no alternate-audio plan"_s));
    const QByteArray answer = fetchUrl(HlsStreamHandler::registerHlsAsStream(*_proxy, source));
    // The source is handed the master's own URL, not that of a variant.
    QCOMPARE(FakeMuxedAudio::planned, source);
    if (!count) {
        QVERIFY(answer.startsWith("HTTP/1.1 502 "));
        return;
    }
    QCOMPARE(answerHead(answer), streamHead);
    QCOMPARE(chunkedBody(answer), expected);
    // The muxer fetches the variant and the audio itself; the handler only read the master.
    QCOMPARE(_media.requests().size(), 1);
}

void TestHlsStream::keepsQueueBoundedForSlowReader()
{
    MediaDoubleRoute route;
    route.contentType = "video/mp2t";
    route.pattern = tsPacket(0x100, 'v');
    // 512 MiB is far more than the 64 MiB the check tolerates, so the transfer cannot simply
    // finish while the reader stalls.
    route.generatedSize = 512LL * 1024 * 1024;
    _media.setRoute("/large.ts", route);
    _media.serveBytes("/large.m3u8", "#EXTM3U\n#EXTINF:600,\nlarge.ts\n#EXT-X-ENDLIST\n");
    const QString problem = _env.checkStalledReaderIsBounded(
        QUrl(HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/large.m3u8"_s))));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

REELMONDE_GUILESS_TEST_CASE(TestHlsStream)
#include "test_hls_stream.moc"

void TestHlsStream::startsWithTheSegmentThatHoldsThePosition_data()
{
    QTest::addColumn<int>("startMs");
    QTest::addColumn<int>("firstSegment");
    // The segments last 2 s each. 2500 ms lies in the second, index 1; 4000 ms is exactly where
    // the third begins and belongs to it; a position past the end falls back to the last segment.
    QTest::newRow("from the start") << 0 << 0;
    QTest::newRow("inside the second") << 2500 << 1;
    QTest::newRow("at the third's start") << 4000 << 2;
    QTest::newRow("beyond the end") << 100000 << 2;
}

// A resumed stream begins where the position lies, rounded down to its segment's start, and tells so.
void TestHlsStream::startsWithTheSegmentThatHoldsThePosition()
{
    QFETCH(int, startMs);
    QFETCH(int, firstSegment);
    const QString url = HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/media/hls/v0/index.m3u8"_s),
                                                              std::chrono::milliseconds(startMs));
    // The route's token is the last part of the URL, and the proxy finds the route by it.
    const std::optional<ProxyRoute> route = _proxy->route(url.section(u'/', -1));
    QVERIFY(route && route->timeline);
    // The start is not known at registration; it is filled in once a client has fetched the
    // stream.
    QCOMPARE(route->timeline->startedAt, std::nullopt);
    QByteArray expected;
    for (int i = firstSegment; i < 3; ++i)
        expected += _env.fixture(u"hls/v0/seg"_s + QString::number(i) + u".ts"_s);
    const QByteArray answer = fetchUrl(url);
    QCOMPARE(answerHead(answer), streamHead);
    QVERIFY(chunkedBody(answer) == expected);
    // Segments before the position are passed over by their listed durations, without being
    // fetched.
    for (int i = 0; i < firstSegment; ++i)
        QCOMPARE(_media.requestsFor("/media/hls/v0/seg" + QByteArray::number(i) + ".ts").size(), 0);
    // The time told is the segment's start, not the requested one: 2500 ms gives 2000. The length
    // stays that of the whole list, 3 times 2 s, wherever the stream begins.
    QCOMPARE(route->timeline->startedAt, std::chrono::milliseconds(2000 * firstSegment));
    QCOMPARE(route->timeline->length, std::chrono::milliseconds(6000));
}

void TestHlsStream::startsMuxedSegmentsAtThePosition()
{
    _env.restartProxy({}, [](const UpstreamFetcher &) { return std::make_shared<FakeMuxedAudio>(3); });
    const QString url = HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/media/hls/master.m3u8"_s),
                                                              std::chrono::milliseconds(5000));
    const QByteArray answer = fetchUrl(url);
    // Three planned segments of 2 s: 5000 ms falls into the third, from 4000 to 6000, so only
    // index 2 is muxed and the reported start is 4000.
    QCOMPARE(chunkedBody(answer), "muxed2"_ba);
    QCOMPARE(_proxy->route(url.section(u'/', -1))->timeline->startedAt, std::chrono::milliseconds(4000));
}
