/*
 * Checks the rules that turn an entry's JSON details into an age badge, an image URL and a poster
 * URL that stays put. A slot ending in _data declares columns and fills rows; Qt Test then runs
 * the slot of the same name without the suffix once per row, where QFETCH reads the columns back
 * by name. The values streamed into a row must therefore follow the order and exact types of the
 * addColumn calls. Small helpers parse the rows' JSON text, so the functions under test receive
 * real QJson values. The moc include at the end is needed because the Q_OBJECT class is defined in
 * a .cpp file.
 */
#include "generated/s.h"
#include "support/test_case.h"
#include "utils/library_entry_age_badge.h"
#include "utils/library_entry_image_urls.h"
#include "utils/library_entry_stable_poster_urls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, which keeps the tables readable.
QJsonDocument json(QByteArray text)
{
    // Every single quote is replaced, so a table text can't hold an apostrophe. Text that doesn't
    // parse gives a null document, whose object() and array() are empty, so a typo in a row looks
    // like empty input.
    return QJsonDocument::fromJson(text.replace('\'', '"'));
}

// The value of "recommended_age" as JSON text: `{"v": <json>}` read back, so every JSON kind can be written.
QJsonValue jsonValue(const QByteArray &json)
{
    // Empty text stands for a missing key: Undefined is what QJsonObject::value() returns then,
    // and it is a different kind from the JSON null of the "null" row.
    if (json.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // A QJsonDocument has an object or array at its root, so a bare 12 or "NR" is wrapped as a
    // member first. Unparsable text ends up as Undefined too, the same as an absent value.
    return QJsonDocument::fromJson("{\"v\":" + json + "}").object().value(u"v");
}

// Fixed labels keep the badge tables independent of the loaded catalogue. The values go in by
// position, and the last one is the same N/R that the details test passes as the unclassified
// badge.
const RecommendedAgeTooltipLabels englishLabels {u"Age rating"_s, u"All audiences"_s, u"Unclassified"_s, u"N/R"_s};

// An invented origin, unlike the TMDB host in the rows, shows that a URL built from a file path
// takes its host from the argument.
const QUrl imageOrigin(u"https://images.example.org"_s);

} // namespace

