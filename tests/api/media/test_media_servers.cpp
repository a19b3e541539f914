/*
 * Tests the way to a member's own media servers in three layers. The client sends single requests
 * and turns answers into results or short error words; the URL resolver probes a server's
 * addresses and remembers the one that answered; the registry joins both with the site, which
 * issues the tokens that a server then checks. The registry and the resolver keep their state
 * beyond one object, so cleanup has to empty them while the doubles still run. Most checks count
 * the requests the doubles recorded, which shows who was asked, in what order and with which
 * token.
 */
#include "api/media/reelmonde_server_client.h"
#include "api/media/reelmonde_server_registry.h"
#include "api/media/reelmonde_server_stream_url_helper.h"
#include "api/media/reelmonde_server_url_resolver.h"
#include "api/media/reelmonde_server_user_agent.h"
#include "core/reelmonde_secure_storage.h"
#include "core/url_encoding.h"
#include "core/user_preferences.h"
#include "support/media_server_fixture.h"
#include "support/test_case.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Goes with the version set in initTestCase: the blanks around " 3.1.4 " must be trimmed away.
// Change both together.
const QByteArray userAgent = "Reelmonde/3.1.4 (Windows)";

// Filled by captureMessage. It lives outside the class because a Qt message handler is a plain
// function that cannot carry an object.
QStringList capturedLog;
QtMessageHandler previousHandler = nullptr;

// Keeps the text and passes the message on to the handler that was there before, so the normal
// test output goes on.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    capturedLog.append(message);
    previousHandler(type, context, message);
}

// Reads the secure store through an object of its own, past the registry. Tests use it beside
// heldToken to tell a token on disk from one held in memory.
std::optional<QString> storedNasToken(const QString &cacheKey)
{
    const ReelmondeSecureStorage storage;
    return awaitTask(storage.getNasToken(cacheKey));
}

} // namespace

class TestMediaServers : public QObject
{
    Q_OBJECT

    using Address = MediaServerDouble::Address;
    using Mode = MediaServerDouble::Mode;

private Q_SLOTS:
    // Runs once, before the first init, because the user agent is built from the application's
    // version.
    void initTestCase()
    {
        // The media servers' user agent names the installed package's version.
        QCoreApplication::setApplicationVersion(u" 3.1.4 "_s);
        QCOMPARE(ReelmondeServerUserAgent::get().toUtf8(), userAgent);
    }
    void init()
    {
        _fixture = std::make_unique<MediaServerFixture>();
        QVERIFY(_fixture->start());
    }
    // Signs out before the fixture goes away: disconnectAll clears the servers, the held and
    // stored tokens and the remembered address, which would otherwise leak into the next test.
    void cleanup()
    {
        awaitTask(ReelmondeServerRegistry::disconnectAll());
        _fixture.reset();
    }

    void healthCheck_data();
    void healthCheck();
    void sessionCheck_data();
    void sessionCheck();
    void requestsWithoutAnAnswer_data();
    void requestsWithoutAnAnswer();
    void lookupsSendTheirBodies_data();
    void lookupsSendTheirBodies();
    void lookupResults_data();
    void lookupResults();
    void unconfiguredClientSendsNothing();

    void rememberedAddressIsProbedFirst();
    void silentLanIsGivenUpAndTheNextAnswers();
    void rememberedAddressThatStopsAnsweringIsDropped();
    void forcedRefreshAndRowsWithoutAddresses();
    void strangerAtAKnownAddressIsSkipped();
    void filePathAndRebase_data();
    void filePathAndRebase();

    void tokenIsIssuedCheckedStoredAndReused();
    void revokedTokenIsReplacedWithinOneRequest();
    void sessionTimeOutKeepsTheToken();
    void siteRefusalMeansInvalidCredentials();
    void statusChecksNeverAskTheSite();
    void strangerNeverReceivesAToken();
    void secondMemberGetsNoneOfTheFirstOnesTokens();
    void signInNotKeptStoresNoToken();
    void signOutLeavesNoTokenBehind();
    void wronglyTypedListIsAFailedLoad();
    void tokensNeverReachTheLog();

private:
    MediaServerDouble &home() { return _fixture->servers.home; }
    MediaServerDouble &friendServer() { return _fixture->servers.friendServer; }
    // Talks to one fixed address of the home server, without the resolver.
    ReelmondeServerClient clientAt(Address address) { return ReelmondeServerClient(home().url(address)); }
    // Signs the first sample member in and loads the servers, as the start-up does.
    void signInAndLoad(const QString &login = u"cinefilo"_s)
    {
        QVERIFY(_fixture->signIn(login));
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 2);
        // Signing in and loading leave requests behind. Clearing both records lets a test count
        // from zero, for example exactly one token request.
        home().clearRequests();
        _fixture->site.clearRequests();
    }
    ReelmondeMediaServerRow homeRow() const { return _fixture->rowOf(u"srv-home"_s); }
    std::unique_ptr<MediaServerFixture> _fixture;
};

// A server counts as healthy only with a success status and a success flag that is really the JSON
// value true. Name and id are extras that may be absent.
void TestMediaServers::healthCheck_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("serverId");
    // Blanks around the name and the id are cut off: "  NAS  " becomes "NAS".
    QTest::newRow("named") << 200 << QByteArray(R"({"success":true,"displayName":"  NAS  ","serverId":" s1 "})") << true
                           << u"NAS"_s << u"s1"_s;
    QTest::newRow("unnamed, no id") << 200 << QByteArray(R"({"success":true})") << true << QString() << QString();
    QTest::newRow("no success flag") << 200 << QByteArray(R"({"displayName":"NAS"})") << false << QString()
                                     << QString();
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true"})") << false << QString() << QString();
    // The status wins over the body here, unlike in the session check, where a 403 with success
    // still counts.
    QTest::newRow("503 with success") << 503 << QByteArray(R"({"success":true})") << false << QString() << QString();
    QTest::newRow("not JSON") << 200 << QByteArray("OK") << false << QString() << QString();
    // A number in place of the name is treated as no name; it does not fail the check.
    QTest::newRow("name of another type")
        << 200 << QByteArray(R"({"success":true,"displayName":7})") << true << QString() << QString();
}

