/*
 * Runs the HTTP client layer against a scripted local site and checks what goes out on the wire
 * and what comes back as a result map. Most tests take one path: a route gets a ScriptedResponse,
 * awaitTask() drives the client's coroutine to its end, and the test then compares the returned
 * value and the request the double recorded. The client calls take no state argument, so the
 * AppState built in init() and the token set on it must be in place before a call. fromHttp(),
 * resultHelpers(), resultView() and answerShapes() leave the network out and feed the shaping
 * functions directly. Expected texts mostly come from S::current(), so they follow the active
 * language.
 */
#include "api/api_answer.h"
#include "api/api_client.h"
#include "api/api_exception.h"
#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/listas_api.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Filled by captureMessage() while tokenNeverLogged() has it installed. It lives at file level
// because a Qt message handler is a plain function pointer and can carry no state of its own.
QStringList capturedLog;
// Serves two purposes: captured messages still reach the usual output through it, and the test
// puts it back afterwards. captureMessage() calls it without a null check, so it must be assigned
// before messages arrive.
QtMessageHandler previousHandler = nullptr;

// Stores category and text as one line and then passes the message on unchanged, so that capturing
// does not hide output from the test log.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category pointer may be null; such a message gives a line that starts with ": ".
    capturedLog.append(QString::fromLatin1(context.category ? context.category : "") + u": "_s + message);
    previousHandler(type, context, message);
}

// A distinctive text, so a search through the log does not match by chance. It holds only letters,
// digits and hyphens, which percent-encoding leaves alone, so a copy inside an encoded URL is
// found by the same search.
const QString token = u"secret-token-7f3a"_s;

// Gives an origin that nobody answers: the system picks a free port, and after close() nothing
// listens there. The port has to be read before close(), because serverPort() returns 0 for a
// server that is not listening.
QUrl refusingOrigin()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

} // namespace

// QTest pairs each test function with the _data function of the same name and runs init() and
// cleanup() around every data row, so no routes, recorded requests or tokens carry over from one
// row to the next.
class TestApiFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mainHeaderSet_data();
    void mainHeaderSet();
    void userAgentFallsBackToDefaultVersion();
    void headerSetsOfOtherClients();
    void headerSetsOnTheWire_data();
    void headerSetsOnTheWire();
    void tokenPolicies_data();
    void tokenPolicies();
    void requiredTokenSendsNothingWithoutToken();
    void queryIsFormEncodedInOrder();
    void getStatus_data();
    void getStatus();
    void getStatusOfUnreachableSite();
    void callFaults_data();
    void callFaults();
    void callWithoutUsableAnswer();
    void listReadersStopAtTheirMaximum();
    void callShapes();
    void sendOrThrowRaisesWithoutAnswer();
    void fromHttp_data();
    void fromHttp();
    void resultHelpers();
    void resultView_data();
    void resultView();
    void answerShapes_data();
    void answerShapes();
    void unusableAnswerThrowsWhenAsked();
    void guestLanguage_data();
    void guestLanguage();
    void publicLinks();
    void tokenNeverLogged();

private:
    // Owned here, while _state receives the bare pointer, so it has to outlive _state. Being
    // declared first, it is also the last of the three to go when members are destroyed in reverse
    // order.
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<AppState> _state;
    // A new double per row starts with no recorded requests, which is why tests can expect a count
    // of exactly 1.
    std::unique_ptr<SiteDouble> _site;
};

// Builds the double first, because the configuration needs its origin, and the state last, because
// it needs both the configuration and the network manager.
void TestApiFrame::init()
{
    _site = std::make_unique<SiteDouble>();
    // On failure QVERIFY leaves init() at once and QTest does not run the test function, so no
    // test meets a null _state.
    QVERIFY(_site->listen());
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = _site->origin();
    // Differs from the site origin, so publicLinks() can tell which of the two a link is built
    // from.
    config.webAppOrigin = QUrl(u"https://app.example.org"_s);
    _network = std::make_unique<QNetworkAccessManager>();
    _state = std::make_unique<AppState>(config, _network.get());
    // Differs from the fallback 1.0.0, so the header tests show that the version set here is
    // really used.
    _state->setAppVersion(u"2.3.4"_s);
    // getStatus() takes no time-out from its caller, so the state has to be shortened here;
    // otherwise the "hang" row would wait for the default.
    _state->timeouts().status = 300ms;
}

// The state goes before the network manager it points to.
void TestApiFrame::cleanup()
{
    _state.reset();
    _site.reset();
    _network.reset();
}

// A null token and an empty one both mean no Authorization header at all, not a header with an
// empty value.
void TestApiFrame::mainHeaderSet_data()
{
    QTest::addColumn<QString>("givenToken");
    QTest::addColumn<QByteArray>("authorization");
    QTest::newRow("no token") << QString() << QByteArray();
    QTest::newRow("empty token") << u""_s << QByteArray();
    // One space belongs to the "Bearer " prefix and one to the token itself, hence two in the
    // expected value.
    QTest::newRow("token kept untrimmed") << u" abc"_s << QByteArray("Bearer  abc");
}

