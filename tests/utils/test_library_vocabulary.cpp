/*
 * Checks the texts produced for the library: taxonomy labels, names of user lists, episode
 * references, viewer titles and country rows. Qt Test runs the private slots in order, and a slot
 * ending in _data fills the table whose rows the slot of the same name then takes one at a time.
 * The taxonomy tests turn a table name into an option list through tableNamed(), while
 * expectedKey() and flagOf() build expected values without calling the code under test. The
 * expected labels are English, so initTestCase() has to succeed before the other slots mean
 * anything.
 */
#include "core/library_taxonomy_options.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "model/library/user_list.h"
#include "model/media/reelmonde_video_path_row.h"
#include "support/test_case.h"
#include "utils/country_texts.h"
#include "utils/library_entry_viewer_title.h"
#include "utils/user_list_labels.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using Table = QList<LibraryTaxonomyOption>;

// A name that matches none of the three tests gets the subgenre table, so a misspelt table name
// raises no error here and shows up later as a slug or label that does not compare. The result is
// a reference, not a copy, so the option lists must outlive the call.
const Table &tableNamed(const QString &name)
{
    if (name == u"style")
        return libraryStyleOptions();
    if (name == u"category")
        return libraryCategoryOptions();
    if (name == u"genre")
        return libraryGenreOptions();
    return librarySubgenreOptions();
}

// The catalogue key of a slug, written out here independently of the generator.
QString expectedKey(const QString &table, const QString &slug)
{
    static const QHash<QString, QString> prefixes {{u"style"_s, u"libraryTaxonomyStyle"_s},
                                                   {u"category"_s, u"libraryTaxonomyCat"_s},
                                                   {u"genre"_s, u"libraryTaxonomyGenre"_s},
                                                   {u"subgenre"_s, u"libraryTaxonomySub"_s}};
    // A table name without a prefix gives an empty string, and the key then consists of the slug
    // words alone.
    QString key = prefixes.value(table);
    // The first character of each word is raised and the rest is kept as written. In
    // "1a-guerra-mundial" the first word starts with a digit, which has no capital, so the words
    // become "1a", "Guerra" and "Mundial".
    for (const QString &word : slug.split(u'-'))
        key += word.left(1).toUpper() + word.mid(1);
    return key;
}

// Builds a flag emoji from a country code in ASCII capitals, ended by a null character. The offset
// 127397 moves A (65) to 127462, which is U+1F1E6, the first regional indicator; the E of "ES"
// becomes 127466. Lower-case letters would land outside that range.
QString flagOf(const char *code)
{
    QString flag;
    // The code points lie above U+FFFF, so they go through fromUcs4(), which writes a surrogate
    // pair for each; a two-letter code gives four QChars.
    for (const char *c = code; *c; ++c)
        flag += QString::fromUcs4(std::array<char32_t, 1> {char32_t(*c + 127397)}.data(), 1);
    return flag;
}

// Fields of UserList that are not set here keep their defaults. A description of std::nullopt
// means none was stored, which the tests keep apart from a blank one.
UserList list(const QString &key, const QString &name, bool system, std::optional<QString> description)
{
    UserList result;
    result.listKey = key;
    result.name = name;
    result.isSystem = system;
    result.description = std::move(description);
    return result;
}

} // namespace

