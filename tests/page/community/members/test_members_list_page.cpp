/*
 * Drives the members list page in a real window and checks it from both ends: the items on screen
 * and the requests the site double has recorded. init() builds a new Site; the test then adds
 * members or scripted answers, signs in and calls open(), which loads the page through the QML
 * host. The page sends its first request as it opens, so the site's data has to be ready by then.
 * After that a test acts by clicks and keys or straight on the page's controller, waits with
 * settled() and counts loads(), whose total grows over the whole test.
 */
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_sign_in.h"
#include "page/community/members/members_list_controller.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/small_texts.h"
#include "support/test_case.h"
#include "support/test_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// A statically linked QML module is registered through its plugin class; without these macros the
// linker may drop the plugins, and the Reelmonde imports in hostQml would not be found.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_CommunityPlugin)

using namespace Qt::StringLiterals;
using reelmonde::test::waitFor;

namespace {

// The names windowWidth, darkTheme, startScope and so on are context properties, so open() has to
// set them before this is loaded. The page comes in through setSource() after Theme.dark is set,
// so it is created in the wanted theme and with its initial properties in place. OverlayHost
// follows the Loader and is therefore stacked above the page.
const QString hostQml = uR"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.Widgets
import Reelmonde.Pages.Community
ApplicationWindow {
    visible: true
    width: windowWidth
    height: windowHeight
    color: Theme.surface
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Component.onCompleted: {
        Theme.dark = darkTheme;
        pageLoader.setSource("qrc:/qt/qml/Reelmonde/Pages/Community/members/MembersListPage.qml",
                             { embedded: embeddedPage, initialUserScope: startScope });
    }
    Loader { id: pageLoader; objectName: "pageLoader"; anchors.fill: parent }
    OverlayHost {}
}
)"_s;

// `count` members "<tag>1"… per page, of `totalPages`.
ScriptedResponse membersPage(int count, int totalPages, int total, const QString &tag, int firstId)
{
    // The id is also the number in both names: tag "m" with firstId 1100 gives m1100, m1101 and so
    // on. Successive pages need firstId values at least `count` apart, or ids repeat.
    QJsonArray users;
    for (int i = 0; i < count; ++i)
        users.append(QJsonObject {{u"id"_s, firstId + i},
                                  {u"username"_s, QString(tag + QString::number(firstId + i))},
                                  {u"display_name"_s, u"Member %1"_s.arg(firstId + i)}});
    return ScriptedResponse::json(
        200,
        QJsonObject {{u"users"_s, QJsonValue(users)},
                     {u"pagination"_s, QJsonObject {{u"total"_s, total}, {u"total_pages"_s, totalPages}}}});
}

} // namespace

// The members directory in a real window against the sample site: screenshots in both themes at two widths
// and right to left, the tiles' widths and the list cards' size, the layout choice across a restart, the
// filter sheet's apply, reset, discard and tap-outside rules, the search applied by a tap outside the field,
// the fill check in a tall window, and the carousel handed to the profile.
class TestMembersListPage : public QObject
{
    Q_OBJECT

    struct Site
    {
        // The order of these members matters: inbox is built from sample, and community from both.
        // They are destroyed in the reverse order, so w goes last.
        KitWindow w;
        SampleSite sample;
        SampleSiteInbox inbox {sample};
        SampleSiteCommunity community {sample, inbox};
    };

    std::unique_ptr<Site> _f;

    bool signIn(const QString &username) { return signInToSite(*_f->w.state, _f->w.site.origin(), username); }