// Checks the header set twice: as the list the client builds, and as the double receives it after
// Qt has sent it.
void TestApiFrame::mainHeaderSet()
{
    QFETCH(QString, givenToken);
    QFETCH(QByteArray, authorization);
    HeaderList expected {{"Content-Type", "application/json"},
                         {"Accept", "application/json"},
                         {"User-Agent", "Reelmonde/2.3.4 (Windows)"}};
    if (!authorization.isEmpty())
        expected.append({"Authorization", authorization});
    // The list comparison covers the order too, with Authorization last.
    QCOMPARE(ApiClient::headers(givenToken), expected);

    _site->route("GET", SiteDouble::apiPath(u"/probe"), ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
    // With TokenPolicy::Given the token comes from the request. No token is set in the state, so
    // an Authorization header can only stem from this argument.
    awaitTask(ApiClient::send({.path = u"/probe"_s, .tokenPolicy = TokenPolicy::Given, .token = givenToken}));
    QCOMPARE(_site->requests().size(), 1);
    const RecordedRequest &sent = _site->requests().first();
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    QCOMPARE(sent.header("User-Agent"), QByteArray("Reelmonde/2.3.4 (Windows)"));
    // An absent header and an empty one compare equal as values, since a null QByteArray equals an
    // empty one. Presence is therefore checked separately.
    QCOMPARE(sent.hasHeader("Authorization"), !authorization.isEmpty());
    QCOMPARE(sent.header("Authorization"), authorization);
}

// Without a version the client still names one, so the header never reads "Reelmonde/ (Windows)".
void TestApiFrame::userAgentFallsBackToDefaultVersion()
{
    _state->setAppVersion({});
    QCOMPARE(ApiClient::userAgent(), u"Reelmonde/1.0.0 (Windows)"_s);
}

// None of these three sets names a user agent, and they differ in how they treat the token: List
// writes "Bearer " even when it is empty, and Plain leaves out a token it is given.
void TestApiFrame::headerSetsOfOtherClients()
{
    QCOMPARE(ApiClient::headersFor(HeaderSet::List, {}),
             (HeaderList {
                 {"Authorization", "Bearer "}, {"Content-Type", "application/json"}, {"Accept", "application/json"}}));
    QCOMPARE(ApiClient::headersFor(HeaderSet::Plain, token),
             (HeaderList {{"Content-Type", "application/json"}, {"Accept", "application/json"}}));
    QCOMPARE(ApiClient::headersFor(HeaderSet::Authorized, u"t"_s),
             (HeaderList {
                 {"Authorization", "Bearer t"}, {"Content-Type", "application/json"}, {"Accept", "application/json"}}));
}

// The lists are in sending order: the main set puts Authorization last, while List and Authorized
// put it first. The token is "t" in all rows, so the ticket packs row also shows that Plain drops
// it.
void TestApiFrame::headerSetsOnTheWire_data()
{
    QTest::addColumn<HeaderSet>("set");
    QTest::addColumn<HeaderList>("expected");
    const QByteArray json = "application/json";
    QTest::newRow("main") << HeaderSet::Main
                          << HeaderList {{"Content-Type", json},
                                         {"Accept", json},
                                         {"User-Agent", "Reelmonde/2.3.4 (Windows)"},
                                         {"Authorization", "Bearer t"}};
    QTest::newRow("list client") << HeaderSet::List
                                 << HeaderList {
                                        {"Authorization", "Bearer t"}, {"Content-Type", json}, {"Accept", json}};
    QTest::newRow("ticket packs") << HeaderSet::Plain << HeaderList {{"Content-Type", json}, {"Accept", json}};
    QTest::newRow("checkout") << HeaderSet::Authorized
                              << HeaderList {{"Authorization", "Bearer t"}, {"Content-Type", json}, {"Accept", json}};
}

// The headers the client sends, in its order, as the double received them. Qt's transport headers (Host,
// Connection, Accept-Encoding, Accept-Language, Content-Length) are not the client's and are left out.
void TestApiFrame::headerSetsOnTheWire()
{
    QFETCH(HeaderSet, set);
    QFETCH(HeaderList, expected);
    _site->route("POST", SiteDouble::apiPath(u"/probe"),
                 ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
    awaitTask(ApiClient::send({.method = "POST",
                               .path = u"/probe"_s,
                               .body = QByteArray("{}"),
                               .tokenPolicy = TokenPolicy::Given,
                               .token = u"t"_s,
                               .headers = set}));
    QCOMPARE(_site->requests().size(), 1);
    // contains() compares bytes and so minds upper and lower case: a header that arrived in
    // another spelling would be left out of the list and fail the comparison below.
    const QList<QByteArray> clientHeaders {"Content-Type", "Accept", "User-Agent", "Authorization"};
    HeaderList sent;
    for (const auto &[name, value] : _site->requests().first().headers) {
        // Drops the user agent Qt fills in by itself, so that the comparison covers only headers
        // set by the client. Whether that extra header is there is checked separately at the end.
        if (clientHeaders.contains(name) && !(name == "User-Agent" && value == "Mozilla/5.0"))
            sent.append({name, value});
    }
    QCOMPARE(sent, expected);

    const bool namesUserAgent = set == HeaderSet::Main;
    if (!namesUserAgent) {
        // Qt 6.4's HTTP layer writes "User-Agent: Mozilla/5.0" into every request whose user agent is absent or
        // empty (a blank value is sent as a blank header), and offers no attribute to turn it off. This turns into
        // a failure once the client sends these header sets without one.
        QEXPECT_FAIL("", "Qt 6.4 adds its own user agent to a request that names none", Continue);
    }
    // QEXPECT_FAIL applies to the next check alone, so no other check may come between the two.
    QCOMPARE(_site->requests().first().hasHeader("User-Agent"), namesUserAgent);
}

// Rows cover whether the member's token from the state reaches the request under each policy.
void TestApiFrame::tokenPolicies_data()
{
    QTest::addColumn<TokenPolicy>("policy");
    QTest::addColumn<QString>("memberToken");
    QTest::addColumn<QByteArray>("authorization");
    QTest::newRow("required") << TokenPolicy::Required << token << QByteArray("Bearer " + token.toUtf8());
    QTest::newRow("optional with token") << TokenPolicy::Optional << token << QByteArray("Bearer " + token.toUtf8());
    // A token of spaces only counts as no token, so the request goes out as a guest's instead of
    // carrying "Bearer" and blanks.
    QTest::newRow("optional with blank token") << TokenPolicy::Optional << u"  "_s << QByteArray();
    QTest::newRow("optional signed out") << TokenPolicy::Optional << QString() << QByteArray();
    QTest::newRow("none while signed in") << TokenPolicy::None << token << QByteArray();
}

// The token is set on the state and not in the request, so the policy alone decides whether it is
// sent.
void TestApiFrame::tokenPolicies()
{
    QFETCH(TokenPolicy, policy);
    QFETCH(QString, memberToken);
    QFETCH(QByteArray, authorization);
    _state->setAuthToken(memberToken);
    _site->route("GET", SiteDouble::apiPath(u"/probe"), ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
    const QVariantMap result = awaitTask(ApiClient::call({.path = u"/probe"_s, .tokenPolicy = policy}));
    QCOMPARE(result.value(u"success"_s), QVariant(true));
    QCOMPARE(_site->requests().size(), 1);
    QCOMPARE(_site->requests().first().hasHeader("Authorization"), !authorization.isEmpty());
    QCOMPARE(_site->requests().first().header("Authorization"), authorization);
}

// A request that names no policy requires a token. Without one, call() answers by itself with
// missing_token and merges failurePayload into the map, so callers find the keys they read, here
// an empty "posts", on this path too.
void TestApiFrame::requiredTokenSendsNothingWithoutToken()
{
    const QVariantMap result
        = awaitTask(ApiClient::call({.path = u"/probe"_s}, {.failurePayload = {{u"posts"_s, QVariantList()}}}));
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    QCOMPARE(result.value(u"code"_s), QVariant(u"missing_token"_s));
    QCOMPARE(result.value(u"errorMessage"_s), QVariant(S::current()->errorApiSession()));
    QCOMPARE(result.value(u"posts"_s), QVariant(QVariantList()));
    // The code alone would not prove that the request was held back; the empty record at the
    // double does.
    QVERIFY(_site->requests().isEmpty());
}

// The expected bytes follow form encoding: a space becomes "+", a real "+" becomes %2B, "&"
// becomes %26 and "á" becomes its UTF-8 bytes %C3%A1. The literal part is joined on at the end
// with "&".
void TestApiFrame::queryIsFormEncodedInOrder()
{
    _state->setAuthToken(token);
    _site->route("GET", SiteDouble::apiPath(u"/library"),
                 ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
    // "page" would sort before "texto_busqueda", so the expected string shows that items keep the
    // order given and are not sorted by key.
    awaitTask(ApiClient::call({.path = u"/library"_s,
                               .query = {{u"texto_busqueda"_s, u"C++ & más"_s}, {u"page"_s, u"1"_s}},
                               .literalQuery = u"limit=20"_s}));
    QCOMPARE(_site->requests().size(), 1);
    QCOMPARE(_site->requests().first().rawQuery, QByteArray("texto_busqueda=C%2B%2B+%26+m%C3%A1s&page=1&limit=20"));
    QCOMPARE(_site->requests().first().queryValue(u"texto_busqueda"_s), u"C++ & más"_s);
}

// A row with present set to false expects no status at all. The version and status columns then
// only fill the row, as getStatus() does not compare them.
void TestApiFrame::getStatus_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("status");
    QTest::newRow("open") << ScriptedResponse::json(200, QByteArray(R"({"version":"1.4.0","status":1})")) << true
                          << u"1.4.0"_s << 1;
    // 2.9 becomes 2 and not 3: the fraction is cut off, not rounded. The missing version gives an
    // empty text without making the answer unusable.
    QTest::newRow("real status truncated")
        << ScriptedResponse::json(200, QByteArray(R"({"status":2.9})")) << true << QString() << 2;
    QTest::newRow("version only") << ScriptedResponse::json(200, QByteArray(R"({"version":"1.0.0"})")) << true
                                  << u"1.0.0"_s << 0;
    // A JSON null counts as an empty object, so the result is present with an empty version and
    // status 0, unlike the list further down, which gives no result.
    QTest::newRow("null body") << ScriptedResponse::json(200, QByteArray("null")) << true << QString() << 0;
    QTest::newRow("maintenance 503") << ScriptedResponse::error(503, "maintenance", "Down") << false << QString() << 0;
    QTest::newRow("201 is not 200") << ScriptedResponse::json(201, QByteArray(R"({"version":"1"})")) << false
                                    << QString() << 0;
    // A missing field gets a default, but one of the wrong type discards the whole answer.
    QTest::newRow("version not text") << ScriptedResponse::json(200, QByteArray(R"({"version":1})")) << false
                                      << QString() << 0;
    QTest::newRow("not json") << ScriptedResponse::raw(200, "<html>", "text/html") << false << QString() << 0;
    QTest::newRow("json list") << ScriptedResponse::json(200, QByteArray("[]")) << false << QString() << 0;
    QTest::newRow("hang") << ScriptedResponse::hang() << false << QString() << 0;
    QTest::newRow("reset") << ScriptedResponse::reset() << false << QString() << 0;
}

// The member's token is set on purpose: only then does the missing Authorization header at the end
// show that the status request is sent without it.
void TestApiFrame::getStatus()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(bool, present);
    QFETCH(QString, version);
    QFETCH(int, status);
    _state->setAuthToken(token);
    _site->route("GET", SiteDouble::apiPath(u"/status"), response);
    const std::optional<ReelmondeAppStatus> result = awaitTask(ReelmondeApi::getStatus());
    QCOMPARE(result.has_value(), present);
    if (present)
        QCOMPARE(*result, (ReelmondeAppStatus {version, status}));
    // Qt resends an idempotent request once after a reset.
    QVERIFY(!_site->requests().isEmpty());
    // first() needs a non-empty list, which the check above ensures. An exact count of 1 would be
    // wrong here because of the reset row.
    QVERIFY(!_site->requests().first().hasHeader("Authorization"));
}

// With the connection refused there is no answer to read, and the result is an empty optional, the
// same as for an unusable answer.
void TestApiFrame::getStatusOfUnreachableSite()
{
    AppConfig config = _state->config();
    config.siteOrigin = refusingOrigin();
    _state->setConfig(config);
    QCOMPARE(awaitTask(ReelmondeApi::getStatus()), std::nullopt);
}

// Rows cover how a refusal gets its message. A code the client knows decides the text; otherwise
// the HTTP status does, and a 200 without a valid success flag gets the generic text.
void TestApiFrame::callFaults_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("statusCode");
    S *s = S::current();
    // A QVariant that holds nullptr is not equal to the invalid QVariant that value() returns for
    // a missing key. Rows with it therefore require the code entry to be present and null.
    const QVariant none = QVariant::fromValue(nullptr);
    QTest::newRow("401 with code") << ScriptedResponse::error(401, "invalid_credentials", "Wrong")
                                   << QVariant(u"invalid_credentials"_s) << s->errorAuthInvalidCredentials() << 401;
    QTest::newRow("404 without code") << ScriptedResponse::json(404, QByteArray(R"({"success":false})")) << none
                                      << s->errorApiNotFound() << 404;
    QTest::newRow("409 blocked") << ScriptedResponse::error(409, "blocked", "Blocked") << QVariant(u"blocked"_s)
                                 << s->errorBlockedByThemInteraction() << 409;
    QTest::newRow("500 without code") << ScriptedResponse::json(500, QByteArray("{}")) << none << s->errorApiServer()
                                      << 500;
    // This code has no text of its own here, so the message falls back to the one for 5xx, while
    // the code itself is passed on unchanged.
    QTest::newRow("503 with code") << ScriptedResponse::error(503, "mycred_unavailable", "x")
                                   << QVariant(u"mycred_unavailable"_s) << s->errorApiServer() << 503;
    // Only the JSON boolean true is a success. The text "true" and, in the next row, the number 1
    // are refusals even with status 200.
    QTest::newRow("200 with success text")
        << ScriptedResponse::json(200, QByteArray(R"({"success":"true"})")) << none << s->errorApiGeneric() << 200;
    QTest::newRow("200 with success 1") << ScriptedResponse::json(200, QByteArray(R"({"success":1})")) << none
                                        << s->errorApiGeneric() << 200;
    // An empty body is read like an empty object: the answer counts as received and refused, not
    // as a lost connection.
    QTest::newRow("empty body 200") << ScriptedResponse::raw(200, {}) << none << s->errorApiGeneric() << 200;
    QTest::newRow("null body 500") << ScriptedResponse::json(500, QByteArray("null")) << none << s->errorApiServer()
                                   << 500;
}

// The three options add code, statusCode and data to the failure map; without them a refusal
// carries just success and errorMessage, as callShapes() shows.
void TestApiFrame::callFaults()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(QVariant, code);
    QFETCH(QString, message);
    QFETCH(int, statusCode);
    _state->setAuthToken(token);
    _site->route("POST", SiteDouble::apiPath(u"/op"), response);
    const QVariantMap result = awaitTask(ApiClient::call({.method = "POST", .path = u"/op"_s, .body = QByteArray("{}")},
                                                         {.withCode = true, .withStatusCode = true, .withData = true}));
    QCOMPARE(result.value(u"success"_s), QVariant(false));
    QCOMPARE(result.value(u"code"_s), code);
    QCOMPARE(result.value(u"errorMessage"_s).toString(), message);
    QCOMPARE(result.value(u"statusCode"_s), QVariant(statusCode));
    // The content of data differs from row to row, so only the key is checked here; fromHttp()
    // compares full data maps for its own function.
    QVERIFY(result.contains(u"data"_s));
    QCOMPARE(_site->requests().first().body, QByteArray("{}"));
}

