#pragma once

#include "api/media/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_auth.h"
#include "doubles/site_double.h"
#include "page/login/recording_session_backend.h"
#include "page/login/sign_in_page_controller.h"
#include "support/shell_fixture.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"
#include "widget/kit/ui_kit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

#include <memory>

// A sign-in page shown in the real window, talking to the sample site on 127.0.0.1. The session writes to
// the real stores: the preferences of a throwaway directory and a keychain service of the tests' own, so
// the pages' writes are seen and nothing touches a real profile.
struct LoginFixture
{
    static inline const QString keychainService = QStringLiteral("ReelmondeSignInPageTests");

    SiteDouble site;
    SampleSite sample;
    SampleSiteAuth *auth = nullptr;
    RecordingUrlOpener opener;
    ShellFixture shell;
    // The shared writes of a sign-in and the routes, in the order they happened.
    QStringList steps;
    AppState *state = &shell.state;
    RecordingSessionBackend sessionBackend {&steps, keychainService};
    // Snack bars as they were shown: message and type (-1, 1, or invalid for none).
    QList<std::pair<QString, QVariant>> snacks;

    LoginFixture()
    {
        QVERIFY(site.listen());
        sample.install(site);
        auth = site.findChild<SampleSiteAuth *>();
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = shell.dataDir.path();
        state->setConfig(config);
        state->setAppVersion(QStringLiteral("1.0.0"));
        ReelmondeServerRegistry::clear();
        awaitTask(ReelmondeSecureStorage(keychainService).removeToken());
        shell.sessionBackendInUse = &sessionBackend;
        QObject::connect(state, &AppState::authTokenChanged, &site,
                         [this] { steps.append(QStringLiteral("token in memory")); });
        QObject::connect(state, &AppState::currentUserChanged, &site,
                         [this] { steps.append(QStringLiteral("current member")); });
    }

    ~LoginFixture()
    {
        shell.engine.reset();
        awaitTask(ReelmondeSecureStorage(keychainService).removeToken());
        ReelmondeServerRegistry::clear();
    }

    // Opens the window on `location` and waits for its page.
    void open(const QString &location, QSize size = QSize(1200, 1100))
    {
        shell.site->answers = {SiteStatus {QStringLiteral("1.0.0"), 1}};
        shell.services.setUrlOpener(&opener);
        QVERIFY(shell.load());
        shell.window()->resize(size);
        QObject::connect(shell.router.get(), &AppRouter::locationChanged, &site,
                         [this] { steps.append(QStringLiteral("route ") + shell.router->location()); });
        SnackBarQueue *queue = UiKit::of(shell.engine.get())->snackBar();
        queue->setDurationMs(1);
        QObject::connect(queue, &SnackBarQueue::changed, &site, [this, queue] {
            if (queue->shown() && queue->serial() != _lastSerial) {
                _lastSerial = queue->serial();
                snacks.append({queue->message(), queue->type()});
                steps.append(QStringLiteral("snack ") + queue->message());
            }
        });
        shell.router->go(location);
        QTRY_COMPARE_WITH_TIMEOUT(shell.router->location(), location, 5000);
        settle();
        steps.clear();
        QVERIFY(QTest::qWaitForWindowExposed(shell.window(), scaledMs(5000)));
    }

    // Waits until the page stack's transition has ended, so the page stands where it is drawn.
    void settle()
    {
        QObject *stack = shell.find("routerStack");
        QVERIFY(stack);
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 5000);
    }

    template<typename T> T *controller(const char *name)
    {
        T *found = nullptr;
        [&] {
            QTRY_VERIFY2_WITH_TIMEOUT((found = shell.find<T>(name)) != nullptr, qPrintable(whereTheRouterIs(name)),
                                      5000);
        }();
        return found;
    }

    // For a wait for a page's object that ran out: where the router and its page stack stand.
    QString whereTheRouterIs(const char *missing) const
    {
        QObject *stack = shell.find("routerStack");
        auto *current = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return QStringLiteral("no object named %1; the router is at %2, its stack holds %3 pages, the top one a %4%5")
            .arg(QString::fromLatin1(missing), shell.router->location(),
                 stack ? QString::number(stack->property("depth").toInt()) : QStringLiteral("no"),
                 current ? QString::fromLatin1(current->metaObject()->className()) : QStringLiteral("(none)"),
                 stack && stack->property("busy").toBool() ? QStringLiteral(", in a transition") : QString());
    }

    QQuickItem *item(const char *name) const { return shell.find<QQuickItem>(name); }

    // Puts the text into a field as a paste would, through its input rule.
    void enter(const char *field, const QString &text)
    {
        QQuickItem *input = item(field);
        QVERIFY2(input, field);
        QMetaObject::invokeMethod(input, "selectAll");
        QMetaObject::invokeMethod(input, "remove", Q_ARG(int, 0), Q_ARG(int, input->property("length").toInt()));
        QMetaObject::invokeMethod(input, "insert", Q_ARG(int, 0), Q_ARG(QString, text));
    }

    QString text(const char *field) const { return item(field)->property("text").toString(); }

    // Presses a button with the mouse, as a member would.
    void click(const char *name)
    {
        QQuickItem *button = item(name);
        QVERIFY2(button, name);
        QVERIFY2(button->isVisible(), name);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Presses Enter in a field.
    void pressEnter(const char *field)
    {
        QQuickItem *input = item(field);
        QVERIFY2(input, field);
        input->forceActiveFocus();
        QTest::keyClick(shell.window(), Qt::Key_Return);
    }

    QJsonObject lastBody(QStringView path) const
    {
        const QList<RecordedRequest> sent = site.requestsTo(SiteDouble::apiPath(path));
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.constLast().body).object();
    }

    QList<RecordedRequest> requests(QStringView path) const { return site.requestsTo(SiteDouble::apiPath(path)); }

    QStringList snackTexts() const
    {
        QStringList texts;
        for (const auto &[message, type] : snacks)
            texts.append(message);
        return texts;
    }

private:
    int _lastSerial = -1;
};
