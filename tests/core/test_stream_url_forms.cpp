/*
 * Tests, row by row, how a media server URL is classified, rewritten between its plain, HLS and
 * web-stream forms, reduced to an identity or an origin, and split into query pairs. A _data
 * function fills a table that QtTest feeds one row at a time to the test function of the same
 * name, which fetches the columns by name. The last two tests have no table and check encoding and
 * query edits directly. Expected strings are exact, so parameter order and percent-encoding are
 * part of the result. No state passes from one test to the next.
 */
#include "core/reelmonde_server_stream_url.h"
#include "core/url_encoding.h"
#include "support/test_case.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using StreamUrl = ReelmondeServerStreamUrl;

// The bracket opened for an IPv6 host is never closed, so QUrl rejects the text. It still contains
// a stream path, which shows that recognition rests on parsing and not on finding a substring.
const QString notAUrl = u"http://[::1/api/v1/stream?path=a"_s;

} // namespace

class TestStreamUrlForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One forms string states the answer of all five predicates: "s p" expects isStreamUrl and
    // isNasPlaybackUrl to be true and the other three false, and an empty string expects false
    // throughout.
    void recognition_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("forms");
        // s: plain stream, h: HLS, w: web stream, t: subtitle; p: a playback URL.
        QTest::newRow("plain stream") << u"http://h:1/api/v1/stream?path=a"_s << u"s p"_s;
        QTest::newRow("HLS, blanks around") << u"  http://h:1/api/v1/hls/index.m3u8?path=a  "_s << u"h p"_s;
        QTest::newRow("HLS segment") << u"http://h:1/api/v1/hls/seg-3.ts?path=a"_s << u"h p"_s;
        QTest::newRow("web stream") << u"https://h/api/v1/web-stream?path=a&start=5"_s << u"w p"_s;
        // A subtitle address belongs to the API but is not played, so p is absent. The conversion
        // and identity tables depend on the same distinction.
        QTest::newRow("subtitle") << u"http://h/api/v1/media/subtitle?path=a&index=1"_s << u"t"_s;
        QTest::newRow("metadata") << u"http://h/api/v1/media/metadata?path=a"_s << QString();
        // The API path may sit below a prefix such as /nas, so a match cannot be tied to the start
        // of the path.
        QTest::newRow("below a base path") << u"http://h/nas/api/v1/stream?path=a"_s << u"s p"_s;
        // The stream path occurs here only as a query value; a search over the whole text would
        // wrongly accept it.
        QTest::newRow("form only in the query") << u"http://h/play?next=/api/v1/stream"_s << QString();
        QTest::newRow("does not parse") << notAUrl << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("foreign file") << u"https://cdn.example/film.mp4"_s << QString();
    }
    void recognition()
    {
        QFETCH(QString, url);
        QFETCH(QString, forms);
        const QStringList expected = forms.split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(StreamUrl::isStreamUrl(url), expected.contains(u"s"));
        QCOMPARE(StreamUrl::isHlsUrl(url), expected.contains(u"h"));
        QCOMPARE(StreamUrl::isWebStreamUrl(url), expected.contains(u"w"));
        QCOMPARE(StreamUrl::isSubtitleApiUrl(url), expected.contains(u"t"));
        QCOMPARE(StreamUrl::isNasPlaybackUrl(url), expected.contains(u"p"));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("hls");
        QTest::addColumn<QString>("webStream");
        QTest::addColumn<QString>("stored");
        // An HLS address becomes a plain stream with start=5 kept, but it is not turned into a web
        // stream: the last but one column expects the input back. The stored form keeps path
        // alone.
        const QString hls
            = u"http://nas.local:8080/api/v1/hls/index.m3u8?path=%2Fm%2FAlien+1979.mkv&token=abc&start=5"_s;
        QTest::newRow("HLS keeps its whole query")
            << hls << u"http://nas.local:8080/api/v1/stream?path=%2Fm%2FAlien+1979.mkv&token=abc&start=5"_s << hls
            << hls << u"http://nas.local:8080/api/v1/stream?path=%2Fm%2FAlien+1979.mkv"_s;
        // On the way to a plain stream start is removed here, in contrast to the HLS row, while
        // token and audio stay. The input writes its blank as %20 and the results write +, so the
        // pairs are encoded anew even where the form does not change.
        const QString web = u"http://h:1/api/v1/web-stream?path=a+b&token=t&start=30&audio=2"_s;
        QTest::newRow("web stream drops start only")
            << u"http://h:1/api/v1/web-stream?path=a%20b&token=t&start=30&audio=2"_s
            << u"http://h:1/api/v1/stream?path=a+b&token=t&audio=2"_s << web << web
            << u"http://h:1/api/v1/stream?path=a+b"_s;
        // The stored form loses token and audioIndex but keeps download=1, so it differs from the
        // stored form of the same file when streamed.
        QTest::newRow("download link keeps download")
            << u"http://h:1/api/v1/stream?path=x.mkv&token=t&download=1&audioIndex=1"_s
            << u"http://h:1/api/v1/stream?path=x.mkv&token=t&download=1&audioIndex=1"_s
            << u"http://h:1/api/v1/hls/index.m3u8?path=x.mkv&token=t&download=1&audioIndex=1"_s
            << u"http://h:1/api/v1/web-stream?path=x.mkv&token=t&download=1&audioIndex=1"_s
            << u"http://h:1/api/v1/stream?path=x.mkv&download=1"_s;
        // The %26 in a%26b is part of the file name. Written out as a bare & it would end the path
        // value at a, so decoding and encoding must bring back the same escapes.
        QTest::newRow("reserved characters stay encoded")
            << u"http://h/api/v1/stream?path=a%26b%3Dc%2B%23%C3%A9.mkv&token=k%2B1"_s
            << u"http://h/api/v1/stream?path=a%26b%3Dc%2B%23%C3%A9.mkv&token=k%2B1"_s
            << u"http://h/api/v1/hls/index.m3u8?path=a%26b%3Dc%2B%23%C3%A9.mkv&token=k%2B1"_s
            << u"http://h/api/v1/web-stream?path=a%26b%3Dc%2B%23%C3%A9.mkv&token=k%2B1"_s
            << u"http://h/api/v1/stream?path=a%26b%3Dc%2B%23%C3%A9.mkv"_s;
        // The rewritten forms give path=second+one&token=1: the later value in the earlier slot.
        // The plain column expects the input untouched, with both path parameters still there.
        QTest::newRow("a parameter given twice keeps its last value at its first place")
            << u"http://h/api/v1/stream?path=first&token=1&path=second+one"_s
            << u"http://h/api/v1/stream?path=first&token=1&path=second+one"_s
            << u"http://h/api/v1/hls/index.m3u8?path=second+one&token=1"_s
            << u"http://h/api/v1/web-stream?path=second+one&token=1"_s << u"http://h/api/v1/stream?path=second+one"_s;
        // Once token and start are gone no parameter is left, and the stored form then ends
        // without a question mark.
        QTest::newRow("only a token") << u"http://h/api/v1/web-stream?token=t&start=1"_s
                                      << u"http://h/api/v1/stream?token=t"_s
                                      << u"http://h/api/v1/web-stream?token=t&start=1"_s
                                      << u"http://h/api/v1/web-stream?token=t&start=1"_s << u"http://h/api/v1/stream"_s;
        const QString foreign = u"https://cdn.example/Film.mp4?token=x"_s;
        // A URL that is no playback address loses only the blanks around it. Its token stays, even
        // in the stored form.
        QTest::newRow("foreign URL") << u" "_s + foreign << foreign << foreign << foreign << foreign;
        const QString subtitle = u"http://h/api/v1/media/subtitle?path=a&index=1&token=t"_s;
        QTest::newRow("subtitle") << subtitle << subtitle << subtitle << subtitle << subtitle;
        QTest::newRow("does not parse") << u"  "_s + notAUrl + u" "_s << notAUrl << notAUrl << notAUrl << notAUrl;
        QTest::newRow("empty") << QString() << QString() << QString() << QString() << QString();
    }
    // Foreign and subtitle URLs keep their token when stored, which is why the token check below
    // runs for playback URLs only.
    void conversions()
    {
        QFETCH(QString, url);
        QFETCH(QString, stream);
        QFETCH(QString, hls);
        QFETCH(QString, webStream);
        QFETCH(QString, stored);
        QCOMPARE(StreamUrl::toStreamUrl(url), stream);
        QCOMPARE(StreamUrl::toHlsUrl(url), hls);
        QCOMPARE(StreamUrl::toWebStreamUrl(url), webStream);
        QCOMPARE(StreamUrl::forProgressStorage(url), stored);
        // A stored URL carries no token and is stored as it is again.
        if (StreamUrl::isNasPlaybackUrl(url))
            QVERIFY(!queryValue(StreamUrl::queryItems(stored), u"token"));
        QCOMPARE(StreamUrl::forProgressStorage(stored), stored);
    }

    // For a playback URL the identity is the decoded path alone, lower-cased and with forward
    // slashes. The first two rows therefore meet in /media/alien.mkv although scheme, host, form
    // and token differ.
    void stableIdentity_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("identity");
        QTest::newRow("HLS, old token, LAN address")
            << u"http://192.168.1.5:8080/api/v1/hls/index.m3u8?path=%2FMedia%2FAlien.mkv&token=old"_s
            << u"/media/alien.mkv"_s;
        QTest::newRow("plain stream, public address")
            << u" https://nas.example.com/api/v1/stream?path=%2Fmedia%2Falien.mkv&token=new "_s
            << u"/media/alien.mkv"_s;
        // The value decodes to C:\Films\A B.mkv, with %3A as the colon, %5C as the backslash and +
        // as the blank. Folding slashes and case then gives c:/films/a b.mkv.
        QTest::newRow("backslashes") << u"http://h/api/v1/web-stream?path=C%3A%5CFilms%5CA+B.mkv"_s
                                     << u"c:/films/a b.mkv"_s;
        // With no path to go by, the whole URL serves as identity, lower-cased together with its
        // query.
        QTest::newRow("no path") << u"http://H/api/v1/stream?token=X"_s << u"http://h/api/v1/stream?token=x"_s;
        QTest::newRow("subtitle is not a playback URL")
            << u"http://h/api/v1/media/subtitle?path=A"_s << u"http://h/api/v1/media/subtitle?path=a"_s;
        QTest::newRow("foreign URL") << u"HTTPS://CDN.example/A\\B.MP4"_s << u"https://cdn.example/a/b.mp4"_s;
        QTest::newRow("empty") << u"  "_s << QString();
    }
    void stableIdentity()
    {
        QFETCH(QString, url);
        QFETCH(QString, identity);
        QCOMPARE(StreamUrl::stableIdentity(url), identity);
    }

    // An origin needs both a scheme and a host. Rows lacking either expect an empty string, not a
    // partial origin.
    void origin_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("host and port, lower-cased")
            << u"http://NAS.local:8080/api/v1/stream?path=a"_s << u"http://nas.local:8080"_s;
        QTest::newRow("no port") << u"https://h/api/v1/stream"_s << u"https://h"_s;
        // Without the brackets the :9 of the port could not be told from the address itself.
        QTest::newRow("IPv6 keeps its brackets") << u"http://[::1]:9/api/v1/stream"_s << u"http://[::1]:9"_s;
        // User name and password stand before the host, so simply cutting the URL at its path
        // would carry them into the origin.
        QTest::newRow("user info dropped") << u"http://user:pw@h:2/api/v1/stream"_s << u"http://h:2"_s;
        QTest::newRow("no host") << u"file:///api/v1/stream"_s << QString();
        QTest::newRow("no scheme") << u"/api/v1/stream?path=a"_s << QString();
        QTest::newRow("does not parse") << notAUrl << QString();
    }
    void origin()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        QCOMPARE(StreamUrl::origin(url), origin);
    }

    void formDecoding_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QueryItems>("items");
        QTest::newRow("plus is a blank, %2B a plus")
            << u"a=1+2&b=%2B&c=%20x"_s << QueryItems {{u"a"_s, u"1 2"_s}, {u"b"_s, u"+"_s}, {u"c"_s, u" x"_s}};
        QTest::newRow("given twice: last value, first place")
            << u"k=x&j=z&k=y"_s << QueryItems {{u"k"_s, u"y"_s}, {u"j"_s, u"z"_s}};
        // A name without an equals sign and a name with nothing after it both get an empty value,
        // while the empty piece between two ampersands gives no pair.
        QTest::newRow("no value, empty pairs") << u"flag&&x="_s << QueryItems {{u"flag"_s, {}}, {u"x"_s, {}}};
        QTest::newRow("UTF-8 and reserved characters")
            << u"n=%C3%A9t%C3%A9%26%3D%23"_s << QueryItems {{u"n"_s, u"été&=#"_s}};
        QTest::newRow("lone percent stays") << u"p=50%"_s << QueryItems {{u"p"_s, u"50%"_s}};
    }
    // The round trip compares pairs, not text, so flag&&x= need not come back letter for letter.
    void formDecoding()
    {
        QFETCH(QString, query);
        QFETCH(QueryItems, items);
        QCOMPARE(formDecode(query), items);
        // Written back, the pairs read the same.
        QCOMPARE(formDecode(formQuery(items)), items);
    }

    // A blank becomes + and a real plus becomes %2B, which keeps the two apart when decoded. The
    // letter é takes two escapes because its UTF-8 form is two bytes, C3 and A9.
    void formEncoding()
    {
        QCOMPARE(formEncode(u" a&b=c+d#/é~-._"_s), u"+a%26b%3Dc%2Bd%23%2F%C3%A9~-._"_s);
        QCOMPARE(formQuery({{u"path"_s, u"/m/A 1.mkv"_s}, {u"token"_s, u"t+1"_s}}),
                 u"path=%2Fm%2FA+1.mkv&token=t%2B1"_s);
        QVERIFY(formQuery({}).isEmpty());
    }

    // A name already present keeps its place and gets the new value, so token stays first; a new
    // name, download, goes to the end. withQuery replaces the target's whole query, so x=1
    // disappears.
    void queryEdits()
    {
        QueryItems items = StreamUrl::queryItems(u"http://h/api/v1/stream?token=old&path=a&start=5"_s);
        StreamUrl::setQueryValue(items, u"token"_s, u"new one"_s);
        StreamUrl::setQueryValue(items, u"download"_s, u"1"_s);
        QCOMPARE(StreamUrl::withQuery(u"http://h/api/v1/stream?x=1"_s, items).value_or(QString()),
                 u"http://h/api/v1/stream?token=new+one&path=a&start=5&download=1"_s);
        QCOMPARE(StreamUrl::withQuery(u"http://h/api/v1/stream?x=1"_s, {}).value_or(QString()),
                 u"http://h/api/v1/stream"_s);
        // The value_or calls above would show a missing result as an empty string, so the failing
        // case asks the optional itself.
        QVERIFY(!StreamUrl::withQuery(notAUrl, items));
        QVERIFY(StreamUrl::queryItems(notAUrl).isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code is included
// below, after the class is complete.
REELMONDE_GUILESS_TEST_CASE(TestStreamUrlForms)
#include "test_stream_url_forms.moc"
