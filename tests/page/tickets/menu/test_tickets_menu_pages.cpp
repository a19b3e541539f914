/*
 * Checks the tickets menu and the how-it-works page by opening a shell window, pushing the QML
 * page through its router and reading the resulting items by object name. Each test builds its own
 * Window, so the stack, the snack bar and the signed-in user start afresh. The order is open,
 * push, then find items; sizes or user flags are changed around the push, and clicks are followed
 * by waits, because layout and navigation finish on later turns of the event loop. The data
 * functions carry the window sizes and expected numbers, and the last test saves screenshots
 * instead of comparing values.
 */
#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "page/tickets/menu/tickets_menu_layout.h"
#include "shell/routing/app_router_factory.h"
#include "support/fail_on_warnings.h"
#include "support/sample_site_shell_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"

#include <QJsonObject>
#include <QQuickStyle>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

// The tickets menu, its games section and the how-it-works page in the real window over the sample site on
// 127.0.0.1, signed in as "cinefilo" unless a test signs out.
class TestTicketsMenuPages : public QObject
{
    Q_OBJECT

public:
    // The ticket manager's checkout page shares the window's OpenGL contexts, set up before the application.
    static void initMain() { QtWebEngineQuick::initialize(); }

private:
    // Adds page navigation and item lookup to the shared shell window. The lookups give an empty
    // list, an empty string or null when nothing matches, so a missing item shows up as a failed
    // check in the test.
    struct Window : SampleSiteShellWindow
    {
        // Pushes `page` of the tickets module and waits until it is on top and laid out.
        bool push(const QString &page, const QVariantMap &properties = {})
        {
            // `page` is relative to the tickets module, for example "menu/TicketsPage.qml". The
            // result must be checked, since the item lookups that follow rely on the page having
            // settled.
            f.shell.router->pushPage(pageSource(u"Pages/Tickets/"_s + page), properties);
            return settled();
        }
        int depth() const
        {
            // A missing stack gives -1, a value no real stack depth can have.
            auto *stack = f.shell.find<QQuickItem>("routerStack");
            return stack ? stack->property("depth").toInt() : -1;
        }
        QString topName() const
        {
            // An empty name while there is no top page lets waitForTop keep polling through a page
            // change instead of reading a null item.
            QQuickItem *top = f.topPage();
            return top ? top->objectName() : QString();
        }
        // Waits for the page named `name` on top of the stack.
        bool waitForTop(const QString &name) const
        {
            // The name is awaited first, and settled() runs only once it has matched, so the wait
            // for layout concerns the new page and not the one being left.
            return waitFor([this, &name] { return topName() == name; }, 20000) && settled();
        }
        QString textOf(QQuickItem *item) const { return item ? item->property("text").toString() : QString(); }
        QStringList texts(const QString &name) const
        {
            // Takes the items by name alone. Where two tabs use the same name, textsIn is the one
            // to use, because it keeps to one tab.
            QStringList found;
            for (QQuickItem *item : f.items(name))
                found.append(textOf(item));
            return found;
        }
        // The visible items named `name` inside the item named `scope` (a tab of the swipe view, whose other
        // tab is laid out beside it), in tree order.
        QList<QQuickItem *> itemsIn(const QString &scope, const QString &name) const
        {
            // Walks the item tree from `scope` downwards, parents before children. A missing scope
            // gives an empty list, which the callers catch by comparing sizes or contents.
            QList<QQuickItem *> found;
            // The walk calls itself, so it needs a named std::function captured by reference; a
            // lambda held in `auto` could not refer to itself here.
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                // An invisible item ends its whole branch, since Qt Quick hides the children of a
                // hidden item as well.
                if (!item || !item->isVisible())
                    return;
                // A match does not stop the descent, so items of the same name nested inside it
                // are found too, after it.
                if (item->objectName() == name)
                    found.append(item);
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(f.item(scope));
            return found;
        }
        QStringList textsIn(const QString &scope, const QString &name) const
        {
            // The texts keep the order of itemsIn, so tests can compare them with a list written
            // from top to bottom.
            QStringList found;
            for (QQuickItem *item : itemsIn(scope, name))
                found.append(textOf(item));
            return found;
        }
        // Scrolls the views around `item` so that it shows, as a member scrolls to it.
        static void scrollIntoView(QQuickItem *item)
        {
            // Climbs from the item to the root and centres it in each flickable on the way, the
            // inner views before the outer ones. A null item does nothing.
            for (QQuickItem *view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
                if (!view->inherits("QQuickFlickable"))
                    continue;
                // A Flickable moves its contentItem, not itself, so positions have to be measured
                // in that item.
                auto *content = view->property("contentItem").value<QQuickItem *>();
                if (!content)
                    continue;
                // The item's middle in content coordinates, which do not change as the view
                // scrolls, so the result is the same wherever the view stood before.
                const qreal y = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
                // The furthest the view can scroll. It is held at 0 for content shorter than the
                // view, because std::clamp below needs its lower bound not to exceed its upper
                // one.
                const qreal room = std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
                // In a view 600 high over content 2000 high, an item centred at 1000 gives
                // contentY 700. One centred at 100 would give -200 and stops at 0, and one centred
                // at 1900 would give 1600 and stops at 1400.
                view->setProperty("contentY", std::clamp(y - view->height() / 2, 0.0, room));
            }
        }
        // Goes through the window's own engine, so that the queue read here belongs to the window
        // under test.
        SnackBarQueue *snackBar() const { return UiKit::of(f.shell.engine.get())->snackBar(); }
        // Lays the page out `height` high (the window keeps its size), as a host with bars above and below it.
        void setPageHeight(qreal height) const
        {
            // The height includes the page's margins: the menu tests pass the wanted column height
            // plus 16, for 8 above and 8 below.
            if (QQuickItem *top = f.topPage())
                top->setHeight(height);
        }
    };