// Everything that keeps the client from getting a JSON object it can read ends in the same result,
// network_error, whatever the HTTP status was. The HTML page sent with a 500 is such a case: it
// does not become a server error.
void TestApiFrame::callWithoutUsableAnswer()
{
    _state->setAuthToken(token);
    const S *s = S::current();
    // Past the answer limit, announced or only found once decompressed: a site that sends tens of megabytes.
    const QByteArray longText(ApiClient::maxAnswerBytes + 1024, 'x');
    const QByteArray longAnswer = R"({"success":true,"items":")" + longText + R"("})";
    // Qt sends "Accept-Encoding: gzip, deflate" and inflates the body itself; zlib's stream is "deflate".
    const QByteArray compressedAnswer = qCompress(longAnswer, 9).mid(4);
    // Answers without a usable body count as a lost connection.
    const QList<std::pair<const char *, ScriptedResponse>> cases {
        {"longer than the limit", ScriptedResponse::json(200, longAnswer)},
        {"longer than the limit once inflated",
         ScriptedResponse::raw(200, compressedAnswer, "application/json").withHeader("Content-Encoding", "deflate")},
        {"non-JSON body", ScriptedResponse::raw(500, "<html>oops</html>", "text/html")},
        {"JSON list", ScriptedResponse::json(200, QByteArray("[1]"))},
        {"malformed JSON", ScriptedResponse::json(200, QByteArray(R"({"success":tr)"))},
        {"code not a text", ScriptedResponse::json(400, QByteArray(R"({"code":5})"))},
        {"time-out", ScriptedResponse::hang()},
        {"reset", ScriptedResponse::reset()},
        {"closed", ScriptedResponse::close()},
    };
    // The loop replaces data rows, so each check passes the case name to QVERIFY2; without it a
    // failure would not say which answer caused it.
    for (const auto &[name, response] : cases) {
        _site->route("GET", SiteDouble::apiPath(u"/op"), response);
        // The 200 ms bound the time-out case. The payload shows that "items" is filled in on this
        // path as well, so a caller can read the list without first looking at the code.
        const QVariantMap result = awaitTask(
            ApiClient::call({.path = u"/op"_s, .timeout = 200ms}, {.failurePayload = {{u"items"_s, QVariantList()}}}));
        QVERIFY2(result.value(u"success"_s) == QVariant(false), name);
        QVERIFY2(result.value(u"code"_s) == QVariant(u"network_error"_s), name);
        QVERIFY2(result.value(u"errorMessage"_s) == QVariant(s->errorApiNetwork()), name);
        QVERIFY2(result.value(u"items"_s) == QVariant(QVariantList()), name);
        QVERIFY2(!result.contains(u"statusCode"_s), name);
    }

    // A refused connection comes last because it changes the configured origin, after which the
    // double can no longer be reached in this test.
    AppConfig config = _state->config();
    config.siteOrigin = refusingOrigin();
    _state->setConfig(config);
    QCOMPARE(awaitTask(ApiClient::call({.path = u"/op"_s})).value(u"code"_s), QVariant(u"network_error"_s));
}