// The entry banner's rules as tables: the recommended-age badge, the full-size image URL and the stable
// poster URL.
class TestLibraryEntryBannerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One JSON value is followed through source text, badge, colour and tooltip; empty expected
    // texts mean there is no badge. The ages sit on both sides of each colour change: 6 and 7, 12
    // and 13, 15 and 16, 17 and 18.
    void ageBadgeFromTheDetailsValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("tooltip");
        // QRgb is laid out as AARRGGBB, so this is black at alpha 0x94, partly transparent. The
        // unclassified N/R rows expect it as well as the rows without a badge.
        const QRgb noAge = 0x94000000;
        QTest::newRow("absent") << QByteArray() << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("null") << QByteArray("null") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("zero") << QByteArray("0") << u"0"_s << u"TP"_s << QRgb(0xFF388E3C)
                              << u"Age rating: All audiences"_s;
        // Rounding comes before the test for zero: 0.2 becomes 0 and so gets the all-audiences
        // badge, not "+0".
        QTest::newRow("zero as a real") << QByteArray("0.2") << u"0"_s << u"TP"_s << QRgb(0xFF388E3C)
                                        << u"Age rating: All audiences"_s;
        QTest::newRow("six") << QByteArray("6") << u"6"_s << u"+6"_s << QRgb(0xFF1B5E20) << u"Age rating: +6"_s;
        QTest::newRow("one") << QByteArray("1") << u"1"_s << u"+1"_s << QRgb(0xFF1B5E20) << u"Age rating: +1"_s;
        QTest::newRow("seven") << QByteArray("7") << u"7"_s << u"+7"_s << QRgb(0xFFF57C00) << u"Age rating: +7"_s;
        QTest::newRow("twelve") << QByteArray("12") << u"12"_s << u"+12"_s << QRgb(0xFFF57C00) << u"Age rating: +12"_s;
        QTest::newRow("twelve as a text")
            << QByteArray("\" 12 \"") << u"12"_s << u"+12"_s << QRgb(0xFFF57C00) << u"Age rating: +12"_s;
        // A text is trimmed and read as decimal. Read as octal, "012" would give 10 instead of 12.
        QTest::newRow("twelve with a leading zero")
            << QByteArray("\"012\"") << u"12"_s << u"+12"_s << QRgb(0xFFF57C00) << u"Age rating: +12"_s;
        QTest::newRow("thirteen") << QByteArray("13") << u"13"_s << u"+13"_s << QRgb(0xFFE65100)
                                  << u"Age rating: +13"_s;
        QTest::newRow("fifteen") << QByteArray("15") << u"15"_s << u"+15"_s << QRgb(0xFFE65100) << u"Age rating: +15"_s;
        QTest::newRow("sixteen") << QByteArray("16") << u"16"_s << u"+16"_s << QRgb(0xFFE53935) << u"Age rating: +16"_s;
        // A half goes up, so 16.5 gives 17, which still has the colour of 16 and not that of 18.
        QTest::newRow("16.5 rounds up") << QByteArray("16.5") << u"17"_s << u"+17"_s << QRgb(0xFFE53935)
                                        << u"Age rating: +17"_s;
        QTest::newRow("12.4 rounds down")
            << QByteArray("12.4") << u"12"_s << u"+12"_s << QRgb(0xFFF57C00) << u"Age rating: +12"_s;
        QTest::newRow("eighteen") << QByteArray("18") << u"18"_s << u"+18"_s << QRgb(0xFFB71C1C)
                                  << u"Age rating: +18"_s;
        // 1e30 doesn't fit into 64 bits, and converting such a double to an integer is undefined
        // in C++. The expected result is the largest qint64, so the value has to be limited before
        // the conversion.
        QTest::newRow("far above") << QByteArray("1e30") << u"9223372036854775807"_s << u"+9223372036854775807"_s
                                   << QRgb(0xFFB71C1C) << u"Age rating: +9223372036854775807"_s;
        // The JSON code NR is replaced by the badge text given as second argument, here N/R,
        // whatever its letter case or surrounding blanks.
        QTest::newRow("NR") << QByteArray("\"NR\"") << u"N/R"_s << u"N/R"_s << noAge << u"Age rating: Unclassified"_s;
        QTest::newRow("nr in lower case")
            << QByteArray("\" nr\"") << u"N/R"_s << u"N/R"_s << noAge << u"Age rating: Unclassified"_s;
        // Only the number 0 means all audiences; the text TP is no age the site knows.
        QTest::newRow("TP as a text") << QByteArray("\"TP\"") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("other text") << QByteArray("\"PG-13\"") << u""_s << u""_s << noAge << u""_s;
        // Only numbers are rounded. A text has to be a whole number, so "12.5" gives no badge
        // while the number 12.4 gives +12.
        QTest::newRow("real as a text") << QByteArray("\"12.5\"") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("blank text") << QByteArray("\"   \"") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("negative") << QByteArray("-3") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("negative text") << QByteArray("\"-3\"") << u""_s << u""_s << noAge << u""_s;
        // Values of another kind are not converted: true must not turn into age 1, nor [12] into
        // age 12.
        QTest::newRow("true") << QByteArray("true") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("a list") << QByteArray("[12]") << u""_s << u""_s << noAge << u""_s;
        QTest::newRow("an object") << QByteArray("{\"age\":12}") << u""_s << u""_s << noAge << u""_s;
    }
    void ageBadgeFromTheDetailsValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, source);
        QFETCH(QString, badge);
        QFETCH(QRgb, colour);
        QFETCH(QString, tooltip);
        // The source text made here is the input of the three functions below, so the row checks
        // the whole chain. QCOMPARE returns from the slot on failure, and the later steps then
        // don't run.
        const QString made = recommendedAgeBadgeSourceFromTechnical(jsonValue(json), u"N/R"_s);
        QCOMPARE(made, source);
        QCOMPARE(recommendedAgeBadgeText(made).value_or(QString()), badge);
        // value_or() above makes a missing badge and an empty one look alike; this line demands
        // that no badge means no value at all.
        QCOMPARE(recommendedAgeBadgeText(made).has_value(), !badge.isEmpty());
        QCOMPARE(recommendedAgeBadgeColor(made).rgba(), colour);
        QCOMPARE(recommendedAgeBadgeTooltipMessage(made, englishLabels), tooltip);
    }

    // The four functions also stand on their own, for source texts of any form.
    void ageBadgeFunctionsOnSourceTexts_data()
    {
        // In the value column -1 stands for "no number", matching the value_or(-1) of the test
        // slot.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("tooltip");
        // Here tp is accepted in any letter case and shown as written, although the same text in
        // the details gives no source. The refusal belongs to the step that reads the JSON, not to
        // these functions.
        QTest::newRow("TP") << u"tp"_s << u"tp"_s << qint64(-1) << QRgb(0xFF388E3C) << u"Age rating: All audiences"_s;
        // The digits alone decide the value and the colour (14 falls in the band of 13 to 15),
        // while the badge and tooltip keep the whole text.
        QTest::newRow("digits among letters")
            << u"A14"_s << u"A14"_s << qint64(14) << QRgb(0xFFE65100) << u"Age rating: A14"_s;
        QTest::newRow("unclassified text of another language")
            << u"S/C"_s << u"S/C"_s << qint64(-1) << QRgb(0x94000000) << u"Age rating: Unclassified"_s;
        // A source that already has a plus sign doesn't get a second one.
        QTest::newRow("plus sign") << u"+16"_s << u"+16"_s << qint64(16) << QRgb(0xFFE53935) << u"Age rating: +16"_s;
        QTest::newRow("blank") << u"  "_s << QString() << qint64(-1) << QRgb(0x94000000) << QString();
    }
    void ageBadgeFunctionsOnSourceTexts()
    {
        QFETCH(QString, source);
        QFETCH(QString, badge);
        QFETCH(qint64, value);
        QFETCH(QRgb, colour);
        QFETCH(QString, tooltip);
        // The shared labels are const, so a copy takes the other language's badge. The S/C row
        // gets its "Unclassified" tooltip by matching this text.
        RecommendedAgeTooltipLabels labels = englishLabels;
        labels.unclassifiedBadge = u"S/C"_s;
        QCOMPARE(recommendedAgeBadgeText(source).value_or(QString()), badge);
        QCOMPARE(recommendedAgeBadgeValue(source).value_or(-1), value);
        QCOMPARE(recommendedAgeBadgeColor(source).rgba(), colour);
        QCOMPARE(recommendedAgeBadgeTooltipMessage(source, labels), tooltip);
    }

    void tooltipLabelsComeFromTheCatalogue()
    {
        // The catalogue must be loaded before current() is called, as the labels are taken from
        // the language in use.
        QVERIFY(S::load(u"en"_s));
        const RecommendedAgeTooltipLabels labels = RecommendedAgeTooltipLabels::current();
        QCOMPARE(recommendedAgeBadgeTooltipMessage(u"12"_s, labels), u"Age rating: +12"_s);
        QCOMPARE(recommendedAgeBadgeTooltipMessage(u"N/R"_s, labels), u"Age rating: Unclassified"_s);
    }

    // The rows walk down the order of the fields: a filled local_url beats the rest, a blank one
    // counts as missing, and a bare file path is completed with the origin and /t/p/w780.
    void fullSizeImageUrl_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("url");
        QTest::newRow("local copy wins") << QByteArray("{'local_url':' https://site/a.jpg ','image_url':'https://b',"
                                                       "'tmdb_url':'https://c','tmdb_file_path':'/d.jpg'}")
                                         << u"https://site/a.jpg"_s;
        QTest::newRow("direct url") << QByteArray("{'local_url':'  ','image_url':'https://b/x.jpg'}")
                                    << u"https://b/x.jpg"_s;
        // A complete URL keeps its own size: w500 is not raised to w780.
        QTest::newRow("image service url unchanged")
            << QByteArray("{'tmdb_url':'https://image.tmdb.org/t/p/w500/p.jpg'}")
            << u"https://image.tmdb.org/t/p/w500/p.jpg"_s;
        QTest::newRow("file path") << QByteArray("{'tmdb_file_path':'/abc.jpg'}")
                                   << u"https://images.example.org/t/p/w780/abc.jpg"_s;
        QTest::newRow("file path without slash")
            << QByteArray("{'tmdb_file_path':' abc.jpg '}") << u"https://images.example.org/t/p/w780/abc.jpg"_s;
        // QString() and u""_s compare equal in QCOMPARE, so either can stand for "no URL" in these
        // tables.
        QTest::newRow("null fields") << QByteArray("{'local_url':null,'image_url':null,'tmdb_file_path':null}")
                                     << QString();
        QTest::newRow("no url at all") << QByteArray("{'iso_639_1':'es'}") << QString();
        // Fields of another kind are read in their text form, as every text of the detail is.
        QTest::newRow("number as path") << QByteArray("{'tmdb_file_path':42}")
                                        << u"https://images.example.org/t/p/w780/42"_s;
    }
    void fullSizeImageUrl()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, url);
        QCOMPARE(galleryImageUrl(json(record).object(), imageOrigin), url);
    }

    void backdropIsTheFirstRecordWithAUrl_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QByteArray("[]") << QString();
        // The number, text and null are no records and the blank URL counts as none, so b.png
        // wins. The direct URL after it is not preferred: position in the list decides, not the
        // kind of field.
        QTest::newRow("skips blank records and non-maps")
            << QByteArray("[1, 'x', null, {'image_url':' '}, {'tmdb_file_path':'b.png'}, {'image_url':'https://c'}]")
            << u"https://images.example.org/t/p/w780/b.png"_s;
        QTest::newRow("none with a url") << QByteArray("[{'iso_639_1':'en'}, []]") << QString();
    }
    void backdropIsTheFirstRecordWithAUrl()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, url);
        QCOMPARE(firstGalleryImageUrl(json(list).array(), imageOrigin), url);
    }

    // Each step resolves the poster of one entry; the URL once shown stays, whatever later details bring.
    void posterUrlIsFixedAtItsFirstResolution_data()
    {
        // Each step is a pair in the argument order of resolve(): the detail's URL, then the
        // card's. The card's URL wins unless it is blank.
        QTest::addColumn<QList<QStringList>>("steps");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("card first") << QList<QStringList> {{u"https://d/1.jpg"_s, u" https://c/1.jpg "_s}}
                                    << QStringList {u"https://c/1.jpg"_s};
        QTest::newRow("detail without card")
            << QList<QStringList> {{u" https://d/1.jpg"_s, u"  "_s}} << QStringList {u"https://d/1.jpg"_s};
        // The second step offers a new detail URL and even a card URL, yet the poster of the first
        // step stays.
        QTest::newRow("a later detail keeps the first poster")
            << QList<QStringList> {{u"https://d/1.jpg"_s, QString()}, {u"https://d/2.jpg"_s, u"https://c/2.jpg"_s}}
            << QStringList {u"https://d/1.jpg"_s, u"https://d/1.jpg"_s};
        // An empty result is not remembered, otherwise the entry could never get its poster later.
        QTest::newRow("nothing yet, then the detail")
            << QList<QStringList> {{QString(), QString()}, {u"https://d/1.jpg"_s, QString()}}
            << QStringList {QString(), u"https://d/1.jpg"_s};
    }
    void posterUrlIsFixedAtItsFirstResolution()
    {
        QFETCH(QList<QStringList>, steps);
        QFETCH(QStringList, urls);
        // The memory under test lives in this object, so one instance serves all steps of a row
        // and a new one starts each row.
        LibraryEntryStablePosterUrls posters;
        // Steps and URLs are read by the same index without a check, so both lists need equal
        // length and each step needs two texts.
        for (qsizetype i = 0; i < steps.size(); ++i)
            QCOMPARE(posters.resolve(7, steps[i][0], steps[i][1]), urls[i]);
        // Another entry has a poster of its own.
        QCOMPARE(posters.resolve(8, u"https://d/8.jpg"_s, QString()), u"https://d/8.jpg"_s);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestLibraryEntryBannerRules)
#include "test_library_entry_banner_rules.moc"
