/*
 * Tests how a library entry's media files are looked up on the member's media servers, and how the
 * results, stops and resume points are kept. The first tests feed JSON and plain text straight
 * into the text helpers. The later ones run real searches against scripted servers and compare the
 * stored hits with the requests those servers recorded. The server registry is global state: init
 * fills it before each test, some tests narrow it with setServers, and cleanup disconnects it.
 * Where a test needs overlap, it holds a started task without awaiting it, acts once the first
 * request has been recorded, and awaits the task afterwards.
 */
#include "core/local_media_cache_store.h"
#include "core/reelmonde_server_stream_url.h"
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "page/entry/entry_data_cache.h"
#include "page/entry/entry_pager.h"
#include "page/entry/files/library_entry_media_texts.h"
#include "page/entry/files/library_entry_server_search.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "support/fail_on_warnings.h"
#include "support/media_server_fixture.h"
#include "support/test_case.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Texts = LibraryEntryMediaTexts;
using Address = MediaServerDouble::Address;
using Mode = MediaServerDouble::Mode;

// The default category matters to the request tests: without a detail, the contentType sent to a
// server comes from the card, so a card made with the default is asked for as "pelicula".
LibraryEntry card(int id, const QString &title, const QString &year, const QString &contentType = u"pelicula"_s)
{
    LibraryEntry entry;
    entry.id = id;
    entry.title = title;
    entry.year = year;
    entry.contentType = contentType;
    return entry;
}

// Text that is no JSON object gives an empty map, and so does "{}", which the data rows use for an
// entry without a detail.
QVariantMap jsonMap(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// A lookup answer with these play URLs, each with a path of its own name.
ScriptedResponse matchesAnswer(const QStringList &playUrls)
{
    // The path is made from what follows the last "=" of the URL: ".../stream?path=c" becomes
    // "/media/c". An empty list still gives a successful answer with no matches, which is
    // different from a failed lookup.
    QJsonArray matches;
    for (const QString &url : playUrls)
        matches.append(QJsonObject {{u"path"_s, QString(u"/media/"_s + url.section(u'=', -1))}, {u"playUrl"_s, url}});
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"matches"_s, matches}});
}

// Keeps the order of the hits, so comparing the result also checks which server's hits come first.
QStringList playUrlsOf(const EntryServerMediaHits &hits)
{
    QStringList urls;
    for (const EntryServerMediaHit &hit : hits)
        urls.append(hit.playUrl);
    return urls;
}

// Gives the whole header value including the "Bearer " prefix, one per request in the order given.
// A request without the header would still take its place in the list.
QStringList bearersOf(const QList<RecordedRequest> &requests)
{
    QStringList tokens;
    for (const RecordedRequest &request : requests)
        tokens.append(QString::fromUtf8(request.header("Authorization")));
    return tokens;
}

} // namespace

// One fixture per test: init builds the servers and the signed-in session, and openPage adds a
// page on top for the tests that search without a controller. The tests that create their own
// LibraryEntryNavigatorController leave the page members null and use the controller's pager,
// cache and search.
class TestEntryServerSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { S::load(u"en"_s); }
    void init()
    {
        failOnUnexpectedWarnings();
        _media = std::make_unique<MediaServerFixture>();
        QVERIFY(_media->start());
        // Both servers answer: the home one on its LAN address, the friend's on its domain.
        friendServer().setMode(Address::Domain, Mode::Answer);
        QVERIFY(_media->signIn(u"cinefilo"_s));
        // The registry outlives a single test, so it is loaded again here, after sign-in and after
        // the friend's server has been set to answer.
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        // Later tests count requests per server and rely on exactly these two being enabled, so a
        // wrong setup stops here and not in a confusing count further on.
        QCOMPARE(ReelmondeServerRegistry::enabledServers().size(), 2);
    }
    void cleanup()
    {
        // The search goes first because it was given plain pointers to the pager and the cache.
        // The media fixture goes last, so that the doubles still exist while the registry
        // disconnects.
        _search.reset();
        _cache.reset();
        _pager.reset();
        awaitTask(ReelmondeServerRegistry::disconnectAll());
        _media.reset();
    }

    void displayAndOriginalTitles_data();
    void displayAndOriginalTitles();
    void searchYear_data();
    void searchYear();
    void categoryAndFolderGrouping_data();
    void categoryAndFolderGrouping();
    void downloadForm_data();
    void downloadForm();
    void progressKeys();

    void noEnabledServerStoresNoHitsWithoutRequests();
    void entryWithoutYearIsFoundByItsId();
    void seriesEpisodesComeWithTheirSeasonFolder();
    void titleSearchOnlyWithAYear_data();
    void titleSearchOnlyWithAYear();
    void repeatedPlayUrlsGiveOneHitOfTheFirstServer();
    void failedLookupsAreRepeatedOnce_data();
    void failedLookupsAreRepeatedOnce();
    void onlyTheLatestSearchOfAnEntryStores();
    void searchEndingAfterThePageIsGoneStoresNothing();
    void rescanWhileRunningAndStopWhileIdleDoNothing();
    void stopEndsBeforeTheNextServerAndKeepsTheHits();
    void stopComesBeforeTheTitleSearch();

    void resumeSets();
    void resumePointsAreAskedOncePerPage();

    void detailCompletionAndSecondaryLoadsStartOneSearch();
    void detailOfAnotherCategorySearchesAgain();
    void lateDetailOfAnEntryLeftStartsNoSearch();
    void mediaSettingsChangeSearchesAgain();
    void unchangedMediaSettingsKeepTheHits();

