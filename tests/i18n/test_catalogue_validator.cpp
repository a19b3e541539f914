#include "catalogue/catalogue_validator.h"
#include "catalogue/message_lookup.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString intlDir()
{
    return QStringLiteral(REELMONDE_INTL_DIR);
}

// A sound catalogue: every translated key, fixed texts copied and templates built from the English
// pieces, so each case below changes one thing.
QJsonObject soundCatalogue()
{
    const QJsonObject english = QJsonDocument::fromJson(readFile(intlDir() + u"/en.json"_s)).object();
    const QJsonObject keySets = QJsonDocument::fromJson(readFile(intlDir() + u"/key_sets.json"_s)).object();
    QSet<QString> untranslated;
    for (const QJsonValue &key : keySets.value(u"untranslated").toArray())
        untranslated.insert(key.toString());
    QJsonObject out;
    for (auto it = english.begin(); it != english.end(); ++it) {
        if (untranslated.contains(it.key()))
            continue;
        QJsonObject entry = it.value().toObject();
        entry.remove(u"args");
        entry.insert(u"src", u"translated"_s);
        out.insert(it.key(), entry);
    }
    return out;
}

QJsonObject entry(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestCatalogueValidator : public QObject
{
    Q_OBJECT

private:
    std::optional<CatalogueValidator> _validator;

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void initTestCase()
    {
        QString error;
        _validator
            = CatalogueValidator::create(MessageLookup::english(), readFile(intlDir() + u"/key_sets.json"_s), &error);
        QVERIFY2(_validator, qPrintable(error));
    }

    void checks_data()
    {
        QTest::addColumn<QJsonObject>("catalogue");
        QTest::addColumn<QStringList>("faults");

        const QJsonObject sound = soundCatalogue();
        QTest::newRow("sound, 1076 keys") << sound << QStringList();

        QJsonObject withUnread = sound;
        withUnread.insert(u"collapseMenu", entry(R"({"t": "Contraer", "src": "unread"})"));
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

        QJsonObject kind = sound;
        kind.insert(u"castPlayingOn", entry(R"({"t": "Wiedergabe"})"));
        kind.insert(u"appName", entry(R"({"p": ["Reelmonde ", {"a": 1}]})"));
        QTest::newRow("wrong kinds") << kind
                                     << QStringList {u"appName: must be a fixed text"_s,
                                                     u"castPlayingOn: must be a template"_s};

        QJsonObject dropped = sound;
        dropped.insert(u"ticketTransferSuccess", entry(R"({"p": ["Gesendet an ", {"a": 2}]})"));
        QTest::newRow("dropped argument")
            << dropped << QStringList {u"ticketTransferSuccess: places {2}, must place each of {1} {2}"_s};

        QJsonObject extra = sound;
        extra.insert(u"castPlayingOn", entry(R"({"p": [{"a": 1}, " ", {"a": 2}]})"));
        QTest::newRow("argument English lacks")
            << extra << QStringList {u"castPlayingOn: places {1} {2}, must place each of {1}"_s};

        QJsonObject repeated = sound;
        repeated.insert(u"castPlayingOn", entry(R"({"p": [{"a": 1}, " / ", {"a": 1}]})"));
        QTest::newRow("repeated argument is fine") << repeated << QStringList();

        QJsonObject notPlural = sound;
        notPlural.insert(u"reviewsRepliesCount", entry(R"({"p": [{"a": 1}, " Antworten"]})"));
        QTest::newRow("plural turned plain")
            << notPlural << QStringList {u"reviewsRepliesCount: counts none for its plural, English counts {1}"_s};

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
        QCOMPARE(_validator->check(QJsonDocument(catalogue).toJson()), faults);
    }

    void rejectsMalformedData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fault");
        QTest::newRow("not JSON") << QByteArray("{") << u"not JSON"_s;
        QTest::newRow("array") << QByteArray("[]") << u"a catalogue must be a JSON object"_s;
        QTest::newRow("both members") << QByteArray(R"({"appName": {"t": "x", "p": []}})")
                                      << u"appName: an entry needs exactly one of"_s;
        QTest::newRow("slot 4") << QByteArray(R"({"castPlayingOn": {"p": [{"a": 4}]}})")
                                << u"castPlayingOn: an argument slot must be 1, 2 or 3"_s;
        QTest::newRow("no other form") << QByteArray(R"({"reviewsRepliesCount": {"p": [{"plural": 1, "one": ["1"]}]}})")
                                       << u"reviewsRepliesCount: a plural needs an \"other\" form"_s;
        QTest::newRow("unknown form") << QByteArray(
            R"({"reviewsRepliesCount": {"p": [{"plural": 1, "dual": [], "other": []}]}})")
                                      << u"reviewsRepliesCount: unknown plural form \"dual\""_s;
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
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(fault), qPrintable(faults.first()));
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
        sound.close();
        catalogue.remove(u"appName");
        const QString faultyPath = dir.filePath(u"faulty.json"_s);
        QFile faulty(faultyPath);
        QVERIFY(faulty.open(QIODevice::WriteOnly));
        faulty.write(QJsonDocument(catalogue).toJson());
        faulty.close();

        QProcess tool;
        tool.start(QStringLiteral(REELMONDE_CATALOGUE_TOOL), {u"validate"_s, soundPath, intlDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        tool.start(QStringLiteral(REELMONDE_CATALOGUE_TOOL), {u"validate"_s, faultyPath, intlDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), faultyPath + u": appName: missing"_s);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueValidator)
#include "test_catalogue_validator.moc"
