/*
 * Checks HlsParser, whose functions are called statically and turn playlist text into rewritten
 * text, absolute URLs or lists of variants, renditions and segments. Most tests are tables: a
 * _data slot fills the rows, and the slot of the same name fetches a row, makes one call and
 * compares the result with the expected column. The rewriting and extraction tests share two
 * rules, that a reference is resolved against the playlist's own URL and that a media URI counts
 * only when an EXTINF tag announced it. The last test does the same work on a playlist of 10000
 * segments.
 */
#include "cast_engine/core/hls/hls_parser.h"
#include "support/test_case.h"

#include <QRegularExpression>
#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

// Has no slash at the end; the expected URLs continue it with /stream/ and the token.
const QString proxyBase = u"http://192.168.1.5:40000"_s;

} // namespace

// Qt Test pairs each table with its test by name, so a slot and its _data partner must be renamed
// together.
class TestHlsParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pattern matches every message, so a row fails even if the result is right but the parser
    // warned. Qt drops this setting after each test function, so it has to be made in init() and
    // not once for the class.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void rewritesPlaylists_data();
    void rewritesPlaylists();
    void reportsEmittedUrls();
    void resolvesUrls_data();
    void resolvesUrls();
    void encodesComponents();
    void recognisesMasters_data();
    void recognisesMasters();
    void extractsVariants_data();
    void extractsVariants();
    void extractsAudioRenditions_data();
    void extractsAudioRenditions();
    void extractsSegments_data();
    void extractsSegments();
    void rewritesLargePlaylistQuickly();
};