private:
    MediaServerDouble &home() { return _media->servers.home; }
    MediaServerDouble &friendServer() { return _media->servers.friendServer; }
    // Counts only what arrived at the LAN address. The path is given without the "/api/v1" prefix
    // here, whereas routeOnce on a server takes the full path.
    QList<RecordedRequest> homeLookups(QStringView path) { return home().requestsTo(Address::Lan, path); }
    // The friend's server is reached by its domain in these tests, so its requests are recorded
    // under that address and not under a LAN one.
    QList<RecordedRequest> friendLookups(QStringView path) { return friendServer().requestsTo(Address::Domain, path); }

    // A page whose pager lists the cards, the first current, and whose cache holds no detail.
    void openPage(const QList<LibraryEntry> &cards)
    {
        _pager = std::make_unique<EntryPager>();
        _cache = std::make_unique<EntryDataCache>();
        EntryPager::Opening opening;
        opening.listEntries = cards;
        opening.listIndex = 0;
        _pager->start(opening);
        // Pager and cache stay owned by the test and must outlive the search, which receives bare
        // pointers.
        _search = std::make_unique<LibraryEntryServerSearch>(_pager.get(), _cache.get());
        // Setting up the session may already have contacted the servers. Clearing the records here
        // lets the tests compare exact request counts for their own actions.
        home().clearRequests();
        friendServer().clearRequests();
    }
    // An empty result does not tell whether anything was stored. Tests that care also ask hasHits,
    // which is true for a stored empty list as well.
    EntryServerMediaHits searched(int entryId)
    {
        awaitTask(_search->search(entryId));
        return _search->hits(entryId);
    }

    // Should cleanup not run, members are destroyed in reverse order of declaration, which again
    // ends the search before the cache and pager it points to, and the fixture last.
    std::unique_ptr<MediaServerFixture> _media;
    std::unique_ptr<EntryPager> _pager;
    std::unique_ptr<EntryDataCache> _cache;
    std::unique_ptr<LibraryEntryServerSearch> _search;
};

// Candidates are trimmed and listed with the display title before the original one. An exact
// repeat is dropped, so " Ran " and "Ran" give one candidate, while "Title" and "title" count as
// two. A missing or blank title falls back to the card's title, and then to the title passed in by
// the page.
void TestEntryServerSearch::displayAndOriginalTitles_data()
{
    QTest::addColumn<QString>("cardTitle");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QStringList>("candidates");
    QTest::newRow("original equal to the title")
        << u"Card"_s << QByteArray(R"({"title":" Ran ","title_original":"Ran"})") << QStringList {u"Ran"_s};
    QTest::newRow("titles differing in case only")
        << u"Card"_s << QByteArray(R"({"title":"Title","title_original":"title"})")
        << QStringList {u"Title"_s, u"title"_s};
    QTest::newRow("no detail: the card's title") << u" Alien "_s << QByteArray("{}") << QStringList {u"Alien"_s};
    QTest::newRow("blank title and card: the page's title")
        << u"  "_s << QByteArray(R"({"title":"  ","title_original":null})") << QStringList {u"#812"_s};
    // The original title arrives as a JSON number and must still become the text "1984". The
    // detail has no title here, so the card's title takes the first place.
    QTest::newRow("numeric original") << u"Card"_s << QByteArray(R"({"title_original":1984})")
                                      << QStringList {u"Card"_s, u"1984"_s};
}

void TestEntryServerSearch::displayAndOriginalTitles()
{
    QFETCH(QString, cardTitle);
    QFETCH(QByteArray, detail);
    QFETCH(QStringList, candidates);
    // The last argument is the page's own title. It shows up in the result only in the row where
    // both the detail's title and the card's title are blank.
    QCOMPARE(Texts::titleCandidates(card(812, cardTitle, {}), jsonMap(detail), u"#812"_s), candidates);
}

// A usable year is a run of exactly four digits within the limits the row names give, 1800 to
// 2099. The first one in the text wins, so "1954-1956" gives 1954. The card is read before the
// detail, and the detail's year may be text or a number.
void TestEntryServerSearch::searchYear_data()
{
    QTest::addColumn<QString>("cardYear");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QString>("year");
    QTest::newRow("circa") << u"c. 1954"_s << QByteArray("{}") << u"1954"_s;
    QTest::newRow("range: its start") << u"1954-1956"_s << QByteArray("{}") << u"1954"_s;
    QTest::newRow("card before detail") << u"2001"_s << QByteArray(R"({"technical":{"year":"1999"}})") << u"2001"_s;
    QTest::newRow("before 1800") << u"1799"_s << QByteArray("{}") << QString();
    QTest::newRow("after 2099") << u"2100"_s << QByteArray("{}") << QString();
    // The digits 1954 do occur inside 119541, but with a digit on either side, so they must not be
    // taken for a year.
    QTest::newRow("inside a longer number") << u"119541"_s << QByteArray("{}") << QString();
    QTest::newRow("empty card: the detail's text year")
        << QString() << QByteArray(R"({"technical":{"year":" 1973 "}})") << u"1973"_s;
    QTest::newRow("empty card: the detail's number year")
        << QString() << QByteArray(R"({"technical":{"year":1962}})") << u"1962"_s;
    // Here "technical" is a string and not an object, so there is no year inside it to read,
    // although the string itself looks like one.
    QTest::newRow("technical of another kind") << QString() << QByteArray(R"({"technical":"1962"})") << QString();
}

void TestEntryServerSearch::searchYear()
{
    QFETCH(QString, cardYear);
    QFETCH(QByteArray, detail);
    QFETCH(QString, year);
    const std::optional<QString> found = Texts::searchYear(card(1, u"A"_s, cardYear), jsonMap(detail));
    // Checked separately from the value, because value_or below would let an optional holding an
    // empty text pass for no year at all.
    QCOMPARE(found.has_value(), !year.isEmpty());
    QCOMPARE(found.value_or(QString()), year);
}

