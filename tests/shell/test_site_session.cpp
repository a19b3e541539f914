/*
 * Runs the app session from end to end against a local double of the site and checks that
 * adopting, restoring and ending a sign-in keep the memory state, the token store, the cached
 * member and the site in step. Each test gets a new site, state, backend and session, built in
 * that order because each step relies on the one before: the configuration needs the site's
 * origin, and the session needs the backend. What outlives those objects, the stored token and the
 * cached member, is cleared by hand. Tests that need a real token first log in through the API.
 */
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "shell/app_session.h"
#include "shell/site_session_backend.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The session over its real stores and site: the secure store of a keychain service of the test's own,
// the preference store of a throwaway folder and the sample site.
class TestSiteSession : public QObject
{
    Q_OBJECT

    static inline const QString keychainService = u"ReelmondeSiteSessionTests"_s;

    // One folder for the whole run, shared by all tests, which is why init has to clear the cached
    // member.
    QTemporaryDir _dataDir;
    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<SiteSessionBackend> _backend;
    std::unique_ptr<AppSession> _session;

    // Makes a new storage object on each call. They all use the same service name, so the tests
    // and the backend see the same token.
    static ReelmondeSecureStorage storage() { return ReelmondeSecureStorage(keychainService); }
    // A missing token reads as an empty string, so a comparison with QString() means that nothing
    // is stored.
    static QString storedToken() { return awaitTask(storage().getToken()).value_or(QString()); }

