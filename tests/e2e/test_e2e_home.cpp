#include "client_process.h"

#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/sample_site.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The home page of the real client against the sample site: the sample member signs in and lands on it,
// then walks the wide layout's menus as a member would.
class TestE2eHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<AppState> _state;

    static QString read(ClientProcess &client, const QString &name, const QString &property)
    {
        return client.command(u"read "_s + name + u' ' + property).section(u' ', 3);
    }

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        QVERIFY(_site->listen());
        _sample = std::make_unique<SampleSite>();
        _sample->install(*_site);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        _state = std::make_unique<AppState>(config);
        awaitTask(ReelmondeSecureStorage().removeToken());
    }

    void cleanup()
    {
        awaitTask(ReelmondeSecureStorage().removeToken());
        _state.reset();
        _sample.reset();
        _site.reset();
    }

    void sampleMemberReachesHomeAndWalksTheMenus()
    {
        ClientProcess client;
        client.start(_site->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        // The window opens wide: the brand and the three menus, the feed in the body.
        QVERIFY(client.waitForControl(u"homePage"_s));
        QVERIFY(client.waitForControl(u"desktopSocialTrigger"_s));
        QVERIFY(client.waitForControl(u"homeFeed"_s));
        QCOMPARE(read(client, u"homeBrandName"_s, u"text"_s), u"Reelmonde"_s);

        // The Social trigger shows the members section, embedded.
        QCOMPARE(client.command(u"click desktopSocialTrigger"_s), u"value desktopSocialTrigger clicked enabled"_s);
        QVERIFY(client.waitForControl(u"embeddedPageName"_s));
        QCOMPARE(read(client, u"embeddedPageName"_s, u"text"_s), u"MembersListPage"_s);
        QCOMPARE(read(client, u"desktopSocialTrigger"_s, u"selected"_s), u"true"_s);

        // The brand brings the feed back.
        QCOMPARE(client.command(u"click homeDesktopBrand"_s), u"value homeDesktopBrand clicked enabled"_s);
        QVERIFY(client.waitForControl(u"homeFeed"_s));
        QCOMPARE(read(client, u"desktopSocialTrigger"_s, u"selected"_s), u"false"_s);
        QCOMPARE(client.routes().constLast(), u"/home"_s);
    }
};

QTEST_MAIN(TestE2eHome)
#include "test_e2e_home.moc"
