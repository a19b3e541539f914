/*
 * Runs the static ReelmondeApi calls against a local SiteDouble and checks both ends: the map,
 * user or exception the caller receives, and the request the double recorded. Before each test,
 * init starts a fresh double and builds an AppState whose siteOrigin points at it; the API calls
 * take no state argument, so that AppState has to exist while they run. A test scripts its route
 * first, awaits the call, then reads the last recorded request. Operations on the signed-in
 * account also need setAuthToken beforehand.
 */
#include "api/api_exception.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

// The sign-in and account operations against scripted answers of the site double.
class TestAuthApi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<AppState> _state;

    static QString path(QStringView operation) { return SiteDouble::apiPath(operation); }
    // Reads the newest request, so at least one must have been recorded: constLast on an empty
    // list is not allowed. A body that is not a JSON object comes back as an empty object, and the
    // key comparison then fails.
    QJsonObject sentJson() const { return QJsonDocument::fromJson(_site->requests().constLast().body).object(); }

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        // The double has to be listening before its origin is read for the configuration. If
        // listening fails, QVERIFY leaves init at once and Qt Test does not run the test function.
        QVERIFY(_site->listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        _state = std::make_unique<AppState>(config);
    }
    void cleanup()
    {
        // The state goes first because its configuration refers to the origin of the double.
        _state.reset();
        _site.reset();
    }

    // Both rows send the same body with "success":true, so only the status can make the
    // difference: 200 has to come out as a failure with the code "http_error", 201 as a success.
    void registerSucceedsOnlyWith201_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::newRow("200 is a failure") << 200 << false;
        QTest::newRow("201") << 201 << true;
    }

    void registerSucceedsOnlyWith201()
    {
        QFETCH(int, status);
        QFETCH(bool, success);
        _site->route("POST", path(u"/auth/register"),
                     ScriptedResponse::json(status, QByteArray(R"({"success":true,"token":"t","user":{}})")));
        // The display name is std::nullopt and the last field is left at its default, to show
        // below that unset optional values are not sent.
        const QVariantMap result
            = awaitTask(ReelmondeApi::registerUser({u"ana"_s, u"a@x.org"_s, u"pw"_s, false, std::nullopt, {}}));
        QCOMPARE(result.value(u"success"_s).toBool(), success);
        if (!success)
            QCOMPARE(result.value(u"code"_s).toString(), u"http_error"_s);
        const QJsonObject body = sentJson();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
        // whole list also catches a key that should have been left out, while a consent of false
        // must still be sent.
        QCOMPARE(body.keys(), (QStringList {u"email"_s, u"marketing_consent"_s, u"password"_s, u"username"_s}));
        QCOMPARE(body.value(u"marketing_consent"_s), QJsonValue(false));
    }

    void loginRefused()
    {
        _site->route("POST", path(u"/auth/login"),
                     ScriptedResponse::error(401, "invalid_credentials", "Wrong password"));
        const QVariantMap result = awaitTask(ReelmondeApi::login(u"ana"_s, u"bad"_s));
        QCOMPARE(result.value(u"success"_s), QVariant(false));
        QCOMPARE(result.value(u"code"_s).toString(), u"invalid_credentials"_s);
        QCOMPARE(result.value(u"statusCode"_s).toInt(), 401);
        // The message shown to the member is the localized text belonging to the error code, not
        // the "Wrong password" that the answer carried.
        QCOMPARE(result.value(u"errorMessage"_s).toString(), S::current()->errorAuthInvalidCredentials());
        QVERIFY(!_site->requests().constLast().hasHeader("Authorization"));
    }

    void forgotPasswordWithoutMessage()
    {
        _site->route("POST", path(u"/auth/forgot-password"),
                     ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
        // Compares the whole map: an answer without a message must not add an empty message entry.
        QCOMPARE(awaitTask(ReelmondeApi::forgotPassword(u"ana"_s)), (QVariantMap {{u"success"_s, true}}));
    }

    // Just one row yields a user: status 200 with an object under "user". A string in its place, a
    // refusal and a bare JSON null all have to end as an empty optional, not as an exception.
    void validateToken_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("member");
        QTest::newRow("member") << 200 << QByteArray(R"({"success":true,"user":{"id":3,"username":"ana"}})") << true;
        QTest::newRow("user not an object") << 200 << QByteArray(R"({"success":true,"user":"ana"})") << false;
        QTest::newRow("refused") << 401 << QByteArray(R"({"code":"jwt_auth_invalid_token"})") << false;
        QTest::newRow("null body") << 200 << QByteArray("null") << false;
    }

    void validateToken()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, member);
        _site->route("GET", path(u"/auth/me"), ScriptedResponse::json(status, body));
        const std::optional<ReelmondeUser> user = awaitTask(ReelmondeApi::validateToken(u"tok"_s));
        QCOMPARE(user.has_value(), member);
        // The token is the argument of the call; nothing was stored in the state. The header is
        // checked in every row, the refused one included.
        QCOMPARE(_site->requests().constLast().header("Authorization"), QByteArray("Bearer tok"));
    }

    void accountOperationsWithoutToken()
    {
        // No token is set after init. All four calls are awaited while the braced list is being
        // built, so every result is already there when the loop body first runs.
        for (const QVariantMap &result :
             {awaitTask(ReelmondeApi::deleteAccount(u"pw"_s)), awaitTask(ReelmondeApi::changePassword(u"a"_s, u"b"_s)),
              awaitTask(ReelmondeApi::updateUser({.email = u"a@x.org"_s})),
              awaitTask(ReelmondeApi::updateUserCover({.deleteCover = true}))}) {
            QCOMPARE(result.value(u"code"_s).toString(), u"missing_token"_s);
            QCOMPARE(result.value(u"errorMessage"_s).toString(), S::current()->errorApiSession());
        }
        // The missing token is noticed before anything is sent, so the double has recorded no
        // request.
        QVERIFY(_site->requests().isEmpty());
    }

    // The same undecodable 200 answer ends differently in the two operations: changePassword turns
    // it into a result with the code "network_error", deleteAccount lets an ApiException out.
    // Callers of deleteAccount therefore have to catch.
    void undecodableAnswers()
    {
        _state->setAuthToken(u"tok"_s);
        _site->route("POST", path(u"/auth/change-password"), ScriptedResponse::raw(200, "<html>", "text/html"));
        _site->route("POST", path(u"/auth/delete-account"), ScriptedResponse::raw(200, "<html>", "text/html"));
        const QVariantMap changed = awaitTask(ReelmondeApi::changePassword(u"a"_s, u"b"_s));
        QCOMPARE(changed.value(u"code"_s).toString(), u"network_error"_s);
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(ReelmondeApi::deleteAccount(u"pw"_s)));
    }

    void updateUserFields_data()
    {
        QTest::addColumn<std::optional<bool>>("consent");
        QTest::addColumn<QByteArray>("avatar");
        QTest::addColumn<QList<QByteArray>>("present");
        QTest::addColumn<QList<QByteArray>>("absent");
        // In a multipart body an empty line separates the headers of a part from its value, so
        // this text proves that the consent field itself holds "false".
        QTest::newRow("consent false, empty avatar")
            << std::optional<bool>(false) << QByteArray()
            << QList<QByteArray> {"name=\"user_email\"", "name=\"marketing_consent\"\r\n\r\nfalse"}
            << QList<QByteArray> {"name=\"avatar\""};
        QTest::newRow("no consent, avatar") << std::optional<bool>() << QByteArray("PNGDATA")
                                            << QList<QByteArray> {"name=\"avatar\"; filename=\"avatar.jpg\"", "PNGDATA"}
                                            << QList<QByteArray> {"marketing_consent"};
    }

    void updateUserFields()
    {
        QFETCH(std::optional<bool>, consent);
        QFETCH(QByteArray, avatar);
        QFETCH(QList<QByteArray>, present);
        QFETCH(QList<QByteArray>, absent);
        _state->setAuthToken(u"tok"_s);
        _site->route("POST", path(u"/user/update"),
                     ScriptedResponse::json(200, QByteArray(R"({"success":true,"user":{}})")));
        UpdateUserArgs args {.email = u"a@x.org"_s};
        args.marketingConsent = consent;
        // An empty column leaves avatarBytes unset, so the first row sends no avatar part.
        if (!avatar.isEmpty())
            args.avatarBytes = avatar;
        QCOMPARE(awaitTask(ReelmondeApi::updateUser(args)).value(u"success"_s), QVariant(true));
        // The reference points into the recorded requests, so no further request is made while it
        // is in use.
        const RecordedRequest &sent = _site->requests().constLast();
        for (const QByteArray &text : present)
            QVERIFY2(sent.body.contains(text), text.constData());
        for (const QByteArray &text : absent)
            QVERIFY2(!sent.body.contains(text), text.constData());
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    }

    void updateUserCover()
    {
        _state->setAuthToken(u"tok"_s);
        // With a token but neither bytes nor the delete flag, the call stops before sending. It
        // reports "missing_cover" with an empty errorMessage, so a caller has to go by the code.
        const QVariantMap missing = awaitTask(ReelmondeApi::updateUserCover({}));
        QCOMPARE(missing.value(u"code"_s).toString(), u"missing_cover"_s);
        QCOMPARE(missing.value(u"errorMessage"_s).toString(), QString());
        QVERIFY(_site->requests().isEmpty());

        _site->route("POST", path(u"/user/cover"), ScriptedResponse::json(200, QByteArray(R"({"success":true})")));
        // Both fields are set on purpose: deleteCover wins and the image bytes are not sent.
        awaitTask(ReelmondeApi::updateUserCover({.coverBytes = QByteArray("JPEG"), .deleteCover = true}));
        const RecordedRequest &sent = _site->requests().constLast();
        QVERIFY(sent.body.contains("name=\"delete_cover\""));
        QVERIFY(!sent.body.contains("JPEG"));
        // Unlike the profile update, the cover request carries no Accept header.
        QVERIFY(!sent.hasHeader("Accept"));
    }

    void sampleSiteRegistersAndRecognisesTheToken()
    {
        SampleSite sample;
        // Installs the routes of the sample site on the double, so this test scripts no answers
        // itself.
        sample.install(*_site);
        const QVariantMap registered = awaitTask(ReelmondeApi::registerUser(
            {u"nueva"_s, u"nueva@example.org"_s, SampleSite::samplePassword.toString(), true, u"Nueva"_s, u"es"_s}));
        QCOMPARE(registered.value(u"success"_s), QVariant(true));
        // Feeds the token from the registration back in, which ties the two answers together: the
        // user has to be the one just registered.
        const std::optional<ReelmondeUser> member
            = awaitTask(ReelmondeApi::validateToken(registered.value(u"token"_s).toString()));
        QVERIFY(member);
        QCOMPARE(member->username, u"nueva"_s);
        QCOMPARE(awaitTask(ReelmondeApi::forgotPassword(u"nueva"_s)).value(u"success"_s), QVariant(true));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestAuthApi)
#include "test_auth_api.moc"
