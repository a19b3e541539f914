/*
 * Runs a real MediaProxy between a raw HTTP client and a media double that plays the upstream
 * server. A test sets routes on the double, registers a source through streamUrl, fetches the
 * returned URL, and then compares the answer's bytes and the requests the double recorded. init
 * builds a proxy and clears those records before each row, and cleanup destroys it. Any warning
 * fails a test unless the test announced it beforehand with ignoreMessage, so the expected log
 * lines are part of what is checked.
 */
#include "cast_engine/core/hls/hls_parser.h"
#include "cast_engine/core/proxy/http/http_connection.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/proxy/proxy_log.h"
#include "cast_engine/core/proxy/rewritten_url_set.h"
#include "cast_engine/table_host_network.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/cast/remote_media_double.h"
#include "proxy_test_support.h"
#include "stream_test_environment.h"
#include "support/test_case.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// Whole heads are compared byte for byte, so the order and spelling of these fields matter. Tests
// with an Origin header replace the asterisk by that origin.
const QByteArray corsAny = "Access-Control-Allow-Origin: *\r\n"
                           "Vary: Origin\r\n"
                           "Access-Control-Allow-Methods: GET, POST, HEAD, OPTIONS\r\n"
                           "Access-Control-Allow-Headers: Range, Content-Type, Accept, Accept-Encoding, Origin\r\n"
                           "Access-Control-Expose-Headers: Content-Length, Content-Range, Accept-Ranges\r\n"_ba;

// Elementary, PSI and DVB packets in turn.
QByteArray tsWithDvbTables(QByteArray *withoutDvb)
{
    // Each of the 60 rounds adds seven packets, three of which (0x11, 0x12 and 0x14) are DVB
    // tables. The result has 420 packets and withoutDvb gains 240. The caller passes an empty
    // array, since packets are appended to it.
    QByteArray all;
    for (int i = 0; i < 60; ++i) {
        for (int pid : {0x00, 0x11, 0x100, 0x12, 0x101, 0x1FFF, 0x14}) {
            // The payload letter changes with each round, so packets lost or swapped between
            // neighbouring rounds show up in the comparison.
            const QByteArray packet = tsPacket(pid, char('a' + i % 26));
            all += packet;
            // The whole range 0x10 to 0x1F counts as DVB tables. 0x00 just below it and 0x1FFF far
            // above it have to survive the filter.
            if (!(pid >= 0x10 && pid <= 0x1F))
                *withoutDvb += packet;
        }
    }
    return all;
}

// Every proxy log line of a test, to look for secrets in them.
QStringList capturedLines;
// Holds what qInstallMessageHandler returned. captureMessage calls it for each message, so it must
// be set while that handler is installed.
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Keeps the text before passing it on, so messages that a test ignores are captured too. Qt
    // Test's own handler must still see them, or ignoreMessage and failOnWarning would stop
    // working.
    capturedLines.append(message);
    previousHandler(type, context, message);
}

} // namespace

class TestRemoteStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void forwardsRangeAndCopiesHeaders();
    void stripsDvbTablesWhenAsked_data();
    void stripsDvbTablesWhenAsked();
    void relabelsImageSegmentsOnlyViaUrl_data();
    void relabelsImageSegmentsOnlyViaUrl();
    void convertsSubtitlesAndRewritesPlaylists_data();
    void convertsSubtitlesAndRewritesPlaylists();
    void servesRewrittenUrlsBack();
    void passesErrorStatusesWithTheirBodies();
    void rewritesPlaylistsAskedWithRange_data();
    void rewritesPlaylistsAskedWithRange();
    void realClientsPlayProxiedHls_data();
    void realClientsPlayProxiedHls();
    void answersHeadWithoutBody();
    void refusesUrlsNoRewriteEmitted_data();
    void refusesUrlsNoRewriteEmitted();
    void followsRedirectsWithinLimits_data();
    void followsRedirectsWithinLimits();
    void refusesRedirectFromHttpsToHttp();
    void limitsWholeBodies_data();
    void limitsWholeBodies();
    void abortsAnswerThatBreaksOff_data();
    void abortsAnswerThatBreaksOff();
    void keepsQueueBoundedForSlowReader();
    void keepsSecretsOutOfLogs();
    void agesOutOldestRewrittenUrls();

private:
    // Registers a source and returns the proxy URL for it. Stripping of DVB tables is on unless a
    // test turns it off.
    QString streamUrl(const QString &source, bool strip = true);

    // Declared before the two references below, which are bound to its members during
    // construction.
    StreamTestEnvironment _env;
    RemoteMediaDouble &_media = _env.media;
    // Refers to the owning pointer and not to the proxy, so it stays valid when restartProxy puts
    // another proxy in place.
    std::unique_ptr<MediaProxy> &_proxy = _env.proxy;
};

