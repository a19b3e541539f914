/*
 * Checks the scripted HTTP double, and the sample site built upon it, by sending real requests
 * through the client's own ApiClient and ReelmondeApi. Each test gets a fresh double on a free
 * port and an AppState whose config names that origin as the site, so routes, recorded requests
 * and the sign-in token do not carry over. A test scripts its own routes or installs a sample
 * site, and awaitTask() brings one call to its end before the next starts. Tests that act as a
 * member sign in first and put the token into AppState for the calls that name no token policy.
 */
#include "api/api_client.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/url_encoding.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_library.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Qt Test runs the private slots in the order they are declared here, not in the order of their
// definitions, with init() and cleanup() around each test and each data row.
class TestSiteDouble : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void oneShotAnswersComeFirst();
    void patternsAndDelays();
    void sampleSiteSession();
    void sampleSiteAccountPasswords();
    // The _data suffix ties this slot to sampleCatalogueBrowses(): it fills the table once, then
    // the test runs once per row, each time with a new double and AppState.
    void sampleCatalogueBrowses_data();
    void sampleCatalogueBrowses();
    void sampleSeriesContribution();
    void sampleRedeemsOfDownloadsAndOwnFiles();
    void sampleMembersRecordsMatchTheirTabs();

private:
    // Declared in the order init() builds them, so that implicit destruction, which runs
    // backwards, also ends the state before the network manager and the double.
    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<AppState> _state;
};

void TestSiteDouble::init()
{
    _site = std::make_unique<SiteDouble>();
    // The port is chosen by the system during listen(), so origin() is read only afterwards. When
    // listening fails, QVERIFY leaves init() and Qt Test does not run the test function.
    QVERIFY(_site->listen());
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = _site->origin();
    _network = std::make_unique<QNetworkAccessManager>();
    // AppState gets a plain pointer to the manager while this fixture keeps the ownership; the
    // manager therefore has to outlive it.
    _state = std::make_unique<AppState>(config, _network.get());
}

void TestSiteDouble::cleanup()
{
    // The reverse of init(): first the state that was given the manager's pointer, then the
    // manager, and the server last, so that it is still there while the client side is torn down.
    _state.reset();
    _network.reset();
    _site.reset();
}

void TestSiteDouble::oneShotAnswersComeFirst()
{
    const QString path = SiteDouble::apiPath(u"/x");
    // The standing answer is registered before the one-shot one on purpose: the 503 must win by
    // its kind and not by being registered first. The second request then gets the 200, which
    // shows that the one-shot answer was used up.
    _site->route("GET", path, ScriptedResponse::json(200, QByteArray(R"({"n":1})")));
    _site->routeOnce("GET", path, ScriptedResponse::json(503, QByteArray("{}")));
    QCOMPARE(awaitTask(ApiClient::send({.path = u"/x"_s, .tokenPolicy = TokenPolicy::None})).statusCode, 503);
    QCOMPARE(awaitTask(ApiClient::send({.path = u"/x"_s, .tokenPolicy = TokenPolicy::None})).statusCode, 200);
    // No route was scripted for this path, so the double's own 404 is what comes back, with the
    // status, the code in the body and the content type a client would see from the site.
    const ApiResponse unmatched = awaitTask(ApiClient::send({.path = u"/nowhere"_s, .tokenPolicy = TokenPolicy::None}));
    QCOMPARE(unmatched.statusCode, 404);
    QVERIFY(unmatched.body.contains("rest_no_route"));
    QCOMPARE(unmatched.contentType, QByteArray("application/json; charset=UTF-8"));
}

