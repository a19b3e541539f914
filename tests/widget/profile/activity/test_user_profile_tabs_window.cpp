/*
 * Loads a member's profile tabs in a QML window fed by a sample site, then checks headings,
 * deletion and paging and saves screenshots. A new site is started and seeded before each test
 * body; the body may sign in or script an answer first, and then opens the window. From there the
 * tests wait for the paged tabs to settle, through state objects found by the tabs' object names,
 * before they compare texts or drive items. Site and window share one fixture, so the helpers
 * reach both through _site.
 */
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/ui_kit.h"
#include "widget/profile/activity/user_profile_paged_tab_state.h"
#include "widget/profile/profile_tabs_site_fixture.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <tuple>

// Statically linked QML modules need these imports; without them the host's import of
// Reelmonde.Widgets would not resolve.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// The scripted ratings route further down spells this id out as /user/2/ratings, so the two must
// change together.
constexpr int member = 2;

// The names windowWidth, darkTheme, memberId and ownProfile are context properties that open()
// sets. The tab buttons and the StackLayout children must stay in the same order, because one
// index drives both. All four tabs exist from the start, and only the current one is visible.
const QString hostQml = uR"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 860
    color: Theme.surface
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Component.onCompleted: Theme.dark = darkTheme
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TabBar {
            id: bar
            objectName: "hostTabs"
            Layout.fillWidth: true
            // The indicator jumps to the chosen tab, so a screenshot right after the switch shows it there.
            Component.onCompleted: bar.contentItem.highlightMoveDuration = 0
            TabButton { text: S.profileTabWatches }
            TabButton { text: S.profileTabRatings }
            TabButton { text: S.profileTabReviews }
            TabButton { text: S.profileTabHistory }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: bar.currentIndex
            UserProfileWatchesTab { objectName: "watchesTab"; userId: memberId; isOwnProfile: ownProfile }
            UserProfileRatingsTab { objectName: "ratingsTab"; userId: memberId; isOwnProfile: ownProfile }
            UserProfileReviewsTab { objectName: "reviewsTab"; userId: memberId; isOwnProfile: ownProfile }
            UserProfileHistoryTab { objectName: "historyTab"; userId: memberId }
        }
    }
    OverlayHost {}
}
)"_s;

} // namespace

