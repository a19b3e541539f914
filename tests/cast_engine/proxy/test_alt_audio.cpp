/*
 * Checks how a master playlist with separate audio becomes muxed transport stream segments, from
 * planning to the bytes a client receives. The media double serves playlists and segments, the
 * planner pairs each video segment with an audio one, and the renderer and muxer turn that plan
 * into what the proxy's routes answer. Some tests call the planner, renderer or muxer directly,
 * others register a route and fetch it as a client would. Each test gets a fresh proxy and an
 * empty request record, so the request counts also prove what was not fetched. The stream checks
 * need ffprobe and ffmpeg on the path.
 */
#include "cast_engine/core/hls/hls_alt_audio_error.h"
#include "cast_engine/core/hls/hls_alt_audio_handler.h"
#include "cast_engine/core/hls/hls_alt_audio_planner.h"
#include "cast_engine/core/hls/hls_alt_audio_playlist_renderer.h"
#include "cast_engine/core/hls/hls_alt_audio_segment_muxer.h"
#include "cast_engine/core/hls/hls_stream_handler.h"
#include "cast_engine/core/proxy/media_proxy.h"
#include "cast_engine/core/proxy/upstream_fetcher.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/cast/remote_media_double.h"
#include "proxy_test_support.h"
#include "stream_test_environment.h"
#include "support/test_case.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// The elementary streams ffprobe finds in `bytes`, as "id codec" sorted.
QStringList probeStreams(const QByteArray &bytes)
{
    // Failures come back as a one-entry list that cannot equal the expected streams, so the
    // caller's comparison shows the reason. The directory removes the file when the function
    // returns.
    QTemporaryDir directory;
    const QString path = directory.filePath(u"probe.ts"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {u"cannot write"_s};
    // QFile buffers its writes, so the file has to be closed before another process can read all
    // of it.
    file.close();
    QProcess probe;
    probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_streams"_s, u"-of"_s, u"json"_s, path});
    if (!probe.waitForFinished(30000))
        return {u"ffprobe hangs"_s};
    QStringList streams;
    const QJsonArray found = QJsonDocument::fromJson(probe.readAllStandardOutput()).object()[u"streams"_s].toArray();
    // The order in which ffprobe lists the streams does not matter to the callers, hence the sort
    // below.
    for (const QJsonValue &stream : found)
        streams.append(stream[u"id"_s].toString() + u' ' + stream[u"codec_name"_s].toString());
    streams.sort();
    return streams;
}

// The error of a planning that fails; QCoro::waitFor cannot carry an exception out of its loop.
QCoro::Task<QString> planningError(QCoro::Task<std::optional<HlsAltAudioPlan>> planning)
{
    try {
        co_await planning;
        co_return u"planning did not fail"_s;
    } catch (const HlsAltAudioError &error) {
        co_return error.message();
    }
}

// ffprobe gives the id of a transport stream's elementary stream as its PID in hexadecimal. The
// ids sort video before audio, as `probeStreams` does.
const QStringList muxedStreams = {u"0x100 h264"_s, u"0x101 aac"_s};

} // namespace

