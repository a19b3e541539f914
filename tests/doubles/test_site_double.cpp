#include "api/api_client.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "doubles/sample_site.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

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

private:
    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<AppState> _state;
};

void TestSiteDouble::init()
{
    _site = std::make_unique<SiteDouble>();
    QVERIFY(_site->listen());
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = _site->origin();
    _network = std::make_unique<QNetworkAccessManager>();
    _state = std::make_unique<AppState>(config, _network.get());
}

void TestSiteDouble::cleanup()
{
    _state.reset();
    _network.reset();
    _site.reset();
}

void TestSiteDouble::oneShotAnswersComeFirst()
{
    const QString path = SiteDouble::apiPath(u"/x");
    _site->route("GET", path, ScriptedResponse::json(200, QByteArray(R"({"n":1})")));
    _site->routeOnce("GET", path, ScriptedResponse::json(503, QByteArray("{}")));
    QCOMPARE(awaitTask(ApiClient::send({.path = u"/x"_s, .tokenPolicy = TokenPolicy::None})).statusCode, 503);
    QCOMPARE(awaitTask(ApiClient::send({.path = u"/x"_s, .tokenPolicy = TokenPolicy::None})).statusCode, 200);
    const ApiResponse unmatched = awaitTask(ApiClient::send({.path = u"/nowhere"_s, .tokenPolicy = TokenPolicy::None}));
    QCOMPARE(unmatched.statusCode, 404);
    QVERIFY(unmatched.body.contains("rest_no_route"));
    QCOMPARE(unmatched.contentType, QByteArray("application/json; charset=UTF-8"));
}

void TestSiteDouble::patternsAndDelays()
{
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
    QVERIFY(timer.elapsed() >= 90);
    QCOMPARE(response.body, QByteArray(R"({"entry":"42"})"));
    QCOMPARE(_site->requests().first().body, QByteArray(R"({"rating":8.0})"));
    QCOMPARE(_site->requests().first().method, QByteArray("POST"));
}

void TestSiteDouble::sampleSiteSession()
{
    SampleSite sample;
    sample.install(*_site);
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
    const QVariantMap page
        = awaitTask(ApiClient::call({.path = u"/library"_s, .query = {{u"page"_s, u"2"_s}, {u"per_page"_s, u"3"_s}}}));
    QCOMPARE(page.value(u"posts"_s).toList().size(), 1);
    QCOMPARE(page.value(u"pagination"_s).toMap().value(u"total"_s), QVariant(4));
    QCOMPARE(awaitTask(ApiClient::call({.path = u"/library/103"_s})).value(u"entry"_s).toMap().value(u"title"_s),
             QVariant(u"Twin Peaks"_s));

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
    _state->setAuthToken(signedIn.value(u"token"_s).toString());

    QCOMPARE(awaitTask(ReelmondeApi::changePassword(u"wrong"_s, u"new-secret"_s)).value(u"success"_s), QVariant(false));
    QCOMPARE(awaitTask(ReelmondeApi::changePassword(samplePassword, u"new-secret"_s)).value(u"success"_s),
             QVariant(true));
    QCOMPARE(signIn(samplePassword).value(u"success"_s), QVariant(false));
    QCOMPARE(signIn(u"new-secret"_s).value(u"success"_s), QVariant(true));

    QCOMPARE(awaitTask(ReelmondeApi::deleteAccount(samplePassword)).value(u"success"_s), QVariant(false));
    QCOMPARE(awaitTask(ReelmondeApi::deleteAccount(u"new-secret"_s)).value(u"success"_s), QVariant(true));
    QCOMPARE(signIn(u"new-secret"_s).value(u"success"_s), QVariant(false));
}

QTEST_GUILESS_MAIN(TestSiteDouble)
#include "test_site_double.moc"
