#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "page/profile/public_user_profile_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/public_profile_route_extra.h"
#include "shell/user_preferences_shell_preferences.h"
#include "support/fail_on_warnings.h"
#include "support/shell_fixture.h"
#include "support/small_texts.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "support/test_output.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The real window over the whole sample site, signed in through the site as `login`; the profile is pushed on
// top of the conversations, as a member row would push it.
struct ProfileWindow
{
    ShellFixture shell;
    SiteDouble site;
    SampleSiteWorld world;
    RecordingUrlOpener opener;

    bool start(int width, bool dark, const QString &login = u"moviegoer"_s, const QString &language = u"en"_s,
               int height = 860)
    {
        if (!site.listen() || !world.install(site))
            return false;
        AppConfig config = shell.state.config();
        config.siteOrigin = site.origin();
        shell.state.setConfig(config);
        if (!login.isEmpty() && !signIn(login))
            return false;
        UserPreferencesShellPreferences(shell.dataDir.path()).setThemeDark(dark);
        shell.boot.fetchStatus = []() -> QCoro::Task<std::optional<SiteStatus>> {
            co_await QCoro::sleepFor(std::chrono::hours(1));
            co_return std::nullopt;
        };
        shell.services.setUrlOpener(&opener);
        if (!shell.load())
            return false;
        shell.window()->resize(width, height);
        if (language != u"en") {
            shell.language->changeLanguage(language);
            if (!QTest::qWaitFor([this] { return shell.language->rightToLeft(); }, 5000))
                return false;
        }
        QCoro::waitFor(shell.router->goTo(login.isEmpty() ? u"/login"_s : u"/conversations"_s));
        return settled();
    }

    bool signIn(const QString &login)
    {
        const QByteArray body
            = QJsonDocument(QJsonObject {{u"login"_s, login}, {u"password"_s, SampleSite::samplePassword.toString()}})
                  .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(site.origin().toString() + SiteDouble::apiPath(u"/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, body);
        const bool finished = reelmonde::test::waitFor([reply] { return reply->isFinished(); });
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        shell.state.setAuthToken(answer.value(u"token"_s).toString());
        shell.state.setCurrentUser(ReelmondeUser::fromJson(answer.value(u"user"_s).toObject()));
        return finished && shell.state.currentUser().id > 0;
    }

    // Pushes the profile of `username` (with the extra's carousel when given) and waits for it to settle.
    bool openProfile(const QString &username, const std::optional<PublicProfileRouteExtra> &extra = {})
    {
        shell.navigation->pushPublicProfile(username, extra);
        return settled() && reelmonde::test::waitFor([this] {
                   PublicUserProfileController *c = controller();
                   return c && !c->loading() && c->profileAccessResolved();
               });
    }

    PublicUserProfileController *controller() const
    {
        QQuickItem *page = topPage();
        return page ? page->findChild<PublicUserProfileController *>(u"profileController"_s) : nullptr;
    }

    bool settled() const
    {
        auto *stack = shell.find<QQuickItem>("routerStack");
        return stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
    }

    QQuickItem *topPage() const
    {
        auto *stack = shell.find<QQuickItem>("routerStack");
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }

    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(shell.window()->contentItem(), name, found);
        return found;
    }
    QQuickItem *item(const QString &name) const { return items(name).value(0); }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, centre.toPoint());
    }

    void saveScreenshot(const QString &name) const
    {
        QTest::mouseMove(shell.window(), QPoint(shell.window()->width() - 2, shell.window()->height() - 2));
        // The pictures of the double arrive and the sheets finish sliding in.
        QTest::qWait(600);
        QVERIFY(shell.window()->grabWindow().save(testOutputDir(u"screenshots"_s) + u"/public-profile-"_s + name
                                                  + u".png"_s));
        // What the picture shows reads: no text is drawn below the theme's smallest size.
        const QStringList small = smallTexts(shell.window());
        QVERIFY2(small.isEmpty(), qPrintable(name + QStringLiteral(": ") + small.join(QStringLiteral(", "))));
    }

private:
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
};