// Two forms of proxy URL are expected. A segment gets a numbered name, as in
// /stream/tok/seg1.ts?url=..., while keys, maps, renditions and variant playlists get
// /stream/tok?url=... without one. The original address, made absolute and percent-encoded, is the
// url parameter in both. Lines that are not rewritten keep their \r\n, but a rewritten segment
// line ends in \n alone.
void TestHlsParser::rewritesPlaylists_data()
{
    QTest::addColumn<QString>("playlistUrl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Windows line ends; attribute URIs, a byte range and a key between EXTINF and URI; tags that end
    // the URI expectation; a URI line without EXTINF.
    QTest::newRow("media playlist") << u"http://origin.test:8096/v/index.m3u8"_s
                                    << u"#EXTM3U\r\n"
                                       "#EXT-X-VERSION:3\r\n"
                                       "#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\",IV=0x1\r\n"
                                       "#EXT-X-MAP:URI=\"init.mp4\"\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "seg1.ts\r\n"
                                       "\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-BYTERANGE:1000@0\r\n"
                                       "seg2.ts\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-KEY:METHOD=AES-128,URI=\"k2.bin\"\r\n"
                                       "/abs/seg3.ts\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-DISCONTINUITY\r\n"
                                       "//cdn.test/seg4.ts\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-PROGRAM-DATE-TIME:2024-01-01T00:00:00Z\r\n"
                                       "../up/seg5.ts\r\n"
                                       "loose.ts\r\n"
                                       "#EXT-X-ENDLIST\r\n"_s
                                    << u"#EXTM3U\r\n"
                                       "#EXT-X-VERSION:3\r\n"
                                       "#EXT-X-KEY:METHOD=AES-128,URI=\"http://192.168.1.5:40000/stream/tok"
                                       "?url=http%3A%2F%2Forigin.test%3A8096%2Fv%2Fkey.bin\",IV=0x1\r\n"
                                       "#EXT-X-MAP:URI=\"http://192.168.1.5:40000/stream/tok"
                                       "?url=http%3A%2F%2Forigin.test%3A8096%2Fv%2Finit.mp4\"\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "http://192.168.1.5:40000/stream/tok/seg1.ts"
                                       "?url=http%3A%2F%2Forigin.test%3A8096%2Fv%2Fseg1.ts\n"
                                       "\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-BYTERANGE:1000@0\r\n"
                                       "http://192.168.1.5:40000/stream/tok/seg2.ts"
                                       "?url=http%3A%2F%2Forigin.test%3A8096%2Fv%2Fseg2.ts\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-KEY:METHOD=AES-128,URI=\"http://192.168.1.5:40000/stream/tok"
                                       "?url=http%3A%2F%2Forigin.test%3A8096%2Fv%2Fk2.bin\"\r\n"
                                       "http://192.168.1.5:40000/stream/tok/seg3.ts"
                                       "?url=http%3A%2F%2Forigin.test%3A8096%2Fabs%2Fseg3.ts\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-DISCONTINUITY\r\n"
                                       "//cdn.test/seg4.ts\r\n"
                                       "#EXTINF:2.0,\r\n"
                                       "#EXT-X-PROGRAM-DATE-TIME:2024-01-01T00:00:00Z\r\n"
                                       "../up/seg5.ts\r\n"
                                       "loose.ts\r\n"
                                       "#EXT-X-ENDLIST\r\n"_s;

    // The number in the segment name is a running count and owes nothing to the source name: a.ts,
    // b.ts and c.ts become seg1.ts, seg2.ts and seg3.ts. Spaces around a URI are trimmed, and its
    // own query is encoded into the url parameter, so ?token=x&y=1 becomes %3Ftoken%3Dx%26y%3D1
    // and cannot be mistaken for parameters of the proxy.
    QTest::newRow("segment references")
        << u"https://origin.test/v/index.m3u8"_s
        << u"#EXTM3U\n#EXTINF:1,\n//cdn.test/a.ts\n#EXTINF:1,\n../b.ts\n#EXTINF:1,\n"
           "  https://other.test/c.ts?token=x&y=1  \n"_s
        << u"#EXTM3U\n#EXTINF:1,\n"
           "http://192.168.1.5:40000/stream/tok/seg1.ts?url=https%3A%2F%2Fcdn.test%2Fa.ts\n"
           "#EXTINF:1,\n"
           "http://192.168.1.5:40000/stream/tok/seg2.ts?url=https%3A%2F%2Forigin.test%2Fb.ts\n"
           "#EXTINF:1,\n"
           "http://192.168.1.5:40000/stream/tok/seg3.ts"
           "?url=https%3A%2F%2Fother.test%2Fc.ts%3Ftoken%3Dx%26y%3D1\n"_s;

    // Variants, renditions and I-frame playlists take the other form; only the first URI attribute of a
    // line is rewritten; every other attribute stays as written.
    QTest::newRow("master playlist")
        << u"http://origin.test/hls/master.m3u8"_s
        << u"#EXTM3U\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",DEFAULT=YES,URI=\"audio/"
           "en.m3u8\",LANGUAGE=\"en\"\n"
           "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Español\",URI=\"subs/es.m3u8\",FORCED=NO\n"
           "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",INSTREAM-ID=\"CC1\"\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=800000,AUDIO=\"aud\"\n"
           "low/index.m3u8\n"
           "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=100000,URI=\"iframe.m3u8\"\n"
           "#EXT-X-SESSION-KEY:METHOD=AES-128,URI=\"k.bin\",URI=\"second.bin\"\n"_s
        << u"#EXTM3U\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",DEFAULT=YES,"
           "URI=\"http://192.168.1.5:40000/stream/tok?url=http%3A%2F%2Forigin.test%2Fhls%2Faudio%2Fen.m3u8\","
           "LANGUAGE=\"en\"\n"
           "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Español\","
           "URI=\"http://192.168.1.5:40000/stream/tok?url=http%3A%2F%2Forigin.test%2Fhls%2Fsubs%2Fes.m3u8\",FORCED=NO\n"
           "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",INSTREAM-ID=\"CC1\"\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=800000,AUDIO=\"aud\"\n"
           "http://192.168.1.5:40000/stream/tok?url=http%3A%2F%2Forigin.test%2Fhls%2Flow%2Findex.m3u8\n"
           "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=100000,"
           "URI=\"http://192.168.1.5:40000/stream/tok?url=http%3A%2F%2Forigin.test%2Fhls%2Fiframe.m3u8\"\n"
           "#EXT-X-SESSION-KEY:METHOD=AES-128,"
           "URI=\"http://192.168.1.5:40000/stream/tok?url=http%3A%2F%2Forigin.test%2Fhls%2Fk.bin\",URI=\"second.bin\"\n"_s;
}

void TestHlsParser::rewritesPlaylists()
{
    QFETCH(QString, playlistUrl);
    QFETCH(QString, text);
    // QTEST compares with the column named in its second argument. The list of emitted URLs is an
    // optional argument and is left out here.
    QTEST(HlsParser::rewritePlaylist(text, playlistUrl, proxyBase, u"tok"_s), "expected");
}

// The list receives the absolute source addresses, not the proxy URLs, in the order in which they
// were rewritten and with the key included. loose.ts has no EXTINF of its own, so it is neither
// rewritten nor listed. Port 81 has to survive the resolving.
void TestHlsParser::reportsEmittedUrls()
{
    QStringList emitted;
    HlsParser::rewritePlaylist(u"#EXTM3U\n#EXT-X-KEY:URI=\"k.bin\"\n#EXTINF:1,\na.ts\nloose.ts\n#EXTINF:1,\n/b.ts\n"_s,
                               u"http://origin.test:81/v/index.m3u8"_s, proxyBase, u"tok"_s, &emitted);
    QCOMPARE(emitted,
             QStringList({u"http://origin.test:81/v/k.bin"_s, u"http://origin.test:81/v/a.ts"_s,
                          u"http://origin.test:81/b.ts"_s}));
}

void TestHlsParser::resolvesUrls_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // The base has a port, two directories and a query, so each row shows which of them a
    // reference inherits. The token in the query is inherited by none.
    const QString base = u"https://origin.test:8443/a/b/index.m3u8?token=s"_s;
    QTest::newRow("absolute http") << u"http://x.test/s.ts"_s << base << u"http://x.test/s.ts"_s;
    QTest::newRow("absolute https") << u"https://x.test/s.ts"_s << base << u"https://x.test/s.ts"_s;
    // Only the scheme is taken over here; port 8443 belongs to the base's host and must not move
    // to the other one.
    QTest::newRow("scheme-relative") << u"//cdn.test/s.ts"_s << base << u"https://cdn.test/s.ts"_s;
    QTest::newRow("root, other port") << u"/s.ts?x=1"_s << base << u"https://origin.test:8443/s.ts?x=1"_s;
    // Port 80 is the default for http and disappears from the result, unlike 8443 in the row
    // above.
    QTest::newRow("root, default port named")
        << u"/s.ts"_s << u"http://origin.test:80/a/index.m3u8"_s << u"http://origin.test/s.ts"_s;
    // The brackets have to stay, or the colons of the address could not be told from the one
    // before the port.
    QTest::newRow("root, IPv6 host") << u"/s.ts"_s << u"http://[::1]:8080/a/index.m3u8"_s
                                     << u"http://[::1]:8080/s.ts"_s;
    QTest::newRow("relative") << u"c/s.ts"_s << base << u"https://origin.test:8443/a/b/c/s.ts"_s;
    QTest::newRow("parent") << u"../s.ts"_s << base << u"https://origin.test:8443/a/s.ts"_s;
    // Two steps up use the directories b and a, and the third has nothing left to remove, so the
    // result stays at the root.
    QTest::newRow("above the root") << u"../../../s.ts"_s << base << u"https://origin.test:8443/s.ts"_s;
    // A bare query keeps the base's path with its file name and replaces the old query as a whole.
    QTest::newRow("query only") << u"?part=2"_s << base << u"https://origin.test:8443/a/b/index.m3u8?part=2"_s;
    // A reference that has a scheme of its own comes back unchanged, whether or not that scheme is
    // http.
    QTest::newRow("other scheme kept") << u"file:///etc/passwd"_s << base << u"file:///etc/passwd"_s;
}

