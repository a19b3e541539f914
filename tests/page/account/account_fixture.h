/*
 * Turns a run of the account page's controller into a list of steps a test can compare. The
 * constructor connects the site double and the kit to handlers that append to steps and take
 * replies off two queues, answers and picks. A test signs in, fills the queues, calls open and
 * then acts; replies must be queued before the action that asks for them, since a request that
 * finds its queue empty is left unanswered. open clears steps, so what they hold comes from after
 * it.
 */
#pragma once

#include "support/profile_image_fixtures.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "doubles/memory_session_backend.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_account.h"
#include "doubles/site/sample_site_auth.h"
#include "doubles/site_double.h"
#include "page/account/account_profile_controller.h"
#include "shell/app_session.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "support/task_wait.h"
#include "widget/kit/ui_kit.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>

// The account page's controller without a window, against the sample site on 127.0.0.1: the kit's dialogs
// are answered from a script, file requests with paths, and every snack bar, question and request is
// recorded in the order it happened.
struct AccountFixture
{
    // Declaration order matters: members are destroyed in reverse, so the folder and the site
    // outlast the session, router and navigation, and sessionBackend outlasts the session that was
    // given its address.
    QTemporaryDir dir;
    SiteDouble site;
    SampleSite sample;
    SampleSiteAccount *account = nullptr;
    std::unique_ptr<AppState> state;
    MemorySessionBackend sessionBackend;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    UiKit kit;
    std::unique_ptr<AccountProfileController> page;
    // What happened, in order: "snack <type> <text>", "ask <title>", "POST <path>", "loader on/off", "closed".
    QStringList steps;
    // Answers of the kit's questions and sheets, in order: true/false for a yes/no question, "save"/"discard"
    // for the unsaved-changes question, the chosen value of a sheet; an empty script leaves them open.
    std::deque<QVariant> answers;
    // Paths answering the file requests, in order ("" cancels).
    std::deque<QString> picks;
    // The latest file request, scripted or not, for a test that answers by hand; it turns null
    // when the request is deleted.
    QPointer<KitRequest> openPick;