// Two answers are checked per row: the normalised category sent to the servers, and whether files
// are grouped by folder. The detail's category list is read before the card, and the card is the
// fallback when the list yields no slug.
void TestEntryServerSearch::categoryAndFolderGrouping_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<bool>("byFolder");
    QTest::newRow("card Programa TV") << u"Programa TV"_s << QByteArray("{}") << u"programatv"_s << true;
    QTest::newRow("card Cortometraje") << u"Cortometraje"_s << QByteArray("{}") << u"cortometraje"_s << false;
    // A category outside the known ones gives neither a slug nor folder grouping. It is not passed
    // on in lower case.
    QTest::newRow("card of no scope") << u"Anime"_s << QByteArray("{}") << QString() << false;
    // The slug with its accent is not accepted as it stands, so the same item's key decides. The
    // card's "Cortometraje" is not used, since the detail did give an answer.
    QTest::newRow("accented slug: its key next")
        << u"Cortometraje"_s << QByteArray(R"({"taxonomies":{"category":[{"slug":"Película","key":"pelicula"}]}})")
        << u"pelicula"_s << false;
    // The plain string "serie" in the list yields no slug; the object after it does, and it also
    // wins over the card's "pelicula".
    QTest::newRow("detail before card") << u"pelicula"_s
                                        << QByteArray(R"({"taxonomies":{"category":["serie",{"slug":"documental"}]}})")
                                        << u"documental"_s << true;
    // The two answers come apart here: the item has only a name, so the slug falls back to the
    // card's "pelicula", yet the name "Serie" is enough to group by folder.
    QTest::newRow("folder by the item's name only")
        << u"pelicula"_s << QByteArray(R"({"taxonomies":{"category":[{"name":"Serie"}]}})") << u"pelicula"_s << true;
    // A category that is an object and not a list is ignored, even though it holds a valid slug,
    // and the card decides both answers.
    QTest::newRow("category of another kind: the card")
        << u"Serie"_s << QByteArray(R"({"taxonomies":{"category":{"slug":"pelicula"}}})") << u"serie"_s << true;
}

void TestEntryServerSearch::categoryAndFolderGrouping()
{
    QFETCH(QString, contentType);
    QFETCH(QByteArray, detail);
    QFETCH(QString, slug);
    QFETCH(bool, byFolder);
    const LibraryEntry entry = card(1, u"A"_s, {}, contentType);
    // An entry without a category is compared as empty text, so the rows can state it with a plain
    // empty QString.
    QCOMPARE(Texts::categorySlugNormalized(entry, jsonMap(detail)).value_or(QString()), slug);
    QCOMPARE(Texts::localDirectoriesOnlyFor(entry, jsonMap(detail)), byFolder);
}

// The conversion must leave the rest of the query as it was: the encoded "%2Fa+b.mkv" comes out
// unchanged, and the order of the parameters is kept.
void TestEntryServerSearch::downloadForm_data()
{
    QTest::addColumn<QString>("playUrl");
    QTest::addColumn<QString>("download");
    // These addresses are only handled as text; nothing connects to them.
    const QString nas = u"http://127.0.0.1:9/api/v1"_s;
    QTest::newRow("stream") << nas + u"/stream?path=%2Fa+b.mkv&token=t"_s
                            << nas + u"/stream?path=%2Fa+b.mkv&token=t&download=1"_s;
    // Three things happen to this URL: the surrounding blanks go, "/hls/index.m3u8" turns into
    // "/stream", and the download parameter is appended. A playlist would be of no use as a
    // downloaded file.
    QTest::newRow("HLS: in stream form") << u" "_s + nas + u"/hls/index.m3u8?path=%2Fa.mkv&token=t "_s
                                         << nas + u"/stream?path=%2Fa.mkv&token=t&download=1"_s;
    QTest::newRow("already a download") << nas + u"/stream?download=1&path=%2Fa.mkv"_s
                                        << nas + u"/stream?download=1&path=%2Fa.mkv"_s;
    // The value is replaced where it stands, between path and token. Appending a second download
    // parameter would leave two contradicting ones in the URL.
    QTest::newRow("another download value replaced")
        << nas + u"/stream?path=%2Fa.mkv&download=0&token=t"_s << nas + u"/stream?path=%2Fa.mkv&download=1&token=t"_s;
    // Without the media server's stream or playlist path there is nothing to convert, so the URL
    // comes back unchanged and without a download parameter.
    QTest::newRow("not a media-server URL")
        << u"http://127.0.0.1:9/files/a.mkv"_s << u"http://127.0.0.1:9/files/a.mkv"_s;
}

void TestEntryServerSearch::downloadForm()
{
    QFETCH(QString, playUrl);
    QFETCH(QString, download);
    QCOMPARE(Texts::serverDownloadUrl(playUrl), download);
}

// The key is the entry id, joined by "_" to the trimmed episode reference if there is one. A blank
// reference counts as none, so no key ends in a bare "_". The resume sets use keys of the same
// form, such as "103_1x05".
void TestEntryServerSearch::progressKeys()
{
    QCOMPARE(Texts::playbackProgressKeyFor(812, u" 1x05 "_s), u"812_1x05"_s);
    QCOMPARE(Texts::playbackProgressKeyFor(812), u"812"_s);
    QCOMPARE(Texts::playbackProgressKeyFor(812, u"  "_s), u"812"_s);
}

void TestEntryServerSearch::noEnabledServerStoresNoHitsWithoutRequests()
{
    // Replaces the registry's list before the page opens, so the search finds nobody to ask.
    ReelmondeServerRegistry::setServers({});
    openPage({card(101, u"El espíritu de la colmena"_s, u"1973"_s)});
    QSignalSpy changed(_search.get(), &LibraryEntryServerSearch::changed);
    QVERIFY(searched(101).isEmpty());
    // The empty list is stored as a result. That lets a page tell "searched, nothing found" from
    // "not searched yet".
    QVERIFY(_search->hasHits(101));
    QVERIFY(!_search->running(101));
    // One signal is enough, as the search is over as soon as it has begun. A search that does ask
    // servers signals twice, as the next test counts.
    QCOMPARE(changed.count(), 1);
    QVERIFY(home().requests(Address::Lan).isEmpty());
    QVERIFY(friendServer().requests(Address::Domain).isEmpty());
    // Without servers a rescan does nothing.
    _search->rescan(101);
    QVERIFY(_search->hasHits(101));
    QCOMPARE(changed.count(), 1);
}

