/*
 * Checks how MessageLookup picks a catalogue for a locale and how it falls back to English,
 * message by message, when that catalogue has no answer. Each lookup gets a reader function that
 * returns JSON bytes for a language code; here fixture() plays that part, so the results do not
 * depend on the real translations. Tests address a message by its position among the English keys,
 * through indexOf(), or by its key. Apart from the static calls, each test builds its own lookup,
 * so registrations do not carry over from one to the next.
 */
#include "catalogue/message_lookup.h"
#include "support/test_case.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Small catalogues: enough keys to tell which language answered and how arguments land.
QByteArray fixture(const QString &code)
{
    // Built on the first call and kept. The gaps are part of the tests: "de" has just two keys, so
    // others must come from English, and "ar" has no appName. The "fr" text breaks off after a
    // complete first entry, which makes the whole document unparsable.
    static const QHash<QString, QByteArray> catalogues = {
        {u"de"_s, R"({"appName": {"t": "Reelmonde DE"},
                      "castPlayingOn": {"p": ["Wiedergabe auf ", {"a": 1}]}})"},
        {u"pt"_s, R"({"appName": {"t": "Reelmonde PT"}})"},
        {u"id"_s, R"({"appName": {"t": "Reelmonde ID"}})"},
        {u"ar"_s, R"({"ticketTransferSuccess": {"p": ["أرسلت ", {"a": 1}, " تذكرة إلى ", {"a": 2}]}})"},
        {u"ja"_s, R"({"appName": {"t": "Reelmonde JA"},
                      "ticketTransferSuccess": {"p": [{"a": 2}, "に", {"a": 1}, "チケットを送りました"]},
                      "reviewsRepliesCount": {"p": [{"plural": 1, "one": ["1件の返信"], "other": [{"a": 1}, "件の返信"]}]}})"},
        {u"ru"_s, R"({"mediaSettingsNasIndexCount": {"p": [{"plural": 1,
                          "one": [{"a": 1}, " название в вашей библиотеке"],
                          "few": [{"a": 1}, " названия в вашей библиотеке"],
                          "many": [{"a": 1}, " названий в вашей библиотеке"],
                          "other": [{"a": 1}, " названий в вашей библиотеке"]}]}})"},
        {u"fr"_s, R"({"appName": {"t": "Reelmonde FR"}, "broken": )"},
    };
    // A code without an entry gives empty bytes, which is how the tests present a language that
    // has no data.
    return catalogues.value(code);
}

int indexOf(const QString &key)
{
    // text() and format() take this position rather than the key. A misspelt key would give -1.
    return int(MessageLookup::english().keys().indexOf(key));
}

} // namespace

class TestMessageLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set again before every slot and row, because Qt Test forgets it when a test function ends. A
    // test that expects a warning has to announce it with ignoreMessage().
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // "name" is the normalised locale the lookup reports, and "answering" the catalogue it reads
    // from. They differ as soon as a region or script is given: pt with BR is named pt_BR but
    // answered by pt. An empty "answering" means that no catalogue matched and the English
    // defaults speak.
    void resolvesLocale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("hasCountry");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answering");
        QTest::addColumn<QString>("appName");

        QTest::newRow("language only") << u"de"_s << QString() << false << QString() << u"de"_s << u"de"_s
                                       << u"Reelmonde DE"_s;
        QTest::newRow("region") << u"pt"_s << QString() << true << u"BR"_s << u"pt_BR"_s << u"pt"_s
                                << u"Reelmonde PT"_s;
        // A country that is present but empty must give the same name as no country, without a
        // trailing underscore.
        QTest::newRow("empty country") << u"pt"_s << QString() << true << QString() << u"pt"_s << u"pt"_s
                                       << u"Reelmonde PT"_s;
        // The region is raised to upper case in the name, so br and BR lead to the same locale.
        QTest::newRow("lower-case region")
            << u"pt"_s << QString() << true << u"br"_s << u"pt_BR"_s << u"pt"_s << u"Reelmonde PT"_s;
        // The old code is replaced in the reported name too, not just when the catalogue is
        // chosen.
        QTest::newRow("withdrawn code") << u"in"_s << QString() << false << QString() << u"id"_s << u"id"_s
                                        << u"Reelmonde ID"_s;
        QTest::newRow("script") << u"ja"_s << u"Jpan"_s << true << u"JP"_s << u"ja_Jpan_JP"_s << u"ja"_s
                                << u"Reelmonde JA"_s;
        // The name is kept as asked for even when nothing answers, so the caller still learns the
        // requested locale.
        QTest::newRow("unsupported") << u"he"_s << QString() << false << QString() << u"he"_s << QString()
                                     << u"Reelmonde"_s;
        QTest::newRow("unknown") << u"eo"_s << QString() << false << QString() << u"eo"_s << QString()
                                 << u"Reelmonde"_s;
        // English counts as an answering language although the fixture has no "en" entry, so its
        // texts do not come from the reader.
        QTest::newRow("english") << u"en"_s << QString() << false << QString() << u"en"_s << u"en"_s << u"Reelmonde"_s;
        // The reader returns empty bytes for sv. The row passes only if that stays silent, since
        // init() turns warnings into failures; broken data, by contrast, must warn.
        QTest::newRow("no data yet") << u"sv"_s << QString() << false << QString() << u"sv"_s << QString()
                                     << u"Reelmonde"_s;
    }

    void resolvesLocale()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(bool, hasCountry);
        QFETCH(QString, country);
        QFETCH(QString, name);
        QFETCH(QString, answering);
        QFETCH(QString, appName);

        MessageLookup lookup(fixture);
        // Registrations made earlier never answer for a name that matches nothing.
        lookup.load(u"de"_s);
        // The spy is attached after the first load, so it sees only the second. In the "language
        // only" row both loads ask for de and one signal is still expected: a reload of the same
        // language notifies too.
        QSignalSpy changed(&lookup, &MessageLookup::languageChanged);
        // nullopt stands for no country at all, which the table cannot express with a QString
        // alone; hence the extra hasCountry column.
        QCOMPARE(lookup.load(language, script, hasCountry ? std::optional<QString>(country) : std::nullopt), name);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(lookup.defaultLocale(), name);
        QCOMPARE(lookup.activeLanguage(), answering);
        QCOMPARE(lookup.text(indexOf(u"appName"_s)), appName);
    }

    void initializesOnce()
    {
        MessageLookup lookup(fixture);
        // Registering is separate from switching: these calls add catalogues but leave the default
        // locale alone. A repeated de succeeds without a second entry, pt_BR registers as pt and
        // in as id. he and xx_YY are refused and leave no trace in the list, which keeps the order
        // of registration.
        QVERIFY(lookup.initializeMessages(u"de"_s));
        QVERIFY(lookup.initializeMessages(u"de"_s));
        QVERIFY(lookup.initializeMessages(u"pt_BR"_s));
        QVERIFY(lookup.initializeMessages(u"in"_s));
        QVERIFY(!lookup.initializeMessages(u"he"_s));
        QVERIFY(!lookup.initializeMessages(u"xx_YY"_s));
        QCOMPARE(lookup.registeredNames(), (QStringList {u"de"_s, u"pt"_s, u"id"_s}));
        QCOMPARE(lookup.defaultLocale(), u"en_US"_s);
        // Nothing registered answers for en_US, so the English defaults do.
        QCOMPARE(lookup.activeLanguage(), QString());
        QCOMPARE(lookup.text(indexOf(u"appName"_s)), u"Reelmonde"_s);
    }

    void supportsByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("supported");
        QTest::newRow("pt_BR") << u"pt_BR"_s << true;
        QTest::newRow("in") << u"in"_s << true;
        // The fixture has no zh, yet it is supported: the answer is static and does not depend on
        // what a reader can deliver.
        QTest::newRow("zh") << u"zh"_s << true;
        QTest::newRow("he") << u"he"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void supportsByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, supported);
        QCOMPARE(MessageLookup::isSupported(language), supported);
    }

    void fallsBackWithArgumentsPlaced()
    {
        MessageLookup lookup(fixture);
        lookup.load(u"de"_s);
        QCOMPARE(lookup.format(indexOf(u"castPlayingOn"_s), {u"TV"_s}), u"Wiedergabe auf TV"_s);
        // The German fixture lacks this key, so the English message answers, with the argument
        // placed in it. The fallback is decided for a single message, as the line above still gets
        // German from the same lookup.
        QCOMPARE(lookup.format(indexOf(u"castConnectedTo"_s), {u"TV"_s}), u"Connected: TV"_s);
        QCOMPARE(lookup.format(indexOf(u"ticketsRankTicketsCount"_s), {250}), u"250 tickets"_s);
        QCOMPARE(lookup.format(indexOf(u"homePopularWatchCount"_s), {1}), u"1 watch"_s);
        QCOMPARE(lookup.format(indexOf(u"homePopularWatchCount"_s), {0}), u"0 watches"_s);
        // An unknown key gives an empty string, not the key itself, and logs no warning.
        QCOMPARE(lookup.message(u"noSuchKey"_s), QString());
    }

    void placesArgumentsInTheLanguagesOrder()
    {
        MessageLookup lookup(fixture);
        lookup.load(u"ja"_s);
        // The arguments keep their meaning, amount first and name second, and the pieces decide
        // where they land: the Japanese message starts with {"a": 2}, so the name comes before the
        // 50.
        QCOMPARE(lookup.format(indexOf(u"ticketTransferSuccess"_s), {50, u"Ana"_s}), u"Anaに50チケットを送りました"_s);
        // The lookup by key must place arguments just as the lookup by position does, and leave
        // placeholder-like text inside them alone.
        QCOMPARE(lookup.message(u"ticketTransferSuccess"_s, {50, u"%1{2}"_s}), u"%1{2}に50チケットを送りました"_s);
        // Exactly one takes the one form although Japanese has only the category "other".
        QCOMPARE(lookup.format(indexOf(u"reviewsRepliesCount"_s), {1}), u"1件の返信"_s);
        QCOMPARE(lookup.format(indexOf(u"reviewsRepliesCount"_s), {2}), u"2件の返信"_s);
    }

    void writesDigitsPlainInEveryLanguage()
    {
        MessageLookup lookup(fixture);
        lookup.load(u"ar"_s);
        // Even under Arabic, numbers are written with the digits 0 to 9, without grouping marks.
        QCOMPARE(lookup.format(indexOf(u"ticketTransferSuccess"_s), {12345, u"Ana"_s}), u"أرسلت 12345 تذكرة إلى Ana"_s);
        // This key is not in the Arabic fixture, so the English message answers; the sign stays in
        // front of the digits.
        QCOMPARE(lookup.format(indexOf(u"ticketsRankTicketsCount"_s), {-12345}), u"-12345 tickets"_s);
    }

    void selectsRussianForms_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QString one = u" название в вашей библиотеке"_s;
        const QString few = u" названия в вашей библиотеке"_s;
        const QString many = u" названий в вашей библиотеке"_s;
        // Russian goes by the last digits: an ending in 1 takes "one", except 11. So 21 and 101
        // belong here, and 111 is in the last group.
        for (int count : {1, 21, 101})
            QTest::addRow("%d", count) << count << QString::number(count) + one;
        // Endings in 2 to 4 take "few", except 12 to 14.
        for (int count : {2, 3, 4, 22, 104})
            QTest::addRow("%d", count) << count << QString::number(count) + few;
        // What is left takes "many": 0, endings in 5 to 9 and 0, and the exceptions 11, 12, 14 and
        // 111.
        for (int count : {0, 5, 11, 12, 14, 20, 111})
            QTest::addRow("%d", count) << count << QString::number(count) + many;
    }

    void selectsRussianForms()
    {
        QFETCH(int, count);
        QFETCH(QString, expected);
        MessageLookup lookup(fixture);
        lookup.load(u"ru"_s);
        QCOMPARE(lookup.format(indexOf(u"mediaSettingsNasIndexCount"_s), {count}), expected);
    }

    void switchesBackWithoutRebuilding()
    {
        // The lambda holds this counter by reference, so it is declared before the lookup and
        // outlives it.
        int reads = 0;
        MessageLookup lookup([&reads](const QString &code) {
            ++reads;
            return fixture(code);
        });
        lookup.load(u"de"_s);
        lookup.load(u"pt"_s);
        lookup.load(u"de"_s);
        // Three loads but two reads, one for de and one for pt: the second switch to de must reuse
        // the catalogue already parsed.
        QCOMPARE(reads, 2);
        QCOMPARE(lookup.text(indexOf(u"appName"_s)), u"Reelmonde DE"_s);
    }

    void unreadableCatalogueFallsBackToEnglish()
    {
        MessageLookup lookup(fixture);
        // This has to be set before the call that warns. It covers one message and fails the test
        // if that never comes; a second warning, say from the switch below, would fall to the
        // pattern set in init().
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"catalogue of \"fr\" is unreadable"_s));
        // True although the data is broken: the return value says that the language is supported,
        // not that its catalogue could be read.
        QVERIFY(lookup.initializeMessages(u"fr"_s));
        lookup.setDefaultLocale(u"fr"_s);
        QCOMPARE(lookup.activeLanguage(), QString());
        // The fixture's appName for fr stands before the point where the text breaks off, but it
        // must not be used: a damaged catalogue counts as a whole, not up to the error.
        QCOMPARE(lookup.text(indexOf(u"appName"_s)), u"Reelmonde"_s);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestMessageLookup)
#include "test_message_lookup.moc"