void TestMediaServers::healthCheck()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QString, displayName);
    QFETCH(QString, serverId);
    home().http(Address::Lan).routeOnce("GET", u"/api/v1/health"_s, ScriptedResponse::json(status, body));
    // Two slashes too many at the end of the base address must not show up in the path that is
    // requested.
    const ReelmondeServerClient client(home().url(Address::Lan) + u"//"_s);
    const ReelmondeServerHealth health = awaitTask(client.fetchHealthInfo(1s));
    QCOMPARE(health.ok, ok);
    QCOMPARE(health.displayName, displayName);
    // A missing id and an empty one look the same here, since both become an empty string.
    QCOMPARE(health.serverId.value_or(QString()), serverId);
    const QList<RecordedRequest> sent = home().requests(Address::Lan);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).method, QByteArray("GET"));
    QCOMPARE(sent.at(0).path, u"/api/v1/health"_s);
    QCOMPARE(sent.at(0).header("User-Agent"), userAgent);
    // A probe goes out before it is known who answers at the address, so it must carry no token.
    QVERIFY(!sent.at(0).hasHeader("Authorization"));
    QVERIFY(!sent.at(0).hasHeader("Accept"));
    QVERIFY(!sent.at(0).hasHeader("Content-Type"));
    QVERIFY(sent.at(0).body.isEmpty());
}

// An empty error in the table means the session is accepted. For a status other than 401 the
// body's success flag decides; a 401 is always a refusal, and its code only chooses the error
// word.
void TestMediaServers::sessionCheck_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("accepted") << 200 << QByteArray(R"({"success":true})") << QString();
    QTest::newRow("403 with success counts") << 403 << QByteArray(R"({"success":true})") << QString();
    QTest::newRow("refused without error") << 200 << QByteArray(R"({"success":false})") << u"session_invalid"_s;
    QTest::newRow("server's error") << 200 << QByteArray(R"({"success":false,"error":"expired"})") << u"expired"_s;
    // An error that is not text is passed over, and the general word "session_invalid" takes its
    // place.
    QTest::newRow("error of another type") << 500 << QByteArray(R"({"error":5})") << u"session_invalid"_s;
    QTest::newRow("session revoked") << 401 << QByteArray(R"({"code":"SESSION_REVOKED"})") << u"session_revoked"_s;
    QTest::newRow("token revoked") << 401 << QByteArray(R"({"code":"NAS_TOKEN_REVOKED"})") << u"session_revoked"_s;
    // Two things at once: success in the body does not rescue a 401, and a code other than the two
    // revocation codes gives plain "unauthorized".
    QTest::newRow("other 401 code") << 401 << QByteArray(R"({"code":"EXPIRED","success":true})") << u"unauthorized"_s;
    QTest::newRow("401 without body") << 401 << QByteArray() << u"unauthorized"_s;
    QTest::newRow("not JSON") << 502 << QByteArray("<html>") << u"session_invalid"_s;
}

void TestMediaServers::sessionCheck()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    home().http(Address::Lan).routeOnce("GET", u"/api/v1/auth/session"_s, ScriptedResponse::json(status, body));
    const ReelmondeServerClient client = clientAt(Address::Lan);
    // The blank inside the token shows that it goes into the header as it is, without any
    // encoding.
    const ReelmondeServerSession session = awaitTask(client.checkSession(u"tok en"_s));
    QCOMPARE(session.ok, error.isEmpty());
    QCOMPARE(session.error.value_or(QString()), error);
    const QList<RecordedRequest> sent = home().requests(Address::Lan);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).path, u"/api/v1/auth/session"_s);
    QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer tok en"));
    QCOMPARE(sent.at(0).header("User-Agent"), userAgent);
    QVERIFY(!sent.at(0).hasHeader("Content-Type"));
    QVERIFY(!sent.at(0).hasHeader("Accept"));
}

// Tells the two ways of getting no answer apart: a server that stays silent ends in a time-out, a
// closed port in a failed connection.
void TestMediaServers::requestsWithoutAnAnswer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("failure");
    QTest::newRow("silent") << int(Mode::Silent) << u"Timed out"_s;
    QTest::newRow("closed") << int(Mode::Closed) << u"Connection failed"_s;
}

void TestMediaServers::requestsWithoutAnAnswer()
{
    QFETCH(int, mode);
    QFETCH(QString, failure);
    home().setMode(Address::Lan, Mode(mode));
    const ReelmondeServerClient client = clientAt(Address::Lan);
    // Each time-out is the request's own: four short waits that end within awaitTask's deadline, not the
    // defaults of a minute and more.
    QVERIFY(!awaitTask(client.fetchHealthInfo(200ms)).ok);
    // The health check reports only that it failed, but these three calls hand the transport's own
    // message on as their error.
    QCOMPARE(awaitTask(client.checkSession(u"t"_s)).error, std::optional<QString>(failure));
    QCOMPARE(awaitTask(client.search({}, {u"Alien"_s}, u"t"_s, {})).error, std::optional<QString>(failure));
    QCOMPARE(awaitTask(client.mediaByEntry({}, 7, u"t"_s)).error, std::optional<QString>(failure));
}