void TestRemoteStream::initTestCase()
{
    // The helpers of the environment report failure as text, and an empty string means success.
    const QString problem = _env.prepare();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRemoteStream::init()
{
    // Qt Test forgets this pattern after each test function, so it is set again here. A message
    // matched by ignoreMessage does not count as a failure.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    ProxySettings settings;
    settings.upstreamHeadersTimeout = std::chrono::milliseconds(3000);
    // Settings are handed over with the restart. A test that needs others restarts the proxy
    // again, as limitsWholeBodies does.
    _env.restartProxy(settings);
    _media.clearRequests();
}

void TestRemoteStream::cleanup()
{
    _proxy.reset();
}

QString TestRemoteStream::streamUrl(const QString &source, bool strip)
{
    // The last path section of the returned URL is the route's token. Tests cut it out with
    // section('/', -1) to rebuild expected playlists or to name the route to keep.
    return _proxy->registerMedia(source, strip);
}

void TestRemoteStream::forwardsRangeAndCopiesHeaders()
{
    const QByteArray file = _env.fixture(u"single/index.ts"_s);
    // Stripping is off because the test expects the requested bytes and their length unchanged.
    const QString url = streamUrl(_media.url(u"/media/single/index.ts"_s), false);
    // Both ends of a range count, so 188-1127 is 940 bytes, or five packets of 188.
    const QByteArray answer = fetchUrl(url,
                                       "Range: bytes=188-1127\r\nOrigin: https://receiver.test\r\n"
                                       "Cookie: c=1\r\nX-Extra: 1\r\nAccept-Encoding: gzip\r\n");
    // Compares the complete head, so an added, missing or reordered field fails. The receiver's
    // origin is echoed in place of the asterisk.
    QCOMPARE(answerHead(answer),
             "HTTP/1.1 206 Partial Content\r\n"
                 + QByteArray(corsAny).replace("Origin: *", "Origin: https://receiver.test")
                 + "Content-Type: video/mp2t\r\nContent-Range: bytes 188-1127/" + QByteArray::number(file.size())
                 + "\r\nAccept-Ranges: bytes\r\nContent-Length: 940\r\nConnection: close\r\n\r\n");
    QCOMPARE(answerBody(answer), file.mid(188, 940));
    const QList<MediaDoubleRequest> sent = _media.requestsFor("/media/single/index.ts");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.constFirst().header("Range"), "bytes=188-1127"_ba);
    // The receiver's gzip is replaced by identity. A compressed body could not be filtered,
    // rewritten or cut by byte positions.
    QCOMPARE(sent.constFirst().header("Accept-Encoding"), "identity"_ba);
    // Nothing else of the receiver's request goes upstream.
    QVERIFY(sent.constFirst().header("Cookie").isEmpty());
    QVERIFY(sent.constFirst().header("X-Extra").isEmpty());
    QVERIFY(sent.constFirst().header("Origin").isEmpty());
}

void TestRemoteStream::stripsDvbTablesWhenAsked_data()
{
    QTest::addColumn<bool>("strip");
    QTest::newRow("stripping on") << true;
    QTest::newRow("stripping off") << false;
}

void TestRemoteStream::stripsDvbTablesWhenAsked()
{
    QFETCH(bool, strip);
    QByteArray expected;
    const QByteArray ts = tsWithDvbTables(&expected);
    // The capitals and the parameter in the type must not keep it from being recognised as a
    // transport stream.
    _media.serveBytes("/live.ts", ts, "Video/MP2T; charset=binary");
    const QByteArray answer = fetchUrl(streamUrl(_media.url(u"/live.ts"_s), strip));
    QVERIFY(answer.startsWith("HTTP/1.1 200 "));
    QCOMPARE(answerBody(answer), strip ? expected : ts);
    // Dropping packets makes the upstream length wrong, so it is left out. With stripping off it
    // is copied.
    QCOMPARE(answerHeader(answer, "Content-Length"), strip ? QByteArray() : QByteArray::number(ts.size()));
}

void TestRemoteStream::relabelsImageSegmentsOnlyViaUrl_data()
{
    QTest::addColumn<bool>("viaUrl");
    QTest::newRow("through url") << true;
    QTest::newRow("route's own URL") << false;
}

void TestRemoteStream::relabelsImageSegmentsOnlyViaUrl()
{
    QFETCH(bool, viaUrl);
    QByteArray expected;
    const QByteArray ts = tsWithDvbTables(&expected);
    // Transport stream bytes under an image type, as some origins label their segments.
    _media.serveBytes("/hls/disguised.png", ts, "IMAGE/png");
    _media.serveBytes("/hls/index.m3u8", "#EXTM3U\n#EXTINF:2,\ndisguised.png\n#EXT-X-ENDLIST\n",
                      "application/vnd.apple.mpegurl");
    QString url;
    if (viaUrl) {
        const QByteArray playlist = answerBody(fetchUrl(streamUrl(_media.url(u"/hls/index.m3u8"_s))));
        url = QString::fromUtf8(playlist.split('\n').at(2));
        QVERIFY2(url.contains(u"/seg1.ts?url="), playlist.constData());
    } else {
        url = streamUrl(_media.url(u"/hls/disguised.png"_s));
    }
    const QByteArray answer = fetchUrl(url);
    // Stripping is on in both rows, but it depends on the type. Fetched as a playlist's segment,
    // the image type is replaced by video/mp2t and the tables go. Registered directly, the source
    // keeps its type, spelling included, and its bytes.
    QCOMPARE(answerHeader(answer, "Content-Type"), viaUrl ? "video/mp2t"_ba : "IMAGE/png"_ba);
    QCOMPARE(answerBody(answer), viaUrl ? expected : ts);
    QCOMPARE(answerHeader(answer, "Content-Length"), viaUrl ? QByteArray() : QByteArray::number(ts.size()));
}