// Shows that a list that is too long is cut, not refused: the result is still ok and holds as many
// entries as the reader's maximum.
void TestApiFrame::listReadersStopAtTheirMaximum()
{
    _state->setAuthToken(token);
    // 200,000 lists in 7 MB: within the answer limit, far past what a list reader keeps.
    QByteArray lists = R"({"success":true,"lists":[)";
    // The comma goes before every entry but the first, which keeps the JSON valid without having
    // to trim a trailing one.
    for (int id = 1; id <= 200'000; ++id)
        lists += (id > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(id)
            + R"(,"list_key":"k","name":"n"})";
    lists += "]}";
    // Guards the test's own premise. A body over the answer limit would end as a network error and
    // the list reader would never run.
    QVERIFY(lists.size() < ApiClient::maxAnswerBytes);
    _site->route("GET", SiteDouble::apiPath(u"/lists"), ScriptedResponse::json(200, lists));
    const ListsLoadResult result = awaitTask(ListasApi::getLists());
    QVERIFY(result.ok());
    QCOMPARE(result.lists.size(), jsonListMaxElements);
    // Ids count up from 1, so the last id kept equals the number kept only if the entries were
    // taken from the front without gaps.
    QCOMPARE(result.lists.constLast().id, int(jsonListMaxElements));
}

// Covers what call() does around the body: decoding its text, accepting further success statuses,
// letting a callback build the result, and turning a failing callback into an ordinary result.
void TestApiFrame::callShapes()
{
    _state->setAuthToken(token);
    // UTF-8 without a charset is read as UTF-8.
    _site->route(
        "GET", SiteDouble::apiPath(u"/utf8"),
        ScriptedResponse::raw(200, u"{\"success\":true,\"name\":\"Amélie 🎬\"}"_s.toUtf8(), "application/json"));
    QCOMPARE(awaitTask(ApiClient::call({.path = u"/utf8"_s})).value(u"name"_s), QVariant(u"Amélie 🎬"_s));
    // The byte E9 is "é" in ISO-8859-1 but not valid UTF-8 before an "l", so the name comes out
    // right only if the charset in the content type is used. The escape ends by itself, because
    // "l" is not a hexadecimal digit.
    _site->route("GET", SiteDouble::apiPath(u"/latin1"),
                 ScriptedResponse::raw(200, QByteArray("{\"success\":true,\"name\":\"Am\xE9lie\"}"),
                                       "application/json; charset=ISO-8859-1"));
    QCOMPARE(awaitTask(ApiClient::call({.path = u"/latin1"_s})).value(u"name"_s), QVariant(u"Amélie"_s));

    _site->route("POST", SiteDouble::apiPath(u"/created"),
                 ScriptedResponse::json(201, QByteArray(R"({"success":true,"id":9})")));
    // The callback replaces the plain copy of the body: the result holds just what it returns,
    // here the id and the success entry added by reelmondeApiOk().
    const QVariantMap created = awaitTask(ApiClient::call(
        {.method = "POST", .path = u"/created"_s}, {.successStatuses = {200, 201}}, [](const QJsonObject &body) {
            return reelmondeApiOk({{u"id"_s, body.value(u"id").toInt()}});
        }));
    QCOMPARE(created, (QVariantMap {{u"success"_s, true}, {u"id"_s, 9}}));

    _site->route("GET", SiteDouble::apiPath(u"/plain"), ScriptedResponse::error(403, "rest_forbidden", "no"));
    const QVariantMap plain = awaitTask(ApiClient::call({.path = u"/plain"_s}));
    // Without options a refusal shows neither code nor status. The keys come out in alphabetical
    // order because QVariantMap is sorted.
    QCOMPARE(plain.keys(), (QStringList {u"errorMessage"_s, u"success"_s}));
    QCOMPARE(plain.value(u"errorMessage"_s), QVariant(S::current()->errorApiForbidden()));

    _site->route("GET", SiteDouble::apiPath(u"/bad-record"),
                 ScriptedResponse::json(200, QByteArray(R"({"success":true,"user":{"id":"x"}})")));
    // The id is a text where the record needs a number, so building the user fails inside the
    // callback. call() does not let that failure through to the caller but reports it as an
    // unusable answer.
    const QVariantMap bad = awaitTask(ApiClient::call({.path = u"/bad-record"_s}, {}, [](const QJsonObject &body) {
        return reelmondeApiOk(
            {{u"user"_s, QVariant::fromValue(ReelmondeUser::fromJson(body.value(u"user").toObject()))}});
    }));
    QCOMPARE(bad.value(u"code"_s), QVariant(u"network_error"_s));
}

// Separates two stages of failure: sendOrThrow() throws when no answer arrives, but hands over an
// answer it got even if the body is not JSON. That body raises ApiException only when
// decodeObject() reads it.
void TestApiFrame::sendOrThrowRaisesWithoutAnswer()
{
    _site->route("POST", SiteDouble::apiPath(u"/auth/login"), ScriptedResponse::hang());
    QVERIFY_THROWS_EXCEPTION(
        ApiException,
        awaitTask(ApiClient::sendOrThrow(
            {.method = "POST", .path = u"/auth/login"_s, .tokenPolicy = TokenPolicy::None, .timeout = 150ms})));
    _site->route("POST", SiteDouble::apiPath(u"/auth/login"), ScriptedResponse::raw(200, "not json", "text/plain"));
    const ApiResponse response = awaitTask(
        ApiClient::sendOrThrow({.method = "POST", .path = u"/auth/login"_s, .tokenPolicy = TokenPolicy::None}));
    QCOMPARE(response.statusCode, 200);
    QVERIFY_THROWS_EXCEPTION(ApiException, ApiClient::decodeObject(response));
}

// Rows cover reelmondeApiFromHttp(), which differs from call() in that an unreadable body is not a
// network error: the status still picks the message.
void TestApiFrame::fromHttp_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QVariantMap>("expected");
    S *s = S::current();
    QTest::newRow("201 success copies body") << 201 << uR"({"success":true,"a":1,"b":"x"})"_s
                                             << QVariantMap {{u"success"_s, true}, {u"a"_s, 1}, {u"b"_s, u"x"_s}};
    // On failure the decoded body moves under "data" instead of being merged into the result, so
    // its own "success" cannot replace the real one.
    QTest::newRow("success as text") << 200 << uR"({"success":"true"})"_s
                                     << QVariantMap {{u"success"_s, false},
                                                     {u"code"_s, u"http_error"_s},
                                                     {u"errorMessage"_s, s->errorApiGeneric()},
                                                     {u"statusCode"_s, 200},
                                                     {u"data"_s, QVariantMap {{u"success"_s, u"true"_s}}}};
    // HTML gives an empty data map, and http_error stands in as the code because the body offers
    // none.
    QTest::newRow("500 html") << 500 << u"<html></html>"_s
                              << QVariantMap {{u"success"_s, false},
                                              {u"code"_s, u"http_error"_s},
                                              {u"errorMessage"_s, s->errorApiServer()},
                                              {u"statusCode"_s, 500},
                                              {u"data"_s, QVariantMap()}};
    QTest::newRow("409 blocked") << 409 << uR"({"code":"blocked"})"_s
                                 << QVariantMap {{u"success"_s, false},
                                                 {u"code"_s, u"blocked"_s},
                                                 {u"errorMessage"_s, s->errorBlockedByThemInteraction()},
                                                 {u"statusCode"_s, 409},
                                                 {u"data"_s, QVariantMap {{u"code"_s, u"blocked"_s}}}};
}

void TestApiFrame::fromHttp()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QVariantMap, expected);
    QCOMPARE(reelmondeApiFromHttp(status, body), expected);
}

