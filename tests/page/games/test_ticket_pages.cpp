/*
 * Drives the ticket manager and the checkout page inside a full window fed by a sample site, then
 * checks what the QML shows through object names and properties. Each test builds its own Window
 * and calls open() first, because the site must be listening and the user signed in before a page
 * is pushed. Waiting is done by polls with a deadline, so a page that does not settle fails the
 * test instead of hanging it. A handwritten main() is needed because the web engine must be
 * initialised before the application object exists.
 */
#include "api/reelmonde_api.h"
#include "doubles/fail_on_warnings.h"
#include "doubles/sample_site.h"
#include "doubles/sample_site_world.h"
#include "doubles/site_double.h"
#include "doubles/task_wait.h"
#include "page/chat/inbox_window_fixture.h"
#include "page/games/ticket_balance.h"
#include "page/games/ticket_manage_controller.h"
#include "shell/app_router_factory.h"

#include <QJsonObject>
#include <QQuickStyle>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The ticket manager and the checkout page in the real window, signed in to the sample site as "cinefilo":
// the Buy tab's packs and empty view, the checkout page while it loads, the chip and the option cards.
class TestTicketPages : public QObject
{
    Q_OBJECT

    struct Window
    {
        InboxWindowFixture f;
        SampleSiteWorld world;