void TestEntryServerSearch::entryWithoutYearIsFoundByItsId()
{
    // As the route opens an entry: a bare card without year, and no detail yet.
    openPage({card(101, {}, {})});
    const QSignalSpy changed(_search.get(), &LibraryEntryServerSearch::changed);
    // A QCoro task runs at once up to its first suspension, so the search is already marked as
    // running when this call returns, before anything has awaited it.
    QCoro::Task<> running = _search->search(101);
    QVERIFY(_search->running(101));
    awaitTask(std::move(running));
    const EntryServerMediaHits hits = _search->hits(101);
    QCOMPARE(hits.size(), 1);
    const EntryServerMediaHit &hit = hits.at(0);
    QCOMPARE(hit.serverLabel, u"Living room"_s);
    QCOMPARE(hit.path, u"/media/Films/El espíritu de la colmena (1973).mkv"_s);
    QVERIFY(hit.playUrl.startsWith(home().url(Address::Lan) + u"/api/v1/stream?"_s));
    QCOMPARE(hit.downloadUrl, hit.playUrl + u"&download=1"_s);
    QVERIFY(!_search->running(101));
    // The spy was set up before the search began, so the two signals cover the whole of it, from
    // its start to its stored result.
    QCOMPARE(changed.count(), 2);
    const QList<RecordedRequest> byEntry = homeLookups(u"/media-by-entry");
    QCOMPARE(byEntry.size(), 1);
    // Compared byte for byte, so the order of the fields and the missing blanks count too. The
    // contentType is the card's default, as no detail has been loaded.
    QCOMPARE(byEntry.at(0).body, QByteArray(R"({"entry_id":101,"contentType":"pelicula"})"));
    QVERIFY(homeLookups(u"/search").isEmpty());
    // The friend's server is asked by id too, and has nothing: no title search without a year.
    QCOMPARE(friendLookups(u"/media-by-entry").size(), 1);
    QVERIFY(friendLookups(u"/search").isEmpty());
}

// A lookup by id may return many files for one entry. This checks that each episode carries its
// season folder as its group and that the episodes come in order.
void TestEntryServerSearch::seriesEpisodesComeWithTheirSeasonFolder()
{
    openPage({card(103, u"Twin Peaks"_s, u"1990"_s, u"Serie"_s)});
    const EntryServerMediaHits hits = searched(103);
    QCOMPARE(hits.size(), SampleMediaServers::seriesEpisodes);
    for (int i = 0; i < hits.size(); ++i) {
        QCOMPARE(hits.at(i).groupName, u"Season 1"_s);
        // The number follows a fixed zero, so i = 0 gives "S01E01". The pattern holds for fewer
        // than ten sample episodes.
        QCOMPARE(hits.at(i).path, u"/media/Series/Twin Peaks/Season 1/Twin Peaks S01E0%1.mkv"_s.arg(i + 1));
        // The file path can be read back from the play URL, in decoded form, and must be the same
        // one the hit reports.
        QCOMPARE(ReelmondeServerStreamUrl::nasFilePath(hits.at(i).playUrl), hits.at(i).path);
    }
    QCOMPARE(homeLookups(u"/media-by-entry").at(0).body, QByteArray(R"({"entry_id":103,"contentType":"serie"})"));
    // The card does have a year, so a title search would have been possible; the hits found by id
    // are what makes it needless.
    QVERIFY(homeLookups(u"/search").isEmpty());
}

// An empty searchBody stands for "no title search expected", and the test branches on it.
void TestEntryServerSearch::titleSearchOnlyWithAYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QByteArray>("searchBody");
    QTest::newRow("year in the card") << u"c. 1962"_s
                                      << QByteArray(R"({"titles":["La jetée"],"title":"La jetée","year":"1962",)"
                                                    R"("contentType":"cortometraje"})");
    QTest::newRow("no year: by id only") << QString() << QByteArray();
}

// Lookup by id comes first on each server, and the title search follows only if that gave nothing
// and a year is known. Entry 904 is unknown by id, so the year alone decides between the two rows.
void TestEntryServerSearch::titleSearchOnlyWithAYear()
{
    QFETCH(QString, year);
    QFETCH(QByteArray, searchBody);
    // An id the servers do not know, with the title of a short film they hold.
    openPage({card(904, u"La jetée"_s, year, u"Cortometraje"_s)});
    const EntryServerMediaHits hits = searched(904);
    const QList<RecordedRequest> titleSearches = homeLookups(u"/search");
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
    QCOMPARE(friendLookups(u"/media-by-entry").size(), 1);
    if (searchBody.isEmpty()) {
        QVERIFY(titleSearches.isEmpty());
        QVERIFY(friendLookups(u"/search").isEmpty());
        QVERIFY(hits.isEmpty());
        // Having found nothing by id and skipped the title search, the search still stores its
        // empty result.
        QVERIFY(_search->hasHits(904));
        return;
    }
    QCOMPARE(titleSearches.size(), 1);
    // Shows the text rules at work in a real request: "c. 1962" is sent as "1962" and
    // "Cortometraje" as "cortometraje".
    QCOMPARE(titleSearches.at(0).body, searchBody);
    QCOMPARE(hits.size(), 1);
    // The server gave no download URL: the play URL's download form stands in.
    QCOMPARE(hits.at(0).downloadUrl, ReelmondeServerStreamUrl::toStreamUrl(hits.at(0).playUrl) + u"&download=1"_s);
    // The download form belongs to downloadUrl alone; the URL used for playing must stay without
    // the parameter.
    QVERIFY(!hits.at(0).playUrl.contains(u"download"_s));
}

void TestEntryServerSearch::repeatedPlayUrlsGiveOneHitOfTheFirstServer()
{
    // No year, so no title search can add further hits to the scripted ones.
    openPage({card(101, u"A"_s, {})});
    const QString a = u"http://127.0.0.1:9/api/v1/stream?path=a"_s;
    const QString b = u"http://127.0.0.1:9/api/v1/stream?path=b"_s;
    const QString c = u"http://127.0.0.1:9/api/v1/stream?path=c"_s;
    home().http(Address::Lan).routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({a, a, b}));
    // The friend's server is asked after the home one. Its a and b are already known and are
    // dropped, and its c is added at the end, although it came first in this answer.
    friendServer().http(Address::Domain).routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({c, a, b}));
    const EntryServerMediaHits hits = searched(101);
    // From {a, a, b} and {c, a, b} remain a, b and c: a repeat is dropped both within one answer
    // and across servers, and the first server to report a URL keeps it.
    QCOMPARE(playUrlsOf(hits), QStringList({a, b, c}));
    QCOMPARE(hits.at(0).serverLabel, u"Living room"_s);
    QCOMPARE(hits.at(1).serverLabel, u"Living room"_s);
    QCOMPARE(hits.at(2).serverLabel, u"Ana's films"_s);
    QCOMPARE(hits.at(2).path, u"/media/c"_s);
}

