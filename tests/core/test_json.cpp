/*
 * Pins down how JSON is read and written and how URLs and site dates are encoded or parsed, with
 * literal input and expected output side by side. The strict readers take a default for a null or
 * absent key and throw JsonTypeError for a wrong type, while the loose ones convert what they can
 * and otherwise fall back to an empty or zero value. The writer is checked for key order and
 * number form, and the URL functions for their differing rules on blanks and reserved characters.
 * A _data slot supplies the rows for the slot of the same name, and the tests share no state.
 */
#include "core/json_read.h"
#include "core/url_encoding.h"
#include "support/test_case.h"
#include "json/json_writer.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
class TestJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readersTakeDefaultsAndTruncate();
    void readersRejectWrongTypes_data();
    void readersRejectWrongTypes();
    void looseReaders_data();
    void looseReaders();
    void objectLists();
    void fieldsOfOneWalk_data();
    void fieldsOfOneWalk();
    void siteDates_data();
    void siteDates();
    void writerKeepsOrderAndReals_data();
    void writerKeepsOrderAndReals();
    void insertReplacesInPlace();
    void formEncoding_data();
    void formEncoding();
    void formDecoding_data();
    void formDecoding();
    void uriComponent_data();
    void uriComponent();
    void pathEncoding();
};

// Text that is not valid JSON, or whose top level is not an object, gives an empty object instead
// of an error. A typing mistake in a literal therefore shows up as absent keys.
static QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// A null value counts as absent, so the caller's default applies to both. Reals are cut toward
// zero, -3.7 giving -3 and not -4, and a number too large for int stops at the int maximum. Text
// keeps its surrounding blanks.
void TestJson::readersTakeDefaultsAndTruncate()
{
    const QJsonObject o
        = parse(R"({"real":1234.9,"neg":-3.7,"int":7,"null":null,"text":" a ","flag":true,"huge":1e30})");
    QCOMPARE(readInt(o, u"real"), 1234);
    QCOMPARE(readInt(o, u"neg"), -3);
    QCOMPARE(readInt(o, u"int"), 7);
    QCOMPARE(readInt(o, u"null", 5), 5);
    QCOMPARE(readInt(o, u"missing", 9), 9);
    QCOMPARE(readInt(o, u"huge"), std::numeric_limits<int>::max());
    QCOMPARE(readOptionalInt(o, u"null"), std::nullopt);
    QCOMPARE(readDouble(o, u"int"), 7.0);
    QCOMPARE(readText(o, u"text"), u" a "_s);
    QCOMPARE(readText(o, u"null", u"es"_s), u"es"_s);
    QCOMPARE(readBool(o, u"flag"), true);
    QCOMPARE(readBool(o, u"missing"), false);
    QVERIFY(readObject(o, u"null").isEmpty());
    QVERIFY(readArray(o, u"missing").isEmpty());
}

// Each row pairs a reader with JSON it must refuse. Near misses such as "12" for a number or 1 for
// a bool count as wrong types, and the required forms also refuse an absent or null key.
void TestJson::readersRejectWrongTypes_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("text as number") << u"int"_s << QByteArray(R"({"v":"12"})");
    QTest::newRow("bool as number") << u"int"_s << QByteArray(R"({"v":false})");
    QTest::newRow("number as text") << u"text"_s << QByteArray(R"({"v":12})");
    QTest::newRow("object as text") << u"text"_s << QByteArray(R"({"v":{}})");
    QTest::newRow("number as bool") << u"bool"_s << QByteArray(R"({"v":1})");
    QTest::newRow("text as bool") << u"bool"_s << QByteArray(R"({"v":"true"})");
    QTest::newRow("list as object") << u"object"_s << QByteArray(R"({"v":[]})");
    QTest::newRow("text as list") << u"list"_s << QByteArray(R"({"v":"x"})");
    QTest::newRow("number as date") << u"date"_s << QByteArray(R"({"v":1})");
    QTest::newRow("number as optional bool") << u"optional bool"_s << QByteArray(R"({"v":1})");
    QTest::newRow("required object absent") << u"required object"_s << QByteArray("{}");
    QTest::newRow("required key null") << u"required"_s << QByteArray(R"({"v":null})");
    QTest::newRow("required list absent") << u"required objects"_s << QByteArray("{}");
    // One element of the wrong type fails the whole list, although the first element is a proper
    // object.
    QTest::newRow("list element not an object") << u"objects"_s << QByteArray(R"({"v":[{},1]})");
    QTest::newRow("text where a number is checked") << u"number keys"_s << QByteArray(R"({"v":"1"})");
}