    // Each call makes a new engine, so a second open() within a test starts the page afresh while
    // the Site stays. The context properties go in before show(), because hostQml looks them up by
    // name as it loads.
    bool open(int width, bool dark, bool embedded = false, bool rightToLeft = false, int height = 820,
              const QString &scope = u"all"_s)
    {
        QQmlContext *context = _f->w.newEngine();
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"windowHeight"_s, height);
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"embeddedPage"_s, embedded);
        context->setContextProperty(u"rightToLeft"_s, rightToLeft);
        context->setContextProperty(u"startScope"_s, scope);
        return _f->w.show(hostQml);
    }

    // Follows QObject parentage and gives null when there is no window or no match, so the tests
    // check the result or wait for it. Delegates are looked up with shown() instead.
    template<typename T = QQuickItem> T *find(const QString &name) const
    {
        return _f->w.window ? _f->w.window->findChild<T *>(name) : nullptr;
    }

    /// The visible items named `name`, in the order of their place in the window.
    QList<QQuickItem *> shown(const QString &name) const
    {
        QList<QQuickItem *> found;
        if (!_f->w.window)
            return found;
        QQuickItem *top = _f->w.window->contentItem();
        while (top && top->parentItem())
            top = top->parentItem();
        // Delegates are in the item tree only, not among the window's QObject children.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            // An invisible item ends the search in its branch, since its children cannot be
            // visible either. Items scrolled out of view still count, as isVisible() knows nothing
            // of clipping; items of zero width do not.
            if (!item || !item->isVisible())
                return;
            if (item->objectName() == name && item->width() > 0)
                found.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(top);
        // Sorts by the top left corner, row by row: corners (120, 8), (8, 150) and (8, 8) come out
        // as (8, 8), (120, 8), (8, 150). Tests rely on this when they take value(0) and value(1)
        // as neighbours in the first row.
        std::stable_sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({});
            const QPointF pb = b->mapToScene({});
            return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
        });
        return found;
    }

    MembersListController *members() const { return find<MembersListController>(u"membersListController"_s); }

    // True as soon as the controller exists and neither kind of load is running, so it also
    // succeeds at once when no load has begun. A test that expects a request therefore checks
    // loads() too.
    [[nodiscard]] bool settled() const
    {
        return waitFor([this] {
            MembersListController *state = members();
            return state && !state->loading() && !state->loadingMore();
        });
    }

    // `at` is in the item's own coordinates; a negative x stands for the centre. The press goes to
    // the window at that point, so whatever lies on top there receives it, not necessarily `item`.
    // The return type is void because QVERIFY leaves with a bare return.
    void click(QQuickItem *item, QPointF at = {-1, -1})
    {
        QVERIFY(item);
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(_f->w.window, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

    // The keys go to the window and from there to the item with focus, so the field is clicked
    // first. toLatin1() turns a character outside Latin-1 into 0, which limits the text to that
    // range.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(_f->w.window, c.toLatin1());
    }

    QList<RecordedRequest> loads() const { return _f->w.site.requestsTo(SiteDouble::apiPath(u"/users")); }

    // Waits for two frames and for every shown picture, then saves the window.
    void saveScreenshot(const QString &name)
    {
        QTest::mouseMove(_f->w.window, QPoint(_f->w.window->width() / 2, 8));
        for (int i = 0; i < 2; ++i) {
            QSignalSpy frame(_f->w.window, &QQuickWindow::frameSwapped);
            _f->w.window->update();
            QVERIFY(waitForSignal(frame));
        }
        letTimePass(150);
        QVERIFY(_f->w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + name + u".png"_s));
        // What the picture shows reads: no text is drawn below the theme's smallest size.
        const QStringList small = smallTexts(_f->w.window);
        QVERIFY2(small.isEmpty(), qPrintable(name + QStringLiteral(": ") + small.join(QStringLiteral(", "))));
    }

    // Members with names of several lengths and scripts, countries, ranks and counters.
    void addMembers(int count = 40)
    {
        const QStringList names = {u"Lumière"_s,     u"Agnès Varda"_s,     u"Satyajit"_s,       u"Chantal Akerman"_s,
                                   u"小津 安二郎"_s, u"Kiarostami fan"_s,  u"Nouvelle Vague"_s, u"Ozu"_s,
                                   u"Maya Deren"_s,  u"Ousmane Sembène"_s, u"Andrei T."_s,      u"Věra Chytilová"_s};
        const QStringList countries = {u"FR"_s,   u"FR"_s, u"IN"_s, u"BE"_s, u"JP"_s, u"IR"_s,
                                       QString(), u"JP"_s, u"US"_s, u"SN"_s, u"RU"_s, u"CZ"_s};
        const QStringList ranks = {u"novato"_s, u"aficionado"_s, u"profesional"_s, u"maestro"_s, u"leyenda"_s,
                                   u"titan"_s,  u""_s,           u"aficionado"_s};
        // Past the twelve names the list goes on with "Member 13", while countries repeat every 12
        // and ranks every 8. For i = 13 that gives id 213, username member14, name "Member 14",
        // country FR, rank titan, 7050 tickets in total and 2350 current.
        for (int i = 0; i < count; ++i) {
            SampleSite::Member member;
            member.id = 200 + i;
            member.username = u"member%1"_s.arg(i + 1);
            member.email = member.username + u"@example.org"_s;
            member.displayName = i < names.size() ? names.at(i) : u"Member %1"_s.arg(i + 1);
            member.country = countries.at(i % countries.size());
            member.rankSlug = ranks.at(i % ranks.size());
            member.ticketsTotal = 9000 - i * 150;
            member.ticketsCurrent = member.ticketsTotal / 3;
            _f->sample.members.append(member);
        }
    }

    static QString suffix(int width, bool dark) { return u"-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s); }

private Q_SLOTS:
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<Site>();
        QVERIFY(_f->w.start());
        // English is loaded for each test because the expected texts are English, and the Arabic
        // test does not reach its own reload when it stops at a failure.
        S::load(u"en"_s);
        _f->sample.install(_f->w.site);
        _f->community.install(_f->w.site);
        _f->inbox.install(_f->w.site);
    }
    void cleanup()
    {
        // QtTest runs cleanup() even when init() has failed, hence the check. The window is closed
        // while the site and its data still exist, so the page goes before what it talks to.
        if (_f)
            _f->w.close();
        _f.reset();
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const QString &mode :
             {u"grid"_s, u"list"_s, u"chips"_s, u"sheet"_s, u"soulmates-empty"_s, u"soulmates-not-eligible"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width;
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        addMembers();
        QVERIFY(signIn(mode == u"soulmates-not-eligible" ? u"kinofan"_s : u"cinefilo"_s));
        // This answer has to replace the sample one before open(), because the page asks for its
        // start scope while loading.
        if (mode == u"soulmates-empty") {
            // Eligible, but nobody meets the threshold.
            _f->w.site.route(
                "GET", SiteDouble::apiPath(u"/users"),
                ScriptedResponse::json(
                    200,
                    QByteArray(
                        R"({"users":[],"pagination":{"total":0,"total_pages":1},"soulmates_meta":{"eligible":true}})")));
        }
        const bool soulmates = mode.startsWith(u"soulmates");
        QVERIFY(open(width, dark, width > 900, false, 820, soulmates ? u"soulmates"_s : u"all"_s));
        QVERIFY(settled());
        if (mode == u"list") {
            click(find(u"membersLayoutToggle"_s));
            QTRY_VERIFY(find(u"membersList"_s) && find(u"membersList"_s)->isVisible());
        }
        if (mode == u"chips") {
            // The setters fill pending values; the four take effect together in
            // applyPendingFilters(), and each one yields a chip, hence the count of 4 below.
            members()->preparePendingFilters();
            members()->setPendingCountry(u"FR"_s);
            members()->setPendingRank(u"novato"_s);
            members()->setPendingUserScope(u"following"_s);
            members()->setPendingOnlineOnly(true);
            // The follows are added before the filters are applied, since the "following" request
            // is answered from them. 200 and 201 are the first two members from addMembers(); of
            // these just 200 has both FR and novato.
            _f->community.follows.insert({1, 200});
            _f->community.follows.insert({1, 201});
            members()->applyPendingFilters();
            QVERIFY(settled());
            QTRY_COMPARE(shown(u"membersChip"_s).size(), 4);
        }
        if (mode == u"sheet") {
            click(find(u"membersFilterButton"_s));
            QTRY_VERIFY(find(u"membersFiltersApply"_s) && find(u"membersFiltersApply"_s)->isVisible());
            members()->setPendingCountry(u"JP"_s);
            members()->setPendingSort(u"name_asc"_s);
            letTimePass(400);
        }
        if (soulmates) {
            const QString wanted = mode == u"soulmates-empty"
                ? u"No users meet the affinity threshold yet (minimum 20 ratings in common)."_s
                : u"At least 100 ratings in the library are needed to discover soulmates."_s;
            QTRY_VERIFY(find(u"membersEmpty"_s) && find(u"membersEmpty"_s)->isVisible());
            QCOMPARE(find(u"membersEmpty"_s)->property("subtitle").toString(), wanted);
        }
        saveScreenshot(u"members-"_s + mode + suffix(width, dark));
    }

    void rightToLeftScreenshot()
    {
        S::load(u"ar"_s);
        addMembers();
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false, false, true));
        QVERIFY(settled());
        members()->preparePendingFilters();
        members()->setPendingOnlineOnly(true);
        members()->applyPendingFilters();
        QVERIFY(settled());
        saveScreenshot(u"members-rtl-1200-light"_s);
        S::load(u"en"_s);
    }

    // The grid's tiles at the window widths of the table, and the list's cards: at most 450 px wide, 104 high.
    void tileSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxTile");
        QTest::newRow("400") << 400 << 100;
        QTest::newRow("420") << 420 << 92;
        QTest::newRow("900") << 900 << 96;
        QTest::newRow("1200") << 1200 << 104;
        QTest::newRow("1600") << 1600 << 112;
    }
    void tileSizes()
    {
        QFETCH(int, width);
        QFETCH(int, maxTile);
        addMembers();
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(width, false));
        QVERIFY(settled());
        QTRY_VERIFY(shown(u"memberGridTile"_s).size() > 2);
        const QList<QQuickItem *> tiles = shown(u"memberGridTile"_s);
        QQuickItem *first = tiles.value(0);
        QQuickItem *second = tiles.value(1);
        QVERIFY(first && second);
        // The width has to lie above 80 % of the limit and not over it: at 1200 px between 83.2
        // and 104. The 0.01 allows for rounding in the tile's computed width.
        QVERIFY2(first->width() <= maxTile + 0.01, qPrintable(QString::number(first->width())));
        QVERIFY(first->width() > maxTile * 0.8);
        QCOMPARE(qRound(first->height() * 0.7), qRound(first->width()));
        // The distance between the two left edges less one tile is the gap: with edges at 8 and
        // 116 and a tile of 100 that is 116 - 8 - 100 = 8.
        QCOMPARE(qRound(second->mapToScene({}).x() - first->mapToScene({}).x() - first->width()), 8);
        // The row is flush with the body's edges, 8 px from the window's.
        QCOMPARE(qRound(first->mapToScene({}).x()), 8);

        click(find(u"membersLayoutToggle"_s));
        QTRY_VERIFY(shown(u"memberListCard"_s).size() > 1);
        const QList<QQuickItem *> cards = shown(u"memberListCard"_s);
        QQuickItem *card = cards.value(0);
        QVERIFY(card);
        QCOMPARE(card->height(), 104.0);
        QVERIFY(card->width() <= 450);
        QVERIFY(card->width() > (width >= 916 ? 300 : 200));
    }

    // The layout chosen is there again after a restart.
    void layoutAcrossRestart()
    {
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        QVERIFY(members()->gridView());
        QCOMPARE(find<QObject>(u"membersLayoutToggle"_s)->property("tooltip").toString(), u"List"_s);
        click(find(u"membersLayoutToggle"_s));
        QTRY_VERIFY(!members()->gridView());
        QCOMPARE(find<QObject>(u"membersLayoutToggle"_s)->property("tooltip").toString(), u"Grid"_s);
        // Closing ends the page but not the Site, so the second open() has a new engine and
        // controller with the same stored state. A list layout found afterwards can therefore not
        // come from the old page.
        _f->w.close();
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        QVERIFY(!members()->gridView());
        QTRY_VERIFY(find(u"membersList"_s) && find(u"membersList"_s)->isVisible());
    }

    // The sheet: Apply applies; the close button discards; a tap outside applies; Reset keeps the search.
    void filterSheet_data()
    {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("applied");
        QTest::newRow("apply") << u"membersFiltersApply"_s << true;
        QTest::newRow("close button discards") << u"sheetCloseButton"_s << false;
        QTest::newRow("tap outside applies") << u"sheetBarrier"_s << true;
    }
    void filterSheet()
    {
        QFETCH(QString, close);
        QFETCH(bool, applied);
        addMembers();
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        click(find(u"membersFilterButton"_s));
        QTRY_VERIFY(find(u"membersFiltersApply"_s) && find(u"membersFiltersApply"_s)->isVisible());
        // Gives the sheet time to come to rest, as click() works out the position from where the
        // item is at that moment.
        letTimePass(300);
        QList<QQuickItem *> switches = shown(u"membersFilterSwitch"_s);
        QCOMPARE(switches.size(), 2);
        click(switches.value(0));
        QTRY_VERIFY(members()->pendingOnlineOnly());
        const qsizetype before = loads().size();
        // The barrier lies behind the sheet, so a click at its centre could land on the sheet;
        // (20, 20) is near its corner.
        if (close == u"sheetBarrier")
            click(find(close), QPointF(20, 20));
        else
            click(find(close));
        QTRY_VERIFY(!find(u"membersFiltersApply"_s) || !find(u"membersFiltersApply"_s)->isVisible());
        QVERIFY(settled());
        // With nothing loading settled() returns at once, so this pause gives an unwanted request
        // time to show up in loads().
        letTimePass(100);
        QCOMPARE(members()->appliedOnlineOnly(), applied);
        QCOMPARE(loads().size(), before + (applied ? 1 : 0));
        if (applied)
            QCOMPARE(loads().constLast().queryValue(u"online_only"_s), u"1"_s);
    }

    void filterSheetReset()
    {
        addMembers();
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        members()->applySearch(u"member"_s);
        members()->preparePendingFilters();
        members()->setPendingRank(u"titan"_s);
        members()->applyPendingFilters();
        QVERIFY(settled());
        // One chip, for the rank: the search is applied as well but has none.
        QTRY_COMPARE(shown(u"membersChip"_s).size(), 1);
        // A chip opens the sheet too.
        click(shown(u"membersChip"_s).value(0), QPointF(16, 15));
        QTRY_VERIFY(find(u"membersFiltersReset"_s) && find(u"membersFiltersReset"_s)->isVisible());
        letTimePass(300);
        click(find(u"membersFiltersReset"_s));
        QVERIFY(settled());
        QTRY_COMPARE(shown(u"membersChip"_s).size(), 0);
        QCOMPARE(members()->appliedSearch(), u"member"_s);
        QCOMPARE(loads().constLast().queryValue(u"search"_s), u"member"_s);
        QVERIFY(!loads().constLast().hasQueryKey(u"rank_slug"_s));
    }

    // Typing sends nothing; a tap outside the focused field applies the search, even unchanged.
    void tapOutsideAppliesTheSearch()
    {
        addMembers();
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        QQuickItem *field = find(u"membersSearch"_s);
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(u"lumi"_s);
        letTimePass(100);
        // Still the load from opening the page. The count then runs 2 for the tap outside, 3 for
        // the tap with unchanged text, 4 for Enter and 5 for the clear button.
        QCOMPARE(loads().size(), 1);
        QTRY_VERIFY(find(u"membersSearchClear"_s)->isVisible());
        click(find(u"membersGrid"_s),
              QPointF(find(u"membersGrid"_s)->width() / 2, find(u"membersGrid"_s)->height() - 10));
        QTRY_COMPARE(loads().size(), 2);
        QCOMPARE(loads().constLast().queryValue(u"search"_s), u"lumi"_s);
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(settled());
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        click(find(u"membersGrid"_s), QPointF(20, find(u"membersGrid"_s)->height() - 10));
        QTRY_COMPARE(loads().size(), 3);
        QVERIFY(settled());
        // Enter submits; the clear button empties and reloads without the search.
        click(field);
        // The click has put the cursor behind the text, so the two letters are appended: "lumi"
        // becomes "lumire".
        typeText(u"re"_s);
        QTest::keyClick(_f->w.window, Qt::Key_Return);
        QTRY_COMPARE(loads().size(), 4);
        QCOMPARE(loads().constLast().queryValue(u"search"_s), u"lumire"_s);
        QVERIFY(settled());
        click(find(u"membersSearchClear"_s));
        QTRY_COMPARE(loads().size(), 5);
        QVERIFY(!loads().constLast().hasQueryKey(u"search"_s));
        QCOMPARE(field->property("text").toString(), QString());
    }

    // In a tall window the first page of 30 does not fill the grid: further pages load, one per frame, until
    // the grid can scroll.
    void fillCheckInATallWindow()
    {
        QVERIFY(signIn(u"cinefilo"_s));
        // Installed before open() so that page 1 comes from here too. Page 1 holds ids 1100 to
        // 1129, page 2 1200 to 1229, so no member appears twice.
        _f->w.site.route("GET", SiteDouble::apiPath(u"/users"), [](const RecordedRequest &request) {
            const int page = request.queryValue(u"page"_s).toInt();
            return membersPage(30, 8, 240, u"m"_s, 1000 + page * 100);
        });
        QVERIFY(open(1200, false, false, false, 1000));
        QTRY_VERIFY(loads().size() >= 2);
        QVERIFY(settled());
        // Between two pages there can be a moment with no load running, where settled() already
        // returns true; the pause and the second wait cover pages that start later.
        letTimePass(400);
        QVERIFY(settled());
        QQuickItem *grid = find(u"membersGrid"_s);
        QVERIFY(grid);
        QVERIFY(grid->property("maximumExtent").toReal() > 0);
        const qsizetype asked = loads().size();
        // Fewer than the 8 pages on offer shows that the loading ended because the grid was full,
        // not because the pages ran out.
        QVERIFY(asked >= 2 && asked < 8);
        letTimePass(300);
        QCOMPARE(loads().size(), asked);
    }

    // Scrolling to within 200 px of the end asks for the next page; the rows already shown stay in place.
    void scrollingLoadsTheNextPage()
    {
        addMembers(300);
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        letTimePass(300);
        QCOMPARE(loads().size(), 1);
        QQuickItem *grid = find(u"membersGrid"_s);
        QVERIFY(grid);
        const qreal extent = grid->property("maximumExtent").toReal();
        QVERIFY(extent > 400);
        // The view's content need not begin at 0, so originY is added. This stops 400 px short of
        // the end, outside the 200 px margin; the later jump to 150 px is inside it.
        grid->setProperty("contentY", grid->property("originY").toReal() + extent - 400);
        letTimePass(100);
        QCOMPARE(loads().size(), 1);
        const qreal kept = grid->property("contentY").toReal();
        grid->setProperty("contentY", grid->property("originY").toReal() + extent - 150);
        QTRY_COMPARE(loads().size(), 2);
        QCOMPARE(loads().constLast().queryValue(u"page"_s), u"2"_s);
        QVERIFY(settled());
        QCOMPARE(members()->members()->size(), 256);
        // A view reset by the new rows would be back at the top, with a contentY below `kept`.
        QVERIFY(grid->property("contentY").toReal() > kept);
    }

    // A tap on a tile opens that member's profile with the loaded members.
    void tapOpensTheCarousel()
    {
        addMembers();
        QVERIFY(signIn(u"cinefilo"_s));
        QVERIFY(open(1200, false));
        QVERIFY(settled());
        QString opened;
        // Starts at -1 so that the wait for 1 below cannot succeed before the opener has run.
        int index = -1;
        int count = 0;
        // The opener set here takes the call that a tap makes, so the test can read what is handed
        // over. It writes to locals of this function, so the tap has to happen before it returns.
        members()->setProfileOpener([&](const QString &username, const PublicProfileRouteExtra &extra) {
            opened = username;
            index = extra.carouselIndex.toInt();
            count = int(extra.carouselUsers.toList().size());
        });
        QTRY_VERIFY(shown(u"memberGridTile"_s).size() > 2);
        click(shown(u"memberGridTile"_s).value(1));
        QTRY_COMPARE(index, 1);
        QCOMPARE(opened, members()->members()->members().value(1).username);
        QCOMPARE(count, members()->members()->size());
    }
};

REELMONDE_TEST_CASE(TestMembersListPage)
#include "test_members_list_page.moc"
