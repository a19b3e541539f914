/*
 * Feeds fixed texts to the AirPlay plist reader and compares the maps, ServerInfo and PlaybackInfo
 * values that come back, then checks texts the sending side builds: real numbers, session ids and
 * the play body. No session is opened and no request is sent; the receiver double only lends
 * sample documents. Data-driven checks come in pairs, a _data slot that fills rows and a slot of
 * the same name that fetches them, so the column names must agree. Broken input is expected to
 * give an empty or partial map, while a known key holding a value of the wrong kind is expected to
 * throw.
 */
#include "cast_engine/protocols/airplay/airplay_client.h"
#include "cast_engine/protocols/airplay/plist_codec.h"
#include "cast_engine/utils/real_number_text.h"
#include "doubles/cast/airplay_receiver_double.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

using namespace cast_engine;
using namespace Qt::StringLiterals;

// Lets QTest carry PlaybackInfo as a column type through addColumn and QFETCH. It has to stand at
// global scope and ahead of the first use.
Q_DECLARE_METATYPE(cast_engine::PlaybackInfo)

namespace {

// The entries end up one dict level deep already, which nested() counts on.
QString plist(const QString &entries)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"_s + entries
        + u"</dict>\n</plist>\n"_s;
}

// The count includes the outer dict that plist() adds: nested(1) puts the leaf straight into it,
// and nested(3) wraps the leaf in two "in" dicts, three dicts in all.
QString nested(int levels)
{
    QString inner = u"<key>leaf</key><integer>1</integer>"_s;
    for (int i = 1; i < levels; ++i)
        inner = u"<key>in</key><dict>"_s + inner + u"</dict>"_s;
    return plist(inner);
}

} // namespace

class TestAirPlayMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void readsPropertyLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("kinds") << plist(u"<key>r</key><real>93.25</real><key>i</key><integer>-14839</integer>"
                                        "<key>s</key><string>AppleTV2,1</string><key>t</key><true/>"
                                        "<key>f</key><false />"_s)
                               << QVariantMap {{u"r"_s, 93.25},
                                               {u"i"_s, qint64(-14839)},
                                               {u"s"_s, u"AppleTV2,1"_s},
                                               {u"t"_s, true},
                                               {u"f"_s, false}};
        // "after" follows the inner dict's closing tag, so this row fails if the reader ends the
        // outer dict at the first closing tag it meets.
        QTest::newRow("nested dicts")
            << plist(u"<key>outer</key><dict><key>inner</key><dict><key>n</key><integer>2</integer></dict>"
                     "<key>after</key><string>x</string></dict>"_s)
            << QVariantMap {
                   {u"outer"_s, QVariantMap {{u"inner"_s, QVariantMap {{u"n"_s, qint64(2)}}}, {u"after"_s, u"x"_s}}}};
        // The line break between the first two integers must not become an element.
        QTest::newRow("array of integers")
            << plist(u"<key>list</key><array><integer>1</integer>\n<integer>2</integer><integer>3</integer></array>"_s)
            << QVariantMap {{u"list"_s, QVariantList {qint64(1), qint64(2), qint64(3)}}};
        QTest::newRow("nested arrays") << plist(u"<key>a</key><array><array><real>1</real></array></array>"_s)
                                       << QVariantMap {{u"a"_s, QVariantList {QVariantList {1.0}}}};
        // Entities come through as written: "&amp;" stays five characters and does not turn into
        // "&".
        QTest::newRow("entities kept") << plist(u"<key>name</key><string>Tom &amp; Jerry &lt;3</string>"_s)
                                       << QVariantMap {{u"name"_s, u"Tom &amp; Jerry &lt;3"_s}};
        QTest::newRow("later key wins") << plist(u"<key>k</key><integer>1</integer><key>k</key><integer>2</integer>"_s)
                                        << QVariantMap {{u"k"_s, qint64(2)}};
        QTest::newRow("date and data skipped")
            << plist(u"<key>when</key><date>2024-01-01T00:00:00Z</date><key>blob</key><data>AAEC</data>"
                     "<key>next</key><string>kept</string>"_s)
            // A key whose value the reader skips takes the next element as its value.
            << QVariantMap {{u"when"_s, QVariant()}, {u"next"_s, u"kept"_s}};
        // The next key is taken as the value, and reads as absent; the integer after it stands alone.
        QTest::newRow("self-closed dict skipped") << plist(u"<key>empty</key><dict/><key>n</key><integer>1</integer>"_s)
                                                  << QVariantMap {{u"empty"_s, QVariant()}};
        // Text that does not fit the announced kind gives zero, not an absent value: "fast" reads
        // as 0.0, and "1.5" as the integer 0, not 1.
        QTest::newRow("unreadable numbers")
            << plist(u"<key>r</key><real>fast</real><key>i</key><integer>1.5</integer>"_s)
            << QVariantMap {{u"r"_s, 0.0}, {u"i"_s, qint64(0)}};
        // A key at the very end leaves no entry at all, unlike a key followed by another key,
        // which gets an empty QVariant.
        QTest::newRow("key without value")
            << plist(u"<key>a</key><string>1</string><key>dangling</key>"_s) << QVariantMap {{u"a"_s, u"1"_s}};
        // The dict runs from the first opening tag to the last closing one, across the end of the
        // first plist, so the entries of both documents land in one map.
        QTest::newRow("greedy outer dict")
            << u"<plist><dict><key>a</key><string>x</string></dict></plist> <plist><dict><key>b</key>"
               "<string>y</string></dict></plist>"_s
            << QVariantMap {{u"a"_s, u"x"_s}, {u"b"_s, u"y"_s}};
        QTest::newRow("string with markup inside")
            << plist(u"<key>s</key><string>a<b>c</string>"_s) << QVariantMap {{u"s"_s, u"a<b>c"_s}};
        // The opening tag alone yields nothing, so "s" takes the next token, the key "n", and
        // reads as absent. The 4 is then left without a key.
        QTest::newRow("unclosed string is no token")
            << plist(u"<key>s</key><string>open<key>n</key><integer>4</integer>"_s)
            << QVariantMap {{u"s"_s, QVariant()}};
        QTest::newRow("empty text") << QString() << QVariantMap {};
        QTest::newRow("not XML") << u"duration: 12.0\nposition: 3.0"_s << QVariantMap {};
        QTest::newRow("binary plist") << QString::fromLatin1(QByteArray::fromHex("62706c6973743030d10102"))
                                      << QVariantMap {};
        QTest::newRow("top-level array") << u"<plist version=\"1.0\"><array><integer>1</integer></array></plist>"_s
                                         << QVariantMap {};
        // One level past what sixtyFourLevelsReachTheLeaf() allows. The whole document reads as
        // empty, not just the part below the limit.
        QTest::newRow("65 levels read as empty") << nested(65) << QVariantMap {};
        // Arrays count towards the depth as dicts do: 50 of each and the outer dict make 101
        // levels. Counting dicts alone would give 51, which is within the limit.
        QTest::newRow("dicts and arrays nested 100 deep read as empty")
            << plist(QString(u"<key>k</key><array><dict>"_s).repeated(50) + QString(u"</dict></array>"_s).repeated(50))
            << QVariantMap {};
    }

    void readsPropertyLists()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, expected);
        QCOMPARE(PlistCodec::parseXmlPlist(text), expected);
    }

    // The outer dict is level one, so 63 steps through "in" arrive at the 64th map, which holds
    // the leaf. A level lost on the way would make toMap() return an empty map and the last lookup
    // an invalid QVariant.
    void sixtyFourLevelsReachTheLeaf()
    {
        QVariant level = PlistCodec::parseXmlPlist(nested(64));
        for (int i = 1; i < 64; ++i)
            level = level.toMap().value(u"in"_s);
        QCOMPARE(level.toMap().value(u"leaf"_s), QVariant(qint64(1)));
    }

    void aHostileDocumentReadsQuickly_data()
    {
        QTest::addColumn<QString>("text");
        // Each would take quadratic time in a reader that searched afresh from every opening tag.
        QTest::newRow("unclosed keys") << plist(QString(u"<key>"_s).repeated(150000));
        QTest::newRow("plist openings without a dict") << QString(u"<plist"_s).repeated(150000) + u">"_s;
        QTest::newRow("unclosed dicts") << plist(QString(u"<dict><dict></dict>"_s).repeated(50000));
        QTest::newRow("closings without a plist end") << u"<plist><dict>"_s + QString(u"</dict> "_s).repeated(100000);
        QTest::newRow("plist ends without a dict before them")
            << u"<plist><dict>"_s + QString(u"x</plist>"_s).repeated(100000);
    }

    void aHostileDocumentReadsQuickly()
    {
        QFETCH(QString, text);
        // Completing at all within the test's time-out is the check; the result itself is whatever it is.
        const QVariantMap map = PlistCodec::parseXmlPlist(text);
        QVERIFY(map.size() <= 1);
    }

    void readsServerInfo()
    {
        const ServerInfo info
            = PlistCodec::parseServerInfo(QString::fromUtf8(AirPlayReceiverDouble::serverInfoPlist()));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(info, (ServerInfo {u"58:55:CA:1A:E2:88"_s, 14839, u"AppleTV2,1"_s}));
        QCOMPARE(info.toString(), u"ServerInfo(deviceId: 58:55:CA:1A:E2:88, features: 14839, model: AppleTV2,1)"_s);
        // Empty text gives a default ServerInfo and does not throw.
        QCOMPARE(PlistCodec::parseServerInfo(QString()), ServerInfo {});
    }

    void readsPlaybackInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PlaybackInfo>("expected");
        // playbackPlist() takes its arguments in the order of PlaybackInfo's fields: duration,
        // position, rate, readyToPlay.
        QTest::newRow("playing") << QString::fromUtf8(AirPlayReceiverDouble::playbackPlist(5400.5, 12.25, 1, true))
                                 << PlaybackInfo {5400.5, 12.25, 1.0, true};
        // An integer is accepted where a real is wanted, and keys missing from the text leave 0.0
        // or false.
        QTest::newRow("integers for reals")
            << plist(u"<key>duration</key><integer>60</integer>"_s) << PlaybackInfo {60.0, 0.0, 0.0, false};
        QTest::newRow("empty body") << QString() << PlaybackInfo {};
        QTest::newRow("not XML") << u"<html>busy</html>"_s << PlaybackInfo {};
    }

    void readsPlaybackInfo()
    {
        QFETCH(QString, text);
        QFETCH(PlaybackInfo, expected);
        QCOMPARE(PlistCodec::parsePlaybackInfo(text), expected);
    }

    // The serverInfo column picks the parser: true for parseServerInfo(), false for
    // parsePlaybackInfo().
    void valuesOfTheWrongKindFailTheRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("serverInfo");
        QTest::newRow("text for a number") << plist(u"<key>position</key><string>12</string>"_s) << false;
        QTest::newRow("number for readyToPlay") << plist(u"<key>readyToPlay</key><integer>1</integer>"_s) << false;
        QTest::newRow("text for playbackBufferEmpty")
            << plist(u"<key>playbackBufferEmpty</key><string>no</string>"_s) << false;
        // Widening goes one way only: the integer 60 may stand for a real duration, but 1.0 may
        // not stand for the integer features, whole though it is.
        QTest::newRow("real for features") << plist(u"<key>features</key><real>1.0</real>"_s) << true;
        QTest::newRow("number for the model") << plist(u"<key>model</key><integer>2</integer>"_s) << true;
    }

    void valuesOfTheWrongKindFailTheRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, serverInfo);
        if (serverInfo)
            QVERIFY_THROWS_EXCEPTION(PlistValueError, PlistCodec::parseServerInfo(text));
        else
            QVERIFY_THROWS_EXCEPTION(PlistValueError, PlistCodec::parsePlaybackInfo(text));
    }

    void playbackInfoText()
    {
        QCOMPARE((PlaybackInfo {5400.0, 12.25, 0.0, false}).toString(),
                 u"PlaybackInfo(duration: 5400.0, position: 12.25, rate: 0.0, readyToPlay: false)"_s);
    }

    // Digits stop as soon as the text reads back as the same double, so a third ends after 16
    // threes. There is no exponent and at least one digit follows the point: 1e21 is a 1 with 21
    // zeros, then ".0".
    void realNumberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1.0 << u"1.0"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("quarter") << 90.25 << u"90.25"_s;
        QTest::newRow("shortest") << 0.1 << u"0.1"_s;
        QTest::newRow("a third") << 1.0 / 3 << u"0.3333333333333333"_s;
        QTest::newRow("large") << 1e21 << u"1000000000000000000000.0"_s;
        QTest::newRow("small") << 0.000001 << u"0.000001"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s;
    }

    void realNumberTexts()
    {
        QFETCH(double, value);
        // QTEST fetches the expected value from the named column itself, so only the input needs a
        // QFETCH.
        QTEST(shortestRealText(value), "text");
    }

    // The 4 that opens the third group is the UUID version, and 8, 9, a or b opening the fourth is
    // the variant. Upper-case digits do not match. The set reaches 200 only if no id came twice.
    void sessionIdsAreVersionFourUuids()
    {
        const QRegularExpression form(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = AirPlayClient::generateUuid();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 200);
    }

    // Compared byte for byte: lines end in a bare "\n", the last one too, and the position is 0.0
    // because playBody() is given nothing but the address.
    void thePlayBodyIsExact()
    {
        QCOMPARE(AirPlayClient::playBody(u"http://192.168.1.5:40123/file/abc.mp4"_s),
                 QByteArray("Content-Location: http://192.168.1.5:40123/file/abc.mp4\nStart-Position: 0.0\n"));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its generated .moc included below the class,
// under this file's own name.
REELMONDE_GUILESS_TEST_CASE(TestAirPlayMessages)
#include "test_airplay_messages.moc"
