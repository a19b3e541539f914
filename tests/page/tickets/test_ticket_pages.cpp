/*
 * Runs the ticket screens in a real application window against a scripted site and compares what
 * is on screen with the sample data. A test changes the sample world, opens the window signed in,
 * pushes a page through the router and waits until the tab's controller stops loading. It then
 * looks up items by object name, reads texts and controller properties, and drives the page by
 * clicks, key presses or direct controller calls. The world, the balance and the recorded requests
 * are shared between page and test, so changes to them must come before the load or the count that
 * depends on them. The data-driven tests end or pause with a screenshot named after the data row.
 */
#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "page/tickets/checkout/stripe_checkout.h"
#include "page/tickets/manager/ticket_manage_controller.h"
#include "page/tickets/manager/ticket_transfer_controller.h"
#include "shell/routing/app_router_factory.h"
#include "support/fail_on_warnings.h"
#include "support/sample_site_shell_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/ticket/ticket_balance.h"

#include <QJsonObject>
#include <QQuickStyle>
#include <QScopeGuard>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The ticket manager and the checkout page in the real window, signed in to the sample site as "cinefilo":
// the Buy tab's packs and empty view, the checkout page while it loads, the chip and the option cards.
class TestTicketPages : public QObject
{
    Q_OBJECT

public:
    // The checkout page's web view shares the window's OpenGL contexts, set up before the application.
    static void initMain() { QtWebEngineQuick::initialize(); }

private:
    // Adds the ticket manager's page openings and lookups to the shared window. The openings
    // return false on a timeout, so a test wraps them in QVERIFY and stops there instead of
    // reading a half-built page.
    struct Window : SampleSiteShellWindow
    {
        // Fixes the height at 760, so a test varies just the width, and signs in as cinefilo
        // unless told otherwise.
        bool open(int width, bool dark, const QString &language, const QString &login = QStringLiteral("cinefilo"))
        {
            return SampleSiteShellWindow::open(width, 760, dark, language, login);
        }
        bool openManager(const QVariantMap &properties = {})
        {
            // Without an initialTab among the properties the wait is for the Buy tab's controller,
            // so this suits openings that land on that tab. Use openManagerOn for the others.
            f.shell.router->pushPage(pageSource(u"Pages/Tickets/manager/TicketManagePage.qml"_s), properties);
            return settled() && openManagerTabLoaded();
        }
        bool openManagerTabLoaded()
        {
            return waitFor(
                [this] {
                    // A controller that does not exist yet counts as still loading. Without the
                    // null check the first poll could read a property through a null pointer.
                    QObject *buy = controller("ticketBuyController");
                    return buy && !buy->property("loading").toBool();
                },
                20000);
        }
        // Opens the manager on `tab` (beyond the last: the last) and waits until that tab has loaded.
        bool openManagerOn(int tab, QVariantMap properties = {})
        {
            // The properties are a by-value copy, and insert replaces an initialTab the caller may
            // have passed, so `tab` wins.
            properties.insert(u"initialTab"_s, tab);
            f.shell.router->pushPage(pageSource(u"Pages/Tickets/manager/TicketManagePage.qml"_s), properties);
            // Any number but 1 waits for the transfer controller. That fits 2 and numbers past the
            // end, such as 7, which lands on 2. Tab 0 would wait for a controller of another tab,
            // so open it with openManager.
            const char *name = tab == 1 ? "ticketAdsFreeController" : "ticketTransferController";
            return settled()
                && waitFor(
                       [this, name] {
                           QObject *controller = tabController(name);
                           return controller && !controller->property("loading").toBool();
                       },
                       20000);
        }
        // The text of the first visible item named `name`; empty when there is none.
        QString textOf(const QString &name) const
        {
            // A missing item gives an empty string instead of a crash, so a comparison with a
            // non-empty text fails with a readable message.
            QQuickItem *found = f.item(name);
            return found ? found->property("text").toString() : QString();
        }
        // Searches the three tab pages in turn and returns the first match, or null while the
        // wanted tab is not built. Callers that poll must therefore test for null before reading a
        // property.
        QObject *tabController(const char *name) const
        {
            for (const QString &page : {u"ticketAdsFreePage"_s, u"ticketTransferPage"_s, u"ticketBuyPage"_s}) {
                if (QQuickItem *tab = f.item(page); tab && tab->findChild<QObject *>(QString::fromLatin1(name)))
                    return tab->findChild<QObject *>(QString::fromLatin1(name));
            }
            return nullptr;
        }
        // The tabs' items stand in the swipe view's list, outside the window's object tree.
        QObject *controller(const char *name) const
        {
            // The top page's own object tree is tried first, which is where ticketManageController
            // is looked for. The fallback covers the Buy tab alone; for the other tabs use
            // tabController.
            QQuickItem *page = f.topPage();
            if (QObject *found = page ? page->findChild<QObject *>(QString::fromLatin1(name)) : nullptr)
                return found;
            QQuickItem *tab = f.item(u"ticketBuyPage"_s);
            return tab ? tab->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
        }
    };

