#pragma once

#include "core/app_config.h"
#include "core/app_state.h"
#include "doubles/site_double.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/kit_shell.h"
#include "support/test_deadline.h"
#include "widget/kit/widget_setup.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

/// The ground of the kit's window tests: the site double, an app state that talks to it, the shell services
/// (language, a router without routes of its own, navigation) and one QML engine per opened window.
struct KitWindow
{
    SiteDouble site;
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;
    KitShell shell;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    /// Listens and makes the state and the router, once per test case; `configure` may point more origins at
    /// the double. The web app's origin is a closed local port, so nothing a test opens leaves the machine.
    bool start(const std::function<void(AppConfig &)> &configure = {})
    {
        if (!site.listen())
            return false;
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.webAppOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        config.dataDir = dataDir.path();
        if (configure)
            configure(config);
        state = std::make_unique<AppState>(config);
        state->setAppVersion(QStringLiteral("1.0.0"));
        router = std::make_unique<AppRouter>(
            QList<AppRoute>(), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage(); });
        navigation = std::make_unique<AppNavigation>(router.get());
        shell.services.setRouter(router.get());
        shell.services.setNavigation(navigation.get());
        return true;
    }

    /// A fresh engine with the kit and the shell services; a test sets its context properties on the answer
    /// before `show`.
    QQmlContext *newEngine()
    {
        window = nullptr;
        engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*engine);
        shell.attachTo(engine.get());
        return engine->rootContext();
    }

    /// Loads the window from `qml` and waits until it is shown and active: shortcuts reach only the active
    /// window.
    bool show(const QString &qml)
    {
        engine->loadData(qml.toUtf8());
        const QList<QObject *> roots = engine->rootObjects();
        window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
        if (!window || !QTest::qWaitForWindowExposed(window, scaledMs(5000)))
            return false;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window, scaledMs(5000));
    }

    /// Visible items named `name` under `from` (the window and its popups when none), in screen order: top
    /// to bottom, then left to right.
    QList<QQuickItem *> items(const QString &name, QQuickItem *from = nullptr) const
    {
        QList<QQuickItem *> found;
        if (from) {
            collect(from, name, found);
            return found;
        }
        collect(window->contentItem(), name, found);
        if (QQuickItem *overlay = window->contentItem()->parentItem())
            for (QQuickItem *child : overlay->childItems())
                if (child != window->contentItem())
                    collect(child, name, found);
        return found;
    }
    QQuickItem *item(const QString &name, QQuickItem *from = nullptr) const { return items(name, from).value(0); }

    void close()
    {
        engine.reset();
        window = nullptr;
    }

private:
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({}).y() * 10000 + a->mapToScene({}).x()
                < b->mapToScene({}).y() * 10000 + b->mapToScene({}).x();
        });
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
};
