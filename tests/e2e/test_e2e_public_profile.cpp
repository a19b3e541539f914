/*
 * Walks one member through another member's profile, a follow, a chat message and the creation of
 * a list, all in one client session. Clicks and typed text go in through the client's command
 * channel, and most results are checked in the sample site's own world, where a follow, a message
 * or a list appears once the server side has accepted it. The signed-in member has id 2, which the
 * expected follow, sender, paths and list owner rely on. Each step starts from the page the one
 * before left open.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The public profile of the real client against the sample site: moviegoer (rank "leyenda") opens another
// online member's chip on the home page, follows them, writes to them from the profile's message action and
// goes back home; then opens their own profile from the shortcut card, whose Stats and Lists tabs show the
// sample site's data, and creates a list there.
class TestE2ePublicProfile : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Answers read "value <control> <property> <text>", so everything from the fourth word on is
    // the text, spaces included: "value homeOnlineChipName@0 text Movie Goer" gives "Movie Goer".
    static QString value(ClientProcess &client, const QString &line) { return client.command(line).section(u' ', 3); }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void followWriteAndListFromTheProfiles()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"moviegoer"_s, SampleSite::samplePassword.toString()));
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/home"_s), 10000);

        // The online members: the first chip that is not moviegoer's own.
        QVERIFY(client.waitForControl(u"homeOnlineChip"_s));
        int chip = 0;
        QString other;
        // Looks at no more than six chips. The break leaves chip at the index to click, while 6
        // means that none qualified. Both the display name and the username are ruled out, as a
        // chip may show either.
        for (; chip < 6; ++chip) {
            other = value(client, u"read homeOnlineChipName@%1 text"_s.arg(chip));
            if (!other.isEmpty() && other != u"Movie Goer"_s && other != u"moviegoer"_s)
                break;
        }
        QVERIFY(chip < 6);
        QCOMPARE(client.command(u"click homeOnlineChip@%1"_s.arg(chip)).section(u' ', 2), u"clicked enabled"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().constLast().startsWith(u"/user/"_s), 10000);
        // The path starts with a slash, so field 0 is empty, field 1 is "user" and field 2 is the
        // username.
        const QString username = client.routes().constLast().section(u'/', 2);
        const SampleSite::Member *member = nullptr;
        for (const SampleSite::Member &candidate : _e2e->world().sample.members) {
            if (candidate.username == username)
                member = &candidate;
        }
        // Stops here when the route names nobody in the sample data, before the pointer is read.
        QVERIFY(member);
        const int memberId = member->id;
        // Id 2 is the signed-in member, so this confirms that the chip loop really skipped their
        // own chip.
        QVERIFY(memberId != 2);

        QVERIFY(client.waitForControl(u"followButton"_s));
        // The button can be present before it is enabled. The click's answer is not checked, so
        // the follow pair in the site's world, follower first, is the proof that it worked.
        QTRY_COMPARE_WITH_TIMEOUT(value(client, u"read followButton enabled"_s), u"true"_s, 10000);
        client.command(u"click followButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(_e2e->world().community.follows.contains({2, memberId}), 10000);

        QVERIFY(client.waitForControl(u"sendMessageAction"_s));
        client.command(u"click sendMessageAction"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().constLast() == u"/chat/%1"_s.arg(memberId), 10000);
        QVERIFY(client.waitForControl(u"messageField"_s));
        QCOMPARE(client.command(u"type messageField A Varda evening?"_s),
                 u"value messageField text A Varda evening?"_s);
        client.command(u"key messageField Return"_s);
        // The inbox may already hold messages, so the wait is for the newest one to carry this
        // text; sender and recipient are then read from that same message.
        QTRY_COMPARE_WITH_TIMEOUT(_e2e->world().inbox.messages.constLast().text, u"A Varda evening?"_s, 10000);
        QCOMPARE(_e2e->world().inbox.messages.constLast().senderId, 2);
        QCOMPARE(_e2e->world().inbox.messages.constLast().recipientId, memberId);

        // Back to the profile, then home.
        client.command(u"click appBarBack"_s);
        // Waiting for the profile between the two Back clicks keeps the second one from landing on
        // the chat page.
        QVERIFY(client.waitForControl(u"followButton"_s));
        client.command(u"click appBarBack"_s);
        QVERIFY(client.waitForControl(u"homeProfileShortcutCard"_s));

        client.command(u"click homeProfileShortcutCard"_s);
        QVERIFY(client.waitForControl(u"accountSettingsAction"_s));
        QVERIFY(client.routes().constLast() == u"/user/moviegoer"_s);
        client.command(u"click profileTab5"_s);
        QVERIFY(client.waitForControl(u"statsWatchMetrics"_s));
        QVERIFY(!_e2e->site().requestsTo(SiteDouble::apiPath(u"/user/2/watch-stats"_s)).isEmpty());

        client.command(u"click profileTab4"_s);
        QVERIFY(client.waitForControl(u"addListButton"_s));
        // One's own lists come from the member's list route.
        QVERIFY(!_e2e->site().requestsTo(SiteDouble::apiPath(u"/lists"_s)).isEmpty()
                || !_e2e->site().requestsTo(SiteDouble::apiPath(u"/user/2/lists"_s)).isEmpty());
        client.command(u"click addListButton"_s);
        QVERIFY(client.waitForControl(u"listNameField"_s));
        client.command(u"type listNameField Berlin nights"_s);
        client.command(u"click saveButton"_s);
        // Owner and name must match on the same list, because the catalogue keeps the lists in one
        // collection whoever owns them.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(_e2e->world().catalogue.lists.cbegin(), _e2e->world().catalogue.lists.cend(),
                        [](const auto &list) { return list.ownerId == 2 && list.name == u"Berlin nights"_s; }),
            10000);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2ePublicProfile)
#include "test_e2e_public_profile.moc"