    // Types `text` key by key into the window's focused item.
    static void typeKeys(QWindow *window, const QString &text)
    {
        // Real key events pass through the field's length limit and validator, which setting its
        // text property would not exercise in the same way. The text must be Latin-1, because
        // toLatin1 turns other characters into 0.
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, so this is
    // set once ahead of the first window.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Qt Test calls init before each test function and data row, so the warning check is set up
    // afresh for each run.
    void init() { failOnUnexpectedWarningsBesideWebEngine(); }

    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        // Three modes, two themes and two widths give 12 rows. The row name, such as
        // "packs-dark-500", also ends up in the screenshot's name, so it must stay unique.
        for (const QString &mode : {u"packs"_s, u"empty"_s, u"checkout"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
        }
        // One right-to-left row on top of the 12, to show the mirrored layout without doubling the
        // whole table.
        QTest::newRow("packs-ar-rtl-1200") << u"packs"_s << false << 1200 << u"ar"_s;
    }
    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Window w;
        // The packs are changed before the window opens, so the Buy tab's first load already sees
        // them.
        if (mode == u"empty")
            w.world.community.packs.clear();
        else // An offer pack, so the badge shows.
            w.world.community.packs.append({u"pack_2000"_s, 2000, 1999});
        QVERIFY(w.open(width, dark, language));
        if (mode == u"checkout") {
            // The route must be in place before the page is pushed. A response that hangs keeps
            // the checkout loading, so the spinner is still there to be found; a quick answer
            // could remove it before the check.
            w.f.site.routePattern("GET", u"/checkout/{}"_s,
                                  [](const RecordedRequest &) { return ScriptedResponse::hang(); });
            const QVariantMap page {{u"checkoutUrl"_s, QString(w.f.site.origin().toString() + u"/checkout/cs_1"_s)},
                                    {u"title"_s, S::current()->ticketBuyTitle()}};
            w.f.shell.router->pushPage(pageSource(u"Pages/Tickets/checkout/StripeCheckoutWebViewPage.qml"_s), page);
            QVERIFY(w.settled());
            QVERIFY(w.f.item(u"stripeCheckoutSpinner"_s));
            QVERIFY(w.f.item(u"stripeCheckoutClose"_s));
        } else {
            QVERIFY(w.openManager());
            QVERIFY(w.f.item(u"ticketManageAppBar"_s));
            // 640 is cinefilo's balance in the sample world; the tab-switching test below counts
            // down from it.
            QCOMPARE(w.f.item(u"ticketBalanceNumber"_s)->property("text").toString(), u"640"_s);
            if (mode == u"empty") {
                QVERIFY(w.f.item(u"ticketBuyEmpty"_s));
                QCOMPARE(w.f.item(u"emptyTitle"_s)->property("text").toString(), S::current()->ticketBuyEmptyPacks());
            } else {
                // The appended pack is one of the three cards and the one that carries a badge, so
                // the sample's own two packs must show none.
                QCOMPARE(w.f.items(u"ticketOptionCard"_s).size(), 3);
                QCOMPARE(w.f.items(u"ticketOptionBadge"_s).size(), 1);
                // The badge's text is read from its first child item, so wrapping that text in
                // another item would break this line. The expected word is the same in the English
                // and Arabic rows.
                QCOMPARE(w.f.item(u"ticketOptionBadge"_s)->findChild<QQuickItem *>()->property("text").toString(),
                         u"OFERTA"_s);
            }
        }
        w.f.saveScreenshot(u"ticket-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    // Where the web engine cannot start (its helper program missing, or as root with its sandbox on, which
    // would end the whole client) the checkout shows its message and a close button in the view's place;
    // closing reads as dismissed, and the client goes on.
    void checkoutWithoutTheWebEngine_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const bool dark : {false, true}) {
            for (const int width : {500, 1200})
                QTest::addRow("helper-missing-%s-%d", dark ? "dark" : "light", width) << u"helper"_s << dark << width;
        }
        QTest::newRow("root-with-sandbox") << u"root"_s << false << 1200;
    }
    void checkoutWithoutTheWebEngine()
    {
        QFETCH(QString, cause);
        QFETCH(bool, dark);
        QFETCH(int, width);
        // The cause picks the one environment variable that this row changes, and the guard below
        // puts back that same variable.
        const char *variable = cause == u"root" ? "QTWEBENGINE_DISABLE_SANDBOX" : "QTWEBENGINEPROCESS_PATH";
        // qgetenv returns an empty array both for an unset and for an empty variable, so whether
        // it was set is remembered separately.
        const bool wasSet = qEnvironmentVariableIsSet(variable);
        const QByteArray before = qgetenv(variable);
        // The environment belongs to the whole process, so a leftover value would reach later
        // tests. The guard also runs when QVERIFY, QCOMPARE or QSKIP returns early.
        const auto restore = qScopeGuard([&] {
            if (wasSet)
                qputenv(variable, before);
            else
                qunsetenv(variable);
        });
        if (cause == u"root") {
            // Skips when neither the real nor the effective user is root; either one being 0 is
            // enough to run the row.
            if (getuid() != 0 && geteuid() != 0)
                QSKIP("the sandbox is refused only to root");
            qunsetenv(variable);
        } else {
            // Points the engine at a helper in a folder that is not expected to exist. This has to
            // happen before the checkout opens, since the page's choice of view depends on it.
            qputenv(variable, QFile::encodeName(QDir::temp().filePath(u"no-such-folder/QtWebEngineProcess"_s)));
        }
        Window w;
        QVERIFY(w.open(width, dark, u"en"_s));
        // The task is kept, not awaited, because it finishes when the page is closed and the test
        // itself does the closing. Awaiting it here would wait for a click that comes further
        // down.
        QCoro::Task<StripeCheckoutWebResult> checkout = openReelmondeStripeCheckout(
            w.f.shell.router.get(), w.f.site.origin().toString() + u"/checkout/cs_1"_s, S::current()->ticketBuyTitle());
        QVERIFY(w.settled());
        QVERIFY(waitFor([&w] { return w.f.item(u"stripeCheckoutUnavailable"_s) != nullptr; }));
        QCOMPARE(w.textOf(u"stripeCheckoutUnavailableText"_s), S::current()->ticketCheckoutUnavailable());
        // Neither the web view nor its spinner may be present: the message replaces them and does
        // not lie on top of them.
        QCOMPARE(w.f.item(u"stripeCheckoutWebView"_s), nullptr);
        QCOMPARE(w.f.item(u"stripeCheckoutSpinner"_s), nullptr);
        QVERIFY(w.f.item(u"stripeCheckoutClose"_s));
        w.f.saveScreenshot(u"ticket-checkout-unavailable-"_s + QString::fromLatin1(QTest::currentDataTag()));
        // This is the button beside the message, a different item from the stripeCheckoutClose
        // checked above. Its click is what completes the pending task.
        QQuickItem *close = w.f.item(u"stripeCheckoutUnavailableClose"_s);
        QVERIFY(close);
        w.f.click(close);
        // A QCoro task can be moved but not copied, hence the std::move; `checkout` must not be
        // used afterwards.
        QCOMPARE(awaitTask(std::move(checkout)), StripeCheckoutWebResult::Dismissed);
        // The client lives on: the ticket manager opens as before.
        QVERIFY(w.openManager());
        QVERIFY(w.f.item(u"ticketManageAppBar"_s));
    }

