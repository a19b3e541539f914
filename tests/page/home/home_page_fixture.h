#pragma once

#include "doubles/site_double.h"
#include "page/home/feed/home_feed.h"
#include "page/home/home_shell.h"
#include "page/home/panel/home_user_panel.h"
#include "support/shell_fixture.h"
#include "support/small_texts.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"
#include "support/test_output.h"

#include <QCursor>
#include <QDir>
#include <QQuickItem>
#include <QScreen>
#include <QtTest>

// The window over fakes with a signed-in member on "/home" (or with none, on the sign-in page), at a chosen
// size and theme. Closing the application is recorded instead of done. The feed asks a site double on
// 127.0.0.1, which answers what a test routes (and "no route" to the rest).
struct HomePageFixture
{
    ShellFixture shell;
    SiteDouble site;
    int quitCalls = 0;
    /// The signed-in member's id: 0 leaves the member's own rows unasked.
    int memberId = 0;
    /// Opens with no member signed in, on the sign-in page.
    bool signedOut = false;

    bool start(int width = 1200, int height = 800, bool dark = true)
    {
        // A test may have started the double already, for routes that need its origin.
        if (site.port() == 0 && !site.listen())
            return false;
        AppConfig config = shell.state.config();
        config.siteOrigin = site.origin();
        shell.state.setConfig(config);
        // The theme is stored before the window opens, as a returning member's choice would be.
        UserPreferencesShellPreferences(shell.dataDir.path()).setThemeDark(dark);
        shell.boot.fetchStatus = [] { return hangingStatus(); };
        shell.services.setQuitApplication([this] { ++quitCalls; });
        shell.setSignedIn(!signedOut);
        if (memberId > 0) {
            ReelmondeUser member = shell.state.currentUser();
            member.id = memberId;
            shell.state.setCurrentUser(member);
        }
        if (!shell.load())
            return false;
        shell.window()->resize(width, height);
        // The display's own pointer goes out of every window's way: the windows of tests running beside
        // this one open and close under it, and each time the display would report it hovering here,
        // moving the pointer the test drives.
        QCursor::setPos(shell.window()->screen()->geometry().bottomRight());
        awaitTask(shell.router->goTo(signedOut ? u"/login"_qs : u"/home"_qs));
        return settled() && QTest::qWaitForWindowExposed(shell.window(), scaledMs(5000));
    }

    bool settled() const
    {
        auto *stack = shell.find("routerStack");
        return stack && waitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
    }

    QQuickItem *topPage() const
    {
        auto *stack = shell.find<QQuickItem>("routerStack");
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    HomeShell *homeShell() const
    {
        QQuickItem *page = topPage();
        return page ? page->property("shell").value<HomeShell *>() : nullptr;
    }
    HomeFeed *feed() const { return shell.find<HomeFeed>("homeFeedState"); }
    HomeUnreadCounts *unreadCounts() const { return shell.find<HomeUnreadCounts>("homeUnreadCounts"); }
    HomeUserPanel *userPanel() const { return shell.find<HomeUserPanel>("homeUserPanelState"); }

    // The visible items named `name` in the window in paint order (the items inside popups included),
    // then the shown popups of that name. A popup is no item itself: its panel stands for it.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(shell.window()->contentItem(), name, found);
        for (QObject *popup : shell.window()->findChildren<QObject *>(name)) {
            if (!popup->inherits("QQuickPopup") || !popup->property("visible").toBool())
                continue;
            if (auto *content = popup->property("contentItem").value<QQuickItem *>(); content && content->parentItem())
                found.append(content->parentItem());
        }
        return found;
    }
    QQuickItem *item(const QString &name) const { return items(name).value(0); }
    // The popup named `name` has finished opening: its entries stand where they stay.
    bool popupOpened(const QString &name) const
    {
        QObject *popup = shell.window()->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }

    void resize(int width) const
    {
        shell.window()->resize(width, shell.window()->height());
        letTimePass(30);
    }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, centre(target));
    }
    void hover(QQuickItem *target) const
    {
        QVERIFY(target);
        QTest::mouseMove(shell.window(), centre(target));
    }
    // The whole of `target` lies inside the window (a pager's neighbouring page does not).
    bool inWindow(const QQuickItem *target) const
    {
        const QRectF shown(QPointF(0, 0), shell.window()->size());
        return shown.contains(target->mapRectToScene(QRectF(0, 0, target->width(), target->height())));
    }
    QPoint centre(QQuickItem *target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    void saveScreenshot(const QString &name, bool moveAway = true) const
    {
        if (moveAway)
            QTest::mouseMove(shell.window(), QPoint(shell.window()->width() - 2, shell.window()->height() / 2));
        letTimePass(350);
        QVERIFY(
            shell.window()->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u'/' + name + u".png"_qs));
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
        for (QQuickItem *child : item->childItems())
            collect(child, name, found);
    }
    static QCoro::Task<std::optional<SiteStatus>> hangingStatus()
    {
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return std::nullopt;
    }
};