void TestRemoteStream::convertsSubtitlesAndRewritesPlaylists_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("expectedType");
    QTest::addColumn<QByteArray>("expectedBody");
    QTest::addColumn<bool>("withLength");

    const QByteArray srt = _env.fixture(u"subs/sub.srt"_s);
    const QByteArray vtt = _env.fixture(u"subs/sub.vtt"_s);
    const QByteArray mapped = _env.fixture(u"subs/mapped.vtt"_s);
    // Every SubRip line is kept, the empty ones at the end included.
    QVERIFY(srt.endsWith("World\n\n"));
    // The source ends in two line feeds, and the empty piece after the last one is written with
    // its own, which makes three here.
    const QByteArray converted
        = "WEBVTT\n\n00:00:00.500 --> 00:00:02.000\nHello\n\n00:00:02.500 --> 00:00:04.000\nWorld\n\n\n";
    QVERIFY(mapped.contains("X-TIMESTAMP-MAP"));
    // The name decides here, in either case, as text/plain says nothing about SubRip. In the next
    // row the type decides, as the path has no suffix.
    QTest::newRow("upper-case .SRT") << "/subs/A.SRT"_ba << srt << "text/plain"_ba
                                     << "text/vtt"_ba << converted << true;
    QTest::newRow("subrip by type") << "/subs/x"_ba << srt << "application/x-subrip"_ba
                                    << "text/vtt"_ba << converted << true;
    // Without its map line, the mapped fixture has to equal the plain one byte for byte.
    QTest::newRow("timestamp map removed") << "/subs/mapped.vtt"_ba << mapped << "text/vtt"_ba
                                           << "text/vtt"_ba << vtt << true;
    // Neither this upper-case name nor this type marks a playlist. The segment line stays
    // relative, and the body passes with its type and length.
    QTest::newRow("upper-case .M3U8, other type") << "/hls/INDEX.M3U8"_ba
                                                  << "#EXTM3U\n#EXTINF:1,\na.ts\n"_ba
                                                  << "application/octet-stream"_ba
                                                  << "application/octet-stream"_ba
                                                  << "#EXTM3U\n#EXTINF:1,\na.ts\n"_ba << true;
    // The name promises a playlist but the body does not start like one, so it passes unchanged
    // under its own type. No Content-Length is expected on this path.
    QTest::newRow("playlist URL with an error page") << "/hls/index.m3u8"_ba
                                                     << "<html>sorry</html>"_ba
                                                     << "text/html"_ba
                                                     << "text/html"_ba
                                                     << "<html>sorry</html>"_ba << false;
    // The byte 0xE9 is not valid UTF-8 in these places. Decoding the page to text and encoding it
    // again would alter it, so the original bytes have to be sent.
    QTest::newRow("playlist URL with a Latin-1 page") << "/hls/latin.m3u8"_ba
                                                      << "<html>d\xe9sol\xe9</html>"_ba
                                                      << "text/html"_ba
                                                      << "text/html"_ba
                                                      << "<html>d\xe9sol\xe9</html>"_ba << false;
    // The name fits both kinds. The Content-Length shows that the subtitle path was taken, since
    // the playlist path sends such a body without one, as in the two rows above.
    QTest::newRow("subtitle before playlist") << "/x.vtt.m3u8"_ba
                                              << "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"_ba
                                              << "text/vtt"_ba
                                              << "text/vtt"_ba
                                              << "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"_ba << true;
}

void TestRemoteStream::convertsSubtitlesAndRewritesPlaylists()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, expectedBody);
    QFETCH(bool, withLength);
    _media.serveBytes(path, body, type);
    const QByteArray answer = fetchUrl(streamUrl(_media.url(QString::fromUtf8(path))));
    QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.constData());
    QTEST(answerHeader(answer, "Content-Type"), "expectedType");
    QCOMPARE(answerBody(answer), expectedBody);
    // A missing header reads as an empty array, which is how the rows without a length are
    // checked.
    QCOMPARE(answerHeader(answer, "Content-Length"),
             withLength ? QByteArray::number(expectedBody.size()) : QByteArray());
}

