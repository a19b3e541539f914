#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The private chat of the real client against the sample site: the sample member signs in, opens the
// conversation with member 2 as a deep link would, receives what member 2 posts through the double at the
// next poll, and answers from the page.
class TestE2eChat : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    static int shownCount(ClientProcess &client)
    {
        return client.command(u"read messageList count"_s).section(u' ', 3).toInt();
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void aMessageArrivesByPollAndTheReplyReachesTheSite()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        QCOMPARE(client.command(u"go /chat/2"_s), u"value go /chat/2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/chat/2"_s), 10000);
        QVERIFY(client.waitForControl(u"messageList"_s));
        // The sample inbox: one message from member 2.
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(client), 1, 10000);
        QVERIFY(!_e2e->site().requestsTo(SiteDouble::apiPath(u"/is-blocked/2"_s)).isEmpty());

        // Member 2 writes; the page's next poll (every 5 s) brings it.
        _e2e->world().inbox.messages.append({100,
                                             2,
                                             1,
                                             u"¿Y La jetée?"_s,
                                             false,
                                             QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                             {},
                                             {}});
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(client), 2, 15000);
        const QList<RecordedRequest> polls = _e2e->site().requestsTo(SiteDouble::apiPath(u"/messages"_s));
        QVERIFY(polls.constLast().hasQueryKey(u"after_created"_s));

        QCOMPARE(client.command(u"type messageField Vista ayer, preciosa."_s),
                 u"value messageField text Vista ayer, preciosa."_s);
        QCOMPARE(client.command(u"key messageField Return"_s), u"value messageField key Return"_s);
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->world().inbox.messages.constLast().text, u"Vista ayer, preciosa."_s, 10000);
        QCOMPARE(_e2e->world().inbox.messages.constLast().senderId, 1);
        QCOMPARE(_e2e->world().inbox.messages.constLast().recipientId, 2);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(client), 3, 10000);
        QCOMPARE(client.command(u"read messageField text"_s), u"value messageField text"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eChat)
#include "test_e2e_chat.moc"