void TestSiteDouble::patternsAndDelays()
{
    // The handler takes the path segment before the last:
    // "/wp-json/reelmonde/v1/library/42/rating" split at the slashes ends in "42" and "rating", so
    // section -2 is "42". Finding it in the answer proves that "{}" matched and that the handler
    // got the real path, not the pattern.
    _site->routePattern("POST", SiteDouble::apiPath(u"/library/{}/rating"), [](const RecordedRequest &request) {
        return ScriptedResponse::json(200,
                                      QByteArray("{\"entry\":\"" + request.path.section(u'/', -2, -2).toUtf8() + "\"}"))
            .after(100ms);
    });
    QElapsedTimer timer;
    timer.start();
    const ApiResponse response = awaitTask(ApiClient::send({.method = "POST",
                                                            .path = u"/library/42/rating"_s,
                                                            .body = QByteArray(R"({"rating":8.0})"),
                                                            .tokenPolicy = TokenPolicy::None}));
    // The bound is 10 ms below the scripted 100 ms, so a timer that fires slightly early does not
    // fail the test, while an answer sent without any delay still does.
    QVERIFY(timer.elapsed() >= 90);
    QCOMPARE(response.body, QByteArray(R"({"entry":"42"})"));
    // The double is new for this test, so the first recorded request is the POST above; its body
    // has to arrive byte for byte.
    QCOMPARE(_site->requests().first().body, QByteArray(R"({"rating":8.0})"));
    QCOMPARE(_site->requests().first().method, QByteArray("POST"));
}

// Every sample member, with the activity the run script adds, joined in the past, and the counters of the
// public record are what the member's Watches, Ratings and Reviews tabs list.
void TestSiteDouble::sampleMembersRecordsMatchTheirTabs()
{
    SampleSiteWorld world;
    QVERIFY(world.install(*_site));
    world.addSampleActivity();
    // Asks for one row per page and reads only pagination.total, which counts the whole tab
    // whatever the page size. The figure thus comes from the list's side and can be held against
    // the counter in the public record.
    const auto total = [](int id, const QString &tab) {
        const QVariantMap page = awaitTask(ApiClient::call({.path = u"/user/%1/%2"_s.arg(id).arg(tab),
                                                            .query = {{u"per_page"_s, u"1"_s}},
                                                            .tokenPolicy = TokenPolicy::None}));
        return page.value(u"pagination"_s).toMap().value(u"total"_s).toInt();
    };
    int counted = 0;
    for (const SampleSite::Member &member : std::as_const(world.sample.members)) {
        const QVariantMap user = awaitTask(ApiClient::call({.path = u"/user/public-id/%1"_s.arg(member.id),
                                                            .tokenPolicy = TokenPolicy::None}))
                                     .value(u"user"_s)
                                     .toMap();
        QCOMPARE(user.value(u"username"_s).toString(), member.username);
        // Only the first ten characters, the date part, are parsed. A text in another form gives
        // an invalid date and fails the check below, and a member who joined today fails as well,
        // since the comparison is strict.
        const QDate registered
            = QDate::fromString(user.value(u"user_registered"_s).toString().left(10), u"yyyy-MM-dd"_s);
        QVERIFY2(registered.isValid() && registered < QDate::currentDate(), qPrintable(member.username));
        QCOMPARE(user.value(u"watch_count"_s).toInt(), total(member.id, u"watches"_s));
        QCOMPARE(user.value(u"library_rating_count"_s).toInt(), total(member.id, u"ratings"_s));
        QCOMPARE(user.value(u"comment_count"_s).toInt(), total(member.id, u"reviews"_s));
        // The condition adds 1 for a member who has both ratings and reviews and 0 otherwise.
        // Without this count the comparisons above would also pass for a sample in which every
        // counter and every tab is empty.
        counted += user.value(u"library_rating_count"_s).toInt() > 0 && user.value(u"comment_count"_s).toInt() > 0;
    }
    // The sample shows members with ratings and reviews, not only empty counters.
    QVERIFY(counted >= 2);
}

