/*
 * Opens the FAQ and changelog pages in a real window and checks their expandable cards, their
 * width and the back button. Each test starts its own UsersPageFixture, navigates through the
 * shell and waits for settled() before it looks up items by object name. What follows a click is
 * polled with the QTRY macros, because the page needs the event loop to react.
 */
#include "users_page_fixture.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML modules by name, as the linker could otherwise drop them and
// the QML imports would fail at run time.
Q_IMPORT_QML_PLUGIN(ReelmondePlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;
using namespace reelmonde;

namespace {

// Keeps the order of the items, which the comparisons below depend on. An item without a text
// property adds an empty string rather than being skipped.
QStringList texts(const QList<QQuickItem *> &items)
{
    QStringList result;
    for (QQuickItem *item : items)
        result.append(item->property("text").toString());
    return result;
}

} // namespace

class TestUsersPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // The pattern matches any text, so a single warning fails the test. Qt Test forgets it after
    // each test function, so it is set here and not in initTestCase().
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // Counts the body items to tell how many cards are open: none at first, one after a click on
    // the second header, none after a second click on it. The expanded flags show that the
    // neighbouring cards stay closed.
    void faqStartsCollapsedAndExpandsOneAtATime()
    {
        UsersPageFixture page;
        QVERIFY(page.start());
        page.shell.navigation->openFaqPage();
        QVERIFY(page.settled());
        QCOMPARE(page.item(u"appBarTitle"_s)->property("text").toString(), u"FAQs"_s);
        QCOMPARE(texts(page.items(u"expandableTileTitle"_s)),
                 (QStringList {u"What is Reelmonde?"_s, u"Can movies and series be watched?"_s,
                               u"How do I delete my account?"_s}));
        QVERIFY(page.items(u"expandableTileBody"_s).isEmpty());

        page.click(page.items(u"expandableTileHeader"_s).value(1));
        QTRY_COMPARE(page.items(u"expandableTileBody"_s).size(), 1);
        QVERIFY(page.item(u"expandableTileBody"_s)
                    ->property("text")
                    .toString()
                    .startsWith(u"Reelmonde is not a streaming"_s));
        const QList<QQuickItem *> cards = page.items(u"expandableTextCard"_s);
        QCOMPARE(cards.size(), 3);
        QVERIFY(cards.at(1)->property("expanded").toBool());
        QVERIFY(!cards.at(0)->property("expanded").toBool());
        QVERIFY(!cards.at(2)->property("expanded").toBool());

        page.click(page.items(u"expandableTileHeader"_s).value(1));
        QTRY_VERIFY(page.items(u"expandableTileBody"_s).isEmpty());
    }

    // No click comes before the body is read, unlike on the FAQ page, whose cards start closed.
    void changeLogOpensWithItsEntryExpanded()
    {
        UsersPageFixture page;
        QVERIFY(page.start());
        page.shell.navigation->openVersionChangeLog();
        QVERIFY(page.settled());
        QCOMPARE(page.item(u"appBarTitle"_s)->property("text").toString(), u"Changelog"_s);
        QCOMPARE(texts(page.items(u"expandableTileTitle"_s)), QStringList {u"v1.0.0"_s});
        QCOMPARE(texts(page.items(u"expandableTileBody"_s)), QStringList {u"\u00B7Initial version of Reelmonde."_s});
    }

    void cardsAreAtMost800WideAndCentred_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("cardWidth");
        // A narrow window leaves 16 pixels on each side: 500 - 32 = 468. At 1200 the same sum
        // gives 1168, so the limit of 800 applies.
        QTest::newRow("narrow") << 500 << 468;
        QTest::newRow("wide") << 1200 << 800;
    }
    void cardsAreAtMost800WideAndCentred()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, cardWidth);
        UsersPageFixture page;
        QVERIFY(page.start(windowWidth));
        page.shell.navigation->openFaqPage();
        QVERIFY(page.settled());
        for (QQuickItem *card : page.items(u"expandableTextCard"_s)) {
            QCOMPARE(card->width(), cardWidth);
            // A card's own x is relative to its parent, so it is mapped to the scene first. The
            // expected left edge is 16 in the narrow window and 200 in the wide one.
            QCOMPARE(card->mapToScene({}).x(), (windowWidth - cardWidth) / 2.0);
        }
    }

    void backButtonClosesThePage()
    {
        UsersPageFixture page;
        QVERIFY(page.start());
        page.shell.navigation->openFaqPage();
        QVERIFY(page.settled());
        page.click(page.item(u"appBarBack"_s));
        QTRY_COMPARE(page.shell.router->pages().size(), 1);
        // No member is signed in here, so the login page is the one left underneath.
        QCOMPARE(page.shell.router->location(), u"/login"_s);
    }

    void textPageScreenshots_data()
    {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // Two pages, two widths and two themes give eight rows, with tags such as "faq-500-dark".
        for (const QString &name : {u"faq"_s, u"changelog"_s}) {
            for (int width : {500, 1200}) {
                for (bool dark : {true, false})
                    QTest::addRow("%s-%d-%s", qPrintable(name), width, dark ? "dark" : "light")
                        << name << width << dark;
            }
        }
    }
    void textPageScreenshots()
    {
        QFETCH(QString, pageName);
        QFETCH(int, width);
        QFETCH(bool, dark);
        UsersPageFixture page;
        QVERIFY(page.start(width, 800, dark));
        QCOMPARE(page.shell.window()->property("darkTheme").toBool(), dark);
        // The FAQ needs a click to show a body, while the changelog entry is open already. Both
        // then pass the same checks.
        if (pageName == u"faq") {
            page.shell.navigation->openFaqPage();
            QVERIFY(page.settled());
            page.click(page.items(u"expandableTileHeader"_s).value(0));
        } else {
            page.shell.navigation->openVersionChangeLog();
        }
        QVERIFY(page.settled());
        QTRY_VERIFY(!page.items(u"expandableTileBody"_s).isEmpty());
        // Waits for the arrow to finish turning, so the screenshot does not catch it halfway.
        QTRY_COMPARE(page.item(u"expandableTileChevron"_s)->rotation(), 180);
        page.saveScreenshot(u"%1-%2-%3"_s.arg(pageName).arg(width).arg(dark ? u"dark"_s : u"light"_s));
    }
};

QTEST_MAIN(TestUsersPages)
#include "test_users_pages.moc"
