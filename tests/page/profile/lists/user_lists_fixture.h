/*
 * Serves a sample site with members and lists to the tests of the lists tab, either through the
 * window `w` or with a bare panel state from open(). start() has to succeed first: it installs the
 * site's routes, connects the recorders and builds the router and navigation that open() hands
 * out. signIn() and addCustom() then shape what the site and the app state hold, and requests()
 * shows what was sent. The connections capture `this`, so the object must stay at one address
 * after start().
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_sign_in.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/profile/lists/user_lists_page.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/kit_window.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

/// The sample site's members and lists behind the kit's window ground, with a kit of its own whose snack
/// bars are recorded and whose dialogs `dialogAnswer` answers, and a router whose "/library" page keeps the
/// properties a list opens it with.
struct UserListsSite
{
    KitWindow w;
    SampleSite sample;
    // Built from `sample`, so `sample` has to be declared above it.
    SampleSiteCatalogue catalogue {sample};
    UiKit kit;
    std::unique_ptr<AppRouter> libraryRouter;
    // Holds a plain pointer to the router. Being declared after it, the navigation is destroyed
    // first.
    std::unique_ptr<AppNavigation> libraryNavigation;
    QList<std::pair<QString, int>> snacks;
    QList<DialogRequest *> dialogs;
    QVariant dialogAnswer = true;
    // Starts at -1 so that a bar with serial 0 is recorded too.
    int _lastSerial = -1;

    static constexpr int firstCustomId = 900;

    bool start()
    {
        if (!w.start())
            return false;
        S::load(QStringLiteral("en"));
        sample.install(w.site);
        catalogue.install(w.site);
        // Bars time out after 1 ms, so a test does not have to sit through their normal time on
        // screen.
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &w.site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // The queue can report a change without a new bar, for instance when one goes away.
            // Comparing serials records each bar once, and two bars with the same text still count
            // as two.
            if (queue->shown() && int(queue->serial()) != _lastSerial) {
                _lastSerial = int(queue->serial());
                snacks.append({queue->message(), queue->type().toInt()});
            }
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &w.site, [this](DialogRequest *request) {
            dialogs.append(request);
            // The answer is given on the next turn of the event loop, after the code that asked
            // has returned. It is copied when the request arrives, so a test must set dialogAnswer
            // beforehand. If the request is deleted first, the timer does nothing.
            QTimer::singleShot(0, request, [request, answer = dialogAnswer] { request->finish(answer); });
        });
        libraryRouter = std::make_unique<AppRouter>(
            QList<AppRoute> {{RoutePattern(QStringLiteral("/library")),
                              [](const RouteState &state) {
                                  return RoutePage {QUrl(), AppNavigation::libraryPageFromRoute(state)};
                              }}},
            [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [](const QString &) { return RoutePage(); });
        libraryNavigation = std::make_unique<AppNavigation>(libraryRouter.get());
        return true;
    }

    /// Signs `username` in against the sample site and makes the member (with the site's rank) current.
    bool signIn(const QString &username)
    {
        // No answer leaves the app state untouched. An answer without a user id reads as id 0 and
        // gives false, though by then the state has been set.
        const std::optional<SiteSignIn> answer = postSiteSignIn(w.site.origin(), username);
        if (!answer)
            return false;
        ReelmondeUser member;
        member.id = answer->user.value(QStringLiteral("id")).toInt();
        member.username = username;
        // The rank is looked up by id in the sample's own records, because the rank gate in the
        // app reads it from the current user. An id without a record keeps the default rank.
        for (const SampleSite::Member &known : sample.members) {
            if (known.id == member.id) {
                member.rankSlug = known.rankSlug;
                member.ticketsTotal = known.ticketsTotal;
            }
        }
        w.state->setCurrentUser(member);
        w.state->setAuthToken(answer->token);
        return member.id > 0;
    }

    /// A custom list of `owner` made at `createdAt` (site time, "yyyy-MM-dd HH:mm:ss").
    void addCustom(int owner, const QString &name, const QString &description, bool isPublic, const QString &createdAt,
                   int entries = 0)
    {
        // Called for its effect on the catalogue, before the size is read for the id. With 5 lists
        // present the new one gets id 905 and the slug "custom_905".
        catalogue.listsOf(owner);
        const int id = firstCustomId + int(catalogue.lists.size());
        QList<int> held;
        // The numbers cycle through 101 to 104, so 6 entries give 101, 102, 103, 104, 101, 102.
        for (int i = 0; i < entries; ++i)
            held.append(101 + i % 4);
        catalogue.lists.append(
            {id, owner, QStringLiteral("custom_%1").arg(id), name, description, false, isPublic, held, createdAt});
    }

    // Does by hand what QML would do: set the inputs, then call componentComplete(). The caller
    // owns the result, which keeps plain pointers to the kit and the navigation and so must go
    // before this fixture. A zero timeout keeps the panel's own.
    std::unique_ptr<UserListsPanelState> open(int userId, bool own, const QString &ownerName = {},
                                              std::chrono::milliseconds timeout = {})
    {
        auto state = std::make_unique<UserListsPanelState>();
        state->setUiKit(&kit);
        state->setNavigation(libraryNavigation.get());
        if (timeout.count() > 0)
            state->setRequestTimeout(timeout);
        state->setUserId(userId);
        state->setIsOwnProfile(own);
        state->setOwnerName(ownerName);
        state->componentComplete();
        return state;
    }

    // Blocks until the panel is idle and gives false if the wait runs out, so its result has to be
    // checked.
    static bool settled(const UserListsPanelState &state)
    {
        return waitFor([&state] { return !state.loading() && !state.deleting(); });
    }

    // `path` is given without the API prefix, which is added here. The recorded order is kept.
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> matching;
        for (const RecordedRequest &request : w.site.requestsTo(SiteDouble::apiPath(path))) {
            if (request.method == method)
                matching.append(request);
        }
        return matching;
    }
};
