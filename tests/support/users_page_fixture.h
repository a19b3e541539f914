#pragma once

#include "core/app_state.h"
#include "doubles/recording_url_opener.h"
#include "support/shell_fixture.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"
#include "support/test_output.h"

#include <QDir>
#include <QQuickItem>
#include <QtTest>

// The "text" of each item, in order.
inline QStringList itemTexts(const QList<QQuickItem *> &items)
{
    QStringList result;
    for (QQuickItem *item : items)
        result.append(item->property("text").toString());
    return result;
}

// The window over fakes, signed out on the sign-in page, with a recording URL opener: the account pages
// are pushed on top as the sign-in page's buttons do.
/// The columns of a page's screenshot table (mode, dark, width, language) and its rows "mode-theme-width":
/// every mode in both themes at 500 and 1200 px, in English. A test adds its right-to-left rows after them.
inline void addScreenRows(const QStringList &modes)
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("language");
    for (const QString &mode : modes) {
        for (const bool dark : {false, true}) {
            for (const int width : {500, 1200})
                QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                    << mode << dark << width << QStringLiteral("en");
        }
    }
}

struct UsersPageFixture
{
    ShellFixture shell;
    RecordingUrlOpener opener;

    bool start(int width = 1200, int height = 800, bool dark = true)
    {
        // The theme is stored before the window opens, as a returning user's choice would be.
        UserPreferencesShellPreferences(shell.dataDir.path()).setThemeDark(dark);
        shell.boot.fetchStatus = [] { return hangingStatus(); };
        shell.services.setUrlOpener(&opener);
        if (!shell.load())
            return false;
        awaitTask(shell.router->goTo(u"/login"_qs));
        shell.window()->resize(width, height);
        return settled();
    }

    // True once the page stack has stopped moving.
    bool settled() const
    {
        auto *stack = shell.find("routerStack");
        return stack && waitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
    }

    // The visible items named `name` on the page on top, in layout order.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        auto *stack = shell.find<QQuickItem>("routerStack");
        auto *top = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        collect(top, name, found);
        return found;
    }
    QQuickItem *item(const QString &name) const { return items(name).value(0); }
    QQuickItem *topPage() const
    {
        auto *stack = shell.find<QQuickItem>("routerStack");
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }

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
        QVERIFY(
            shell.window()->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u'/' + name + u".png"_qs));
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
    static QCoro::Task<std::optional<SiteStatus>> hangingStatus()
    {
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return std::nullopt;
    }
};