// Covers the builders of result maps and the functions that read them back.
void TestApiFrame::resultHelpers()
{
    const QVariantMap missing = reelmondeApiFail(u"missing_token"_s);
    // No statusCode key appears when no status was given, which is why reelmondeApiStatusCode()
    // returns an empty optional for this map below, and not 0.
    QCOMPARE(missing.keys(), (QStringList {u"code"_s, u"errorMessage"_s, u"success"_s}));
    QCOMPARE(missing.value(u"errorMessage"_s), QVariant(u"Invalid session. Sign in again."_s));

    // The code "x" has no text of its own, so the message is picked by the status 404. The payload
    // entries end up beside the fixed keys.
    const QVariantMap notFound
        = reelmondeApiFail(u"x"_s, {.statusCode = 404, .payload = {{u"posts"_s, QVariantList()}}});
    QCOMPARE(notFound.value(u"statusCode"_s), QVariant(404));
    QCOMPARE(notFound.value(u"errorMessage"_s), QVariant(S::current()->errorApiNotFound()));
    QCOMPARE(notFound.value(u"posts"_s), QVariant(QVariantList()));
    QCOMPARE(reelmondeApiStatusCode(notFound), 404);
    QCOMPARE(reelmondeApiCode(notFound), u"x"_s);
    QCOMPARE(reelmondeApiStatusCode(missing), std::nullopt);

    // The given entries win over the default: a "success" among them replaces the true that
    // reelmondeApiOk() would set.
    QCOMPARE(reelmondeApiOk({{u"success"_s, false}, {u"n"_s, 1}}), (QVariantMap {{u"success"_s, false}, {u"n"_s, 1}}));
    QCOMPARE(reelmondeApiNetworkFail().value(u"errorMessage"_s),
             QVariant(u"Could not connect to the server. Check your connection or try again later."_s));
}

