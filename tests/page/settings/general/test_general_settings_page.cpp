/*
 * Drives the general settings page through real clicks and keys in a window that talks to a sample
 * site. Page::start brings up the site, logs in and shows the window, and Page::open then goes to
 * the settings page and fixes its date, so the tests call them in that order. The tests find
 * controls by object name through the visible item tree and wait for menus to finish appearing
 * before they click in them or photograph them. Expected results are read from the controls, the
 * controller, the shell and, after a save, the sample site's own member record.
 */
#include "support/test_case.h"
#include "support/users_page_fixture.h"

#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "page/settings/general/general_settings_page_controller.h"
#include "support/fail_on_warnings.h"
#include "support/lookup_value.h"
#include "support/task_wait.h"

#include <QJsonObject>
#include <QPointer>
#include <QQuickStyle>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Depth-first search through the visual children, giving the first match in child order. A hidden
// item ends the search of its whole branch, so null means either missing or not visible, and tests
// use that to see that a menu has closed. Null input gives null, which lets lookups be nested.
QQuickItem *childNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

// The item and everything above it are done appearing (a menu fades and grows in). Within a hair: on a loaded
// machine the menu's grow-in was seen to stay a hair short of a scale of 1 for a whole minute, which looks the same.
bool doneAppearing(const QQuickItem *item)
{
    // Opacity and scale are each item's own values and do not include its parents' values, which
    // is why the callers walk the whole parent chain.
    return item->opacity() > 0.999 && std::abs(item->scale() - 1) < 0.001;
}

bool fullyShown(QQuickItem *item)
{
    for (QQuickItem *above = item; above; above = above->parentItem()) {
        if (!doneAppearing(above))
            return false;
    }
    // A null item skips the loop and converts to false here, so a finder that has nothing yet
    // simply keeps the wait going.
    return item;
}

// What keeps `item` from being fully shown, for a failed wait: the first item of its chain still fading or
// growing, or that it is missing.
QByteArray shownState(QQuickItem *item)
{
    if (!item)
        return "the item is missing";
    // Same walk as fullyShown, so the item reported is the one that held the wait back, the
    // nearest to `item` if there are several.
    for (QQuickItem *above = item; above; above = above->parentItem()) {
        // Seventeen significant digits tell any two doubles apart, so a scale a hair short of 1 is
        // not printed as a plain 1.
        if (!doneAppearing(above))
            return QByteArray(above->metaObject()->className()) + " '" + above->objectName().toUtf8() + "' has opacity "
                + QByteArray::number(above->opacity(), 'g', 17) + ", scale "
                + QByteArray::number(above->scale(), 'g', 17) + (above->isVisible() ? ", visible" : ", hidden")
                + (item->window() && item->window()->isExposed() ? "; the window is exposed"
                                                                 : "; the window is not exposed");
    }
    // Can still be reached after a failed wait, if the item finished appearing between the last
    // check and this report.
    return "fully shown";
}

// Waits until the item `find` gives is fully shown; a wait that runs out says what still appears.
bool waitUntilFullyShown(const std::function<QQuickItem *()> &find, int timeoutMs = 15000)
{
    // The finder is called again on every check, so an item that is created or replaced during the
    // wait is picked up.
    if (waitFor([&] { return fullyShown(find()); }, timeoutMs))
        return true;
    qWarning("not fully shown: %s", shownState(find()).constData());
    return false;
}

} // namespace

// The general settings page in a real window against the sample site: the controls in both modes, the
// window's back request held back while editing, a stored format outside the six, and pictures of both
// modes in both themes at a narrow and a wide width and right to left.
class TestGeneralSettingsPage : public QObject
{
    Q_OBJECT

    struct Page
    {
        // Members are destroyed in reverse order, so the window goes first, while the site and its
        // sample data still exist.
        SiteDouble site;
        SampleSite sample;
        UsersPageFixture window;