    QString signInAtSite(const QString &login)
    {
        // The sample site's answers must be in place before the login request goes out. Without a
        // token in the reply the result is an empty string.
        _sample->install(*_site);
        const QVariantMap signedIn = awaitTask(ReelmondeApi::login(login, SampleSite::samplePassword.toString()));
        return signedIn.value(u"token"_s).toString();
    }

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        QVERIFY(_site->listen());
        _sample = std::make_unique<SampleSite>();
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        _backend = std::make_unique<SiteSessionBackend>(storage());
        _session = std::make_unique<AppSession>(_backend.get());
        // The secure store outlives the process, so a run that broke off may have left a token
        // behind.
        awaitTask(storage().removeToken());
        UserPreferences().clearCachedUser();
    }

    void cleanup()
    {
        awaitTask(storage().removeToken());
        // Torn down in the reverse order of init: the session holds a plain pointer to the
        // backend, so it has to go first.
        _session.reset();
        _backend.reset();
        _state.reset();
        _sample.reset();
        _site.reset();
    }

    void adoptKeepsAndRestoreFindsTheSignIn()
    {
        const QString token = signInAtSite(u"cinefilo"_s);
        QVERIFY(!token.isEmpty());
        ReelmondeUser member;
        member.id = 1;
        member.username = u"cinefilo"_s;
        awaitTask(_session->adopt(token, member, true));
        QCOMPARE(storedToken(), token);
        // The quotes belong to the searched text, so only the whole JSON string matches and not a
        // longer name that contains it.
        QVERIFY(UserPreferences().getCachedUserText().value_or(QString()).contains(u"\"cinefilo\""_s));

        // A later start: nothing in memory, the stored token checked at the site.
        _state->setAuthToken({});
        _state->setCurrentUser(ReelmondeUser());
        // Forgets the login and adopt traffic, so the count below covers restore alone.
        _site->clearRequests();
        QVERIFY(awaitTask(_session->restore()));
        QCOMPARE(_state->authToken(), token);
        QCOMPARE(_state->currentUser().username, u"cinefilo"_s);
        const QList<RecordedRequest> checks = _site->requestsTo(SiteDouble::apiPath(u"/auth/me"));
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.constFirst().header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    }

    // A member record of megabytes from the site stays whole in memory, but the cached member keeps each text
    // only up to its limit; storing the same member again writes nothing.
    void cachedMemberIsBounded()
    {
        const QString token = signInAtSite(u"cinefilo"_s);
        // Stored directly and not through adopt, so the cached member can only come from the
        // restore.
        awaitTask(storage().setToken(token));
        // 1 << 20 is 1,048,576 characters, far above each limit checked below.
        const QString huge(1 << 20, u'n');
        const QString avatar = u"https://img.test/"_s + huge;
        const QJsonObject member {{u"id"_s, 1},
                                  {u"username"_s, u"cinefilo"_s},
                                  {u"display_name"_s, huge},
                                  {u"description"_s, huge},
                                  {u"avatar_url"_s, avatar},
                                  {u"country"_s, huge},
                                  {u"language"_s, u"es"_s}};
        // This single answer stands in for the sample site's own reply to the next /auth/me
        // request.
        _site->routeOnce("GET", SiteDouble::apiPath(u"/auth/me"),
                         ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"user"_s, member}}));
        QVERIFY(awaitTask(_session->restore()));
        QCOMPARE(_state->currentUser().displayName, huge);

        const QString text = UserPreferences().getCachedUserText().value_or(QString());
        // The four cut texts add up to 256 + 4096 + 2048 + 64 = 6464 characters, which leaves 1728
        // of the 8192 for the keys and the short values.
        QVERIFY2(text.size() < 8 * 1024, qPrintable(QString::number(text.size())));
        const QJsonObject cached = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(cached.value(u"username"_s).toString(), u"cinefilo"_s);
        QCOMPARE(cached.value(u"language"_s).toString(), u"es"_s);
        QCOMPARE(cached.value(u"display_name"_s).toString(), huge.left(256));
        QCOMPARE(cached.value(u"description"_s).toString(), huge.left(4096));
        QCOMPARE(cached.value(u"avatar_url"_s).toString(), avatar.left(2048));
        QCOMPARE(cached.value(u"country"_s).toString(), huge.left(64));
        // The member in memory is still uncut, so this is false only if the cut form is what gets
        // compared with the store.
        QVERIFY(!UserPreferences().setCachedUser(_state->currentUser()));
        ReelmondeUser renamed = _state->currentUser();
        renamed.displayName = u"Cinéfilo"_s;
        QVERIFY(UserPreferences().setCachedUser(renamed));
    }

    // A cut never leaves half of a character outside the basic plane.
    void cachedMemberCutKeepsWholeCharacters()
    {
        ReelmondeUser member;
        // The emoji takes two UTF-16 units, 257 in all. A plain cut at 256 would keep its first
        // half, so the whole character has to go and 255 letters remain.
        member.username = QString(255, u'a') + u"🎬"_s;
        QCOMPARE(UserPreferences::userToJson(member).value(u"username"_s).toString(), QString(255, u'a'));
    }

    void signOutTellsTheSiteAndClearsEverything()
    {
        const QString token = signInAtSite(u"moviegoer"_s);
        ReelmondeUser member;
        member.username = u"moviegoer"_s;
        awaitTask(_session->adopt(token, member, true));
        _site->clearRequests();

        awaitTask(_session->signOut());
        const QList<RecordedRequest> logouts = _site->requestsTo(SiteDouble::apiPath(u"/auth/logout"));
        QCOMPARE(logouts.size(), 1);
        // The site must learn which sign-in ends, so the token has to be read for this request
        // before it is cleared.
        QCOMPARE(logouts.constFirst().header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
        QVERIFY(_state->authToken().isEmpty());
        QVERIFY(!_state->isSignedIn());
        QCOMPARE(storedToken(), QString());
        QVERIFY(!UserPreferences().getCachedUserText());
    }

    // With no token in memory there is nothing to tell the site, but the member and the stored
    // token must go all the same.
    void signOutWithoutTokenSendsNothing()
    {
        ReelmondeUser member;
        member.username = u"ana"_s;
        _state->setCurrentUser(member);
        awaitTask(storage().setToken(u"stored"_s));
        awaitTask(_session->signOut());
        QVERIFY(_site->requests().isEmpty());
        QVERIFY(!_state->isSignedIn());
        QCOMPARE(storedToken(), QString());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestSiteSession)
#include "test_site_session.moc"