// The statuses are the answers to the first lookups, in order. Once they are used up, the double
// answers normally and entry 101 is found. One status therefore ends in a hit on the repeat, while
// two leave no attempt that could succeed.
void TestEntryServerSearch::failedLookupsAreRepeatedOnce_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("freshToken");
    QTest::newRow("refused once: a fresh token") << QList<int> {401} << true << true;
    QTest::newRow("refused twice") << QList<int> {401, 401} << false << true;
    QTest::newRow("failed once: a fresh address") << QList<int> {500} << true << false;
    QTest::newRow("failed twice") << QList<int> {500, 500} << false << false;
    // 0: no answer until the client's time-out.
    QTest::newRow("timed out once: a fresh address") << QList<int> {0} << true << false;
}

// A refusal (401) is met with a new token, and another failure or a time-out with a new probe of
// the server's address. Either way there is one repeat and no third attempt.
void TestEntryServerSearch::failedLookupsAreRepeatedOnce()
{
    QFETCH(QList<int>, statuses);
    QFETCH(bool, found);
    QFETCH(bool, freshToken);
    // Only the home server is searched here.
    ReelmondeServerRegistry::setServers({_media->rowOf(u"srv-home"_s)});
    // A card without a year keeps the title search out, so the lookups by id are the only search
    // requests to count.
    openPage({card(101, u"A"_s, {})});
    for (const int status : statuses) {
        const ScriptedResponse answer = status == 0
            ? ScriptedResponse::hang()
            : ScriptedResponse::json(status, QByteArray(R"({"success":false})"));
        home().http(Address::Lan).routeOnce("POST", u"/api/v1/media-by-entry"_s, answer);
    }
    // Fetches a token ahead of time. A token requested during the search can then only be the
    // replacement for a refused one.
    QVERIFY(awaitTask(ReelmondeServerRegistry::tokenFor(_media->rowOf(u"srv-home"_s))));
    // Getting the token may have contacted the server, so the records are cleared once more before
    // the counted part begins.
    home().clearRequests();
    const qsizetype tokensBefore = _media->siteRequests(u"/media-servers/nas-token");
    const EntryServerMediaHits hits = searched(101);
    QCOMPARE(hits.size(), found ? 1 : 0);
    // Exactly one repeat, by id only (no year), and the site asked for one new token only when refused.
    const QList<RecordedRequest> byEntry = homeLookups(u"/media-by-entry");
    QCOMPARE(byEntry.size(), 2);
    QVERIFY(homeLookups(u"/search").isEmpty());
    const QStringList bearers = bearersOf(byEntry);
    // Works in both directions: after a refusal the two tokens must differ, and after any other
    // failure the repeat must carry the same one.
    QCOMPARE(bearers.at(0) != bearers.at(1), freshToken);
    // Also holds for the row refused twice: the second 401 does not make the client ask the site
    // for yet another token.
    QCOMPARE(_media->siteRequests(u"/media-servers/nas-token") - tokensBefore, freshToken ? 1 : 0);
    if (freshToken) {
        QCOMPARE(bearers.at(1), u"Bearer "_s + _media->servers.lastIssued(1, u"srv-home"_s));
    } else {
        // The repeat follows a fresh probe of the address.
        const QList<RecordedRequest> all = home().requests(Address::Lan);
        qsizetype first = -1;
        qsizetype probe = -1;
        // Finds the first lookup, then the first health check after it. For the paths health,
        // media-by-entry, health, media-by-entry this gives first = 1 and probe = 2; a health
        // check before the first lookup does not count.
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).path == u"/api/v1/media-by-entry" && first < 0)
                first = i;
            else if (first >= 0 && all.at(i).path == u"/api/v1/health" && probe < 0)
                probe = i;
        }
        QVERIFY(first >= 0 && probe > first);
    }
}

// Two searches of the same entry may overlap, and the older one may end last. Its result must then
// be dropped, and it must not disturb the newer search's running mark.
void TestEntryServerSearch::onlyTheLatestSearchOfAnEntryStores()
{
    // Paging A, B and back to A while A's first search still runs: A's later search decides A's hits.
    openPage({card(101, u"A"_s, {}), card(102, u"B"_s, {})});
    ReelmondeServerRegistry::setServers({_media->rowOf(u"srv-home"_s)});
    const QString early = u"http://127.0.0.1:9/api/v1/stream?path=early"_s;
    const QString late = u"http://127.0.0.1:9/api/v1/stream?path=late"_s;
    SiteDouble &http = home().http(Address::Lan);
    // The three answers are used in the order the requests arrive: the slow one for A's first
    // search, the empty one for B, and the last one for A's second search.
    http.routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({early}).after(600ms));
    http.routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({}));
    http.routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({late}));
    QCoro::Task<> first = _search->search(101);
    // The first request must have reached the server before B is searched, or B could take the
    // slow answer meant for A.
    QTRY_COMPARE_WITH_TIMEOUT(homeLookups(u"/media-by-entry").size(), 1, 5000);
    awaitTask(_search->search(102));
    awaitTask(_search->search(101));
    QCOMPARE(playUrlsOf(_search->hits(101)), QStringList {late});
    // The first search may still be waiting for its slow answer, but the entry no longer counts as
    // running, because its latest search has ended.
    QVERIFY(!_search->running(101));
    // Only now is the slow answer sure to have been processed, so the checks are repeated to show
    // that it changed nothing.
    awaitTask(std::move(first));
    QCOMPARE(playUrlsOf(_search->hits(101)), QStringList {late});
    QVERIFY(!_search->running(101));
    QVERIFY(_search->hits(102).isEmpty() && _search->hasHits(102));
}