// hasErrorText tells an empty message from a missing one, because errorText() returns an empty
// string for both.
void TestApiFrame::resultView_data()
{
    QTest::addColumn<QVariantMap>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<bool>("hasErrorText");
    QTest::addColumn<QString>("code");

    QTest::newRow("ok") << reelmondeApiOk({{u"n"_s, 1}}) << true << QString() << false << QString();
    QTest::newRow("refused") << reelmondeApiFail(u"x"_s, {.errorMessage = u"No"_s}) << false << u"No"_s << true
                             << u"x"_s;
    // The message entry exists but is empty, so hasErrorText is true although errorText is empty.
    QTest::newRow("refused without a text") << reelmondeApiRefuse(QString()) << false << QString() << true << QString();
    // A null code gives an empty code in the view, and with neither a code nor a status to go by
    // the message is the bad request text.
    QTest::newRow("null code") << reelmondeApiFail(QVariant()) << false << S::current()->errorApiBadRequest() << true
                               << QString();
    // Only the boolean true is a success and only texts are texts: a body's look-alikes count for nothing.
    QTest::newRow("success as a text") << QVariantMap {{u"success"_s, u"true"_s}} << false << QString() << false
                                       << QString();
    QTest::newRow("success as a number") << QVariantMap {{u"success"_s, 1}} << false << QString() << false << QString();
    QTest::newRow("message and code as numbers")
        << QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, 5}, {u"code"_s, 7}} << false << QString() << false
        << QString();
    QTest::newRow("empty map") << QVariantMap() << false << QString() << false << QString();
}

// QTEST compares with the column of that name in the current row, so only the input needs a
// QFETCH.
void TestApiFrame::resultView()
{
    QFETCH(QVariantMap, result);
    const ApiResultView view(result);
    QTEST(view.ok(), "ok");
    QTEST(view.errorText(), "errorText");
    QTEST(view.hasErrorText(), "hasErrorText");
    QTEST(view.code(), "code");
}