        // Each step feeds the next: the site must listen before its origin is known, the origin
        // must be configured before the login, and the token and user must be in the shell state
        // before the window starts. Returns false if listening or the login fails, or if the
        // window does not start.
        bool start(int width, bool dark, const QString &language, const QString &dateFormat = u"dd/MM/yyyy"_s)
        {
            if (!site.listen())
                return false;
            sample.install(site);
            // Changed before the login, because the user given to the shell below is built from
            // the login's reply.
            sample.members.first().dateFormat = dateFormat;
            // Works on a copy and sets it back, so that only the origin differs from the shell's
            // existing configuration.
            AppConfig config = window.shell.state.config();
            config.siteOrigin = site.origin();
            window.shell.state.setConfig(config);
            // Written to the shell's data directory before the window starts, so the page comes up
            // in this language.
            UserPreferencesShellPreferences(window.shell.dataDir.path()).setLanguage(language);
            const QVariantMap result
                = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
            if (!result.value(u"success"_s).toBool())
                return false;
            window.shell.state.setAuthToken(result.value(u"token"_s).toString());
            window.shell.state.setCurrentUser(
                ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(u"user"_s).toMap())));
            window.shell.state.setKeepsSignIn(false);
            return window.start(width, 900, dark);
        }

        // Gives null if the page did not settle on top or has no controller of the expected type,
        // so callers must check the result before using it.
        GeneralSettingsPageController *open()
        {
            window.shell.navigation->openGeneralSettings();
            if (!window.settled() || window.topPage()->objectName() != u"generalSettingsPage"_s)
                return nullptr;
            auto *controller = window.topPage()->property("controller").value<GeneralSettingsPageController *>();
            // Pins today to 28 September 2024, so the sample dates do not depend on the day of the
            // run. With a day above 12, a swapped day and month would show in the text.
            if (controller)
                controller->setClock([] { return QDate(2024, 9, 28); });
            return controller;
        }

        QQuickItem *item(const QString &name) const { return window.item(name); }
        // Segments are named by position from 0 inside their toggle: segment("themeToggle", 1)
        // looks for "toggle1" below "themeToggle". The name repeats across toggles, so the search
        // has to start at the right one.
        QQuickItem *segment(const QString &toggle, int index) const
        {
            return childNamed(item(toggle), u"toggle"_s + QString::number(index));
        }

        // The visible item named `name` anywhere in the window, the overlay's popups included.
        QQuickItem *anywhere(const QString &name) const
        {
            return childNamed(window.shell.window()->contentItem(), name);
        }

        QString heading() const
        {
            return childNamed(item(u"dateFormatHeading"_s), u"headingText"_s)->property("text").toString();
        }
    };

