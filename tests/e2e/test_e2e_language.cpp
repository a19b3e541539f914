#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The language selector of the real client: the window follows it at once, the choice outlives a restart,
// and a signed-in member's choice reaches the site.
class TestE2eLanguage : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Opens the selector and picks `code` from its menu.
    static void choose(ClientProcess &client, const QString &code)
    {
        QCOMPARE(client.command(u"click languageSelector"_s), u"value languageSelector clicked enabled"_s);
        QVERIFY(client.waitForControl(u"languageOption_"_s + code));
        QCOMPARE(client.command(u"click languageOption_"_s + code),
                 u"value languageOption_"_s + code + u" clicked enabled"_s);
    }

    static QString shownLanguage(ClientProcess &client)
    {
        return client.command(u"read languageName text"_s).section(u' ', 3);
    }

    // The selector names the current language as the current catalogue does.
    static QString english() { return u"English"_s; }
    static QString arabic() { return u"\u0627\u0644\u0639\u0631\u0628\u064a\u0629"_s; }

    // The support button sits in the left corner of a left-to-right window and in the right one when the
    // window mirrors.
    static bool mirrored(ClientProcess &client)
    {
        const double x = client.command(u"read supportButton x"_s).section(u' ', 3).toDouble();
        const double width = client.command(u"read routerStack width"_s).section(u' ', 3).toDouble();
        return x > width / 2;
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void selectorSwitchesAndMirrorsAtOnceAndTheChoiceOutlivesARestart()
    {
        QTemporaryDir dataDir;
        {
            ClientProcess client(dataDir.path());
            client.start(_e2e->origin());
            QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/login"_s), 20000);
            QVERIFY(client.waitForControl(u"supportButton"_s));
            QCOMPARE(shownLanguage(client), english());
            QVERIFY(!mirrored(client));

            choose(client, u"ar"_s);
            QTRY_COMPARE(shownLanguage(client), arabic());
            QVERIFY(mirrored(client));
            // Signed out: the choice is the client's alone.
            QVERIFY(_e2e->site().requestsTo(SiteDouble::apiPath(u"/user/update")).isEmpty());
        }
        {
            ClientProcess restarted(dataDir.path());
            restarted.start(_e2e->origin());
            QTRY_VERIFY_WITH_TIMEOUT(restarted.routes().contains(u"/login"_s), 20000);
            QVERIFY(restarted.waitForControl(u"supportButton"_s));
            QCOMPARE(shownLanguage(restarted), arabic());
            QVERIFY(mirrored(restarted));

            choose(restarted, u"en"_s);
            QTRY_COMPARE(shownLanguage(restarted), english());
            QVERIFY(!mirrored(restarted));
        }
    }

    void signedInMembersChoiceReachesTheSite()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        // The home page has no language row; the general settings have one, to be edited.
        client.command(u"open openGeneralSettings"_s);
        QVERIFY(client.waitForControl(u"editButton"_s));
        client.command(u"click editButton"_s);
        QTRY_COMPARE(client.command(u"read cancelEditButton visible"_s), u"value cancelEditButton visible true"_s);

        choose(client, u"ar"_s);
        QTRY_COMPARE(shownLanguage(client), arabic());
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/user/update")).size(), 1, 10000);
        const RecordedRequest update = _e2e->site().requestsTo(SiteDouble::apiPath(u"/user/update")).constFirst();
        QVERIFY(update.body.contains("name=\"language\"\r\n\r\nar\r\n"));
        QVERIFY(update.header("Authorization").startsWith("Bearer sample-token-"));
        QCOMPARE(_e2e->world().sample.members.constFirst().language, u"ar"_s);
    }
};

REELMONDE_TEST_CASE(TestE2eLanguage)
#include "test_e2e_language.moc"