void TestJson::readersRejectWrongTypes()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, json);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    // Turns the reader name of the row into a call. The results are dropped because only the
    // exception matters. The last branch takes "date" and also any name not listed above, so a new
    // reader needs its own branch or its row would quietly test readDate.
    const auto read = [&] {
        if (reader == u"int")
            readInt(o, u"v");
        else if (reader == u"text")
            readText(o, u"v");
        else if (reader == u"bool")
            readBool(o, u"v");
        else if (reader == u"object")
            readObject(o, u"v");
        else if (reader == u"list")
            readArray(o, u"v");
        else if (reader == u"optional bool")
            readOptionalBool(o, u"v");
        else if (reader == u"required object")
            readRequiredObject(o, u"v");
        else if (reader == u"required")
            requireKeys(o, {u"v"});
        else if (reader == u"required objects")
            readObjects(o, u"v", ListPresence::Required);
        else if (reader == u"objects")
            readObjects(o, u"v");
        else if (reader == u"number keys")
            checkNumberKeys(o, {u"v"});
        else
            readDate(o, u"v");
    };
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, read());
    // The same input must not make readTrueOnly throw: it answers false for anything in these
    // rows, the text "true" and the number 1 included.
    QCOMPARE(readTrueOnly(o, u"v"), false);
}

void TestJson::looseReaders_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("textForm");
    QTest::addColumn<qint64>("int64");
    QTest::addColumn<int>("integer");
    QTest::addColumn<double>("real");
    QTest::addColumn<bool>("flag");
    const qint64 intMax = std::numeric_limits<int>::max();
    QTest::newRow("absent") << QByteArray("{}") << QString() << qint64(0) << 0 << 0.0 << false;
    QTest::newRow("null") << QByteArray(R"({"v":null})") << QString() << qint64(0) << 0 << 0.0 << false;
    QTest::newRow("whole number") << QByteArray(R"({"v":2001})") << u"2001"_s << qint64(2001) << 2001 << 2001.0 << true;
    QTest::newRow("real") << QByteArray(R"({"v":7.5})") << u"7.5"_s << qint64(7) << 7 << 7.5 << false;
    // The text form is the short "0.1", not the longer decimal expansion of the nearest double.
    QTest::newRow("short real") << QByteArray(R"({"v":0.1})") << u"0.1"_s << qint64(0) << 0 << 0.1 << false;
    QTest::newRow("zero") << QByteArray(R"({"v":0})") << u"0"_s << qint64(0) << 0 << 0.0 << false;
    // Blanks around the digits do not stop the number readers, but the text form keeps them.
    QTest::newRow("digits with blanks") << QByteArray(R"({"v":" 42 "})") << u" 42 "_s << qint64(42) << 42 << 42.0
                                        << false;
    // 4000000000 fits qint64 but exceeds the int maximum of 2147483647, so looseInt stops at that
    // limit instead of wrapping around.
    QTest::newRow("beyond int") << QByteArray(R"({"v":"4000000000"})") << u"4000000000"_s << qint64(4000000000)
                                << int(intMax) << 4e9 << false;
    QTest::newRow("text one") << QByteArray(R"({"v":"1"})") << u"1"_s << qint64(1) << 1 << 1.0 << true;
    QTest::newRow("text true") << QByteArray(R"({"v":"true"})") << u"true"_s << qint64(0) << 0 << 0.0 << true;
    // A boolean is not turned into a number: true reads as 0 in the numeric columns, just as the
    // text "true" does.
    QTest::newRow("boolean") << QByteArray(R"({"v":true})") << u"true"_s << qint64(0) << 0 << 0.0 << true;
    QTest::newRow("list") << QByteArray(R"({"v":[1,"a"]})") << uR"([1,"a"])"_s << qint64(0) << 0 << 0.0 << false;
}

void TestJson::looseReaders()
{
    QFETCH(QByteArray, json);
    const QJsonObject o = parse(json.constData());
    // For an absent key this is an undefined value, so the loose readers are tested with undefined
    // as well as with null.
    const QJsonValue v = o.value(u"v");
    // QTEST compares with the named column of the current row, and the type of the result has to
    // match the type declared for that column.
    QTEST(readTextForm(o, u"v"), "textForm");
    QTEST(looseInt64(v), "int64");
    QTEST(looseInt(v), "integer");
    QTEST(looseDouble(v), "real");
    QTEST(looseBool(v), "flag");
}