void TestRemoteStream::servesRewrittenUrlsBack()
{
    const QString master = _media.url(u"/media/hls/master.m3u8"_s);
    // Stripping is off so that the segment fetched at the end can be compared with its fixture
    // byte for byte.
    const QString url = streamUrl(master, false);
    const QByteArray answer = fetchUrl(url);
    // Rewritten playlists get this one type. The length is that of the rewritten text, as the
    // longer URLs change it.
    QCOMPARE(answerHeader(answer, "Content-Type"), "application/x-mpegURL"_ba);
    const QString text = QString::fromUtf8(answerBody(answer));
    QCOMPARE(answerHeader(answer, "Content-Length"), QByteArray::number(answerBody(answer).size()));
    // The expectation comes from the same rewriter, so this checks what the proxy passes to it:
    // the source as base for relative URIs, the proxy's base URL and the route's token.
    const QString expected = HlsParser::rewritePlaylist(QString::fromUtf8(_env.fixture(u"hls/master.m3u8"_s)), master,
                                                        _proxy->baseUrl(), url.section(u'/', -1));
    QCOMPARE(text, expected);

    // The best variant's playlist, then its first segment, come back through their "?url=" forms.
    const QString variant = HlsParser::extractVariants(text, url).constFirst().url;
    QVERIFY(variant.startsWith(url + u"?url="));
    const QString media = QString::fromUtf8(answerBody(fetchUrl(variant)));
    QVERIFY2(media.startsWith(u"#EXTM3U"), qPrintable(media));
    const QStringList segments = HlsParser::extractSegmentUrls(media, variant);
    QCOMPARE(segments.size(), 3);
    // Rewritten names count from seg1, so the first one stands for the upstream file seg0.ts
    // fetched below.
    QVERIFY(segments.constFirst().startsWith(url + u"/seg1.ts?url="));
    QCOMPARE(answerBody(fetchUrl(segments.constFirst())), _env.fixture(u"hls/v0/seg0.ts"_s));
    // And the audio rendition's playlist.
    const QString audio = *HlsParser::extractAudioRenditions(text, url).constFirst().uri;
    // The number three in the name shows that the rendition's third segment was rewritten too.
    QVERIFY(answerBody(fetchUrl(audio)).contains("seg3.ts?url="));
}

void TestRemoteStream::passesErrorStatusesWithTheirBodies()
{
    // Everything here but the status says playlist, so the status has to be looked at before any
    // rewriting.
    _media.serveBytes("/gone.m3u8", "#EXTM3U\nnot rewritten\n", "application/vnd.apple.mpegurl", 410);
    const QByteArray answer = fetchUrl(streamUrl(_media.url(u"/gone.m3u8"_s)), "Origin: https://r.test\r\n");
    QVERIFY2(answer.startsWith("HTTP/1.1 410 "), answer.constData());
    QVERIFY(answer.contains("Access-Control-Allow-Origin: https://r.test\r\n"));
    QCOMPARE(answerBody(answer), "#EXTM3U\nnot rewritten\n"_ba);
    // The first line has 8 bytes and the second 14, which makes 22, the upstream length.
    QCOMPARE(answerHeader(answer, "Content-Length"), "22"_ba);

    // An error status of a ranged playlist request passes with its body too.
    const QByteArray ranged = fetchUrl(streamUrl(_media.url(u"/gone.m3u8"_s)), "Range: bytes=0-6\r\n");
    QVERIFY2(ranged.startsWith("HTTP/1.1 410 "), ranged.constData());
    QCOMPARE(answerBody(ranged), "#EXTM3U\nnot rewritten\n"_ba);
}

void TestRemoteStream::rewritesPlaylistsAskedWithRange_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    // The part of the rewritten playlist expected, as start and length; -1 for all of it.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // Requests upstream: one when the name says playlist, two when only the answer's type does.
    QTest::addColumn<int>("upstreamRequests");

    // What ffmpeg, ffprobe and mpv send.
    QTest::newRow("bytes=0- by name") << "/media/hls/v0/index.m3u8"_ba
                                      << "bytes=0-"_ba << 200 << 0 << -1 << 1;
    // The first request carries the range, and its answer reveals a playlist. A part of one cannot
    // be rewritten, so the whole is fetched again.
    QTest::newRow("bytes=0- by type only") << "/typed/variant"_ba
                                           << "bytes=0-"_ba << 200 << 0 << -1 << 2;
    // Seven bytes, the length of "#EXTM3U". The range applies to the rewritten text and not to the
    // upstream file.
    QTest::newRow("a real range") << "/media/hls/v0/index.m3u8"_ba
                                  << "bytes=0-6"_ba << 206 << 0 << 7 << 1;
    // A negative start counts from the end; the slot turns it into a position once the rewritten
    // size is known.
    QTest::newRow("a suffix range") << "/typed/variant"_ba
                                    << "bytes=-20"_ba << 206 << -20 << 20 << 2;
    QTest::newRow("beyond the end") << "/media/hls/v0/index.m3u8"_ba
                                    << "bytes=900000-"_ba << 416 << 0 << 0 << 1;
    // Without a range the first answer is already whole, so one request is enough even when the
    // type alone names the playlist.
    QTest::newRow("no range") << "/typed/variant"_ba << QByteArray() << 200 << 0 << -1 << 1;
}