// The expected bodies are compared byte by byte, so the order of the keys matters as well as their
// values.
void TestMediaServers::lookupsSendTheirBodies_data()
{
    QTest::addColumn<bool>("byEntry");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QByteArray>("body");
    // Titles are trimmed, blank ones dropped and repeats removed ignoring case, with the first
    // spelling kept: "Alien", "  alien  ", "" and "Aliens" leave "Alien" and "Aliens". The first
    // one left is also sent as "title".
    QTest::newRow("titles de-duplicated ignoring case")
        << false << u" pelicula "_s << QStringList {u"Alien"_s, u"  alien  "_s, u""_s, u"Aliens"_s} << u" 1979 "_s
        << QByteArray(R"({"titles":["Alien","Aliens"],"title":"Alien","year":"1979","contentType":"pelicula"})");
    // Blank values are not treated alike: the content type is left out of the body, while the year
    // is sent as an empty string.
    QTest::newRow("blank type and year") << false << u"  "_s << QStringList {u" Ran "_s} << QString()
                                         << QByteArray(R"({"titles":["Ran"],"title":"Ran","year":""})");
    QTest::newRow("by entry") << true << u"serie"_s << QStringList() << QString()
                              << QByteArray(R"({"entry_id":103,"contentType":"serie"})");
    QTest::newRow("by entry without type")
        << true << QString() << QStringList() << QString() << QByteArray(R"({"entry_id":103})");
}

void TestMediaServers::lookupsSendTheirBodies()
{
    QFETCH(bool, byEntry);
    QFETCH(QString, contentType);
    QFETCH(QStringList, titles);
    QFETCH(QString, year);
    QFETCH(QByteArray, body);
    // Makes the server accept the token, so that the lookup succeeds and lookup.ok can be checked
    // below.
    home().acceptToken(u"t1"_s);
    const ReelmondeServerClient client = clientAt(Address::Lan);
    // The entry id 103 is fixed here and reappears in the bodies of the two "by entry" rows.
    const ReelmondeServerLookup lookup = byEntry ? awaitTask(client.mediaByEntry(contentType, 103, u"t1"_s))
                                                 : awaitTask(client.search(contentType, titles, u"t1"_s, year));
    QVERIFY(lookup.ok);
    const QList<RecordedRequest> sent = home().requests(Address::Lan);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).method, QByteArray("POST"));
    QCOMPARE(sent.at(0).path, byEntry ? u"/api/v1/media-by-entry"_s : u"/api/v1/search"_s);
    QCOMPARE(sent.at(0).body, body);
    QCOMPARE(sent.at(0).header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t1"));
    QCOMPARE(sent.at(0).header("User-Agent"), userAgent);
    QVERIFY(!sent.at(0).hasHeader("Accept"));
}

// Both lookups get the same answer and must read it alike. Only the fallback word differs,
// "search_failed" or "media_by_entry_failed", used when a refusal names no error.
void TestMediaServers::lookupResults_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("searchError");
    QTest::addColumn<QString>("byEntryError");
    QTest::addColumn<int>("matches");
    QTest::newRow("401") << 401 << QByteArray(R"({"success":true})") << u"unauthorized"_s << u"unauthorized"_s << 0;
    QTest::newRow("refused") << 200 << QByteArray(R"({"success":false})") << u"search_failed"_s
                             << u"media_by_entry_failed"_s << 0;
    QTest::newRow("server's error") << 500 << QByteArray(R"({"error":"index_busy"})") << u"index_busy"_s
                                    << u"index_busy"_s << 0;
    // A match without a usable play address is dropped quietly: two matches come in, one is left,
    // and the lookup is still a success.
    QTest::newRow("matches, the blank one left out")
        << 200 << QByteArray(R"({"success":true,"matches":[{"playUrl":"http://a/s?path=x"},{"playUrl":" "}]})")
        << QString() << QString() << 1;
    // An object where the list should be counts as no matches, not as a failure.
    QTest::newRow("matches not a list") << 200 << QByteArray(R"({"success":true,"matches":{}})") << QString()
                                        << QString() << 0;
    // A wrong type inside a match is stricter than a blank one: the whole lookup fails. The "*"
    // stands for an error text whose wording the test does not fix.
    QTest::newRow("wrongly typed match fails")
        << 200 << QByteArray(R"({"success":true,"matches":[{"playUrl":"u","path":1}]})") << u"*"_s << u"*"_s << 0;
}

void TestMediaServers::lookupResults()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, searchError);
    QFETCH(QString, byEntryError);
    QFETCH(int, matches);
    SiteDouble &http = home().http(Address::Lan);
    // Each route is scripted for one request, and each lookup below uses up its own.
    http.routeOnce("POST", u"/api/v1/search"_s, ScriptedResponse::json(status, answer));
    http.routeOnce("POST", u"/api/v1/media-by-entry"_s, ScriptedResponse::json(status, answer));
    const ReelmondeServerClient client = clientAt(Address::Lan);
    const ReelmondeServerLookup search = awaitTask(client.search({}, {u"Alien"_s}, u"t"_s, {}));
    const ReelmondeServerLookup byEntry = awaitTask(client.mediaByEntry({}, 5, u"t"_s));
    for (const auto &[lookup, error] : {std::pair {search, searchError}, std::pair {byEntry, byEntryError}}) {
        QCOMPARE(lookup.ok, error.isEmpty());
        QCOMPARE(lookup.matches.size(), matches);
        // For "*" any text will do except an empty one and "search_failed", which would mean that
        // the answer was read as a plain refusal.
        if (error == u"*")
            QVERIFY(lookup.error && !lookup.error->isEmpty() && *lookup.error != u"search_failed");
        else
            QCOMPARE(lookup.error.value_or(QString()), error);
    }
}