class TestAltAudio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString problem = _env.prepare();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void init()
    {
        // Tokens registered by an earlier test vanish with its proxy. The record is cleared last,
        // so each count in a test starts at zero.
        _env.restartProxy();
        _media.clearRequests();
    }

    void cleanup() { _proxy.reset(); }

    // Two variants of one audio group and two renditions of it, the second the default one; an audio
    // list shorter than the video list, and a video list with fewer EXTINF than segments.
    void plansBestVariantAndDefaultRendition()
    {
        _media.serveBytes("/two/master.m3u8",
                          "#EXTM3U\n"
                          "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"one\",URI=\"a1.m3u8\"\n"
                          "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"two\",DEFAULT=YES,URI=\"a2.m3u8\"\n"
                          "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"other\",NAME=\"x\",DEFAULT=YES,URI=\"x.m3u8\"\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=2000000,AUDIO=\"aud\"\nlow.m3u8\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=5000000,AUDIO=\"aud\"\nhigh.m3u8\n");
        // The third EXTINF has no number, and its segment is expected to last 6.0 s. The longest
        // duration, 6.006, is rounded up to the target duration of 7.
        _media.serveBytes("/two/high.m3u8",
                          "#EXTM3U\n#EXTINF:5.005,\nv0.ts\n#EXTINF:6.006,\nv1.ts\n#EXTINF:,\nv2.ts\n#EXT-X-ENDLIST\n");
        // Two audio segments face three video segments: v0 pairs with a0, v1 with a1, and v2 with
        // a1 again, the last one there is.
        _media.serveBytes("/two/a2.m3u8", "#EXTM3U\n#EXTINF:6,\na0.ts\n#EXTINF:6,\na1.ts\n#EXT-X-ENDLIST\n");
        const std::optional<HlsAltAudioPlan> plan = planOf(u"/two/master.m3u8"_s);
        QVERIFY(plan);
        QCOMPARE(plan->bandwidth, 5000000);
        // No line of this master has CODECS, so the plan carries its fallback value. RESOLUTION
        // has no fallback and stays unset.
        QCOMPARE(plan->codecs, u"avc1.4D4028,mp4a.40.2"_s);
        QCOMPARE(plan->resolution, std::nullopt);
        const auto url = [this](const char *path) { return _media.url(u"/two/"_s + QLatin1String(path)); };
        const QList<HlsAltAudioSegmentPair> expected = {{{url("v0.ts")}, {url("a0.ts")}, 5.005},
                                                        {{url("v1.ts")}, {url("a1.ts")}, 6.006},
                                                        {{url("v2.ts")}, {url("a1.ts")}, 6.0}};
        QCOMPARE(plan->segments, expected);
        // The lower variant and the rendition that is not the default are ruled out from the
        // master alone, without loading their playlists.
        QCOMPARE(_media.requestsFor("/two/low.m3u8").size(), 0);
        QCOMPARE(_media.requestsFor("/two/a1.m3u8").size(), 0);

        // The callback turns a segment's index into its URI, so the renderer needs to know nothing
        // of routes or tokens.
        const QString variant = HlsAltAudioPlaylistRenderer::renderVariant(
            *plan, [](int i) -> QString { return u"s"_s + QString::number(i) + u".ts"_s; });
        QCOMPARE(variant,
                 u"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:7\n"
                 "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:5.005,\ns0.ts\n#EXTINF:6.006,\ns1.ts\n#EXTINF:6.0,\ns2.ts\n"
                 "#EXT-X-ENDLIST\n"_s);
    }

    // CODECS and RESOLUTION come from the chosen variant's own line, whatever lines come first.
    void codecsOfTheChosenVariant_data()
    {
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QString>("codecs");
        QTest::addColumn<std::optional<QString>>("resolution");
        // The path is absolute, so it leads to the same fixture list wherever the master itself is
        // served.
        const QByteArray audio = "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"n\",URI=\"/media/hls/v2/index.m3u8\"\n";
        // Two lines with other values come before the chosen one: an I-frame line and a weaker
        // variant. Values taken from the first match in the text would be avc1.64001f or the hvc1
        // string instead of avc1.64000d. AVERAGE-BANDWIDTH sits next to BANDWIDTH, and only the
        // 400000 may end up in the rendered master.
        QTest::newRow("other lines first") << "#EXTM3U\n" + audio
                + "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=90000,CODECS=\"avc1.64001f\",RESOLUTION=320x180,"
                  "URI=\"iframe.m3u8\"\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=150000,CODECS=\"hvc1.1.6.L93.B0,mp4a.40.5\",RESOLUTION=160x90,"
                  "AUDIO=\"a\"\n/media/hls/v1/index.m3u8\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=400000,AVERAGE-BANDWIDTH=390000,RESOLUTION=320x180,"
                  "CODECS=\"avc1.64000d,mp4a.40.2\",AUDIO=\"a\"\n/media/hls/v0/index.m3u8\n"
                                           << u"avc1.64000d,mp4a.40.2"_s << std::optional<QString>(u"320x180"_s);
        // The weaker variant has both attributes and the chosen one has neither: nothing may be
        // borrowed from a neighbouring line.
        QTest::newRow("none on the chosen line") << "#EXTM3U\n" + audio
                + "#EXT-X-STREAM-INF:BANDWIDTH=150000,CODECS=\"hvc1.1.6.L93.B0\",RESOLUTION=160x90,AUDIO=\"a\"\n"
                  "/media/hls/v1/index.m3u8\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=400000,AUDIO=\"a\"\n/media/hls/v0/index.m3u8\n"
                                                 << u"avc1.4D4028,mp4a.40.2"_s << std::optional<QString>();
    }

    void codecsOfTheChosenVariant()
    {
        QFETCH(QByteArray, master);
        QFETCH(QString, codecs);
        QFETCH(std::optional<QString>, resolution);
        _media.serveBytes("/codecs.m3u8", master);
        const std::optional<HlsAltAudioPlan> plan = planOf(u"/codecs.m3u8"_s);
        QVERIFY(plan);
        QCOMPARE(plan->codecs, codecs);
        QCOMPARE(plan->resolution, resolution);
        // In both rows v0 is listed last and wins by its 400000 against 150000.
        QCOMPARE(plan->segments.first().video.url, _media.url(u"/media/hls/v0/seg0.ts"_s));
        QString expected
            = u"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-INDEPENDENT-SEGMENTS\n#EXT-X-STREAM-INF:BANDWIDTH=400000,"
              "CODECS=\""_s
            + codecs + u'"';
        // An unset resolution leaves the whole attribute out; an empty RESOLUTION would be no
        // valid value.
        if (resolution)
            expected += u",RESOLUTION="_s + *resolution;
        QCOMPARE(HlsAltAudioPlaylistRenderer::renderMaster(*plan, u"http://h/v.m3u8"_s),
                 expected + u"\nhttp://h/v.m3u8\n"_s);
    }

    void noPlan_data()
    {
        QTest::addColumn<QByteArray>("master");
        const QByteArray variant = "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\n/media/hls/v0/index.m3u8\n";
        QTest::newRow("media playlist") << "#EXTM3U\n#EXTINF:2,\nseg.ts\n"_ba;
        // The STREAM-INF line has no URI line after it, so it does not count as a variant.
        QTest::newRow("no variant") << "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=5\n"_ba;
        QTest::newRow("no audio group") << "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n/media/hls/v0/index.m3u8\n"_ba;
        QTest::newRow("rendition without URI")
            << "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"n\"\n" + variant;
        QTest::newRow("rendition of another group")
            << "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"b\",NAME=\"n\",URI=\"/media/hls/v2/index.m3u8\"\n"
                + variant;
        QTest::newRow("variant without segments")
            << "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"n\",URI=\"/media/hls/v2/index.m3u8\"\n"
               "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\n/empty.m3u8\n"_ba;
    }

    void noPlan()
    {
        QFETCH(QByteArray, master);
        _media.serveBytes("/empty.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n");
        _media.serveBytes("/none.m3u8", master);
        // These masters are no error: the planner answers without a plan and does not throw,
        // unlike in `planningFails`.
        QCOMPARE(planOf(u"/none.m3u8"_s), std::nullopt);
    }

    // A failed fetch, an error page, and an audio list without segments fail the planning.
    void planningFails_data()
    {
        QTest::addColumn<QString>("audioUri");
        QTest::addColumn<QString>("message");
        QTest::newRow("audio list empty") << u"/empty.m3u8"_s << u"the audio rendition lists no segment"_s;
        QTest::newRow("error page") << u"/missing.m3u8"_s << u"upstream answered 404"_s;
        // Nothing is expected to listen on port 1. The text of a refused connection comes from the
        // network layer, so this row leaves the message empty and checks only that planning fails.
        QTest::newRow("refused") << u"http://127.0.0.1:1/a.m3u8"_s << u""_s;
    }

    void planningFails()
    {
        QFETCH(QString, audioUri);
        QFETCH(QString, message);
        _media.serveBytes("/empty.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n");
        _media.serveBytes("/fails.m3u8",
                          "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"" + audioUri.toUtf8()
                              + "\"\n#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\n/media/hls/v0/index.m3u8\n");
        const HlsAltAudioPlanner planner(fetcher());
        auto failing = planningError(planner.plan(_media.url(u"/fails.m3u8"_s)));
        const QString error = QCoro::waitFor(failing);
        // Each string starts with an empty one, so the second condition is what makes the
        // "refused" row fail when no error was thrown.
        QVERIFY2(error.startsWith(message) && error != u"planning did not fail", qPrintable(error));
        // The registration yields nothing and registers nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^alternate-audio planning failed:"_s));
        // The error that the planner throws stops here: the registration turns it into the warning
        // and an empty result. An expected message that never comes would fail the test too.
        auto registering = HlsAltAudioHandler::registerAltAudioMuxed(*_proxy, _media.url(u"/fails.m3u8"_s));
        QCOMPARE(QCoro::waitFor(registering), std::nullopt);
    }

    // Byte ranges of either playlist are fetched as ranges; a server that ignores "Range" still gives
    // only the segment's part.
    void fetchesByteRanges()
    {
        const QByteArray file = _env.fixture(u"single/index.ts"_s);
        _media.serveBytes("/range/master.m3u8",
                          "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"a.m3u8\"\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\nv.m3u8\n");
        // The tag reads length@offset: 376@188 covers bytes 188 to 563, the second and third
        // 188-byte packets of the file. An HTTP range names its last byte, hence 188 + 376 - 1 =
        // 563 in the header below.
        _media.serveBytes("/range/v.m3u8", "#EXTM3U\n#EXTINF:2,\n#EXT-X-BYTERANGE:376@188\n/media/single/index.ts\n");
        _media.serveBytes("/range/a.m3u8", "#EXTM3U\n#EXTINF:2,\n#EXT-X-BYTERANGE:188@0\nwhole.ts\n");
        // 1000 bytes are on offer and the segment covers the first 188, so an uncut answer would
        // show in the comparison.
        _media.serveBytes("/range/whole.ts", file.first(1000));
        const std::optional<HlsAltAudioPlan> plan = planOf(u"/range/master.m3u8"_s);
        QVERIFY(plan);
        const HlsAltAudioPlanner planner(fetcher());
        auto video = planner.fetchSegment(plan->segments.first().video);
        QCOMPARE(QCoro::waitFor(video), file.sliced(188, 376));
        QCOMPARE(_media.requestsFor("/media/single/index.ts").last().header("Range"), "bytes=188-563"_ba);
        auto audio = planner.fetchSegment(plan->segments.first().audio);
        QCOMPARE(QCoro::waitFor(audio), file.first(188));
    }

    void muxerRangeError()
    {
        HlsAltAudioPlan plan;
        // Three empty pairs make 0 to 2 the valid indexes and 3 the first one outside. They hold
        // no URL, so this test rests on the index check alone.
        plan.segments.resize(3);
        const HlsAltAudioSegmentMuxer muxer {HlsAltAudioPlanner(fetcher())};
        try {
            // The result is not awaited, so the error has to come out of the call itself.
            muxer.muxSegment(plan, 3);
            QFAIL("no range error");
        } catch (const HlsAltAudioError &error) {
            QCOMPARE(error.message(), u"segmentIndex 3 out of range (0..2)"_s);
        }
    }

    void durationsInShortestForm_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // A whole number keeps one decimal place; other values get just the digits needed to tell
        // them apart, so 5.005 does not become 5.00500.
        QTest::newRow("whole") << 6.0 << u"6.0"_s;
        QTest::newRow("three places") << 5.005 << u"5.005"_s;
        QTest::newRow("tenth") << 0.1 << u"0.1"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        // The number is written out in full, as a playlist duration has no exponent form.
        QTest::newRow("large") << 1e21 << u"1000000000000000000000.0"_s;
    }

    void durationsInShortestForm()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(HlsAltAudioPlaylistRenderer::formatDuration(seconds), text);
    }

    void targetDurationOfNoDurations()
    {
        HlsAltAudioPlan plan;
        // The URI callback is empty, and calling an empty std::function throws, so a plan without
        // segments must not use it. With no duration to go by, the target is 6.
        QVERIFY(HlsAltAudioPlaylistRenderer::renderVariant(plan, {}).contains(u"#EXT-X-TARGETDURATION:6\n"_s));
        // One segment of zero length gives the same 6, so the target duration does not become 0.
        plan.segments = {{{}, {}, 0.0}};
        QVERIFY(HlsAltAudioPlaylistRenderer::renderVariant(plan, [](int) {
                    return u"x"_s;
                }).contains(u"#EXT-X-TARGETDURATION:6\n"_s));
    }

    // The fixture master: two video-only variants and the default audio rendition.
    void servesTheRoute()
    {
        // Registering already runs the planning, so the playlists are read from the double before
        // any client asks for the master.
        auto registering = HlsAltAudioHandler::registerAltAudioMuxed(*_proxy, _media.url(u"/media/hls/master.m3u8"_s));
        const std::optional<QString> master = QCoro::waitFor(registering);
        QVERIFY(master);
        // Group 1 is everything up to and including the token. The variant and segment URLs below
        // are built from it, which ties all three kinds of answer to one registration.
        const QRegularExpressionMatch url
            = QRegularExpression(u"^(http://127\\.0\\.0\\.1:\\d+/alt-audio/([a-z0-9]{16}))/master\\.m3u8$"_s)
                  .match(*master);
        QVERIFY2(url.hasMatch(), qPrintable(*master));
        const QString base = url.captured(1);

        const QByteArray masterAnswer = fetchUrl(*master);
        QVERIFY(masterAnswer.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(answerHeader(masterAnswer, "Content-Type"), "application/x-mpegURL"_ba);
        QCOMPARE(answerHeader(masterAnswer, "Access-Control-Allow-Origin"), "*"_ba);
        const QByteArray masterText = answerBody(masterAnswer);
        QCOMPARE(answerHeader(masterAnswer, "Content-Length"), QByteArray::number(masterText.size()));
        // The pattern is anchored at both ends, so the master holds exactly one variant and no
        // separate audio rendition: a player sees one stream with both inside.
        QVERIFY2(QRegularExpression(u"^#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-INDEPENDENT-SEGMENTS\n"
                                    "#EXT-X-STREAM-INF:BANDWIDTH=\\d+,CODECS=\"[^\"]+\",RESOLUTION=320x180\n"_s
                                    + QRegularExpression::escape(base) + u"/variant.m3u8\n$"_s)
                     .match(QString::fromUtf8(masterText))
                     .hasMatch(),
                 masterText.constData());

        const QByteArray variantAnswer = fetchUrl(base + u"/variant.m3u8"_s);
        QCOMPARE(answerHeader(variantAnswer, "Content-Type"), "application/x-mpegURL"_ba);
        QCOMPARE(answerHeader(variantAnswer, "Access-Control-Allow-Origin"), "*"_ba);
        const QString variantText = QString::fromUtf8(answerBody(variantAnswer));
        QVERIFY(
            variantText.startsWith(u"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:"_s));
        QVERIFY(variantText.contains(u",\n"_s + base + u"/seg0.ts\n"_s));
        // ENDLIST directly after seg2 shows that the list ends with the third segment, matching
        // the fixture's three.
        QVERIFY(variantText.contains(u",\n"_s + base + u"/seg2.ts\n#EXT-X-ENDLIST\n"_s));
        QVERIFY(!variantText.contains(u"seg3.ts"_s));

        // The request asks for a part and still gets 200 with the whole segment: the route does
        // not serve ranges of what it muxes.
        const QByteArray segment = fetchUrl(base + u"/seg0.ts"_s, "Range: bytes=100-\r\n");
        QVERIFY(segment.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(answerHeader(segment, "Content-Type"), "video/mp2t"_ba);
        QCOMPARE(answerHeader(segment, "Access-Control-Allow-Origin"), "*"_ba);
        const QByteArray bytes = answerBody(segment);
        QCOMPARE(answerHeader(segment, "Content-Length"), QByteArray::number(bytes.size()));
        // A transport stream consists of 188-byte packets, so a remainder would mean a truncated
        // packet.
        QCOMPARE(bytes.size() % 188, 0);
        QCOMPARE(probeStreams(bytes), muxedStreams);
        // One client request costs one fetch of the video and one of the audio segment. The weaker
        // variant's playlist was never read, not even during registration.
        QCOMPARE(_media.requestsFor("/media/hls/v0/seg0.ts").size(), 1);
        QCOMPARE(_media.requestsFor("/media/hls/v2/seg0.ts").size(), 1);
        QCOMPARE(_media.requestsFor("/media/hls/v1/index.m3u8").size(), 0);

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(u"^alt-audio segment 3 failed: segmentIndex 3 out of range \\(0\\.\\.2\\)"_s));
        // The path is well formed but the plan has only segments 0 to 2, so this counts as a
        // failed segment, a 502, and not as an unknown address.
        QCOMPARE(fetchUrl(base + u"/seg3.ts"_s),
                 "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba);
        const QByteArray tokenOnly = fetchUrl(base);
        QVERIFY(tokenOnly.startsWith("HTTP/1.1 404 "));
        // An address with nothing after the token is turned down without the CORS header. The
        // addresses below have a further part and get a 404 that carries it.
        QCOMPARE(answerHeader(tokenOnly, "Access-Control-Allow-Origin"), QByteArray());
        // A list of strings, not of string builders that would refer to destroyed temporaries.
        const QStringList others {base + u"/seg0.mp4"_s, base + u"/seg.ts"_s,
                                  _proxy->baseUrl() + u"/alt-audio/aaaaaaaaaaaaaaaa/master.m3u8"_s};
        // In turn: a wrong extension, a segment without a number, and a well-formed token that was
        // never registered.
        for (const QString &other : others) {
            const QByteArray answer = fetchUrl(other);
            QVERIFY2(answer.startsWith("HTTP/1.1 404 "), qPrintable(other));
            QCOMPARE(answerHeader(answer, "Access-Control-Allow-Origin"), "*"_ba);
        }
    }

    // A pair whose segment fails answers 502.
    void failedPairAnswers502()
    {
        _media.serveBytes("/gap/master.m3u8",
                          "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"/media/hls/v2/index.m3u8\"\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\nv.m3u8\n");
        // Planning reads only playlists, so the registration succeeds although the segment does
        // not exist. The 404 first shows when the pair is fetched for a client.
        _media.serveBytes("/gap/v.m3u8", "#EXTM3U\n#EXTINF:2,\nmissing.ts\n");
        auto registering = HlsAltAudioHandler::registerAltAudioMuxed(*_proxy, _media.url(u"/gap/master.m3u8"_s));
        const std::optional<QString> master = QCoro::waitFor(registering);
        QVERIFY(master);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^alt-audio segment 0 failed: upstream answered 404"_s));
        // "master.m3u8" has 11 characters; cutting them off leaves the base address with its
        // closing slash.
        const QString segment = master->chopped(11) + u"seg0.ts"_s;
        QVERIFY(fetchUrl(segment).startsWith("HTTP/1.1 502 "));
    }

    // A segment is held whole up to 64 MiB, beyond the playlists' limit; a larger one fails its pair.
    void capsSegmentsAt64MiB()
    {
        MediaDoubleRoute large;
        large.pattern = tsPacket(0x100, 'v');
        // Dividing and multiplying again rounds down to whole packets: 20971520 / 188 is 111550,
        // which makes 20971400 bytes.
        large.generatedSize = 20 * 1024 * 1024 / 188 * 188;
        _media.setRoute("/cap/large.ts", large);
        MediaDoubleRoute tooLarge = large;
        // Just 188 bytes above the limit, so the test notices a cap that is set even slightly too
        // high. Taking the planner's constant keeps it in step when the limit changes.
        tooLarge.generatedSize = HlsAltAudioPlanner::maxSegmentBytes + 188;
        _media.setRoute("/cap/too-large.ts", tooLarge);
        _media.serveBytes("/cap/master.m3u8",
                          "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"/media/hls/v2/index.m3u8\"\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\nv.m3u8\n");
        _media.serveBytes("/cap/v.m3u8", "#EXTM3U\n#EXTINF:2,\nlarge.ts\n#EXTINF:2,\ntoo-large.ts\n");
        auto registering = HlsAltAudioHandler::registerAltAudioMuxed(*_proxy, _media.url(u"/cap/master.m3u8"_s));
        const std::optional<QString> master = QCoro::waitFor(registering);
        QVERIFY(master);
        const QString base = master->chopped(11);
        // 20 MiB is fetched whole (the video holds no PAT, so the output carries the audio alone).
        const QByteArray first = fetchUrl(base + u"seg0.ts"_s);
        QVERIFY(first.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(_media.requestsFor("/cap/large.ts").size(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^alt-audio segment 1 failed: .*too large"_s));
        // The oversized segment costs only its own pair: the plan and the segment before it stay
        // usable.
        QVERIFY(fetchUrl(base + u"seg1.ts"_s).startsWith("HTTP/1.1 502 "));
    }

    // "/ts-stream/" of a master with alternate audio streams its muxed segments one after the other.
    void tsStreamMuxesAlternateAudio()
    {
        const QByteArray answer
            = fetchUrl(HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/media/hls/master.m3u8"_s)));
        // The same master as in `servesTheRoute`, but as one continuous answer: the client sees no
        // playlist, only the segments joined together.
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(answerHeader(answer, "Content-Type"), "video/mp2t"_ba);
        const QByteArray body = chunkedBody(answer);
        QCOMPARE(body.size() % 188, 0);
        QCOMPARE(probeStreams(body), muxedStreams);
        // Each audio segment is fetched once, so none was skipped, and none was loaded again for
        // the next segment.
        for (int i = 0; i < 3; ++i) {
            const QByteArray path = "/media/hls/v2/seg" + QByteArray::number(i) + ".ts";
            QCOMPARE(_media.requestsFor(path).size(), 1);
        }
    }

    // A source whose 6-s segments each hold about 9 MB of video: the stream interleaves the audio with
    // it, so ffprobe's default probe finds the audio's parameters, and counts continuity across the
    // segments, so a full decode reads it as one clean stream.
    void tsStreamOfLargeSegmentsPlaysClean()
    {
        QString error;
        // The empty relative path stands for the fixture directory itself, which the double serves
        // under "/media/". That is why the new files can be reached at "/media/long/".
        QVERIFY2(MediaFixtures::makeLongHls(_env.fixturePath(QString()), &error), qPrintable(error));
        const QString url = HlsStreamHandler::registerHlsAsStream(*_proxy, _media.url(u"/media/long/master.m3u8"_s));

        QProcess probe;
        probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_streams"_s, u"-of"_s, u"json"_s, url});
        // The proxy answers on this thread: the waits turn its event loop.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 60000);
        QCOMPARE(probe.exitCode(), 0);
        // Stays empty when ffprobe finds no audio stream, and then the codec check below fails.
        QJsonObject audio;
        for (const QJsonValue &stream :
             QJsonDocument::fromJson(probe.readAllStandardOutput()).object()[u"streams"_s].toArray()) {
            if (stream[u"codec_type"_s] == u"audio"_s)
                audio = stream.toObject();
        }
        QCOMPARE(audio[u"codec_name"_s].toString(), u"aac"_s);
        // ffprobe can only give the rate and the channels once it has met audio packets within the
        // part it probes. Audio placed after 9 MB of video would come too late for that.
        QCOMPARE(audio[u"sample_rate"_s].toString(), u"48000"_s);
        QCOMPARE(audio[u"channels"_s].toInt(), 2);

        QProcess decode;
        decode.start(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, url, u"-f"_s, u"null"_s, u"-"_s});
        QTRY_VERIFY_WITH_TIMEOUT(decode.state() == QProcess::NotRunning, 120000);
        QCOMPARE(decode.exitCode(), 0);
        // ffmpeg may report damaged data and still exit with 0. With the log level at "error", an
        // empty error output is the stronger proof of a clean stream.
        QCOMPARE(decode.readAllStandardError(), QByteArray());
        // The decode read every segment of the source.
        QVERIFY(!_media.requestsFor("/media/long/v0/seg7.ts").isEmpty());
    }

private:
    // Made anew on each call, because `init` replaces the proxy and with it the upstream client
    // and the settings.
    UpstreamFetcher fetcher() const { return UpstreamFetcher(*_proxy->upstreamClient(), _proxy->settings()); }

    std::optional<HlsAltAudioPlan> planOf(const QString &path)
    {
        // The planner is a local that outlives the wait, so the coroutine can use it until it is
        // done. Only for masters whose planning does not throw; the failing ones go through
        // `planningError`.
        const HlsAltAudioPlanner planner(fetcher());
        auto planning = planner.plan(_media.url(path));
        return QCoro::waitFor(planning);
    }

    StreamTestEnvironment _env;
    // Both references are bound to members of `_env`, so `_env` has to be declared before them.
    // `_proxy` refers to the owning pointer, not to the proxy, and so follows each restart.
    RemoteMediaDouble &_media = _env.media;
    std::unique_ptr<MediaProxy> &_proxy = _env.proxy;
};

REELMONDE_GUILESS_TEST_CASE(TestAltAudio)
#include "test_alt_audio.moc"