        // Stops at the first step that fails and returns false, so callers wrap it in QVERIFY. A
        // test that wants other packs edits world before this call.
        bool open(int width, bool dark, const QString &language)
        {
            if (!f.site.listen() || !world.install(f.site))
                return false;
            AppConfig config = f.shell.state.config();
            // The config is changed as a copy and set back whole before the shell loads, so the
            // app talks to the sample site from its first request.
            config.siteOrigin = f.site.origin();
            f.shell.state.setConfig(config);
            // Saved to the shell's data directory before load(), so the window starts in the
            // wanted theme instead of switching to it later.
            UserPreferencesShellPreferences(f.shell.dataDir.path()).setThemeDark(dark);
            // Sleeps far longer than a test runs, so no site status arrives to disturb the pages.
            // The lambda captures nothing, which matters because the suspended coroutine may
            // outlive it.
            f.shell.boot.fetchStatus = []() -> QCoro::Task<std::optional<SiteStatus>> {
                co_await QCoro::sleepFor(std::chrono::hours(1));
                co_return std::nullopt;
            };
            if (!f.shell.load())
                return false;
            f.shell.window()->resize(width, 760);
            // The wait is for a right-to-left layout, so a language other than "en" must be one
            // such as "ar". A left-to-right one would run out the 10 seconds and make open()
            // return false.
            if (language != u"en") {
                f.shell.language->changeLanguage(language);
                if (!waitFor([this] { return f.shell.language->rightToLeft(); }, 10000))
                    return false;
            }
            const QVariantMap login
                = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
            f.shell.state.setAuthToken(login.value(u"token"_s).toString());
            f.shell.state.setCurrentUser(
                ReelmondeUser::fromJson(QJsonObject::fromVariantMap(login.value(u"user"_s).toMap())));
            return true;
        }
        // True once the page stack has stopped moving; the first page of a run compiles its QML first.
        bool settled() const
        {
            auto *stack = f.shell.find<QQuickItem>("routerStack");
            return stack && waitFor([stack] { return !stack->property("busy").toBool(); }, 20000);
        }
        bool openManager(const QVariantMap &properties = {})
        {
            // The push is given time to finish before the controller is looked up, because
            // controller() starts from the page on top of the stack.
            f.shell.router->pushPage(pageSource(u"Pages/Games/TicketManagePage.qml"_s), properties);
            return settled() && openManagerTabLoaded();
        }
        bool openManagerTabLoaded()
        {
            return waitFor(
                [this] {
                    // Looked up again on each poll, since a tab switch replaces the controller and
                    // a kept pointer could dangle. A controller not there yet counts as still
                    // loading.
                    QObject *buy = controller("ticketBuyController");
                    return buy && !buy->property("loading").toBool();
                },
                20000);
        }
        // The tabs' items stand in the swipe view's list, outside the window's object tree.
        QObject *controller(const char *name) const
        {
            QQuickItem *page = f.topPage();
            if (QObject *found = page ? page->findChild<QObject *>(QString::fromLatin1(name)) : nullptr)
                return found;
            QQuickItem *tab = f.item(u"ticketBuyPage"_s);
            return tab ? tab->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
        }
    };

private Q_SLOTS:
    // Qt Quick Controls needs its style chosen before the first QML that imports it is loaded,
    // hence once, ahead of the tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Qt 6.4's web engine module warns of its own value types once, when it is first imported.
    void init()
    {
        // The negative lookahead makes the pattern match a warning unless it contains one of the
        // two tolerated phrases. Qt Test drops the setting after each test function, so it is set
        // again here.
        QTest::failOnWarning(QRegularExpression(
            u"^(?!.*(OpenType support missing|is neither a QObject, nor default- and copy-constructible)).*"_s));
    }

    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        // Three modes, two themes and two widths give twelve rows, with tags such as
        // "packs-dark-500"; the Arabic row below makes thirteen.
        for (const QString &mode : {u"packs"_s, u"empty"_s, u"checkout"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
        }
        QTest::newRow("packs-ar-rtl-1200") << u"packs"_s << false << 1200 << u"ar"_s;
    }
    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Window w;
        if (mode == u"empty")
            w.world.community.packs.clear();
        else // An offer pack, so the badge shows.
            w.world.community.packs.append({u"pack_2000"_s, 2000, 1999});
        QVERIFY(w.open(width, dark, language));
        if (mode == u"checkout") {
            // The checkout request is left unanswered, so the page stays in its loading state and
            // the spinner check does not race against a reply.
            w.f.site.routePattern("GET", u"/checkout/{}"_s,
                                  [](const RecordedRequest &) { return ScriptedResponse::hang(); });
            const QVariantMap page {{u"checkoutUrl"_s, QString(w.f.site.origin().toString() + u"/checkout/cs_1"_s)},
                                    {u"title"_s, S::current()->ticketBuyTitle()}};
            w.f.shell.router->pushPage(pageSource(u"Pages/Games/StripeCheckoutWebViewPage.qml"_s), page);
            // Watches the page stack and not the web view, so it can succeed while the checkout
            // request is still hanging.
            QVERIFY(w.settled());
            QVERIFY(w.f.item(u"stripeCheckoutSpinner"_s));
            QVERIFY(w.f.item(u"stripeCheckoutClose"_s));
        } else {
            QVERIFY(w.openManager());
            QVERIFY(w.f.item(u"ticketManageAppBar"_s));
            QCOMPARE(w.f.item(u"ticketBalanceNumber"_s)->property("text").toString(), u"640"_s);
            if (mode == u"empty") {
                QVERIFY(w.f.item(u"ticketBuyEmpty"_s));
                QCOMPARE(w.f.item(u"emptyTitle"_s)->property("text").toString(), S::current()->ticketBuyEmptyPacks());
            } else {
                // The appended offer is one of the three cards and the only one with a badge.
                QCOMPARE(w.f.items(u"ticketOptionCard"_s).size(), 3);
                QCOMPARE(w.f.items(u"ticketOptionBadge"_s).size(), 1);
                // The text is read from the first item inside the badge. It is the same literal in
                // the English and Arabic rows, so no translation is looked up.
                QCOMPARE(w.f.item(u"ticketOptionBadge"_s)->findChild<QQuickItem *>()->property("text").toString(),
                         u"OFERTA"_s);
            }
        }
        w.f.saveScreenshot(u"ticket-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    void embeddedHasNoAppBar()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s));
        // Tab 7 is asked for and tab 0 expected, so an index beyond the tabs must not be kept.
        QVERIFY(w.openManager({{u"embedded"_s, true}, {u"initialTab"_s, 7}}));
        QVERIFY(!w.f.item(u"ticketManageAppBar"_s));
        QCOMPARE(w.controller("ticketManageController")->property("currentTab").toInt(), 0);
    }

