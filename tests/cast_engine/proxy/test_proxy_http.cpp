/*
 * Checks the proxy's request-head parser, its two byte-range deciders and its subtitle converter
 * by direct calls, with no socket or running proxy involved. Each slot ending in _data fills a
 * table, and the slot of the same name then runs once for each row. The pair is joined by column
 * names alone, so a renamed or retyped column has to change in both. Expected values are literals,
 * so they state the contract that the proxy's callers rely on. Parsers are built afresh for each
 * row or split because they keep what earlier feed calls gave them.
 */
#include "cast_engine/core/proxy/http/byte_range.h"
#include "cast_engine/core/proxy/http/http_request_parser.h"
#include "cast_engine/core/proxy/subtitle_converter.h"
#include "support/test_case.h"

#include <QTest>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using State = HttpRequestParser::State;

class TestProxyHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesRequestHeads_data();
    void parsesRequestHeads();
    void refusesBadHeads_data();
    void refusesBadHeads();
    void parsesInPieces();
    void decidesFileRanges_data();
    void decidesFileRanges();
    void decidesSegments_data();
    void decidesSegments();
    void convertsSubtitles_data();
    void convertsSubtitles();
};

void TestProxyHttp::parsesRequestHeads_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("range");

    // The two spaces before the Range value and the one after it are trimmed. The target is cut at
    // its first question mark, which belongs to neither part.
    QTest::newRow("origin form")
        << "GET /file/abc.mp4?start=0&end=9 HTTP/1.1\r\nHost: x\r\nRange:  bytes=0-1 \r\n\r\n"_ba
        << "GET"_ba
        << "/file/abc.mp4"_ba
        << "start=0&end=9"_ba
        << "bytes=0-1"_ba;
    // A head may end its lines with a line feed alone. The field name is in lower case here, yet
    // the slot finds it under "RANGE".
    QTest::newRow("bare line feeds") << "HEAD /synthetic/t HTTP/1.0\nrange: bytes=5-\n\n"_ba
                                     << "HEAD"_ba
                                     << "/synthetic/t"_ba
                                     << ""_ba
                                     << "bytes=5-"_ba;
    QTest::newRow("leading blank line") << "\r\nGET / HTTP/1.1\r\n\r\n"_ba
                                        << "GET"_ba
                                        << "/"_ba
                                        << ""_ba
                                        << ""_ba;
    // A full URL as target loses its scheme, host and port, leaving the same path and query as the
    // origin form would.
    QTest::newRow("absolute form") << "GET http://127.0.0.1:80/stream/t?url=a HTTP/1.1\r\n\r\n"_ba
                                   << "GET"_ba
                                   << "/stream/t"_ba
                                   << "url=a"_ba
                                   << ""_ba;
    // With no slash after the host, the question mark ends the host and the path becomes "/".
    QTest::newRow("absolute form without path") << "GET http://host?x=1 HTTP/1.1\r\n\r\n"_ba
                                                << "GET"_ba
                                                << "/"_ba
                                                << "x=1"_ba
                                                << ""_ba;
    // %62 is the letter b, so routes are matched against the decoded path.
    QTest::newRow("percent-decoded path") << "GET /file/a%62c HTTP/1.1\r\n\r\n"_ba
                                          << "GET"_ba
                                          << "/file/abc"_ba
                                          << ""_ba
                                          << ""_ba;
    QTest::newRow("asterisk") << "OPTIONS * HTTP/1.1\r\n\r\n"_ba
                              << "OPTIONS"_ba
                              << "*"_ba
                              << ""_ba
                              << ""_ba;
}

void TestProxyHttp::parsesRequestHeads()
{
    // Asking for "RANGE" proves that lookup ignores case, as the rows spell it "Range" and
    // "range". A missing field compares equal to an empty value, which is what the rows without a
    // range expect.
    QFETCH(QByteArray, head);
    HttpRequestParser parser;
    QCOMPARE(parser.feed(head), State::Complete);
    QTEST(parser.request().method, "method");
    QTEST(parser.request().path, "path");
    QTEST(parser.request().query, "query");
    QTEST(parser.request().header("RANGE"), "range");
}

