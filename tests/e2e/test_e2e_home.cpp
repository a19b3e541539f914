#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/recorded_request.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "support/test_deadline.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The home page of the real client against the sample site: the sample member signs in and lands on it,
// then walks the wide layout's menus as a member would.
class TestE2eHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup() { _e2e.reset(); }

    void sampleMemberReachesHomeAndWalksTheMenus()
    {
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

        // The window opens wide: the brand and the three menus, the feed in the body.
        QVERIFY(client.waitForControl(u"homePage"_s));
        QVERIFY(client.waitForControl(u"desktopSocialTrigger"_s));
        QVERIFY(client.waitForControl(u"homeFeed"_s));
        QCOMPARE(client.read(u"homeBrandName"_s, u"text"_s), u"Reelmonde"_s);

        // The Social trigger shows the members section, embedded.
        QCOMPARE(client.command(u"click desktopSocialTrigger"_s), u"value desktopSocialTrigger clicked enabled"_s);
        QVERIFY(client.waitForControl(u"membersListPage"_s));
        QCOMPARE(client.read(u"membersListPage"_s, u"embedded"_s), u"true"_s);
        QCOMPARE(client.read(u"desktopSocialTrigger"_s, u"selected"_s), u"true"_s);

        // The brand brings the feed back.
        QCOMPARE(client.command(u"click homeDesktopBrand"_s), u"value homeDesktopBrand clicked enabled"_s);
        QVERIFY(client.waitForControl(u"homeFeed"_s));
        QCOMPARE(client.read(u"desktopSocialTrigger"_s, u"selected"_s), u"false"_s);
        QCOMPARE(client.routes().constLast(), u"/home"_s);

        // The Tickets menu's "How it works" shows the page embedded, under the home page's own title.
        QVERIFY(client.chooseFromHoverMenu(u"desktopTicketsTrigger"_s, u"desktopTicketsEntry_9"_s));
        QVERIFY(client.waitForControl(u"ticketsSystemTab"_s));
        QCOMPARE(client.read(u"ticketsHowItWorksPage"_s, u"embedded"_s), u"true"_s);
        QVERIFY(!client.command(u"read ticketsHowItWorksAppBar visible"_s).startsWith(u"value"_s));
    }

    // The menu bar's Library and the narrow layout's Library tab open the real library page on the whole
    // catalogue; Series → Anime, chosen twice, asks for its filters each time.
    void libraryFromTheMenuBarAndTheNarrowTab()
    {
        const auto libraryQueries = [this] {
            QByteArrayList queries;
            for (const RecordedRequest &request : _e2e->site().requestsTo(SiteDouble::apiPath(u"/library")))
                queries.append(request.rawQuery);
            return queries;
        };
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(client.waitForControl(u"desktopLibraryTrigger"_s));
        QCOMPARE(client.command(u"click desktopLibraryTrigger"_s), u"value desktopLibraryTrigger clicked enabled"_s);
        QVERIFY(client.waitForControl(u"libraryPage"_s));
        QCOMPARE(client.read(u"libraryPage"_s, u"showAppBar"_s), u"false"_s);
        QTRY_COMPARE_WITH_TIMEOUT(libraryQueries(), (QByteArrayList {"page=1&per_page=64&orderby=date"}), 10000);
        QVERIFY(client.waitForControl(u"libraryTile"_s));

        for (int choice = 1; choice <= 2; ++choice) {
            // The pointer comes to the trigger from elsewhere, so that the menu opens on its arrival.
            client.command(u"hover homeAppBarActions"_s);
            QVERIFY(client.chooseFromHoverMenu(u"desktopLibraryTrigger"_s, u"desktopLibraryEntry_8"_s));
            QTRY_COMPARE_WITH_TIMEOUT(libraryQueries().size(), 1 + choice, 10000);
            QCOMPARE(libraryQueries().constLast(), "page=1&per_page=64&orderby=date&categoria=serie&estilos=anime");
            QVERIFY(client.waitForControl(u"libraryChip"_s));
        }

        QCOMPARE(client.command(u"resize 500 800"_s), u"value resize 500 800"_s);
        QVERIFY(client.waitForControl(u"bottomBarItem_1"_s));
        // The narrow layout keeps the library with its filters; tapping its selected tab shows the whole catalogue.
        QVERIFY(client.waitForControl(u"mobileLibrarySlot/libraryPage"_s));
        QTRY_COMPARE_WITH_TIMEOUT(libraryQueries().constLast(),
                                  "page=1&per_page=64&orderby=date&categoria=serie&estilos=anime", 10000);
        // The welcome snack bar stands over the bottom bar for its first seconds: a tap sends it away.
        if (client.command(u"click snackBar"_s).startsWith(u"value"_s))
            QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read snackBar visible"_s).startsWith(u"hook-error"_s), 5000);
        const qsizetype before = libraryQueries().size();
        QCOMPARE(client.command(u"click bottomBarItem_1"_s), u"value bottomBarItem_1 clicked enabled"_s);
        QTRY_COMPARE_WITH_TIMEOUT(libraryQueries().size(), before + 1, 10000);
        QCOMPARE(libraryQueries().constLast(), "page=1&per_page=64&orderby=date");
        QVERIFY(client.waitForControl(u"mobileLibrarySlot/libraryTile"_s));
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }

    // The feed of the sample member: the own card, the week's popular entries, the members online and a
    // badge counting the unread messages; logging out from the member panel reaches the sign-in page.
    void sampleMemberSeesTheFeedAndLogsOut()
    {
        _e2e->world().catalogue.addSampleActivity();
        _e2e->world().inbox.addSampleConversations();
        const int unread
            = int(std::count_if(_e2e->world().inbox.messages.cbegin(), _e2e->world().inbox.messages.cend(),
                                [](const auto &message) { return message.recipientId == 1 && !message.read; }));
        ClientProcess client;
        client.start(_e2e->origin());
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(client.waitForControl(u"homeProfileShortcutCard"_s));
        QCOMPARE(client.read(u"homeProfileShortcutName"_s, u"text"_s), u"Cinéfilo"_s);
        QVERIFY(client.waitForControl(u"homePopularCard"_s));
        QVERIFY(client.waitForControl(u"homeOnlineChip"_s));
        QVERIFY(client.waitForControl(u"homeMessagesButtonBadgeText"_s));
        QCOMPARE(client.read(u"homeMessagesButtonBadgeText"_s, u"text"_s), QString::number(unread));

        QVERIFY(client.command(u"click homeUserButton"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"homePanelLogout"_s));
        letTimePass(400);
        QVERIFY(client.command(u"click homePanelLogout"_s).startsWith(u"value"_s));
        QVERIFY(client.waitForControl(u"saveButton"_s));
        QVERIFY(client.command(u"click saveButton"_s).startsWith(u"value"_s));
        QTRY_COMPARE_WITH_TIMEOUT(client.routes().constLast(), u"/login"_s, 10000);
    }
};

REELMONDE_TEST_CASE(TestE2eHome)
#include "test_e2e_home.moc"
