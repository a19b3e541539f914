/*
 * Checks how import files are recognised, decoded and turned into rows, from bare helper functions
 * up to whole files on disk. The small helpers (rating conversion, year cutting, CSV splitting,
 * record reading) are tested on literal text, the parsers on short CSV texts or HTML pages, and
 * parseImportBytes() and readImportFile() on fixtures or temporary files. A file name selects a
 * descriptor within one source, and that descriptor decides which fields and rows the parser
 * keeps. A slot ending in _data fills the table that Qt Test feeds row by row to the slot of the
 * same name without the suffix, so column names and types must agree in both.
 */
#include "generated/s.h"
#include "import/import_csv_reader.h"
#include "import/import_file_reader.h"
#include "import/import_filmaffinity_reader.h"
#include "import/import_sources.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

// Lets Qt Test carry an optional rating as a data column in readsRatingNotation(). The macro
// specialises a Qt template, so it has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

QString fixturePath(const QString &name)
{
    // The macro must expand to a string literal, since QStringLiteral takes nothing else. The name
    // may include a subfolder, as in "letterboxd/diary.csv".
    return QStringLiteral(IMPORT_FIXTURES_DIR) + u'/' + name;
}

QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    // A fixture that cannot be opened reads as empty bytes, so a wrong path shows up later as a
    // failed comparison of rows and not as an open error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture read as the page reads a file handed to it.
ImportFileLoad loadFixture(const QString &name, ImportSource source)
{
    // Recognition works on the bare file name, so the folder is cut off first:
    // "letterboxd/watchlist.csv" is passed on as "watchlist.csv", while the bytes still come from
    // the full path.
    return parseImportBytes(QFileInfo(name).fileName(), fixture(name), source);
}

QStringList titlesOf(const QList<ImportRow> &rows)
{
    QStringList titles;
    for (const ImportRow &row : rows)
        titles.append(row.title);
    return titles;
}

QStringList yearsOf(const QList<ImportRow> &rows)
{
    QStringList years;
    for (const ImportRow &row : rows)
        years.append(row.year);
    return years;
}

QList<std::optional<double>> ratingsOf(const QList<ImportRow> &rows)
{
    QList<std::optional<double>> ratings;
    for (const ImportRow &row : rows)
        ratings.append(row.rating);
    return ratings;
}

// Gives the parser tests a descriptor without going through a file name. The result refers into
// the list held by the source's config, so it is valid only as long as that config is.
const ImportFileDescriptor &descriptorOf(ImportSource source, ImportFileKind kind)
{
    for (const ImportFileDescriptor &file : platformConfig(source).files) {
        if (file.kind == kind)
            return file;
    }
    // A kind the source does not have falls back to its first file without any failure. A test
    // that asks for the wrong kind would therefore run under another file's rules.
    return platformConfig(source).files.first();
}

} // namespace

class TestImportReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected labels and messages below are English literals, so the English strings have to
    // be loaded once before the first test runs.
    void initTestCase() { S::load(u"en"_s); }
    // Qt Test calls this before each test function and again for each data row, so the warning
    // check is armed anew for every case.
    void init() { failOnUnexpectedWarnings(); }

    void recognisesFileNames_data()
    {
        QTest::addColumn<ImportSource>("source");
        QTest::addColumn<QString>("fileName");
        // The kind recognised, or -1 for a name the source does not accept.
        QTest::addColumn<int>("kind");
        // Kinds travel as int so that -1 can stand for "no descriptor", which the enum cannot
        // express.
        const auto kind = [](ImportFileKind k) { return int(k); };
        // The recorded names are lower case, so this row holds the match to ignoring case, as a
        // file from a user may be spelt either way.
        QTest::newRow("Watchlist.CSV") << ImportSource::Letterboxd << u"Watchlist.CSV"_s
                                       << kind(ImportFileKind::Watchlist);
        QTest::newRow("blanks around") << ImportSource::Letterboxd << u"  diary.csv "_s << kind(ImportFileKind::Diary);
        QTest::newRow("films are favourites")
            << ImportSource::Letterboxd << u"films.csv"_s << kind(ImportFileKind::Favorites);
        QTest::newRow("letterboxd reviews")
            << ImportSource::Letterboxd << u"reviews.csv"_s << kind(ImportFileKind::Reviews);
        // Letterboxd names have to match as a whole. The suffix a browser adds to a second
        // download is enough to have the file refused.
        QTest::newRow("letterboxd copy name") << ImportSource::Letterboxd << u"ratings (1).csv"_s << -1;
        QTest::newRow("reviews.csv under TMDB") << ImportSource::Tmdb << u"reviews.csv"_s << -1;
        // TMDB names are matched by a part between underscores, so the plain name is refused here
        // while "tmdb-export_ratings_2024.csv" in the next row is accepted.
        QTest::newRow("ratings.csv under TMDB") << ImportSource::Tmdb << u"ratings.csv"_s << -1;
        QTest::newRow("TMDB ratings") << ImportSource::Tmdb << u"tmdb-export_ratings_2024.csv"_s
                                      << kind(ImportFileKind::Ratings);
        QTest::newRow("TMDB favourites in capitals")
            << ImportSource::Tmdb << u"EXPORT_FAVOURITES_1.CSV"_s << kind(ImportFileKind::Favorites);
        QTest::newRow("TMDB watchlist") << ImportSource::Tmdb << u"x_watchlist_.csv"_s
                                        << kind(ImportFileKind::Watchlist);
        // The extension must end the name; ".csv" somewhere in the middle does not count.
        QTest::newRow("TMDB other extension") << ImportSource::Tmdb << u"x_watchlist_.csv.bak"_s << -1;
        QTest::newRow("list-12.html") << ImportSource::Filmaffinity << u"list-12.html"_s
                                      << kind(ImportFileKind::CustomList);
        // A list file needs a number after the dash, and the next row shows that nothing may stand
        // before "list-".
        QTest::newRow("list-.html") << ImportSource::Filmaffinity << u"list-.html"_s << -1;
        QTest::newRow("mylist-1.html") << ImportSource::Filmaffinity << u"mylist-1.html"_s << -1;
        QTest::newRow("Filmaffinity ratings")
            << ImportSource::Filmaffinity << u"Movie-Ratings.html"_s << kind(ImportFileKind::Ratings);
        QTest::newRow("Filmaffinity reviews")
            << ImportSource::Filmaffinity << u"movie-reviews.html"_s << kind(ImportFileKind::Reviews);
        QTest::newRow("Letterboxd file under Filmaffinity") << ImportSource::Filmaffinity << u"ratings.csv"_s << -1;
    }

    void recognisesFileNames()
    {
        QFETCH(ImportSource, source);
        QFETCH(QString, fileName);
        QFETCH(int, kind);
        const ImportFileDescriptor *found = platformConfig(source).detectFileDescriptor(fileName);
        // detectFileDescriptor() gives a null pointer for a name it does not accept, which becomes
        // the -1 of the table.
        QCOMPARE(found ? int(found->kind) : -1, kind);
    }

    void describesTheSources()
    {
        QStringList labels;
        for (const ImportPlatformConfig &config : allPlatformConfigs())
            labels.append(config.label);
        QCOMPARE(labels, (QStringList {u"Letterboxd"_s, u"TMDB"_s, u"Filmaffinity"_s}));
        QCOMPARE(platformConfig(ImportSource::Letterboxd).hasHtmlFiles(), false);
        QCOMPARE(platformConfig(ImportSource::Tmdb).hasHtmlFiles(), false);
        QCOMPARE(platformConfig(ImportSource::Filmaffinity).hasHtmlFiles(), true);

        QStringList shown;
        for (const ImportPlatformConfig &config : allPlatformConfigs()) {
            // The shown name is a label for the user and not the pattern used for detection: TMDB
            // shows "ratings.csv", yet recognisesFileNames() expects that very name to be refused
            // for TMDB.
            for (const ImportFileDescriptor &file : config.files)
                shown.append(file.shownName() + u" → "_s + importDestinationLabel(file.kind));
        }
        // The comparison covers order as well as content, so moving a file within its source or
        // adding one means changing this list.
        QCOMPARE(shown,
                 (QStringList {u"watchlist.csv → Watchlist"_s, u"films.csv → Favorites"_s, u"diary.csv → Watched"_s,
                               u"ratings.csv → Ratings"_s, u"reviews.csv → Reviews"_s, u"ratings.csv → Ratings"_s,
                               u"favourites.csv → Favorites"_s, u"watchlist.csv → Watchlist"_s,
                               u"movie-ratings.html → Ratings"_s, u"movie-reviews.html → Reviews"_s,
                               u"list-1.html, list-2.html… → Lists"_s}));
    }

    void offersSourcesByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("offered");
        // Only the language part counts, in either case: "es", "ES" and "es_MX" get all three
        // sources. Other languages, and an empty one, get two.
        QTest::newRow("es") << u"es"_s << 3;
        QTest::newRow("ES") << u"ES"_s << 3;
        QTest::newRow("es_MX") << u"es_MX"_s << 3;
        QTest::newRow("en") << u"en"_s << 2;
        QTest::newRow("ca") << u"ca"_s << 2;
        QTest::newRow("pt") << u"pt"_s << 2;
        QTest::newRow("empty") << QString() << 2;
    }

    void offersSourcesByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, offered);
        // Filmaffinity comes last when it is offered, so the order of the first two does not
        // depend on the language.
        QList<ImportSource> expected {ImportSource::Letterboxd, ImportSource::Tmdb};
        if (offered == 3)
            expected.append(ImportSource::Filmaffinity);
        QCOMPARE(offeredImportSources(language), expected);
    }

    void convertsRatingsAndYears_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("letterboxd");
        QTest::addColumn<double>("tmdb");
        // The same value reaches 1.0 by two routes: the star rating is doubled, 0.5 * 2 = 1, while
        // the TMDB value is below the lowest rating and is raised to 1.
        QTest::newRow("half star") << 0.5 << 1.0 << 1.0;
        QTest::newRow("3.5") << 3.5 << 7.0 << 3.5;
        QTest::newRow("five stars") << 5.0 << 10.0 << 5.0;
        // Six is beyond the five stars, so doubling gives 12 and the cap brings it to 10. On the
        // TMDB side 6 is already within the range and stays.
        QTest::newRow("outside the star scale") << 6.0 << 10.0 << 6.0;
        QTest::newRow("eight") << 8.0 << 10.0 << 8.0;
        QTest::newRow("above ten") << 12.0 << 10.0 << 10.0;
    }

    void convertsRatingsAndYears()
    {
        QFETCH(double, value);
        QFETCH(double, letterboxd);
        QFETCH(double, tmdb);
        QCOMPARE(letterboxdRating(value), letterboxd);
        QCOMPARE(clampImportRating(value), tmdb);
    }

    void takesTmdbYears_data()
    {
        QTest::addColumn<QString>("releaseDate");
        QTest::addColumn<QString>("year");
        QTest::newRow("full date") << u"1972-02-05"_s << u"1972"_s;
        QTest::newRow("year only") << u"1999"_s << u"1999"_s;
        // The year is the first four characters of the date. A shorter text passes through as it
        // is, neither padded nor refused.
        QTest::newRow("three characters") << u"199"_s << u"199"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void takesTmdbYears()
    {
        QFETCH(QString, releaseDate);
        QFETCH(QString, year);
        QCOMPARE(tmdbYear(releaseDate), year);
    }

    void splitsCsvLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("quoted comma") << u"a,\"b,c\",d"_s << QStringList {u"a"_s, u"b,c"_s, u"d"_s};
        // Inside quotes a doubled quote stands for one quote character, and the outer pair is
        // dropped: the first cell becomes say "hi" with its quotes.
        QTest::newRow("doubled quote") << u"\"say \"\"hi\"\"\",x"_s << QStringList {u"say \"hi\""_s, u"x"_s};
        // Even an empty line gives one empty cell, so the result is not an empty list here;
        // likewise a trailing comma opens a last, empty cell.
        QTest::newRow("empty line") << QString() << QStringList {QString()};
        QTest::newRow("trailing comma") << u"a,b,"_s << QStringList {u"a"_s, u"b"_s, QString()};
        // A quote need not start the cell. It switches quoting on and off wherever it stands, so
        // the comma between c and d is text and the pieces join to "abc,de".
        QTest::newRow("quote inside a cell") << u"ab\"c,d\"e,f"_s << QStringList {u"abc,de"_s, u"f"_s};
        // Blanks are kept at this level. Trimming titles, headers and ratings is left to the code
        // that uses the cells.
        QTest::newRow("cells not trimmed") << u" a , b "_s << QStringList {u" a "_s, u" b "_s};
        QTest::newRow("line break in quotes") << u"\"one\ntwo\",3"_s << QStringList {u"one\ntwo"_s, u"3"_s};
        // A quote that is not closed takes the rest of the line into its cell, commas included,
        // and the line is still accepted.
        QTest::newRow("quote left open") << u"a,\"b,c"_s << QStringList {u"a"_s, u"b,c"_s};
    }

    void splitsCsvLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QCOMPARE(splitCsvLine(line), cells);
    }

    void readsRecordsAcrossQuotedLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        // The line end after the last record does not produce an extra empty record.
        QTest::newRow("LF") << u"a,b\nc,d\n"_s << QStringList {u"a,b"_s, u"c,d"_s};
        // CR LF counts as one line end and a lone CR as another, so no empty record appears
        // between a and b.
        QTest::newRow("CR LF and lone CR") << u"a\r\nb\rc"_s << QStringList {u"a"_s, u"b"_s, u"c"_s};
        // Line ends inside quotes do not end the record, but they are normalised: each CR LF of
        // the quoted text comes out as a single LF.
        QTest::newRow("quoted paragraphs")
            << u"x,\"first\r\n\r\nsecond\",y\r\nz"_s << QStringList {u"x,\"first\n\nsecond\",y"_s, u"z"_s};
        // The record reader only follows the quotes to find where a record ends and leaves them in
        // the text. Removing them is the work of splitCsvLine(); doing it here would lose the cell
        // borders.
        QTest::newRow("doubled quotes stay quoted")
            << u"\"a \"\"b\"\"\nc\",d\ne"_s << QStringList {u"\"a \"\"b\"\"\nc\",d"_s, u"e"_s};
        QTest::newRow("open quote runs to the end") << u"a,\"b\nc\nd"_s << QStringList {u"a,\"b\nc\nd"_s};
        // Blank lines are passed on as empty records; it is parseImportCsv() that skips them.
        QTest::newRow("blank lines are records") << u"a\n\nb"_s << QStringList {u"a"_s, QString(), u"b"_s};
    }

    void readsRecordsAcrossQuotedLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        CsvRecords reader(text);
        QStringList read;
        QStringView record;
        // next() hands out a view, which does not own its text, so each record is copied into the
        // list before the following call.
        while (reader.next(record))
            read.append(record.toString());
        QCOMPARE(read, records);
    }

    void findsTheHeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("years");
        QTest::newRow("first line") << u"Name,Year\nA,2001"_s << QStringList {u"A"_s} << QStringList {u"2001"_s};
        // The header need not be the first record: the lines before it are passed over until one
        // holds the needed columns.
        QTest::newRow("after a title and a blank line")
            << u"My films\n\nName,Year\nA,2001"_s << QStringList {u"A"_s} << QStringList {u"2001"_s};
        // Header cells are trimmed and compared without regard to case, and the columns are found
        // by name, so the year may come before the title.
        QTest::newRow("any case, blanks around")
            << u" YEAR , nAmE \n1999,B"_s << QStringList {u"B"_s} << QStringList {u"1999"_s};
        // A later column of the same name replaces the earlier one, so the title is read from the
        // third cell, "second", and not from the first.
        QTest::newRow("repeated header keeps its last position")
            << u"Name,Year,Name\nfirst,2001,second"_s << QStringList {u"second"_s} << QStringList {u"2001"_s};
        // Of the three rows only one has a title. "2024" ends before the name column, and the name
        // in the last row is only blanks. The row "2024,C," stays although its year is empty.
        QTest::newRow("short rows skipped")
            << u"Date,Name,Year\n2024\n2024,C,\n,  ,1990"_s << QStringList {u"C"_s} << QStringList {QString()};
    }

    void findsTheHeader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, years);
        const ImportParseResult result
            = parseImportCsv(text, descriptorOf(ImportSource::Letterboxd, ImportFileKind::Watchlist));
        QVERIFY(!result.error);
        QCOMPARE(titlesOf(result.rows), titles);
        QCOMPARE(yearsOf(result.rows), years);
    }

    void refusesCsvWithoutContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::newRow("empty") << QString() << int(ImportParseError::EmptyFile);
        // The year column must exist in the header, even though a single row may leave its year
        // empty.
        QTest::newRow("no year column") << u"Name,Date\nA,2024"_s << int(ImportParseError::InvalidContent);
        // The quoted line break keeps "Name" and "Year" in one cell, which matches neither column.
        // A reader that split on plain lines first would wrongly see header words here.
        QTest::newRow("header in a quoted field")
            << u"\"Name\nYear\"\nA,2001"_s << int(ImportParseError::InvalidContent);
    }

    void refusesCsvWithoutContent()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        const ImportParseResult result
            = parseImportCsv(text, descriptorOf(ImportSource::Letterboxd, ImportFileKind::Watchlist));
        // QVERIFY leaves the test when there is no error, which keeps the next line from
        // dereferencing an empty optional.
        QVERIFY(result.error);
        QCOMPARE(int(*result.error), error);
    }

    void readsLetterboxdWatchlist()
    {
        const ImportFileLoad load = loadFixture(u"letterboxd/watchlist.csv"_s, ImportSource::Letterboxd);
        QCOMPARE(int(load.failure), int(ImportFileLoad::Failure::None));
        QCOMPARE(load.descriptor->kind, ImportFileKind::Watchlist);
        // The parser does not merge duplicates: Solaris appears three times, twice with the same
        // year and once without any, in the order of the file.
        QCOMPARE(titlesOf(load.parsed.rows),
                 (QStringList {u"Solaris"_s, u"Thelma & Louise"_s, u"Romeo + Juliet"_s, u"Solaris"_s, u"Stalker"_s,
                               u"Solaris"_s}));
        QCOMPARE(yearsOf(load.parsed.rows),
                 (QStringList {u"1972"_s, u"1991"_s, u"1996"_s, QString(), u"1979"_s, u"1972"_s}));
        // Fresh rows carry only what the file said. They start as pending, without candidates and
        // not selected, and a watchlist row has no rating.
        for (const ImportRow &row : load.parsed.rows) {
            QCOMPARE(row.status, ImportRowStatus::Pending);
            QVERIFY(row.candidates.isEmpty());
            QVERIFY(!row.selected);
            QVERIFY(!row.rating);
        }
    }

    // The byte-order mark is dropped: the first header cell is "date", and the file reads as without it.
    void readsAFileWithAByteOrderMarkAsOneWithout()
    {
        const QByteArray withMark = fixture(u"letterboxd/watchlist.csv"_s);
        // Guards the test itself: if the fixture lost its mark, the comparison below would no
        // longer show anything about marks, and mid(3) would cut real text.
        QVERIFY(withMark.startsWith("\xEF\xBB\xBF"));
        const ImportFileLoad marked = parseImportBytes(u"watchlist.csv"_s, withMark, ImportSource::Letterboxd);
        const ImportFileLoad plain = parseImportBytes(u"watchlist.csv"_s, withMark.mid(3), ImportSource::Letterboxd);
        QCOMPARE(marked.parsed.rows, plain.parsed.rows);
        // A mark before a header whose first column is the title would otherwise hide it.
        const ImportFileLoad titleFirst
            = parseImportBytes(u"watchlist.csv"_s, "\xEF\xBB\xBFName,Year\nA,2001", ImportSource::Letterboxd);
        QCOMPARE(titlesOf(titleFirst.parsed.rows), QStringList {u"A"_s});
    }

    void readsHeadersInAnyCaseAfterATitleLine()
    {
        const ImportFileLoad load = loadFixture(u"letterboxd/films.csv"_s, ImportSource::Letterboxd);
        QCOMPARE(load.descriptor->kind, ImportFileKind::Favorites);
        // The third title contains a comma and double quotes, so it comes out whole only if the
        // quoting is undone correctly.
        QCOMPARE(titlesOf(load.parsed.rows),
                 (QStringList {u"Amélie"_s, u"Cría cuervos"_s, u"Le fabuleux destin d'Amélie Poulain, \"Amélie\""_s}));
    }

    void carriesWatchedDatesAsWritten()
    {
        const ImportFileLoad load = loadFixture(u"letterboxd/diary.csv"_s, ImportSource::Letterboxd);
        // Checked first, since the at() calls below need three rows to exist.
        QCOMPARE(load.parsed.rows.size(), 3);
        QCOMPARE(load.parsed.rows.at(0).watchedAt, std::optional<QString>(u"2024-02-28"_s));
        // A diary row without a watched date has no value at all, which is different from holding
        // an empty text.
        QCOMPARE(load.parsed.rows.at(1).watchedAt, std::optional<QString>());
        QCOMPARE(load.parsed.rows.at(2).watchedAt, std::optional<QString>(u"2024-03-02"_s));
        // The diary keeps no rating, though the file has a rating column.
        QCOMPARE(load.parsed.rows.at(0).rating, std::optional<double>());
    }

    void keepsOnlyRatedRows()
    {
        const ImportFileLoad load = loadFixture(u"letterboxd/ratings.csv"_s, ImportSource::Letterboxd);
        QCOMPARE(titlesOf(load.parsed.rows), (QStringList {u"Solaris"_s, u"Stalker"_s, u"Thelma & Louise"_s}));
        // The values are on the scale of ten, after doubling: 9.0 stands for four and a half
        // stars.
        QCOMPARE(ratingsOf(load.parsed.rows), (QList<std::optional<double>> {9.0, 1.0, 6.0}));
    }

    void readsRatingNotation_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<std::optional<double>>("rating");
        QTest::newRow("4.5") << u"4.5"_s << std::optional<double>(9.0);
        QTest::newRow("blanks") << u"  2 "_s << std::optional<double>(4.0);
        QTest::newRow("sign") << u"+3"_s << std::optional<double>(6.0);
        QTest::newRow("exponent") << u"3e0"_s << std::optional<double>(6.0);
        QTest::newRow("point first") << u".5"_s << std::optional<double>(1.0);
        QTest::newRow("point last") << u"4."_s << std::optional<double>(8.0);
        // A decimal comma makes the cell invalid. It is not cut to 4, which would store a wrong
        // rating.
        QTest::newRow("decimal comma") << u"4,5"_s << std::optional<double>();
        QTest::newRow("infinity") << u"inf"_s << std::optional<double>();
        QTest::newRow("not a number") << u"nan"_s << std::optional<double>();
        QTest::newRow("hexadecimal") << u"0x4"_s << std::optional<double>();
        // Zero and negative numbers count as no rating. They are rejected before the clamp, which
        // would otherwise raise them to 1.
        QTest::newRow("zero") << u"0"_s << std::optional<double>();
        QTest::newRow("negative") << u"-1"_s << std::optional<double>();
        // The whole cell has to be a number; the valid "2" at the start is not enough.
        QTest::newRow("exponent without digits") << u"2e"_s << std::optional<double>();
    }

    void readsRatingNotation()
    {
        QFETCH(QString, cell);
        QFETCH(std::optional<double>, rating);
        // The cell is quoted so that the comma of "4,5" stays in it.
        const QString text = u"Name,Year,Rating\nA,2001,\""_s + cell + u"\""_s;
        const ImportParseResult result
            = parseImportCsv(text, descriptorOf(ImportSource::Letterboxd, ImportFileKind::Ratings));
        // A ratings file drops a row whose rating cannot be read, so the expected list is then
        // empty and does not hold one empty rating.
        QCOMPARE(ratingsOf(result.rows),
                 rating ? QList<std::optional<double>> {rating} : QList<std::optional<double>>());
    }

    // Reviews of 200 characters are kept and of 199 skipped; a multi-paragraph review stays whole.
    void keepsLongReviewsWhole()
    {
        const ImportFileLoad load = loadFixture(u"letterboxd/reviews.csv"_s, ImportSource::Letterboxd);
        QCOMPARE(titlesOf(load.parsed.rows), (QStringList {u"Solaris"_s, u"Stalker"_s}));
        const ImportRow &solaris = load.parsed.rows.at(0);
        QVERIFY(solaris.review->startsWith(u"Tarkovski turns a science-fiction premise"_s));
        // The blank line between paragraphs and the inner quotes both survive, so the record
        // reader and the cell splitter have to treat the quoted text alike.
        QVERIFY(solaris.review->contains(u"house.\n\nThe second half, with its \"visitors\""_s));
        QVERIFY(solaris.review->endsWith(u"nothing is wasted."_s));
        QCOMPARE(solaris.rating, std::optional<double>(9.0));
        // The reviews file keeps no watched date, though the export has one.
        QCOMPARE(solaris.watchedAt, std::optional<QString>());
        // Exactly at the limit. The row is also kept without a rating, which a reviews file allows
        // and a ratings file does not.
        QCOMPARE(load.parsed.rows.at(1).review->size(), 200);
        QCOMPARE(load.parsed.rows.at(1).rating, std::optional<double>());
    }

    void readsTmdbExports()
    {
        const ImportFileLoad ratings = loadFixture(u"tmdb/tmdb-export_ratings_2024-06-01.csv"_s, ImportSource::Tmdb);
        QCOMPARE(titlesOf(ratings.parsed.rows), (QStringList {u"Solaris"_s, u"The Thing"_s}));
        QCOMPARE(yearsOf(ratings.parsed.rows), (QStringList {u"1972"_s, u"1982"_s}));
        // TMDB ratings already use the scale of ten and are only clamped, not doubled as
        // Letterboxd's are.
        QCOMPARE(ratingsOf(ratings.parsed.rows), (QList<std::optional<double>> {10.0, 8.0}));
        const ImportFileLoad watchlist
            = loadFixture(u"tmdb/tmdb-export_watchlist_2024-06-01.csv"_s, ImportSource::Tmdb);
        QCOMPARE(watchlist.descriptor->kind, ImportFileKind::Watchlist);
        QCOMPARE(yearsOf(watchlist.parsed.rows), (QStringList {u"2001"_s, u"1999"_s}));
    }

    void readsFilmaffinityRatings()
    {
        const ImportFileLoad load = loadFixture(u"filmaffinity/movie-ratings.html"_s, ImportSource::Filmaffinity);
        QCOMPARE(int(load.failure), int(ImportFileLoad::Failure::None));
        // The yearless row is left out and does not swallow the row after it; references are decoded.
        QCOMPARE(titlesOf(load.parsed.rows),
                 (QStringList {u"Solaris"_s, u"Thelma & Louise"_s, u"L'Atalante"_s, u"Cría cuervos"_s}));
        QCOMPARE(yearsOf(load.parsed.rows), (QStringList {u"1972"_s, u"1991"_s, u"1934"_s, u"1976"_s}));
        QCOMPARE(ratingsOf(load.parsed.rows), (QList<std::optional<double>> {9.0, 7.0, 10.0, 1.0}));
        // Only list pages carry a name. Elsewhere the field stays without a value, where a list
        // without a usable heading gets a placeholder.
        QCOMPARE(load.parsed.listName, std::optional<QString>());
    }

    void readsFilmaffinityLists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("quoted name") << u"filmaffinity/list-12.html"_s << u"Ciencia ficción & misterio"_s
                                     << QStringList {u"Solaris"_s, u"Romeo + Juliet"_s, u"Stalker"_s, u"The Thing"_s};
        // Without a quoted part in the heading the name falls back to the placeholder "list-1,
        // list-2…", the same as for a page with no heading.
        QTest::newRow("heading without quotes")
            << u"filmaffinity/list-7.html"_s << u"list-1, list-2…"_s << QStringList {u"Amélie"_s};
    }

    void readsFilmaffinityLists()
    {
        QFETCH(QString, file);
        QFETCH(QString, listName);
        QFETCH(QStringList, titles);
        const ImportFileLoad load = loadFixture(file, ImportSource::Filmaffinity);
        QCOMPARE(load.descriptor->kind, ImportFileKind::CustomList);
        QCOMPARE(load.parsed.listName, std::optional<QString>(listName));
        QCOMPARE(titlesOf(load.parsed.rows), titles);
    }

    void readsListHeadings_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("listName");
        QTest::newRow("literal quotes") << u"<h2>Lista \"  Mis favoritas \" de Ana</h2>"_s << u"Mis favoritas"_s;
        // Quotes around blanks do count as a name. It is trimmed to an empty text and does not
        // turn into the placeholder.
        QTest::newRow("blanks only") << u"<h2>Lista \"   \"</h2>"_s << QString();
        QTest::newRow("no heading") << QString() << u"list-1, list-2…"_s;
    }

    void readsListHeadings()
    {
        QFETCH(QString, heading);
        QFETCH(QString, listName);
        // About the smallest page accepted as a list: the table with its classes and one row with
        // a title and a year. Only the heading varies between the cases.
        const QString page = heading + uR"(<table class="ml lists"><tr><th>1</th><td>A (2001)</td></tr></table>)"_s;
        const ImportParseResult result
            = parseFilmaffinityPage(page, descriptorOf(ImportSource::Filmaffinity, ImportFileKind::CustomList));
        QCOMPARE(result.listName, std::optional<QString>(listName));
    }

    // The reviews page follows a structure of our own: a "review" row with an optional rating, the title
    // with its year, and the text, whose line-break tags become line breaks.
    void readsFilmaffinityReviews()
    {
        const ImportFileLoad load = loadFixture(u"filmaffinity/movie-reviews.html"_s, ImportSource::Filmaffinity);
        QCOMPARE(int(load.failure), int(ImportFileLoad::Failure::None));
        QCOMPARE(titlesOf(load.parsed.rows), (QStringList {u"Solaris"_s, u"The Thing"_s, u"Stalker"_s}));
        // A review without a rating keeps its place with an empty value, so the rating of the
        // third review does not slip to the second.
        QCOMPARE(ratingsOf(load.parsed.rows), (QList<std::optional<double>> {9.0, std::nullopt, 6.0}));
        // This text is far below the 200 characters asked of Letterboxd reviews, and the page
        // parser still returns it.
        QCOMPARE(load.parsed.rows.at(2).review, std::optional<QString>(u"Demasiado breve para importarla."_s));
        const QString solaris = *load.parsed.rows.at(0).review;
        QVERIFY(solaris.contains(u"memoria.\nNada sobra"_s));
        QVERIFY(solaris.contains(u"«en casa»"_s));
        QVERIFY(solaris.endsWith(u"Tarkovski & Lem, frente a frente."_s));
        const QString thing = *load.parsed.rows.at(1).review;
        QVERIFY(thing.startsWith(u"Carpenter convierte"_s));
        QVERIFY(thing.contains(u"tampoco.\nLos efectos"_s));
        // No tag may be left in the text once the line-break tags have become line breaks.
        QVERIFY(!thing.contains(u'<'));
    }

    void refusesFilmaffinityPages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("error");
        const int ratings = int(ImportFileKind::Ratings);
        const int list = int(ImportFileKind::CustomList);
        const int reviews = int(ImportFileKind::Reviews);
        const int invalid = int(ImportParseError::InvalidStructure);
        const int noData = int(ImportParseError::NoData);
        // Two errors are told apart: a page without the expected markers is not the right page and
        // gives an invalid structure, while a page with the markers but no rows gives no data.
        QTest::newRow("ratings without markers") << ratings << u"<table><tr><td>Solaris (1972)</td></tr>"_s << invalid;
        QTest::newRow("ratings without the rating marker")
            << ratings << uR"(<table class="ml movie-ratings">)"_s << invalid;
        QTest::newRow("ratings without rows")
            << ratings << uR"(<table class="ml movie-ratings"><div class="user-rating">)"_s << noData;
        // The list table is there, but a name cell rules the page out as a list, so the result is
        // an invalid structure and not missing data.
        QTest::newRow("list with a name cell")
            << list << uR"(<table class="ml lists"><td class="name">x</td>)"_s << invalid;
        QTest::newRow("list without rows") << list << uR"(<table class="ml lists"></table>)"_s << noData;
        QTest::newRow("reviews without markers") << reviews << u"<html></html>"_s << invalid;
        // The sentence saying that there are no reviews is enough for the no-data answer, although
        // the container here lacks the "ml" class of the other cases.
        QTest::newRow("reviews page saying none")
            << reviews << uR"(<div class="movie-reviews"><p>No tienes críticas</p></div>)"_s << noData;
        QTest::newRow("reviews page marked empty")
            << reviews << uR"(<div class="ml movie-reviews"><div class="no-data"></div></div>)"_s << noData;
        QTest::newRow("reviews page without rows")
            << reviews << uR"(<table class="ml movie-reviews"></table>)"_s << noData;
    }

    void refusesFilmaffinityPages()
    {
        QFETCH(int, kind);
        QFETCH(QString, page);
        QFETCH(int, error);
        const ImportParseResult result
            = parseFilmaffinityPage(page, descriptorOf(ImportSource::Filmaffinity, ImportFileKind(kind)));
        QVERIFY(result.error);
        QCOMPARE(int(*result.error), error);
    }

    void namesLoadFailures_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The content would parse, but the name is judged first, so the user hears about the name.
        // The message repeats it with its original capitals.
        QTest::newRow("unknown name")
            << u"Ratings (1).csv"_s << QByteArray("Name,Year\nA,2001")
            << u"File not recognised: \"Ratings (1).csv\".\nMake sure you are using one of the files indicated in "
               u"the instructions."_s;
        QTest::newRow("empty") << u"watchlist.csv"_s << QByteArray() << u"The file is empty."_s;
        // The mark is taken off before the test for emptiness, so three bytes still count as an
        // empty file.
        QTest::newRow("only a byte-order mark")
            << u"watchlist.csv"_s << QByteArray("\xEF\xBB\xBF") << u"The file is empty."_s;
        // A header was found, so the content is valid and only the rows are absent. The next case
        // has no title column called "Name" and gets the message about invalid content.
        QTest::newRow("header without rows")
            << u"watchlist.csv"_s << QByteArray("Name,Year\n\n") << u"No valid rows were found in the file."_s;
        QTest::newRow("no header") << u"films.csv"_s << QByteArray("Title,Date\nA,2001")
                                   << u"The file content is not valid.\nMake sure to use the file exported directly "
                                      u"from the platform without modifying it."_s;
        // The only review has five characters and is skipped for its length, which leaves the file
        // without rows.
        QTest::newRow("reviews all too short") << u"reviews.csv"_s << QByteArray("Name,Year,Review\nA,2001,short")
                                               << u"No valid rows were found in the file."_s;
    }

    void namesLoadFailures()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(parseImportBytes(fileName, bytes, ImportSource::Letterboxd).failureText(), message);
    }

    void replacesMalformedUtf8()
    {
        // The byte E9 cannot stand alone in UTF-8. It is replaced by one U+FFFD and the comma
        // after it survives, so title and year remain separate cells. In the literal, a hex escape
        // runs on through any hex digits that follow; the comma ends it here.
        const ImportFileLoad load
            = parseImportBytes(u"watchlist.csv"_s, QByteArray("Name,Year\nCaf\xE9,2001"), ImportSource::Letterboxd);
        QCOMPARE(titlesOf(load.parsed.rows), QStringList {u"Caf\uFFFD"_s});
    }

    void readsFilesUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit itself is still accepted; refusal begins with the first byte above it.
        QTest::newRow("20 MiB") << importMaxFileBytes << true;
        QTest::newRow("one byte more") << importMaxFileBytes + 1 << false;
    }

    void readsFilesUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(u"watchlist.csv"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray head = "Name,Year\nSolaris,1972\n";
        file.write(head);
        // Blank lines up to the size: read and skipped.
        file.write(QByteArray(size - head.size(), '\n'));
        file.close();
        // The results of the writes are not looked at, so this check is what notices a short
        // write, for instance on a full disk, before the limit is tested with a wrong size.
        QCOMPARE(file.size(), size);
        const ImportFileLoad load = readImportFile(file.fileName(), ImportSource::Letterboxd);
        if (accepted) {
            QCOMPARE(int(load.failure), int(ImportFileLoad::Failure::None));
            QCOMPARE(titlesOf(load.parsed.rows), QStringList {u"Solaris"_s});
        } else {
            // The size is refused under an otherwise valid name and header, so nothing else can be
            // the cause of the failure.
            QCOMPARE(int(load.failure), int(ImportFileLoad::Failure::TooLarge));
            QCOMPARE(load.failureText(), S::current()->letterboxdErrFileTooLarge());
        }
    }

    // A FIFO, a directory or a missing file give the read error at once, without opening anything; a link to
    // a regular file is read under the link's own name.
    void readsOnlyRegularFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = dir.filePath(u"diary.csv"_s);
        // Opening a FIFO for reading normally waits until someone writes to it. Nobody does here,
        // so a reader that opened the path before checking its type would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const ImportFileLoad fromFifo = readImportFile(fifo, ImportSource::Letterboxd);
        QCOMPARE(int(fromFifo.failure), int(ImportFileLoad::Failure::ReadFailed));
        QVERIFY(fromFifo.failureText().startsWith(u"Error reading the file: "_s));

        // The directory has a name Letterboxd accepts, so the failure comes from its type and not
        // from an unknown name. The path after it, "ratings.csv", is never created.
        const QString folder = dir.filePath(u"films.csv"_s);
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(int(readImportFile(folder, ImportSource::Letterboxd).failure),
                 int(ImportFileLoad::Failure::ReadFailed));
        QCOMPARE(int(readImportFile(dir.filePath(u"ratings.csv"_s), ImportSource::Letterboxd).failure),
                 int(ImportFileLoad::Failure::ReadFailed));

        // The link is judged by what it points to: its own name is fine, but the target is the
        // FIFO from above.
        const QString linkToFifo = dir.filePath(u"watchlist.csv"_s);
        QVERIFY(QFile::link(fifo, linkToFifo));
        QCOMPARE(int(readImportFile(linkToFifo, ImportSource::Letterboxd).failure),
                 int(ImportFileLoad::Failure::ReadFailed));

        // The target is called "watchlist.csv", so a reader that resolved the link before
        // recognising the name would report a watchlist in place of reviews.
        const QString linkToFile = dir.filePath(u"reviews.csv"_s);
        QVERIFY(QFile::link(fixturePath(u"letterboxd/watchlist.csv"_s), linkToFile));
        const ImportFileLoad linked = readImportFile(linkToFile, ImportSource::Letterboxd);
        QCOMPARE(linked.fileName, u"reviews.csv"_s);
        QCOMPARE(linked.descriptor->kind, ImportFileKind::Reviews);
    }
};

// The class is defined in a source file, so its generated meta-object code is included below,
// after the full definition it needs.
REELMONDE_GUILESS_TEST_CASE(TestImportReading)
#include "test_import_reading.moc"
