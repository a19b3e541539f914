/*
 * Checks how media server rows, stream matches and video folders are read from JSON, and how
 * server addresses are normalised and compared. The parsing tests run JSON through the static
 * factories; the origin test fills a row by hand so that address matching is exercised without the
 * parser. Lists skip elements of the wrong shape, but a wrong type inside an object makes the
 * whole list throw. Tables ending in _data feed the slot of the same name, one run per row.
 */
#include "core/json_read.h"
#include "model/media/reelmonde_media_server_row.h"
#include "model/media/reelmonde_server_match.h"
#include "model/media/reelmonde_video_path_row.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Accepts a top-level list or object, since the list readers are tested with both. Malformed text
// yields an empty object, which those readers turn into an empty list instead of reporting an
// error.
QJsonValue parse(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

class TestMediaServerRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverRows_data();
    void serverRows();
    void wrongTypesFailTheWholeList_data();
    void wrongTypesFailTheWholeList();
    void listKeepsOrderAndSkipsNonObjects();
    void originMatching_data();
    void originMatching();
    void normalisation_data();
    void normalisation();
    void matches();
    void videoFolders();
};

// The baseUrl column holds the chosen address as sent, apart from outer spaces; resolvedBaseUrl
// holds it with a scheme and without trailing slashes.
void TestMediaServerRecords::serverRows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("role");
    QTest::addColumn<qint64>("indexTotal");
    QTest::addColumn<QString>("resolvedBaseUrl");
    QTest::addColumn<QString>("listTitle");
    QTest::addColumn<bool>("enabled");

    // With no display name the title falls back to the host of the address, and a missing role
    // reads as guest.
    QTest::newRow("only id and public address")
        << QByteArray(R"({"server_id":"a1","public_url":"https://media.example.org/"})") << u"a1"_s
        << u"https://media.example.org/"_s << u"guest"_s << qint64(0) << u"https://media.example.org"_s
        << u"media.example.org"_s << true;
    QTest::newRow("bare LAN address and port")
        << QByteArray(R"({"server_id":" b2 ","lan_url":" 192.168.1.20:8787/ ","domain_url":"nas.example.org",)"
                      R"("display_name":"  Salón  ","role":"owner"})")
        << u"b2"_s << u"192.168.1.20:8787/"_s << u"owner"_s << qint64(0) << u"http://192.168.1.20:8787"_s << u"Salón"_s
        << true;
    QTest::newRow("no address at all") << QByteArray(R"({"server_id":"c3","display_name":null})") << u"c3"_s
                                       << QString() << u"guest"_s << qint64(0) << QString() << QString() << false;
    // An empty role stays empty; the guest default is for a missing or null role. The total 12.9
    // is cut to 12.
    QTest::newRow("real total, empty role")
        << QByteArray(R"({"server_id":"d4","domain_url":"nas.example.org","index_total":12.9,"role":""})") << u"d4"_s
        << u"nas.example.org"_s << QString() << qint64(12) << u"http://nas.example.org"_s << u"nas.example.org"_s
        << true;
    // A null id becomes empty, and the row is then disabled although it has a usable address.
    // Being enabled takes both an id and an address.
    QTest::newRow("nulls take defaults") << QByteArray(
        R"({"server_id":null,"lan_url":"10.0.0.2","role":null,"index_total":null,"index_hash":null})")
                                         << QString() << u"10.0.0.2"_s << u"guest"_s << qint64(0)
                                         << u"http://10.0.0.2"_s << u"10.0.0.2"_s << false;
    // The domain address beats the public one whatever their order in the JSON, and both trailing
    // slashes are removed when resolving.
    QTest::newRow("domain before public")
        << QByteArray(R"({"server_id":"e5","public_url":"http://1.2.3.4:9","domain_url":"https://d.example.org//"})")
        << u"e5"_s << u"https://d.example.org//"_s << u"guest"_s << qint64(0) << u"https://d.example.org"_s
        << u"d.example.org"_s << true;
}

void TestMediaServerRecords::serverRows()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, serverId);
    QFETCH(QString, baseUrl);
    QFETCH(QString, role);
    QFETCH(qint64, indexTotal);
    QFETCH(QString, resolvedBaseUrl);
    QFETCH(QString, listTitle);
    QFETCH(bool, enabled);
    const ReelmondeMediaServerRow row = ReelmondeMediaServerRow::fromWpNasMap(QJsonDocument::fromJson(json).object());
    QCOMPARE(row.serverId, serverId);
    // The key is built from the id alone, so a changed address leaves it the same.
    QCOMPARE(row.cacheKey(), u"nas:"_s + serverId);
    QCOMPARE(row.baseUrl, baseUrl);
    QCOMPARE(row.role, role);
    QCOMPARE(row.indexTotal, indexTotal);
    QCOMPARE(row.resolvedBaseUrl(), resolvedBaseUrl);
    QCOMPARE(row.listTitle(), listTitle);
    QCOMPARE(row.isEnabled(), enabled);
    // Having endpoints depends on the address only, so the row with a null id has endpoints and is
    // still not enabled.
    QCOMPARE(row.hasConfiguredEndpoints(), !baseUrl.isEmpty());
}

