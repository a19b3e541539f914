#include "client_process.h"

#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/sample_site.h"
#include "doubles/sample_site_catalogue.h"
#include "doubles/sample_site_community.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The private chat of the real client against the sample site: the sample member signs in, opens the
// conversation with member 2 as a deep link would, receives what member 2 posts through the double at the
// next poll, and answers from the page.
class TestE2eChat : public QObject
{
    Q_OBJECT

    std::unique_ptr<SiteDouble> _site;
    std::unique_ptr<SampleSite> _sample;
    std::unique_ptr<SampleSiteCommunity> _community;
    std::unique_ptr<SampleSiteCatalogue> _catalogue;
    std::unique_ptr<AppState> _state;

    static int shownCount(ClientProcess &client)
    {
        return client.command(u"read messageList count"_s).section(u' ', 3).toInt();
    }

private Q_SLOTS:
    void init()
    {
        _site = std::make_unique<SiteDouble>();
        QVERIFY(_site->listen());
        _sample = std::make_unique<SampleSite>();
        _community = std::make_unique<SampleSiteCommunity>(*_sample);
        _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
        _sample->install(*_site);
        _community->install(*_site);
        _catalogue->install(*_site);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site->origin();
        _state = std::make_unique<AppState>(config);
        awaitTask(ReelmondeSecureStorage().removeToken());
    }

    void cleanup()
    {
        awaitTask(ReelmondeSecureStorage().removeToken());
        _state.reset();
        _catalogue.reset();
        _community.reset();
        _sample.reset();
        _site.reset();
    }

    void aMessageArrivesByPollAndTheReplyReachesTheSite()
    {
        ClientProcess client;
        client.start(_site->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        QCOMPARE(client.command(u"go /chat/2"_s), u"value go /chat/2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/chat/2"_s), 10000);
        QVERIFY(client.waitForControl(u"messageList"_s));
        // The sample inbox: one message from member 2.
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(client), 1, 10000);
        QVERIFY(!_site->requestsTo(SiteDouble::apiPath(u"/is-blocked/2"_s)).isEmpty());

        // Member 2 writes; the page's next poll (every 5 s) brings it.
        _catalogue->messages.append({100,
                                     2,
                                     1,
                                     u"¿Y La jetée?"_s,
                                     false,
                                     QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                     {},
                                     {}});
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(client), 2, 15000);
        const QList<RecordedRequest> polls = _site->requestsTo(SiteDouble::apiPath(u"/messages"_s));
        QVERIFY(polls.constLast().hasQueryKey(u"after_created"_s));

        QCOMPARE(client.command(u"type messageField Vista ayer, preciosa."_s),
                 u"value messageField text Vista ayer, preciosa."_s);
        QCOMPARE(client.command(u"key messageField Return"_s), u"value messageField key Return"_s);
        QTRY_COMPARE_WITH_TIMEOUT(_catalogue->messages.constLast().text, u"Vista ayer, preciosa."_s, 10000);
        QCOMPARE(_catalogue->messages.constLast().senderId, 1);
        QCOMPARE(_catalogue->messages.constLast().recipientId, 2);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(client), 3, 10000);
        QCOMPARE(client.command(u"read messageField text"_s), u"value messageField text"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

QTEST_MAIN(TestE2eChat)
#include "test_e2e_chat.moc"