void TestSiteDouble::sampleSiteSession()
{
    SampleSite sample;
    sample.install(*_site);
    // Signing in goes out with TokenPolicy::None, as there is no token yet. The withCode option is
    // what lets the test read the site's error code from the result of a refused login.
    const auto login = [](const QString &password) {
        return ApiClient::call(
            {.method = "POST",
             .path = u"/auth/login"_s,
             .body = OrderedJsonObject {{u"login"_s, u"cinefilo"_s}, {u"password"_s, password}}.toJson(),
             .tokenPolicy = TokenPolicy::None},
            {.withCode = true});
    };
    QCOMPARE(awaitTask(login(u"wrong"_s)).value(u"code"_s), QVariant(u"invalid_credentials"_s));
    const QVariantMap signedIn = awaitTask(login(SampleSite::samplePassword.toString()));
    QCOMPARE(signedIn.value(u"success"_s), QVariant(true));
    const QString token = signedIn.value(u"token"_s).toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(signedIn.value(u"user"_s).toMap().value(u"user_email"_s), QVariant(u"cinefilo@example.org"_s));

    _state->setAuthToken(token);
    QCOMPARE(awaitTask(ApiClient::call({.path = u"/auth/me"_s})).value(u"user"_s).toMap().value(u"username"_s),
             QVariant(u"cinefilo"_s));
    // The sample library holds 4 entries, so with 3 per page the second page has just 1 left,
    // while pagination.total still gives 4.
    const QVariantMap page
        = awaitTask(ApiClient::call({.path = u"/library"_s, .query = {{u"page"_s, u"2"_s}, {u"per_page"_s, u"3"_s}}}));
    QCOMPARE(page.value(u"posts"_s).toList().size(), 1);
    QCOMPARE(page.value(u"pagination"_s).toMap().value(u"total"_s), QVariant(4));
    QCOMPARE(awaitTask(ApiClient::call({.path = u"/library/103"_s})).value(u"entry"_s).toMap().value(u"title"_s),
             QVariant(u"Twin Peaks"_s));

    // The token is passed explicitly here, and the test does not clear it from AppState. The 401
    // of the next call therefore comes from the site having ended the session, not from the test
    // having dropped the token.
    awaitTask(ApiClient::send(
        {.method = "POST", .path = u"/auth/logout"_s, .tokenPolicy = TokenPolicy::Given, .token = token}));
    const QVariantMap afterLogout = awaitTask(ApiClient::call({.path = u"/auth/me"_s}, {.withStatusCode = true}));
    QCOMPARE(afterLogout.value(u"statusCode"_s), QVariant(401));
}

// A changed password replaces the sample one for signing in, changing it again and deleting the account.
void TestSiteDouble::sampleSiteAccountPasswords()
{
    SampleSite sample;
    sample.install(*_site);
    const auto signIn = [](const QString &password) { return awaitTask(ReelmondeApi::login(u"cinefilo"_s, password)); };
    const QString samplePassword = SampleSite::samplePassword.toString();
    const QVariantMap signedIn = signIn(samplePassword);
    QCOMPARE(signedIn.value(u"success"_s), QVariant(true));
    // Only this first token is stored; the later sign-ins are tried for their result and their
    // tokens are dropped. Changing the password and deleting the account thus both run under the
    // session opened with the sample password.
    _state->setAuthToken(signedIn.value(u"token"_s).toString());

    // Each refusal comes before the matching success, so the order matters: a wrong current
    // password must leave the old one in force, or the change on the next line would fail.
    QCOMPARE(awaitTask(ReelmondeApi::changePassword(u"wrong"_s, u"new-secret"_s)).value(u"success"_s), QVariant(false));
    QCOMPARE(awaitTask(ReelmondeApi::changePassword(samplePassword, u"new-secret"_s)).value(u"success"_s),
             QVariant(true));
    QCOMPARE(signIn(samplePassword).value(u"success"_s), QVariant(false));
    QCOMPARE(signIn(u"new-secret"_s).value(u"success"_s), QVariant(true));

    // The old password is tried first, while the account still exists; after the deletion a
    // refusal would prove nothing about which password counts.
    QCOMPARE(awaitTask(ReelmondeApi::deleteAccount(samplePassword)).value(u"success"_s), QVariant(false));
    QCOMPARE(awaitTask(ReelmondeApi::deleteAccount(u"new-secret"_s)).value(u"success"_s), QVariant(true));
    QCOMPARE(signIn(u"new-secret"_s).value(u"success"_s), QVariant(false));
}