    // Each showing of a tab is a new tab: it starts from the shared balance and loads its packs again.
    void switchingTabsKeepsTheBalanceAndRemakesTheTab()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s));
        QVERIFY(w.openManager());
        auto *manager = qobject_cast<TicketManageController *>(w.controller("ticketManageController"));
        QVERIFY(manager);
        const TicketManageTab buy = TicketManageController::tabTable().constFirst();
        // Both tabs use the same page and differ by id, so "ticketTab_second" can be tapped while
        // the checks on the Buy page hold for either tab.
        manager->setTabs({buy, {u"second"_s, u"ticket"_s, u"ticketsManageTabBuy"_s, buy.page}});
        QVERIFY(waitFor([&w] { return w.f.items(u"ticketTab_second"_s).size() == 1; }));
        // New tabs make the tab anew, with one load of its own.
        QVERIFY(w.openManagerTabLoaded());
        const QString packs = SiteDouble::apiPath(u"/stripe/tickets/packs");
        // Counted after the remade tab has finished loading, so that its own request is not taken
        // for one caused by a switch.
        const qsizetype loads = w.f.site.requestsTo(packs).size();
        // Differs from the 640 that the sample user starts with, so a tab that showed the old
        // balance would be noticed.
        adoptSiteTicketBalance(manager->ticketBalance(), 500);
        // Going to tab 1 and back to 0 makes both steps real switches, which gives the two extra
        // loads checked at the end.
        for (const int tab : {1, 0}) {
            const QString name = tab == 1 ? u"ticketTab_second"_s : u"ticketTab_buy"_s;
            // Laid out before it is tapped.
            QVERIFY(waitFor([&w, &name] {
                QQuickItem *item = w.f.item(name);
                return item && item->width() > 0;
            }));
            w.f.click(w.f.item(name));
            QVERIFY(waitFor([manager, tab] { return manager->currentTab() == tab; }));
            // Exactly one page means the swap is over, so the lookups that follow do not land on
            // the outgoing tab.
            QVERIFY(waitFor([&w] { return w.f.items(u"ticketBuyPage"_s).size() == 1; }));
            QVERIFY(w.openManagerTabLoaded());
            QCOMPARE(w.controller("ticketBuyController")->property("balance").toInt(), 500);
        }
        QCOMPARE(w.f.site.requestsTo(packs).size(), loads + 2);
        QCOMPARE(w.f.item(u"ticketBalanceNumber"_s)->property("text").toString(), u"500"_s);
    }

    void chipSlidesOnlyOnAChange()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s));
        QVERIFY(w.openManager());
        QObject *chip = w.f.item(u"ticketBalanceChip"_s);
        QVERIFY(chip);
        // Brings the chip to rest at a known value before its switches are counted; the slide this
        // may start is not part of the check.
        chip->setProperty("balance", 120);
        QVERIFY(waitFor([chip] { return !chip->property("animating").toBool(); }));
        const int switches = chip->property("switchCount").toInt();
        chip->setProperty("balance", 95);
        QCOMPARE(chip->property("switchCount").toInt(), switches + 1);
        QVERIFY(chip->property("animating").toBool());
        QVERIFY(waitFor([chip] { return !chip->property("animating").toBool(); }));
        // Setting 95 again is no change, so the count stays and no slide starts.
        chip->setProperty("balance", 95);
        QCOMPARE(chip->property("switchCount").toInt(), switches + 1);
        QVERIFY(!chip->property("animating").toBool());
        chip->setProperty("loading", true);
        QVERIFY(w.f.item(u"ticketBalanceSpinner"_s));
        QVERIFY(!w.f.item(u"ticketBalanceNumber"_s));
    }
};

int main(int argc, char *argv[])
{
    // The checkout page's web view shares the window's OpenGL contexts, set up before the application.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    TestTicketPages test;
    // QTEST_MAIN would do this itself; a handwritten main() has to, so that Qt Test can find data
    // files beside the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_ticket_pages.moc"