// A running task may outlive the search object it was started from. It has to notice this after
// each wait and must not store or signal anything.
void TestEntryServerSearch::searchEndingAfterThePageIsGoneStoresNothing()
{
    openPage({card(101, u"A"_s, {})});
    home().http(Address::Lan).routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({}).after(300ms));
    _media->site.routeOnce("GET", SiteDouble::apiPath(u"/mediaplayer/progress"),
                           ScriptedResponse::json(200, QByteArray(R"({"success":true,"data":[]})")).after(300ms));
    QCoro::Task<> searching = _search->search(101);
    QCoro::Task<> resumePoints = _search->loadActivePlaybackProgressKeys();
    // Makes sure the lookup is under way when the page closes, so that the task is suspended in
    // the middle of a request and not before it.
    QTRY_COMPARE_WITH_TIMEOUT(homeLookups(u"/media-by-entry").size(), 1, 5000);
    // The page closes while both wait for their answers; they end without touching it.
    _search.reset();
    // Both tasks are awaited to their end, so a resumption that touched the destroyed object would
    // happen within this test.
    awaitTask(std::move(searching));
    awaitTask(std::move(resumePoints));
    // Closing the page does not cut the search short: the friend's server is still asked after the
    // home one, and only the result is dropped.
    QCOMPARE(friendLookups(u"/media-by-entry").size(), 1);
}

void TestEntryServerSearch::rescanWhileRunningAndStopWhileIdleDoNothing()
{
    openPage({card(101, u"A"_s, {})});
    _search->stop(101);
    // A stop mark left behind by an idle stop would end the entry's next search early, so none may
    // be set.
    QVERIFY(!_search->stopRequested(101));
    home().http(Address::Lan).routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({}).after(300ms));
    QCoro::Task<> running = _search->search(101);
    // Ignored, because a search of this entry is already running. The single request counted below
    // shows that it was neither started a second time nor queued for later.
    _search->rescan(101);
    awaitTask(std::move(running));
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
    QVERIFY(_search->hits(101).isEmpty());
    // Once finished, a rescan drops the hits and searches again.
    _search->rescan(101);
    // The old hits are gone and the new search is marked as running as soon as rescan returns,
    // without waiting for a server.
    QVERIFY(!_search->hasHits(101));
    QVERIFY(_search->running(101));
    QTRY_VERIFY_WITH_TIMEOUT(!_search->running(101), 10000);
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 2);
    // The empty answer was scripted for one request, so the second lookup gets the double's normal
    // answer with one hit.
    QCOMPARE(_search->hits(101).size(), 1);
}

// A stop does not break off the request under way. It is looked at between steps, so the home
// server's late answer still counts, and the walk over the servers ends there.
void TestEntryServerSearch::stopEndsBeforeTheNextServerAndKeepsTheHits()
{
    openPage({card(101, u"A"_s, {})});
    const QString a = u"http://127.0.0.1:9/api/v1/stream?path=a"_s;
    home().http(Address::Lan).routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({a}).after(400ms));
    QCoro::Task<> running = _search->search(101);
    // The stop has to come while the home server's answer is pending. An earlier one would be
    // tested before any request was made.
    QTRY_COMPARE_WITH_TIMEOUT(homeLookups(u"/media-by-entry").size(), 1, 5000);
    _search->stop(101);
    QVERIFY(_search->stopRequested(101));
    awaitTask(std::move(running));
    // The home server's hit is kept, the friend's server is not asked, and both marks are gone together.
    QCOMPARE(playUrlsOf(_search->hits(101)), QStringList {a});
    QVERIFY(friendLookups(u"/media-by-entry").isEmpty());
    QVERIFY(!_search->running(101));
    QVERIFY(!_search->stopRequested(101));
    // A later rescan runs to its end.
    _search->rescan(101);
    QTRY_VERIFY_WITH_TIMEOUT(!_search->running(101), 10000);
    // The records were not cleared in between, so this one request is the rescan's. It also shows
    // that the earlier stop has no effect on later searches.
    QCOMPARE(friendLookups(u"/media-by-entry").size(), 1);
    QCOMPARE(_search->hits(101).size(), 1);
}

// With title, year and an empty answer by id, a title search would follow on the same server. The
// stop is looked at before that step too, and not just before the next server.
void TestEntryServerSearch::stopComesBeforeTheTitleSearch()
{
    ReelmondeServerRegistry::setServers({_media->rowOf(u"srv-home"_s)});
    openPage({card(904, u"La jetée"_s, u"1962"_s)});
    home().http(Address::Lan).routeOnce("POST", u"/api/v1/media-by-entry"_s, matchesAnswer({}).after(400ms));
    QCoro::Task<> running = _search->search(904);
    QTRY_COMPARE_WITH_TIMEOUT(homeLookups(u"/media-by-entry").size(), 1, 5000);
    _search->stop(904);
    awaitTask(std::move(running));
    QVERIFY(homeLookups(u"/search").isEmpty());
    // A stopped search that found nothing still stores its empty list, so the entry counts as
    // searched.
    QVERIFY(_search->hasHits(904) && _search->hits(904).isEmpty());
    QVERIFY(!_search->running(904) && !_search->stopRequested(904));
}