// Most rows change one setting of the shape from its default and list the complete map expected,
// so a key too many fails just as a missing one does.
void TestApiFrame::answerShapes_data()
{
    QTest::addColumn<ApiAnswerShape>("shape");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariantMap>("expected");
    const S *s = S::current();
    const QVariant null = QVariant::fromValue(nullptr);
    const QString network = s->errorApiNetwork();
    // With this setting a body without a flag is a success and is copied as it is: no "success"
    // entry is added to it.
    QTest::newRow("success flag when present: absent") << ApiAnswerShape {.successFlag = SuccessFlag::TrueWhenPresent}
                                                       << 200 << QByteArray(R"({"n":1})") << QVariantMap {{u"n"_s, 1}};
    QTest::newRow("success flag when present: false")
        << ApiAnswerShape {.successFlag = SuccessFlag::TrueWhenPresent} << 200 << QByteArray(R"({"success":false})")
        << QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, s->errorApiGeneric()}};
    // The default reads null as an empty object; this setting makes it unusable, so the result has
    // the network code and text although the status is 200.
    QTest::newRow("null body unusable") << ApiAnswerShape {.body = AnswerBody::ObjectNotNull} << 200
                                        << QByteArray("null")
                                        << QVariantMap {{u"success"_s, false},
                                                        {u"code"_s, u"network_error"_s},
                                                        {u"errorMessage"_s, network}};
    // The list no longer counts as a lost connection but as an object without entries. It has no
    // success flag, so it is refused with the generic text for status 200.
    QTest::newRow("any JSON: a list is an empty refusal")
        << ApiAnswerShape {.body = AnswerBody::AnyJson} << 200 << QByteArray("[1]")
        << QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, s->errorApiGeneric()}};
    QTest::newRow("site message") << ApiAnswerShape {.refusalText = RefusalText::SiteMessage} << 404
                                  << QByteArray(R"({"code":"x","errorMessage":"Nope"})")
                                  << QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, u"Nope"_s}};
    // A message that is not a text is passed over, and the fallback is the fixed "Error", not the
    // text for 404.
    QTest::newRow("site message fallback")
        << ApiAnswerShape {.refusalText = RefusalText::SiteMessage} << 404 << QByteArray(R"({"message":5})")
        << QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, u"Error"_s}};
    // Both sources supply "page": failurePayload gives 0 and the refusal function reads 3 from the
    // body. The 3 wins because those entries are applied later, while "rows" stays as the payload
    // gave it.
    QTest::newRow("refusal entries after the payload")
        << ApiAnswerShape {.refusalEntries =
                               [](const QJsonObject &body) {
                                   return QVariantMap {{u"page"_s, body.value(u"page").toInt()}};
                               },
                           .failurePayload = {{u"page"_s, 0}, {u"rows"_s, QVariantList()}}}
        << 400 << QByteArray(R"({"page":3})")
        << QVariantMap {{u"success"_s, false},
                        {u"errorMessage"_s, s->errorApiBadRequest()},
                        {u"page"_s, 3},
                        {u"rows"_s, QVariantList()}};
    // The body holds no code, so codeWhenNone fills the entry. The next row leaves that setting
    // out and gets a null code under the same key.
    QTest::newRow("code when none") << ApiAnswerShape {.withCode = true, .codeWhenNone = u"http_error"_s} << 500
                                    << QByteArray("{}")
                                    << QVariantMap {{u"success"_s, false},
                                                    {u"code"_s, u"http_error"_s},
                                                    {u"errorMessage"_s, s->errorApiServer()}};
    QTest::newRow("code null") << ApiAnswerShape {.withCode = true} << 500 << QByteArray("{}")
                               << QVariantMap {{u"success"_s, false},
                                               {u"code"_s, null},
                                               {u"errorMessage"_s, s->errorApiServer()}};
    // The answer did arrive with status 200, yet the entry is null: once the body is unusable, the
    // status is not reported as if it belonged to a readable answer.
    QTest::newRow("unusable: own code, null status")
        << ApiAnswerShape {.unusableCode = u"client_network"_s, .unusableNullStatusCode = true} << 200
        << QByteArray("<html>")
        << QVariantMap {{u"success"_s, false},
                        {u"code"_s, u"client_network"_s},
                        {u"errorMessage"_s, network},
                        {u"statusCode"_s, null}};
    // With the code empty and the text switched off, neither key is written at all; they do not
    // appear with empty values.
    QTest::newRow("unusable: no code, no text")
        << ApiAnswerShape {.unusableCode = {}, .unusableText = UnusableText::None} << 200 << QByteArray("<html>")
        << QVariantMap {{u"success"_s, false}};
    QTest::newRow("unusable: failure text")
        << ApiAnswerShape {.unusableCode = {}, .unusableText = UnusableText::FailureText} << 200 << QByteArray("<html>")
        << QVariantMap {{u"success"_s, false}, {u"errorMessage"_s, u"the answer is not JSON"_s}};
    // The user-facing text stays the network one, while the exact reading error goes under the key
    // the shape names.
    QTest::newRow("unusable: detail key") << ApiAnswerShape {.unusableCode = {}, .unusableDetailKey = u"exception"_s}
                                          << 400 << QByteArray(R"({"code":5})")
                                          << QVariantMap {{u"success"_s, false},
                                                          {u"errorMessage"_s, network},
                                                          {u"exception"_s, uR"(JSON key "code" is not a text)"_s}};
}

// The frame's variations, on answers built in memory.
void TestApiFrame::answerShapes()
{
    QFETCH(ApiAnswerShape, shape);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QVariantMap, expected);
    ApiResponse response;
    response.answered = true;
    response.statusCode = status;
    response.body = body;
    // The empty third argument stands for no callback, so a successful body is copied as it is.
    QCOMPARE(ApiAnswer::shape(response, shape, {}), expected);

    // The second pass runs each row's shape on a response that never arrived, which must be a
    // failure whatever the row expected above. The message is checked only where the shape asks
    // for the failure's own text.
    ApiResponse lost;
    lost.timedOut = true;
    const QVariantMap lostResult = ApiAnswer::shape(lost, shape, {});
    QCOMPARE(lostResult.value(u"success"_s), QVariant(false));
    if (shape.unusableText == UnusableText::FailureText)
        QCOMPARE(lostResult.value(u"errorMessage"_s), QVariant(u"Timed out"_s));
}

// With throwWhenUnusable the failure reaches the caller as an exception, whose type tells the
// cause: JsonTypeError for a field of the wrong type, ApiException for a missing answer or a body
// that is not JSON.
void TestApiFrame::unusableAnswerThrowsWhenAsked()
{
    const ApiAnswerShape shape {.throwWhenUnusable = true};
    // A default response counts as not answered, so it needs no further setup.
    ApiResponse lost;
    QVERIFY_THROWS_EXCEPTION(ApiException, ApiAnswer::shape(lost, shape, {}));
    ApiResponse malformed;
    malformed.answered = true;
    malformed.statusCode = 400;
    malformed.body = R"({"code":5})";
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ApiAnswer::shape(malformed, shape, {}));
    malformed.body = "<html>";
    QVERIFY_THROWS_EXCEPTION(ApiException, ApiAnswer::shape(malformed, shape, {}));
}

