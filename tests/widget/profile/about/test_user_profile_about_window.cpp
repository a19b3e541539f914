/*
 * Shows the About tab in a real window and checks its layout, texts and failure view, and saves
 * screenshots. Each test gets its own sample site from init(); open() hands the size, theme,
 * direction and member to the QML as context properties and shows it. The badges arrive later over
 * a request, so the tests wait for badgesLoaded() before they look up items by object name.
 * cleanup() closes the window before the site goes.
 */
#include "generated/s.h"
#include "model/member/reelmonde_user.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/profile/profile_tabs_site_fixture.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// The plugins are linked statically, and nothing else here refers to them. These macros pull them
// in, so that hostQml can import Reelmonde.Widgets.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// windowWidth, windowHeight, darkTheme, member and rightToLeft are not declared here: open() must
// set them as context properties under these exact names before the document loads. The colours
// are bindings on Theme, so they follow when onCompleted sets Theme.dark.
const QString hostQml = uR"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.Widgets
ApplicationWindow {
    visible: true
    width: windowWidth
    height: windowHeight
    color: Theme.surface
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Component.onCompleted: Theme.dark = darkTheme
    UserProfileAboutTab {
        objectName: "aboutTab"
        anchors.fill: parent
        user: member
        LayoutMirroring.enabled: rightToLeft
        LayoutMirroring.childrenInherit: true
    }
    OverlayHost {}
}
)"_s;

// Movie Goer's record as the profile holds it: a Legend with counters on every line.
ReelmondeUser movieGoer()
{
    // The id decides the badges address: badgesAndTexts() and failureText() spell it out as
    // /user/2/badges, so it must change together with them.
    ReelmondeUser user;
    user.id = 2;
    user.username = u"moviegoer"_s;
    user.displayName = u"Movie Goer"_s;
    user.rankSlug = u"leyenda"_s;
    // The rank progress comes from this total, not from the current 120: badgesAndTexts() expects
    // "12000 / 20000" and 20000 - 12000 = 8000 tickets to go.
    user.ticketsTotal = 12000;
    user.ticketsCurrent = 120;
    user.watchCount = 248;
    user.libraryRatingCount = 131;
    user.commentCount = 37;
    user.likesReceived = 96;
    user.dislikesReceived = 4;
    user.likesGiven = 210;
    user.dislikesGiven = 12;
    return user;
}

} // namespace