void TestEntryServerSearch::resumeSets()
{
    openPage({card(101, u"A"_s, {})});
    // The path decodes to "/Media\Films/A.mkv", with mixed separators and capitals, to check that
    // the media key is normalised and leaves out the token.
    const QString stream = home().url(Address::Lan) + u"/api/v1/stream?path=%2FMedia%5CFilms%2FA.mkv&token=secret"_s;
    // Position 950 of 1000 is 95 percent and counts as finished, while 949 is still active. A
    // duration of 0 gives no share to work out, so that entry stays active. The row with post id 0
    // is dropped, and a blank media URL costs entry 104 its media key but not its progress key.
    const QJsonArray rows {
        QJsonObject {{u"post_id"_s, 101}, {u"pos_ms"_s, 950}, {u"dur_ms"_s, 1000}, {u"media_url"_s, u"/a"_s}},
        QJsonObject {{u"post_id"_s, 102}, {u"pos_ms"_s, 949}, {u"dur_ms"_s, 1000}, {u"media_url"_s, stream}},
        QJsonObject {{u"post_id"_s, 103},
                     {u"episode_ref"_s, u"1x05"_s},
                     {u"pos_ms"_s, 90000},
                     {u"dur_ms"_s, 0},
                     {u"media_url"_s, u" C:\\Films\\Twin.MKV "_s}},
        QJsonObject {{u"post_id"_s, 0}, {u"pos_ms"_s, 1}, {u"dur_ms"_s, 1000}, {u"media_url"_s, u"/zero"_s}},
        QJsonObject {{u"post_id"_s, 104}, {u"pos_ms"_s, 5}, {u"dur_ms"_s, 1000}, {u"media_url"_s, u"  "_s}},
    };
    const QString progressPath = SiteDouble::apiPath(u"/mediaplayer/progress");
    _media->site.routeOnce("GET", progressPath,
                           ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"data"_s, rows}}));
    QSignalSpy changed(_search.get(), &LibraryEntryServerSearch::resumeSetsChanged);
    awaitTask(_search->loadActivePlaybackProgressKeys());
    QCOMPARE(changed.count(), 1);
    // Entry 101 is missing as finished, and 103 carries its episode reference, in the same form
    // that playbackProgressKeyFor builds.
    QCOMPARE(_search->activePlaybackProgressKeys(), QSet<QString>({u"102"_s, u"103_1x05"_s, u"104"_s}));
    // Media keys are trimmed, in lower case and with forward slashes, so " C:\Films\Twin.MKV "
    // becomes "c:/films/twin.mkv". For a stream URL the key is the file path inside it, which
    // stays the same when the token or the server's address changes.
    QCOMPARE(_search->activePlaybackMediaKeys(), QSet<QString>({u"/media/films/a.mkv"_s, u"c:/films/twin.mkv"_s}));
    // A failed request empties both sets.
    _media->site.routeOnce("GET", progressPath, ScriptedResponse::error(500, "boom", "Internal error"));
    awaitTask(_search->loadActivePlaybackProgressKeys());
    // The failure is signalled as well, so that views drop the marks taken from the earlier
    // answer.
    QCOMPARE(changed.count(), 2);
    QVERIFY(_search->activePlaybackProgressKeys().isEmpty());
    QVERIFY(_search->activePlaybackMediaKeys().isEmpty());
}

void TestEntryServerSearch::resumePointsAreAskedOncePerPage()
{
    openPage({card(101, {}, {})});
    const QString progressPath = SiteDouble::apiPath(u"/mediaplayer/progress");
    // The registry and the session have already used the site, so its records are cleared before
    // the progress requests are counted.
    _media->site.clearRequests();
    // A search with hits loads the resume points; later ones and direct calls do not ask again.
    QCOMPARE(searched(101).size(), 1);
    // The resume points are loaded apart from the search, so their request may come after the
    // search has ended and has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(_media->site.requestsTo(progressPath).size(), 1, 5000);
    _search->ensurePlaybackProgressLoaded();
    _search->rescan(101);
    QTRY_VERIFY_WITH_TIMEOUT(!_search->running(101), 10000);
    // Counted after the rescan has ended, since a search with hits is what set off the first load.
    QCOMPARE(_media->site.requestsTo(progressPath).size(), 1);
}

void TestEntryServerSearch::detailCompletionAndSecondaryLoadsStartOneSearch()
{
    LibraryEntryNavigatorController controller;
    // Steps the controller wants to run on the next frame are collected here, and the test decides
    // when that frame comes.
    QList<std::function<void()>> frames;
    controller.setFrameScheduler([&frames](std::function<void()> step) { frames.append(std::move(step)); });
    controller.setSiblingEntries(
        QVariantList {QVariant::fromValue(card(101, u"A"_s, {})), QVariant::fromValue(card(102, u"B"_s, {}))});
    controller.setSiblingIndex(0);
    // Cleared before start, because a search begins by itself as soon as the detail arrives.
    home().clearRequests();
    controller.start();
    LibraryEntryServerSearch *search = controller.serverSearch();
    // The detail's arrival starts the search; the frame after it finds it running and starts none.
    QTRY_VERIFY_WITH_TIMEOUT(controller.cache()->hasDetail(101), 10000);
    QVERIFY(search->running(101));
    // The list is emptied before its steps run. A step that schedules another one then adds to the
    // new list and does not change the one being walked.
    for (const auto &frame : std::exchange(frames, {}))
        frame();
    QTRY_VERIFY_WITH_TIMEOUT(search->hasHits(101) && !search->running(101), 10000);
    QCOMPARE(search->hits(101).size(), 1);
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
    // A reloaded detail of the same category keeps the hits without a request.
    controller.ratingApplied(101);
    // Applying a rating makes the controller load the detail again. The test waits for that load
    // to end, since its arrival is the moment at which a second search could wrongly start.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.cache()->detailLoading(101), 10000);
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
    QCOMPARE(search->hits(101).size(), 1);
    // The next entry is searched once its detail is in.
    controller.pager()->goNext();
    QTRY_VERIFY_WITH_TIMEOUT(search->hasHits(102) && !search->running(102), 10000);
    // These frames come after the search has ended, so it is the stored hits, and no longer the
    // running mark, that keep them from starting another.
    for (const auto &frame : std::exchange(frames, {}))
        frame();
    // Two lookups in total, one for each entry shown.
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 2);
}

// Hits depend on the category, because it is sent with the lookup and decides the grouping. A
// reloaded detail that changes it makes the stored hits outdated.
void TestEntryServerSearch::detailOfAnotherCategorySearchesAgain()
{
    LibraryEntryNavigatorController controller;
    // Drops each scheduled step, so the searches counted here can only come from the arrival of a
    // detail.
    controller.setFrameScheduler([](const std::function<void()> &) {});
    controller.setSiblingEntries(QVariantList {QVariant::fromValue(card(101, u"A"_s, {}))});
    controller.setSiblingIndex(0);
    home().clearRequests();
    controller.start();
    LibraryEntryServerSearch *search = controller.serverSearch();
    QTRY_VERIFY_WITH_TIMEOUT(search->hasHits(101) && !search->running(101), 10000);
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
    // The reloaded detail files the entry as a series: its files are grouped otherwise, so it is searched again.
    const QByteArray series = R"({"success":true,"entry":{"title":"A","taxonomies":{"category":[{"slug":"serie"}]}}})";
    // Scripted only after the first search has ended, so the first load gets the site's normal
    // detail and the reload gets this one.
    _media->site.routeOnce("GET", SiteDouble::apiPath(u"/library/101"), ScriptedResponse::json(200, series));
    controller.ratingApplied(101);
    QTRY_COMPARE_WITH_TIMEOUT(homeLookups(u"/media-by-entry").size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!search->running(101), 10000);
    QCOMPARE(homeLookups(u"/media-by-entry").at(1).body, QByteArray(R"({"entry_id":101,"contentType":"serie"})"));
}

