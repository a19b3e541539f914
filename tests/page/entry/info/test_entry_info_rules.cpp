/*
 * Checks the rules behind an entry's info panel, mostly as Qt Test tables: a slot whose name ends
 * in _data fills named columns, and the slot of the same name runs once for each row. Fixtures are
 * JSON texts turned into variant maps and handed straight to the models and helper functions,
 * whose results are flattened to strings so that a failed comparison is readable. Most tests need
 * no network. The content redeemers tests register a scripted route on the fixture's site first,
 * then reload the sheet and wait for loading to end. That fixture is rebuilt around each test run,
 * so routes and recorded requests do not carry over.
 */
#include "page/entry/entry_page_fixture.h"
#include "support/test_case.h"

#include "core/date_helpers.h"
#include "page/entry/info/library_browse_links.h"
#include "page/entry/info/library_entry_alt_titles.h"
#include "page/entry/info/library_entry_external_ids.h"
#include "page/entry/info/library_entry_metadata_rows.h"
#include "page/entry/info/library_entry_titles_model.h"
#include "page/entry/library_entry_neighbours_model.h"
#include "support/fail_on_warnings.h"
#include "widget/entry/library_entry_content_redeemers_sheet.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QVariantMap json(const char *text)
{
    // Fixtures may quote with ' where a title's tag would end the raw string.
    QJsonParseError error;
    // The replacement hits every apostrophe, also in fixtures that already use double quotes. A
    // title such as L'Atalante would therefore turn into broken JSON and end in the qFatal below.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text).replace('\'', '"'), &error);
    // Aborting matters because an empty map is a valid input here: a mistyped fixture would
    // otherwise pass in every row that expects nothing to be shown.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    // A fixture whose top level is an array gives an empty map, since object() returns an empty
    // object for anything that is not one.
    return document.object().toVariantMap();
}

// One row as the member reads it: "kind: value", links in brackets.
QString rendered(const QVariantMap &row)
{
    QString value;
    const QVariantList items = row.value(u"items"_s).toList();
    for (const QVariant &v : items) {
        const QVariantMap item = v.toMap();
        const QString text = item.value(u"text"_s).toString();
        // The lead is the separator in front of an item and stays outside the brackets, so
        // "[Película] ([Anime]" shows that the blank and the parenthesis are not part of either
        // link. An item counts as a link only when its query is not empty.
        value += item.value(u"lead"_s).toString()
            + (item.value(u"query"_s).toMap().isEmpty() ? text : u'[' + text + u']');
    }
    // The row's own text is read only when it has no items, as for a duration. A row that carried
    // both would be shown by its items alone.
    if (items.isEmpty())
        value = row.value(u"text"_s).toString();
    return row.value(u"kind"_s).toString() + u": "_s + value;
}

QStringList renderedRows(const QVariantList &rows)
{
    QStringList lines;
    for (const QVariant &row : rows)
        lines.append(rendered(row.toMap()));
    return lines;
}

// The queries of a row's links, "k=v&k=v" each, in order.
QStringList rowQueries(const QVariantList &rows, const QString &kind)
{
    QStringList queries;
    for (const QVariant &r : rows) {
        const QVariantMap row = r.toMap();
        if (row.value(u"kind"_s) != kind)
            continue;
        for (const QVariant &v : row.value(u"items"_s).toList()) {
            const QVariantMap query = v.toMap().value(u"query"_s).toMap();
            // Items without a link are skipped, so the result can be shorter than the row's item
            // list and its positions need not match the items.
            if (query.isEmpty())
                continue;
            QStringList pairs;
            // QVariantMap iterates in key order, not in the order of insertion. Expected strings
            // must list their keys alphabetically, which is why year_max stands before year_min.
            // Values are written raw, without URL escaping.
            for (auto it = query.cbegin(); it != query.cend(); ++it)
                pairs.append(it.key() + u'=' + it.value().toString());
            queries.append(pairs.join(u'&'));
        }
    }
    return queries;
}

QStringList cardIds(const QVariantList &cards)
{
    QStringList ids;
    // A variant that holds no LibraryEntry does not fail here: value() returns a
    // default-constructed entry, and the id of that entry is listed.
    for (const QVariant &card : cards)
        ids.append(QString::number(card.value<LibraryEntry>().id));
    return ids;
}

} // namespace

// The rules of the entry's info panel and its neighbours, as tables: the metadata rows and the queries of
// their links, the outside catalogue addresses, the reading, choice and order of alternative titles, the
// related and similar strips, and the content redeemers sheet against the scripted site.
class TestEntryInfoRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<EntryPageFixture> _f;