void TestRemoteStream::rewritesPlaylistsAskedWithRange()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(int, start);
    QFETCH(int, length);
    // An origin that honours Range, and names this playlist by its type alone.
    MediaDoubleRoute typed;
    typed.filePath = _env.fixturePath(u"hls/v0/index.m3u8"_s);
    typed.contentType = "application/vnd.apple.mpegurl";
    _media.setRoute("/typed/variant", typed);

    const QString source = _media.url(QString::fromUtf8(path));
    const QString url = streamUrl(source);
    const QByteArray answer = fetchUrl(url, range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n");
    QVERIFY2(answer.startsWith(QByteArray("HTTP/1.1 " + QByteArray::number(status) + ' ')), answer.constData());
    QCOMPARE(answerHeader(answer, "Content-Type"), "application/x-mpegURL"_ba);
    // The size depends on the proxy's base URL and token, so the expected text is built at run
    // time and not stored in the rows.
    const QByteArray rewritten = HlsParser::rewritePlaylist(QString::fromUtf8(_env.fixture(u"hls/v0/index.m3u8"_s)),
                                                            source, _proxy->baseUrl(), url.section(u'/', -1))
                                     .toUtf8();
    QVERIFY(rewritten.contains("/seg1.ts?url="));
    const QByteArray size = QByteArray::number(rewritten.size());
    // No part can be sent, so the answer has an empty body and gives the size that a client could
    // ask within.
    if (status == 416) {
        QCOMPARE(answerHeader(answer, "Content-Range"), "bytes */" + size);
        QVERIFY(answerBody(answer).isEmpty());
    } else if (status == 206) {
        // With 500 bytes of rewritten text, for example, a start of -20 becomes 480 and the header
        // reads bytes 480-499/500.
        const qsizetype first = start < 0 ? rewritten.size() + start : start;
        QCOMPARE(answerBody(answer), rewritten.mid(first, length));
        QCOMPARE(answerHeader(answer, "Content-Range"),
                 "bytes " + QByteArray::number(first) + '-' + QByteArray::number(first + length - 1) + '/' + size);
    } else {
        QCOMPARE(answerBody(answer), rewritten);
        QCOMPARE(answerHeader(answer, "Content-Length"), size);
        // A range that covers everything, such as bytes=0-, gets a plain 200, so no Content-Range
        // may appear.
        QVERIFY(answerHeader(answer, "Content-Range").isEmpty());
    }
    // The last fetch upstream asked for the whole playlist.
    const QList<MediaDoubleRequest> sent = _media.requestsFor(path);
    QTEST(int(sent.size()), "upstreamRequests");
    QVERIFY(sent.constLast().header("Range").isEmpty());
}

void TestRemoteStream::realClientsPlayProxiedHls_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("playlist");
    // At error level the programs print nothing on success, which the slot relies on when it
    // demands an empty error output.
    const QStringList ffprobe = {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_type"_s, u"-of"_s, u"csv"_s};
    const QStringList ffmpeg = {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-f"_s, u"null"_s, u"-"_s};
    const QStringList mpv = {u"--no-config"_s, u"--really-quiet"_s, u"--vo=null"_s,
                             u"--ao=null"_s,   u"--untimed"_s,      u"--msg-level=all=error"_s};
    // Two playlists and three programs give six rows. The master playlist takes a client through
    // one more level of rewritten URLs.
    for (const QString &playlist : {u"/media/hls/master.m3u8"_s, u"/media/hls/v0/index.m3u8"_s}) {
        const QByteArray name = playlist.contains(u"master") ? QByteArray("master") : QByteArray("media playlist");
        QTest::newRow(QByteArray("ffprobe, " + name).constData()) << u"ffprobe"_s << ffprobe << playlist;
        QTest::newRow(QByteArray("ffmpeg, " + name).constData()) << u"ffmpeg"_s << ffmpeg << playlist;
        QTest::newRow(QByteArray("mpv, " + name).constData()) << u"mpv"_s << mpv << playlist;
    }
}

// Players ask for playlists with "Range: bytes=0-", which the media double honours.
void TestRemoteStream::realClientsPlayProxiedHls()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, playlist);
    const QString url = streamUrl(_media.url(playlist), false);
    // ffmpeg reads its options by position, so the input has to come before the output. mid(3)
    // skips the first three arguments and keeps "-f null -". The other programs take the URL last.
    if (program == u"ffmpeg")
        arguments = QStringList {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, url} + arguments.mid(3);
    else
        arguments.append(url);
    QProcess client;
    client.start(program, arguments);
    // A program that is not installed fails its rows here; they are not skipped.
    QVERIFY2(client.waitForStarted(10000), qPrintable(program + u" does not start"_s));
    // The proxy serves on this thread: the wait turns the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 60000);
    const QByteArray errors = client.readAllStandardError();
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, errors.constData());
    // A player may exit with 0 after an error it recovered from, so its error output is checked as
    // well as its exit code.
    QVERIFY2(errors.trimmed().isEmpty(), errors.constData());
    if (program == u"ffprobe")
        QVERIFY(client.readAllStandardOutput().contains("stream,video"));
    // Every segment came through the proxy, never past it.
    QVERIFY(!_media.requestsFor("/media/hls/v0/seg0.ts").isEmpty());
}

void TestRemoteStream::answersHeadWithoutBody()
{
    // One source is passed on, one is rewritten and one is converted, so the three ways of making
    // a body are covered.
    for (const QString &path : {u"/media/hls/v0/seg0.ts"_s, u"/media/hls/v0/index.m3u8"_s, u"/media/subs/sub.srt"_s}) {
        const QString url = streamUrl(_media.url(path), false);
        const QByteArray full = fetchUrl(url);
        const QByteArray headOnly = fetchUrl(url, {}, "HEAD");
        // Without a body in the full answer, the next comparison would prove nothing.
        QVERIFY(full.size() > answerHead(full).size());
        // HEAD has to give the same head as GET, Content-Length included, even where that length
        // is known only after converting the body.
        QCOMPARE(headOnly, answerHead(full));
    }
}