    // The Ads-free and Transfer tabs: "plans" (the inactive card), "adsFreeEmpty", "adsFreeActive" (a period
    // ending in five days), "form" (as the titan, whom the site offers the switch), "blocked" (as cinefilo),
    // "pickSheet" and "confirm".
    void spendScreens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        const QStringList modes {u"plans"_s,   u"adsFreeEmpty"_s, u"adsFreeActive"_s, u"form"_s,
                                 u"blocked"_s, u"pickSheet"_s,    u"confirm"_s};
        // Seven modes with four theme and width rows plus one Arabic row each make 35 rows.
        for (const QString &mode : modes) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
            QTest::addRow("%s-ar-rtl-1200", qPrintable(mode)) << mode << false << 1200 << u"ar"_s;
        }
    }
    void spendScreens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Window w;
        // The prefix "adsFree" covers both adsFreeEmpty and adsFreeActive; with "plans" these are
        // the rows for tab 1. The other four modes open tab 2.
        const bool adsFree = mode.startsWith(u"plans") || mode.startsWith(u"adsFree");
        if (mode == u"adsFreeEmpty")
            w.world.community.plans.clear();
        // The key 1 has to be the id of cinefilo, who is signed in for this mode. The end lies a
        // minute short of five days, at 4 days, 23 hours and 59 minutes from now.
        if (mode == u"adsFreeActive")
            w.world.community.adsFreeUntil.insert(1, QDateTime::currentDateTimeUtc().addDays(5).addSecs(-60));
        // The Ads-free modes and "blocked" sign in as cinefilo; "form", "pickSheet" and "confirm"
        // need cinemaven, who gets the transfer form.
        const QString login = adsFree || mode == u"blocked" ? u"cinefilo"_s : u"cinemaven"_s;
        QVERIFY(w.open(width, dark, language, login));
        QVERIFY(w.openManagerOn(adsFree ? 1 : 2));
        QObject *tab = w.tabController(adsFree ? "ticketAdsFreeController" : "ticketTransferController");
        QVERIFY(tab);
        if (mode == u"plans") {
            QCOMPARE(w.f.items(u"ticketOptionCard"_s).size(), 2);
            // The Spanish status texts are expected in the English and Arabic rows alike, unlike
            // the texts taken from S::current(), which are compared in the window's language.
            QCOMPARE(w.textOf(u"ticketAdsFreeStatusTitle"_s), u"Publicidad visible"_s);
        } else if (mode == u"adsFreeEmpty") {
            QVERIFY(w.f.item(u"ticketAdsFreeEmpty"_s));
            QCOMPARE(w.textOf(u"emptyTitle"_s), u"No se pudo cargar la información"_s);
        } else if (mode == u"adsFreeActive") {
            QCOMPARE(w.textOf(u"ticketAdsFreeStatusTitle"_s), u"Publicidad desactivada"_s);
            QVERIFY(w.f.item(u"ticketAdsFreeExpiring"_s));
        } else if (mode == u"blocked") {
            QVERIFY(w.f.item(u"ticketTransferBlocked"_s));
            QCOMPARE(w.textOf(u"emptySubtitle"_s),
                     S::current()->errorReelmondeLeyendaRequired(S::current()->rankLegend()));
        } else {
            QVERIFY(w.f.item(u"ticketTransferForm"_s));
            QVERIFY(w.f.item(u"ticketTransferHistorical"_s));
            // The typed controller lets the test call its methods directly. Typing through the
            // fields is left to transferByKeyboard.
            auto *transfer = qobject_cast<TicketTransferController *>(tab);
            QVERIFY(transfer);
            if (mode == u"form") {
                transfer->editRecipient(u"kinofan"_s);
                transfer->editAmount(u"250"_s);
                transfer->setApplyToHistorical(true);
            } else if (mode == u"pickSheet") {
                // "f" finds cinefilo and kinofan (the signed-in cinemaven is never offered).
                transfer->editRecipient(u"f"_s);
                // Accepting starts the search. With two matches the member has to choose, so a
                // sheet with two rows appears; a name with a single match, such as kinofan in
                // transferByKeyboard, is selected straight away.
                transfer->recipientAccepted();
                QVERIFY(waitFor([&w] { return w.f.items(u"ticketTransferPickRow"_s).size() == 2; }));
                // What members wrote stays text.
                QQuickItem *title = w.f.items(u"rowTitle"_s).value(0);
                // value(0) gives null on an empty list, where indexing would assert, so a missing
                // row title fails here cleanly.
                QVERIFY(title);
                QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
            } else {
                transfer->editRecipient(u"kinofan"_s);
                transfer->editAmount(u"250"_s);
                // Submitting without recipientAccepted still resolves the typed name, since the
                // dialog names member 3. The test stops at the question and does not confirm, so
                // the screenshot shows the dialog.
                transfer->submit();
                QVERIFY(waitFor([&w] { return w.f.item(u"dialogMessage"_s) != nullptr; }));
                QCOMPARE(w.textOf(u"dialogMessage"_s), u"Send 250 tickets to kinofan (ID 3)?"_s);
            }
            // Sheets and dialogs slide in.
            letTimePass(600);
        }
        w.f.saveScreenshot(u"ticket-spend-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    // The transfer form as a member uses it with the keyboard: Enter in the recipient field searches and moves
    // on to the amount; a 41st character and letters in the amount cannot be typed; Enter in the amount asks,
    // and the confirmed transfer's balance shows in the chip.
    void transferByKeyboard()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s, u"moviegoer"_s));
        QVERIFY(w.openManagerOn(2));
        QQuickItem *recipient = w.f.item(u"ticketTransferRecipient"_s);
        QQuickItem *amount = w.f.item(u"ticketTransferAmount"_s);
        QVERIFY(recipient && amount);
        // Key events go to the item with focus, so the typing below must wait until the click has
        // moved it.
        w.f.click(recipient);
        QTRY_VERIFY(recipient->hasActiveFocus());
        // Of the 41 letters the last is refused, which leaves 40 in the field.
        typeKeys(w.f.shell.window(), QString(41, u'k'));
        QCOMPARE(recipient->property("text").toString().size(), 40);
        // Clears the text without touching the focus, so the next keys still land in the recipient
        // field.
        recipient->setProperty("text", QString());
        typeKeys(w.f.shell.window(), u"kinofan"_s);
        QTest::keyClick(w.f.shell.window(), Qt::Key_Return);
        // The focus moves on after the search has been answered, hence the longer limit. By then
        // the recipient's id is already set, which the check for 3 relies on.
        QTRY_VERIFY_WITH_TIMEOUT(amount->hasActiveFocus(), 10000);
        QObject *transfer = w.tabController("ticketTransferController");
        QVERIFY(transfer);
        QCOMPARE(transfer->property("selectedRecipientId").toInt(), 3);
        // The "2" is taken, the "x" refused and the "0" appended, so the field reads "20".
        typeKeys(w.f.shell.window(), u"2x0"_s);
        QCOMPARE(amount->property("text").toString(), u"20"_s);
        // Drops the requests recorded so far, so the count of transfers at the end covers this one
        // alone.
        w.f.site.clearRequests();
        QTest::keyClick(w.f.shell.window(), Qt::Key_Return);
        QVERIFY(waitFor([&w] { return w.f.items(u"dialogMessage"_s).size() == 1; }));
        // The controller counts as busy while the question is still open, before anything is
        // confirmed.
        QVERIFY(transfer->property("busy").toBool());
        QQuickItem *confirm = w.f.item(u"saveButton"_s);
        QVERIFY(confirm);
        // Gives the dialog time to finish sliding in; a click aimed at a moving button could miss
        // it.
        letTimePass(400);
        w.f.click(confirm);
        QTRY_COMPARE_WITH_TIMEOUT(w.textOf(u"ticketBalanceNumber"_s), u"100"_s, 10000);
        // One confirmation must lead to exactly one transfer request, or tickets would be sent
        // twice.
        QCOMPARE(w.f.site.requestsTo(SiteDouble::apiPath(u"/tickets/transfer")).size(), 1);
        // After a successful transfer the amount is cleared and the recipient kept, ready for
        // another transfer to the same member.
        QVERIFY(amount->property("text").toString().isEmpty());
        QCOMPARE(recipient->property("text").toString(), u"kinofan"_s);
    }

    // Uses tab 7 to check two things at once: the embedded manager has no app bar, and a number
    // past the end becomes the last tab, 2.
    void embeddedHasNoAppBar()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s));
        QVERIFY(w.openManagerOn(7, {{u"embedded"_s, true}}));
        QVERIFY(!w.f.item(u"ticketManageAppBar"_s));
        QCOMPARE(w.controller("ticketManageController")->property("currentTab").toInt(), 2);
    }

    // Each showing of a tab is a new tab: it starts from the shared balance and loads its data again.
    void switchingTabsKeepsTheBalanceAndRemakesTheTab()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s));
        QVERIFY(w.openManager());
        auto *manager = qobject_cast<TicketManageController *>(w.controller("ticketManageController"));
        QVERIFY(manager);
        const QString packs = SiteDouble::apiPath(u"/stripe/tickets/packs");
        // Remembers how often the packs were fetched up to now, because the first opening has
        // already asked for them.
        const qsizetype loads = w.f.site.requestsTo(packs).size();
        // Another tab has spent 140 tickets; the Ads-free tab's load brings the same count from the site.
        adoptSiteTicketBalance(manager->ticketBalance(), 500);
        // The site must agree with the shared balance. If it still held 640, the Ads-free tab's
        // load would put the old count back and the check for 500 would fail.
        w.world.sample.members.first().ticketsCurrent = 500;
        // Goes to the Ads-free tab and then back to Buy, so the Buy tab is left and built a second
        // time.
        for (const int tab : {1, 0}) {
            const QString name = tab == 1 ? u"ticketTab_adsFree"_s : u"ticketTab_buy"_s;
            const char *controller = tab == 1 ? "ticketAdsFreeController" : "ticketBuyController";
            // Laid out before it is tapped.
            QVERIFY(waitFor([&w, &name] {
                QQuickItem *item = w.f.item(name);
                return item && item->width() > 0;
            }));
            w.f.click(w.f.item(name));
            // Waits for the switch before looking at the tab's controller, whose loading flag says
            // nothing about the manager's own state.
            QVERIFY(waitFor([manager, tab] { return manager->currentTab() == tab; }));
            QVERIFY(waitFor([&w, controller] {
                QObject *shown = w.tabController(controller);
                return shown && !shown->property("loading").toBool();
            }));
            QCOMPARE(w.tabController(controller)->property("balance").toInt(), 500);
        }
        // Just one more fetch: returning to Buy loads the packs again, while showing the Ads-free
        // tab does not ask for them.
        QCOMPARE(w.f.site.requestsTo(packs).size(), loads + 1);
        QCOMPARE(w.f.item(u"ticketBalanceNumber"_s)->property("text").toString(), u"500"_s);
    }

    // Checks the chip by itself, setting its properties directly: a new balance slides once, the
    // same balance does nothing, and loading replaces the number.
    void chipSlidesOnlyOnAChange()
    {
        Window w;
        QVERIFY(w.open(1200, false, u"en"_s));
        QVERIFY(w.openManager());
        QObject *chip = w.f.item(u"ticketBalanceChip"_s);
        QVERIFY(chip);
        chip->setProperty("balance", 120);
        // Lets the slide to 120 finish first, so the switch count read next is a settled baseline
        // and the later animation can come only from the change to 95.
        QVERIFY(waitFor([chip] { return !chip->property("animating").toBool(); }));
        const int switches = chip->property("switchCount").toInt();
        chip->setProperty("balance", 95);
        // The count rises by one as soon as the property is set, while the slide itself is still
        // running.
        QCOMPARE(chip->property("switchCount").toInt(), switches + 1);
        QVERIFY(chip->property("animating").toBool());
        QVERIFY(waitFor([chip] { return !chip->property("animating").toBool(); }));
        chip->setProperty("balance", 95);
        QCOMPARE(chip->property("switchCount").toInt(), switches + 1);
        QVERIFY(!chip->property("animating").toBool());
        chip->setProperty("loading", true);
        QVERIFY(w.f.item(u"ticketBalanceSpinner"_s));
        // The lookup finds visible items, so a number hidden behind the spinner reads as null
        // here.
        QVERIFY(!w.f.item(u"ticketBalanceNumber"_s));
    }
};

REELMONDE_TEST_CASE(TestTicketPages)
#include "test_ticket_pages.moc"