    // Half a pixel of tolerance absorbs rounding in the layout. Checks on exact fractions, such as
    // 185.6, compare within 1e-6 instead.
    static bool near(qreal a, qreal b) { return std::abs(a - b) < 0.5; }
    // The picture set reports a name it lacks.
    static void ignoreMissingPicture()
    {
        // Qt Test drops one message for each of these calls and fails the test if that message
        // does not come. Call this just before setting the missing picture, and only where the
        // picture will really be looked up.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Cannot open file .*no_such_picture"_s));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"Failed to get image from provider: .*no_such_picture"_s));
    }

private Q_SLOTS:
    // Qt Quick Controls takes its style when it is first loaded, so this has to come before the
    // first window is opened.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Qt Test runs init before each data row as well as before each plain test function, so the
    // warning check is set up again for each run.
    void init() { failOnUnexpectedWarningsBesideWebEngine(); }

    // Which layout each window gets: "fill" shares the height 1 : 1 : 2 : 1; "scroll" keeps the cards' heights.
    void menuLayouts_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("columnHeight");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<qreal>("columnWidth");
        // Filling needs 88 for each flex-1 card and for each of the two game cards in the flex-2 section:
        // 5 x (2 x 88 + 8) / 2 + 3 x 8.
        QTest::newRow("599 wide, 484 high: fills") << 599 << 484.0 << u"fill"_s << 520.0;
        // One pixel less tips the layout over: (483 - 24) / 5 gives a share of 91.8, the games
        // section gets 183.6, and its two cards would get (183.6 - 8) / 2 = 87.8, under the 88
        // they need.
        QTest::newRow("599 wide, 483 high: scrolls") << 599 << 483.0 << u"scroll"_s << 520.0;
        QTest::newRow("599 wide, 376 high: scrolls") << 599 << 376.0 << u"scroll"_s << 520.0;
        // The column stops growing at 520. A window of 500 leaves 500 - 16 = 484 inside the
        // margins, while 599 leaves 583 and so reaches the limit.
        QTest::newRow("500 wide: fills its width") << 500 << 600.0 << u"fill"_s << 484.0;
        // 599 and 600 stand on the two sides of the switch to the centred column, which is taken
        // by width even though 600 high would be enough to fill.
        QTest::newRow("600 wide: the centred column") << 600 << 600.0 << u"centred"_s << 520.0;
        QTest::newRow("1000 wide: 520 centred") << 1000 << 600.0 << u"centred"_s << 520.0;
    }
    void menuLayouts()
    {
        // One body checks the three layouts: the frame and widths are common to them, then the
        // heights are checked either as shares of the column or as the cards' own.
        QFETCH(int, windowWidth);
        QFETCH(qreal, columnHeight);
        QFETCH(QString, layout);
        QFETCH(qreal, columnWidth);
        Window w;
        QVERIFY(w.open(windowWidth));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
        // A margin of 8 all round.
        w.setPageHeight(columnHeight + 16);
        QQuickItem *page = w.f.topPage();
        QQuickItem *frame = w.f.item(u"ticketsMenuLayout"_s);
        QVERIFY(page && frame);
        // The page's margins: the frame starts at 8, 8 and is 16 narrower than the page.
        QCOMPARE(frame->mapToItem(page, QPointF(0, 0)), QPointF(8, 8));
        QCOMPARE(frame->width(), page->width() - 16);
        // The new height reaches the frame through the layout, so this waits; the checks after it
        // read their values once and depend on it.
        QTRY_COMPARE(frame->height(), columnHeight);

        // Listed from top to bottom. The flex list and the gap check below go by index, so the
        // order has to match the menu's.
        const QStringList names {u"ticketsMenuHowItWorks"_s, u"ticketsMenuManage"_s, u"gamesMenuSection"_s,
                                 u"ticketsMenuHistory"_s};
        QList<QQuickItem *> entries;
        for (const QString &name : names) {
            QQuickItem *entry = w.f.item(name);
            // Checked before use because the loops below read the entries without a null check.
            QVERIFY2(entry, qPrintable(name));
            entries.append(entry);
        }
        // The games section counts as one entry here and has the same width as the cards.
        for (QQuickItem *entry : entries)
            QVERIFY(near(entry->width(), columnWidth));
        // Centred in the space inside the margins.
        const qreal left = entries.constFirst()->mapToItem(frame, QPointF(0, 0)).x();
        // For example, a frame 984 wide with a column of 520 leaves 232 on the left.
        QVERIFY(near(left, (frame->width() - columnWidth) / 2));

        QQuickItem *fill = w.f.item(u"ticketsMenuFillColumn"_s);
        // The fill column exists in both compact layouts, filling or scrolling; it is absent only
        // in the centred one.
        QCOMPARE(fill != nullptr, layout != u"centred");
        if (layout == u"fill") {
            QVERIFY(fill->property("filling").toBool());
            // The three gaps of 8 come off first and the rest is split into 1 + 1 + 2 + 1 = 5
            // shares. At 600 high a share is (600 - 24) / 5 = 115.2, and the games section gets
            // 230.4.
            const qreal share = (columnHeight - 3 * 8) / 5;
            const QList<qreal> flexes {1, 1, 2, 1};
            for (int i = 0; i < entries.size(); ++i)
                QVERIFY2(near(entries.at(i)->height(), share * flexes.at(i)), qPrintable(names.at(i)));
            // No card is squeezed below 88, the roulette card included.
            for (const QString &name :
                 {u"ticketsMenuHowItWorks"_s, u"ticketsMenuManage"_s, u"gamesRouletteCard"_s, u"ticketsMenuHistory"_s})
                QVERIFY2(w.f.item(name)->height() >= 88 - 0.5, qPrintable(name));
            // The last card has to end exactly at the bottom of the frame, so the shares and gaps
            // together use up the whole height.
            QVERIFY(near(entries.constLast()->mapToItem(frame, QPointF(0, entries.constLast()->height())).y(),
                         columnHeight));
        } else {
            // A compact menu that is too short keeps its fill column with `filling` off; the
            // centred menu has a scroll view in its place.
            if (fill)
                QVERIFY(!fill->property("filling").toBool());
            else
                QVERIFY(w.f.item(u"ticketsMenuScroll"_s));
            // Every card at its own height, 8 apart.
            for (int i = 0; i < entries.size(); ++i) {
                // The implicit height is the one an item asks for itself, so equality means that
                // the layout neither stretched nor squeezed the card.
                QVERIFY2(near(entries.at(i)->height(), entries.at(i)->implicitHeight()), qPrintable(names.at(i)));
                if (i > 0) {
                    // Both edges are mapped into the frame, so the gap is measured from the bottom
                    // of one card to the top of the next in the same coordinates.
                    const qreal gap = entries.at(i)->mapToItem(frame, QPointF(0, 0)).y()
                        - entries.at(i - 1)->mapToItem(frame, QPointF(0, entries.at(i - 1)->height())).y();
                    QVERIFY2(near(gap, 8), qPrintable(names.at(i)));
                }
            }
        }
    }

    // The flag changes nothing: the menu never has an app bar.
    void embeddedChangesNothing_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("embedded") << true;
        QTest::newRow("not embedded") << false;
    }
    void embeddedChangesNothing()
    {
        QFETCH(bool, embedded);
        Window w;
        QVERIFY(w.open(500));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, embedded}}));
        QVERIFY(w.f.item(u"ticketsMenuFillColumn"_s));
        QVERIFY(!w.f.item(u"appBarTitle"_s));
        QCOMPARE(w.f.items(u"cardTitle"_s).size(), 4);
    }

    // The two game cards in each menu: bounded, they share the section's height and the quiz is compact;
    // unbounded (the short compact menu and the wide one), both take their own heights.
    void gamesSection_data()
    {
        // `quizHeight` is read only in the rows that do not share; the 0.0 in the shared row is a
        // filler.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("columnHeight");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<qreal>("quizHeight");
        QTest::newRow("compact, tall enough: shared") << 500 << 600.0 << true << 0.0;
        QTest::newRow("compact, too short: own heights") << 500 << 375.0 << false << 220.0;
        QTest::newRow("wide: 520 wide, 220 high") << 1000 << 600.0 << false << 220.0;
    }
    void gamesSection()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, columnHeight);
        QFETCH(bool, shared);
        QFETCH(qreal, quizHeight);
        Window w;
        QVERIFY(w.open(windowWidth));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
        w.setPageHeight(columnHeight + 16);
        QQuickItem *section = w.f.item(u"gamesMenuSection"_s);
        QQuickItem *roulette = w.f.item(u"gamesRouletteCard"_s);
        QQuickItem *quiz = w.f.item(u"quizHeroCard"_s);
        QVERIFY(section && roulette && quiz);
        // Sharing follows the page height set above and may change a moment later. The rest of the
        // test reads its values once, so this wait has to come first.
        QTRY_COMPARE(section->property("sharing").toBool(), shared);
        QCOMPARE(quiz->property("compact").toBool(), shared);
        // The two forms of the quiz card exclude each other: the compact one is there exactly when
        // the section shares its height, the tall one otherwise.
        QCOMPARE(w.f.item(u"quizHeroCompact"_s) != nullptr, shared);
        QCOMPARE(w.f.item(u"quizHeroTall"_s) != nullptr, !shared);
        if (shared) {
            QVERIFY(near(roulette->height(), quiz->height()));
            // Two equal cards and a gap of 8 fill the section. With a column of 600 the section is
            // 230.4 high, so each card gets (230.4 - 8) / 2 = 111.2.
            QVERIFY(near(roulette->height() + 8 + quiz->height(), section->height()));
        } else {
            QVERIFY(near(roulette->height(), roulette->implicitHeight()));
            QVERIFY(near(quiz->height(), quizHeight));
            QQuickItem *picture = w.f.item(u"quizHeroPicture"_s);
            QVERIFY(picture);
            // Ties the picture on screen to the C++ helper; wideQuizCard checks the same height
            // against plain numbers.
            QVERIFY(near(picture->height(), TicketsMenuLayout::quizPictureHeight(quizHeight)));
        }
    }

    // A tall quiz card given 800 is 320 high with a picture 185.6 high.
    void wideQuizCard()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
        QQuickItem *quiz = w.f.item(u"quizHeroCard"_s);
        QVERIFY(quiz);
        QTRY_VERIFY(near(quiz->height(), 220));
        // In both sizes the picture takes 0.58 of the card: 0.58 x 220 = 127.6 here and 0.58 x 320
        // = 185.6 after the widening.
        QVERIFY(near(w.f.item(u"quizHeroPicture"_s)->height(), 127.6));
        quiz->setWidth(800);
        QTRY_VERIFY(near(quiz->height(), 320));
        // Within 1e-6, so that a height rounded to 186 would fail; near() would accept it.
        QVERIFY(std::abs(quiz->property("pictureHeight").toReal() - 185.6) < 1e-6);
        QVERIFY(std::abs(w.f.item(u"quizHeroPicture"_s)->height() - 185.6) < 1e-6);
    }

    // Without its picture, the quiz icon stands in, 70 in the compact form and 0.7 of the picture in the tall.
    void quizIconStandsIn_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("iconSize");
        QTest::newRow("compact") << 500 << 70.0;
        // The tall card is 220 high here with a picture of 127.6, so the icon is 89.32.
        QTest::newRow("tall") << 1000 << 0.7 * 127.6;
    }
    void quizIconStandsIn()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, iconSize);
        Window w;
        QVERIFY(w.open(windowWidth));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
        QQuickItem *quiz = w.f.item(u"quizHeroCard"_s);
        QVERIFY(quiz);
        // The picture is there and the icon is not at the start, so the icon found later must come
        // from the change of picture.
        QTRY_VERIFY(w.f.item(u"quizHeroPicture"_s));
        QVERIFY(!w.f.item(u"quizHeroIcon"_s));
        ignoreMissingPicture();
        quiz->setProperty("picture", u"no_such_picture"_s);
        QTRY_VERIFY(w.f.item(u"quizHeroIcon"_s));
        QVERIFY(!w.f.item(u"quizHeroPicture"_s));
        QVERIFY(std::abs(w.f.item(u"quizHeroIcon"_s)->width() - iconSize) < 1e-6);
    }

    // The quiz tells the member it is coming and opens nothing; the roulette card opens the roulette.
    void gameCards()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
        // Taken after the push, so the menu page itself is already counted.
        const int depth = w.depth();
        w.f.click(w.f.item(u"quizHeroCard"_s));
        QTRY_COMPARE(w.snackBar()->message(), u"Coming soon"_s);
        // Neither the error nor the success kind.
        QVERIFY(!w.snackBar()->type().isValid());
        QCOMPARE(w.depth(), depth);
        QCOMPARE(w.topName(), u"ticketsPage"_s);

        // The quiz left the stack as it was, so depth + 1 below counts the roulette page alone.
        w.f.click(w.f.item(u"gamesRouletteCard"_s));
        QVERIFY(w.waitForTop(u"roulettePage"_s));
        QCOMPARE(w.depth(), depth + 1);
    }

    // Each menu entry pushes its page as a full page, the how-it-works page and the manager with app bars.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        // These are the values the opened page must show, not values the test passes in.
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("how it works") << u"ticketsMenuHowItWorks"_s << u"ticketsHowItWorksPage"_s
                                      << QVariantMap {{u"embedded"_s, false}};
        // Tab 0 is the manager's Buy tab, the same one the "Ver Packs" link opens in valueLinks.
        QTest::newRow("manage tickets") << u"ticketsMenuManage"_s << u"ticketManagePage"_s
                                        << QVariantMap {{u"embedded"_s, false}, {u"initialTab"_s, 0}};
        QTest::newRow("ticket history") << u"ticketsMenuHistory"_s << u"ticketHistoryPage"_s
                                        << QVariantMap {{u"embedded"_s, false}};
    }
    void menuEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, page);
        QFETCH(QVariantMap, properties);
        Window w;
        // As the titan, whom the history lets in.
        QVERIFY(w.open(500, 760, false, u"en"_s, u"cinemaven"_s));
        QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
        const int depth = w.depth();
        w.f.click(w.f.item(entry));
        QVERIFY(w.waitForTop(page));
        QCOMPARE(w.depth(), depth + 1);
        // A page without the named property gives an invalid QVariant, which does not equal
        // `false` or 0, so a missing property fails as well as a wrong value.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            QCOMPARE(w.f.topPage()->property(qPrintable(it.key())), it.value());
        QVERIFY(w.f.item(u"appBarBack"_s));
    }

    // The app bar and its back control only when pushed.
    void howItWorksFrame_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("embedded: the body alone") << true;
        QTest::newRow("pushed: an app bar with a back control") << false;
    }
    void howItWorksFrame()
    {
        QFETCH(bool, embedded);
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s, {{u"embedded"_s, embedded}}));
        // Presence itself is compared, so the test fails both for a missing bar on the pushed page
        // and for an extra one on the embedded page.
        QCOMPARE(w.f.item(u"ticketsHowItWorksAppBar"_s) != nullptr, !embedded);
        if (!embedded) {
            QCOMPARE(w.textOf(w.f.item(u"appBarTitle"_s)), u"How it works"_s);
            QVERIFY(w.f.item(u"appBarBack"_s));
        }
        QVERIFY(w.f.item(u"ticketTab_system"_s));
        QVERIFY(w.f.item(u"ticketTab_rules"_s));
        // Index 0 is the System tab, the one shown first in both forms.
        QCOMPARE(w.f.item(u"ticketsHowItWorksContents"_s)->property("currentIndex").toInt(), 0);
    }

    // Switches to the Rules tab and back, checking after each click both the index of the contents
    // and something that belongs to the tab shown.
    void tabsSwitch()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        QObject *contents = w.f.item(u"ticketsHowItWorksContents"_s);
        QVERIFY(contents);
        w.f.click(w.f.item(u"ticketTab_rules"_s));
        QTRY_COMPARE(contents->property("currentIndex").toInt(), 1);
        // Looked up inside the Rules tab because the System tab uses the same item name for its
        // own titles.
        QTRY_COMPARE(w.textsIn(u"ticketsRulesTab"_s, u"ticketsInfoTitle"_s),
                     (QStringList {u"Comportamiento"_s, u"Valoraciones"_s, u"Comentarios"_s, u"Dudas"_s, u"Cuenta"_s}));
        QVERIFY(w.textOf(w.f.item(u"ticketsRulesIntro"_s)).startsWith(u"Es obligatorio cumplir"_s));
        w.f.click(w.f.item(u"ticketTab_system"_s));
        QTRY_COMPARE(contents->property("currentIndex").toInt(), 0);
        QTRY_VERIFY(w.f.item(u"ticketsActionsList"_s));
    }

    // The System tab's texts from top to bottom.
    void systemTexts()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        QVERIFY(w.textOf(w.f.item(u"ticketsSystemIntro"_s)).startsWith(u"Reelmonde funciona con un sistema"_s));
        // "Tickets" and "Rango" head both the explanations and the catalogues, so the two groups
        // are read by different item names.
        QCOMPARE(w.textsIn(u"ticketsSystemTab"_s, u"ticketsInfoTitle"_s), (QStringList {u"Tickets"_s, u"Rango"_s}));
        QCOMPARE(w.texts(u"ticketsCatalogTitle"_s), (QStringList {u"Tickets"_s, u"Rango"_s, u"Insignias"_s}));
        QQuickItem *progress = w.f.item(u"ticketsProgressLine"_s);
        QVERIFY(progress);
        QCOMPARE(progress->property("textFormat").toInt(), int(Qt::RichText));
        // The rich text holds markup around the sentence, so its length is compared with that of
        // the plain words instead of the text itself.
        QCOMPARE(progress->property("length").toInt(),
                 int(u"Puedes ver tus progresos en todo momento en tu perfil"_s.size()));
    }

    // Sixteen amounts in order, each in its tone's colour; only two are links.
    void actionValues()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        // A QML singleton belongs to its engine, so the theme is taken from the window's engine to
        // get the colours its pages use.
        QObject *theme = w.f.shell.engine->singletonInstance<QObject *>(qmlTypeId("Reelmonde.Widgets", 1, 0, "Theme"));
        QVERIFY(theme);
        const QColor green = QColor::fromRgba(0xFF43A047);
        const QColor error = theme->property("error").value<QColor>();
        const QColor primary = theme->property("primary").value<QColor>();
        const QList<QQuickItem *> values = w.itemsIn(u"ticketsSystemTab"_s, u"ticketActionValue"_s);
        // The size is checked first because the loop below pairs the values with the expected
        // texts by index.
        QCOMPARE(values.size(), 16);
        const QStringList expected {u"+50"_s,  u"+100"_s,        u"+3"_s,         u"+1"_s,
                                    u"+2"_s,   u"+1"_s,          u"-1"_s,         u"-2"_s,
                                    u"-1"_s,   u"Variable"_s,    u"Variable"_s,   u"-100"_s,
                                    u"-100"_s, u"De -3 a +10"_s, u"Ver planes"_s, u"Ver Packs"_s};
        for (int i = 0; i < values.size(); ++i) {
            // Counted from 1, like the ticketActionRow_ names.
            const int row = i + 1;
            QQuickItem *value = values.at(i);
            QCOMPARE(w.textOf(value), expected.value(i));
            const QColor colour = value->property("color").value<QColor>();
            // Rows 1 to 6 and 16 are green and row 14 has the primary colour. The rest, rows 7 to
            // 13 and 15, have the error colour, so the two links differ in colour.
            const QColor wanted = (row <= 6 || row == 16) ? green : row == 14 ? primary : error;
            QVERIFY2(colour == wanted, qPrintable(QString::number(row)));
            const bool link = row == 15 || row == 16;
            QCOMPARE(value->property("linked").toBool(), link);
            QCOMPARE(value->property("font").value<QFont>().underline(), link);
        }
    }

    // Each row of the actions table is as tall as its texts: its title keeps no empty line under it, and its
    // limits stand inside the row, above the next row's divider.
    void actionRowsHoldTheirTexts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        QTest::newRow("500") << 500 << u"en"_s;
        QTest::newRow("1200") << 1200 << u"en"_s;
        QTest::newRow("500 German") << 500 << u"de"_s;
    }
    void actionRowsHoldTheirTexts()
    {
        QFETCH(int, width);
        QFETCH(QString, language);
        Window w;
        QVERIFY(w.open(width, 760, false, language));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        // The geometry checks below read once without retrying, so the text gets time to wrap and
        // the rows to take their heights.
        letTimePass(300);
        for (int row = 1; row <= 16; ++row) {
            const QString name = u"ticketActionRow_%1"_s.arg(row);
            // value(0) gives null when the row is not found or not visible, and the next check
            // then names that row.
            QQuickItem *item = w.itemsIn(u"ticketsSystemTab"_s, name).value(0);
            QVERIFY2(item, qPrintable(name));
            auto *title = item->findChild<QQuickItem *>(u"ticketActionText"_s);
            auto *limits = item->findChild<QQuickItem *>(u"ticketActionLimits"_s);
            QVERIFY(title && limits);
            // contentHeight is the height of the wrapped text itself. An item taller than that
            // would hold an empty line, and a shorter one would let its text run out.
            QVERIFY2(qAbs(title->height() - title->property("contentHeight").toReal()) < 1, qPrintable(name));
            QVERIFY2(qAbs(limits->height() - limits->property("contentHeight").toReal()) < 1, qPrintable(name));
            // The edges are mapped into the row, so that title, limits and row height can be
            // compared directly whatever items lie between them.
            const qreal titleBottom = title->mapToItem(item, QPointF(0, title->height())).y();
            const qreal limitsTop = limits->mapToItem(item, QPointF(0, 0)).y();
            const qreal limitsBottom = limits->mapToItem(item, QPointF(0, limits->height())).y();
            QVERIFY2(titleBottom <= limitsTop + 0.5, qPrintable(name));
            QVERIFY2(limitsBottom <= item->height() + 0.5, qPrintable(name));
        }
    }

    // The two links open the manager on its Ads-free and Buy tabs; a plain amount opens nothing.
    void valueLinks_data()
    {
        QTest::addColumn<int>("row");
        // A tab of -1 means that no page is expected to open.
        QTest::addColumn<int>("tab");
        QTest::newRow("Ver planes") << 15 << 1;
        QTest::newRow("Ver Packs") << 16 << 0;
        QTest::newRow("a plain amount") << 14 << -1;
    }
    void valueLinks()
    {
        QFETCH(int, row);
        QFETCH(int, tab);
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        const int depth = w.depth();
        // Rows count from 1 and the list from 0: row 15 is element 14. A list that is too short
        // gives null, caught by the next check.
        QQuickItem *value = w.itemsIn(u"ticketsSystemTab"_s, u"ticketActionValue"_s).value(row - 1);
        QVERIFY(value);
        // The links are near the end of a long tab, and a click reaches only what lies within the
        // window.
        Window::scrollIntoView(value);
        // Waits until the top of the value stands more than 40 above the window's lower edge, so
        // the click below lands inside the window.
        QTRY_VERIFY(value->mapToScene(QPointF(0, 0)).y() < w.f.shell.window()->height() - 40);
        w.f.click(value);
        if (tab < 0) {
            // Nothing signals that no page is coming, so the test allows time for a wrong push to
            // appear and then compares the depth.
            letTimePass(300);
            QCOMPARE(w.depth(), depth);
            return;
        }
        QVERIFY(w.waitForTop(u"ticketManagePage"_s));
        QCOMPARE(w.f.topPage()->property("initialTab").toInt(), tab);
        QCOMPARE(w.f.topPage()->property("embedded").toBool(), false);
    }

    // Six ranks from the one given on registering up to 20000 tickets, with names, thresholds and
    // emblems each read in the same top-to-bottom order.
    void ranks()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        QCOMPARE(w.textsIn(u"ticketsSystemTab"_s, u"ticketRankName"_s),
                 (QStringList {u"Rookie"_s, u"Fan"_s, u"Professional"_s, u"Master"_s, u"Legend"_s, u"Titan"_s}));
        QCOMPARE(w.textsIn(u"ticketsSystemTab"_s, u"ticketRankTickets"_s),
                 (QStringList {u"Al registrarse"_s, u"500 tickets"_s, u"2000 tickets"_s, u"5000 tickets"_s,
                               u"10000 tickets"_s, u"20000 tickets"_s}));
        const QList<QQuickItem *> pictures = w.itemsIn(u"ticketsSystemTab"_s, u"ticketRankPicture"_s);
        QCOMPARE(pictures.size(), 6);
        for (int i = 0; i < pictures.size(); ++i) {
            // The emblems are numbered from 1, so the first rank shows rank_1 and the sixth
            // rank_6.
            QCOMPARE(pictures.at(i)->property("imageName").toString(), u"rank_"_s + QString::number(i + 1));
            // The emblem alone, without the badges' label.
            QVERIFY(pictures.at(i)->property("label").toString().isEmpty());
            QVERIFY(near(pictures.at(i)->width(), 72));
        }
    }

    // The unlock column is at most 42 % of the window, within 140..220 (the window is at least 360 wide).
    void unlockColumn_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("widest");
        // 0.42 x 360 = 151.2 lies within the bounds and is used as it is, while 0.42 x 1000 = 420
        // is cut to 220. The lower bound of 140 would take a window narrower than about 333.
        QTest::newRow("360") << 360 << 151.2;
        QTest::newRow("1000") << 1000 << 220.0;
    }
    void unlockColumn()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, widest);
        Window w;
        QVERIFY(w.open(windowWidth));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        QQuickItem *tab = w.f.item(u"ticketsSystemTab"_s);
        QVERIFY(tab);
        QVERIFY(std::abs(tab->property("unlockColumnWidth").toReal() - widest) < 1e-6);
        const QList<QQuickItem *> unlocks = w.itemsIn(u"ticketsSystemTab"_s, u"ticketRankUnlock"_s);
        QCOMPARE(unlocks.size(), 6);
        // The column's width is a limit: a short text may take less, but none may go past it.
        for (QQuickItem *unlock : unlocks)
            QVERIFY(unlock->width() <= widest + 1e-6);
    }

    // A picture the set lacks leaves its 72-wide box, so the texts stay aligned with the other rows.
    void missingEmblemKeepsTheBox()
    {
        Window w;
        QVERIFY(w.open(1000));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        const QList<QQuickItem *> pictures = w.itemsIn(u"ticketsSystemTab"_s, u"ticketRankPicture"_s);
        const QList<QQuickItem *> texts = w.itemsIn(u"ticketsSystemTab"_s, u"ticketRankTexts"_s);
        QVERIFY(pictures.size() == 6 && texts.size() == 6);
        // Waits for the real emblem to reach status 1 before the name is changed, so that status 3
        // below can only come from the missing picture.
        QTRY_COMPARE(pictures.at(0)->property("pictureStatus").toInt(), int(1));
        ignoreMissingPicture();
        pictures.at(0)->setProperty("imageName", u"no_such_picture"_s);
        QTRY_COMPARE(pictures.at(0)->property("pictureStatus").toInt(), int(3));
        QVERIFY(near(pictures.at(0)->width(), 72));
        // The first row, now without an emblem, is compared with the second, which still has its
        // own.
        QTRY_VERIFY(near(texts.at(0)->mapToScene(QPointF(0, 0)).x(), texts.at(1)->mapToScene(QPointF(0, 0)).x()));
    }

    // Four badge categories are shown to members in general and signed out; a member with the
    // Vintorium flag gets two more after them.
    void badgeCategories_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<QStringList>("names");
        const QStringList four {u"Visitante"_s, u"Espectador"_s, u"Valorador"_s, u"Comentador"_s};
        QTest::newRow("linked member") << u"cinefilo"_s << true
                                       << (four + QStringList {u"Coleccionista"_s, u"Aportador"_s});
        QTest::newRow("other member") << u"cinefilo"_s << false << four;
        QTest::newRow("signed out") << QString() << false << four;
    }
    void badgeCategories()
    {
        QFETCH(QString, login);
        QFETCH(bool, vintorium);
        QFETCH(QStringList, names);
        Window w;
        QVERIFY(w.open(1000, 760, false, u"en"_s, login));
        // The flag is changed on a copy of the current user, which then has to be set back. This
        // comes before the push, so the page is built with the wanted value; signed out, there is
        // no member to change.
        if (!login.isEmpty()) {
            ReelmondeUser member = w.f.shell.state.currentUser();
            member.reelmondeVintoriumUser = vintorium;
            w.f.shell.state.setCurrentUser(member);
        }
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        QCOMPARE(w.textsIn(u"ticketsSystemTab"_s, u"ticketBadgeName"_s), names);
        // Five rewards for each category: 20 for the four common ones and 30 for six.
        QCOMPARE(w.itemsIn(u"ticketsSystemTab"_s, u"ticketBadgeReward"_s).size(), 5 * names.size());
        QCOMPARE(w.textsIn(u"ticketsSystemTab"_s, u"ticketBadgeReward"_s).mid(0, 5),
                 (QStringList {u"+100"_s, u"+200"_s, u"+300"_s, u"+400"_s, u"+500"_s}));
        // With five entries a category, positions 25 to 29 are the sixth category, "Aportador",
        // which only the linked member has.
        if (vintorium)
            QCOMPARE(w.textsIn(u"ticketsSystemTab"_s, u"ticketBadgeTimes"_s).mid(25, 5),
                     (QStringList {u"100 veces"_s, u"200 veces"_s, u"300 veces"_s, u"400 veces"_s, u"500 veces"_s}));
    }

    // "perfil" opens the member's own profile on its About tab; signed out it does nothing.
    void profileLink_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("signed in") << u"cinefilo"_s;
        QTest::newRow("signed out") << QString();
    }
    void profileLink()
    {
        QFETCH(QString, login);
        Window w;
        QVERIFY(w.open(1000, 760, false, u"en"_s, login));
        QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
        const int depth = w.depth();
        QQuickItem *link = w.f.item(u"ticketsProfileLink"_s);
        QVERIFY(link);
        // The link needs some width before a click on it can mean anything.
        QVERIFY(link->width() > 8);
        Window::scrollIntoView(link);
        w.f.click(link);
        if (login.isEmpty()) {
            letTimePass(300);
            QCOMPARE(w.depth(), depth);
            return;
        }
        // Checks the route as well as the page, since the location names whose profile was opened.
        QVERIFY(w.waitForTop(u"publicUserProfilePage"_s));
        QCOMPARE(w.f.shell.router->location(), u"/user/cinefilo"_s);
    }

    // One screenshot per row: six modes in two themes and two widths make 24, with six Arabic ones
    // at 1200, one at 500 and four short menus, 35 in all.
    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const QString &mode : {u"menu"_s, u"system"_s, u"actions"_s, u"ranks"_s, u"badges"_s, u"rules"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
            // Arabic covers the layout from right to left, here in the light theme; the narrow row
            // below uses the dark one.
            QTest::addRow("%s-ar-rtl-1200", qPrintable(mode)) << mode << false << 1200 << u"ar"_s;
        }
        QTest::newRow("menu-ar-rtl-500") << u"menu"_s << true << 500 << u"ar"_s;
        // The least height that still fills, where every card keeps its subtitle, and a shorter one that
        // scrolls at the cards' own heights; both themes.
        for (const bool dark : {false, true}) {
            QTest::addRow("menu484-%s-500", dark ? "dark" : "light") << u"menu484"_s << dark << 500 << u"en"_s;
            QTest::addRow("menu376-%s-500", dark ? "dark" : "light") << u"menu376"_s << dark << 500 << u"en"_s;
        }
    }
    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Window w;
        QVERIFY(w.open(width, 760, dark, language));
        // Gives the member the Vintorium flag, so that the pictures of the badges show the two
        // additional categories as well.
        ReelmondeUser member = w.f.shell.state.currentUser();
        member.reelmondeVintoriumUser = true;
        w.f.shell.state.setCurrentUser(member);
        // Matches "menu484" and "menu376" too, which then set their own page height below.
        if (mode.startsWith(u"menu")) {
            QVERIFY(w.push(u"menu/TicketsPage.qml"_s, {{u"embedded"_s, true}}));
            QVERIFY(w.f.item(u"quizHeroCard"_s));
            if (mode == u"menu484" || mode == u"menu376") {
                const bool fills = mode == u"menu484";
                w.setPageHeight((fills ? 484 : 376) + 16);
                // Waits for the layout to change over, so the picture is not taken while the menu
                // still has its former height.
                QTRY_COMPARE(w.f.item(u"ticketsMenuFillColumn"_s)->property("filling").toBool(), fills);
                QTRY_COMPARE(w.f.items(u"cardSubtitle"_s).size(), 4);
            }
        } else {
            QVERIFY(w.push(u"how_it_works/TicketsHowItWorksPage.qml"_s));
            if (mode == u"rules") {
                w.f.click(w.f.item(u"ticketTab_rules"_s));
                QTRY_VERIFY(w.f.item(u"ticketsRulesIntro"_s));
                // Time for the swipe to the Rules tab to come to rest before the picture is taken.
                letTimePass(500);
            } else if (mode != u"system") {
                QQuickItem *tab = w.f.item(u"ticketsSystemTab"_s);
                // Each of these modes shows a further part of the System tab; "badges" is the case
                // left over at the end.
                const QString targetName = mode == u"ranks" ? u"ticketsRanksCatalog"_s
                    : mode == u"actions"                    ? u"ticketActionRow_9"_s
                                                            : u"ticketsBadgesCatalog"_s;
                QQuickItem *target = w.f.item(targetName);
                QVERIFY(tab && target);
                // Two steps inwards: the tab's contentItem is the view that scrolls, and that
                // view's own contentItem is what moves and what positions are measured in.
                auto *flick = tab->property("contentItem").value<QQuickItem *>();
                QVERIFY(flick);
                const qreal y
                    = target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
                // Leaves the target 120 below the top of the view, so a little of what comes
                // before it shows: a target at 1000 gives contentY 880. One nearer the top than
                // 120 leaves the view at 0.
                flick->setProperty("contentY", std::max<qreal>(0, y - 120));
                letTimePass(200);
            }
        }
        // The row's tag goes into the name, for example "tickets-menu-dark-500", so tags have to
        // stay unique or one picture would replace another.
        w.f.saveScreenshot(u"tickets-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
};

// The moc include after this is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the slots would have no meta-object code to link.
REELMONDE_TEST_CASE(TestTicketsMenuPages)
#include "test_tickets_menu_pages.moc"
