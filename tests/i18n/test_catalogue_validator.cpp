/*
 * Checks the validator of message catalogues, first in process through CatalogueValidator and then
 * through the command-line tool. Nearly each case starts from good data, either a catalogue
 * derived from en.json or a shipped language file, changes a little in memory, and compares the
 * full list of faults, order included. A validator made without a language judges shape, kinds,
 * arguments and digits; one made with a language code also judges key counts, provenance, spacing
 * and characters. The data comes from the intl directory, so editing en.json, key_sets.json or a
 * shipped language file can change the expected texts and counts here.
 */
#include "catalogue/catalogue_validator.h"
#include "catalogue/message_lookup.h"
#include "support/test_case.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives empty bytes, not an error. Parsed as JSON these become an
// empty object, which is why the tests on shipped files check for emptiness, or for a known key,
// before they rely on the content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString intlDir()
{
    // The macro must expand to a string literal, because QStringLiteral builds its data at compile
    // time.
    return QStringLiteral(REELMONDE_INTL_DIR);
}

// A sound catalogue: every translated key, fixed texts copied and templates built from the English
// pieces, so each case below changes one thing.
QJsonObject soundCatalogue()
{
    // Both files are read anew on each call, so the result follows the current English keys
    // without a list kept here.
    const QJsonObject english = QJsonDocument::fromJson(readFile(intlDir() + u"/en.json"_s)).object();
    const QJsonObject keySets = QJsonDocument::fromJson(readFile(intlDir() + u"/key_sets.json"_s)).object();
    QSet<QString> untranslated;
    for (const QJsonValue &key : keySets.value(u"untranslated").toArray())
        untranslated.insert(key.toString());
    QJsonObject out;
    for (auto it = english.begin(); it != english.end(); ++it) {
        // Keys listed as untranslated stay out, since a catalogue that holds an English-only key
        // is reported for it.
        if (untranslated.contains(it.key()))
            continue;
        QJsonObject entry = it.value().toObject();
        // Only English may declare "args"; left in place, it would add a fault to each template
        // copied from en.json.
        entry.remove(u"args");
        entry.insert(u"src", u"translated"_s);
        out.insert(it.key(), entry);
    }
    return out;
}