void TestHlsParser::resolvesUrls()
{
    QFETCH(QString, reference);
    QFETCH(QString, base);
    QTEST(HlsParser::resolveUrl(reference, base), "expected");
}

void TestHlsParser::encodesComponents()
{
    // Letters, digits and -_.!~*'() stay as they are, the same set that JavaScript's
    // encodeURIComponent keeps. Everything else is written as UTF-8 bytes: a space is %20 and not
    // a plus sign, and é takes two bytes, %C3%A9. Encoding & and = is what holds a whole URL
    // together inside the url parameter.
    QCOMPARE(HlsParser::encodeComponent(u"aZ09-_.!~*'() /?:#[]@$&+,;=%é"_s),
             u"aZ09-_.!~*'()%20%2F%3F%3A%23%5B%5D%40%24%26%2B%2C%3B%3D%25%C3%A9"_s);
}

void TestHlsParser::recognisesMasters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("master");
    QTest::newRow("stream inf") << u"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\na.m3u8\n"_s << true;
    // An I-frame entry alone makes a playlist a master, even though it lists no ordinary variant.
    QTest::newRow("i-frame only") << u"#EXTM3U\n#EXT-X-I-FRAME-STREAM-INF:URI=\"i.m3u8\"\n"_s << true;
    QTest::newRow("media") << u"#EXTM3U\n#EXTINF:1,\na.ts\n"_s << false;
}

