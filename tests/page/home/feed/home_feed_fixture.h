/*
 * Runs the home feed against a scripted site. The constructor starts the site, points the config
 * at it, loads the English texts, goes to /home and then forgets the pages this pushed, so that a
 * test starts with empty records. A test changes routes as needed, then calls make() and start(),
 * or open() for both. Pushed pages, their locations and the dialogs are collected in lists, and
 * settled() waits until the sections' busy marks are down.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/home/feed/home_feed.h"
#include "page/home/panel/home_user_panel.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/session_gate.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"
#include "widget/kit/ui_kit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A sign-in that is there or not, without stores.
class FixedGate : public SessionGate
{
public:
    // Stays true even when the fixture is made with signedIn false; that argument only decides
    // whether the state gets a token and a user.
    bool signedIn = true;
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<bool> restoreSession() override { co_return signedIn; }
};

// The home feed's controller against a scripted site double on 127.0.0.1, with a real router whose pushed
// pages are recorded, and the kit's dialogs answered by `dialogAnswer`. No window.
struct HomeFeedFixture
{
    static constexpr int me = 1;

    SiteDouble site;
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;
    UiKit kit;
    FixedGate gate;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    QQmlEngine engine;
    std::unique_ptr<HomeUnreadCounts> counts;
    std::unique_ptr<HomeFeed> feed;
    // Pushed pages: {key, source, properties}, and the locations they were pushed at.
    QList<QVariantMap> pushed;
    QStringList locations;
    QList<DialogRequest *> dialogs;
    // Read when a dialog is requested, so a test has to set it before it triggers the dialog. True
    // stands for confirming.
    QVariant dialogAnswer = true;

    explicit HomeFeedFixture(bool signedIn = true)
    {
        if (!site.listen())
            qFatal("The site double cannot listen on 127.0.0.1");
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state = std::make_unique<AppState>(config);
        if (signedIn) {
            state->setAuthToken(u"feed-token"_qs);
            ReelmondeUser user;
            user.id = me;
            user.username = u"cinefilo"_qs;
            state->setCurrentUser(user);
        }
        S::load(u"en"_qs);
        router.reset(createAppRouter(&gate));
        navigation = std::make_unique<AppNavigation>(router.get());
        QObject::connect(router.get(), &AppRouter::pagePushed, &site, [this](const QVariantMap &page) {
            pushed.append(page);
            locations.append(router->location());
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *request) {
            dialogs.append(request);
            // A zero timer answers in a later turn of the event loop, when the code that asked has
            // returned and can wait for the answer. With the request as context, the answer is
            // dropped if the request is deleted first.
            QTimer::singleShot(0, request, [request, answer = dialogAnswer] { request->finish(answer); });
        });
        awaitTask(router->goTo(u"/home"_qs));
        pushed.clear();
        locations.clear();
        // Standing answers: every feed empty, nothing unread.
        routeAll();
    }

    ~HomeFeedFixture()
    {
        // The feed goes before the counts it points to, and both go while the lists that the
        // connected lambdas append to still exist; the members' own order would destroy those
        // lists first.
        feed.reset();
        counts.reset();
    }

    static QString api(QStringView path) { return SiteDouble::apiPath(path); }

    static QJsonObject card(int id, const QString &title, const QString &type = u"pelicula"_qs)
    {
        return {{u"id"_qs, id}, {u"title"_qs, title}, {u"content_type"_qs, type}, {u"thumbnail_url"_qs, QString()}};
    }
    static ScriptedResponse data(const QJsonArray &rows, const QJsonObject &extra = {})
    {
        QJsonObject body {{u"success"_qs, true}, {u"data"_qs, rows}};
        // insert() replaces a key that is there, so extra can add a field such as period or
        // override success and data.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return ScriptedResponse::json(200, body);
    }
    static ScriptedResponse count(int unread)
    {
        return ScriptedResponse::json(200, QJsonObject {{u"success"_qs, true}, {u"unread_count"_qs, unread}});
    }

    // One route for each of the eight requests that a signed-in first load sends. Tests that wait
    // for 8 requests count these.
    void routeAll()
    {
        site.route("GET", api(u"/mediaplayer/progress"), data({}));
        site.route("GET", api(u"/user/recommendations"), data({}));
        site.route("GET", api(u"/community/popular-entries"), data({}, {{u"period"_qs, u"week7"_qs}}));
        site.route("GET", api(u"/mediaplayer/recent"), data({}));
        site.route("GET", api(u"/community/recent-watches"), data({}));
        site.route("GET", api(u"/community/online-users"), data({}));
        site.route("GET", api(u"/messages/unread-count"), count(0));
        site.route("GET", api(u"/notifications/unread-count"), count(0));
    }

    // A feed in the engine (the player's exit action is a script function), not yet started.
    HomeFeed *make(std::chrono::milliseconds interval = std::chrono::hours(1))
    {
        counts = std::make_unique<HomeUnreadCounts>();
        counts->setRouter(router.get());
        counts->setNavigation(navigation.get());
        feed = std::make_unique<HomeFeed>();
        // An object made in C++ has no QML context; without this one the feed could not find the
        // engine to make its script function.
        QQmlEngine::setContextForObject(feed.get(), engine.rootContext());
        feed->setUnreadCounts(counts.get());
        feed->setRouter(router.get());
        feed->setNavigation(navigation.get());
        feed->setUiKit(&kit);
        feed->setRefreshInterval(interval);
        return feed.get();
    }
    HomeFeed *open(std::chrono::milliseconds interval = std::chrono::hours(1))
    {
        make(interval)->start();
        return feed.get();
    }

    // The requests sent so far as "METHOD /path?query", without the REST base.
    QStringList sent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : site.requests()) {
            QString line = QString::fromLatin1(request.method) + u' ' + request.path.mid(SiteDouble::restBase.size());
            if (!request.rawQuery.isEmpty())
                line += u'?' + QString::fromLatin1(request.rawQuery);
            lines.append(line);
        }
        return lines;
    }
    int sentTo(QStringView path) const { return int(site.requestsTo(api(path)).size()); }
    // Every load has answered: no busy mark is raised and the double is idle for a moment.
    bool settled() const
    {
        // Gives up after 5000 ms. It looks only at the six sections' marks, so unread counts,
        // silent loads and soft loads of an empty row may still be under way when it returns true;
        // tests wait for those separately. A feed that is not made yet, or was reset, counts as
        // not settled.
        return waitFor(
            [this] {
                return feed && !feed->continueWatching()->loading() && !feed->continueWatching()->refreshing()
                    && !feed->forYou()->loading() && !feed->popular()->loading() && !feed->recentWatching()->loading()
                    && !feed->recentWatched()->loading() && !feed->online()->loading();
            },
            5000);
    }
};