PublicProfileRouteExtra carouselOf(const QList<std::pair<int, QString>> &members, int index)
{
    QVariantList users;
    for (const auto &[id, name] : members) {
        ReelmondeUser user;
        user.id = id;
        user.username = name;
        users.append(QVariant::fromValue(user));
    }
    PublicProfileRouteExtra extra;
    extra.user = users.value(index);
    extra.carouselUsers = users;
    extra.carouselIndex = index;
    return extra;
}

} // namespace

// The public profile in the real window over the sample site: another member's profile with a cover, one's own,
// the blocked-by view and the three sheets in both themes at 500 and 1200 px and right to left; the row wrap,
// tab bar and carousel arrow widths; the tabs' keys after a refresh; the follow control; and that the
// description's remote picture is never fetched.
class TestPublicProfilePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const QString &mode : {u"cover"_s, u"own"_s, u"blocked-by"_s, u"followers"_s, u"blocked-sheet"_s,
                                    u"soulmates"_s, u"signed-out"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
        }
        QTest::addRow("cover-rtl-1200") << u"cover"_s << false << 1200 << u"ar"_s;
    }
    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        ProfileWindow w;
        w.world.community.follows.insert({1, 3});
        w.world.community.follows.insert({3, 2});
        w.world.community.follows.insert({2, 1});
        if (mode == u"blocked-by")
            w.world.community.blocks.insert({3, 2});
        if (mode == u"blocked-sheet")
            w.world.community.blocks.insert({2, 1});
        QVERIFY(w.start(width, dark, mode == u"signed-out" ? QString() : u"moviegoer"_s, language));
        const bool own = mode == u"own" || mode == u"blocked-sheet" || mode == u"soulmates";
        QVERIFY(w.openProfile(own ? u"moviegoer"_s : u"kinofan"_s));
        PublicUserProfileController *profile = w.controller();
        QVERIFY(profile);
        QCOMPARE(profile->pageState(), PublicUserProfileController::PageState::Profile);
        if (mode == u"blocked-by") {
            QTRY_VERIFY(w.item(u"profileBlockedByView"_s));
            QVERIFY(!w.item(u"sendMessageAction"_s));
            QVERIFY(!w.item(u"shareAction"_s));
            QVERIFY(w.item(u"appBarBack"_s));
        } else {
            QTRY_VERIFY(w.item(u"profileHeader"_s));
            QTRY_VERIFY(w.item(u"abo-%1-0"_s.arg(profile->shownUserId())));
        }
        if (mode == u"cover") {
            QVERIFY(w.item(u"profileCover"_s));
            QVERIFY(w.item(u"followButton"_s));
            QVERIFY(w.item(u"blockButton"_s));
            QVERIFY(w.item(u"followsYouChip"_s));
            QVERIFY(w.item(u"sendMessageAction"_s));
        }
        if (mode == u"own") {
            QVERIFY(!w.item(u"profileCover"_s));
            QVERIFY(w.item(u"blockersLink"_s));
            QVERIFY(w.item(u"blockedLink"_s));
            QVERIFY(w.item(u"accountSettingsAction"_s));
            QVERIFY(!w.item(u"followButton"_s));
        }
        if (mode == u"signed-out") {
            QVERIFY(!w.item(u"followRow"_s));
            QVERIFY(!w.item(u"blockRow"_s));
            QVERIFY(w.item(u"sendMessageAction"_s));
        }
        if (mode == u"followers") {
            w.click(w.item(u"followersLink"_s));
            QTRY_VERIFY(w.item(u"memberList"_s));
        } else if (mode == u"blocked-sheet") {
            w.click(w.item(u"blockedLink"_s));
            QTRY_VERIFY(w.item(u"memberList"_s));
        } else if (mode == u"soulmates") {
            w.click(w.item(u"soulmatesLink"_s));
            QTRY_VERIFY(w.item(u"soulmatesList"_s));
        }
        w.saveScreenshot(QString::fromLatin1(QTest::currentDataTag()));
        // The description's picture points at the double: it was never asked for.
        QCOMPARE(w.site.requestsTo(u"/sample-media/tracker.png"_s).size(), 0);
    }

    // The widths where the layout changes: the follow row wraps below 600 px, the tabs share the width from
    // 820 px, and a carousel shows its arrows above 800 px.
    void layoutWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<bool>("fullWidthTabs");
        QTest::addColumn<bool>("arrows");
        QTest::newRow("599") << 599 << true << false << false;
        QTest::newRow("600") << 600 << false << false << false;
        QTest::newRow("799") << 799 << false << false << false;
        QTest::newRow("801") << 801 << false << false << true;
        QTest::newRow("819") << 819 << false << false << true;
        QTest::newRow("820") << 820 << false << true << true;
    }
    void layoutWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, wrapped);
        QFETCH(bool, fullWidthTabs);
        QFETCH(bool, arrows);
        ProfileWindow w;
        w.world.community.follows.insert({3, 2});
        QVERIFY(w.start(width, false));
        QVERIFY(w.openProfile(u"kinofan"_s, carouselOf({{1, u"cinefilo"_s}, {3, u"kinofan"_s}}, 1)));
        QTRY_VERIFY(w.item(u"followRow"_s));
        QQuickItem *row = w.item(u"followRow"_s);
        QQuickItem *button = w.item(u"followButton"_s);
        QVERIFY(row && button);
        // Narrow, the items wrap within the row instead of running past it; wide, they stand in one line.
        if (wrapped) {
            for (QQuickItem *child : row->childItems())
                QVERIFY(!child->isVisible() || child->x() + child->width() <= row->width() + 0.5);
        } else {
            QVERIFY(row->height() <= button->height() + 1);
        }
        QQuickItem *firstTab = w.item(u"profileTab0"_s);
        QQuickItem *bar = w.item(u"profileTabBar"_s);
        QVERIFY(firstTab && bar);
        QCOMPARE(qAbs(firstTab->width() * 7 - (bar->width() - 20)) < 1, fullWidthTabs);
        QCOMPARE(w.item(u"carouselNext"_s) != nullptr, arrows);
        QCOMPARE(w.item(u"carouselPosition"_s) != nullptr, true);
        w.saveScreenshot(u"width-%1"_s.arg(width));
    }

    // The activity cards stand in a centred column at most 900 px wide on a wide window, and take the
    // whole width of a narrow one.
    void activityCardsStandInAColumn_data() { addWidthThemeRows(); }
    void activityCardsStandInAColumn()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        ProfileWindow w;
        w.world.catalogue.addSampleActivity();
        w.world.profileActivity.addSampleActivity();
        QVERIFY(w.start(width, dark, u"moviegoer"_s));
        QVERIFY(w.openProfile(u"moviegoer"_s));
        PublicUserProfileController *profile = w.controller();
        QVERIFY(profile);
        profile->setProperty("tabIndex", 1);
        QTRY_VERIFY(w.item(u"watchRow"_s));
        QQuickItem *row = w.item(u"watchRow"_s);
        QQuickItem *area = w.item(u"profileTabArea"_s);
        const qreal left = row->mapToItem(area, QPointF(0, 0)).x();
        const qreal right = area->width() - (left + row->width());
        if (width > 900 + 32) {
            QVERIFY2(row->width() <= 900, qPrintable(QString::number(row->width())));
            QVERIFY2(qAbs(left - right) <= 2, qPrintable(u"%1 | %2"_s.arg(left).arg(right)));
        } else {
            QVERIFY2(left <= 16 && right <= 16, qPrintable(u"%1 | %2"_s.arg(left).arg(right)));
        }
        w.saveScreenshot(u"watched-%1-%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));
    }

    // One's own profile over the sample site with its activity, every tab in turn, in pictures.
    void everyTab_data() { addWidthThemeRows(); }
    void everyTab()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        ProfileWindow w;
        w.world.addSampleActivity();
        QVERIFY(w.start(width, dark));
        QVERIFY(w.openProfile(u"moviegoer"_s));
        PublicUserProfileController *profile = w.controller();
        const QStringList tabs {u"info"_s,  u"watches"_s, u"ratings"_s, u"reviews"_s,
                                u"lists"_s, u"stats"_s,   u"history"_s};
        for (int tab = 0; tab < tabs.size(); ++tab) {
            profile->setTabIndex(tab);
            QTRY_VERIFY(w.item(profile->tabKey(tab)));
            // The tab's rows have come in: no spinner is left in it.
            QTRY_VERIFY_WITH_TIMEOUT(!w.item(u"activitySpinner"_s), 10000);
            w.saveScreenshot(u"tab-%1-%2-%3"_s.arg(tabs.at(tab)).arg(width).arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    // The part of the tab area in sight, in the window: below the header and the tab bar, above the window's
    // bottom.
    static std::pair<qreal, qreal> tabAreaInSight(const ProfileWindow &w)
    {
        QQuickItem *area = w.item(u"profileTabArea"_s);
        QQuickItem *scroll = w.item(u"profileScroll"_s);
        if (!area || !scroll)
            return {0, 0};
        const QRectF areaRect = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        const QRectF scrollRect = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
        return {std::max(areaRect.top(), scrollRect.top()),
                std::min({areaRect.bottom(), scrollRect.bottom(), qreal(w.shell.window()->height())})};
    }

    // On one's own profile the Lists tab opens with its "+" in the window, below the header that has not been
    // scrolled away, and a click on it opens the list editor.
    void addListButtonIsInSight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1200 x 900") << 1200 << 900;
        QTest::newRow("600 x 900") << 600 << 900;
        QTest::newRow("1200 x 640") << 1200 << 640;
    }
    void addListButtonIsInSight()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        ProfileWindow w;
        QVERIFY(w.start(width, false, u"moviegoer"_s, u"en"_s, height));
        QVERIFY(w.openProfile(u"moviegoer"_s));
        w.controller()->setTabIndex(4);
        QTRY_VERIFY(w.item(u"addListButton"_s));
        letTimePass(100);
        QQuickItem *scroll = w.item(u"profileScroll"_s);
        QQuickItem *button = w.item(u"addListButton"_s);
        QVERIFY(scroll && button);
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);
        const QRectF shown = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        const auto [top, bottom] = tabAreaInSight(w);
        QVERIFY2(
            shown.top() >= top && shown.bottom() <= bottom,
            qPrintable(
                u"button %1..%2, tab in sight %3..%4"_s.arg(shown.top()).arg(shown.bottom()).arg(top).arg(bottom)));
        w.click(button);
        // The editor is a child of the lists panel, which a tab's loader holds apart from the window's objects.
        const auto editor = [button]() -> QObject * {
            for (QQuickItem *up = button; up; up = up->parentItem()) {
                if (QObject *dialog = up->findChild<QObject *>(u"listEditorDialog"_s))
                    return dialog;
            }
            return nullptr;
        };
        QTRY_VERIFY(editor());
        QTRY_VERIFY(editor()->property("opened").toBool());
    }

    // An empty or locked tab shows its whole message centred in the part of the tab in sight, below a header
    // that takes most of a short window.
    void tabMessagesStandInSight_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("height");
        for (const int height : {640, 900}) {
            QTest::addRow("no watches, %d", height)
                << u"moviegoer"_s << u"kinofan"_s << 1 << u"profileTabEmpty"_s << height;
            QTest::addRow("no reviews, %d", height)
                << u"moviegoer"_s << u"kinofan"_s << 3 << u"profileTabEmpty"_s << height;
            QTest::addRow("statistics locked, %d", height)
                << u"kinofan"_s << u"moviegoer"_s << 5 << u"profileTabLocked"_s << height;
            QTest::addRow("history locked, %d", height)
                << u"kinofan"_s << u"kinofan"_s << 6 << u"profileTabLocked"_s << height;
        }
    }
    void tabMessagesStandInSight()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, member);
        QFETCH(int, tab);
        QFETCH(QString, view);
        QFETCH(int, height);
        ProfileWindow w;
        QVERIFY(w.start(1200, true, viewer, u"en"_s, height));
        QVERIFY(w.openProfile(member));
        w.controller()->setTabIndex(tab);
        QTRY_VERIFY(w.item(view));
        letTimePass(100);
        QQuickItem *message = w.item(view);
        QVERIFY(message);
        QQuickItem *content = message->findChild<QQuickItem *>(u"emptyDataContent"_s);
        QVERIFY(content);
        const QRectF shown = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
        // The message's box: the scrolling body of the tab, below its sort bar.
        QQuickItem *box = content->parentItem();
        while (box && !box->inherits("QQuickFlickable"))
            box = box->parentItem();
        QVERIFY(box);
        const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        const auto [tabTop, tabBottom] = tabAreaInSight(w);
        const qreal top = std::max(tabTop, boxRect.top());
        const qreal bottom = std::min(tabBottom, boxRect.bottom());
        const QString where
            = u"message %1..%2, its box in sight %3..%4"_s.arg(shown.top()).arg(shown.bottom()).arg(top).arg(bottom);
        QVERIFY2(shown.top() >= top - 0.5 && shown.bottom() <= bottom + 0.5, qPrintable(where));
        // Centred up to the view's margins of 8.
        QVERIFY2(qAbs(shown.center().y() - (top + bottom) / 2) <= 8, qPrintable(where));
    }

    // A mouse drag down the Info tab, whose list stops at its bounds, pulls to refresh as on every other list.
    void mouseDragPullsTheInfoTab()
    {
        ProfileWindow w;
        QVERIFY(w.start(1200, false));
        QVERIFY(w.openProfile(u"kinofan"_s));
        QTRY_VERIFY(w.item(u"abo-3-0"_s));
        QQuickItem *about = w.item(u"aboutScroll"_s);
        QVERIFY(about);
        QTRY_VERIFY(w.item(u"profileRefresh"_s)
                    && w.item(u"profileRefresh"_s)->property("flickable").value<QObject *>() == about);
        const QPoint start = about->mapToScene(QPointF(about->width() / 2, 40)).toPoint();
        QTest::mousePress(w.shell.window(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(w.shell.window(), start + QPoint(0, step * 15), 16);
        QTest::mouseRelease(w.shell.window(), Qt::LeftButton, {}, start + QPoint(0, 120), 16);
        QTRY_VERIFY(w.item(u"abo-3-1"_s));
        QVERIFY(!w.item(u"abo-3-0"_s));
    }

    // A refresh gives every tab a new key; pull-to-refresh watches the current tab's own list.
    void refreshRenewsTheTabs()
    {
        ProfileWindow w;
        QVERIFY(w.start(1200, false));
        QVERIFY(w.openProfile(u"kinofan"_s));
        PublicUserProfileController *profile = w.controller();
        QTRY_VERIFY(w.item(u"abo-3-0"_s));
        QTRY_VERIFY(w.item(u"profileRefresh"_s));
        QQuickItem *refresh = w.item(u"profileRefresh"_s);
        QTRY_VERIFY(refresh->property("flickable").value<QObject *>());
        const QObject *watched = refresh->property("flickable").value<QObject *>();
        // The current tab's own list, not the page's scroll around the header.
        QCOMPARE(watched->objectName(), u"aboutScroll"_s);
        profile->refresh();
        QTRY_VERIFY(!profile->refreshing());
        QTRY_VERIFY(w.item(u"abo-3-1"_s));
        QVERIFY(!w.item(u"abo-3-0"_s));
        // The new tab bar is laid out before it is clicked.
        QTRY_VERIFY(w.item(u"profileTab5"_s) && w.item(u"profileTab5"_s)->mapToScene({}).x() > 600);
        w.click(w.item(u"profileTab5"_s));
        QTRY_COMPARE(profile->tabIndex(), 5);
        QTRY_VERIFY(w.item(u"sta-3-1"_s));
    }

    void followFromTheHeader()
    {
        ProfileWindow w;
        QVERIFY(w.start(1200, true));
        QVERIFY(w.openProfile(u"kinofan"_s));
        QTRY_VERIFY(w.item(u"followButton"_s) && w.item(u"followButton"_s)->isEnabled());
        w.click(w.item(u"followButton"_s));
        QTRY_VERIFY(w.world.community.follows.contains({2, 3}));
        QTRY_COMPARE(w.controller()->relationship()->followersCount(), QVariant(1));
        QTRY_VERIFY(w.item(u"followButton"_s)->isEnabled());
        // Under the pointer the button offers to undo; away from it, it says what is.
        QTRY_COMPARE(w.item(u"followButton"_s)->property("text").toString(), u"Unfollow"_s);
        QTest::mouseMove(w.shell.window(), QPoint(5, w.shell.window()->height() - 5));
        QTRY_COMPARE(w.item(u"followButton"_s)->property("text").toString(), u"Following"_s);
    }
};

REELMONDE_TEST_CASE(TestPublicProfilePage)
#include "test_public_profile_page.moc"