void TestRemoteStream::refusesUrlsNoRewriteEmitted_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("data") << u"data:text/plain,hello"_s;
    // Port 1 is a placeholder that the slot replaces with the port of a second running server.
    QTest::newRow("other loopback port") << u"http://127.0.0.1:1/admin"_s;
    QTest::newRow("same server, other path") << u"/media/subs/sub.vtt"_s;
    QTest::newRow("empty") << QString();
}

void TestRemoteStream::refusesUrlsNoRewriteEmitted()
{
    QFETCH(QString, wanted);
    // The double's address is known only at run time, so a bare path is completed here.
    if (wanted.startsWith(u'/'))
        wanted = _media.url(wanted);
    RemoteMediaDouble other;
    QVERIFY(other.listen());
    // With a real server behind the URL, a request let through would be recorded there and not
    // just fail to connect.
    if (wanted.contains(u":1/"))
        wanted.replace(u":1/"_s, u':' + QString::number(other.port()) + u'/');
    const QString url = streamUrl(_media.url(u"/media/hls/master.m3u8"_s));
    // A rewrite under another route does not open this one.
    const QString otherRoute = streamUrl(_media.url(u"/media/hls/v0/index.m3u8"_s));
    QVERIFY(fetchUrl(otherRoute).startsWith("HTTP/1.1 200 "));
    // Rewriting the other route's playlist made a request of its own. Clearing it lets the check
    // below demand that nothing was fetched.
    _media.clearRequests();
    // Each call covers one message, and one that does not arrive fails the test. It is therefore
    // set once before the loop and again after the first of the two refusals.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^refused to fetch a URL that no rewrite"_s));
    // Both forms that a rewrite produces, for playlists and for segments, have to be guarded.
    for (const QString &suffix : {u"?url="_s, u"/seg1.ts?url="_s}) {
        const QByteArray answer = fetchUrl(url + suffix + HlsParser::encodeComponent(wanted));
        // The refusal still carries the CORS fields, so a browser-based receiver can read the
        // status.
        QCOMPARE(answer, "HTTP/1.1 403 Forbidden\r\n" + corsAny + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        if (suffix.startsWith(u'?'))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^refused to fetch a URL that no rewrite"_s));
    }
    QVERIFY(_media.requests().isEmpty());
    QVERIFY(other.requests().isEmpty());
    // The route's own source through "?url=" is no stranger.
    QVERIFY(fetchUrl(url + u"?url="_s + HlsParser::encodeComponent(_media.url(u"/media/hls/master.m3u8"_s)))
                .startsWith("HTTP/1.1 200 "));
}

void TestRemoteStream::followsRedirectsWithinLimits_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<QByteArray>("finalLocation");
    QTest::addColumn<int>("status");
    // Five redirects are followed and the sixth is refused, so these two rows pin both sides of
    // the limit.
    QTest::newRow("five hops") << 5 << "/media/hls/v0/index.m3u8"_ba << 200;
    QTest::newRow("six hops") << 6 << "/media/hls/v0/index.m3u8"_ba << 500;
    // One hop is well within the limit, so the scheme alone causes these refusals.
    QTest::newRow("to file:") << 1 << "file:///etc/passwd"_ba << 500;
    QTest::newRow("to data:") << 1 << "data:text/plain,x"_ba << 500;
}

void TestRemoteStream::followsRedirectsWithinLimits()
{
    QFETCH(int, hops);
    QFETCH(QByteArray, finalLocation);
    QFETCH(int, status);
    for (int i = 0; i < hops; ++i) {
        // With two hops, /hop0 leads to /hop1 and that to the final location. The locations are
        // paths without a host, so they have to be resolved against the current URL.
        const QByteArray next = i + 1 == hops ? finalLocation : "/hop" + QByteArray::number(i + 1);
        // Even hops answer 302 and odd ones 307, so both statuses have to be followed.
        _media.redirect("/hop" + QByteArray::number(i), next, i % 2 ? 307 : 302);
    }
    if (status != 200)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^stream failed: (too many redirects|refused redirect)"_s));
    const QByteArray answer = fetchUrl(streamUrl(_media.url(u"/hop0"_s)));
    QVERIFY2(answer.startsWith(QByteArray("HTTP/1.1 " + QByteArray::number(status) + ' ')), answer.constData());
    if (status == 200) {
        // Relative URIs resolve against where the playlist was found.
        QVERIFY(answerBody(answer).contains(
            QByteArray("url=" + HlsParser::encodeComponent(_media.url(u"/media/hls/v0/seg0.ts"_s)).toUtf8())));
    }
}