// What is missing is found out before the network is touched. A missing address or token gives
// "not_configured"; with both present, the missing title or entry id is named instead.
void TestMediaServers::unconfiguredClientSendsNothing()
{
    const ReelmondeServerClient empty(u"   "_s);
    QVERIFY(empty.baseUrl().isEmpty());
    QVERIFY(!awaitTask(empty.fetchHealthInfo(1s)).ok);
    QCOMPARE(awaitTask(empty.checkSession(u"t"_s)).error, std::optional<QString>(u"not_configured"_s));
    QCOMPARE(awaitTask(empty.mediaByEntry({}, 3, u"t"_s)).error, std::optional<QString>(u"not_configured"_s));
    const ReelmondeServerClient client = clientAt(Address::Lan);
    QCOMPARE(client.apiBase(), home().url(Address::Lan) + u"/api/v1"_s);
    QCOMPARE(awaitTask(client.checkSession({})).error, std::optional<QString>(u"not_configured"_s));
    QCOMPARE(awaitTask(client.search({}, {u"A"_s}, {}, {})).error, std::optional<QString>(u"not_configured"_s));
    // Titles made of blanks count as none, the same trimming that lookupsSendTheirBodies relies
    // on.
    QCOMPARE(awaitTask(client.search({}, {u"  "_s, {}}, u"t"_s, {})).error,
             std::optional<QString>(u"title_required"_s));
    QCOMPARE(awaitTask(client.mediaByEntry({}, 0, u"t"_s)).error, std::optional<QString>(u"entry_id_required"_s));
    // The proof for the whole slot: not one of the calls above reached the server.
    QVERIFY(home().requests(Address::Lan).isEmpty());
}

namespace {

// Builds a row by hand, so the resolver can be tested without the site. baseUrl takes the first
// address that is not empty, in the order LAN, domain, public; a single blank is not empty and
// would be taken.
ReelmondeMediaServerRow rowAt(const QString &serverId, const QString &lan, const QString &domain,
                              const QString &publicUrl)
{
    ReelmondeMediaServerRow row;
    row.serverId = serverId;
    row.lanUrl = lan;
    row.domainUrl = domain;
    row.publicUrl = publicUrl;
    row.baseUrl = !lan.isEmpty() ? lan : !domain.isEmpty() ? domain : publicUrl;
    return row;
}

} // namespace

void TestMediaServers::rememberedAddressIsProbedFirst()
{
    const ReelmondeMediaServerRow row
        = rowAt(u"srv-home"_s, home().url(Address::Lan), home().url(Address::Domain), home().url(Address::Public));
    // baseUrl repeats the LAN address in this row, yet the list has three entries: a repeated
    // address is offered once.
    QCOMPARE(ReelmondeServerUrlResolver::candidateBaseUrls(row),
             (QStringList {home().url(Address::Lan), home().url(Address::Domain), home().url(Address::Public)}));
    const std::optional<ReelmondeServerResolution> first = awaitTask(ReelmondeServerUrlResolver::resolve(row));
    QVERIFY(first);
    QCOMPARE(first->baseUrl, home().url(Address::Lan));
    QCOMPARE(first->displayName, u"Reelmonde NAS (living room)"_s);
    // Addresses are remembered under "nas:" and the server's id, the same key that the tokens are
    // stored under.
    QCOMPARE(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s), home().url(Address::Lan));
    // A remembered address is not taken as given but probed again, which makes two health requests
    // in all. Since the LAN answers, the domain is never asked.
    QVERIFY(awaitTask(ReelmondeServerUrlResolver::resolve(row)));
    QCOMPARE(home().requestsTo(Address::Lan, u"/health").size(), 2);
    QVERIFY(home().requests(Address::Domain).isEmpty());
}

// Notes when the first request reaches the LAN and when the domain is asked, to show that the
// resolver waits for one probe to end before it starts the next.
void TestMediaServers::silentLanIsGivenUpAndTheNextAnswers()
{
    home().setMode(Address::Lan, Mode::Silent);
    home().setMode(Address::Domain, Mode::Answer);
    QElapsedTimer clock;
    clock.start();
    qint64 lanAt = -1;
    qint64 domainAt = -1;
    // The connections below end with this object. It is declared after the clock and the two
    // times, so it is destroyed before the variables that the lambdas write to.
    QObject context;
    connect(&home().http(Address::Lan), &SiteDouble::requestReceived, &context, [&] { lanAt = clock.elapsed(); });
    connect(&home().http(Address::Domain), &SiteDouble::requestReceived, &context, [&] { domainAt = clock.elapsed(); });
    const ReelmondeMediaServerRow row
        = rowAt(u"srv-home"_s, home().url(Address::Lan), home().url(Address::Domain), home().url(Address::Public));
    const std::optional<ReelmondeServerResolution> resolved = awaitTask(ReelmondeServerUrlResolver::resolve(row));
    QVERIFY(resolved);
    QCOMPARE(resolved->baseUrl, home().url(Address::Domain));
    QCOMPARE(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s), home().url(Address::Domain));
    // The LAN probe had its short time-out to itself before the domain was asked: probes never overlap.
    QVERIFY(lanAt >= 0);
    // The gap is only checked from below, since a slow machine may stretch it; on failure both
    // times are printed.
    QVERIFY2(domainAt - lanAt >= 750, qPrintable(u"%1 %2"_s.arg(lanAt).arg(domainAt)));
    // The search stops at the first address that answers, so the public one stays unasked.
    QVERIFY(home().requests(Address::Public).isEmpty());
}