private Q_SLOTS:
    // Expected texts such as "Views" and "Saga/collection" are the English ones, so the strings
    // have to be loaded before any test runs.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    // Qt Test calls this before every data row, not just once per test function, so each row
    // starts with a new fixture.
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<EntryPageFixture>();
    }
    void cleanup() { _f.reset(); }

    // ---- Metadata block ----

    void durationText_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("shown");
        // Below an hour the unit is written "min"; from 60 on it is "h" and "m", and a remainder
        // of zero is left out. So 60 gives "1h", and 135 = 2 * 60 + 15 gives "2h 15m".
        QTest::newRow("under an hour") << u"45"_s << u"45 min"_s;
        QTest::newRow("whole hour") << u"60"_s << u"1h"_s;
        QTest::newRow("hours and minutes") << u" 135 "_s << u"2h 15m"_s;
        // From here on the rows expect an empty text: a duration must be a whole number above
        // zero, and a text that only begins with digits, such as "1h30", is not cut down to its
        // number.
        QTest::newRow("zero") << u"0"_s << QString();
        QTest::newRow("negative") << u"-20"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no whole number") << u"1h30"_s << QString();
        QTest::newRow("a real number") << u"90.5"_s << QString();
    }
    void durationText()
    {
        QFETCH(QString, minutes);
        // QTEST compares its first argument with the column of the current row that has the given
        // name, so "shown" needs no QFETCH.
        QTEST(LibraryEntryMetadataRows::formatDurationMinutesDisplay(minutes), "shown");
    }

    // The rows of whole details; links in brackets.
    void metadataRows_data()
    {
        QTest::addColumn<QVariantMap>("detail");
        QTest::addColumn<QString>("cardYear");
        QTest::addColumn<QStringList>("rows");
        // The technical year 1954 wins over the card's 1999, and 207 minutes are 3 * 60 + 27. A
        // style with an empty slug is shown without a link, while a genre with a blank name or of
        // the wrong kind is dropped. Countries are named from their code, so "jp" reads Japan
        // rather than the fixture's Japón, and "ww" needs no name at all.
        QTest::newRow("every row") << json(R"({
            "taxonomies": {
              "category": [{"name": "Película", "slug": "pelicula"}],
              "post_tag": [{"name": "Anime", "slug": "anime"}, {"name": "Live action", "slug": ""}],
              "genero": [{"name": "Drama", "slug": "drama"}, {"name": " ", "slug": "x"}, 4],
              "subgenero": [{"name": "Samuráis", "slug": "samurais"}],
              "paises": [{"name": "Japón", "slug": "jp"}, {"name": "", "slug": "ww"}],
              "productoras": [{"name": "Toho", "slug": "toho"}]},
            "technical": {"year": 1954, "duration_minutes": "207"}})")
                                   << u"1999"_s << QStringList {u"category: [Película] ([Anime], Live action)"_s,
                                                                u"genres: [Drama]"_s,
                                                                u"subgenres: [Samuráis]"_s,
                                                                u"year: [1954]"_s,
                                                                u"country: [🇯🇵 Japan]·[🇼🇼 World Wide]"_s,
                                                                u"duration: 3h 27m"_s,
                                                                u"studios: [Toho]"_s};
        QTest::newRow("no taxonomies or technical: the card's year alone")
            << json(R"({"title": "X"})") << u"1957"_s << QStringList {u"year: [1957]"_s};
        QTest::newRow("nothing at all") << QVariantMap() << QString() << QStringList();
        // A string, an object or a number where a list is expected counts as no terms. The years
        // "0000" and "0" count as absent in both sources, so the card cannot supply one either.
        QTest::newRow("values of the wrong kinds")
            << json(R"({"taxonomies": {"genero": "drama", "category": {"name": "x"}, "paises": 5},
                        "technical": {"year": "0000", "duration_minutes": "1h30"}})")
            << u"0"_s << QStringList();
        // A usable slug does not save the term: without a name there is nothing to show, and a row
        // left without terms disappears as a whole.
        QTest::newRow("a genre whose only term has a blank name")
            << json(R"({"taxonomies": {"genero": [{"name": "  ", "slug": "drama"}]}})") << QString() << QStringList();
        // Category terms are treated differently from genres here: the nameless one is still a
        // link with an empty text, hence the "[]" and the separator after it.
        QTest::newRow("a category with a blank name keeps its place")
            << json(R"({"taxonomies": {"category": [{"name": "", "slug": "a"}, {"name": "Serie", "slug": "serie"}]}})")
            << QString() << QStringList {u"category: [], [Serie]"_s};
        // With no category in front, the parenthesis opens the text directly, without the blank
        // that separates it from a category in the first row.
        QTest::newRow("no category term: plain joined text with styles")
            << json(R"({"taxonomies": {"category": [], "post_tag": [{"name": "Anime"}, {"name": "Gore"}]}})")
            << QString() << QStringList {u"category: (Anime, Gore)"_s};
        // The link would need the year as a number for both ends of a range, so "1950s" is shown
        // but cannot be opened.
        QTest::newRow("a year that is no integer is plain text")
            << json(R"({"technical": {"year": "1950s"}})") << QString() << QStringList {u"year: 1950s"_s};
        // A year of blanks only counts as missing, and the card's year is trimmed before it is
        // used: " 2001 " becomes the link 2001.
        QTest::newRow("a blank technical year falls back to the card")
            << json(R"({"technical": {"year": " "}})") << u" 2001 "_s << QStringList {u"year: [2001]"_s};
        // With no usable slug, a two-letter name serves as the code: "FR" is found and becomes
        // France with its flag. "XX" matches no country but is still linked under its letters.
        // "Narnia" has no two-letter code in slug or name, so it stays plain text, and a term with
        // both fields empty is dropped.
        QTest::newRow("countries found by name, unknown codes and plain names")
            << json(R"({"taxonomies": {"paises": [{"name": "FR", "slug": ""}, {"name": "XX"},
                        {"name": "Narnia", "slug": "narnia"}, {"slug": "", "name": ""}, {"name": "es", "slug": "es"}]}})")
            << QString() << QStringList {u"country: [🇫🇷 France]·[XX]·Narnia·[🇪🇸 Spain]"_s};
        QTest::newRow("studios without a named term: the joined text")
            << json(R"({"taxonomies": {"productoras": [{"name": " "}]}})") << QString() << QStringList();
    }
    void metadataRows()
    {
        QFETCH(QVariantMap, detail);
        QFETCH(QString, cardYear);
        QTEST(renderedRows(LibraryEntryMetadataRows::rowsOf(detail, cardYear, u"en"_s)), "rows");
    }

    // The query each link of the block opens (the default sort is added by the opener).
    void metadataLinkQueries_data()
    {
        QTest::addColumn<QVariantMap>("detail");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("queries");
        // One detail serves all the rows below, each of which reads a single kind. It mixes terms
        // with a slug, with an empty or blank slug and with none, so the expected lists also show
        // which terms get no link.
        const QVariantMap detail = json(R"({
            "taxonomies": {
              "category": [{"name": "Película", "slug": "pelicula"}, {"name": "Corto", "slug": ""}],
              "post_tag": [{"name": "Anime", "slug": "anime"}],
              "genero": [{"name": "Drama", "slug": "drama"}, {"name": "Sin slug", "slug": " "}],
              "subgenero": [{"name": "Gore", "slug": "gore"}],
              "paises": [{"name": "Japón", "slug": "jp"}, {"name": "fr", "slug": ""}, {"name": "XX"}],
              "productoras": [{"name": " Tom & Jerry ", "slug": "tj"}]},
            "technical": {"year": "1957"}})");
        QTest::newRow("category and style")
            << detail << u"category"_s << QStringList {u"categoria=pelicula"_s, u"estilos=anime"_s};
        // "Sin slug" has a slug of one blank, which counts as no slug, so only Drama yields a
        // query.
        QTest::newRow("genres with a slug only") << detail << u"genres"_s << QStringList {u"generos=drama"_s};
        QTest::newRow("subgenres") << detail << u"subgenres"_s << QStringList {u"subgeneros=gore"_s};
        // A single year is asked for as a range whose two ends are equal, here 1957 to 1957.
        QTest::newRow("year as both ends") << detail << u"year"_s << QStringList {u"year_max=1957&year_min=1957"_s};
        // The code sent is in capitals whether it came from the slug "jp" or from the names "fr"
        // and "XX".
        QTest::newRow("countries in capitals")
            << detail << u"country"_s << QStringList {u"pais=JP"_s, u"pais=FR"_s, u"pais=XX"_s};
        // Studios are searched by their trimmed name and not by the slug "tj". The "&" between Tom
        // and Jerry belongs to the value; only the first one separates two pairs.
        QTest::newRow("studio as a text search")
            << detail << u"studios"_s << QStringList {u"opcion_busqueda=productoras&texto_busqueda=Tom & Jerry"_s};
    }
    void metadataLinkQueries()
    {
        QFETCH(QVariantMap, detail);
        QFETCH(QString, kind);
        // The empty card year makes sure that the year link can only come from the technical
        // block.
        QTEST(rowQueries(LibraryEntryMetadataRows::rowsOf(detail, {}, u"en"_s), kind), "queries");
    }

    // Countries in the interface language.
    void countryNamesFollowTheLanguage()
    {
        // The language is an argument and does not follow the loaded strings, which are English
        // here. The same slug "es" gives Spain in metadataRows, where "en" is passed.
        const QVariantList items = LibraryEntryMetadataRows::countryItems(
            QJsonDocument::fromJson(R"([{"name": "España", "slug": "es"}])").array(), u"es"_s);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.constFirst().toMap().value(u"text"_s).toString(), u"🇪🇸 España"_s);
    }

    // ---- External ids row ----

    void outsideAddresses_data()
    {
        QTest::addColumn<QVariantMap>("ids");
        QTest::addColumn<QString>("tmdb");
        QTest::addColumn<QString>("imdb");
        // The id is trimmed and put in lower case before it goes into the path, so " TT0047396 "
        // ends up as tt0047396.
        QTest::newRow("title id in capitals")
            << json(R"({"imdb_id": " TT0047396 "})") << QString() << u"https://imdb.test/title/tt0047396"_s;
        // Bare digits are completed: IMDb ids get the prefix "tt", and a TMDB number without a
        // kind is taken to be a movie.
        QTest::newRow("digits only") << json(R"({"imdb_id": "47396", "tmdb_id": "1399"})")
                                     << u"https://tmdb.test/movie/1399"_s << u"https://imdb.test/title/tt47396"_s;
        QTest::newRow("a kind and a number")
            << json(R"({"tmdb_id": "tv/1399"})") << u"https://tmdb.test/tv/1399"_s << QString();
        // "serie" in the IMDb field is a word in place of an id, so it gives no address, just like
        // the TMDB text without digits.
        QTest::newRow("serie in any case, an id without digits")
            << json(R"({"imdb_id": "SeRie", "tmdb_id": "abc"})") << QString() << QString();
        QTest::newRow("id without digits") << json(R"({"imdb_id": "tt-none"})") << QString() << QString();
        // A ready address replaces the one built from the id, even where they disagree: the result
        // is tt9 although the id is tt1. It is trimmed first, and both http and https are
        // accepted. In JSON, \/ is simply another way to write a slash.
        QTest::newRow("ready addresses win")
            << json(R"({"imdb_id": "tt1", "imdb_url": " https:\/\/www.imdb.com/title/tt9/ ", "tmdb_id": "5",
                        "tmdb_url": "http:\/\/www.themoviedb.org/tv/5"})")
            << u"http://www.themoviedb.org/tv/5"_s << u"https://www.imdb.com/title/tt9/"_s;
        // A refused ready address does not fall back to the id: tt1 and 5 would both give an
        // address on their own, yet both results are empty.
        QTest::newRow("ready addresses of other schemes are no address")
            << json(R"({"imdb_id": "tt1", "imdb_url": "file:\/\/\/etc/passwd", "tmdb_id": "5",
                        "tmdb_url": "javascript:void"})")
            << QString() << QString();
        QTest::newRow("scheme-less ready address")
            << json(R"({"tmdb_id": "5", "tmdb_url": "www.themoviedb.org/tv/5"})") << QString() << QString();
        // The id goes into the path of the address, so only a number or a known kind followed by a
        // number is taken. Anything else gives no address at all; it is not trimmed down to a part
        // that would fit.
        QTest::newRow("TMDB ids that would leave the path")
            << json(R"({"tmdb_id": "../../evil?x=1"})") << QString() << QString();
        QTest::newRow("TMDB kind that has no pages") << json(R"({"tmdb_id": "person/12"})") << QString() << QString();
        // The number has to be the whole id. Digits followed by a suffix are refused and not cut
        // to 12.
        QTest::newRow("TMDB number with a suffix") << json(R"({"tmdb_id": "12-alien"})") << QString() << QString();
        QTest::newRow("ids as numbers") << json(R"({"tmdb_id": 603, "imdb_id": 133093})")
                                        << u"https://tmdb.test/movie/603"_s << u"https://imdb.test/title/tt133093"_s;
    }
    void outsideAddresses()
    {
        QFETCH(QVariantMap, ids);
        QFETCH(QString, tmdb);
        QFETCH(QString, imdb);
        const QJsonObject object = QJsonObject::fromVariantMap(ids);
        // The base address is passed in, so a built address with a .test host cannot be confused
        // with a ready one from the fixture. An absent result is turned into an empty string,
        // which lets the table write both cases as QString().
        QCOMPARE(LibraryEntryExternalIds::resolvedTmdbUrl(object, u"https://tmdb.test"_s).value_or(QString()), tmdb);
        QCOMPARE(LibraryEntryExternalIds::resolvedImdbUrl(object, u"https://imdb.test"_s).value_or(QString()), imdb);
    }

    // What the row shows for a card id and a detail.
    void externalIdsRow_data()
    {
        QTest::addColumn<int>("entryId");
        QTest::addColumn<QVariantMap>("detail");
        QTest::addColumn<qint64>("ownId");
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<bool>("tmdbShown");
        QTest::addColumn<bool>("imdbShown");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<int>("online");
        QTest::addColumn<bool>("counters");
        // The card's id 101 is used although the detail also has a vintorium_id. The counters
        // accept a JSON number as well as a text with blanks, so " 7 " reads as 7.
        QTest::newRow("card id, counters as number and text")
            << 101 << json(R"({"ids": {"vintorium_id": 5, "tmdb_id": "603", "imdb_id": "tt0133093"},
                              "content_redeem_counts": {"download_users": 3, "online_users": " 7 "}})")
            << qint64(101) << false << true << true << 3 << 7 << true;
        // Without a card id the vintorium_id stands in, cut to a whole number: 123.9 becomes 123.
        // The counters depend on the card's id, so they are disabled in this case even though an
        // id is shown.
        QTest::newRow("no card id: the related site's id, counters disabled")
            << 0 << json(R"({"ids": {"vintorium_id": 123.9}})") << qint64(123) << true << false << false << 0 << 0
            << false;
        // A ready address only replaces the address of an id that is there. Without tmdb_id and
        // imdb_id the items stay hidden, whatever the url fields say.
        QTest::newRow("addresses without ids hide their items")
            << 4
            << json(R"({"ids": {"imdb_url": "https:\/\/www.imdb.com/title/tt1/", "tmdb_url": "https:\/\/x.test/1"}})")
            << qint64(4) << false << false << false << 0 << 0 << true;
        QTest::newRow("nothing at all") << 0 << QVariantMap() << qint64(0) << false << false << false << 0 << 0
                                        << false;
        // An array in place of the ids object counts as no ids, and an object or a negative number
        // in place of a count becomes 0. The counters stay enabled because the card id 9 is
        // present.
        QTest::newRow("wrong kinds") << 9 << json(R"({"ids": [1], "content_redeem_counts": {"download_users": {},
                                                    "online_users": -4}})")
                                     << qint64(9) << false << false << false << 0 << 0 << true;
    }
    void externalIdsRow()
    {
        QFETCH(int, entryId);
        QFETCH(QVariantMap, detail);
        LibraryEntryExternalIds ids;
        ids.setEntryId(entryId);
        ids.setDetail(detail);
        QTEST(ids.ownId(), "ownId");
        QTEST(ids.ownIdIsVintorium(), "vintorium");
        // Only the presence of an address is compared, since the object chooses its own base
        // address here; the exact addresses are covered by outsideAddresses.
        QTEST(!ids.tmdbUrl().isEmpty(), "tmdbShown");
        QTEST(!ids.imdbUrl().isEmpty(), "imdbShown");
        QTEST(ids.downloadCount(), "downloads");
        QTEST(ids.onlineCount(), "online");
        QTEST(ids.countersEnabled(), "counters");
    }

    // ---- Alternative titles ----

    void altTitleParser_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("country tag") << u" Los siete samuráis (ES) "_s << u"ES"_s << u"Los siete samuráis"_s;
        // Of a language and region tag only the region is kept, in capitals: "es-mx" becomes MX.
        QTest::newRow("language and region") << u"Los siete samuráis (es-mx)"_s << u"MX"_s << u"Los siete samuráis"_s;
        QTest::newRow("no tag") << u"Seven Samurai"_s << QString() << u"Seven Samurai"_s;
        QTest::newRow("only a tag") << u"(ES)"_s << u"ES"_s << QString();
        QTest::newRow("a tag of three letters is title") << u"Film (ESP)"_s << QString() << u"Film (ESP)"_s;
        // Only the tag at the very end is taken off. The earlier "(US)" stays in the title as
        // ordinary text.
        QTest::newRow("the last tag counts") << u"Film (US) (GB)"_s << u"GB"_s << u"Film (US)"_s;
        QTest::newRow("empty") << u"  "_s << QString() << QString();
    }
    void altTitleParser()
    {
        QFETCH(QString, line);
        const AltTitleLine parsed = parseAltTitleWithCountry(line);
        QTEST(parsed.countryCode, "code");
        QTEST(parsed.title, "title");
    }

    void altTitleScore_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("score");
        // The scores rank the three kinds of match for Spanish: es-ES, then another region of the
        // language, then the bare country tag. A score of -1 means that the line is no candidate
        // for the language.
        QTest::newRow("es-ES in Spanish") << u"B (es-ES)"_s << u"es"_s << 1000000;
        QTest::newRow("es-MX in Spanish") << u"A (es-MX)"_s << u"es"_s << 500000;
        QTest::newRow("ES in Spanish, any case") << u"C (es)"_s << u"es"_s << 100000;
        QTest::newRow("es-ES in English") << u"B (es-ES)"_s << u"en"_s << -1;
        // English has no preferred region: en-GB gets the same 500000 that es-MX gets in Spanish.
        // A bare tag counts for Spanish as "(ES)", but "(US)" does not count for English.
        QTest::newRow("en-GB in English") << u"B (en-GB)"_s << u"en"_s << 500000;
        QTest::newRow("country tag in English") << u"C (US)"_s << u"en"_s << -1;
        QTest::newRow("no tag") << u"Plain"_s << u"es"_s << -1;
        // Even the best tag is worth nothing without a title, as there would be no text to show.
        QTest::newRow("tag without title") << u"(es-ES)"_s << u"es"_s << -1;
    }
    void altTitleScore()
    {
        QFETCH(QString, line);
        QFETCH(QString, language);
        // The raw line is passed along with the parsed one because parsing drops the language: "B
        // (es-ES)" and "B (ES)" both come out as code ES with title B, yet they score 1000000 and
        // 100000.
        QTEST(altTitleLocaleMatchScore(line, parseAltTitleWithCountry(line), language), "score");
    }

    void localizedTitleChoice_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("detailTitle");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        const QStringList spanish {u"Title A (es-MX)"_s, u"Title B (es-ES)"_s, u"Title C (ES)"_s};
        // The language is given in capitals here and still matches. The es-ES line wins by score,
        // although it stands second in the list.
        QTest::newRow("es-ES wins in Spanish")
            << spanish << u"ES"_s << QString() << QString() << u"Title B (es-ES)"_s << u"Title B"_s;
        QTest::newRow("without es-ES the region") << QStringList {u"Title C (ES)"_s, u"Title A (es-MX)"_s} << u"es"_s
                                                  << QString() << QString() << u"Title A (es-MX)"_s << u"Title A"_s;
        QTest::newRow("the country tag alone") << QStringList {u"Title C (ES)"_s} << u"es"_s << QString() << QString()
                                               << u"Title C (ES)"_s << u"Title C"_s;
        // Both lines score 500000, so the earlier one is kept. The order of the lines therefore
        // matters whenever scores are equal.
        QTest::newRow("first among equals") << QStringList {u"Title A (en-US)"_s, u"Title B (en-GB)"_s} << u"en"_s
                                            << QString() << QString() << u"Title A (en-US)"_s << u"Title A"_s;
        // "(US)" is no match for English, so no line is chosen and only the title is set, trimmed,
        // from the detail.
        QTest::newRow("no line: the detail's title when it differs from the original")
            << QStringList {u"Title C (US)"_s} << u"en"_s << u" Shichinin "_s << u"七人の侍"_s << QString()
            << u"Shichinin"_s;
        QTest::newRow("no line and the same title ignoring case")
            << QStringList() << u"en"_s << u"SEVEN"_s << u"seven"_s << QString() << QString();
        // The detail's title is used only if there is an original title that it differs from. With
        // no original, neither a line nor a title is returned.
        QTest::newRow("no line and no original")
            << QStringList() << u"en"_s << u"Seven"_s << QString() << QString() << QString();
    }
    void localizedTitleChoice()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, language);
        QFETCH(QString, detailTitle);
        QFETCH(QString, original);
        QFETCH(QString, line);
        QFETCH(QString, title);
        const LocalizedTitleChoice choice
            = libraryEntryLocalizedTitleForLocale(lines, {{u"title"_s, detailTitle}}, original, language);
        // A chosen line is returned whole, with its tag, while the title comes without it. As
        // above, an absent value and an empty one compare as equal.
        QCOMPARE(choice.line.value_or(QString()), line);
        QCOMPARE(choice.title.value_or(QString()), title);
    }

    // Sets on which the rule is consistent come out in its order whatever order they arrive in.
    void titleOrder_data()
    {
        QTest::addColumn<QStringList>("sorted");
        // The lines sort under ES, ES, FR, MX and no code. A region counts as the code, so "Z
        // (FR)" stands before "A (es-MX)" despite its title, and "B" comes before "D" within ES by
        // title.
        QTest::newRow("codes first, es-ES first among Spanish regions, then codes, then titles")
            << QStringList {u"B (es-ES)"_s, u"D (ES)"_s, u"Z (FR)"_s, u"A (es-MX)"_s, u"C"_s};
        // Comparing by character value would put "Beta" before "alpha", because capitals have the
        // lower values.
        QTest::newRow("titles ignore case")
            << QStringList {u"alpha (DE)"_s, u"Beta (DE)"_s, u"gamma (DE)"_s, u"Delta"_s, u"epsilon"_s};
        // By code alone AR would come before ES, so es-ES is first here through its own rule.
        // "(es-MX)" and "(MX)" share the code MX and are ordered by title.
        QTest::newRow("Spanish regions sort by code after es-ES")
            << QStringList {u"Z (es-ES)"_s, u"M (es-AR)"_s, u"A (es-MX)"_s, u"B (MX)"_s};
    }
    void titleOrder()
    {
        QFETCH(QStringList, sorted);
        QStringList input = sorted;
        // next_permutation walks upwards and returns false after the last order, so it covers all
        // orders only when it starts from the sorted one. Five distinct lines give 120 runs.
        std::sort(input.begin(), input.end());
        do {
            QCOMPARE(sortedAltTitleLines(input), sorted);
        } while (std::next_permutation(input.begin(), input.end()));
    }

    // The rule is cyclic on these sets: every input order still gives each titled line exactly once.
    void cyclicTitleSets_data()
    {
        QTest::addColumn<QStringList>("lines");
        // A (ES) goes before B (es-ES) by title, B before C (es-AR) because es-ES leads the
        // Spanish regions, and C before A because AR sorts before ES. No order satisfies all
        // three.
        QTest::newRow("(ES), (es-ES) and (es-AR)") << QStringList {u"A (ES)"_s, u"B (es-ES)"_s, u"C (es-AR)"_s};
        // X (es-ES) goes before Y (es-AR) by the Spanish rule, Y before Z because AR sorts before
        // AT, and Z before X because AT sorts before ES.
        QTest::newRow("(es-ES), es-AR and (AT)") << QStringList {u"X (es-ES)"_s, u"Y (es-AR)"_s, u"Z (AT)"_s};
        QTest::newRow("both cycles, lines without title or code among them")
            << QStringList {u"A (ES)"_s, u"B (es-ES)"_s, u"C (es-AR)"_s, u"Z (AT)"_s, u"(ES)"_s, u"Plain"_s};
    }
    void cyclicTitleSets()
    {
        QFETCH(QStringList, lines);
        // The expected result is the set of lines that have a title. "(ES)" is only a tag, so it
        // must be missing from the output.
        QStringList titled;
        for (const QString &line : std::as_const(lines)) {
            if (!parseAltTitleWithCountry(line).title.isEmpty())
                titled.append(line);
        }
        std::sort(titled.begin(), titled.end());
        QStringList input = lines;
        std::sort(input.begin(), input.end());
        do {
            QStringList result = sortedAltTitleLines(input);
            // Lines with a code stay ahead of those without, whatever the cycle does among them.
            QCOMPARE(result.constLast(), lines.contains(u"Plain"_s) ? u"Plain"_s : result.constLast());
            // The order inside a cycle is not fixed by the rule, so both sides are sorted before
            // they are compared. A line that got lost or appeared twice still shows up as a
            // difference.
            std::sort(result.begin(), result.end());
            QCOMPARE(result, titled);
        } while (std::next_permutation(input.begin(), input.end()));
    }

    // The section and the sheet of a detail and a card.
    void titlesSection_data()
    {
        QTest::addColumn<QVariantMap>("detail");
        QTest::addColumn<QString>("cardTitle");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("originalLine");
        QTest::addColumn<bool>("seeMore");
        QTest::addColumn<QString>("sheetLocalized");
        QTest::addColumn<QStringList>("sheetRows");
        // The list mixes the special cases: "(ES)" and the empty text have no title and vanish,
        // the number 7 is read as the text "7", and "E (en)" has the code EN, which is no country.
        const QVariantMap samurai = json(R"({'title': 'Seven Samurai', 'title_original': 'Shichinin no samurai',
            'titles': {'alternatives': ['Z (FR)', 'A (es-MX)', 'B (es-ES)', 'C', 'D (ES)', '(ES)', '', 7,
                                        'E (en)']}})");
        // The sheet's localized title is "B", the best match for Spanish, but the headline keeps
        // the detail's own title. "E" gets no flag, yet its code still counts, so it comes first
        // because EN sorts before ES. The lines without a code, "7" and "C", come last.
        QTest::newRow("Spanish: the headline stays the detail's title")
            << samurai << u"Card"_s << u"es"_s << u"Seven Samurai (1954)"_s << u"Shichinin no samurai (Original)"_s
            << true << u"B"_s << QStringList {u"E"_s, u"🇪🇸 B"_s, u"🇪🇸 D"_s, u"🇫🇷 Z"_s, u"🇲🇽 A"_s, u"7"_s, u"C"_s};
        QTest::newRow("same original ignoring case: no original line, no lines")
            << json(R"({"title": "Alien", "title_original": "ALIEN"})") << QString() << u"en"_s << u"Alien (1954)"_s
            << QString() << false << QString() << QStringList();
        // Only the original title is in the detail, so the card supplies the headline. With no
        // alternative lines there is nothing more to see.
        QTest::newRow("no detail title: the card's")
            << json(R"({"title_original": "Nausicaä"})") << u"Nausicaa"_s << u"en"_s << u"Nausicaa (1954)"_s
            << u"Nausicaä (Original)"_s << false << QString() << QStringList();
        // The localized title is the last resort for the headline, after the detail's and the
        // card's. It loses its tag and gets the year like any other title.
        QTest::newRow("no title at all: the localized one")
            << json(R"({'titles': {'alternatives': ['Los siete (es-ES)']}})") << QString() << u"es"_s
            << u"Los siete (1954)"_s << QString() << true << u"Los siete"_s << QStringList {u"🇪🇸 Los siete"_s};
    }
    void titlesSection()
    {
        QFETCH(QVariantMap, detail);
        QFETCH(QString, cardTitle);
        QFETCH(QString, language);
        LibraryEntry card;
        card.id = 1;
        card.title = cardTitle;
        LibraryEntryTitlesModel titles;
        titles.setLanguage(language);
        titles.setYear(u"1954"_s);
        titles.setEntry(QVariant::fromValue(card));
        titles.setDetail(detail);
        QVERIFY(titles.hasSection());
        QTEST(titles.headline(), "headline");
        QTEST(titles.originalLine(), "originalLine");
        QTEST(titles.hasAlternatives(), "seeMore");
        QTEST(titles.sheetLocalizedTitle(), "sheetLocalized");
        QStringList rows;
        for (const QVariant &row : titles.sheetRows()) {
            const QVariantMap map = row.toMap();
            const QString flag = map.value(u"flag"_s).toString();
            // The flag is put in front of the title so that one string per row checks both, and a
            // row without a flag shows up as a bare title.
            rows.append(flag.isEmpty() ? map.value(u"title"_s).toString()
                                       : flag + u' ' + map.value(u"title"_s).toString());
        }
        QTEST(rows, "sheetRows");
    }

    void noTitlesNoSection()
    {
        LibraryEntryTitlesModel titles;
        // A line that is only a tag has no title, and there is no card and no detail title either,
        // so the section has nothing to show.
        titles.setDetail(json(R"({'titles': {'alternatives': ['(ES)']}})"));
        QVERIFY(!titles.hasSection());
    }

    // ---- Related and similar strips ----

    void relatedGroups_data()
    {
        QTest::addColumn<QVariantMap>("relations");
        QTest::addColumn<QVariantMap>("detail");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QStringList>("similar");
        // Its groups and similar entries carry the ids 9 and 8, which the relations fixtures do
        // not use, so the expected values tell which source was taken.
        const QVariantMap detail = json(R"({"related_groups": [{"term_name": "Detail", "entries": [{"id": 9}]}],
            "similar_content": {"entries": [{"id": 8}], "browse": {"generos": "drama"}}})");
        // The total 7.9 is cut to 7, but the text "5" is not taken as a total. A group with a
        // browse object uses it as the query, without its null and blank values; otherwise slug
        // and name make the query, and a name alone makes none. A group with no entries and the
        // stray text are dropped. A similar entry without an id stays, as 0.
        QTest::newRow("relations win, groups in order")
            << json(R"({"related_groups": [
                 {"term_name": " Alien ", "term_slug": "alien", "entries_total": 7.9, "entries": [{"id": 1}, 3, {"id": 2}]},
                 {"term_name": "", "entries": [{"id": 3}], "browse": {"pais": "US", "year_min": 1979, "x": null, "y": " "}},
                 {"term_name": "Empty", "entries": []}, "nope",
                 {"term_name": "Named only", "entries_total": "5", "entries": [{"id": 4}]}],
                "similar_content": {"entries": [{"id": 5}, {"title": "No id"}]}})")
            << detail
            << QStringList {u"Saga/collection: Alien (7)"_s, u"Saga/collection"_s, u"Saga/collection: Named only"_s}
            << QStringList {u"orderby=ficha_fecha_asc&saga_grupo=alien&saga_grupo_nombre=Alien"_s,
                            u"pais=US&year_min=1979"_s, QString()}
            << QStringList {u"5"_s, u"0"_s};
        // The two parts fall back separately. An empty list in the relations is an answer and
        // hides the detail's groups, while a null similar_content is not, so the detail's entry 8
        // is shown.
        QTest::newRow("an empty relations list wins over the detail's groups")
            << json(R"({"related_groups": [], "similar_content": null})") << detail << QStringList() << QStringList()
            << QStringList {u"8"_s};
        QTest::newRow("no relations: the detail's")
            << QVariantMap() << detail << QStringList {u"Saga/collection: Detail"_s} << QStringList {QString()}
            << QStringList {u"8"_s};
        // Relations alone are not enough: with an empty detail the strips stay empty, although the
        // group itself is complete.
        QTest::newRow("no detail: nothing")
            << json(R"({"related_groups": [{"term_name": "A", "entries": [{"id": 1}]}]})") << QVariantMap()
            << QStringList() << QStringList() << QStringList();
    }
    void relatedGroups()
    {
        QFETCH(QVariantMap, relations);
        QFETCH(QVariantMap, detail);
        LibraryEntryNeighboursModel neighbours;
        neighbours.setDetail(detail);
        neighbours.setRelations(relations);
        QStringList titles;
        QStringList queries;
        for (const QVariant &g : neighbours.groups()) {
            const QVariantMap group = g.toMap();
            titles.append(group.value(u"title"_s).toString());
            QStringList pairs;
            const QVariantMap query = group.value(u"query"_s).toMap();
            for (auto it = query.cbegin(); it != query.cend(); ++it)
                pairs.append(it.key() + u'=' + it.value().toString());
            // A group without a query adds an empty string, so the two lists stay aligned and the
            // n-th query belongs to the n-th title.
            queries.append(pairs.join(u'&'));
        }
        QTEST(titles, "titles");
        QTEST(queries, "queries");
        QTEST(cardIds(neighbours.similarEntries()), "similar");
    }

    void similarBrowseQuery()
    {
        LibraryEntryNeighboursModel neighbours;
        neighbours.setDetail(json(R"({"similar_content": {"entries": [{"id": 1}], "browse": {"generos": "drama",
                                       "year_min": 1990}}})"));
        // Values are turned into text on the way: the fixture's number 1990 is expected as "1990".
        QCOMPARE(neighbours.similarQuery(), (QVariantMap {{u"generos"_s, u"drama"_s}, {u"year_min"_s, u"1990"_s}}));
        // The same model gets a second detail whose browse is a text and not an object. The query
        // must become empty and not keep the one from before.
        neighbours.setDetail(json(R"({"similar_content": {"entries": [{"id": 1}], "browse": "generos=drama"}})"));
        QVERIFY(neighbours.similarQuery().isEmpty());
    }

    // A tile opens its entry over the strip's entries that have an id.
    void neighbourEntryPage_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QStringList>("siblings");
        QTest::addColumn<int>("listIndex");
        QTest::newRow("the only entry") << QList<int> {7} << 0 << QStringList {u"7"_s} << 0;
        QTest::newRow("the third of five")
            << QList<int> {1, 2, 3, 4, 5} << 2 << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s} << 2;
        // The index counts within the filtered list: tile 3 has id 6, which is second among 4 and
        // 6, hence 1.
        QTest::newRow("entries without id are left out")
            << QList<int> {0, 4, 0, 6} << 3 << QStringList {u"4"_s, u"6"_s} << 1;
        // An index of -1 marks a row that expects an empty page; its siblings column is not
        // compared.
        QTest::newRow("a tile without id opens nothing") << QList<int> {0, 4} << 0 << QStringList() << -1;
    }
    void neighbourEntryPage()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, tapped);
        QFETCH(int, listIndex);
        QVariantList entries;
        for (int id : std::as_const(ids)) {
            LibraryEntry card;
            card.id = id;
            entries.append(QVariant::fromValue(card));
        }
        const QVariantMap page = LibraryBrowseLinks::neighbourEntryPage(entries, tapped);
        if (listIndex < 0) {
            QVERIFY(page.isEmpty());
            return;
        }
        QCOMPARE(page.value(u"entry"_s).value<LibraryEntry>().id, ids.at(tapped));
        QTEST(cardIds(page.value(u"siblingEntries"_s).toList()), "siblings");
        QCOMPARE(page.value(u"siblingIndex"_s).toInt(), listIndex);
        // The page number, the page size and the empty page list are the same for each strip,
        // whatever its length or the tile tapped.
        QCOMPARE(page.value(u"libraryPage"_s).toInt(), 1);
        QCOMPARE(page.value(u"pageSize"_s).toInt(), 64);
        QVERIFY(page.value(u"pageEntries"_s).toList().isEmpty());
    }

    // ---- Content redeemers sheet ----

    void redeemersCopy_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("emptyTitle");
        QTest::addColumn<QString>("emptySubtitle");
        QTest::newRow("online with blanks and capitals")
            << u" Online "_s << u"Views"_s << u"No views"_s << u"There are no views for this entry yet"_s;
        QTest::newRow("download") << u"download"_s << u"Downloads"_s << u"No downloads"_s
                                  << u"There are no downloads for this entry yet"_s;
        // An unknown mode still gets the download wording here, while redeemersFailures shows that
        // loading with such a mode is refused.
        QTest::newRow("any other mode") << u"stream"_s << u"Downloads"_s << u"No downloads"_s
                                        << u"There are no downloads for this entry yet"_s;
    }
    void redeemersCopy()
    {
        QFETCH(QString, mode);
        const LibraryEntryContentRedeemersSheet::Copy copy = LibraryEntryContentRedeemersSheet::copyFor(mode);
        QTEST(copy.title, "title");
        QTEST(copy.emptyTitle, "emptyTitle");
        QTEST(copy.emptySubtitle, "emptySubtitle");
    }

    // Seconds and milliseconds give the same moment; a text is a UTC date; zero and absent dates show nothing.
    void redeemerDates_data()
    {
        QTest::addColumn<QVariantMap>("redeemer");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("utcText");
        QTest::newRow("seconds") << json(R"({"redeemed_at": 1700000000})") << qint64(1700000000) << QString();
        // The unit is told from the size of the number: 1700000000000 is read as milliseconds and
        // gives the same 1700000000 seconds as the row above.
        QTest::newRow("milliseconds") << json(R"({"redeemed_at": 1700000000000})") << qint64(1700000000) << QString();
        QTest::newRow("seconds as text") << json(R"({"redeemed_at": " 1700000000 "})") << qint64(1700000000)
                                         << QString();
        QTest::newRow("UTC text") << json(R"({"redeemed_at": "2026-01-05 21:00:00"})") << qint64(0)
                                  << u"2026-01-05 21:00:00"_s;
        QTest::newRow("zero date") << json(R"({"redeemed_at": "0000-00-00 00:00:00"})") << qint64(0) << QString();
        QTest::newRow("absent") << QVariantMap() << qint64(0) << QString();
        // This number still fits into 64 bits, so reading it succeeds. It is the date made from it
        // that does not exist, and the result is empty.
        QTest::newRow("beyond the calendar")
            << json(R"({"redeemed_at": "9000000000000000000"})") << qint64(0) << QString();
    }
    void redeemerDates()
    {
        QFETCH(QVariantMap, redeemer);
        QFETCH(qint64, seconds);
        QFETCH(QString, utcText);
        // The expected text goes through the same date helpers, so the test holds in any time
        // zone. It checks which moment is read from the field, not how a date is laid out.
        const QString expected = seconds > 0 ? formatDateFromUnixUtcSeconds(seconds)
            : !utcText.isEmpty()             ? formatDate(convertUtcToLocal(utcText), true)
                                             : QString();
        QCOMPARE(LibraryEntryContentRedeemersSheet::formatContentRedeemerDate(redeemer), expected);
    }

    // The sheet asks for its normalised mode and reads each row; bad fields show as empty.
    void redeemersPages()
    {
        _f->site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/content-redeemers"),
                              [](const RecordedRequest &) {
                                  return ScriptedResponse::json(200, R"({"success":true,"users":[
                {"id":4,"display_name":"Ana","avatar_url":"http:\/\/127.0.0.1:9\/a.png","redeemed_at":1700000000,
                 "content_label":" 1080p "},
                {"id":"5","display_name":{"x":1},"content_label":720,"redeemed_at":"0000-00-00 00:00:00"}],
                "has_more":false,"limit":100,"total":2})");
                              });
        // The mode is given with blanks and a capital on purpose; both the request and the title
        // below must use the normalised "online".
        LibraryEntryContentRedeemersSheet sheet(u" Online "_s, 5);
        // The tester is attached before the reload so that it watches the rows arrive, and it
        // reports a broken model signal as a test failure. Being declared after the sheet, it is
        // destroyed before the model it observes.
        QAbstractItemModelTester tester(sheet.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        sheet.pages()->reload();
        // The answer arrives through the event loop, which this macro keeps running until loading
        // ends or its timeout expires. Reading the rows before that would find none.
        QTRY_VERIFY(!sheet.pages()->loading());
        // The first page starts at offset 0 and asks for 100 rows.
        QCOMPARE(_f->requests(u"/library/5/content-redeemers").constFirst().rawQuery, "mode=online&limit=100&offset=0");
        QCOMPARE(sheet.title(), u"Views"_s);
        QCOMPARE(sheet.pages()->rowCount(), 2);
        const ReelmondeSheetUserRowData first = sheet.pages()->row(0);
        QCOMPARE(first.userId, 4);
        QCOMPARE(first.title, u"Ana"_s);
        QCOMPARE(first.subtitle, formatDateFromUnixUtcSeconds(1700000000));
        QCOMPARE(first.trailingText, u"1080p"_s);
        QVERIFY(first.trailingBold);
        const ReelmondeSheetUserRowData second = sheet.pages()->row(1);
        // Every field of the second row is spoiled in its own way: an id given as text reads as 0,
        // a name that is an object as empty, and the zero date as empty. Only the number 720 is
        // still usable, as text. The row itself is kept.
        QCOMPARE(second.userId, 0);
        QCOMPARE(second.title, QString());
        QCOMPARE(second.subtitle, QString());
        QCOMPARE(second.trailingText, u"720"_s);
    }

    void redeemersFailures_data()
    {
        QTest::addColumn<int>("entryId");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // These two errors are raised before anything is sent, so their status is 0. Their texts
        // are Spanish even though the English strings are loaded.
        QTest::newRow("an entry id below 1 fails without a request") << 0 << u"online"_s << 0 << u"ID no válido"_s;
        QTest::newRow("a mode the site does not know") << 5 << u"stream"_s << 0 << u"Modo no válido"_s;
        // An empty error column means that some message must be shown, without fixing its wording.
        QTest::newRow("a server error without a message") << 5 << u"download"_s << 500 << QString();
    }
    void redeemersFailures()
    {
        QFETCH(int, entryId);
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QString, error);
        _f->site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/content-redeemers"),
                              [status](const RecordedRequest &) { return ScriptedResponse::json(status, "{}"); });
        LibraryEntryContentRedeemersSheet sheet(mode, entryId);
        sheet.pages()->reload();
        // Loading has to end in the refused cases too, where no answer ever comes; otherwise this
        // wait would time out.
        QTRY_VERIFY(!sheet.pages()->loading());
        // The status doubles as a flag: 0 expects no request, anything else exactly one, so a
        // failed request must not be repeated by itself.
        QCOMPARE(_f->count(u"/library/5/content-redeemers"_s), qsizetype(status ? 1 : 0));
        if (error.isEmpty())
            QVERIFY(!sheet.pages()->errorText().isEmpty());
        else
            QCOMPARE(sheet.pages()->errorText(), error);
    }
};

// The class has Q_OBJECT inside a .cpp, so the .moc generated for it has to be included at the
// end, after the class is complete.
REELMONDE_TEST_CASE(TestEntryInfoRules)
#include "test_entry_info_rules.moc"