// The generated catalogue answers the browse keys and sorts as the site does; every row checks the count and
// the first and last titles of page 1 (up to 100 per page).
void TestSiteDouble::sampleCatalogueBrowses_data()
{
    QTest::addColumn<QueryItems>("query");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The 304 entries are the 4 of the plain sample and the 300 generated ones. The plain ones
    // come first in publication order, so page 1 holds those 4 and the generated entries 001 to
    // 096. Oldest first turns this round: 300 down to 201 fill the first hundred.
    QTest::newRow("everything in publication order")
        << QueryItems {} << 304 << u"El espíritu de la colmena"_s << u"Sample entry 096"_s;
    QTest::newRow("oldest first") << QueryItems {{u"orderby"_s, u"date_asc"_s}} << 304 << u"Sample entry 300"_s
                                  << u"Sample entry 201"_s;
    // The search ignores case, and the generated numbers have three digits, so "ENTRY 29" finds
    // 290 to 299 but not "Sample entry 029".
    QTest::newRow("title search") << QueryItems {{u"opcion_busqueda"_s, u"title"_s},
                                                 {u"texto_busqueda"_s, u"ENTRY 29"_s}}
                                  << 10 << u"Sample entry 290"_s << u"Sample entry 299"_s;
    QTest::newRow("category and year range")
        << QueryItems {{u"categoria"_s, u"serie"_s}, {u"year_min"_s, u"2000"_s}, {u"year_max"_s, u"2010"_s}} << 7
        << u"Sample entry 012"_s << u"Sample entry 287"_s;
    QTest::newRow("either genre of a list")
        << QueryItems {{u"generos"_s, u"western,musical"_s}} << 75 << u"Sample entry 002"_s << u"Sample entry 299"_s;
    QTest::newRow("director by person id") << QueryItems {{u"persona_id"_s, u"500"_s}, {u"orderby"_s, u"title_desc"_s}}
                                           << 25 << u"Sample entry 289"_s << u"Sample entry 001"_s;
    QTest::newRow("country among several") << QueryItems {{u"pais"_s, u"fr"_s}, {u"orderby"_s, u"title"_s}} << 77
                                           << u"Cléo de 5 à 7"_s << u"Sample entry 298"_s;
    // An empty result has no first or last title; both are expected as empty strings, which the
    // test also produces for an empty page.
    QTest::newRow("nothing matches") << QueryItems {{u"estilo"_s, u"noir"_s}} << 0 << QString() << QString();
}

void TestSiteDouble::sampleCatalogueBrowses()
{
    QFETCH(QueryItems, query);
    QFETCH(int, total);
    QFETCH(QString, first);
    QFETCH(QString, last);
    SampleSite sample;
    sample.generateCatalogue(300);
    sample.install(*_site);
    const QString token
        = awaitTask(ApiClient::call({.method = "POST",
                                     .path = u"/auth/login"_s,
                                     .body = OrderedJsonObject {{u"login"_s, u"cinefilo"_s},
                                                                {u"password"_s, SampleSite::samplePassword.toString()}}
                                                 .toJson(),
                                     .tokenPolicy = TokenPolicy::None}))
              .value(u"token"_s)
              .toString();
    _state->setAuthToken(token);
    // Every row asks for 100 per page, the size on which the expected last titles depend. QFETCH
    // made a local copy, so the row in the table stays as it was.
    query.prepend({u"per_page"_s, u"100"_s});
    const QVariantMap page = awaitTask(ApiClient::call({.path = u"/library"_s, .query = query}));
    const QVariantList posts = page.value(u"posts"_s).toList();
    QCOMPARE(page.value(u"pagination"_s).toMap().value(u"total"_s).toInt(), total);
    // Adding 99 before dividing rounds up: 304 entries give 403 / 100 = 4 pages and 75 give 1. No
    // entries would give 0, but the site still reports one page, hence the qMax.
    QCOMPARE(page.value(u"pagination"_s).toMap().value(u"total_pages"_s).toInt(), qMax(1, (total + 99) / 100));
    QCOMPARE(posts.size(), qMin(total, 100));
    // value(0) yields an invalid QVariant for an empty list and so an empty title. constLast() has
    // no such fallback and must not be called on an empty list, which is why the next line asks
    // first.
    QCOMPARE(posts.value(0).toMap().value(u"title"_s).toString(), first);
    QCOMPARE(posts.isEmpty() ? QString() : posts.constLast().toMap().value(u"title"_s).toString(), last);
}

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class. The
// slots defined further down still belong to the test, since moc only needs their declarations.
REELMONDE_GUILESS_TEST_CASE(TestSiteDouble)
#include "test_site_double.moc"