// The About tab in a window against the sample site: stacked below 800 px of available width and side by
// side from there, the badges loaded once, in both themes at two widths.
class TestUserProfileAboutWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProfileTabsSite> _site;

    // The properties go into the context before show(), because the bindings in hostQml read them
    // while it loads. The result must be checked before any item is looked up.
    bool open(int width, int height, bool dark, bool rightToLeft = false)
    {
        QQmlContext *context = _site->w.newEngine();
        context->setContextProperty(u"rightToLeft"_s, rightToLeft);
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"windowHeight"_s, height);
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"member"_s, QVariant::fromValue(movieGoer()));
        return _site->w.show(hostQml);
    }

    QQuickItem *tab() const { return _site->w.item(u"aboutTab"_s); }

    // False while the section or its state does not exist yet, so it can be polled from the start.
    // It means that loading has ended, not that it succeeded: failureText() waits on it too.
    bool badgesLoaded() const
    {
        QQuickItem *section = _site->w.item(u"badgesSection"_s);
        QObject *state = section ? section->property("badgesState").value<QObject *>() : nullptr;
        return state && !state->property("loading").toBool();
    }

    // The spy exists before update() asks for a frame, so the swap cannot be missed. Waiting for
    // it makes the picture show changes made just before, such as a new contentY.
    void saveScreenshot(const QString &name)
    {
        QSignalSpy frame(_site->w.window, &QQuickWindow::frameSwapped);
        _site->w.window->update();
        QVERIFY(waitForSignal(frame));
        QVERIFY(_site->w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + name + u".png"_s));
    }

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        _site = std::make_unique<ProfileTabsSite>();
        QVERIFY(_site->start());
    }
    void cleanup()
    {
        _site->w.close();
        _site.reset();
        // rightToLeft() loads Arabic, and the loaded language is shared by the whole process, so
        // without this it would carry over into the next test.
        S::load(u"en"_s);
    }

    // The tab pads 8 on each side: a window of 815 leaves 799, one of 816 leaves 800.
    void layoutAroundTheThreshold_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("799 available: stacked") << 815 << false;
        QTest::newRow("800 available: side by side") << 816 << true;
    }
    void layoutAroundTheThreshold()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QVERIFY(open(width, 900, false));
        QVERIFY(tab());
        QTRY_VERIFY(badgesLoaded());
        QCOMPARE(tab()->property("sideBySide").toBool(), sideBySide);
        QQuickItem *rank = _site->w.item(u"rankCard"_s);
        QQuickItem *badges = _site->w.item(u"badgesSection"_s);
        QVERIFY(rank && badges);
        // The two separators exclude each other: the vertical rule exists in the side-by-side
        // layout, the divider in the stacked one. item() gives null for the one that is not there.
        QCOMPARE(_site->w.item(u"aboutColumnRule"_s) != nullptr, sideBySide);
        QCOMPARE(_site->w.item(u"badgesTopDivider"_s) != nullptr, !sideBySide);
        if (sideBySide) {
            // The columns split 800 less a gap of 33, so each is 383.5 wide and the badges start
            // at 416.5. The literal 800 fits because the one side-by-side row uses a window of
            // 816.
            QCOMPARE(rank->width(), (800.0 - 33) / 2);
            QCOMPARE(badges->x(), rank->width() + 33);
            QCOMPARE(badges->y(), 0.0);
        } else {
            QCOMPARE(rank->width(), 799.0);
            QCOMPARE(badges->x(), 0.0);
            QCOMPARE(badges->y(), rank->height());
        }
    }

    // The sample site's five categories show, each badge once asked; the Legend's card names the Titan.
    void badgesAndTexts()
    {
        QVERIFY(open(1200, 900, false));
        QTRY_VERIFY(badgesLoaded());
        QCOMPARE(_site->w.site.requestsTo(SiteDouble::apiPath(u"/user/2/badges")).size(), 1);
        QCOMPARE(_site->w.items(u"badgeCategoryCard"_s).size(), 5);
        QCOMPARE(_site->w.items(u"rankRailStep"_s).size(), 6);
        QCOMPARE(_site->w.items(u"counterLine"_s).size(), 9);
        // QVERIFY2 prints the name of the missing item, and the check also guards the lookups
        // below, which use the pointers directly.
        for (const QString &name :
             {u"counterBlock"_s, u"rankProgressBar"_s, u"rankProgressText"_s, u"rankToNextText"_s})
            QVERIFY2(_site->w.item(name), qPrintable(name));
        QCOMPARE(_site->w.item(u"counterBlock"_s)->width(), 300.0);
        QCOMPARE(_site->w.item(u"rankProgressBar"_s)->width(), 280.0);
        QCOMPARE(_site->w.item(u"rankProgressText"_s)->property("text").toString(), u"12000 / 20000"_s);
        QCOMPARE(_site->w.item(u"rankToNextText"_s)->property("text").toString(), u"Faltan 8000 tickets para Titan"_s);
        QStringList toNext;
        for (QQuickItem *line : _site->w.items(u"badgeToNextText"_s))
            toNext.append(line->property("text").toString());
        // The list is compared in the order items() returns. With the one maxed badge and four
        // bars below, these numbers depend on the sample site's badge data and move with it.
        QCOMPARE(toNext,
                 (QStringList {u"Faltan 1 para Bronce"_s, u"Faltan 3 para Bronce"_s, u"Faltan 90 para Platino"_s}));
        QCOMPARE(_site->w.items(u"badgeMaxed"_s).size(), 1);
        QCOMPARE(_site->w.items(u"badgeProgressBar"_s).size(), 4);
    }

    void failureText()
    {
        // The route has to be in place before open(), since showing the tab sends the request. The
        // tab must show its own text, not the message in this answer.
        _site->w.site.route("GET", SiteDouble::apiPath(u"/user/2/badges"),
                            ScriptedResponse::error(500, "boom", "Internal details nobody should read"));
        QVERIFY(open(1200, 900, true));
        QTRY_VERIFY(badgesLoaded());
        QQuickItem *failure = _site->w.item(u"badgesFailure"_s);
        QVERIFY(failure);
        QCOMPARE(failure->property("text").toString(), u"No se pudieron cargar las insignias"_s);
        // The rank part is drawn from the member record, so a failed badges request must leave it
        // standing.
        QVERIFY(_site->w.item(u"rankEmblem"_s));
    }

    void screenshots_data() { addWidthThemeRows(); }
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(width, 900, dark));
        QTRY_VERIFY(badgesLoaded());
        const QString suffix = u"-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        saveScreenshot(u"profile-about"_s + suffix);
        // 816 is the side-by-side threshold of 800 plus the padding of 8 on both sides; it has to
        // move with the layout's threshold.
        if (width < 816) {
            // Stacked: the badges come below the rank card.
            QQuickItem *scroll = _site->w.item(u"aboutScroll"_s);
            QVERIFY(scroll);
            scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
            saveScreenshot(u"profile-about-badges"_s + suffix);
        }
    }

    // Right to left the rank card takes the right-hand column and the badges the left.
    void rightToLeft()
    {
        S::load(u"ar"_s);
        // The language and the direction are set separately: S::load() changes the texts, while
        // the last argument turns on the mirroring in hostQml.
        QVERIFY(open(1200, 900, false, true));
        QTRY_VERIFY(badgesLoaded());
        QQuickItem *rank = _site->w.item(u"rankCard"_s);
        QQuickItem *badges = _site->w.item(u"badgesSection"_s);
        QVERIFY(rank && badges);
        QVERIFY(rank->x() > badges->x());
        // The rank card's right edge must touch its parent's, with no space left over from the
        // mirroring.
        QCOMPARE(rank->x() + rank->width(), rank->parentItem()->width());
        saveScreenshot(u"profile-about-ar-rtl-1200-light"_s);
    }
};

REELMONDE_TEST_CASE(TestUserProfileAboutWindow)
#include "test_user_profile_about_window.moc"
