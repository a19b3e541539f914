#pragma once

#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "support/inbox_window_fixture.h"
#include "support/task_wait.h"

#include <QJsonObject>

/// The whole client's window over the sample site on 127.0.0.1, signed in as a sample member: the ground of the
/// page tests that push pages through the real router. The site's status never answers, so no banner or
/// update check comes between the test and its page.
struct SampleSiteShellWindow
{
    InboxWindowFixture f;
    SampleSiteWorld world;

    /// Opens the window in the theme and language asked for and, unless `login` is empty, signs that sample
    /// member in.
    bool open(int width, int height = 760, bool dark = false, const QString &language = QStringLiteral("en"),
              const QString &login = QStringLiteral("cinefilo"))
    {
        if (!f.site.listen() || !world.install(f.site))
            return false;
        AppConfig config = f.shell.state.config();
        config.siteOrigin = f.site.origin();
        f.shell.state.setConfig(config);
        // Theme and language are stored before the window opens, as a returning member's choices would be.
        UserPreferencesShellPreferences(f.shell.dataDir.path()).setThemeDark(dark);
        UserPreferencesShellPreferences(f.shell.dataDir.path()).setLanguage(language);
        f.shell.boot.fetchStatus = []() -> QCoro::Task<std::optional<SiteStatus>> {
            co_await QCoro::sleepFor(std::chrono::hours(1));
            co_return std::nullopt;
        };
        if (!f.shell.load())
            return false;
        f.shell.window()->resize(width, height);
        if (f.shell.language->currentLanguage() != language)
            return false;
        if (login.isEmpty())
            return true;
        const QVariantMap signedIn = awaitTask(ReelmondeApi::login(login, SampleSite::samplePassword.toString()));
        f.shell.state.setAuthToken(signedIn.value(QStringLiteral("token")).toString());
        f.shell.state.setCurrentUser(
            ReelmondeUser::fromJson(QJsonObject::fromVariantMap(signedIn.value(QStringLiteral("user")).toMap())));
        return true;
    }

    /// True once the page stack has stopped moving; the first page of a run compiles its QML first.
    bool settled() const
    {
        auto *stack = f.shell.find<QQuickItem>("routerStack");
        return stack && reelmonde::test::waitFor([stack] { return !stack->property("busy").toBool(); }, 20000);
    }
};