// The series' contribution: its episodes with the one already played online, online play granted with a
// media URL of the home server, free for a file played before and at the price otherwise, refused for too
// few tickets, and a scripted answer in place of the rules.
void TestSiteDouble::sampleSeriesContribution()
{
    // The refusal further down is compared as English text, so the language is fixed before any
    // call.
    S::load(u"en"_s);
    SampleSiteWorld world;
    QVERIFY(world.install(*_site));
    // Stores the token too, so each call to signIn() also changes which member the following
    // redeems are charged to.
    const auto signIn = [this](const QString &login) {
        const QVariantMap answer = awaitTask(ReelmondeApi::login(login, SampleSite::samplePassword.toString()));
        _state->setAuthToken(answer.value(u"token"_s).toString());
    };
    const auto redeem = [](const QString &fileName) {
        return awaitTask(ReelmondeApi::postLibraryEntryAporteRedeem(SampleSiteAporte::seriesEntryId, u"ON"_s, fileName,
                                                                    {}, u"Twin Peaks"_s, std::nullopt));
    };
    signIn(u"cinefilo"_s);
    const QVariantMap aporte = awaitTask(ReelmondeApi::getLibraryEntryAporte(SampleSiteAporte::seriesEntryId))
                                   .value(u"entryAporte"_s)
                                   .toMap();
    const QVariantList items = aporte.value(u"media"_s).toMap().value(u"items"_s).toList();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).toMap().value(u"already_online"_s), QVariant(true));
    QCOMPARE(items.at(1).toMap().value(u"already_online"_s), QVariant(false));
    // The price arrives as text here, while spent_tickets in the redeem answers is compared as a
    // number. QVariant does not treat a string and an int as equal, so the type matters in both
    // checks.
    QCOMPARE(aporte.value(u"aporte"_s).toMap().value(u"tickets_online"_s), QVariant(u"8"_s));
    QCOMPARE(awaitTask(ReelmondeApi::getLibraryEntryAporte(104)).value(u"code"_s),
             QVariant(u"library_aporte_forbidden"_s));
    // The films' contributions: 101 needs a higher rank than Cinéfilo's, 102 more tickets than he has.
    const QVariantMap ranked = awaitTask(ReelmondeApi::getLibraryEntryAporte(SampleSiteAporte::rankedFilmId))
                                   .value(u"entryAporte"_s)
                                   .toMap();
    // The two refusals differ in what they still show: a rank that is too low leaves the file in
    // the list, whereas too few tickets empties it.
    QCOMPARE(ranked.value(u"access"_s).toMap().value(u"rank_ok"_s), QVariant(false));
    QCOMPARE(ranked.value(u"media"_s).toMap().value(u"items"_s).toList().size(), 1);
    const QVariantMap priced = awaitTask(ReelmondeApi::getLibraryEntryAporte(SampleSiteAporte::pricedFilmId))
                                   .value(u"entryAporte"_s)
                                   .toMap();
    QCOMPARE(priced.value(u"access"_s).toMap().value(u"message_code"_s),
             QVariant(u"library_aporte_not_enough_tickets"_s));
    QVERIFY(priced.value(u"media"_s).toMap().value(u"items"_s).toList().isEmpty());

    const QString second = world.aporte.episodes.at(1).fileName;
    // Episode 0 was listed as already online above, so it costs nothing; episode 1 was not and is
    // charged the first time only.
    const QVariantMap free = redeem(world.aporte.episodes.at(0).fileName);
    QCOMPARE(free.value(u"success"_s), QVariant(true));
    QCOMPARE(free.value(u"spent_tickets"_s), QVariant(0));
    // The file's path on the home server, form-encoded as every media-server URL is.
    const QString url = free.value(u"media_url"_s).toString();
    QVERIFY(url.startsWith(world.mediaServers.home.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s));
    QVERIFY(url.contains(formQuery({{u"path"_s, SampleSiteAporte::serverPath(world.aporte.episodes.at(0).fileName)}})));
    QCOMPARE(redeem(second).value(u"spent_tickets"_s), QVariant(SampleSiteAporte::onlinePrice));
    // The balance is read straight from the sample data, which the routes change in place: 640
    // less one online price, as the first episode was free.
    QCOMPARE(world.sample.members.at(0).ticketsCurrent, 640 - SampleSiteAporte::onlinePrice);
    QCOMPARE(redeem(second).value(u"spent_tickets"_s), QVariant(0));

    // The scripted answer serves one redeem: success with an empty URL, which the rules would not
    // give for this file. Kinofan's redeem below is judged by the rules again.
    world.aporte.nextRedeemAnswer = ScriptedResponse::json(200, QByteArray(R"({"success":true,"media_url":""})"));
    const QVariantMap empty = redeem(second);
    QCOMPARE(empty.value(u"success"_s), QVariant(true));
    QCOMPARE(empty.value(u"media_url"_s), QVariant(QString()));

    signIn(u"kinofan"_s);
    // Cinefilo has already paid for this episode, yet it is not free for kinofan: what was played
    // before is kept per member. Kinofan holds 5 tickets against a price of 8, and the refusal
    // leaves the 5 untouched.
    const QVariantMap refused = redeem(second);
    QCOMPARE(refused.value(u"success"_s), QVariant(false));
    QCOMPARE(refused.value(u"errorMessage"_s), QVariant(u"You do not have enough tickets"_s));
    const SampleSite::Member *kinofan = world.community.memberNamed(u"kinofan"_s);
    QVERIFY(kinofan);
    QCOMPARE(kinofan->ticketsCurrent, 5);
}