private Q_SLOTS:
    // The style has to be chosen before any Qt Quick Controls QML is loaded, hence once, ahead of
    // all tests.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Runs before each test function and each data row, and cleanup runs after each, even one that
    // failed.
    void init() { failOnUnexpectedWarnings(); }
    void cleanup() { S::load(u"en"_s); }

    void editThroughTheControlsAndLeaveWithTheWindowsBack()
    {
        Page page;
        QVERIFY(page.start(1200, false, u"en"_s));
        GeneralSettingsPageController *settings = page.open();
        QVERIFY(settings);
        UsersPageFixture &window = page.window;
        QCOMPARE(page.heading(), u"Date format (28/09/2024)"_s);

        // Viewing: the segments and the field do nothing.
        window.click(page.segment(u"weekStartToggle"_s, 0));
        window.click(page.segment(u"themeToggle"_s, 1));
        window.click(page.item(u"dateFormatField"_s));
        // There is no condition to wait for when nothing should happen, so the clicks get a fixed
        // time in which a wrong reaction could show.
        letTimePass(100);
        // The same segments and field are clicked again in edit mode below and do react there,
        // which shows that these clicks were aimed at the right places.
        QCOMPARE(settings->weekStart(), u"monday"_s);
        QVERIFY(!window.shell.theme->isDarkMode());
        QVERIFY(!page.anywhere(u"choice_yyyy-MM-dd"_s));
        QVERIFY(!page.item(u"generalLanguageSelector"_s)->isEnabled());

        window.click(page.item(u"editButton"_s));
        QTRY_VERIFY(settings->editing());
        QVERIFY(page.item(u"generalLanguageSelector"_s)->isEnabled());
        window.click(page.segment(u"themeToggle"_s, 1));
        QTRY_VERIFY(window.shell.theme->isDarkMode());
        window.click(page.segment(u"weekStartToggle"_s, 0));
        QTRY_COMPARE(settings->weekStart(), u"sunday"_s);
        window.click(page.segment(u"titleDisplayToggle"_s, 1));
        QTRY_COMPARE(settings->titleDisplayPreference(), u"original"_s);
        window.click(page.item(u"dateFormatField"_s));
        QTRY_VERIFY(page.anywhere(u"choice_yyyy-MM-dd"_s));
        QQuickItem *choice = page.anywhere(u"choice_yyyy-MM-dd"_s);
        // The choice is found as soon as it is visible, while the menu may still be growing;
        // waiting for full size keeps it from moving away from under the click.
        QVERIFY(waitUntilFullyShown([&] { return choice; }));
        QCOMPARE(choice->property("text").toString(), u"yyyy-MM-dd   (2024-09-28)"_s);
        window.click(choice);
        QTRY_COMPARE(settings->dateFormat(), u"yyyy-MM-dd"_s);
        // The heading already follows the new format although nothing has been saved yet.
        QCOMPARE(page.heading(), u"Date format (2024-09-28)"_s);

        // The window's back request asks first; "Yes" saves, then the page closes. (A menu on its way out
        // still holds the window's shortcuts.)
        QTRY_VERIFY(!page.anywhere(u"choice_yyyy-MM-dd"_s));
        // Keys go to the focused window only, as on any desktop.
        window.shell.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.shell.window(), scaledMs(5000)));
        QTest::keyClick(window.shell.window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(settings->asking());
        // Searched in the object tree, not in the item tree that childNamed walks. A popup's
        // `opened` turns true only when its enter transition is over, so "Yes" is at rest when it
        // is clicked.
        QObject *question = window.shell.window()->findChild<QObject *>(u"kitDialog"_s);
        QVERIFY(question);
        QTRY_VERIFY(question->property("opened").toBool());
        QQuickItem *yes = page.anywhere(u"saveButton"_s);
        QVERIFY(yes);
        window.click(yes);
        // The top page is looked up afresh on each try, since it changes while the settings page
        // closes.
        QTRY_VERIFY(valueOf(window.topPage(), &QObject::objectName) != u"generalSettingsPage"_s);
        QVERIFY(window.settled());
        // Reads the site's record instead of the controller, so the test passes only if the save
        // really reached the site.
        const SampleSite::Member &member = page.sample.members.constFirst();
        QCOMPARE(member.startDayWeek, u"sunday"_s);
        QCOMPARE(member.dateFormat, u"yyyy-MM-dd"_s);
        QCOMPARE(member.titleDisplayPreference, u"original"_s);
        QVERIFY(window.shell.theme->isDarkMode());
    }

    // The selector's menu names the twenty languages as the active catalogue names them, each under its
    // flag, and a language chosen from it renames them all at once.
    void languageSelectorNamesFollowTheActiveCatalogue()
    {
        // The codes, both name lists and the flags are matched by index: position 3 is "en",
        // "Engelska", "Englisch" and the US flag. A language added to one list has to go into all
        // four at the same place.
        static const QStringList codes {u"ar"_s, u"ca"_s, u"de"_s, u"en"_s, u"es"_s, u"fr"_s, u"hi"_s,
                                        u"id"_s, u"it"_s, u"ja"_s, u"ko"_s, u"nl"_s, u"pl"_s, u"pt"_s,
                                        u"ro"_s, u"ru"_s, u"sv"_s, u"tr"_s, u"uk"_s, u"zh"_s};
        static const QStringList swedish {u"Arabiska"_s,   u"Katalanska"_s,   u"Tyska"_s,     u"Engelska"_s,
                                          u"Spanska"_s,    u"Franska"_s,      u"Hindi"_s,     u"Indonesiska"_s,
                                          u"Italienska"_s, u"Japanska"_s,     u"Koreanska"_s, u"Nederländska"_s,
                                          u"Polska"_s,     u"Portugisiska"_s, u"Rumänska"_s,  u"Ryska"_s,
                                          u"Svenska"_s,    u"Turkiska"_s,     u"Ukrainska"_s, u"Kinesiska"_s};
        static const QStringList german {u"Arabisch"_s,    u"Katalanisch"_s,   u"Deutsch"_s,    u"Englisch"_s,
                                         u"Spanisch"_s,    u"Französisch"_s,   u"Hindi"_s,      u"Indonesisch"_s,
                                         u"Italienisch"_s, u"Japanisch"_s,     u"Koreanisch"_s, u"Niederländisch"_s,
                                         u"Polnisch"_s,    u"Portugiesisch"_s, u"Rumänisch"_s,  u"Russisch"_s,
                                         u"Schwedisch"_s,  u"Türkisch"_s,      u"Ukrainisch"_s, u"Chinesisch"_s};
        // Regional indicator pairs, but the black flag alone for Catalan and the United States for English.
        const auto regional = [](const char *country) {
            // Takes two capital letters and shifts each from 'A' to the first regional indicator.
            // For "SA", S is 18 letters after A, giving 0x1F1F8, and A gives 0x1F1E6. fromUcs4
            // gets no length here, so it relies on the terminating zero from c_str().
            return QString::fromUcs4(
                std::u32string {char32_t(0x1F1E6 + country[0] - 'A'), char32_t(0x1F1E6 + country[1] - 'A')}.c_str());
        };
        const QStringList flags {regional("SA"), QString::fromUcs4(U"\U0001F3F4"),
                                 regional("DE"), regional("US"),
                                 regional("ES"), regional("FR"),
                                 regional("IN"), regional("ID"),
                                 regional("IT"), regional("JP"),
                                 regional("KR"), regional("NL"),
                                 regional("PL"), regional("PT"),
                                 regional("RO"), regional("RU"),
                                 regional("SE"), regional("TR"),
                                 regional("UA"), regional("CN")};

        Page page;
        QVERIFY(page.start(1200, false, u"sv"_s));
        GeneralSettingsPageController *settings = page.open();
        QVERIFY(settings);
        settings->startEditing();
        QQuickItem *selector = page.item(u"generalLanguageSelector"_s);
        QVERIFY(selector);
        QTRY_VERIFY(selector->isEnabled());
        // Held across the language change; a QPointer becomes null if the item is destroyed
        // meanwhile, where a plain pointer would dangle.
        const QPointer<QQuickItem> face = childNamed(selector, u"languageName"_s);
        QVERIFY(face);
        QCOMPARE(face->property("text").toString(), u"Svenska"_s);

        // Waits on the Arabic option, the first of the codes, as the sign that the menu is up.
        // Used for both openings, and gives false if the option never fully shows.
        const auto openMenu = [&] {
            page.window.click(childNamed(selector, u"languageSelector"_s));
            return waitUntilFullyShown([&] { return page.anywhere(u"languageOption_ar"_s); });
        };
        const auto menuTexts = [&](const char *property) {
            QStringList out;
            for (const QString &code : codes) {
                QQuickItem *option = page.anywhere(u"languageOption_"_s + code);
                // A missing or hidden option leaves a placeholder, so the list keeps its length
                // and a failed comparison points at the right language.
                out.append(option ? option->property(property).toString() : u"(no option)"_s);
            }
            return out;
        };
        QVERIFY(openMenu());
        QCOMPARE(menuTexts("text"), swedish);
        QCOMPARE(menuTexts("flag"), flags);

        page.window.click(page.anywhere(u"languageOption_de"_s));
        QTRY_COMPARE(page.window.shell.language->currentLanguage(), u"de"_s);
        QTRY_COMPARE(face->property("text").toString(), u"Deutsch"_s);
        // The old menu has to be gone before the next opening; otherwise openMenu could click into
        // the closing menu or find its options instead of the new ones.
        QTRY_VERIFY(!page.anywhere(u"languageOption_ar"_s));
        QVERIFY(openMenu());
        QCOMPARE(menuTexts("text"), german);
        QCOMPARE(menuTexts("flag"), flags);
    }

    void storedFormatOutsideTheSix()
    {
        Page page;
        // The narrow window together with a long format makes the heading too wide for its column,
        // which the checks on its line count and truncation need.
        QVERIFY(page.start(360, true, u"en"_s, u"dddd, d MMMM yyyy"_s));
        QVERIFY(page.open());
        QCOMPARE(page.heading(), u"Date format (Saturday, 28 September 2024)"_s);
        // No entry matches the stored format, so the index is -1, yet the field still shows the
        // stored pattern itself.
        QCOMPARE(page.item(u"dateFormatField"_s)->property("selectedIndex").toInt(), -1);
        QCOMPARE(childNamed(page.item(u"dateFormatField"_s), u"dropdownValue"_s)->property("text").toString(),
                 u"dddd, d MMMM yyyy"_s);
        // The heading stays on one line, cut with an ellipsis at the column's edge.
        QQuickItem *text = childNamed(page.item(u"dateFormatHeading"_s), u"headingText"_s);
        // The `text` compared above is the full string even when the display is cut, so only
        // `truncated` tells that the ellipsis is there.
        QCOMPARE(text->property("lineCount").toInt(), 1);
        QVERIFY(text->property("truncated").toBool());
        page.window.saveScreenshot(u"format-outside-the-six-dark-360"_s);
    }

    void screens_data()
    {
        // Comes first, because it also sets up the columns that the rows below fill in the order
        // mode, dark, width, language.
        addScreenRows({u"view"_s, u"edit"_s});
        QTest::newRow("menu-light-1200") << u"menu"_s << false << 1200 << u"en"_s;
        QTest::newRow("view-rtl-light-1200") << u"view"_s << false << 1200 << u"ar"_s;
        QTest::newRow("edit-rtl-dark-500") << u"edit"_s << true << 500 << u"ar"_s;
        for (const bool dark : {false, true}) {
            for (const int width : {500, 1200}) {
                // Builds names such as "language-menu-sv-light-500". The row name also becomes the
                // picture's name, so it has to be unique.
                QTest::addRow("language-menu-sv-%s-%d", dark ? "dark" : "light", width)
                    << u"language-menu"_s << dark << width << u"sv"_s;
            }
        }
    }

    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Page page;
        QVERIFY(page.start(width, dark, language));
        GeneralSettingsPageController *settings = page.open();
        QVERIFY(settings);
        // Both menus open only in edit mode, so every mode except "view" starts editing.
        if (mode != u"view"_s)
            settings->startEditing();
        QQuickItem *column = page.item(u"generalSettingsColumn"_s);
        QVERIFY(column);
        // Scene coordinates start at the window's left edge, so the column's centre can be
        // compared with half the window width. At 1200 the centre must lie between 590 and 610 and
        // the column may be at most 800 wide; right-to-left rows must meet the same limits.
        const QRectF area = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
        QVERIFY(area.width() <= 800);
        QVERIFY(std::abs(area.center().x() - width / 2.0) < 10);
        if (mode == u"menu"_s) {
            page.window.click(page.item(u"dateFormatField"_s));
            QTRY_VERIFY(page.anywhere(u"choice_yyyy-MM-dd"_s));
            QVERIFY(waitUntilFullyShown([&] { return page.anywhere(u"choice_yyyy-MM-dd"_s); }));
        }
        if (mode == u"language-menu"_s) {
            QQuickItem *selector = page.item(u"generalLanguageSelector"_s);
            QVERIFY(selector);
            QTRY_VERIFY(selector->isEnabled());
            page.window.click(childNamed(selector, u"languageSelector"_s));
            QTRY_VERIFY(page.anywhere(u"languageOption_ar"_s));
            QVERIFY(waitUntilFullyShown([&] { return page.anywhere(u"languageOption_ar"_s); }));
            // The face's tooltip shows a moment when the pointer leaves it; the picture waits that out.
            QWindow *shown = page.window.shell.window();
            // Parks the pointer two pixels inside the bottom right corner, away from the
            // selector's face.
            QTest::mouseMove(shown, QPoint(shown->width() - 2, shown->height() - 2));
            letTimePass(400);
        }
        // Makes sure the Arabic pictures really show the mirrored layout and not just Arabic text.
        if (language == u"ar")
            QVERIFY(page.window.shell.language->rightToLeft());
        page.window.saveScreenshot(QString::fromLatin1(QTest::currentDataTag()));
    }
};

// The class uses Q_OBJECT inside a source file, so its generated moc code has to be included here,
// after the class definition.
REELMONDE_TEST_CASE(TestGeneralSettingsPage)
#include "test_general_settings_page.moc"