void TestProxyHttp::refusesBadHeads_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("status");

    // Malformed heads give 400, an unsupported major version 505 and an oversized head 431, so the
    // parser has to tell the reasons apart.
    QTest::newRow("no version") << "GET /\r\n\r\n"_ba << 400;
    QTest::newRow("two spaces") << "GET  / HTTP/1.1\r\n\r\n"_ba << 400;
    QTest::newRow("relative target") << "GET file HTTP/1.1\r\n\r\n"_ba << 400;
    // The space ends the hex escape, so the target is "/a" followed by the byte 1.
    QTest::newRow("control in target") << "GET /a\x01 HTTP/1.1\r\n\r\n"_ba << 400;
    QTest::newRow("space before colon") << "GET / HTTP/1.1\r\nHost : x\r\n\r\n"_ba << 400;
    QTest::newRow("folded field") << "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n"_ba << 400;
    QTest::newRow("field without colon") << "GET / HTTP/1.1\r\nAbc\r\n\r\n"_ba << 400;
    // A carriage return counts as part of a line end just before a line feed; inside a value it is
    // refused, not kept as text.
    QTest::newRow("lone carriage return") << "GET / HTTP/1.1\r\nA: b\rc\r\n\r\n"_ba << 400;
    QTest::newRow("HTTP/2") << "GET / HTTP/2.0\r\n\r\n"_ba << 505;
    // The 20480 bytes of this field exceed the limit of a parser built without an explicit one.
    QTest::newRow("20 KiB field") << "GET / HTTP/1.1\r\nX: "_ba + QByteArray(20 * 1024, 'a') + "\r\n\r\n"_ba << 431;
}

void TestProxyHttp::refusesBadHeads()
{
    QFETCH(QByteArray, head);
    HttpRequestParser parser;
    QCOMPARE(parser.feed(head), State::Failed);
    QTEST(parser.errorStatus(), "status");
}

void TestProxyHttp::parsesInPieces()
{
    const QByteArray head = "GET /x HTTP/1.1\r\nA: 1\r\n\r\n"_ba;
    // The head has 25 bytes, so splits 0 to 25 cover an empty first piece, a cut between a
    // carriage return and its line feed, and an empty second piece. In the last case the parser is
    // already complete and has to stay so when fed nothing.
    for (qsizetype split = 0; split <= head.size(); ++split) {
        HttpRequestParser parser;
        parser.feed(QByteArrayView(head).first(split));
        QCOMPARE(parser.feed(QByteArrayView(head).sliced(split)), State::Complete);
        QCOMPARE(parser.request().header("a"), "1"_ba);
    }
    // A head that never ends stays incomplete until the limit, then fails.
    HttpRequestParser parser(64);
    // These 16 bytes fit in 64. The 60 that follow would fit alone as well, but the limit counts
    // all pieces together, and 76 is too many.
    QCOMPARE(parser.feed("GET / HTTP/1.1\r\n"), State::Incomplete);
    QCOMPARE(parser.feed(QByteArray(60, 'a')), State::Failed);
    QCOMPARE(parser.errorStatus(), 431);
}

void TestProxyHttp::decidesFileRanges_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");

    constexpr int whole = int(ByteRange::Kind::Whole);
    constexpr int partial = int(ByteRange::Kind::Partial);
    constexpr int unsatisfiable = int(ByteRange::Kind::Unsatisfiable);
    // Both ends are inclusive, so an open end on 1000 bytes stops at 999.
    QTest::newRow("open end") << "bytes=100-"_ba << 1000LL << partial << 100LL << 999LL;
    // A suffix counts from the end: 1000 - 100 gives start 900. One longer than the file is cut to
    // the whole file but stays partial.
    QTest::newRow("suffix") << "bytes=-100"_ba << 1000LL << partial << 900LL << 999LL;
    QTest::newRow("suffix longer than file") << "bytes=-5000"_ba << 1000LL << partial << 0LL << 999LL;
    QTest::newRow("end beyond file") << "bytes=0-5000"_ba << 1000LL << partial << 0LL << 999LL;
    // Unsatisfiable ranges carry 0 and -1, so end - start + 1 gives a length of zero.
    QTest::newRow("start at size") << "bytes=1000-"_ba << 1000LL << unsatisfiable << 0LL << -1LL;
    QTest::newRow("start after end") << "bytes=5-3"_ba << 1000LL << unsatisfiable << 0LL << -1LL;
    QTest::newRow("zero suffix") << "bytes=-0"_ba << 1000LL << unsatisfiable << 0LL << -1LL;
    // A number too large for 64 bits is still a number: as a start it lies past the file, as an
    // end it is cut to 999.
    QTest::newRow("huge start") << "bytes=99999999999999999999999-"_ba << 1000LL << unsatisfiable << 0LL << -1LL;
    QTest::newRow("huge end") << "bytes=1-99999999999999999999999"_ba << 1000LL << partial << 1LL << 999LL;
    // From here to "no numbers", headers that are not understood are ignored and the whole file is
    // served, instead of an error. The unit name is compared with case, and a list of ranges
    // counts as not understood.
    QTest::newRow("other unit") << "items=0-5"_ba << 1000LL << whole << 0LL << 999LL;
    QTest::newRow("unit case") << "Bytes=0-5"_ba << 1000LL << whole << 0LL << 999LL;
    QTest::newRow("several ranges") << "bytes=0-1,5-6"_ba << 1000LL << whole << 0LL << 999LL;
    QTest::newRow("not a number") << "bytes=a-"_ba << 1000LL << whole << 0LL << 999LL;
    QTest::newRow("negative start") << "bytes=--5"_ba << 1000LL << whole << 0LL << 999LL;
    QTest::newRow("no numbers") << "bytes=-"_ba << 1000LL << whole << 0LL << 999LL;
    // An empty file has no first byte, so even a range from 0 cannot be met.
    QTest::newRow("empty file") << "bytes=0-"_ba << 0LL << unsatisfiable << 0LL << -1LL;
}