class TestLibraryVocabulary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the first test slot and skips the remaining slots when it fails,
    // so a failed load is reported once and not as a row of wrong labels.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }

    // Every row of the data file is an option of its table, in file order, whose key follows the slug rule
    // and stands in the English catalogue with the row's text.
    void taxonomyTablesMatchTheirDataAndTheCatalogue()
    {
        // The two path macros must expand to plain string literals, because QStringLiteral works
        // on literals only.
        QFile data(QStringLiteral(TAXONOMY_DATA));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QFile english(QStringLiteral(ENGLISH_CATALOGUE));
        QVERIFY(english.open(QIODevice::ReadOnly));
        const QJsonObject catalogue = QJsonDocument::fromJson(english.readAll()).object();
        // Holds the next expected index per table. Rows of different tables may therefore be mixed
        // in the data file; only the order within one table matters.
        QHash<QString, int> position;
        for (const QByteArray &raw : data.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            QCOMPARE(fields.size(), 3);
            const QString &table = fields[0];
            const Table &options = tableNamed(table);
            // A table seen for the first time starts at 0, because operator[] inserts a zero for a
            // new key.
            const int index = position[table]++;
            // Has to come before the indexing below: a data row beyond the end of its option list
            // is reported with its text and does not read out of range.
            QVERIFY2(index < options.size(), qPrintable(line));
            QCOMPARE(options[index].slug, fields[1]);
            const QString key = expectedKey(table, fields[1]);
            // A key missing from the catalogue gives an empty string through the chained value()
            // calls, so it fails this comparison without a check of its own.
            QCOMPARE(catalogue.value(key).toObject().value(u"t").toString(), fields[2]);
            QCOMPARE(options[index].label(), fields[2]);
        }
        // The loop proves that each row has an option; these counts prove the reverse, that no
        // option stands without a row. A table that never appears in the file counts as 0.
        QCOMPARE(position.value(u"style"_s), libraryStyleOptions().size());
        QCOMPARE(position.value(u"category"_s), libraryCategoryOptions().size());
        QCOMPARE(position.value(u"genre"_s), libraryGenreOptions().size());
        QCOMPARE(position.value(u"subgenre"_s), librarySubgenreOptions().size());
        // The fixed total catches an entry that was dropped from the data and the options
        // together, which the comparisons above cannot notice. It must change whenever an entry is
        // added or removed.
        QCOMPARE(libraryStyleOptions().size() + libraryCategoryOptions().size() + libraryGenreOptions().size()
                     + librarySubgenreOptions().size(),
                 200);
        QCOMPARE(expectedKey(u"subgenre"_s, u"1a-guerra-mundial"_s), u"libraryTaxonomySub1aGuerraMundial"_s);
    }

    void subgenresKeepTheirOwnOrder()
    {
        QStringList slugs;
        for (const LibraryTaxonomyOption &option : librarySubgenreOptions())
            slugs.append(option.slug);
        // True when the second slug stands directly after the first. A missing second slug gives
        // -1, which can never equal an index plus one.
        const auto follows = [&slugs](const QString &before, const QString &after) {
            return slugs.indexOf(after) == slugs.indexOf(before) + 1;
        };
        // Of the four pairs, "hechos-reales" before "antologia" is the one that runs against the
        // alphabet, so sorting the subgenres would break it. The others pin down neighbours.
        QVERIFY(follows(u"cine-familiar"_s, u"mudo"_s));
        QVERIFY(follows(u"hechos-reales"_s, u"antologia"_s));
        QVERIFY(follows(u"mutaciones"_s, u"plantas-vegetacion"_s));
        QVERIFY(follows(u"prision-carcel"_s, u"thriller-psicologico"_s));
        QStringList genres;
        for (const LibraryTaxonomyOption &option : libraryGenreOptions())
            genres.append(option.slug);
        // Genres, unlike subgenres, must stand in the plain order of their slugs, so a new genre
        // belongs at its sorted place in the list.
        QStringList sorted = genres;
        sorted.sort();
        QCOMPARE(genres, sorted);
    }

    // The raw column selects the lookup: false takes the text as a slug, true as free text that
    // may be a slug or a label in whatever letter case. In both, unknown text comes back trimmed,
    // and blank text gives an empty string.
    void taxonomyLookups_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("slug") << u"genre"_s << false << u"terror"_s << u"Horror"_s;
        // "Terror" is no slug because of its capital, so it is returned unchanged; the raw lookup
        // further down turns the same text into "Horror".
        QTest::newRow("slug letter case counts") << u"genre"_s << false << u"Terror"_s << u"Terror"_s;
        QTest::newRow("slug trimmed") << u"genre"_s << false << u"  western "_s << u"Western"_s;
        QTest::newRow("blank slug") << u"genre"_s << false << u"   "_s << QString();
        QTest::newRow("slug of another table") << u"genre"_s << false << u"serie"_s << u"serie"_s;
        QTest::newRow("same slug in two tables") << u"category"_s << false << u"documental"_s << u"Documentary"_s;
        QTest::newRow("hyphenated subgenre") << u"subgenre"_s << false << u"1a-guerra-mundial"_s << u"World War I"_s;
        QTest::newRow("raw lower-cased slug") << u"genre"_s << true << u"Terror"_s << u"Horror"_s;
        QTest::newRow("raw label in capitals") << u"genre"_s << true << u"HORROR"_s << u"Horror"_s;
        QTest::newRow("raw unknown keeps its case") << u"genre"_s << true << u" Noir "_s << u"Noir"_s;
        QTest::newRow("raw blank") << u"genre"_s << true << u" "_s << QString();
        QTest::newRow("raw label with a slash") << u"subgenre"_s << true << u"prison / JAIL"_s << u"Prison / jail"_s;
    }
    void taxonomyLookups()
    {
        QFETCH(QString, table);
        QFETCH(bool, raw);
        QFETCH(QString, text);
        QFETCH(QString, label);
        const Table &options = tableNamed(table);
        QCOMPARE(raw ? labelForTaxonomyRaw(options, text) : labelForTaxonomySlug(options, text), label);
    }

    // The descriptions are QVariant columns because a QString cannot say "absent": an invalid
    // variant stands for no description.
    void listLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("system");
        QTest::addColumn<QVariant>("description");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QVariant>("shownDescription");
        QTest::newRow("system likes") << u"likes"_s << u"Me gusta"_s << true << QVariant() << u"Likes"_s
                                      << QVariant(u"Content marked as liked"_s);
        QTest::newRow("system watched") << u"watched"_s << u"Vistas"_s << true << QVariant(u"x"_s) << u"Watched"_s
                                        << QVariant(u"Content marked as already watched"_s);
        // The system flag decides, not the key: this list shares the key "watched" but keeps its
        // own name and its own description, trimmed.
        QTest::newRow("custom named like a system list")
            << u"watched"_s << u"Watched"_s << false << QVariant(u" Mine "_s) << u"Watched"_s << QVariant(u"Mine"_s);
        // Without a known label the key is shown in place of the stored name, and the stored
        // description is dropped.
        QTest::newRow("system key outside the four")
            << u"rewatch"_s << u"Again"_s << true << QVariant(u"d"_s) << u"rewatch"_s << QVariant();
        QTest::newRow("blank custom description")
            << u"noir"_s << u"Noir"_s << false << QVariant(u"   "_s) << u"Noir"_s << QVariant();
        // The shown name equals the "likes" label by coincidence, since it is the key itself; the
        // missing description is what proves that the key was not recognised.
        QTest::newRow("system key letter case counts")
            << u"Likes"_s << u"Mine"_s << true << QVariant() << u"Likes"_s << QVariant();
    }
    void listLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, system);
        QFETCH(QVariant, description);
        QFETCH(QString, shownName);
        QFETCH(QVariant, shownDescription);
        const UserList userList
            = list(key, name, system, description.isValid() ? std::optional(description.toString()) : std::nullopt);
        QCOMPARE(localizedUserListName(userList), shownName);
        const std::optional<QString> shown = localizedUserListDescription(userList);
        // Comparing presence first keeps an unexpected or missing description from passing
        // unnoticed, as the text is compared only when there is one.
        QCOMPARE(shown.has_value(), shownDescription.isValid());
        if (shown)
            QCOMPARE(*shown, shownDescription.toString());
    }

    // References may be paths with either kind of slash. The last part is taken and its extension
    // cut: "a/b/c.d.e" gives "c.d.e" and then "c.d".
    void episodeReferences_data()
    {
        QTest::addColumn<QVariant>("reference");
        QTest::addColumn<QString>("shown");
        QTest::newRow("windows path") << QVariant(u"D:\\Series\\S01\\E02.mkv"_s) << u"E02"_s;
        QTest::newRow("fragment before the extension") << QVariant(u"E02#part.mkv"_s) << u"E02"_s;
        // A dot in first place does not start an extension, otherwise nothing would be left to
        // show.
        QTest::newRow("leading dot stays") << QVariant(u".hidden"_s) << u".hidden"_s;
        QTest::newRow("last dot only") << QVariant(u"a/b/c.d.e"_s) << u"c.d"_s;
        QTest::newRow("episode code") << QVariant(u"1x03"_s) << u"1x03"_s;
        QTest::newRow("trailing slash") << QVariant(u" show/E05.mp4/ "_s) << u"E05"_s;
        QTest::newRow("absent") << QVariant() << QString();
        QTest::newRow("blank") << QVariant(u"  "_s) << QString();
    }
    void episodeReferences()
    {
        QFETCH(QVariant, reference);
        QFETCH(QString, shown);
        QCOMPARE(displayEpisodeRefForUi(reference.isValid() ? std::optional(reference.toString()) : std::nullopt),
                 shown);
    }

    void episodeReferencesByContentType_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("shows");
        QTest::newRow("tv show with capitals and a blank") << u"Programa TV"_s << true;
        QTest::newRow("series") << u"Serie"_s << true;
        QTest::newRow("series in English") << u"series"_s << true;
        QTest::newRow("documentary") << u"Documental"_s << true;
        QTest::newRow("film") << u"Película"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void episodeReferencesByContentType()
    {
        QFETCH(QString, contentType);
        QFETCH(bool, shows);
        QCOMPARE(showEpisodeRefForLibraryContentType(contentType), shows);
    }

    void categoryTokens()
    {
        QCOMPARE(ReelmondeVideoPathRow::normalizeCategoryToken(u"Programa TV"_s), u"programatv"_s);
        // Characters outside plain letters and digits are dropped, not replaced: the accented
        // letter vanishes, so the token is "pelcula3d" and not "pelicula3d".
        QCOMPARE(ReelmondeVideoPathRow::normalizeCategoryToken(u"Película 3-D"_s), u"pelcula3d"_s);
    }

    // The title of the details comes first, then that of the entry, then the fallback text. A
    // blank title counts as missing at both steps.
    void displayTitle()
    {
        LibraryEntry entry;
        entry.title = u"  Card title "_s;
        QCOMPARE(libraryEntryViewerDisplayTitle(entry, {{u"title"_s, u" Detail "_s}}), u"Detail"_s);
        QCOMPARE(libraryEntryViewerDisplayTitle(entry, {{u"title"_s, u"   "_s}}, u"none"_s), u"Card title"_s);
        entry.title = u"  "_s;
        QCOMPARE(libraryEntryViewerDisplayTitle(entry, {{u"title"_s, u"   "_s}}, u"none"_s), u"none"_s);
        QCOMPARE(libraryEntryViewerDisplayTitle(entry), QString());
    }

    // Commas, semicolons and vertical bars separate countries, and empty parts are skipped. A
    // country can be given as a code or by name in any of the letter cases used here; an unknown
    // one is kept as text without a flag.
    void countryTexts_data()
    {
        QTest::addColumn<QString>("countryText");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("firstFlag");
        QTest::newRow("codes with an unknown one")
            << u"es, fr | QQ"_s << flagOf("ES") + u" Spain · "_s + flagOf("FR") + u" France · QQ"_s << flagOf("ES");
        QTest::newRow("world wide") << u"WW"_s << flagOf("WW") + u" World Wide"_s << flagOf("WW");
        QTest::newRow("by name, semicolons and blanks")
            << u" ; germany;;JP "_s << flagOf("DE") + u" Germany · "_s + flagOf("JP") + u" Japan"_s << flagOf("DE");
        // The compact flag belongs to the first country only: when that one is unknown the result
        // is empty and the flag of Italy is not used instead.
        QTest::newRow("unknown first") << u"Atlantis, it"_s << u"Atlantis · "_s + flagOf("IT") + u" Italy"_s
                                       << QString();
        QTest::newRow("empty") << u"  "_s << QString() << QString();
    }
    void countryTexts()
    {
        QFETCH(QString, countryText);
        QFETCH(QString, row);
        QFETCH(QString, firstFlag);
        QCOMPARE(formatCountriesForUi(countryText, u"en"_s), row);
        QCOMPARE(libraryCompactGridFirstCountryFlagEmoji(countryText, u"en"_s), firstFlag);
    }

    // The language is an argument of each call, so Spanish names are found although the tests run
    // with English texts.
    void countryNamesInTheInterfaceLanguage()
    {
        QCOMPARE(formatCountriesForUi(u"de"_s, u"es"_s), flagOf("DE") + u" Alemania"_s);
        // A name written in the interface language is found as well.
        QCOMPARE(libraryCompactGridFirstCountryFlagEmoji(u"Alemania"_s, u"es"_s), flagOf("DE"));
    }
};

// The class has Q_OBJECT and is defined in a source file, so the moc output has to be included
// after it.
REELMONDE_GUILESS_TEST_CASE(TestLibraryVocabulary)
#include "test_library_vocabulary.moc"