// First only the public address answers and is remembered. Then it falls silent while the domain
// comes back, so the resolver has to leave what it remembered, go through the others and remember
// the new one. At the end nothing answers and nothing may stay remembered.
void TestMediaServers::rememberedAddressThatStopsAnsweringIsDropped()
{
    const ReelmondeMediaServerRow row
        = rowAt(u"srv-home"_s, home().url(Address::Lan), home().url(Address::Domain), home().url(Address::Public));
    home().setMode(Address::Lan, Mode::Failure);
    home().setMode(Address::Domain, Mode::Failure);
    home().setMode(Address::Public, Mode::Answer);
    QCOMPARE(awaitTask(ReelmondeServerUrlResolver::resolve(row))->baseUrl, home().url(Address::Public));
    home().setMode(Address::Public, Mode::Silent);
    home().setMode(Address::Domain, Mode::Answer);
    // Forgets the requests of the first round, so that the counts below belong to the second round
    // alone.
    home().clearRequests();
    QCOMPARE(awaitTask(ReelmondeServerUrlResolver::resolve(row))->baseUrl, home().url(Address::Domain));
    QCOMPARE(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s), home().url(Address::Domain));
    // The remembered public address first, then the LAN and the domain in their order.
    QCOMPARE(home().requests(Address::Public).size(), 1);
    QCOMPARE(home().requests(Address::Lan).size(), 1);
    QCOMPARE(home().requests(Address::Domain).size(), 1);

    home().setAllModes(Mode::Failure);
    QVERIFY(!awaitTask(ReelmondeServerUrlResolver::resolve(row)));
    // A search that fails also clears the memory; otherwise the next one would begin with an
    // address known to be dead.
    QVERIFY(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s).isEmpty());
}

void TestMediaServers::forcedRefreshAndRowsWithoutAddresses()
{
    home().setMode(Address::Domain, Mode::Answer);
    const ReelmondeMediaServerRow row = rowAt(u"srv-home"_s, home().url(Address::Lan), home().url(Address::Domain), {});
    // Makes the resolver remember the LAN address, which then fails, so the forced refresh starts
    // with an outdated memory.
    QVERIFY(awaitTask(ReelmondeServerUrlResolver::resolve(row)));
    home().setMode(Address::Lan, Mode::Failure);
    home().clearRequests();
    // The second argument forces a fresh search. The LAN is asked just once in it, although it is
    // both the remembered address and the first candidate.
    QCOMPARE(awaitTask(ReelmondeServerUrlResolver::resolve(row, true))->baseUrl, home().url(Address::Domain));
    QCOMPARE(home().requests(Address::Lan).size(), 1);
    QCOMPARE(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s), home().url(Address::Domain));

    // A row whose only address is a blank has nothing to probe and gives no result.
    QVERIFY(!awaitTask(ReelmondeServerUrlResolver::resolve(rowAt(u"x"_s, u" "_s, {}, {}))));
    // The key is trimmed before it is looked up, so blanks around it still hit the right entry.
    ReelmondeServerUrlResolver::invalidate(u" nas:srv-home "_s);
    QVERIFY(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s).isEmpty());
}

// An address may have passed to another machine. The health answer names the server, and an id
// other than the row's makes the resolver go on as if nobody had answered.
void TestMediaServers::strangerAtAKnownAddressIsSkipped()
{
    MediaServerDouble stranger(u"someone-else"_s, u"Printer"_s);
    QVERIFY(stranger.listen());
    home().setMode(Address::Domain, Mode::Answer);
    const ReelmondeMediaServerRow row
        = rowAt(u"srv-home"_s, stranger.url(Address::Lan), home().url(Address::Domain), {});
    const std::optional<ReelmondeServerResolution> resolved = awaitTask(ReelmondeServerUrlResolver::resolve(row));
    QVERIFY(resolved);
    QCOMPARE(resolved->baseUrl, home().url(Address::Domain));
    QCOMPARE(resolved->displayName, u"Reelmonde NAS (living room)"_s);
    // The stranger was really asked, so it was passed over for its id and not for lack of an
    // answer.
    QCOMPARE(stranger.requestsTo(Address::Lan, u"/health").size(), 1);
    // A server that does not name itself is taken at its word.
    stranger.reportsServerId = false;
    // The refresh is forced because the domain is remembered by now and would otherwise be probed
    // before the stranger's address.
    QCOMPARE(awaitTask(ReelmondeServerUrlResolver::resolve(row, true))->baseUrl, stranger.url(Address::Lan));
}

// The path is taken from the query, decoded once as form data and trimmed. An empty expected path
// means that there is none to be found.
void TestMediaServers::filePathAndRebase_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("HLS with a blank")
        << u"http://old:1/api/v1/hls/index.m3u8?path=%2Fm%2FAlien+1979.mkv&token=x&start=5"_s << u"/m/Alien 1979.mkv"_s;
    QTest::newRow("lone percent stays") << u"http://old:1/api/v1/stream?path=50%25.mkv"_s << u"50%.mkv"_s;
    // "%2541" becomes "%41" and must not be decoded a second time into "A".
    QTest::newRow("decoded once") << u"http://old:1/api/v1/stream?path=50%2541.mkv"_s << u"50%41.mkv"_s;
    QTest::newRow("repeated path keeps the last") << u"http://old:1/api/v1/stream?path=a&path=%20b%20"_s << u"b"_s;
    QTest::newRow("no path") << u"http://old:1/api/v1/stream?token=x"_s << QString();
    // A plus sign decodes to a blank, and a blank path counts as none.
    QTest::newRow("blank path") << u"http://old:1/api/v1/stream?path=+"_s << QString();
    QTest::newRow("not a URL") << u"http://[::1"_s << QString();
}