void TestHlsParser::recognisesMasters()
{
    QFETCH(QString, text);
    QTEST(HlsParser::isMasterPlaylist(text), "master");
}

void TestHlsParser::extractsVariants_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<HlsVariant>>("expected");
    const QString base = u"http://o.test/m/master.m3u8"_s;
    // Takes the audio group first, then the bandwidth and the URL. An absent group is nullopt,
    // which is not the same as an empty name.
    const auto variant = [](std::optional<QString> group, qint64 bandwidth, const QString &url) {
        return HlsVariant {std::move(group), bandwidth, url};
    };
    // Variants are sorted from high to low bandwidth, whatever their order in the text. The URI of
    // the second entry is still found behind an empty line and an unknown tag, and its spaces are
    // trimmed. An entry without BANDWIDTH counts as 0 and is kept, so it comes last.
    QTest::newRow("highest first") << u"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow.m3u8\n"
                                      "#EXT-X-STREAM-INF:BANDWIDTH=2500000,AUDIO=\"a\"\n\n#EXT-X-FOO\n high.m3u8 \r\n"
                                      "#EXT-X-STREAM-INF:RESOLUTION=1x1\nnone.m3u8\n"
                                      "#EXT-X-STREAM-INF:BANDWIDTH=1200000\r\nmid.m3u8\r\n"_s
                                   << QList<HlsVariant> {variant(u"a"_s, 2500000, u"http://o.test/m/high.m3u8"_s),
                                                         variant(std::nullopt, 1200000, u"http://o.test/m/mid.m3u8"_s),
                                                         variant(std::nullopt, 800000, u"http://o.test/m/low.m3u8"_s),
                                                         variant(std::nullopt, 0, u"http://o.test/m/none.m3u8"_s)};
    // AVERAGE-BANDWIDTH wins over BANDWIDTH, so the first entry has 500 and not 900. That makes it
    // equal to the second, and equal entries must stay in playlist order, which calls for a stable
    // sort. A group name without quotes is treated as absent.
    QTest::newRow("average bandwidth first, equal order kept, unquoted audio")
        << u"#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=500,BANDWIDTH=900,AUDIO=aud\na.m3u8\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=500\nb.m3u8\n"_s
        << QList<HlsVariant> {variant(std::nullopt, 500, u"http://o.test/m/a.m3u8"_s),
                              variant(std::nullopt, 500, u"http://o.test/m/b.m3u8"_s)};
    // The text ends before a URI follows the tag, so the entry is dropped and no variant with an
    // empty URL appears.
    QTest::newRow("entry without URI not listed")
        << u"#EXT-X-STREAM-INF:BANDWIDTH=5\n#EXT-X-ENDLIST\n"_s << QList<HlsVariant>();
}

void TestHlsParser::extractsVariants()
{
    QFETCH(QString, text);
    QTEST(HlsParser::extractVariants(text, u"http://o.test/m/master.m3u8"_s), "expected");
}

void TestHlsParser::extractsAudioRenditions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<HlsAudioRendition>>("expected");
    // Only TYPE=AUDIO lines are kept, in playlist order and even when indented. Missing attributes
    // do not drop a line: group and name become empty, the default flag false and the URL nullopt.
    // AUTOSELECT=YES does not set the default flag, as the second entry shows.
    QTest::newRow("audio only, in order")
        << u"#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"g\",NAME=\"English\",DEFAULT=YES,URI=\"en/a.m3u8\"\n"
           "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"x\",URI=\"s.m3u8\"\n"
           "  #EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"g\",DEFAULT=NO,AUTOSELECT=YES\r\n"
           "#EXT-X-MEDIA:TYPE=AUDIO\n"_s
        << QList<HlsAudioRendition> {{u"g"_s, true, u"English"_s, u"http://o.test/m/en/a.m3u8"_s},
                                     {u"g"_s, false, QString(), std::nullopt},
                                     {QString(), false, QString(), std::nullopt}};
}

void TestHlsParser::extractsAudioRenditions()
{
    QFETCH(QString, text);
    QTEST(HlsParser::extractAudioRenditions(text, u"http://o.test/m/master.m3u8"_s), "expected");
}

