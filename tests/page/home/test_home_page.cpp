#include "cast/cast_service.h"
#include "doubles/fake_cast_engine.h"
#include "home_page_fixture.h"
#include "support/cast_behind_page.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"

#include "generated/s.h"
#include "shell/routing/home_page_table.h"
#include "widget/kit/ui_kit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickStyle>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Menu = DesktopHoverMenus::Menu;

namespace {

QStringList texts(const QList<QQuickItem *> &items)
{
    QStringList result;
    for (QQuickItem *item : items)
        result.append(item->property("text").toString());
    return result;
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private:
    // The page in the wide layout's body slot, or in a narrow tab's slot.
    static QQuickItem *slotPage(const HomePageFixture &page, const QString &slot)
    {
        QQuickItem *loader = page.item(slot);
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }

    // The type of a page, from its object name ("membersListPage" is a MembersListPage).
    static QString pageNameOf(const QQuickItem *page)
    {
        if (!page)
            return {};
        QString name = page->objectName();
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        return name;
    }

    // The raw queries of the library requests the page sent so far.
    static QByteArrayList libraryQueries(const HomePageFixture &page)
    {
        QByteArrayList queries;
        for (const RecordedRequest &request : page.site.requestsTo(SiteDouble::apiPath(u"/library")))
            queries.append(request.rawQuery);
        return queries;
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void layoutAtTheBoundary_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("800 is narrow") << 800 << false;
        QTest::newRow("801 is wide") << 801 << true;
    }
    void layoutAtTheBoundary()
    {
        QFETCH(int, width);
        QFETCH(bool, desktop);
        HomePageFixture page;
        QVERIFY(page.start(width));
        QCOMPARE(page.topPage()->objectName(), u"homePage"_s);
        QCOMPARE(page.item(u"homeBottomBar"_s) != nullptr, !desktop);
        QCOMPARE(page.item(u"homePager"_s) != nullptr, !desktop);
        QCOMPARE(page.item(u"homeMobileBrand"_s) != nullptr, !desktop);
        QCOMPARE(page.item(u"desktopSocialTrigger"_s) != nullptr, desktop);
        QCOMPARE(page.item(u"homeDesktopBrand"_s) != nullptr, desktop);
        QCOMPARE(page.item(u"homeAppBar"_s)->height(), 60);
        QVERIFY(page.item(u"homeFeed"_s));
        QCOMPARE(page.homeShell()->desktopSection(), 0);
        QCOMPARE(page.homeShell()->mobileTabIndex(), 0);
    }

    // A message never hides the narrow layout's bottom bar; the wide layout
    // has no bar and the message takes the window's bottom.
    void messagesStandAboveTheBottomBar_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 500;
        QTest::newRow("wide") << 1200;
    }
    void messagesStandAboveTheBottomBar()
    {
        QFETCH(int, width);
        HomePageFixture page;
        QVERIFY(page.start(width));
        UiKit::of(page.shell.engine.get())->snackBar()->showRegular(u"Welcome back"_s, 0);
        QTRY_VERIFY(page.item(u"snackBar"_s));
        QQuickItem *bar = page.item(u"snackBar"_s);
        QQuickItem *bottomBar = page.item(u"homeBottomBar"_s);
        const qreal limit = bottomBar ? bottomBar->mapToScene(QPointF(0, 0)).y() : page.shell.window()->height();
        QTRY_COMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), limit);
        // The short feed has nothing to scroll, and shows no bar even under the pointer at the window's edge.
        const QObject *feedBar = page.shell.window()->findChild<QObject *>(u"homeFeedScrollBar"_s);
        QVERIFY(feedBar);
        QCOMPARE(feedBar->property("policy").toInt(), int(Qt::ScrollBarAlwaysOff));
        page.saveScreenshot(u"home-message-%1"_s.arg(width));
    }

    // The window is resized across the line: the other layout opens on the matching place.
    void resizeCarriesTheSelection()
    {
        HomePageFixture page;
        QVERIFY(page.start(1200));
        page.homeShell()->goDesktopMain(8);
        QTRY_COMPARE(pageNameOf(slotPage(page, u"desktopSectionSlot"_s)), u"UserRankingPage"_s);
        QCOMPARE(page.item(u"homeSectionPanelTitle"_s)->property("text").toString(), u"Leaderboard"_s);
        page.resize(500);
        QTRY_VERIFY(page.item(u"homePager"_s));
        QTRY_COMPARE(propertyOf(page.item(u"homePager"_s), "currentIndex").toInt(), 2);
        QTRY_VERIFY(page.item(u"homeActivityTab"_s));
        page.resize(1200);
        QTRY_VERIFY(page.item(u"desktopSectionSlot"_s));
        QTRY_COMPARE(pageNameOf(slotPage(page, u"desktopSectionSlot"_s)), u"UserRankingPage"_s);
    }

    // A changed key gives a new page; an unchanged one keeps the page it has.
    void restartsByKey()
    {
        HomePageFixture page;
        QVERIFY(page.start(1200));
        page.click(page.item(u"desktopSocialTrigger"_s));
        QTRY_VERIFY(slotPage(page, u"desktopSectionSlot"_s));
        QPointer<QQuickItem> members = slotPage(page, u"desktopSectionSlot"_s);
        QCOMPARE(pageNameOf(members), u"MembersListPage"_s);
        QCOMPARE(members->property("embedded"), QVariant(true));
        QCOMPARE(members->property("initialUserScope").toString(), u"all"_s);

        // Opening and closing a menu changes no key.
        page.hover(page.item(u"desktopTicketsTrigger"_s));
        QTRY_VERIFY(page.item(u"desktopTicketsMenu"_s));
        page.homeShell()->menus()->closeAll();
        letTimePass(50);
        QCOMPARE(slotPage(page, u"desktopSectionSlot"_s), members.data());

        page.click(page.item(u"desktopSocialTrigger"_s));
        QTRY_VERIFY(!members);
        QPointer<QQuickItem> again = slotPage(page, u"desktopSectionSlot"_s);
        QVERIFY(again);
        QCOMPARE(pageNameOf(again), u"MembersListPage"_s);
        QCOMPARE(page.homeShell()->desktopBodyKey(), u"desk-3-1"_s);
    }

    // On the narrow layout the tabs keep their pages while the member moves between them; tapping the
    // selected Social tab restarts it.
    // A slot builds its page once for the key it starts with, afresh for every new key, and only in view.
    void embeddedSlotBuildsOncePerKey()
    {
        HomePageFixture page;
        QVERIFY(page.start());
        QQmlComponent component(page.shell.engine.get());
        component.setData(R"(import QtQuick
import Reelmonde.Pages.Home
Item {
    property int builds: 0
    property string key: "feed"
    property bool shown: true
    EmbeddedPageSlot {
        objectName: "slot"
        pageKey: parent.key
        inView: parent.shown
        pageComponent: Component { Item { Component.onCompleted: builds++ } }
    }
})",
                          QUrl());
        std::unique_ptr<QObject> host(component.create());
        QVERIFY2(host, qPrintable(component.errorString()));
        const auto builds = [&] { return host->property("builds").toInt(); };
        letTimePass(50);
        QCOMPARE(builds(), 1);
        host->setProperty("key", u"feed#2"_s);
        QTRY_COMPARE(builds(), 2);
        host->setProperty("shown", false);
        host->setProperty("key", u"feed#3"_s);
        letTimePass(50);
        QCOMPARE(builds(), 2);
        host->setProperty("shown", true);
        QTRY_COMPARE(builds(), 3);
        letTimePass(50);
        QCOMPARE(builds(), 3);
    }

    void narrowTabsKeepAndRestart()
    {
        HomePageFixture page;
        QVERIFY(page.start(500));
        page.click(page.item(u"bottomBarItem_2"_s));
        QTRY_COMPARE(page.homeShell()->mobileTabIndex(), 2);
        // The tab builds its page as it slides in.
        QTRY_VERIFY(slotPage(page, u"mobileActivitySlot"_s));
        QPointer<QQuickItem> social = slotPage(page, u"mobileActivitySlot"_s);
        page.click(page.item(u"bottomBarItem_3"_s));
        QTRY_COMPARE(page.homeShell()->mobileTabIndex(), 3);
        page.click(page.item(u"bottomBarItem_2"_s));
        QTRY_COMPARE(page.homeShell()->mobileTabIndex(), 2);
        QCOMPARE(slotPage(page, u"mobileActivitySlot"_s), social.data());
        letTimePass(300);
        page.click(page.item(u"bottomBarItem_2"_s));
        QTRY_VERIFY(!social);
        QVERIFY(slotPage(page, u"mobileActivitySlot"_s));
        QCOMPARE(page.homeShell()->activityKey(), u"act-1"_s);
    }

    // The pointer goes from the Social trigger into its menu and stays; it leaves, and the menu closes.
    // From one trigger straight to the next, the first menu closes at once.
    void hoverMenusWithThePointer()
    {
        HomePageFixture page;
        QVERIFY(page.start(1200));
        page.homeShell()->menus()->setCloseDelay(60ms);
        page.hover(page.item(u"desktopSocialTrigger"_s));
        QTRY_VERIFY(page.item(u"desktopSocialMenu"_s));
        QTRY_VERIFY(page.popupOpened(u"desktopSocialMenu"_s));
        page.hover(page.item(u"desktopSocialEntry_8"_s));
        letTimePass(150);
        QCOMPARE(page.homeShell()->menus()->openMenu(), Menu::Social);
        QTest::mouseMove(page.shell.window(), QPoint(600, 600));
        QTRY_COMPARE(page.homeShell()->menus()->openMenu(), Menu::None);
        QTRY_VERIFY(!page.item(u"desktopSocialMenu"_s));

        page.hover(page.item(u"desktopLibraryTrigger"_s));
        QTRY_COMPARE(page.homeShell()->menus()->openMenu(), Menu::Library);
        page.hover(page.item(u"desktopTicketsTrigger"_s));
        QCOMPARE(page.homeShell()->menus()->openMenu(), Menu::Tickets);
        QTRY_VERIFY(!page.item(u"desktopLibraryMenu"_s));
        QTRY_VERIFY(page.item(u"desktopTicketsMenu"_s));

        // Choosing an entry closes the menu and shows its section.
        page.click(page.item(u"desktopTicketsEntry_11"_s));
        QTRY_COMPARE(page.homeShell()->desktopSection(), 11);
        QCOMPARE(page.homeShell()->menus()->openMenu(), Menu::None);
        QVERIFY(page.item(u"desktopTicketsTrigger"_s)->property("selected").toBool());
        QVERIFY(!page.item(u"desktopSocialTrigger"_s)->property("selected").toBool());
    }

    // A click on an entry of a hover menu that lies over the feed's cards (the member's own card, the "For you"
    // posters) opens the entry's section and nothing under it: the home page stays the top page.
    void menuEntryOverCardsOpensOnlyItsSection_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("section");
        QTest::newRow("Social: latest ratings") << u"desktopSocialTrigger"_s << u"desktopSocialMenu"_s << 5;
        QTest::newRow("Social: statistics") << u"desktopSocialTrigger"_s << u"desktopSocialMenu"_s << 6;
        QTest::newRow("Social: members") << u"desktopSocialTrigger"_s << u"desktopSocialMenu"_s << 3;
        QTest::newRow("Tickets: history") << u"desktopTicketsTrigger"_s << u"desktopTicketsMenu"_s << 7;
    }
    void menuEntryOverCardsOpensOnlyItsSection()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, menu);
        QFETCH(int, section);
        HomePageFixture page;
        page.memberId = 2;
        QVERIFY(page.site.listen());
        QJsonArray cards;
        for (int id = 1; id <= 12; ++id) {
            const QJsonObject card {
                {u"id"_s, id}, {u"title"_s, u"Film %1"_s.arg(id)}, {u"content_type"_s, u"pelicula"_s}};
            cards.append(QJsonObject {{u"post_id"_s, id}, {u"entry_card"_s, card}});
        }
        page.site.route("GET", SiteDouble::apiPath(u"/user/recommendations"),
                        ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"data"_s, cards}}));
        QVERIFY(page.start(1200, 900));
        QTRY_VERIFY(page.item(u"homeForYouCard"_s));
        const QString entryName = (menu == u"desktopSocialMenu" ? u"desktopSocialEntry_"_s : u"desktopTicketsEntry_"_s)
            + QString::number(section);
        // A menu opens on hover; the pointer is moved over its trigger again until it shows.
        QVERIFY(waitFor(
            [&] {
                page.hover(page.item(trigger));
                return page.popupOpened(menu);
            },
            5000));
        QQuickItem *entry = page.item(entryName);
        QVERIFY(entry);
        // Something that takes a tap lies under the entry.
        const QPointF point = page.centre(entry);
        const auto under = [&page, point](const QString &name) {
            for (QQuickItem *card : page.items(name)) {
                if (card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).contains(point))
                    return true;
            }
            return false;
        };
        QVERIFY(under(u"homeForYouCard"_s) || under(u"homeProfileShortcutCard"_s));
        page.hover(entry);
        // A hand's click: the button is held a moment.
        QTest::mousePress(page.shell.window(), Qt::LeftButton, {}, page.centre(entry));
        letTimePass(120);
        QTest::mouseRelease(page.shell.window(), Qt::LeftButton, {}, page.centre(entry));
        HomeShell *shell = page.homeShell();
        QVERIFY(shell);
        QTRY_COMPARE(shell->desktopSection(), section);
        QCOMPARE(shell->menus()->openMenu(), Menu::None);
        letTimePass(300);
        QCOMPARE(page.topPage()->objectName(), u"homePage"_s);
        QCOMPARE(page.shell.router->location(), u"/home"_s);
    }

    // Every page the home page embeds or pushes is a page of the client, in the file named after its type.
    void everyPageRowNamesItsPage_data()
    {
        QTest::addColumn<int>("page");
        const QMetaEnum pages = QMetaEnum::fromType<HomePageTable::Page>();
        for (int i = 0; i < pages.keyCount(); ++i)
            QTest::newRow(pages.key(i)) << pages.value(i);
    }
    void everyPageRowNamesItsPage()
    {
        QFETCH(int, page);
        const auto row = HomePageTable::Page(page);
        const QUrl source = HomePageTable::embeddedPage(row).source;
        QCOMPARE(source.fileName(), HomePageTable::typeName(row) + u".qml"_s);
        QVERIFY2(QFile::exists(u':' + source.path()), qPrintable(source.toString()));
        QCOMPARE(HomePageTable::pushedPage(row).source, source);
    }

    // The menu bar's Library shows the real library page, without its own app bar, on the whole catalogue;
    // "Anime" under Series, chosen twice, restarts it on its filters each time under a new key.
    void libraryFromTheMenuBar()
    {
        HomePageFixture page;
        QVERIFY(page.start(1200));
        page.click(page.item(u"desktopLibraryTrigger"_s));
        QTRY_COMPARE(pageNameOf(slotPage(page, u"desktopSectionSlot"_s)), u"LibraryPage"_s);
        QPointer<QQuickItem> library = slotPage(page, u"desktopSectionSlot"_s);
        QCOMPARE(library->property("showAppBar"), QVariant(false));
        QVERIFY(!page.item(u"appBarTitle"_s));
        QTRY_COMPARE(libraryQueries(page), (QByteArrayList {"page=1&per_page=64&orderby=date"}));
        QVERIFY(page.item(u"desktopLibraryTrigger"_s)->property("selected").toBool());

        for (const QString &key : {u"categoria=serie&estilos=anime#2"_s, u"categoria=serie&estilos=anime#3"_s}) {
            // The pointer comes to the trigger from the body, as a member's would.
            QTest::mouseMove(page.shell.window(), QPoint(600, 600));
            QTRY_VERIFY(!page.item(u"desktopLibraryMenu"_s));
            page.hover(page.item(u"desktopLibraryTrigger"_s));
            QTRY_VERIFY(page.popupOpened(u"desktopLibraryMenu"_s));
            QCOMPARE(page.item(u"desktopLibraryEntry_8"_s)->property("label").toString(), u"Anime"_s);
            const qsizetype before = libraryQueries(page).size();
            page.click(page.item(u"desktopLibraryEntry_8"_s));
            QTRY_COMPARE(page.homeShell()->libraryKey(), key);
            QTRY_VERIFY(!library);
            QTRY_COMPARE(libraryQueries(page).size(), before + 1);
            QCOMPARE(libraryQueries(page).constLast(), "page=1&per_page=64&orderby=date&categoria=serie&estilos=anime");
            library = slotPage(page, u"desktopSectionSlot"_s);
            QCOMPARE(pageNameOf(library), u"LibraryPage"_s);
        }

        // Narrowed, the Library tab keeps the filters; a tap on the selected tab shows the whole catalogue.
        page.resize(500);
        QTRY_COMPARE(pageNameOf(slotPage(page, u"mobileLibrarySlot"_s)), u"LibraryPage"_s);
        QTRY_COMPARE(libraryQueries(page).size(), 4);
        QCOMPARE(libraryQueries(page).constLast(), "page=1&per_page=64&orderby=date&categoria=serie&estilos=anime");
        page.click(page.item(u"bottomBarItem_1"_s));
        QTRY_COMPARE(page.homeShell()->libraryKey(), u"lib-all#4"_s);
        QTRY_COMPARE(libraryQueries(page).size(), 5);
        QCOMPARE(libraryQueries(page).constLast(), "page=1&per_page=64&orderby=date");
    }

    // The narrow layout's Library tab builds the real library page when it slides in, not before; the
    // section stays across a change of layout.
    void libraryFromTheNarrowTab()
    {
        HomePageFixture page;
        QVERIFY(page.start(500));
        letTimePass(200);
        QVERIFY(!slotPage(page, u"mobileLibrarySlot"_s));
        QVERIFY(libraryQueries(page).isEmpty());
        page.click(page.item(u"bottomBarItem_1"_s));
        QTRY_COMPARE(page.homeShell()->mobileTabIndex(), 1);
        QTRY_COMPARE(pageNameOf(slotPage(page, u"mobileLibrarySlot"_s)), u"LibraryPage"_s);
        QTRY_COMPARE(libraryQueries(page), (QByteArrayList {"page=1&per_page=64&orderby=date"}));

        page.resize(1200);
        QTRY_COMPARE(page.homeShell()->desktopSection(), 1);
        QTRY_COMPARE(pageNameOf(slotPage(page, u"desktopSectionSlot"_s)), u"LibraryPage"_s);
        page.resize(500);
        QTRY_VERIFY(page.item(u"homePager"_s));
        QTRY_COMPARE(propertyOf(page.item(u"homePager"_s), "currentIndex").toInt(), 1);
        QTRY_COMPARE(pageNameOf(slotPage(page, u"mobileLibrarySlot"_s)), u"LibraryPage"_s);
    }

    // A long press on Library opens the shortcuts sheet; a tap on a row closes it and shows the library.
    void longPressOpensTheShortcuts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("opens");
        QTest::newRow("library") << u"bottomBarItem_1"_s << true;
        QTest::newRow("social") << u"bottomBarItem_2"_s << false;
    }
    void longPressOpensTheShortcuts()
    {
        QFETCH(QString, item);
        QFETCH(bool, opens);
        HomePageFixture page;
        QVERIFY(page.start(500));
        const QPoint at = page.centre(page.item(item));
        QTest::mousePress(page.shell.window(), Qt::LeftButton, {}, at);
        letTimePass(1000);
        QTest::mouseRelease(page.shell.window(), Qt::LeftButton, {}, at);
        if (!opens) {
            letTimePass(100);
            QVERIFY(!page.item(u"sheetPanel"_s));
            return;
        }
        QTRY_VERIFY(page.item(u"libraryShortcutTile_5"_s));
        QCOMPARE(page.item(u"sheetTitle"_s)->property("text").toString(), u"Library"_s);
        page.click(page.item(u"libraryShortcutTile_5"_s));
        QTRY_VERIFY(!page.item(u"sheetPanel"_s));
        QTRY_COMPARE(page.homeShell()->mobileTabIndex(), 1);
        QCOMPARE(page.homeShell()->libraryKey(), u"categoria=serie#1"_s);
        QTRY_COMPARE(propertyOf(page.item(u"homePager"_s), "currentIndex").toInt(), 1);
    }

    void activityTabForm_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fills");
        QTest::newRow("599 shares the height") << 599 << true;
        QTest::newRow("600 scrolls") << 600 << false;
    }
    void activityTabForm()
    {
        QFETCH(int, width);
        QFETCH(bool, fills);
        HomePageFixture page;
        QVERIFY(page.start(width));
        page.click(page.item(u"bottomBarItem_2"_s));
        QTRY_VERIFY(page.item(u"homeActivityTab"_s));
        QCOMPARE(page.item(u"activityFillColumn"_s) != nullptr, fills);
        QCOMPARE(page.item(u"activityScrollColumn"_s) != nullptr, !fills);
        // The Social tab's own cards (the Tickets tab beside it has cards too).
        QQuickItem *tab = page.item(u"homeActivityTab"_s);
        QList<QQuickItem *> cards;
        for (QQuickItem *title : page.items(u"cardTitle"_s)) {
            if (tab->isAncestorOf(title))
                cards.append(title);
        }
        const QStringList titles = texts(cards);
        QCOMPARE(
            titles,
            (QStringList {u"Members"_s, u"Latest ratings"_s, u"Latest reviews"_s, u"Leaderboard"_s, u"Statistics"_s}));
        QVERIFY(page.item(u"activityCard_members"_s)->width() <= 520);
    }

    // The narrow layout's Tickets tab is the tickets menu; its entries open their pages on top of the home page.
    void ticketsTabShowsTheMenu()
    {
        HomePageFixture page;
        QVERIFY(page.start(500));
        page.click(page.item(u"bottomBarItem_3"_s));
        QTRY_VERIFY(page.item(u"ticketsPage"_s));
        QQuickItem *menu = page.item(u"ticketsPage"_s);
        QCOMPARE(menu->property("embedded").toBool(), true);
        QVERIFY(page.item(u"ticketsMenuFillColumn"_s));
        QTRY_VERIFY(page.item(u"ticketsMenuHowItWorks"_s));
        // Once the pager has slid to the tab.
        QTRY_VERIFY(std::abs(page.item(u"ticketsMenuHowItWorks"_s)->mapToScene(QPointF(0, 0)).x() - 8) < 1);
        page.click(page.item(u"ticketsMenuHowItWorks"_s));
        QTRY_COMPARE(pageNameOf(page.topPage()), u"TicketsHowItWorksPage"_s);
        QCOMPARE(page.topPage()->property("embedded").toBool(), false);
    }

    // Each card opens its page on top of the home page, not embedded; back returns to the Social tab.
    void activityCardsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("members") << u"activityCard_members"_s << u"MembersListPage"_s;
        QTest::newRow("ratings") << u"activityCard_ratings"_s << u"MembersCommunityRatingsPage"_s;
        QTest::newRow("reviews") << u"activityCard_reviews"_s << u"MembersCommunityReviewsPage"_s;
        QTest::newRow("ranking") << u"activityCard_ranking"_s << u"UserRankingPage"_s;
        QTest::newRow("statistics") << u"activityCard_stats"_s << u"CommunityStatsPage"_s;
    }
    void activityCardsOpenTheirPages()
    {
        QFETCH(QString, card);
        QFETCH(QString, pageName);
        HomePageFixture page;
        QVERIFY(page.start(500));
        page.click(page.item(u"bottomBarItem_2"_s));
        // The pager builds the tab beside the shown one and slides it in: the card is clicked once it stands
        // in the window.
        QTRY_VERIFY(page.item(card) && page.inWindow(page.item(card)));
        page.click(page.item(card));
        QTRY_COMPARE(page.shell.router->pages().size(), 2);
        QVERIFY(page.settled());
        QCOMPARE(pageNameOf(page.topPage()), pageName);
        QCOMPARE(page.topPage()->property("embedded"), QVariant(false));
        page.shell.navigation->popOrGoHome();
        QTRY_COMPARE(page.shell.router->pages().size(), 1);
        QVERIFY(page.settled());
        QCOMPARE(page.homeShell()->mobileTabIndex(), 2);
        QVERIFY(page.item(u"homeActivityTab"_s));
    }

    // A back request with nothing to go back to asks first: Alt+Left, the mouse's Back button, or the
    // kit's back action.
    void backAsksBeforeClosing_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Alt+Left, cancelled") << u"keys"_s << false;
        QTest::newRow("mouse Back, confirmed") << u"mouse"_s << true;
        QTest::newRow("back action, confirmed") << u"action"_s << true;
    }
    void backAsksBeforeClosing()
    {
        QFETCH(QString, request);
        QFETCH(bool, confirm);
        HomePageFixture page;
        QVERIFY(page.start(1200));
        if (request == u"keys") {
            // Keys go to the focused window only, as on any desktop.
            page.shell.window()->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(page.shell.window(), scaledMs(5000)));
            QTest::keyClick(page.shell.window(), Qt::Key_Left, Qt::AltModifier);
        } else if (request == u"mouse") {
            QTest::mouseClick(page.shell.window(), Qt::BackButton, {}, QPoint(600, 400));
        } else {
            page.shell.navigation->popOrGoHome();
        }
        QTRY_VERIFY(page.item(u"kitDialog"_s));
        QCOMPARE(texts(page.items(u"dialogMessage"_s)),
                 QStringList {u"Are you sure you want to exit the application?"_s});
        page.click(page.item(confirm ? u"saveButton"_s : u"cancelButton"_s));
        QTRY_VERIFY(!page.item(u"kitDialog"_s));
        QCOMPARE(page.quitCalls, confirm ? 1 : 0);
        QCOMPARE(page.shell.router->locations(), QStringList {u"/home"_s});
        QCOMPARE(page.topPage()->objectName(), u"homePage"_s);
    }

    // While a cast runs behind the page the narrow bar shows the playing-on-TV banner in the brand's place and
    // the wide bar the indicator among its actions; both open the cast remote. Without a cast neither shows.
    void castIndicatorsWhileACastRuns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("without");
        for (bool dark : {true, false}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("500-%s", theme) << 500 << dark << u"castHomeBanner"_s << u"homeMobileBrand"_s;
            QTest::addRow("1200-%s", theme) << 1200 << dark << u"castDesktopIndicator"_s << QString();
        }
    }
    void castIndicatorsWhileACastRuns()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QFETCH(QString, indicator);
        QFETCH(QString, without);
        FakeCastEngine fake;
        fake.dlnaDevices = {FakeCastEngine::device(u"tv-1"_s, u"Living room TV"_s, cast_engine::CastProtocol::Dlna)};
        CastService service(fake.setup());
        HomePageFixture page;
        page.shell.beforeLoad = [&service](QQmlApplicationEngine &engine) { CastService::attach(&engine, &service); };
        QVERIFY(page.start(width, 800, dark));
        service.setWindow(page.shell.window());
        QVERIFY(!page.item(indicator));
        if (!without.isEmpty())
            QVERIFY(page.item(without));

        castBehindThePage(service, CastDevice(fake.dlnaDevices.first()), u"Sample (2024)"_s);
        QTRY_VERIFY(page.item(indicator));
        if (!without.isEmpty())
            QVERIFY(!page.item(without));
        page.saveScreenshot(u"home-cast-"_s + QString::fromLatin1(QTest::currentDataTag()));
        page.click(page.item(indicator));
        QTRY_VERIFY(page.item(u"castRemoteDisconnect"_s));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (bool dark : {true, false}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("home-500-%s", theme) << u"home"_s << 500 << dark;
            QTest::addRow("social-500-%s", theme) << u"social"_s << 500 << dark;
            QTest::addRow("shortcuts-500-%s", theme) << u"shortcuts"_s << 500 << dark;
            QTest::addRow("home-1200-%s", theme) << u"home"_s << 1200 << dark;
            QTest::addRow("social-menu-1200-%s", theme) << u"social-menu"_s << 1200 << dark;
            QTest::addRow("library-menu-1200-%s", theme) << u"library-menu"_s << 1200 << dark;
            QTest::addRow("social-700-%s", theme) << u"social"_s << 700 << dark;
            QTest::addRow("section-1200-%s", theme) << u"section"_s << 1200 << dark;
        }
    }
    void screenshots()
    {
        QFETCH(QString, view);
        QFETCH(int, width);
        QFETCH(bool, dark);
        HomePageFixture page;
        QVERIFY(page.start(width, 800, dark));
        bool moveAway = true;
        if (view == u"social") {
            page.click(page.item(u"bottomBarItem_2"_s));
            QTRY_VERIFY(page.item(u"homeActivityTab"_s));
        } else if (view == u"shortcuts") {
            page.homeShell()->bottomBarLongPressed(width * 0.375, width, false);
            QTRY_VERIFY(page.item(u"libraryShortcutTile_11"_s));
        } else if (view == u"social-menu") {
            page.homeShell()->goDesktopMain(5);
            page.hover(page.item(u"desktopSocialTrigger"_s));
            QTRY_VERIFY(page.popupOpened(u"desktopSocialMenu"_s));
            page.hover(page.item(u"desktopSocialEntry_6"_s));
            moveAway = false;
        } else if (view == u"library-menu") {
            page.hover(page.item(u"desktopLibraryTrigger"_s));
            QTRY_VERIFY(page.popupOpened(u"desktopLibraryMenu"_s));
            page.hover(page.item(u"desktopLibraryEntry_3"_s));
            moveAway = false;
        } else if (view == u"section") {
            page.homeShell()->goDesktopMain(11);
            QTRY_VERIFY(page.item(u"homeSectionPanelTitle"_s));
        }
        page.saveScreenshot(u"home-"_s + QString::fromLatin1(QTest::currentDataTag()), moveAway);
        // A menu shot shows its menu open.
        if (view.endsWith(u"-menu"))
            QVERIFY(page.homeShell()->menus()->openMenu() != Menu::None);
    }

    // The popular chooser shows its period in the language chosen while the page is open, on its face and
    // in its menu, without the page being built again.
    void periodLabelFollowsALanguageSwitch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("today");
        QTest::newRow("sv") << u"sv"_s << u"Senaste 7 dagarna"_s << u"I dag"_s;
        QTest::newRow("tr") << u"tr"_s << u"Son 7 gün"_s << u"Bugün"_s;
        QTest::newRow("uk") << u"uk"_s << u"Останні 7 днів"_s << u"Сьогодні"_s;
        QTest::newRow("zh") << u"zh"_s << u"最近7天"_s << u"今天"_s;
    }
    void periodLabelFollowsALanguageSwitch()
    {
        QFETCH(QString, language);
        QFETCH(QString, week);
        QFETCH(QString, today);
        HomePageFixture page;
        QVERIFY(page.start(1200));
        QQuickItem *chooser = page.item(u"homePopularPeriodChooser"_s);
        QVERIFY(chooser);
        const QPointer<QQuickItem> face = chooser->findChild<QQuickItem *>(u"sortLabel"_s);
        QVERIFY(face);
        QCOMPARE(face->property("text").toString(), u"Last 7 days"_s);

        page.shell.language->changeLanguage(language);
        QTRY_COMPARE(S::current()->localeName(), language);
        QTRY_COMPARE(face->property("text").toString(), week);
        QCOMPARE(page.item(u"homePopularPeriodChooser"_s), chooser);
        page.click(chooser);
        QTRY_VERIFY(page.item(u"sortOption_today"_s));
        QCOMPARE(page.item(u"sortOption_today"_s)->property("text").toString(), today);
        QCOMPARE(page.item(u"sortOption_week7"_s)->property("text").toString(), week);
        page.saveScreenshot(u"home-period-menu-"_s + language);
    }

    // Right to left: the bar and the menus mirror.
    void rightToLeftScreenshots_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("500") << 500;
        QTest::newRow("1200") << 1200;
    }
    void rightToLeftScreenshots()
    {
        QFETCH(int, width);
        HomePageFixture page;
        QVERIFY(page.start(width));
        page.shell.language->changeLanguage(u"ar"_s);
        QTRY_VERIFY(page.shell.language->rightToLeft());
        if (width < 800) {
            // Home stands rightmost and Library second from the right; a long press there opens the shortcuts.
            QTRY_VERIFY(page.centre(page.item(u"bottomBarItem_0"_s)).x() > width * 3 / 4);
            QVERIFY(page.centre(page.item(u"bottomBarItem_1"_s)).x() > width / 2);
            QVERIFY(page.centre(page.item(u"bottomBarItem_3"_s)).x() < width / 4);
            page.click(page.item(u"bottomBarItem_2"_s));
            QTRY_VERIFY(page.item(u"homeActivityTab"_s));
            page.saveScreenshot(u"home-rtl-500"_s);
            const QPoint library = page.centre(page.item(u"bottomBarItem_1"_s));
            QTest::mousePress(page.shell.window(), Qt::LeftButton, {}, library);
            letTimePass(1000);
            QTest::mouseRelease(page.shell.window(), Qt::LeftButton, {}, library);
            QTRY_VERIFY(page.item(u"libraryShortcutTile_11"_s));
            page.saveScreenshot(u"home-rtl-500-shortcuts"_s);
            return;
        }
        // The brand stands at the right, the triggers run leftwards from it. A menu opens under its trigger,
        // aligned with the trigger's right edge, unless that would cross the window's left edge.
        QTRY_VERIFY(page.centre(page.item(u"homeDesktopBrand"_s)).x() > width / 2);
        QTRY_VERIFY(page.centre(page.item(u"desktopTicketsTrigger"_s)).x()
                    < page.centre(page.item(u"desktopLibraryTrigger"_s)).x());
        letTimePass(50);
        const auto right = [](const QQuickItem *item) { return qRound(item->mapToScene({item->width(), 0}).x()); };
        page.hover(page.item(u"desktopLibraryTrigger"_s));
        QTRY_VERIFY(page.item(u"desktopLibraryMenu"_s));
        QTRY_COMPARE(right(page.item(u"desktopLibraryMenu"_s)), right(page.item(u"desktopLibraryTrigger"_s)));
        page.hover(page.item(u"desktopTicketsTrigger"_s));
        QTRY_VERIFY(page.item(u"desktopTicketsMenu"_s));
        QTRY_VERIFY(!page.item(u"desktopLibraryMenu"_s));
        QTRY_VERIFY(page.item(u"desktopTicketsEntry_9"_s));
        const QQuickItem *trigger = page.item(u"desktopTicketsTrigger"_s);
        const QQuickItem *menu = page.item(u"desktopTicketsMenu"_s);
        QVERIFY(page.inWindow(menu));
        QVERIFY(menu->mapToScene({}).x() < trigger->mapToScene({trigger->width(), 0}).x());
        QCOMPARE(page.homeShell()->menus()->openMenu(), Menu::Tickets);
        page.saveScreenshot(u"home-rtl-1200"_s, false);
        QCOMPARE(page.homeShell()->menus()->openMenu(), Menu::Tickets);
    }
};

REELMONDE_TEST_CASE(TestHomePage)
#include "test_home_page.moc"
