#pragma once

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/tickets/checkout/stripe_checkout.h"
#include "page/tickets/manager/ticket_buy_controller.h"
#include "support/task_wait.h"
#include "support/test_deadline.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"
#include "widget/ticket/ticket_balance.h"

#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <memory>

// The ticket manager's tabs without a window, against the whole sample site on 127.0.0.1, signed in as
// "cinefilo" (640 tickets) unless told otherwise. The checkout page is a script: each checkout answers the next
// scripted result after running its action on the site (paying, say). Dialogs and sheets answer the next of
// their scripted answers (a dialog without one is cancelled; a sheet without one stays open for the test).
// Snack bars, loaders, dialogs and sheets are recorded in order.
struct TicketsFixture
{
    struct Checkout
    {
        StripeCheckoutWebResult result = StripeCheckoutWebResult::Dismissed;
        /// Run with the checkout's URL before the result is given (for example "pay it on the site").
        std::function<void(const QString &url)> action;
    };

    QTemporaryDir dir;
    SiteDouble site;
    SampleSiteWorld world;
    std::unique_ptr<AppState> state;
    UiKit kit;
    TicketBalance balance;
    std::unique_ptr<TicketBuyController> buy;
    std::deque<Checkout> checkouts;
    QStringList openedCheckouts;
    // The answers of the next dialogs (true confirms) and sheets (a row's index; an invalid value dismisses).
    std::deque<bool> dialogAnswers;
    std::deque<QVariant> sheetAnswers;
    // The sheets opened, still open or not.
    QList<QPointer<SheetRequest>> sheets;
    // "snack <type> <text>", "loader on/off", "dialog <title>: <message>", "sheet <title>: <rows>", in order.
    QStringList steps;

    TicketsFixture()
    {
        QVERIFY(site.listen());
        QVERIFY(world.install(site));
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dir.path();
        state = std::make_unique<AppState>(config);
        state->setAppVersion(QStringLiteral("1.0.0"));
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            if (!queue->shown() || queue->serial() == _lastSnack)
                return;
            _lastSnack = queue->serial();
            const QString type
                = queue->type().isValid() ? QString::number(queue->type().toInt()) : QStringLiteral("none");
            steps.append(QStringLiteral("snack ") + type + u' ' + queue->message());
        });
        QObject::connect(&kit, &UiKit::loaderChanged, &site, [this] {
            const QString step = kit.loaderVisible() ? QStringLiteral("loader on") : QStringLiteral("loader off");
            if (steps.isEmpty() || steps.constLast() != step)
                steps.append(step);
        });
        // Answered on the next turn of the loop, as a member would, after the opener has started to wait.
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *dialog) {
            steps.append(QStringLiteral("dialog ") + dialog->title() + QStringLiteral(": ") + dialog->message());
            const bool confirm = !dialogAnswers.empty() && dialogAnswers.front();
            if (!dialogAnswers.empty())
                dialogAnswers.pop_front();
            QPointer<DialogRequest> request(dialog);
            QTimer::singleShot(0, &site, [request, confirm] {
                if (request)
                    request->finish(confirm);
            });
        });
        QObject::connect(&kit, &UiKit::sheetRequested, &site, [this](SheetRequest *sheet) {
            QStringList rows;
            for (const QVariant &row : sheet->options().value(QStringLiteral("members")).toList())
                rows.append(row.toMap().value(QStringLiteral("username")).toString() + u' '
                            + row.toMap().value(QStringLiteral("subtitle")).toString());
            steps.append(QStringLiteral("sheet ") + sheet->title() + QStringLiteral(": ") + rows.join(u", "));
            sheets.append(sheet);
            if (sheetAnswers.empty())
                return;
            const QVariant answer = sheetAnswers.front();
            sheetAnswers.pop_front();
            QPointer<SheetRequest> request(sheet);
            QTimer::singleShot(0, &site, [request, answer] {
                if (request)
                    request->finish(answer);
            });
        });
    }

    ~TicketsFixture() { buy.reset(); }

    void signIn(const QString &login = QStringLiteral("cinefilo"))
    {
        const QVariantMap result = awaitTask(ReelmondeApi::login(login, SampleSite::samplePassword.toString()));
        QVERIFY(result.value(QStringLiteral("success")).toBool());
        state->setAuthToken(result.value(QStringLiteral("token")).toString());
        state->setCurrentUser(
            ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(QStringLiteral("user")).toMap())));
        balance.setValue(state->currentUser().ticketsCurrent);
        site.clearRequests();
    }

    SampleSite::Member &member(int id = 1)
    {
        for (SampleSite::Member &m : world.sample.members) {
            if (m.id == id)
                return m;
        }
        qFatal("no sample member %d", id);
    }

    // The controller as the tab makes it; waits for its first load unless told not to.
    TicketBuyController *open(bool waitForPacks = true)
    {
        buy = std::make_unique<TicketBuyController>();
        buy->setUiKit(&kit);
        buy->setTicketBalance(&balance);
        buy->setCheckoutOpener([this](QString url, QString) { return runCheckout(url); });
        buy->start();
        if (waitForPacks && !waitFor([this] { return !buy->loading(); }))
            QTest::qFail("the packs did not load", __FILE__, __LINE__);
        return buy.get();
    }

    // Buys pack `index` and waits until the attempt has ended.
    bool buyPack(int index) { return waitForTask(buy->buyPack(index)); }

    QList<RecordedRequest> requests(QStringView path) const { return site.requestsTo(SiteDouble::apiPath(path)); }

    // The header names the client itself set: Qt's own (host, connection, encodings, language, length, its
    // default user agent) left out.
    static QList<QByteArray> clientHeaders(const RecordedRequest &request)
    {
        static const QList<QByteArray> qtOwn
            = {"host", "connection", "accept-encoding", "accept-language", "content-length"};
        QList<QByteArray> names;
        for (const auto &[name, value] : request.headers) {
            const QByteArray lower = name.toLower();
            if (qtOwn.contains(lower) || (lower == "user-agent" && !value.startsWith("Reelmonde/")))
                continue;
            names.append(name);
        }
        return names;
    }

    QStringList snacks() const { return steps.filter(QRegularExpression(QStringLiteral("^snack "))); }
    QStringList dialogs() const { return steps.filter(QRegularExpression(QStringLiteral("^dialog "))); }

private:
    template<typename T> bool waitForTask(QCoro::Task<T> task)
    {
        auto done = std::make_shared<bool>(false);
        auto wrapper = [](QCoro::Task<T> inner, std::shared_ptr<bool> flag) -> QCoro::Task<> {
            co_await std::move(inner);
            *flag = true;
        }(std::move(task), done);
        const bool finished = waitFor([done] { return *done; }, 10000);
        if (!finished)
            QTest::qFail("the purchase did not end", __FILE__, __LINE__);
        return finished;
    }

    QCoro::Task<StripeCheckoutWebResult> runCheckout(QString url)
    {
        openedCheckouts.append(url);
        if (checkouts.empty())
            co_return StripeCheckoutWebResult::Dismissed;
        const Checkout checkout = checkouts.front();
        checkouts.pop_front();
        if (checkout.action)
            checkout.action(url);
        co_return checkout.result;
    }

    int _lastSnack = -1;
};