// These readers skip or ignore what does not fit instead of throwing. From the mixed list, 2 and
// "x" are dropped and the two objects stay in order.
void TestJson::objectLists()
{
    const QJsonObject o = parse(R"({"mixed":[{"a":1},2,"x",{"b":2}],"none":null,"tiers":"x"})");
    QCOMPARE(objectElements(o, u"mixed").size(), 2);
    // The extra parentheses keep the commas of the braced list inside one macro argument.
    QCOMPARE(readObjectMaps(o, u"mixed"), (QVariantList {QVariantMap {{u"a"_s, 1}}, QVariantMap {{u"b"_s, 2}}}));
    QVERIFY(readObjects(o, u"none").isEmpty());
    QVERIFY(arrayIfArray(o, u"tiers").isEmpty());
    QVERIFY(!objectIfObject(o, u"mixed"));
    QCOMPARE(intIfNumber(parse(R"({"n":-2.9})"), u"n"), -2);
    QCOMPARE(doubleIfNumber(o, u"tiers"), std::nullopt);
}

// No expected column is needed, because the test takes the right answer from the object itself.
void TestJson::fieldsOfOneWalk_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("every key") << QByteArray(R"({"b":1,"a":"x","título":true,"zz":null,"a_b":[1]})");
    QTest::newRow("some keys") << QByteArray(R"({"zz":2,"a":3})");
    // The neighbours share a beginning with wanted keys or sort close to them, such as "aa" beside
    // "a" and "títulos" beside "título". Only "a" may be found in the parsed object.
    QTest::newRow("other keys around") << QByteArray(R"({"0":0,"a":1,"aa":2,"b_":3,"zzz":4,"títulos":5})");
    QTest::newRow("a key twice") << QByteArray(R"({"a":1,"b":2,"a":"last"})");
    QTest::newRow("no keys") << QByteArray("{}");
}

// The walk finds what a search per key finds, whatever the order of the record's keys, for keys beyond ASCII
// too, and leaves the keys the object lacks absent.
void TestJson::fieldsOfOneWalk()
{
    QFETCH(QByteArray, json);
    // The keys are deliberately out of alphabetical order, with "b" ahead of "a", so the lookup
    // cannot rely on being given a sorted list.
    static const JsonKeys<5> keys({u"b", u"a", u"título", u"zz", u"a_b"});
    // The same keys in an object built in code rather than parsed.
    QJsonObject built = QJsonDocument::fromJson(json).object();
    // This replaces the value in the row that already has the key and adds the key to the others,
    // so the second object always holds a key beyond ASCII.
    built.insert(u"título"_s, u"built"_s);
    for (const QJsonObject &object : {QJsonDocument::fromJson(json).object(), built}) {
        const JsonFields<5> fields(object, keys);
        for (std::size_t i = 0; i < 5; ++i) {
            const QStringView key = keys.views()[i];
            QCOMPARE(fields[i].key(), key);
            QCOMPARE(fields[i].isFound(), object.contains(key));
            // For an absent key both sides must report the undefined type, which keeps it distinct
            // from a key that is present with null.
            QCOMPARE(fields[i].type(), object.value(key).type());
            if (fields[i].isFound())
                QCOMPARE(QJsonValue(fields[i].value()), object.value(key));
        }
    }
}

// The first five rows are spellings of one instant, 10:00 UTC on 5 March 2024. A time without a
// zone is taken as UTC, and 11:00 at +01:00 is the same moment. An invalid QDateTime marks text
// that must be refused.
void TestJson::siteDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime instant(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    QTest::newRow("space form is UTC") << u"2024-03-05 10:00:00"_s << instant;
    QTest::newRow("T form is UTC") << u"2024-03-05T10:00:00"_s << instant;
    QTest::newRow("Z") << u"2024-03-05T10:00:00Z"_s << instant;
    QTest::newRow("offset") << u"2024-03-05T11:00:00+01:00"_s << instant;
    QTest::newRow("spaces around") << u" 2024-03-05 10:00:00 "_s << instant;
    QTest::newRow("end of day is the next midnight")
        << u"2024-03-04 24:00:00"_s << QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
    // 2024 is a leap year, but February still ends on the 29th. The date is refused and not
    // carried over into March.
    QTest::newRow("no such day") << u"2024-02-30 10:00:00"_s << QDateTime();
    QTest::newRow("no such second") << u"2024-03-05 10:00:60"_s << QDateTime();
    QTest::newRow("letters in the digits") << u"2024-03-0x 10:00:00"_s << QDateTime();
    QTest::newRow("zero date") << u"0000-00-00 00:00:00"_s << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
    QTest::newRow("garbage") << u"yesterday"_s << QDateTime();
}