// Rebasing keeps only the file path of an old stream address and builds a new one on the address
// that answers now. Host, token and other parts such as "start=5" are dropped, and an HLS address
// becomes a plain stream address.
void TestMediaServers::filePathAndRebase()
{
    QFETCH(QString, url);
    QFETCH(QString, path);
    QCOMPARE(ReelmondeServerStreamUrlHelper::nasFilePath(url).value_or(QString()), path);
    const ReelmondeMediaServerRow row = rowAt(u"srv-home"_s, home().url(Address::Lan), {}, {});
    const std::optional<QString> rebased = awaitTask(ReelmondeServerUrlResolver::rebaseStreamUrl(row, url, u"T 1"_s));
    // Without a path there is nothing to rebase, and the server must not even be probed.
    if (path.isEmpty()) {
        QVERIFY(!rebased);
        QVERIFY(home().requests(Address::Lan).isEmpty());
        return;
    }
    // Path and token are form-encoded again, so the blank in "T 1" becomes a plus sign.
    QCOMPARE(rebased.value_or(QString()),
             home().url(Address::Lan) + u"/api/v1/stream?path="_s + formEncode(path) + u"&token=T+1"_s);
    // An empty token gives no address at all, rather than one that the server would refuse.
    QVERIFY(!awaitTask(ReelmondeServerUrlResolver::rebaseStreamUrl(row, url, {})));
}

// Follows one token through its life: issued by the site, checked by the server, kept in memory
// and in the secure store, used again, and found again after a restart.
void TestMediaServers::tokenIsIssuedCheckedStoredAndReused()
{
    signInAndLoad();
    const ReelmondeMediaServerRow row = homeRow();
    QCOMPARE(ReelmondeServerRegistry::enabledServers().size(), 2);
    const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(row));
    QVERIFY(token);
    // The 1 is the id of cinefilo, whom signInAndLoad signs in by default.
    QCOMPARE(*token, _fixture->servers.lastIssued(1, u"srv-home"_s));
    // value(0) yields an empty request if none was sent, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(_fixture->site.requestsTo(SiteDouble::apiPath(u"/media-servers/nas-token")).value(0).body,
             QByteArray(R"({"server_id":"srv-home"})"));
    // Checked with the server before it was kept.
    const QList<RecordedRequest> checks = home().requestsTo(Address::Lan, u"/auth/session");
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.at(0).header("Authorization"), "Bearer " + token->toUtf8());
    QCOMPARE(storedNasToken(u"nas:srv-home"_s), token);
    QCOMPARE(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s), *token);

    // Reused while accepted: one re-probe of the remembered address and one check, no site request.
    home().clearRequests();
    _fixture->site.clearRequests();
    QCOMPARE(awaitTask(ReelmondeServerRegistry::tokenFor(row)), token);
    QVERIFY(_fixture->site.requests().isEmpty());
    QCOMPARE(home().requestsTo(Address::Lan, u"/health").size(), 1);
    QCOMPARE(home().requestsTo(Address::Lan, u"/auth/session").size(), 1);

    // A new run finds it in the secure store and confirms it with the server.
    ReelmondeServerRegistry::clear();
    awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
    // clear empties the memory but leaves the secure store alone, so the token can only come from
    // there in the call below.
    QVERIFY(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s).isEmpty());
    _fixture->site.clearRequests();
    QCOMPARE(awaitTask(ReelmondeServerRegistry::tokenFor(homeRow())), token);
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 0);
}

// The server turns the held token down, and the same tokenFor call then fetches a new one from the
// site. The caller sees one request that works.
void TestMediaServers::revokedTokenIsReplacedWithinOneRequest()
{
    signInAndLoad();
    const std::optional<QString> first = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(first);
    home().revokeToken(*first);
    const std::optional<QString> second = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(second);
    QVERIFY(*second != *first);
    // One request for the first token and one for its replacement.
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 2);
    // The new token must replace the old one in both places, the store and the memory.
    QCOMPARE(storedNasToken(u"nas:srv-home"_s), second);
    QCOMPARE(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s), *second);
}

// A time-out says nothing about the token, so it must not be thrown away as a refused one would
// be. The registry looks the address up again and repeats the check.
void TestMediaServers::sessionTimeOutKeepsTheToken()
{
    signInAndLoad();
    const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(token);
    home().clearRequests();
    // Scripted for one request only: the first check hangs, and the repeated one gets the server's
    // normal answer.
    home().http(Address::Lan).routeOnce("GET", u"/api/v1/auth/session"_s, ScriptedResponse::hang());
    QCOMPARE(awaitTask(ReelmondeServerRegistry::tokenFor(homeRow())), token);
    // The one request is from the first tokenFor above; the time-out added none.
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 1);
    QCOMPARE(storedNasToken(u"nas:srv-home"_s), token);
    // The address was forgotten and looked up again: the LAN was probed twice and checked twice.
    QCOMPARE(home().requestsTo(Address::Lan, u"/health").size(), 2);
    QCOMPARE(home().requestsTo(Address::Lan, u"/auth/session").size(), 2);

    // connect with the LAN gone quiet after its probe: unreachable, and still no new token requested.
    home().http(Address::Lan).routeOnce("GET", u"/api/v1/auth/session"_s, ScriptedResponse::hang());
    // Two health answers are lined up, a good one and then one that hangs. The first probe finds
    // the server, the session check hangs, and the second look-up fails as well, so connect has to
    // report Unreachable.
    home()
        .http(Address::Lan)
        .routeOnce("GET", u"/api/v1/health"_s, ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
    home().http(Address::Lan).routeOnce("GET", u"/api/v1/health"_s, ScriptedResponse::hang());
    const ReelmondeServerConnectResult connected = awaitTask(ReelmondeServerRegistry::connect(homeRow()));
    QVERIFY(!connected.ok);
    QCOMPARE(connected.failure, std::optional(ReelmondeServerVerifyFailure::Unreachable));
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 1);
    QCOMPARE(storedNasToken(u"nas:srv-home"_s), token);
}

