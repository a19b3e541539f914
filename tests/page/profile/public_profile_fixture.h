/*
 * Runs a profile controller against a complete local sample site, with no window, so a test can
 * check its state, its requests and what it asks of the kit. The constructor starts the site
 * before it builds the app state, because the state's configuration needs the site's address. A
 * test then usually calls signIn(), open() and settled() in that order, and reads the controller
 * or the recorded requests. The fixture owns the controller and the services it points to.
 */
#pragma once

#include "core/app_state.h"
#include "core/user_preferences.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/profile/public_user_profile_controller.h"
#include "support/test_deadline.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A profile controller over the whole sample site on 127.0.0.1, without a window: a member signed in through
// the site's own sign-in (so the current record holds the private fields), the kit's snack bars recorded, its
// dialogs answered with `dialogAnswer`, links handed to a recording opener.
struct PublicProfileFixture
{
    SiteDouble site;
    SampleSiteWorld world;
    // Gives each fixture an empty data folder that is deleted with it. It is declared before
    // `state`, so the folder outlives the state that uses it.
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;
    UiKit kit;
    RecordingUrlOpener opener;
    std::unique_ptr<PublicUserProfileController> controller;
    QList<std::pair<QString, QVariant>> snacks;
    int dialogs = 0;
    QVariant dialogAnswer = true;

    PublicProfileFixture()
    {
        // A constructor cannot return a failure, so a site that does not start ends the whole test
        // program here.
        if (!site.listen() || !world.install(site))
            qFatal("The sample site cannot listen on 127.0.0.1");
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state = std::make_unique<AppState>(config);
        S::load(QStringLiteral("en"));
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // One bar can cause several change signals; a bar is recorded when its serial differs
            // from the last one recorded, which starts at 0.
            if (queue->shown() && queue->serial() != _lastSerial) {
                _lastSerial = queue->serial();
                snacks.append({queue->message(), queue->type()});
            }
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *request) {
            ++dialogs;
            // finish() runs after the asking code has returned to the event loop. The answer is
            // the value dialogAnswer had when the request came in, so later changes affect later
            // dialogs.
            QTimer::singleShot(0, request, [request, answer = dialogAnswer] { request->finish(answer); });
        });
    }

    // Members are destroyed in reverse order, so `snacks` and `dialogAnswer` would otherwise go
    // before the controller. Ending it here means that anything it still triggers finds them
    // alive.
    ~PublicProfileFixture() { controller.reset(); }

    static QString api(QStringView path) { return SiteDouble::apiPath(path); }

    // Signs `login` in through the sample site; the current member is the record the site answered.
    bool signIn(const QString &login)
    {
        const QByteArray body
            = QJsonDocument(QJsonObject {{QStringLiteral("login"), login},
                                         {QStringLiteral("password"), SampleSite::samplePassword.toString()}})
                  .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(site.origin().toString() + api(u"/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, body);
        // The post is asynchronous, so the event loop has to run until the reply is in. On a
        // timeout the state is left as it was.
        const bool finished = reelmonde::test::waitFor([reply] { return reply->isFinished(); });
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        if (!finished)
            return false;
        state->setAuthToken(answer.value(QStringLiteral("token")).toString());
        state->setCurrentUser(ReelmondeUser::fromJson(answer.value(QStringLiteral("user")).toObject()));
        // Drops the sign-in from the record, along with every request before it, so that a test
        // counts its own. Sign in before sending anything that is to be counted.
        site.clearRequests();
        // Success is judged by the member's id and not by the HTTP status, so a refused sign-in
        // has to show as a record without an id.
        return state->currentUser().id > 0;
    }

    // A controller with the page's inputs; started unless `start` is false.
    PublicUserProfileController *open(const QVariantMap &inputs, bool start = true)
    {
        // A second open() destroys the first controller, so pointers returned earlier become
        // invalid. The caller must not delete the one it gets.
        controller = std::make_unique<PublicUserProfileController>();
        controller->setUiKit(&kit);
        controller->setUrlOpener(&opener);
        controller->setUsername(inputs.value(QStringLiteral("username")).toString());
        controller->setUserIdInput(inputs.value(QStringLiteral("userId")));
        // Inputs left out of the map arrive as an empty string or an invalid QVariant; the tab
        // falls back to 0. All inputs are set before start(), and passing `start` as false lets a
        // test change more of them first.
        controller->setInitialTabIndex(inputs.value(QStringLiteral("initialTab"), 0).toInt());
        controller->setInitialUser(inputs.value(QStringLiteral("initialUser")));
        controller->setCarouselUsers(inputs.value(QStringLiteral("carouselUsers")));
        controller->setStartCarouselIndex(inputs.value(QStringLiteral("carouselIndex")));
        if (start)
            controller->start();
        return controller.get();
    }

    // True once no load, relationship or follow request of the controller is outstanding.
    bool settled(int timeoutMs = 5000) const
    {
        return reelmonde::test::waitFor(
            [this] {
                // The profile and the relationship load separately, so the end of one says nothing
                // about the other. Without a controller this waits out the timeout and gives
                // false.
                return controller && !controller->loading() && controller->profileAccessResolved()
                    && !controller->relationship()->loading() && !controller->relationship()->followBusy()
                    && !controller->refreshing();
            },
            timeoutMs);
    }

    // Lets the event loop run long enough for late answers to land.
    static void drain(int ms = 300) { reelmonde::test::letTimePass(ms); }

    QList<RecordedRequest> requestsTo(QStringView path) const { return site.requestsTo(api(path)); }
    // Compares plain text, not path segments: the prefix "/users/4" also counts "/users/42".
    int requestsStartingWith(QStringView prefix) const
    {
        int count = 0;
        for (const RecordedRequest &request : site.requests()) {
            if (request.path.startsWith(api(prefix)))
                ++count;
        }
        return count;
    }

    // The reference points into the sample site's own list, so a test can change a record in
    // place. An unknown id aborts the program, as there is nothing to refer to.
    SampleSite::Member &sampleMember(int id)
    {
        for (SampleSite::Member &candidate : world.sample.members) {
            if (candidate.id == id)
                return candidate;
        }
        qFatal("No sample member %d", id);
    }

    // A member with just an id and a name, in the QVariant form that inputs such as "initialUser"
    // take; the other fields keep their defaults.
    static QVariant member(int id, const QString &username)
    {
        ReelmondeUser user;
        user.id = id;
        user.username = username;
        return QVariant::fromValue(user);
    }

private:
    int _lastSerial = 0;
};