void TestJson::siteDates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = parseSiteDate(text);
    // Validity is compared first, so that rows expecting a refusal end here and the checks below
    // see only real dates.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(parsed, expected);
        // QDateTime equality compares instants, so a local time for the same moment would pass the
        // line above. The UTC form needs a check of its own.
        QCOMPARE(parsed.timeSpec(), Qt::UTC);
    }
}

void TestJson::writerKeepsOrderAndReals_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");
    // "rating" stays ahead of "i" as it was inserted, where a sorted map would swap them. The
    // double 8.0 keeps its ".0" and the int 3 gets none, so the C++ type of a value shows in the
    // output.
    QTest::newRow("order kept") << QVariant::fromValue(OrderedJsonObject {{u"rating"_s, 8.0}, {u"i"_s, 3}})
                                << QByteArray(R"({"rating":8.0,"i":3})");
    // Whole reals get ".0", even zero, but 1e21 is written with an exponent and no ".0".
    QTest::newRow("reals") << QVariant(QVariantList {0.0, 0.5, -2.0, 1e21, 1.0 / 3.0})
                           << QByteArray("[0.0,0.5,-2.0,1e+21,0.3333333333333333]");
    // Quote, backslash and control characters are escaped, while the accented letter goes out as
    // its two UTF-8 bytes and the slash stays bare.
    QTest::newRow("escapes") << QVariant(u"a\"b\\c\nd\u0001é/"_s) << QByteArray("\"a\\\"b\\\\c\\nd\\u0001\xC3\xA9/\"");
    // An empty QVariant and one holding nullptr both become null.
    QTest::newRow("null and bool") << QVariant(QVariantList {QVariant(), QVariant::fromValue(nullptr), true})
                                   << QByteArray("[null,null,true]");
    QTest::newRow("nested") << QVariant::fromValue(
        OrderedJsonObject {{u"z"_s, QVariant::fromValue(OrderedJsonObject {{u"b"_s, 1}, {u"a"_s, u""_s}})},
                           {u"list"_s, QStringList {u"x"_s}}})
                            << QByteArray(R"({"z":{"b":1,"a":""},"list":["x"]})");
    // Here 5 comes from parsed JSON and stays "5", unlike a double 5.0 set in code, which would
    // gain ".0".
    QTest::newRow("parsed json keeps integers")
        << QVariant(parse(R"({"n":5,"r":2.5})")) << QByteArray(R"({"n":5,"r":2.5})");
    // JSON has no notation for NaN, so null is written to keep the output valid.
    QTest::newRow("non-finite") << QVariant(std::nan("")) << QByteArray("null");
}

void TestJson::writerKeepsOrderAndReals()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(writeJson(value), expected);
}

// Inserting an existing key changes its value and leaves its position alone. Removing and
// appending it would give b before a.
void TestJson::insertReplacesInPlace()
{
    OrderedJsonObject o {{u"a"_s, 1}, {u"b"_s, 2}};
    o.insert(u"a"_s, 3);
    QCOMPARE(o.toJson(), QByteArray(R"({"a":3,"b":2})"));
    QCOMPARE(o.keys(), (QStringList {u"a"_s, u"b"_s}));
}

// A blank becomes "+", so a real plus has to become %2B or the two could not be told apart on
// reading. Other characters go out as UTF-8 bytes in uppercase hex, the film clapper as four bytes
// although it is two UTF-16 units.
void TestJson::formEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plus and space") << u"C++ code"_s << u"C%2B%2B+code"_s;
    QTest::newRow("unreserved") << u"a-b.c_d~e"_s << u"a-b.c_d~e"_s;
    QTest::newRow("reserved") << u"a/b?c=d&e#f"_s << u"a%2Fb%3Fc%3Dd%26e%23f"_s;
    QTest::newRow("utf8") << u"Amélie 🎬"_s << u"Am%C3%A9lie+%F0%9F%8E%AC"_s;
    // These three marks are escaped here but kept by encodeUriComponent, so the two functions
    // cannot stand in for each other.
    QTest::newRow("star and quote") << u"*'!"_s << u"%2A%27%21"_s;
}