// Whether the site refuses, cannot be reached or issues a token that the server rejects, the
// result is InvalidCredentials as long as the server itself answers. Only a server that does not
// answer gives Unreachable.
void TestMediaServers::siteRefusalMeansInvalidCredentials()
{
    signInAndLoad();
    _fixture->site.routeOnce("POST", SiteDouble::apiPath(u"/media-servers/nas-token"),
                             ScriptedResponse::error(403, "forbidden", "No access"));
    ReelmondeServerConnectResult connected = awaitTask(ReelmondeServerRegistry::connect(homeRow()));
    QVERIFY(!connected.ok);
    QVERIFY(!connected.token);
    QCOMPARE(connected.failure, std::optional(ReelmondeServerVerifyFailure::InvalidCredentials));
    // The server was probed before the site was asked, so its name is known even though no token
    // came.
    QCOMPARE(connected.displayName, u"Reelmonde NAS (living room)"_s);

    // A site that cannot be reached refuses as well.
    const AppConfig reachable = _fixture->state->config();
    AppConfig unreachable = reachable;
    // Points the site's address at the home server's domain address, which this test has not set
    // to answer.
    unreachable.siteOrigin = QUrl(home().url(Address::Domain));
    _fixture->state->setConfig(unreachable);
    connected = awaitTask(ReelmondeServerRegistry::connect(homeRow()));
    QCOMPARE(connected.failure, std::optional(ReelmondeServerVerifyFailure::InvalidCredentials));
    // The working address is put back, as the cases below need the site again.
    _fixture->state->setConfig(reachable);

    // A token the server refuses is not kept.
    _fixture->site.routeOnce("POST", SiteDouble::apiPath(u"/media-servers/nas-token"),
                             SampleSite::ok({{u"nas_access_token"_s, u"forged"_s}}));
    connected = awaitTask(ReelmondeServerRegistry::connect(homeRow()));
    QCOMPARE(connected.failure, std::optional(ReelmondeServerVerifyFailure::InvalidCredentials));
    QVERIFY(!storedNasToken(u"nas:srv-home"_s));

    // Nobody answers for the friend's server, so there is no name to show either.
    const ReelmondeServerConnectResult away
        = awaitTask(ReelmondeServerRegistry::connect(_fixture->rowOf(u"srv-friend"_s)));
    QCOMPARE(away.failure, std::optional(ReelmondeServerVerifyFailure::Unreachable));
    QVERIFY(away.displayName.isEmpty());
}

// A status check uses only a token that is already there. It may drop one that the server refuses,
// but unlike tokenFor it never asks the site for another.
void TestMediaServers::statusChecksNeverAskTheSite()
{
    signInAndLoad();
    ReelmondeServerStatus status = awaitTask(ReelmondeServerRegistry::checkSessionActive(homeRow()));
    QVERIFY(!status.active);
    // No token is not a failure: the server answered, the member is just not connected to it yet.
    QVERIFY(!status.failure);
    QCOMPARE(status.displayName, u"Reelmonde NAS (living room)"_s);
    QCOMPARE(awaitTask(ReelmondeServerRegistry::checkSessionActive(_fixture->rowOf(u"srv-friend"_s))).failure,
             std::optional(ReelmondeServerVerifyFailure::Unreachable));

    const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(token);
    QVERIFY(awaitTask(ReelmondeServerRegistry::checkSessionActive(homeRow())).active);
    home().revokeToken(*token);
    // Clears the record after tokenFor, which does ask the site, so the last check covers the
    // status check alone.
    _fixture->site.clearRequests();
    status = awaitTask(ReelmondeServerRegistry::checkSessionActive(homeRow()));
    QVERIFY(!status.active);
    QCOMPARE(status.failure, std::optional(ReelmondeServerVerifyFailure::InvalidCredentials));
    // A token known to be refused is removed from the store and from memory, so it is not offered
    // again.
    QVERIFY(!storedNasToken(u"nas:srv-home"_s));
    QVERIFY(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s).isEmpty());
    QVERIFY(_fixture->site.requests().isEmpty());
}

// Puts another server at the home server's LAN address and lets the real one answer at its domain.
// The token may go only to a server that has first shown the expected id.
void TestMediaServers::strangerNeverReceivesAToken()
{
    signInAndLoad();
    MediaServerDouble stranger(u"intruder"_s, u"Free Wi-Fi NAS"_s);
    QVERIFY(stranger.listen());
    home().setMode(Address::Domain, Mode::Answer);
    ReelmondeMediaServerRow row = homeRow();
    row.lanUrl = stranger.url(Address::Lan);
    // baseUrl is one more address of the row, so it is moved together with lanUrl.
    row.baseUrl = row.lanUrl;
    const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(row));
    QVERIFY(token);
    QVERIFY(stranger.requestsTo(Address::Lan, u"/auth/session").isEmpty());
    // The one request is the health probe, which carries no token.
    QCOMPARE(stranger.requests(Address::Lan).size(), 1);
    QCOMPARE(home().requestsTo(Address::Domain, u"/auth/session").size(), 1);
    QCOMPARE(awaitTask(ReelmondeServerRegistry::checkSessionActive(row)).displayName, u"Reelmonde NAS (living room)"_s);
}