// Rows show the order of choice: the member's language comes first if it is not blank, then the
// system locale. Either is cut to the bare language, so "pt-BR" gives "pt".
void TestApiFrame::guestLanguage_data()
{
    QTest::addColumn<QString>("authToken");
    QTest::addColumn<QString>("memberLanguage");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank member") << QString() << u"en"_s << u"es_ES"_s << u"en"_s;
    QTest::newRow("region dropped") << QString() << u"pt-BR"_s << u"de_DE"_s << u"pt"_s;
    QTest::newRow("platform locale") << QString() << QString() << u"es_ES"_s << u"es"_s;
    // The blank language is skipped, and the old code "iw" for Hebrew comes out as the current
    // "he".
    QTest::newRow("deprecated code canonical") << QString() << u" "_s << u"iw_IL"_s << u"he"_s;
    QTest::newRow("signed in") << token << u"fr"_s << u"es_ES"_s << QString();
}

void TestApiFrame::guestLanguage()
{
    QFETCH(QString, authToken);
    QFETCH(QString, memberLanguage);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    _state->setAuthToken(authToken);
    ReelmondeUser member;
    member.language = memberLanguage;
    _state->setCurrentUser(member);
    _state->setSystemLocale(QLocale(locale));
    const QueryItems query = ReelmondeApi::guestLanguageQueryParam();
    // An empty expected value means that no query item is sent, not an item with an empty
    // language. This is the signed-in case.
    if (expected.isEmpty())
        QVERIFY(query.isEmpty());
    else
        QCOMPARE(query, (QueryItems {{u"language"_s, expected}}));
}

// Input that cannot form a link gives an empty string, so a caller can test for that: a blank
// name, the id 0 or a blank path.
void TestApiFrame::publicLinks()
{
    // Outer spaces are trimmed, while the inner one becomes %20, as is usual in a path.
    QCOMPARE(ReelmondeApi::buildPublicProfileUrl(u"  ana maria "_s), u"https://app.example.org/user/ana%20maria"_s);
    // "/" and "?" are encoded, so the name stays one path segment and cannot start a query.
    QCOMPARE(ReelmondeApi::buildPublicProfileUrl(u"a/b?c"_s), u"https://app.example.org/user/a%2Fb%3Fc"_s);
    QCOMPARE(ReelmondeApi::buildPublicProfileUrl(u"   "_s), QString());
    QCOMPARE(ReelmondeApi::buildLibraryEntryPublicUrl(0), QString());
    QCOMPARE(ReelmondeApi::buildLibraryEntryPublicUrl(42), u"https://app.example.org/library/42"_s);
    // A filter with a blank value or a blank key is dropped, and when none is left the link has no
    // "?" either.
    QCOMPARE(ReelmondeApi::buildLibraryPublicUrl({{u"pais"_s, u" "_s}, {u" "_s, u"x"_s}}),
             u"https://app.example.org/library"_s);
    // In the query a space becomes "+", unlike the %20 in the profile path above.
    QCOMPARE(ReelmondeApi::buildLibraryPublicUrl({{u"texto"_s, u"C++ film"_s}, {u"year_min"_s, u"1960"_s}}),
             u"https://app.example.org/library?texto=C%2B%2B+film&year_min=1960"_s);
    QCOMPARE(ReelmondeApi::buildPublicAppUrl(u"  "_s), QString());
    QCOMPARE(ReelmondeApi::buildPublicAppUrl(u"faq"_s), u"https://app.example.org/faq"_s);
}

// Sends the token along every way a request can carry it, as header, query item and literal query,
// through a success, a refusal, a time-out and a reset, and then searches the log for it.
void TestApiFrame::tokenNeverLogged()
{
    // Turns on all levels of these categories, debug included, so that messages normally filtered
    // out are searched too.
    QLoggingCategory::setFilterRules(u"reelmonde.*=true"_s);
    capturedLog.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
    _state->setAuthToken(token);
    _site->route("GET", SiteDouble::apiPath(u"/ok"), ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
    _site->route("GET", SiteDouble::apiPath(u"/fail"), ScriptedResponse::error(401, "jwt_auth_invalid_token", "bad"));
    _site->route("GET", SiteDouble::apiPath(u"/hang"), ScriptedResponse::hang());
    _site->route("GET", SiteDouble::apiPath(u"/reset"), ScriptedResponse::reset());
    awaitTask(ApiClient::call({.path = u"/ok"_s, .query = {{u"nas_token"_s, token}}}));
    awaitTask(ApiClient::call({.path = u"/fail"_s}));
    awaitTask(ApiClient::call({.path = u"/hang"_s, .query = {{u"token"_s, token}}, .timeout = 150ms}));
    awaitTask(ApiClient::call({.path = u"/reset"_s, .literalQuery = u"access_token="_s + token}));
    // The handler and the filter rules are put back before the first check, because a failing
    // QVERIFY leaves the function at once and would otherwise keep them active for later code.
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules({});
    // At least 4 and not exactly 4, since Qt may send the request that was reset a second time.
    QVERIFY(_site->requests().size() >= 4);
    // Without this the loop below would also pass on an empty log and prove nothing.
    QVERIFY2(capturedLog.size() >= 4, qPrintable(capturedLog.join(u'\n')));
    for (const QString &line : std::as_const(capturedLog))
        QVERIFY2(!line.contains(token), qPrintable(line));
    // Shows that the parameters were logged with their value replaced, not just left out. All
    // three parameter names end in "token", so any of them can provide the match.
    QVERIFY(capturedLog.join(u'\n').contains(u"token=redacted"_s));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header; without it the class's meta-object code would not be compiled in.
REELMONDE_GUILESS_TEST_CASE(TestApiFrame)
#include "test_api_frame.moc"