void TestMediaServerRecords::wrongTypesFailTheWholeList_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("number as name") << QByteArray(R"({"server_id":"a","display_name":5})");
    QTest::newRow("list as address") << QByteArray(R"({"server_id":"a","lan_url":[]})");
    QTest::newRow("object as id") << QByteArray(R"({"server_id":{}})");
    QTest::newRow("text as total") << QByteArray(R"({"server_id":"a","index_total":"12"})");
    QTest::newRow("bool as role") << QByteArray(R"({"server_id":"a","role":true})");
}

void TestMediaServerRecords::wrongTypesFailTheWholeList()
{
    QFETCH(QByteArray, item);
    // A valid server comes first, so the test shows that one bad item discards the good rows as
    // well instead of returning part of the list.
    const QJsonValue list = parse("["
                                  R"({"server_id":"ok","lan_url":"10.0.0.1"},)"
                                  + item + "]");
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeMediaServerRow::listFromWpNasJson(list));
}

// Of the six elements the three objects are kept in the order sent. The repeated id "b" appears
// twice, so callers that need unique servers must remove duplicates themselves.
void TestMediaServerRecords::listKeepsOrderAndSkipsNonObjects()
{
    const QList<ReelmondeMediaServerRow> rows = ReelmondeMediaServerRow::listFromWpNasJson(
        parse(R"([{"server_id":"b"},"x",null,7,{"server_id":"a"},{"server_id":"b"}])"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).serverId, u"b"_s);
    QCOMPARE(rows.at(1).serverId, u"a"_s);
    QCOMPARE(rows.at(2).serverId, u"b"_s);
    // An object in place of the list gives no rows and no error, even if it wraps a list.
    QVERIFY(ReelmondeMediaServerRow::listFromWpNasJson(parse(R"({"servers":[]})")).isEmpty());
}

void TestMediaServerRecords::originMatching_data()
{
    QTest::addColumn<QString>("lanUrl");
    QTest::addColumn<QString>("publicUrl");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("matches");
    // Both sides are normalised and compared without regard to case, so the missing scheme, the
    // trailing slash and the outer spaces do not matter.
    QTest::newRow("bare LAN written in capitals")
        << u"192.168.1.20:8787/"_s << QString() << u" HTTP://192.168.1.20:8787 "_s << true;
    // Matching looks beyond the chosen base address: the LAN address is the base here, yet the
    // public one matches.
    QTest::newRow("public address") << u"10.0.0.2"_s << u"https://Media.Example.org"_s << u"https://media.example.org"_s
                                    << true;
    // The path is part of the comparison, so an address ending in /nas differs from the plain
    // origin of the same host.
    QTest::newRow("configured path never matches the bare origin")
        << QString() << u"https://media.example.org/nas"_s << u"https://media.example.org"_s << false;
    QTest::newRow("other port") << u"10.0.0.2:8080"_s << QString() << u"http://10.0.0.2:8081"_s << false;
    // A blank origin must match nothing.
    QTest::newRow("empty origin") << u"10.0.0.2"_s << QString() << u"  "_s << false;
}

void TestMediaServerRecords::originMatching()
{
    QFETCH(QString, lanUrl);
    QFETCH(QString, publicUrl);
    QFETCH(QString, origin);
    QFETCH(bool, matches);
    ReelmondeMediaServerRow row;
    row.serverId = u"s"_s;
    row.lanUrl = lanUrl;
    row.publicUrl = publicUrl;
    // No parser runs here, so the base address is filled in by hand, with the LAN address first as
    // in the parsed rows.
    row.baseUrl = lanUrl.isEmpty() ? publicUrl : lanUrl;
    QCOMPARE(row.matchesHttpBase(origin), matches);
}