    AccountFixture()
    {
        QVERIFY(site.listen());
        sample.install(site);
        account = site.findChild<SampleSiteAccount *>();
        AppConfig config = AppConfig::defaults();
        // Origin and folder go in before AppState is built from the config, so requests reach the
        // double and data lands in the temporary folder.
        config.siteOrigin = site.origin();
        config.dataDir = dir.path();
        state = std::make_unique<AppState>(config);
        state->setAppVersion(QStringLiteral("1.0.0"));
        session = std::make_unique<AppSession>(&sessionBackend);
        router.reset(createAppRouter(session.get()));
        navigation = std::make_unique<AppNavigation>(router.get());
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // The signal can come again for a snack already on show; comparing the serial records
            // it once.
            if (!queue->shown() || queue->serial() == _lastSnack)
                return;
            _lastSnack = queue->serial();
            const QString type
                = queue->type().isValid() ? QString::number(queue->type().toInt()) : QStringLiteral("none");
            steps.append(QStringLiteral("snack ") + type + u' ' + queue->message());
        });
        QObject::connect(&kit, &UiKit::loaderChanged, &site, [this] {
            const QString step = kit.loaderVisible() ? QStringLiteral("loader on") : QStringLiteral("loader off");
            // A repeat is dropped just when it directly follows its twin: on, on gives one step,
            // but on, POST, on gives three.
            if (steps.isEmpty() || steps.constLast() != step)
                steps.append(step);
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *request) {
            steps.append(QStringLiteral("ask ") + request->title());
            if (answers.empty())
                return;
            const QVariant answer = answers.front();
            answers.pop_front();
            // The reply comes from the event loop, after this handler has returned, and the guard
            // covers a dialog deleted in between. Sheets take from the same answers queue, so a
            // script lists dialogs and sheets together in the order they appear.
            QPointer<DialogRequest> guarded(request);
            QTimer::singleShot(1, &site, [guarded, answer] {
                if (!guarded)
                    return;
                if (answer == QVariant(QStringLiteral("save")))
                    guarded->pressSave();
                else if (answer == QVariant(QStringLiteral("discard")))
                    guarded->pressDiscard();
                else
                    guarded->finish(answer);
            });
        });
        QObject::connect(&kit, &UiKit::sheetRequested, &site, [this](SheetRequest *request) {
            steps.append(QStringLiteral("sheet ") + request->title());
            if (answers.empty())
                return;
            const QVariant answer = answers.front();
            answers.pop_front();
            QPointer<SheetRequest> guarded(request);
            QTimer::singleShot(1, &site, [guarded, answer] {
                if (guarded)
                    guarded->finish(answer);
            });
        });
        kit.setFilePickHook([this](KitRequest *request) {
            steps.append(QStringLiteral("file dialog"));
            openPick = request;
            if (picks.empty())
                return;
            const QString path = picks.front();
            picks.pop_front();
            // With the request as context the timer is dropped when the request is deleted, so the
            // raw pointer needs no guard.
            QTimer::singleShot(1, request, [request, path] {
                if (path.isEmpty())
                    request->dismiss();
                else
                    request->finish(path);
            });
        });
        QObject::connect(&site, &SiteDouble::requestReceived, &site, [this](const RecordedRequest &request) {
            // The prefix is cut off by its length, so the path is taken to begin with it.
            if (request.method == "POST")
                steps.append(QStringLiteral("POST ") + request.path.mid(SiteDouble::restBase.size()));
        });
    }

    ~AccountFixture()
    {
        // steps, answers and picks are declared after page and would be destroyed before it, while
        // the handlers write to them. Resetting the page first lets it go with all of that still
        // in place.
        page.reset();
        // The timeouts are static and would carry over into the next test.
        ReelmondeApi::setUploadTimeouts({});
    }

    SampleSite::Member &member(int id)
    {
        // The reference points into the sample's own list, so keep it no longer than that list
        // stays unchanged in size. An unknown id stops a debug build; with asserts off the first
        // member comes back.
        for (SampleSite::Member &m : sample.members) {
            if (m.id == id)
                return m;
        }
        Q_ASSERT(false);
        return sample.members.first();
    }

    // Signs `login` in through the site, as a finished sign-in leaves the state.
    void signIn(const QString &login = QStringLiteral("cinefilo"))
    {
        const QVariantMap result = awaitTask(ReelmondeApi::login(login, SampleSite::samplePassword.toString()));
        QVERIFY(result.value(QStringLiteral("success")).toBool());
        state->setAuthToken(result.value(QStringLiteral("token")).toString());
        state->setCurrentUser(
            ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(QStringLiteral("user")).toMap())));
        // Drops the login call, so that a test counting requests starts from zero.
        site.clearRequests();
    }

    // The page's controller as the page builds it, in `editing` mode.
    AccountProfileController *open(bool editing)
    {
        // Replaces an earlier page; the returned pointer belongs to the fixture and lasts until
        // the next open.
        page = std::make_unique<AccountProfileController>();
        page->setUiKit(&kit);
        page->setNavigation(navigation.get());
        page->setRouter(router.get());
        page->setSession(session.get());
        page->setEditing(editing);
        QObject::connect(page.get(), &EditingPageController::closed, &site,
                         [this] { steps.append(QStringLiteral("closed")); });
        // The QML engine normally makes this call once the properties are set. Without an engine
        // it is made by hand, after the setters above, so the page starts with its parts in place.
        page->componentComplete();
        steps.clear();
        return page.get();
    }

    // A picture file of this test's folder.
    QString pictureFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }

    // Picks `path` for `picture` and waits until the pick has ended.
    void pick(AccountProfileController::Picture picture, const QString &path)
    {
        // Queued before the call, because the hook takes the front of picks as soon as it is
        // asked. A path left over from earlier would be used first and this one would stay behind.
        picks.push_back(path);
        page->pick(picture);
        QTRY_VERIFY(!page->picking());
    }

    bool save(bool useBlockingLoader = true) { return awaitTask(page->saveUser(useBlockingLoader), 30000); }

    QList<RecordedRequest> requests(QStringView path) const { return site.requestsTo(SiteDouble::apiPath(path)); }

    // The parts of the last request to `path` as "name=value" (files as "name@file name").
    QStringList lastForm(QStringView path) const
    {
        const QList<RecordedRequest> sent = requests(path);
        // A path without requests gives the same empty list as a form without parts; requests
        // tells the two apart.
        if (sent.isEmpty())
            return {};
        QStringList fields;
        for (const SampleSiteAccount::FormPart &part : SampleSiteAccount::formParts(sent.constLast()))
            fields.append(part.fileName.isEmpty() ? part.name + u'=' + QString::fromUtf8(part.body)
                                                  : part.name + u'@' + part.fileName);
        return fields;
    }

    QStringList snacks() const { return steps.filter(QRegularExpression(QStringLiteral("^snack "))); }

private:
    int _lastSnack = -1;
};