// A download costs its price once; the member's own files are redeemed by their media URL on any entry, each
// at its mode's price once, and land in the member's access lists; a forbidden entry refuses every redeem.
void TestSiteDouble::sampleRedeemsOfDownloadsAndOwnFiles()
{
    S::load(u"en"_s);
    SampleSiteWorld world;
    QVERIFY(world.install(*_site));
    const QVariantMap answer = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
    _state->setAuthToken(answer.value(u"token"_s).toString());
    // Taken before the first redeem, so that the sum at the end covers every charge made in this
    // test.
    const int tickets = world.sample.members.at(0).ticketsCurrent;
    const QString episode = world.aporte.episodes.at(2).fileName;
    const auto download = [&episode] {
        return awaitTask(ReelmondeApi::postLibraryEntryAporteRedeem(SampleSiteAporte::seriesEntryId, u"DD"_s, episode,
                                                                    {}, std::nullopt, std::nullopt));
    };
    QCOMPARE(download().value(u"spent_tickets"_s), QVariant(SampleSiteAporte::downloadPrice));
    QCOMPARE(download().value(u"spent_tickets"_s), QVariant(0));
    // The record is keyed by member and file name; 1 is the signed-in member, here and in the
    // access lists below.
    QVERIFY(world.aporte.downloaded.contains({1, episode}));

    // Nothing in this test opens the address. It serves as the identity of the member's own file
    // and has to come back unchanged as media_url.
    const QString media = u"http://127.0.0.1:9/api/v1/stream?path=%2Fmedia%2Fcolmena.mkv"_s;
    const auto own = [&media](int entryId, const QString &mode) {
        return awaitTask(ReelmondeApi::postLibraryEntryAporteRedeem(entryId, mode, u"colmena.mkv"_s, {}, std::nullopt,
                                                                    std::nullopt, u"user_folder"_s, media));
    };
    // Entry 101 is the film whose own contribution asks for a higher rank than this member has; a
    // file from the member's folder goes through on it all the same.
    const QVariantMap played = own(101, u"ON"_s);
    QCOMPARE(played.value(u"success"_s), QVariant(true));
    QCOMPARE(played.value(u"media_url"_s), QVariant(media));
    QCOMPARE(played.value(u"spent_tickets"_s), QVariant(SampleSiteAporte::onlinePrice));
    QCOMPARE(own(101, u"ON"_s).value(u"spent_tickets"_s), QVariant(0));
    // The modes are paid for separately, so having paid for online play does not make the download
    // free. Each list below holds the URL once, although the online redeem was made twice.
    QCOMPARE(own(101, u"DD"_s).value(u"spent_tickets"_s), QVariant(SampleSiteAporte::downloadPrice));
    QCOMPARE(world.aporte.userFolderOnlineMediaUrls.value(1), QStringList {media});
    QCOMPARE(world.aporte.userFolderDownloadMediaUrls.value(1), QStringList {media});
    // Two downloads, the episode and the own file, and one online play were charged; the repeated
    // redeems added nothing.
    QCOMPARE(world.sample.members.at(0).ticketsCurrent,
             tickets - 2 * SampleSiteAporte::downloadPrice - SampleSiteAporte::onlinePrice);
    const QVariantMap forbidden = own(104, u"ON"_s);
    QCOMPARE(forbidden.value(u"statusCode"_s), QVariant(403));
    QCOMPARE(forbidden.value(u"raw"_s).toMap().value(u"code"_s), QVariant(u"library_aporte_forbidden"_s));
}
