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

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The session over its real stores and site: the secure store of a keychain service of the test's own,
// the preference store of a throwaway folder and the sample site.
class TestSiteSession : public QObject
{
    Q_OBJECT

    static inline const QString keychainService = u"ReelmondeSiteSessionTests"_s;

    QTemporaryDir _dataDir;
    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<SiteSessionBackend> _backend;
    std::unique_ptr<AppSession> _session;

    static ReelmondeSecureStorage storage() { return ReelmondeSecureStorage(keychainService); }
    static QString storedToken() { return awaitTask(storage().getToken()).value_or(QString()); }

    QString signInAtSite(const QString &login)
    {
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
        awaitTask(storage().removeToken());
        UserPreferences().clearCachedUser();
    }

    void cleanup()
    {
        awaitTask(storage().removeToken());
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
        QVERIFY(UserPreferences().getCachedUserText().value_or(QString()).contains(u"\"cinefilo\""_s));

        // A later start: nothing in memory, the stored token checked at the site.
        _state->setAuthToken({});
        _state->setCurrentUser(ReelmondeUser());
        _site->clearRequests();
        QVERIFY(awaitTask(_session->restore()));
        QCOMPARE(_state->authToken(), token);
        QCOMPARE(_state->currentUser().username, u"cinefilo"_s);
        const QList<RecordedRequest> checks = _site->requestsTo(SiteDouble::apiPath(u"/auth/me"));
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.constFirst().header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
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
        QCOMPARE(logouts.constFirst().header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
        QVERIFY(_state->authToken().isEmpty());
        QVERIFY(!_state->isSignedIn());
        QCOMPARE(storedToken(), QString());
        QVERIFY(!UserPreferences().getCachedUserText());
    }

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