// An expected segment is written as URL, length, offset, and a length of -1 means the whole
// resource. In the byte range row the second range has no offset and starts at 1000, where the
// first ended. The third names 4000 and ends at 4300, which is where the fourth begins. A range
// tag may stand before or after its EXTINF. The absurd offset loses its segment, and the next
// range without an offset then starts at 0.
void TestHlsParser::extractsSegments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<HlsSegment>>("expected");
    const QString file = u"http://o.test/m/all.ts"_s;
    // Empty lines and spaces around the URI do no harm. The discontinuity tag ends the wait for a
    // URI, so skipped.ts is left out just like loose.ts, which has no EXTINF before it.
    QTest::newRow("whole resources")
        << u"#EXTM3U\n#EXTINF:2,\n\n a.ts \r\n#EXTINF:2,\n#EXT-X-DISCONTINUITY\nskipped.ts\nloose.ts\n#EXTINF:2,\nb.ts\n"_s
        << QList<HlsSegment> {{u"http://o.test/m/a.ts"_s, -1, 0}, {u"http://o.test/m/b.ts"_s, -1, 0}};
    // An offset defaults to the end of the previous range.
    QTest::newRow("byte ranges")
        << u"#EXTINF:2,\n#EXT-X-BYTERANGE:1000@0\nall.ts\n#EXTINF:2,\n#EXT-X-BYTERANGE:500\nall.ts\n"
           "#EXT-X-BYTERANGE:300@4000\n#EXTINF:2,\nall.ts\n#EXTINF:2,\n#EXT-X-BYTERANGE:10\r\nall.ts\n"_s
        << QList<HlsSegment> {{file, 1000, 0}, {file, 500, 1000}, {file, 300, 4000}, {file, 10, 4300}};
    // Found by fuzzing: an end that overflows.
    QTest::newRow("absurd range left out")
        << u"#EXTINF:2,\n#EXT-X-BYTERANGE:100@99999999999999999999999\nall.ts\n#EXTINF:2,\n#EXT-X-BYTERANGE:100\nall.ts\n"_s
        << QList<HlsSegment> {{file, 100, 0}};
    // A range applies to one URI only. other.ts has no range tag and is a whole resource again,
    // instead of continuing at byte 100.
    QTest::newRow("range does not outlive its segment")
        << u"#EXTINF:2,\n#EXT-X-BYTERANGE:100@0\nall.ts\n#EXTINF:2,\nother.ts\n"_s
        << QList<HlsSegment> {{file, 100, 0}, {u"http://o.test/m/other.ts"_s, -1, 0}};
}

void TestHlsParser::extractsSegments()
{
    QFETCH(QString, text);
    QFETCH(QList<HlsSegment>, expected);
    const QList<HlsSegment> segments = HlsParser::extractSegments(text, u"http://o.test/m/index.m3u8"_s);
    QCOMPARE(segments, expected);
    QStringList urls;
    // The URL list has one entry for each segment and keeps duplicates, so the byte range row
    // expects all.ts four times.
    for (const HlsSegment &segment : expected)
        urls.append(segment.url);
    QCOMPARE(HlsParser::extractSegmentUrls(text, u"http://o.test/m/index.m3u8"_s), urls);
    // The end of a range header is inclusive, so 1000 bytes from 0 read bytes=0-999. The check
    // writes the start as a fixed 0, so a new row whose first segment has another offset would
    // fail here.
    if (!segments.isEmpty() && segments.constFirst().hasByteRange())
        QCOMPARE(segments.constFirst().rangeHeader(),
                 "bytes=0-" + QByteArray::number(segments.constFirst().length - 1));
}

// No time limit is asserted. The size alone is meant to make work that grows with the square of
// the length show up as a slow test.
void TestHlsParser::rewritesLargePlaylistQuickly()
{
    QString text = u"#EXTM3U\n#EXT-X-TARGETDURATION:2\n"_s;
    // Each segment has a query, so resolving and encoding are exercised on every one of them.
    for (int i = 0; i < 10000; ++i)
        text += u"#EXTINF:2.000,\nsegment_"_s + QString::number(i) + u".ts?token=abcdef\n"_s;
    QStringList emitted;
    const QString out
        = HlsParser::rewritePlaylist(text, u"http://o.test/v/index.m3u8"_s, proxyBase, u"tok"_s, &emitted);
    QCOMPARE(emitted.size(), 10000);
    // Numbering starts at 1, so the last source, segment_9999.ts, must come out as seg10000.ts.
    // Finding it shows that the rewriting reached the end of the text.
    QVERIFY(out.contains(u"/seg10000.ts?url="));
}

REELMONDE_GUILESS_TEST_CASE(TestHlsParser)
#include "test_hls_parser.moc"