void TestMediaServerRecords::normalisation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("normalized");
    // Blank input stays empty and gets no scheme, which lets callers tell that no address was set.
    QTest::newRow("blank") << u"   "_s << QString();
    // Blankness is judged before the slashes are stripped: "///" is not blank, loses its slashes
    // and still receives the scheme.
    QTest::newRow("slashes only") << u"///"_s << u"http://"_s;
    // A scheme in capitals is recognised, so no second one is added, and the letter case is left
    // as written.
    QTest::newRow("keeps case and path") << u" HTTPS://Nas.Example.org/Api/// "_s << u"HTTPS://Nas.Example.org/Api"_s;
    QTest::newRow("no scheme") << u"nas.local:8080"_s << u"http://nas.local:8080"_s;
}

void TestMediaServerRecords::normalisation()
{
    QFETCH(QString, url);
    QFETCH(QString, normalized);
    QCOMPARE(ReelmondeMediaServerRow::normalizeBaseUrl(url), normalized);
}

// Two of the five elements survive: a match needs a non-blank playUrl, and an element that is not
// an object is skipped.
void TestMediaServerRecords::matches()
{
    const QList<ReelmondeServerMatch> list = ReelmondeServerMatch::listFromJson(parse(R"([
        {"playUrl":" http://n/api/v1/stream?path=a "},
        {"playUrl":"   ","path":"/skipped"},
        {"path":"/no-play-url"},
        "junk",
        {"playUrl":"http://n/b","path":" /b.mkv ","downloadUrl":null,"groupName":" Extras ","size":3}])"));
    QCOMPARE(list.size(), 2);
    // Without a path, the trimmed play URL fills the path as well, so a match has something to
    // identify it by.
    QCOMPARE(list.at(0),
             (ReelmondeServerMatch {u"http://n/api/v1/stream?path=a"_s, u"http://n/api/v1/stream?path=a"_s, QString(),
                                    QString()}));
    // A null download URL reads as empty, and the additional size member does no harm.
    QCOMPARE(list.at(1), (ReelmondeServerMatch {u"/b.mkv"_s, u"http://n/b"_s, QString(), u"Extras"_s}));
    QVERIFY(ReelmondeServerMatch::listFromJson(parse(R"({"playUrl":"x"})")).isEmpty());
    // Skipping applies to missing or blank values; a path or playUrl of the wrong type throws for
    // the whole list.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeServerMatch::listFromJson(parse(R"([{"playUrl":"x","path":3}])")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ReelmondeServerMatch::listFromJson(parse(R"([{"playUrl":[]}])")));
}

void TestMediaServerRecords::videoFolders()
{
    // A numeric path is turned into text here, so a folder named 2024 survives being sent as a
    // number. The scope is trimmed and lowercased.
    const ReelmondeVideoPathRow numeric
        = ReelmondeVideoPathRow::fromApiMap(parse(R"({"path":2024,"library_scope":" SERIE "})").toObject());
    QCOMPARE(numeric.path, u"2024"_s);
    QCOMPARE(numeric.libraryScope, u"serie"_s);
    // The second path equals the first once backslashes become slashes and case is ignored, so it
    // is dropped although its scope differs. The blank path and the unknown scope "anime" are
    // dropped too.
    const QList<ReelmondeVideoPathRow> rows = ReelmondeVideoPathRow::listFromJson(
        parse(R"([{"path":" D:\\Cine\\ ","library_scope":"todo"},{"path":"d:/cine/","library_scope":"serie"},)"
              R"({"path":"   ","library_scope":"serie"},{"path":"/x","library_scope":"anime"}])"));
    QCOMPARE(rows.size(), 1);
    // The first of the duplicates wins and keeps its own letter case.
    QCOMPARE(rows.constFirst().path, u"D:/Cine/"_s);
    // The bytes are compared, so the order of the keys counts: path comes before library_scope.
    QCOMPARE(rows.constFirst().toApiMap().toJson(), QByteArray(R"({"path":"D:/Cine/","library_scope":"todo"})"));
    QCOMPARE(ReelmondeVideoPathRow::normalizeCategoryToken(u" Programa TV "_s), u"programatv"_s);
    // Accented letters are removed, not replaced by their plain form: "Película" gives "pelcula",
    // which is not equal to the slug "pelicula" below.
    QCOMPARE(ReelmondeVideoPathRow::normalizeCategoryToken(u"Película"_s), u"pelcula"_s);
    QCOMPARE(ReelmondeVideoPathRow::entryCategoryNormalizedSlugs(),
             (QSet<QString> {u"cortometraje"_s, u"documental"_s, u"pelicula"_s, u"programatv"_s, u"serie"_s}));
}

REELMONDE_GUILESS_TEST_CASE(TestMediaServerRecords)
#include "test_media_server_records.moc"