void TestJson::formEncoding()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(formEncode(text), expected);
}

void TestJson::formDecoding_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QueryItems>("expected");
    QTest::newRow("plus is a blank") << u"path=Alien+1979.mkv"_s << QueryItems {{u"path"_s, u"Alien 1979.mkv"_s}};
    QTest::newRow("encoded plus stays") << u"q=C%2B%2B"_s << QueryItems {{u"q"_s, u"C++"_s}};
    QTest::newRow("utf8 and reserved") << u"p=%2Fpel%C3%ADculas%2Fa%26b"_s
                                       << QueryItems {{u"p"_s, u"/películas/a&b"_s}};
    // A repeated key yields a single item: the later "new" overwrites "old", and token still comes
    // before path.
    QTest::newRow("repeat keeps last value at first place")
        << u"token=old&path=a&token=new"_s << QueryItems {{u"token"_s, u"new"_s}, {u"path"_s, u"a"_s}};
    // A name without "=" is kept with an empty value, while the empty pair between the two "&"
    // signs yields nothing.
    QTest::newRow("no equals and empty pairs")
        << u"download&&x="_s << QueryItems {{u"download"_s, QString()}, {u"x"_s, QString()}};
    // Only the first "=" separates name and value.
    QTest::newRow("value holding equals") << u"a=b=c"_s << QueryItems {{u"a"_s, u"b=c"_s}};
    // Decoded once only: a literal "%41" that was sent as "%2541" stays "%41".
    QTest::newRow("decoded once") << u"path=50%2541.mkv"_s << QueryItems {{u"path"_s, u"50%41.mkv"_s}};
    QTest::newRow("empty") << QString() << QueryItems {};
}

// Checks the decoded pairs, then the lookup by name, then the way back through formQuery. The
// round trip compares pairs and not text, since a repeated key cannot be restored.
void TestJson::formDecoding()
{
    QFETCH(QString, query);
    QFETCH(QueryItems, expected);
    QCOMPARE(formDecode(query), expected);
    for (const auto &[key, value] : expected)
        QCOMPARE(queryValue(formDecode(query), key), std::optional<QString>(value));
    // A missing name gives no value at all, which differs from the present but empty value of
    // "download".
    QVERIFY(!queryValue(formDecode(query), u"absent"));
    // What formQuery writes reads back as the same pairs.
    QCOMPARE(formDecode(formQuery(expected)), expected);
}

// A blank becomes %20 here, not "+" as in form encoding, and the listed punctuation marks pass
// unchanged.
void TestJson::uriComponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("space") << u"ana maria"_s << u"ana%20maria"_s;
    QTest::newRow("marks kept") << u"a-_.!~*'()"_s << u"a-_.!~*'()"_s;
    QTest::newRow("slash and query") << u"a/b?c"_s << u"a%2Fb%3Fc"_s;
    QTest::newRow("plus") << u"a+b"_s << u"a%2Bb"_s;
    QTest::newRow("utf8") << u"ñ"_s << u"%C3%B1"_s;
}

void TestJson::uriComponent()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(encodeUriComponent(text), expected);
}

void TestJson::pathEncoding()
{
    QCOMPARE(formQuery({{u"q"_s, u"a b"_s}, {u"page"_s, u"2"_s}}), u"q=a+b&page=2"_s);
    QCOMPARE(formQuery({}), QString());
    // An existing escape is left alone, so encoding a path a second time does not turn %20 into
    // %2520.
    QCOMPARE(encodePath(u"/user/ana%20maria"_s), u"/user/ana%20maria"_s);
    QCOMPARE(encodePath(u"/user/ana maria"_s), u"/user/ana%20maria"_s);
    // "%zz" is not a valid escape, so its percent sign is a literal one and becomes %25. The
    // slashes remain as separators.
    QCOMPARE(encodePath(u"/a%zz/ñ"_s), u"/a%25zz/%C3%B1"_s);
}

// The class is declared in a source file, so its moc output has to be included after the
// declaration, as done below.
REELMONDE_GUILESS_TEST_CASE(TestJson)
#include "test_json.moc"