// Malformed JSON gives an empty object without a word, so a typing slip in a literal shows up only
// later, as an unexpected fault in the row that uses it.
QJsonObject entry(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Each test pairs a _data function, which lists the rows, with a function of the same name that Qt
// Test runs once per row. The cases that need no table stand alone.
class TestCatalogueValidator : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase, without a language, and shared by checks and
    // rejectsMalformedData. Tests of language rules build their own, because the language is fixed
    // when a validator is created.
    std::optional<CatalogueValidator> _validator;

private Q_SLOTS:
    // The pattern matches any text, so a single warning fails the test. It is set in init because
    // the setting holds for one test function only; initTestCase runs before the first init and is
    // not covered.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void initTestCase()
    {
        QString error;
        _validator
            = CatalogueValidator::create(MessageLookup::english(), readFile(intlDir() + u"/key_sets.json"_s), &error);
        // When this fails, Qt Test runs none of the test functions, so they may dereference
        // _validator without checking it.
        QVERIFY2(_validator, qPrintable(error));
    }

    void checks_data()
    {
        QTest::addColumn<QJsonObject>("catalogue");
        QTest::addColumn<QStringList>("faults");

        // Each row below changes its own copy. QJsonObject shares data only until one side is
        // written to, so no change reaches the next row.
        const QJsonObject sound = soundCatalogue();
        QTest::newRow("sound, 1076 keys") << sound << QStringList();

        QJsonObject withUnread = sound;
        withUnread.insert(u"collapseMenu", entry(R"({"t": "Contraer", "src": "unread"})"));
        // Two unread keys are added and no fault is expected, while the row above passes with
        // none: without a language, the validator neither demands these keys nor refuses them.
        withUnread.insert(u"playerAudioTrackN", entry(R"({"p": ["Pista ", {"a": 1}], "src": "unread"})"));
        QTest::newRow("unread extras, 1205 keys") << withUnread << QStringList();

        QJsonObject missing = sound;
        missing.remove(u"appName");
        QTest::newRow("missing key") << missing << QStringList {u"appName: missing"_s};

        QJsonObject unknown = sound;
        unknown.insert(u"libraryEntryVintoIdCopied", entry(R"({"t": "ID kopiert"})"));
        QTest::newRow("unknown key") << unknown << QStringList {u"libraryEntryVintoIdCopied: no such key"_s};

        QJsonObject englishOnly = sound;
        englishOnly.insert(u"ticketsRankTicketsCount", entry(R"({"p": [{"a": 1}, " Tickets"]})"));
        QTest::newRow("English-only key")
            << englishOnly
            << QStringList {u"ticketsRankTicketsCount: English-only key; every language shows the English text"_s};

        // Covers both directions, a text where English has a template and a template where English
        // has a text. castPlayingOn is inserted first but expected second, as QJsonObject keeps
        // its keys sorted and the faults follow that order.
        QJsonObject kind = sound;
        kind.insert(u"castPlayingOn", entry(R"({"t": "Wiedergabe"})"));
        kind.insert(u"appName", entry(R"({"p": ["Reelmonde ", {"a": 1}]})"));
        QTest::newRow("wrong kinds") << kind
                                     << QStringList {u"appName: must be a fixed text"_s,
                                                     u"castPlayingOn: must be a template"_s};

        // Slots are compared by number: English places {1} and {2}, and this entry only {2}, so
        // the fault names what was placed and then what must be.
        QJsonObject dropped = sound;
        dropped.insert(u"ticketTransferSuccess", entry(R"({"p": ["Gesendet an ", {"a": 2}]})"));
        QTest::newRow("dropped argument")
            << dropped << QStringList {u"ticketTransferSuccess: places {2}, must place each of {1} {2}"_s};

        QJsonObject extra = sound;
        extra.insert(u"castPlayingOn", entry(R"({"p": [{"a": 1}, " ", {"a": 2}]})"));
        QTest::newRow("argument English lacks")
            << extra << QStringList {u"castPlayingOn: places {1} {2}, must place each of {1}"_s};

        // What counts is which slots occur, not how often: {1} placed twice is still the set {1}
        // that English has.
        QJsonObject repeated = sound;
        repeated.insert(u"castPlayingOn", entry(R"({"p": [{"a": 1}, " / ", {"a": 1}]})"));
        QTest::newRow("repeated argument is fine") << repeated << QStringList();

        // The entry still places {1}, so the argument rule is met; the one fault comes from
        // English using {1} to choose a plural form, which this plain template no longer does.
        QJsonObject notPlural = sound;
        notPlural.insert(u"reviewsRepliesCount", entry(R"({"p": [{"a": 1}, " Antworten"]})"));
        QTest::newRow("plural turned plain")
            << notPlural << QStringList {u"reviewsRepliesCount: counts none for its plural, English counts {1}"_s};

        // One text can give several faults, in the order of their position. "10.000" and "2 500"
        // have three digits after the separator and are reported; "1.2" has one and must pass. The
        // second entry shows that the text pieces of a template are searched too.
        QJsonObject grouped = sound;
        grouped.insert(u"faq1Answer", entry(R"({"t": "Mehr als 10.000 Filme und 2 500 Serien, Version 1.2"})"));
        grouped.insert(u"letterboxdDoneSkipped", entry(R"({"p": ["Übersprungen: ", {"a": 1}, " von 1,000"]})"));
        QTest::newRow("grouped digits") << grouped
                                        << QStringList {u"faq1Answer: groups the digits of \"10.000\""_s,
                                                        u"faq1Answer: groups the digits of \"2 500\""_s,
                                                        u"letterboxdDoneSkipped: groups the digits of \"1,000\""_s};

        QJsonObject declared = sound;
        declared.insert(u"castPlayingOn",
                        entry(R"({"args": [{"name": "n", "kind": "text"}], "p": ["Auf ", {"a": 1}]})"));
        QTest::newRow("declares args") << declared
                                       << QStringList {u"castPlayingOn: declares \"args\"; only English does"_s};
    }

    void checks()
    {
        QFETCH(QJsonObject, catalogue);
        QFETCH(QStringList, faults);
        // The whole list is compared, so a row also fails when its change sets off a fault it does
        // not name.
        QCOMPARE(_validator->check(QJsonDocument(catalogue).toJson()), faults);
    }

    void rejectsMalformedData_data()
    {
        // Rows hold raw bytes instead of a QJsonObject, because the first two are no JSON object
        // at all.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fault");
        QTest::newRow("not JSON") << QByteArray("{") << u"not JSON"_s;
        QTest::newRow("array") << QByteArray("[]") << u"a catalogue must be a JSON object"_s;
        QTest::newRow("both members") << QByteArray(R"({"appName": {"t": "x", "p": []}})")
                                      << u"appName: an entry needs exactly one of"_s;
        QTest::newRow("slot 4") << QByteArray(R"({"castPlayingOn": {"p": [{"a": 4}]}})")
                                << u"castPlayingOn: an argument slot must be 1, 2 or 3"_s;
        // Only "one" is given. The form "other" is required even when further forms are present.
        QTest::newRow("no other form") << QByteArray(R"({"reviewsRepliesCount": {"p": [{"plural": 1, "one": ["1"]}]}})")
                                       << u"reviewsRepliesCount: a plural needs an \"other\" form"_s;
        QTest::newRow("unknown form") << QByteArray(
            R"({"reviewsRepliesCount": {"p": [{"plural": 1, "dual": [], "other": []}]}})")
                                      << u"reviewsRepliesCount: unknown plural form \"dual\""_s;
        // The inner plural has its own "other" form, so the nesting is the only thing wrong with
        // it.
        QTest::newRow("nested plural") << QByteArray(
            R"({"reviewsRepliesCount": {"p": [{"plural": 1, "other": [{"plural": 1, "other": []}]}]}})")
                                       << u"reviewsRepliesCount: a plural form cannot hold another plural"_s;
        QTest::newRow("bad provenance") << QByteArray(R"({"appName": {"t": "x", "src": "guess"}})")
                                        << u"appName: \"src\" must be"_s;
    }

    void rejectsMalformedData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fault);
        const QStringList faults = _validator->check(data);
        // Exactly one fault, although these documents hold at most one key: a malformed entry is
        // reported alone, without a "missing" line for each absent key. The check must also come
        // before first(), which needs a list that is not empty.
        QCOMPARE(faults.size(), 1);
        // Rows give only the beginning of the message, so the wording after it may change freely.
        QVERIFY2(faults.first().startsWith(fault), qPrintable(faults.first()));
    }

    // The lint of a language, each row one fault in the shipped Spanish catalogue.
    void lints_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("faults");

        // The baseline for the rows below: if the shipped Spanish file had a fault of its own, it
        // would appear in each of their results too.
        QTest::newRow("as shipped") << QJsonObject() << QStringList();
        QTest::newRow("English wording not listed")
            << QJsonObject {{u"signIn"_s, entry(R"({"t": "Sign in", "src": "translated"})")}}
            << QStringList {u"signIn: equals the English text but is not listed as equal"_s};
        // Templates are compared with English as well, not just fixed texts. A provenance of
        // "translated" does not excuse an equal wording; the key has to be in the language's list.
        QTest::newRow("English template not listed")
            << QJsonObject {{u"castConnectedTo"_s, entry(R"({"p": ["Connected: ", {"a": 1}], "src": "translated"})")}}
            << QStringList {u"castConnectedTo: equals the English text but is not listed as equal"_s};
        // The list binds both ways: a key on it must match the English text exactly, and here
        // "Reelmonde App" does not.
        QTest::newRow("listed as equal, but differs")
            << QJsonObject {{u"appName"_s, entry(R"({"t": "Reelmonde App", "src": "spec"})")}}
            << QStringList {u"appName: listed as equal to English, but differs from \"Reelmonde\""_s};
        QTest::newRow("leading blank") << QJsonObject {{u"signIn"_s,
                                                        entry(R"({"t": " Iniciar sesión", "src": "translated"})")}}
                                       << QStringList {u"signIn: begins with \" \", English with \"\""_s};
        // The raw string needs the delimiter j because the JSON contains )" after "Original",
        // which would end a plain R"( literal early.
        QTest::newRow("blank lost in a template kept as English")
            << QJsonObject {{u"libraryEntryTitleOriginalLine"_s,
                             entry(R"j({"p": [{"a": 1}, "(Original)"], "src": "spec"})j")}}
            << QStringList {
                   u"libraryEntryTitleOriginalLine: listed as equal to English, but differs from \"{1} (Original)\""_s};
        // Inside the raw string \n stays two characters, and the JSON parser turns them into a
        // line break. One break at the end breaks two rules, the matching ending and the number of
        // breaks, so two faults are expected.
        QTest::newRow("trailing line break")
            << QJsonObject {{u"signIn"_s, entry(R"({"t": "Iniciar sesión\n", "src": "translated"})")}}
            << QStringList {u"signIn: ends with \"\\n\", English with \"\""_s,
                            u"signIn: holds 1 line breaks, English 0"_s};
        QTest::newRow("line break lost")
            << QJsonObject {{u"dialogErrorAppVersion"_s,
                             entry(
                                 R"({"t": "Hay una nueva versión de Reelmonde disponible. Actualiza la app para continuar", "src": "spec"})")}}
            << QStringList {u"dialogErrorAppVersion: holds 0 line breaks, English 1"_s};
        // Breaks are counted over the pieces of a template together, so losing one inside a piece
        // is noticed just as in a fixed text.
        QTest::newRow("line break inside a template lost")
            << QJsonObject {{u"entryRatingVotersSummary"_s,
                             entry(R"({"p": [{"a": 1}, " Valoraciones · Nota media ", {"a": 2}], "src": "spec"})")}}
            << QStringList {u"entryRatingVotersSummary: holds 0 line breaks, English 1"_s};
        QTest::newRow("direction mark")
            << QJsonObject {{u"castPlayingOn"_s,
                             entry("{\"p\": [\"\u200fReproduciendo en \", {\"a\": 1}], \"src\": \"spec\"}")}}
            << QStringList {u"castPlayingOn: holds the direction mark U+200F"_s};
        // The isolate and its closing mark stand in different pieces, before and after the
        // argument, and each is reported on its own.
        QTest::newRow("isolate around an argument")
            << QJsonObject {{u"castPlayingOn"_s,
                             entry("{\"p\": [\"Reproduciendo en \u2068\", {\"a\": 1}, \"\u2069\"], \"src\": "
                                   "\"spec\"}")}}
            << QStringList {u"castPlayingOn: holds the direction mark U+2068"_s,
                            u"castPlayingOn: holds the direction mark U+2069"_s};
        // JSON allows no raw tab inside a string, so \\t leaves the escape \t in the bytes and the
        // parser produces the character U+0009.
        QTest::newRow("tab") << QJsonObject {{u"signIn"_s,
                                              entry("{\"t\": \"Iniciar\\tsesión\", \"src\": \"translated\"}")}}
                             << QStringList {u"signIn: holds the control character U+0009"_s};
        // The letter o followed by U+0301 looks the same as "ó", but NFC requires the single
        // composed character.
        QTest::newRow("decomposed accent")
            << QJsonObject {{u"signIn"_s, entry("{\"t\": \"Iniciar sesio\u0301n\", \"src\": \"translated\"}")}}
            << QStringList {u"signIn: is not in NFC"_s};
        // Missing provenance is a fault only for a validator with a language; several rows of
        // checks_data leave "src" out and expect nothing for it.
        QTest::newRow("no provenance") << QJsonObject {{u"signIn"_s, entry(R"({"t": "Iniciar sesión"})")}}
                                       << QStringList {u"signIn: states no provenance (\"src\")"_s};
        QTest::newRow("read key marked unread")
            << QJsonObject {{u"signIn"_s, entry(R"({"t": "Iniciar sesión", "src": "unread"})")}}
            << QStringList {u"signIn: is read, so its provenance cannot be \"unread\""_s};
        // No fault about the number of keys is expected, so this replaces an entry the Spanish
        // file already holds instead of adding one.
        QTest::newRow("unread key marked translated")
            << QJsonObject {{u"collapseMenu"_s, entry(R"({"t": "Contraer menú", "src": "translated"})")}}
            << QStringList {u"collapseMenu: nothing reads it, so its provenance must be \"unread\""_s};
    }

    void lints()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, faults);
        QString error;
        const std::optional<CatalogueValidator> validator = CatalogueValidator::create(
            MessageLookup::english(), readFile(intlDir() + u"/key_sets.json"_s), &error, u"es"_s);
        QVERIFY2(validator, qPrintable(error));
        QJsonObject catalogue = QJsonDocument::fromJson(readFile(intlDir() + u"/es.json"_s)).object();
        // Without this guard, an unreadable es.json would show up as a long list of missing keys
        // instead of its real cause.
        QVERIFY(!catalogue.isEmpty());
        for (auto it = changes.begin(); it != changes.end(); ++it)
            catalogue.insert(it.key(), it.value());
        QCOMPARE(validator->check(QJsonDocument(catalogue).toJson()), faults);
    }

    // Made for a language, the key set is that language's own: the unread keys with it exactly when the
    // language is one of those that hold them.
    void languageKeySet_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QJsonObject>("added");
        QTest::addColumn<QStringList>("faults");

        QTest::newRow("sv as shipped") << u"sv"_s << QStringList() << QJsonObject() << QStringList();
        // A wrong key set gives the count first and then the keys: 1205 - 1 = 1204. The totals are
        // written out in these texts, so a key added to or taken from the catalogues means
        // changing them here.
        QTest::newRow("sv, one unread key removed")
            << u"sv"_s << QStringList {u"collapseMenu"_s} << QJsonObject()
            << QStringList {u"holds 1204 keys; a sv catalogue holds 1205"_s, u"collapseMenu: missing"_s};
        QTest::newRow("uk, one unread template removed")
            << u"uk"_s << QStringList {u"playerAudioTrackN"_s} << QJsonObject()
            << QStringList {u"holds 1204 keys; a uk catalogue holds 1205"_s, u"playerAudioTrackN: missing"_s};
        // A key that is read counts the same way as an unread one: either kind of loss gives 1204
        // and one "missing" line.
        QTest::newRow("tr, one read key removed")
            << u"tr"_s << QStringList {u"appName"_s} << QJsonObject()
            << QStringList {u"holds 1204 keys; a tr catalogue holds 1205"_s, u"appName: missing"_s};

        const QJsonObject keySets = QJsonDocument::fromJson(readFile(intlDir() + u"/key_sets.json"_s)).object();
        QStringList unread;
        for (const QJsonValue &key : keySets.value(u"unread").toArray())
            unread.append(key.toString());
        // Faults come in key order, while the list in key_sets.json may be in another one, so it
        // is sorted before the expected lines are built.
        unread.sort();
        // A catalogue with its unread keys holds 1205 and one without them 1076, so the list of
        // unread keys must have 1205 - 1076 = 129 entries for this count to be right.
        QStringList allMissing {u"holds 1076 keys; a zh catalogue holds 1205"_s};
        for (const QString &key : std::as_const(unread))
            allMissing.append(key + u": missing"_s);
        QTest::newRow("zh without its unread keys") << u"zh"_s << unread << QJsonObject() << allMissing;

        // The opposite case: fr is not among the languages that hold unread keys, so one extra
        // makes 1076 + 1 = 1077, and the key is refused although its "src" is correct.
        QTest::newRow("fr with an unread key")
            << u"fr"_s << QStringList()
            << QJsonObject {{u"collapseMenu"_s, entry(R"({"t": "Réduire le menu", "src": "unread"})")}}
            << QStringList {u"holds 1077 keys; a fr catalogue holds 1076"_s,
                            u"collapseMenu: nothing reads it, and a fr catalogue leaves such keys out"_s};
    }

    void languageKeySet()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, removed);
        QFETCH(QJsonObject, added);
        QFETCH(QStringList, faults);
        QString error;
        const std::optional<CatalogueValidator> validator = CatalogueValidator::create(
            MessageLookup::english(), readFile(intlDir() + u"/key_sets.json"_s), &error, language);
        QVERIFY2(validator, qPrintable(error));
        QJsonObject catalogue = QJsonDocument::fromJson(readFile(intlDir() + u'/' + language + u".json"_s)).object();
        QVERIFY(!catalogue.isEmpty());
        for (const QString &key : removed) {
            // Removing an absent key does nothing, so a misspelled or renamed key in a row would
            // otherwise leave the catalogue unchanged; here the test stops and names it.
            QVERIFY2(catalogue.contains(key), qPrintable(key));
            catalogue.remove(key);
        }
        for (auto it = added.begin(); it != added.end(); ++it)
            catalogue.insert(it.key(), it.value());
        QCOMPARE(validator->check(QJsonDocument(catalogue).toJson()), faults);
    }

    void rejectsHoldingUnreadThatIsNoList()
    {
        QJsonObject sets = QJsonDocument::fromJson(readFile(intlDir() + u"/key_sets.json"_s)).object();
        // A lone string stands where a list of codes belongs. The rest of key_sets.json is kept as
        // shipped, so the refusal can only come from this member, even though the text names the
        // very language asked for.
        sets.insert(u"holdingUnread"_s, u"sv"_s);
        QString error;
        QVERIFY(!CatalogueValidator::create(MessageLookup::english(), QJsonDocument(sets).toJson(), &error, u"sv"_s));
        QCOMPARE(error, u"\"holdingUnread\" must list the language codes whose catalogues hold the unread keys"_s);
    }

    // A language may list as equal to English only keys it translates.
    void rejectsSameAsEnglishListOfUntranslatedKey()
    {
        QJsonObject sets = QJsonDocument::fromJson(readFile(intlDir() + u"/key_sets.json"_s)).object();
        // Replaces the whole member in memory, leaving a list for es alone with one key that is
        // not translated. The error is expected from create, before any catalogue is checked.
        sets.insert(u"sameAsEnglish"_s, QJsonObject {{u"es"_s, QJsonArray {u"ticketBuyTitle"_s}}});
        QString error;
        QVERIFY(!CatalogueValidator::create(MessageLookup::english(), QJsonDocument(sets).toJson(), &error, u"es"_s));
        QCOMPARE(error, u"es lists ticketBuyTitle as equal to English, but it is no translated key"_s);
    }

    // The command the translation work runs: exit status 0 for a sound catalogue, 1 with the faults.
    void commandReportsFaults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QJsonObject catalogue = soundCatalogue();
        const QString soundPath = dir.filePath(u"sound.json"_s);
        QFile sound(soundPath);
        QVERIFY(sound.open(QIODevice::WriteOnly));
        sound.write(QJsonDocument(catalogue).toJson());
        // Closing writes out the buffered data; the tool is a separate process and would otherwise
        // find an incomplete file.
        sound.close();
        catalogue.remove(u"appName");
        const QString faultyPath = dir.filePath(u"faulty.json"_s);
        QFile faulty(faultyPath);
        QVERIFY(faulty.open(QIODevice::WriteOnly));
        faulty.write(QJsonDocument(catalogue).toJson());
        faulty.close();

        QProcess tool;
        tool.start(QStringLiteral(REELMONDE_CATALOGUE_TOOL), {u"validate"_s, soundPath, intlDir()});
        // Also returns false when the tool cannot be started or runs past the default time limit
        // of 30 seconds, so the exit code is read only after a real run.
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        tool.start(QStringLiteral(REELMONDE_CATALOGUE_TOOL), {u"validate"_s, faultyPath, intlDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        // The tool puts the path of the file before each fault; trimmed() removes the line end
        // after the last one.
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), faultyPath + u": appName: missing"_s);
    }

    // The build's check of a language file: one key of the shipped Swedish catalogue removed fails it.
    void commandFailsALanguageCatalogueMissingOneKey()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QJsonObject catalogue = QJsonDocument::fromJson(readFile(intlDir() + u"/sv.json"_s)).object();
        // Ensures that the removal below really takes something away; it also fails if sv.json
        // could not be read.
        QVERIFY(catalogue.contains(u"wrongCredentials"_s));
        catalogue.remove(u"wrongCredentials"_s);
        // The file name matters: among the arguments it alone tells the tool that this is Swedish,
        // and the expected count for "sv" depends on that. The copy called sound.json in the test
        // above passes without such a count.
        const QString path = dir.filePath(u"sv.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(catalogue).toJson());
        file.close();

        QProcess tool;
        tool.start(QStringLiteral(REELMONDE_CATALOGUE_TOOL), {u"validate"_s, path, intlDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        // Split into lines so that both faults and their order are compared: the count first, then
        // the missing key, each with the path in front.
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed().split(u'\n'),
                 QStringList({path + u": holds 1204 keys; a sv catalogue holds 1205"_s,
                              path + u": wrongCredentials: missing"_s}));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output included below must come
// after the class and carry this source file's name.
REELMONDE_GUILESS_TEST_CASE(TestCatalogueValidator)
#include "test_catalogue_validator.moc"