// The three activity tabs and the History frame in a window against the sample site: the diary, the ratings
// and the reviews as a member sees them, in both themes at two widths; deleting one's own review.
class TestUserProfileTabsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProfileTabsSite> _site;

    // Needs a started site, because ProfileTabsSite::start() clears the reviews.
    void seed()
    {
        ProfileTabsSite &site = *_site;
        // Only reviews and votes are added directly below, so the watch and rating headings that
        // screenshots() expects do not come from the rows here.
        site.activity.addSampleActivity();
        const QList<std::tuple<int, QString, QString>> reviews = {
            {104,
             u"Twenty-eight minutes of stills, and it moves more than most films. The voice-over is a quiet marvel."_s,
             u"2026-03-02 19:30:00"_s},
            {102, u"Two hours in Paris in real time: Cléo's walk turns a waiting room into a city."_s,
             u"2026-03-14 22:00:00"_s},
            {101, QString(), u"2025-11-08 18:00:00"_s}};
        // Ids follow the list order: entry 104 gets 7000, entry 102 gets 7001 and entry 101 gets
        // 7002. The votes below refer to these ids, so reordering the list moves the votes to
        // other entries.
        int id = 7000;
        for (const auto &[entryId, text, at] : reviews) {
            SampleSiteCatalogue::Review review;
            review.id = id++;
            review.entryId = entryId;
            review.userId = member;
            review.content = text;
            // A review whose body is blank shows as a card with its date row.
            review.html = text.isEmpty() ? u" "_s : QString();
            review.kind = u"critique"_s;
            review.lang = u"en"_s;
            review.dateGmt = at;
            site.catalogue.reviews.append(review);
        }
        // Review 7000 gets a vote of 1 from members 1 and 3, review 7001 a vote of -1 from member
        // 3, and 7002 none.
        site.catalogue.votes.append({7000, 1, 1, QString()});
        site.catalogue.votes.append({7000, 3, 1, QString()});
        site.catalogue.votes.append({7001, 3, -1, QString()});
    }

    // The properties are set before show() because the host's bindings read them while it loads.
    bool open(int width, bool dark, bool own)
    {
        QQmlContext *context = _site->w.newEngine();
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"memberId"_s, member);
        context->setContextProperty(u"ownProfile"_s, own);
        return _site->w.show(hostQml);
    }

    // Gives null while there is no window, no such tab, or no state of this type in the property,
    // so callers can poll it.
    UserProfilePagedTabState *tabState(const QString &tab) const
    {
        // The window, not its content item, owns what the QML declares in it; hidden tabs count too.
        QQuickItem *item = _site->w.window ? _site->w.window->findChild<QQuickItem *>(tab) : nullptr;
        return item ? item->property("tabState").value<UserProfilePagedTabState *>() : nullptr;
    }

    // Before the first load begins loading() may be false as well, so loadedOnce() is what tells
    // an untouched tab from a finished one. A missing state counts as not settled.
    bool settled(const QString &tab) const
    {
        UserProfilePagedTabState *state = tabState(tab);
        return state && state->loadedOnce() && !state->loading() && !state->sortChanging();
    }

    // Index 0 is watches, 1 ratings, 2 reviews and 3 history. The StackLayout follows through its
    // binding to the bar.
    void showTab(int index)
    {
        QQuickItem *bar = _site->w.item(u"hostTabs"_s);
        QVERIFY(bar);
        bar->setProperty("currentIndex", index);
    }

    // Posters arrive from the double after the rows. List delegates have no object parent, so the walk
    // follows the visual tree; a poster whose picture is not made yet counts as pending.
    static bool posterPendingUnder(QQuickItem *item)
    {
        // isVisible() also reflects the ancestors, so the tabs not on show are skipped and their
        // posters cannot hold up a screenshot.
        if (!item->isVisible())
            return false;
        // The QML engine appends a generated suffix to the class names of QML types, hence the
        // prefix match. A poster without a source has nothing to wait for.
        if (QByteArray(item->metaObject()->className()).startsWith("ReelmondePosterImage")
            && !item->property("trimmedSource").toString().isEmpty()) {
            // With no NetworkImage among the children none_of is true, which makes the poster
            // pending. A failed picture counts as finished, so it cannot stall the wait.
            const QList<QQuickItem *> images = item->findChildren<QQuickItem *>();
            return std::none_of(images.cbegin(), images.cend(), [](QQuickItem *image) {
                return QByteArray(image->metaObject()->className()).startsWith("NetworkImage")
                    && (image->property("ready").toBool() || image->property("failed").toBool());
            });
        }
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), posterPendingUnder);
    }
    // Needs an open window.
    bool postersPending() const { return posterPendingUnder(_site->w.window->contentItem()); }

    void saveScreenshot(const QString &name)
    {
        // A frame first, so that a tab just shown has laid out its rows.
        QSignalSpy frame(_site->w.window, &QQuickWindow::frameSwapped);
        // An idle window draws no frames by itself, so without this request the spy could wait in
        // vain.
        _site->w.window->update();
        QVERIFY(waitForSignal(frame));
        QTRY_VERIFY_WITH_TIMEOUT(!postersPending(), 5000);
        QVERIFY(_site->w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + name + u".png"_s));
    }

