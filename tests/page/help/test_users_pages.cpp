/*
 * Opens the FAQ, changelog and contact pages in the shell's window and checks what a user sees and
 * what a click does. Each test builds its own UsersPageFixture, starts it, opens a page through
 * the shell's navigation and waits for settled() before it looks items up by name, so start() has
 * to come first. The data tests repeat one body over several window widths, and the last test
 * saves pictures of the three pages.
 */
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "support/users_page_fixture.h"

#include "widget/kit/ui_kit.h"

#include <QQuickStyle>

using namespace Qt::StringLiterals;
class TestUsersPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls fixes its style when the first controls are loaded, so the style is set
    // once here, before a fixture loads QML.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Runs before each test, so a warning counts against the test in which it appears; a test that
    // expects one must announce it with ignoreMessage().
    void init() { failOnUnexpectedWarnings(); }

    void faqStartsCollapsedAndExpandsOneAtATime()
    {
        UsersPageFixture page;
        QVERIFY(page.start());
        page.shell.navigation->openFaqPage();
        QVERIFY(page.settled());
        QCOMPARE(page.item(u"appBarTitle"_s)->property("text").toString(), u"FAQs"_s);
        QCOMPARE(itemTexts(page.items(u"expandableTileTitle"_s)),
                 (QStringList {u"What is Reelmonde?"_s, u"Can movies and series be watched?"_s,
                               u"How do I delete my account?"_s}));
        QVERIFY(page.items(u"expandableTileBody"_s).isEmpty());

        // value() gives a null item where at() would assert if the tile were missing. Index 1 is
        // the middle question, so the checks below can tell that neither neighbour opened with it.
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

    void changeLogOpensWithItsEntryExpanded()
    {
        UsersPageFixture page;
        QVERIFY(page.start());
        page.shell.navigation->openVersionChangeLog();
        QVERIFY(page.settled());
        QCOMPARE(page.item(u"appBarTitle"_s)->property("text").toString(), u"Changelog"_s);
        QCOMPARE(itemTexts(page.items(u"expandableTileTitle"_s)), QStringList {u"v1.0.0"_s});
        // No click comes before this check: the single entry is open from the start, unlike the
        // questions of the FAQ.
        QCOMPARE(itemTexts(page.items(u"expandableTileBody"_s)),
                 QStringList {u"\u00B7Initial version of Reelmonde."_s});
    }

    // At 500 the card leaves 32 for both sides together, so it is 468 wide and starts at x = 16.
    // At 1200 the limit of 800 holds and the card starts at (1200 - 800) / 2 = 200.
    void cardsAreAtMost800WideAndCentred_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("cardWidth");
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
        QCOMPARE(page.shell.router->location(), u"/login"_s);
    }

    void contactLayoutAtTheBoundary_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two rows lie on either side of the limit: a width of exactly 800 still takes the
        // narrow layout.
        QTest::newRow("800 is narrow") << 800 << false;
        QTest::newRow("801 is wide") << 801 << true;
    }
    void contactLayoutAtTheBoundary()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        UsersPageFixture page;
        QVERIFY(page.start(width));
        page.shell.navigation->openContactPage();
        QVERIFY(page.settled());
        // The page must fill the window, or the boundary below would be tested at another width
        // than the row names.
        QCOMPARE(page.topPage()->width(), width);
        QCOMPARE(page.item(u"contactWideLayout"_s) != nullptr, wide);
        QCOMPARE(page.item(u"contactNarrowLayout"_s) != nullptr, !wide);
        QCOMPARE(page.item(u"appBarTitle"_s)->property("text").toString(), u"Contact"_s);
        QCOMPARE(page.item(u"contactHost"_s)->property("text").toString(), u"reelmonde.com"_s);
        // Adding the three sizes asks for three channel items in total, so a page that showed its
        // channels twice would fail too.
        QCOMPARE(page.items(u"contactChannel_email"_s).size() + page.items(u"contactChannel_whatsapp"_s).size()
                     + page.items(u"contactChannel_telegram"_s).size(),
                 3);
        QCOMPARE(itemTexts(page.items(u"contactLegal_privacy"_s) + page.items(u"contactLegal_description"_s)
                           + page.items(u"contactLegal_cookie"_s) + page.items(u"contactLegal_gavel"_s)),
                 (QStringList {u"Privacy policy"_s, u"Terms and conditions"_s, u"Cookie policy"_s, u"Legal notice"_s}));
    }

    void missingLogoShowsTheFilmIconAndStaysTappable_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("iconSize");
        QTest::newRow("narrow") << 500 << 48;
        QTest::newRow("wide") << 1200 << 64;
    }
    void missingLogoShowsTheFilmIconAndStaysTappable()
    {
        QFETCH(int, width);
        QFETCH(int, iconSize);
        UsersPageFixture page;
        // Lets https links through, so that the click on the logo below shows up in openedUrls().
        page.opener.openableSchemes = {u"https"_s};
        QVERIFY(page.start(width));
        page.shell.navigation->openContactPage();
        QVERIFY(page.settled());
        QVERIFY(page.item(u"contactLogoImage"_s));
        QVERIFY(!page.item(u"contactLogoFallback"_s));
        // Both layouts hold a logo; each reports the missing file once.
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"missing-logo\\.png"_s));
        // The two expected warnings are announced before this line because setting the source
        // starts the failing load. Qt Test also fails a test when an announced message does not
        // come, so the count of two is checked as well.
        page.topPage()->setProperty("logoSource", QUrl(u"qrc:/reelmonde/assets/missing-logo.png"_s));
        QTRY_VERIFY(page.item(u"contactLogoFallback"_s));
        QVERIFY(!page.item(u"contactLogoImage"_s));
        QCOMPARE(page.item(u"contactLogoFallback"_s)->width(), iconSize);
        page.click(page.item(u"contactLogoArea"_s));
        QTRY_COMPARE(page.opener.openedUrls(), QList<QUrl> {QUrl(u"https://reelmonde.com"_s)});
    }

    void refusedLinkShowsTheErrorSnackBar()
    {
        UsersPageFixture page;
        QVERIFY(page.start());
        page.shell.navigation->openContactPage();
        QVERIFY(page.settled());
        page.click(page.item(u"contactChannel_whatsapp"_s));
        SnackBarQueue *snackBar = UiKit::of(page.shell.engine.get())->snackBar();
        QTRY_VERIFY(snackBar->shown());
        QCOMPARE(snackBar->message(), u"Could not open WhatsApp"_s);
        QCOMPARE(snackBar->type(), QVariant(-1));
        QCOMPARE(page.opener.calls.size(), 2);
    }

    void pageScreenshots_data()
    {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // 3 pages, 2 widths and 2 themes give 12 rows, named like faq-500-dark.
        for (const QString &name : {u"faq"_s, u"changelog"_s, u"contact"_s}) {
            for (int width : {500, 1200}) {
                for (bool dark : {true, false})
                    QTest::addRow("%s-%d-%s", qPrintable(name), width, dark ? "dark" : "light")
                        << name << width << dark;
            }
        }
    }
    void pageScreenshots()
    {
        QFETCH(QString, pageName);
        QFETCH(int, width);
        QFETCH(bool, dark);
        UsersPageFixture page;
        QVERIFY(page.start(width, 800, dark));
        QCOMPARE(page.shell.window()->property("darkTheme").toBool(), dark);
        if (pageName == u"faq") {
            page.shell.navigation->openFaqPage();
            QVERIFY(page.settled());
            // The questions start closed, so the first is opened for the picture; the changelog
            // entry is open already.
            page.click(page.items(u"expandableTileHeader"_s).value(0));
        } else if (pageName == u"changelog") {
            page.shell.navigation->openVersionChangeLog();
        } else {
            page.shell.navigation->openContactPage();
        }
        QVERIFY(page.settled());
        if (pageName != u"contact") {
            QTRY_VERIFY(!page.items(u"expandableTileBody"_s).isEmpty());
            // A rotation of 180 marks the end of the chevron's turn; a picture taken earlier could
            // catch it halfway.
            QTRY_COMPARE(valueOf(page.item(u"expandableTileChevron"_s), &QQuickItem::rotation), 180);
        } else {
            QTRY_VERIFY(page.item(u"contactLogoImage"_s));
        }
        page.saveScreenshot(u"%1-%2-%3"_s.arg(pageName).arg(width).arg(dark ? u"dark"_s : u"light"_s));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below,
// after the definition.
REELMONDE_TEST_CASE(TestUsersPages)
#include "test_users_pages.moc"
