#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "shell/user_preferences_shell_preferences.h"
#include "support/shell_fixture.h"
#include "support/small_texts.h"
#include "support/test_output.h"

#include <QQuickItem>
#include <QtTest>

#include <chrono>

// The real window signed in as member 1 over a scripted site on 127.0.0.1, on the conversations page; the
// notifications are pushed on top of it as the home page's bell does.
struct InboxWindowFixture
{
    ShellFixture shell;
    SiteDouble site;

    // The conversations page answers `conversations` unless the test routes them before.
    bool start(int width, int height, bool dark, const QString &language = QStringLiteral("en"))
    {
        if (!site.listen())
            return false;
        AppConfig config = shell.state.config();
        config.siteOrigin = site.origin();
        shell.state.setConfig(config);
        ReelmondeUser member;
        member.id = 1;
        member.username = QStringLiteral("cinefilo");
        shell.state.setAuthToken(QStringLiteral("inbox-token"));
        shell.state.setCurrentUser(member);
        UserPreferencesShellPreferences(shell.dataDir.path()).setThemeDark(dark);
        shell.boot.fetchStatus = []() -> QCoro::Task<std::optional<SiteStatus>> {
            co_await QCoro::sleepFor(std::chrono::hours(1));
            co_return std::nullopt;
        };
        if (!shell.load())
            return false;
        shell.window()->resize(width, height);
        if (language != u"en") {
            shell.language->changeLanguage(language);
            if (!QTest::qWaitFor([this] { return shell.language->rightToLeft(); }, 5000))
                return false;
        }
        QCoro::waitFor(shell.router->goTo(QStringLiteral("/conversations")));
        return settled();
    }

    // True once the page stack has stopped moving.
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

    // The visible items named `name` in the window, in layout order.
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
        // Away from every control, so no hover state shows in the picture.
        QTest::mouseMove(shell.window(), QPoint(shell.window()->width() - 2, shell.window()->height() - 2));
        QTest::qWait(100);
        QVERIFY(shell.window()->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u'/' + name
                                                  + QStringLiteral(".png")));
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
        // A web view's children are the web engine's own items, none of ours: its library has no type
        // information for them, so a sanitizer build could not check a call on one.
        if (item->inherits("QQuickWebEngineView"))
            return;
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
};