void TestProxyHttp::decidesFileRanges()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, size);
    const ByteRange range = ByteRange::forFile(header, size);
    QTEST(int(range.kind), "kind");
    QTEST(range.start, "start");
    QTEST(range.end, "end");
}

void TestProxyHttp::decidesSegments_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("satisfiable");

    // 0 to 187 is 188 bytes, the size of one MPEG-TS packet.
    QTest::newRow("first packet") << "0"_ba
                                  << "187"_ba << true;
    QTest::newRow("last byte") << "999"_ba
                               << "999"_ba << true;
    // The last byte of 1000 is 999. Unlike forFile, forSegment does not cut an end that lies too
    // far; it refuses the pair.
    QTest::newRow("end at size") << "0"_ba
                                 << "1000"_ba << false;
    QTest::newRow("end before start") << "10"_ba
                                      << "9"_ba << false;
    QTest::newRow("negative") << "-1"_ba
                              << "9"_ba << false;
    QTest::newRow("not decimal") << "0x10"_ba
                                 << "20"_ba << false;
    // A missing start is refused and does not fall back to 0.
    QTest::newRow("empty") << ""_ba
                           << "20"_ba << false;
    QTest::newRow("overflow") << "0"_ba
                              << "99999999999999999999999"_ba << false;
}

void TestProxyHttp::decidesSegments()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(bool, satisfiable);
    // The size is fixed at 1000 for every row. Whole and partial both count as satisfiable here.
    QCOMPARE(ByteRange::forSegment(start, end, 1000).kind != ByteRange::Kind::Unsatisfiable, satisfiable);
}

void TestProxyHttp::convertsSubtitles_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("isSrt");
    QTest::addColumn<QString>("vtt");

    // The cue number line goes and the commas in the timing line become dots. The final line feed
    // leaves an empty last line, which is written with a line feed of its own.
    QTest::newRow("cue") << u"1\n00:00:01,000 --> 00:00:02,500\nHello\n"_s << true
                         << u"WEBVTT\n\n00:00:01.000 --> 00:00:02.500\nHello\n\n"_s;
    // The byte order mark must not hide the first cue number. Lines of digits go wherever they
    // stand, so the text "42" is dropped too, while the comma in "Hi, there" stays because that is
    // no timing line.
    QTest::newRow("digit-only text line and CRLF")
        << u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\n42\r\nHi, there\r\n"_s << true
        << u"WEBVTT\n\n00:00:01.000 --> 00:00:02.000\r\nHi, there\r\n\n"_s;
    QTest::newRow("webvtt") << u"WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.000\nx\n"_s << false << QString();
    QTest::newRow("text first") << u"Hello\n1\n"_s << false << QString();
    // A cue number counts once its line has ended.
    QTest::newRow("digits without line end") << u"12"_s << false << QString();
}

void TestProxyHttp::convertsSubtitles()
{
    QFETCH(QString, input);
    QFETCH(bool, isSrt);
    QCOMPARE(SubtitleConverter::isSrt(input), isSrt);
    // Rows that are not SubRip have no expected output, so conversion is checked for the others
    // alone.
    if (isSrt)
        QTEST(SubtitleConverter::srtToVtt(input), "vtt");
    // The name matches in either case, and a map on the last line goes even without a line feed
    // after it.
    QCOMPARE(SubtitleConverter::stripTimestampMap(
                 u"WEBVTT\nx-timestamp-map=MPEGTS:900000,LOCAL:00:00:00.000\n\nX-TIMESTAMP-MAP=a"_s),
             u"WEBVTT\n\n"_s);
    // The line goes whole: what stood before the name never joins the next line.
    QCOMPARE(SubtitleConverter::stripTimestampMap(u"WEBVTT\nX-TX-TIMESTAMP-MAP \nIMESTAMP-MAP \nHi\n"_s),
             u"WEBVTT\nIMESTAMP-MAP \nHi\n"_s);
}

REELMONDE_GUILESS_TEST_CASE(TestProxyHttp)
#include "test_proxy_http.moc"