void TestRemoteStream::refusesRedirectFromHttpsToHttp()
{
    // Makes a certificate for this run in the fixture directory, which needs the openssl program.
    // The address is given as a subject alternative name because the server is reached by IP, and
    // that is what the host check compares.
    QProcess openssl;
    openssl.setWorkingDirectory(_env.fixturePath({}));
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, u"tls.key"_s,
                   u"-out"_s, u"tls.crt"_s});
    QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    const QSslCertificate certificate(_env.fixture(u"tls.crt"_s));
    const QSslKey key(_env.fixture(u"tls.key"_s), QSsl::Rsa);
    RemoteMediaDouble secure;
    QVERIFY(secure.listenTls(certificate, key));
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    // The default configuration holds for the whole process, so a copy is kept to put back at the
    // end.
    const QSslConfiguration original = trusting;
    trusting.addCaCertificate(certificate);
    // Must come before the first fetch, as a TLS connection takes the default configuration when
    // it is set up.
    QSslConfiguration::setDefaultConfiguration(trusting);
    secure.serveBytes("/ok.ts", "secure bytes", "video/mp4");
    secure.redirect("/down", _media.url(u"/media/hls/v0/index.m3u8"_s).toUtf8());
    secure.redirect("/up", "/ok.ts");

    // A redirect that stays on https succeeds first. This shows that the certificate is accepted,
    // so the failure below comes from the downgrade and not from TLS.
    QCOMPARE(answerBody(fetchUrl(streamUrl(secure.url(u"/up"_s)))), "secure bytes"_ba);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^stream failed: refused redirect .* from https to http"_s));
    QVERIFY(fetchUrl(streamUrl(secure.url(u"/down"_s))).startsWith("HTTP/1.1 500 "));
    // The refusal has to come before any request reaches the plain server.
    QVERIFY(_media.requests().isEmpty());
    QSslConfiguration::setDefaultConfiguration(original);
}

void TestRemoteStream::limitsWholeBodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("announced too large") << u"announced"_s;
    QTest::newRow("endless") << u"endless"_s;
    QTest::newRow("too slow") << u"slow"_s;
}

void TestRemoteStream::limitsWholeBodies()
{
    QFETCH(QString, kind);
    ProxySettings settings;
    // The limits are small to keep the test short: 65536 bytes and 300 milliseconds. They apply to
    // bodies that must be collected whole, such as the playlist served here.
    settings.maxWholeBodyBytes = 64 * 1024;
    settings.wholeBodyTimeout = std::chrono::milliseconds(300);
    _env.restartProxy(settings);
    MediaDoubleRoute route;
    route.contentType = "application/vnd.apple.mpegurl";
    route.pattern = "#EXTINF:1,\nsegment.ts\n";
    if (kind == u"announced") {
        // One byte over the limit, 65537, which the announced length gives away before the body is
        // read.
        route.generatedSize = settings.maxWholeBodyBytes + 1;
    } else if (kind == u"endless") {
        // No length is announced, so the limit has to be applied while the bytes arrive.
        route.endless = true;
    } else {
        // 10000 bytes are well within the size limit, but at 1000 a second they take ten seconds,
        // so the time limit has to end it.
        route.generatedSize = 10000;
        route.bytesPerSecond = 1000;
    }
    _media.setRoute("/big.m3u8", route);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(kind == u"announced" ? u"^stream failed: body of 65537 bytes is too large"_s
                                                : kind == u"endless" ? u"^stream failed: body is too large"_s
                                                                     : u"^stream failed: body too slow"_s));
    // The status is still free to choose because nothing is sent to the receiver before the whole
    // body is there.
    QCOMPARE(fetchUrl(streamUrl(_media.url(u"/big.m3u8"_s))),
             "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba);
}

void TestRemoteStream::abortsAnswerThatBreaksOff_data()
{
    QTest::addColumn<bool>("strip");
    QTest::addColumn<bool>("breaks");
    QTest::newRow("length copied, breaks") << false << true;
    QTest::newRow("no length, breaks") << true << true;
    QTest::newRow("complete") << true << false;
}

void TestRemoteStream::abortsAnswerThatBreaksOff()
{
    QFETCH(bool, strip);
    QFETCH(bool, breaks);
    MediaDoubleRoute route;
    route.contentType = "video/mp2t";
    route.pattern = tsPacket(0x100, 'v');
    // 4000 packets of 188 bytes, or 752000 bytes in all.
    route.generatedSize = 188 * 4000;
    // Stripping on, with no length to tell a short body, or off, with the upstream length copied.
    route.breakAfter = breaks ? 188 * 1000 + 50 : -1;
    _media.setRoute("/broken.ts", route);
    if (breaks)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^stream broke off after its answer began"_s));
    const QString url = streamUrl(_media.url(u"/broken.ts"_s), strip);
    // Also reports whether the connection ended in a reset, which the bytes alone do not show.
    const RawHttpClient::Answer answer
        = RawHttpClient::exchangeWithEnding(QUrl(url).port(), RawHttpClient::request(url));
    // A reset may take with it what the receiver had not read yet, the head included.
    QCOMPARE(answer.reset, breaks);
    if (breaks)
        return;
    QVERIFY(answer.bytes.startsWith("HTTP/1.1 200 "));
    // Counts as complete with its full size: the pattern has no DVB table, so stripping removes
    // nothing but still leaves out the length.
    QCOMPARE(answerHeader(answer.bytes, "Content-Length"), strip ? QByteArray() : QByteArray::number(188 * 4000));
    QCOMPARE(answerBody(answer.bytes).size(), 188 * 4000);
}

