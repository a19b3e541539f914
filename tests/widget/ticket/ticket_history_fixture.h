/*
 * Sets up a ticket history controller without a window and keeps what it does in view for tests.
 * The constructor fixes the member's rank and begins recording snack bars. A test then scripts the
 * site with the hold methods or its own routes, calls `open()` to create the controller, and waits
 * with `settled()` or `loadsReach()` before it checks the recorded requests and `snacks`.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/signed_in_member.h"
#include "support/test_deadline.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"
#include "widget/ticket/mycred_ticket_history_controller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// The ticket history's controller for a signed-in member of rank `rank` against a scripted site double on
// 127.0.0.1, the kit's snack bars recorded. No window.
struct TicketHistoryFixture : SignedInMember
{
    // Declared before the controller, which is handed a pointer to it, so the kit is destroyed
    // after it.
    UiKit kit;
    std::unique_ptr<MycredTicketHistoryController> controller;
    QStringList snacks;

    explicit TicketHistoryFixture(const QString &rank = QStringLiteral("titan"))
        : SignedInMember(1)
    {
        ReelmondeUser user = state->currentUser();
        user.rankSlug = rank;
        state->setCurrentUser(user);
        // Each bar lasts 1 ms, so queued messages follow one another without slowing the tests.
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // The queue may signal several changes for one bar, so a message is recorded only when
            // the serial differs from the last one seen.
            if (queue->shown() && queue->serial() != _lastSerial) {
                _lastSerial = queue->serial();
                snacks.append(queue->message());
            }
        });
    }

    // The controller goes first, while the kit, the site and the snack recorder it may still reach
    // are alive.
    ~TicketHistoryFixture() { controller.reset(); }

    static QString logPath() { return SiteDouble::apiPath(u"/mycred/ticket-log"); }
    static QString membersPath() { return SiteDouble::apiPath(u"/users"); }

    // The time grows with the id: row 7 is stamped 1700000007.
    static QJsonObject row(int id, const QString &ref, double creds)
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("ref"), ref},
                {QStringLiteral("user_id"), 2},
                {QStringLiteral("user_login"), QStringLiteral("moviegoer")},
                {QStringLiteral("user_display_name"), QStringLiteral("Movie Goer")},
                {QStringLiteral("creds"), creds},
                {QStringLiteral("time"), 1700000000 + id}};
    }

    // A ledger of `total` rows, 50 a page; each row's reference names the page it was sent for when `tag` is
    // given ("<tag>-<page>").
    static ScriptedResponse page(int number, int total, const QString &tag = {})
    {
        QJsonArray rows;
        // Ids run on across pages: with 120 rows, page 2 holds 51 to 100 and page 3 the last 20. A
        // page past the end is empty. A given tag is used as it stands for each row's reference.
        for (int i = (number - 1) * 50; i < qMin(total, number * 50); ++i)
            rows.append(row(i + 1, tag.isEmpty() ? QStringLiteral("reelmonde_roulette_spin") : tag, 1));
        // The page count rounds up and is never below 1: 120 rows give 169 / 50 = 3, 100 give 2,
        // and none give 1.
        const QJsonObject pagination {{QStringLiteral("total"), total},
                                      {QStringLiteral("per_page"), 50},
                                      {QStringLiteral("current_page"), number},
                                      {QStringLiteral("total_pages"), qMax(1, (total + 49) / 50)}};
        return ScriptedResponse::json(200,
                                      QJsonObject {{QStringLiteral("success"), true},
                                                   {QStringLiteral("items"), rows},
                                                   {QStringLiteral("pagination"), pagination}});
    }

    void holdLedger(int total)
    {
        // Answers each request for the page it names. A missing or unreadable number turns into 0
        // and so into page 1. `total` is captured by value because the handler outlives this call.
        site.route("GET", logPath(), [total](const RecordedRequest &request) {
            return page(qMax(1, request.queryValue(QStringLiteral("page")).toInt()), total);
        });
    }

    void holdMembers(const QList<std::pair<int, QString>> &members)
    {
        QJsonArray users;
        for (const auto &[id, name] : members)
            users.append(QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("username"), name}});
        site.route("GET", membersPath(), ScriptedResponse::json(200, QJsonObject {{QStringLiteral("users"), users}}));
    }

    // The fixture keeps ownership, so the returned pointer is valid until the next `open()` or the
    // fixture's end.
    MycredTicketHistoryController *open(int fixedUserId = 0, bool embedded = false)
    {
        controller = std::make_unique<MycredTicketHistoryController>();
        controller->setUiKit(&kit);
        controller->setFixedUserId(fixedUserId);
        controller->setEmbedded(embedded);
        return controller.get();
    }

    // Needs `open()` first, as it uses the controller unchecked.
    [[nodiscard]] bool settled() const
    {
        return reelmonde::test::waitFor([this] { return controller->hasLoaded() && !controller->loading(); });
    }

    QList<RecordedRequest> loads() const { return site.requestsTo(logPath()); }

    // Passes on more loads than asked for; compare `loads().size()` where the exact number
    // matters.
    [[nodiscard]] bool loadsReach(int count) const
    {
        return reelmonde::test::waitFor([this, count] { return loads().size() >= count; });
    }

private:
    int _lastSerial = -1;
};
