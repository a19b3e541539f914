/*
 * Drives a separate client process with text commands and compares its replies with what the site
 * and media server doubles hold in the test process. A new site is started before each test, since
 * the client needs its origin to start. Status labels are polled; the headings are read once,
 * after both servers' statuses have settled.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/sample_media_servers.h"
#include "doubles/site/sample_site.h"
#include "generated/s.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The real client signed in as a sample member opens "My content" and shows the sample media servers
// with what each one answers from this computer.
class TestE2eMediaServers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;

    // Polls a control's property until it reads `value`.
    static bool waitForValue(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        // The whole reply must match, as in "value mediaNasRefresh enabled true", so a hook-error
        // reply only means another try until the 15 seconds run out.
        const QString expected = u"value "_s + name + u' ' + property + u' ' + value;
        return waitFor([&] { return client.command(u"read "_s + name + u' ' + property) == expected; }, 15000);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    // The client is local to the test, so it is destroyed before its site.
    void cleanup() { _e2e.reset(); }

    void myContentShowsTheSampleServers()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        QCOMPARE(client.command(u"push Pages/Settings/media/MediaSettingsPage.qml {}"_s),
                 u"value push Pages/Settings/media/MediaSettingsPage.qml"_s);
        QVERIFY(client.waitForControl(u"mediaServerCard_srv-home"_s));
        QVERIFY(waitForValue(client, u"mediaServerCard_srv-home"_s, u"statusLabel"_s,
                             S::current()->mediaSettingsNasStatusAvailable()));
        QVERIFY(waitForValue(client, u"mediaServerCard_srv-friend"_s, u"statusLabel"_s,
                             S::current()->mediaSettingsServerErrorUnreachable()));
        // The name the home server reports replaces the site's.
        QCOMPARE(client.command(u"read mediaServerCard_srv-home heading"_s),
                 u"value mediaServerCard_srv-home heading Reelmonde NAS (living room)"_s);
        // An unreachable server reports no name, so the site's stays.
        QCOMPARE(client.command(u"read mediaServerCard_srv-friend heading"_s),
                 u"value mediaServerCard_srv-friend heading Ana's films"_s);
        QVERIFY(waitForValue(client, u"mediaNasRefresh"_s, u"enabled"_s, u"true"_s));
        // The label doesn't tell which address was asked; the double's record shows the LAN one
        // was.
        QVERIFY(!_e2e->world().mediaServers.home.requestsTo(MediaServerDouble::Address::Lan, u"/health").isEmpty());
        // An array is valid JSON but no object, so the push is refused.
        QCOMPARE(client.command(u"push Pages/Settings/media/MediaSettingsPage.qml [1]"_s),
                 u"hook-error push needs a QML file and a JSON object"_s);
    }
};

REELMONDE_TEST_CASE(TestE2eMediaServers)
#include "test_e2e_media_servers.moc"