// A detail may arrive after the member has moved on. It is worth caching, but it must not set off
// a search for an entry that is no longer shown.
void TestEntryServerSearch::lateDetailOfAnEntryLeftStartsNoSearch()
{
    LibraryEntryNavigatorController controller;
    controller.setFrameScheduler([](const std::function<void()> &) {});
    controller.setSiblingEntries(
        QVariantList {QVariant::fromValue(card(101, u"A"_s, {})), QVariant::fromValue(card(102, u"B"_s, {}))});
    controller.setSiblingIndex(0);
    const QByteArray detail = R"({"success":true,"entry":{"title":"A"}})";
    // The delay keeps the first entry's detail on its way until the pager has moved to the second
    // one.
    _media->site.routeOnce("GET", SiteDouble::apiPath(u"/library/101"),
                           ScriptedResponse::json(200, detail).after(500ms));
    home().clearRequests();
    controller.start();
    controller.pager()->goNext();
    LibraryEntryServerSearch *search = controller.serverSearch();
    // Waits for both events, as their order is not fixed. Checking before the late detail is in
    // would prove nothing about it.
    QTRY_VERIFY_WITH_TIMEOUT(controller.cache()->hasDetail(101) && search->hasHits(102) && !search->running(102),
                             10000);
    // The reply for the entry left is kept, and only the current entry was searched.
    QVERIFY(!search->hasHits(101) && !search->running(101));
    const QList<RecordedRequest> byEntry = homeLookups(u"/media-by-entry");
    QCOMPARE(byEntry.size(), 1);
    QVERIFY(byEntry.at(0).body.contains("\"entry_id\":102"));
}

void TestEntryServerSearch::mediaSettingsChangeSearchesAgain()
{
    // The test writes the cache file itself, at the place where the store looks for it, so no
    // playback is needed to fill it.
    const QString cachePath = _media->dataDir.filePath(LocalMediaCacheStore::fileName.toString());
    {
        // The inner block ends the database and query objects before removeDatabase is called. Qt
        // warns if a connection is still in use at that point, and unexpected warnings fail these
        // tests.
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"setup"_s);
        database.setDatabaseName(cachePath);
        QVERIFY(database.open());
        QSqlQuery query(database);
        QVERIFY(query.exec(u"CREATE TABLE local_media_cache (entry_id INTEGER NOT NULL, media_key TEXT NOT NULL, "
                           "PRIMARY KEY (entry_id, media_key))"_s));
        // Row 101 belongs to the entry shown and should go; row 102 is there to show that other
        // entries are left alone.
        QVERIFY(query.exec(u"INSERT INTO local_media_cache VALUES (101, 'a'), (102, 'b')"_s));
        database.close();
    }
    QSqlDatabase::removeDatabase(u"setup"_s);
    openPage({card(101, {}, {})});
    QCOMPARE(searched(101).size(), 1);
    bool pageShown = false;
    // The member disables the home server on the settings page.
    _search->setSettingsOpener([&pageShown]() -> QCoro::Task<> {
        pageShown = true;
        // Index 1 is the friend's server. Setting a list with it alone takes the home server out
        // of the registry, which is the change the search has to notice.
        ReelmondeServerRegistry::setServers({ReelmondeServerRegistry::servers().value(1)});
        co_return;
    });
    // Does nothing, so the list set by the opener above stays as it is when the page asks for a
    // reload.
    _search->setRegistryReloader([]() -> QCoro::Task<> { co_return; });
    awaitTask(_search->openMediaSettings());
    QVERIFY(pageShown);
    // The entry's cached rows are gone (the other entry's stay), and the remaining server is searched.
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        database.setDatabaseName(cachePath);
        QVERIFY(database.open());
        // A query constructed with its text runs at once, so no exec call is needed before next.
        QSqlQuery query(u"SELECT entry_id FROM local_media_cache"_s, database);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 102);
        QVERIFY(!query.next());
        database.close();
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    // The old hits, which came from the disabled server, are dropped right away and not just when
    // the new search ends.
    QVERIFY(!_search->hasHits(101));
    QTRY_VERIFY_WITH_TIMEOUT(_search->hasHits(101), 10000);
    QVERIFY(_search->hits(101).isEmpty());
    // The friend's server was asked by both searches, the home server by the first alone. The
    // friend's server does not have entry 101, hence the empty result.
    QCOMPARE(friendLookups(u"/media-by-entry").size(), 2);
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
}

// The counterpart of the test before: the settings page is opened and closed without a change to
// the servers, so nothing may be dropped or asked again.
void TestEntryServerSearch::unchangedMediaSettingsKeepTheHits()
{
    openPage({card(101, {}, {})});
    QCOMPARE(searched(101).size(), 1);
    _search->setSettingsOpener([]() -> QCoro::Task<> { co_return; });
    awaitTask(_search->openMediaSettings());
    QCOMPARE(_search->hits(101).size(), 1);
    QVERIFY(!_search->running(101));
    QCOMPARE(homeLookups(u"/media-by-entry").size(), 1);
    // The cache is left alone as well; opening it just to remove rows would have created the file.
    QVERIFY(!QFile::exists(_media->dataDir.filePath(LocalMediaCacheStore::fileName.toString())));
}

// The class with its Q_OBJECT stands in this source file and not in a header, so the generated moc
// code has to be included after it.
REELMONDE_GUILESS_TEST_CASE(TestEntryServerSearch)
#include "test_entry_server_search.moc"