private Q_SLOTS:
    // Runs before every data row too, so rows share no site state. The warning check comes first
    // so that it also covers starting and seeding.
    void init()
    {
        failOnUnexpectedWarnings();
        _site = std::make_unique<ProfileTabsSite>();
        QVERIFY(_site->start());
        seed();
    }
    // The window goes first, while the site its tabs talk to still exists.
    void cleanup()
    {
        _site->w.close();
        _site.reset();
    }

    void screenshots_data() { addWidthThemeRows(); }
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(width, dark, false));
        // All three tabs are awaited while only the first is on show, so hidden tabs must load as
        // well.
        for (const QString &tab : {u"watchesTab"_s, u"ratingsTab"_s, u"reviewsTab"_s})
            QTRY_VERIFY_WITH_TIMEOUT(settled(tab), 5000);
        // Width 900 in the dark theme gives "-900-dark", which keeps the rows from overwriting
        // each other's files.
        const QString suffix = u"-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        QCOMPARE(tabState(u"watchesTab"_s)->headingText(), u"Watched: 8 (4 rewatches)"_s);
        saveScreenshot(u"profile-watches"_s + suffix);
        showTab(1);
        QCOMPARE(tabState(u"ratingsTab"_s)->headingText(), u"Ratings: 3"_s);
        saveScreenshot(u"profile-ratings"_s + suffix);
        showTab(2);
        QCOMPARE(tabState(u"reviewsTab"_s)->headingText(), u"Reviews: 3"_s);
        saveScreenshot(u"profile-reviews"_s + suffix);
        showTab(3);
        // The History frame is checked by its placeholder item rather than by a paged state.
        QVERIFY(_site->w.item(u"historyPagePlaceholder"_s));
        saveScreenshot(u"profile-history"_s + suffix);
    }

    void deletingOwnReviewRemovesItsCard()
    {
        // Signing in comes before open() so that the tabs already load with this member as the
        // current user.
        QVERIFY(_site->signIn(u"moviegoer"_s));
        QVERIFY(open(900, false, true));
        QTRY_VERIFY_WITH_TIMEOUT(settled(u"reviewsTab"_s), 5000);
        showTab(2);
        UiKit *kit = UiKit::of(_site->w.engine.get());
        QVERIFY(kit);
        QList<QPointer<DialogRequest>> dialogs;
        // Accepts each dialog the kit asks for and keeps it for the count below.
        connect(kit, &UiKit::dialogRequested, this, [&dialogs](DialogRequest *dialog) {
            dialogs.append(dialog);
            // The zero timer lets the signal's emitter return before the dialog finishes. With the
            // dialog as context, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog] { dialog->finish(true); });
        });
        UserProfilePagedTabState *state = tabState(u"reviewsTab"_s);
        QCOMPARE(state->headingText(), u"Reviews: 3"_s);
        // Tiles are created by the view, possibly later than the rows arrive, so settled() alone
        // is not enough.
        QTRY_VERIFY(!_site->w.items(u"activityReviewTile"_s).isEmpty());
        QQuickItem *tile = _site->w.items(u"activityReviewTile"_s).constFirst();
        QVERIFY(tile->property("reviewState").value<QObject *>()->property("mayDelete").toBool());
        // Read before the deletion, since the tile may be gone afterwards.
        const int reviewId = tile->property("reviewState").value<QObject *>()->property("reviewId").toInt();
        QVERIFY(QMetaObject::invokeMethod(tile, "deleteRequested"));
        QTRY_COMPARE(state->rows()->rowCount(), 2);
        // Exactly one confirmation: neither a silent deletion nor a second question.
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(state->headingText(), u"Reviews: 2"_s);
        // The site's own data is checked too, because a card could vanish from the list without
        // the review being deleted there.
        for (const SampleSiteCatalogue::Review &review : std::as_const(_site->catalogue.reviews))
            QVERIFY(review.id != reviewId);
    }

    void shortFirstPageLoadsMoreOnlyWhenDragged()
    {
        // One row of four on the first of two pages: too short to fill the list, yet with more to
        // load. It is scripted before open() so that the tab's first request meets it.
        _site->w.site.routeOnce(
            "GET", SiteDouble::apiPath(u"/user/2/ratings"),
            ScriptedResponse::json(
                200,
                QByteArrayLiteral(R"({"success":true,"items":[{"rating":7,"updated_at":"2026-01-02 10:00:00",)"
                                  R"("entry":{"id":103,"title":"Twin Peaks","year":"1990"}}],)"
                                  R"("pagination":{"page":1,"total":4,"total_pages":2}})")));
        QVERIFY(open(900, false, false));
        showTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(settled(u"ratingsTab"_s), 5000);
        // Leaves time for an unwanted automatic request to reach the site before the count is
        // taken.
        letTimePass(300);
        QCOMPARE(_site->requestsTo(member, u"ratings"_s).size(), 1);
        QQuickItem *list = _site->w.item(u"activityList"_s);
        QVERIFY(list);
        // Mouse events take window coordinates, so the point, centred and 60 below the list's top,
        // is mapped to the scene.
        const QPoint start = list->mapToScene(QPointF(list->width() / 2, 60)).toPoint();
        QTest::mousePress(_site->w.window, Qt::LeftButton, {}, start);
        // Eight moves of 20 pixels, 160 in all, 16 ms apart: small steps let the list recognise a
        // drag, which a press and release in place would not be.
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(_site->w.window, start - QPoint(0, step * 20), 16);
        QTest::mouseRelease(_site->w.window, Qt::LeftButton, {}, start - QPoint(0, 160), 16);
        QTRY_COMPARE(_site->requestsTo(member, u"ratings"_s).size(), 2);
        QCOMPARE(_site->requestsTo(member, u"ratings"_s).constLast().queryValue(u"page"_s), u"2"_s);
    }
};

REELMONDE_TEST_CASE(TestUserProfileTabsWindow)
#include "test_user_profile_tabs_window.moc"