void TestRemoteStream::keepsQueueBoundedForSlowReader()
{
    MediaDoubleRoute route;
    route.contentType = "video/mp2t";
    // Every second packet is a DVB table, so the filter has work to do while the reader stalls.
    route.pattern = tsPacket(0x100, 'v') + tsPacket(0x11, 's');
    // 512 MiB, far more than socket buffers hold, so a proxy that read on without waiting for its
    // reader would visibly grow.
    route.generatedSize = 512LL * 1024 * 1024;
    _media.setRoute("/large.ts", route);
    const QString problem = _env.checkStalledReaderIsBounded(QUrl(streamUrl(_media.url(u"/large.ts"_s))));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRemoteStream::keepsSecretsOutOfLogs()
{
    // The parameter's name decides, in either case, and not its value: "x=sig" stays. Order and
    // fragment are kept.
    QCOMPARE(redactedUrl(u"http://s.test/api/v1/stream?id=1&token=abc&Key=k&x=sig&ACCESS_TOKEN=t#f"_s),
             u"http://s.test/api/v1/stream?id=1&token=REDACTED&Key=REDACTED&x=sig&ACCESS_TOKEN=REDACTED#f"_s);
    // The value of url is itself an encoded URL. Its own sig parameter is redacted and the rest
    // stays encoded as it was.
    QCOMPARE(redactedUrl(u"http://p/stream/t?url=http%3A%2F%2Fs%2Fa.ts%3Fsig%3Dxyz%26n%3D1"_s),
             u"http://p/stream/t?url=http%3A%2F%2Fs%2Fa.ts%3Fsig%3DREDACTED%26n%3D1"_s);

    capturedLines.clear();
    // Installed on top of Qt Test's handler, which captureMessage goes on calling.
    previousHandler = qInstallMessageHandler(captureMessage);
    // Turns on debug lines too, as those may name URLs that warnings do not.
    QLoggingCategory::setFilterRules(u"reelmonde.proxy.debug=true"_s);
    // Through a redirect, a refused "?url=", a failing upstream and a playlist with tokens in it.
    _media.serveBytes("/tok/index.m3u8", "#EXTM3U\n#EXTINF:1,\nseg.ts?token=SECRET3\n", "application/x-mpegURL");
    _media.redirect("/tok/start", "/tok/index.m3u8?token=SECRET2");
    // Each token has its own number, so a failure shows which step leaked it.
    const QString url = streamUrl(_media.url(u"/tok/start?token=SECRET1&id=4"_s));
    QVERIFY(fetchUrl(url).startsWith("HTTP/1.1 200 "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^refused to fetch .*token=REDACTED"_s));
    // Refused because no rewrite emitted this URL. The warning names it, so the token in it has to
    // be redacted.
    fetchUrl(url + u"?url="_s + HlsParser::encodeComponent(u"http://127.0.0.1:1/x?token=SECRET4"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^stream failed: .*"_s));
    // Registered directly, so it is not refused. The connection to port 1 is expected to fail, and
    // the warning about that may quote the URL.
    fetchUrl(streamUrl(u"http://127.0.0.1:1/y?access_token=SECRET5"_s));
    // Put back before the checks, so that a failing check does not leave this handler or the
    // filter rules behind for later tests.
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
    // Guards against an empty list, with which the loop below would pass without checking
    // anything. Two lines are the expected warnings, so at least one more has to come.
    QVERIFY(capturedLines.size() >= 3);
    for (const QString &line : std::as_const(capturedLines)) {
        QVERIFY2(!line.contains(u"SECRET"), qPrintable(line));
        // Playlist text may carry tokens in its URLs, so no part of a body belongs in the log.
        QVERIFY2(!line.contains(u"#EXTM3U") && !line.contains(u"#EXTINF"), qPrintable(line));
    }
}

void TestRemoteStream::agesOutOldestRewrittenUrls()
{
    // Holds three URLs, so the fourth different one pushes one out.
    RewrittenUrlSet set(3);
    for (const QString &url : {u"a"_s, u"b"_s, u"c"_s})
        set.insert(url);
    // Written again, "a" is the newest; "b" is then the oldest and goes first.
    set.insert(u"a"_s);
    set.insert(u"d"_s);
    // "a" was inserted twice but counts once. The order from oldest to newest is now c, a, d.
    QCOMPARE(set.size(), 3);
    QVERIFY(set.contains(u"a"_s) && set.contains(u"c"_s) && set.contains(u"d"_s));
    QVERIFY(!set.contains(u"b"_s));

    // The set lives with the route: once clean-up drops the route, its URLs are gone with it.
    const QString url = streamUrl(_media.url(u"/media/hls/v0/index.m3u8"_s));
    // Fetching the playlist is what records the segment's URL in the route's set.
    const QString segment
        = HlsParser::extractSegmentUrls(QString::fromUtf8(answerBody(fetchUrl(url))), url).constFirst();
    const QString kept = streamUrl(_media.url(u"/media/hls/v1/index.m3u8"_s));
    // Takes the token of the route to keep; the first route is dropped.
    _proxy->cleanupPreviousMedia(kept.section(u'/', -1));
    // 404 and not 403: the route itself is gone, so the URL is not even compared with a set.
    QVERIFY(fetchUrl(segment).startsWith("HTTP/1.1 404 "));
}

REELMONDE_GUILESS_TEST_CASE(TestRemoteStream)
#include "test_remote_stream.moc"