// The first member's token is left in the store on purpose. Loading the servers for the second
// member has to find that it belongs to someone else and remove it.
void TestMediaServers::secondMemberGetsNoneOfTheFirstOnesTokens()
{
    signInAndLoad(u"cinefilo"_s);
    const std::optional<QString> first = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(first);
    // The next member signs in on the same data directory without a sign-out in between.
    ReelmondeServerRegistry::clear();
    signInAndLoad(u"moviegoer"_s);
    QVERIFY(!storedNasToken(u"nas:srv-home"_s));
    // An index equal to a default one means that no member and no key are recorded any more.
    QCOMPARE(UserPreferences(_fixture->dataDir.path()).getNasTokenIndex(), NasTokenIndex());
    const std::optional<QString> second = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(second);
    QCOMPARE(*second, _fixture->servers.lastIssued(2, u"srv-home"_s));
    // signInAndLoad has cleared the earlier requests, so these checks are all from the second
    // member's session.
    for (const RecordedRequest &check : home().requestsTo(Address::Lan, u"/auth/session"))
        QVERIFY(check.header("Authorization") != "Bearer " + first->toUtf8());
    // The index names the owner's id, 2 for moviegoer, and the keys of the stored tokens.
    QCOMPARE(UserPreferences(_fixture->dataDir.path()).getNasTokenIndex(), (NasTokenIndex {2, {u"nas:srv-home"_s}}));
}

// The false asks for a sign-in that is not kept. The token then works from memory, but neither the
// store nor the index may mention it.
void TestMediaServers::signInNotKeptStoresNoToken()
{
    QVERIFY(_fixture->signIn(u"kinofan"_s, false));
    awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
    const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    QVERIFY(token);
    QCOMPARE(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s), *token);
    QVERIFY(!storedNasToken(u"nas:srv-home"_s));
    QCOMPARE(UserPreferences(_fixture->dataDir.path()).getNasTokenIndex(), NasTokenIndex());
}

void TestMediaServers::signOutLeavesNoTokenBehind()
{
    signInAndLoad();
    QVERIFY(awaitTask(ReelmondeServerRegistry::tokenFor(homeRow())));
    // A token of a server the site no longer lists goes as well.
    const ReelmondeSecureStorage storage;
    // Takes the home server off the list while its token is still stored, so disconnectAll cannot
    // find that token by going through the listed servers.
    ReelmondeServerRegistry::setServers({_fixture->rowOf(u"srv-friend"_s)});
    awaitTask(ReelmondeServerRegistry::disconnectAll());
    QVERIFY(ReelmondeServerRegistry::servers().isEmpty());
    QVERIFY(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s).isEmpty());
    QVERIFY(!awaitTask(storage.getNasToken(u"nas:srv-home"_s)));
    QCOMPARE(UserPreferences(_fixture->dataDir.path()).getNasTokenIndex(), NasTokenIndex());
    QVERIFY(ReelmondeServerUrlResolver::rememberedBaseUrl(u"nas:srv-home"_s).isEmpty());

    // The next tokenFor asks the site again.
    awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
    _fixture->site.clearRequests();
    // Nothing was left to reuse, so the token has to come from the site again, with exactly one
    // request.
    QVERIFY(awaitTask(ReelmondeServerRegistry::tokenFor(homeRow())));
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 1);
}

// A failed refresh must leave the known list as it was, whether the answer has a wrong type inside
// or is an error. Otherwise one bad answer would empty the member's servers.
void TestMediaServers::wronglyTypedListIsAFailedLoad()
{
    signInAndLoad();
    const QList<ReelmondeMediaServerRow> before = ReelmondeServerRegistry::servers();
    _fixture->site.routeOnce(
        "GET", SiteDouble::apiPath(u"/media-servers/mine"),
        ScriptedResponse::json(200, QByteArray(R"({"success":true,"servers":[{"server_id":3}]})")));
    QVERIFY(!awaitTask(ReelmondeServerRegistry::refreshFromWordPress()));
    QCOMPARE(ReelmondeServerRegistry::servers(), before);
    _fixture->site.routeOnce("GET", SiteDouble::apiPath(u"/media-servers/mine"),
                             ScriptedResponse::error(500, "db", "Database down"));
    QVERIFY(!awaitTask(ReelmondeServerRegistry::refreshFromWordPress()));
    QCOMPARE(ReelmondeServerRegistry::servers(), before);
}

// Records the log while a token is issued, checked and then used in requests that time out, and
// looks for the token's text in each line.
void TestMediaServers::tokensNeverReachTheLog()
{
    capturedLog.clear();
    // Turns on all of the app's log categories down to the debug level, since a token could show
    // up in lines that are normally off.
    QLoggingCategory::setFilterRules(u"reelmonde.*=true"_s);
    previousHandler = qInstallMessageHandler(captureMessage);
    signInAndLoad();
    const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
    // A silent server makes the next two calls fail, which brings the messages about failed
    // requests into the record.
    home().setMode(Address::Lan, Mode::Silent);
    const ReelmondeServerClient client = clientAt(Address::Lan);
    awaitTask(client.checkSession(*token));
    awaitTask(client.search({}, {u"Alien"_s}, *token, {}));
    // The old handler and rules are put back before the checks: a failing QVERIFY returns at once
    // and would leave the capture in place for later tests.
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(token);
    // Without a single line the loop below would pass without having looked at anything.
    QVERIFY(!capturedLog.isEmpty());
    for (const QString &line : std::as_const(capturedLog))
        QVERIFY2(!line.contains(*token), qPrintable(line));
}

REELMONDE_GUILESS_TEST_CASE(TestMediaServers)
#include "test_media_servers.moc"
