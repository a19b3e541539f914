#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// The two inboxes of the real client against the sample site: from the home page the sample member opens the
// conversations, answers the newest one and comes back to a reloaded list and a refreshed badge; the bell
// opens the notifications, where marking all read clears the unread style.
class TestE2eInbox : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    qsizetype requestsTo(QStringView path) const { return _e2e->site().requestsTo(SiteDouble::apiPath(path)).size(); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void theEnvelopeAndTheBell()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(client.waitForControl(u"homeMessagesButton"_s));
        // Movie Goer's question waits unread, and one notification is new.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"homeMessagesButtonBadgeText"_s, u"text"_s), u"1"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"homeNotificationsButtonBadgeText"_s, u"text"_s), u"1"_s, 10000);

        QVERIFY(client.command(u"click homeMessagesButton"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/conversations"_s), 10000);
        QVERIFY(client.waitForControl(u"conversationList"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"conversationList"_s, u"count"_s), u"1"_s, 10000);
        QCOMPARE(client.read(u"conversationName"_s, u"text"_s), u"moviegoer"_s);

        // The conversation with member 2.
        QVERIFY(client.command(u"click conversationCard"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/chat/2"_s), 10000);
        QVERIFY(client.waitForControl(u"messageList"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"messageList"_s, u"count"_s), u"1"_s, 10000);
        QCOMPARE(client.command(u"type messageField Gern, bis bald!"_s), u"value messageField text Gern, bis bald!"_s);
        QCOMPARE(client.command(u"key messageField Return"_s), u"value messageField key Return"_s);
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->world().inbox.messages.constLast().text, u"Gern, bis bald!"_s, 10000);
        QCOMPARE(_e2e->world().inbox.messages.constLast().recipientId, 2);

        const qsizetype loads = requestsTo(u"/messages/conversations");
        QVERIFY(client.command(u"click appBarBack"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(u"/messages/conversations") > loads, 10000);
        const RecordedRequest reload
            = _e2e->site().requestsTo(SiteDouble::apiPath(u"/messages/conversations")).constLast();
        QCOMPARE(reload.queryValue(u"offset"_s), u"0"_s);
        // The reloaded list leads with the reply, with its read mark.
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"conversationLastMessage"_s, u"text"_s), u"Gern, bis bald!"_s, 10000);
        QCOMPARE(client.read(u"readMark"_s, u"visible"_s), u"true"_s);

        // Home again: the chat read member 2's message, so no conversation is left unread and the badge goes.
        const qsizetype counts = requestsTo(u"/messages/unread-count");
        QVERIFY(client.command(u"click appBarBack"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"homeMessagesButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(u"/messages/unread-count") > counts, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read homeMessagesButtonBadgeText text"_s).startsWith(u"hook-error"_s),
                                 10000);

        QVERIFY(client.command(u"click homeNotificationsButton"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"notificationList"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.read(u"notificationList"_s, u"count"_s), u"3"_s, 10000);
        QVERIFY(client.command(u"click notificationsMarkAll"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"saveButton"_s));
        QVERIFY(client.command(u"click saveButton"_s).startsWith(u"value"_s));
        const auto allRead = [this] {
            const auto &all = _e2e->world().inbox.notifications;
            return std::all_of(all.cbegin(), all.cend(), [](const auto &n) { return n.userId != 1 || n.read; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allRead(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read notificationsMarkAll visible"_s).startsWith(u"hook-error"_s),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!client.snacks().filter(u"All notifications marked as read"_s).isEmpty(), 10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eInbox)
#include "test_e2e_inbox.moc"
