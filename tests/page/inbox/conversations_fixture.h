/*
 * Sets up what the conversations controller needs to run without a window: a signed-in member, a
 * scripted site, a router and navigation. The constructor takes the router to the conversations
 * location, and open() then creates the controller without starting it, so a test can still set
 * answers or a time-out. The static builders make conversation JSON and whole answers, and the
 * window tests use them too. loaded(), offsets() and names() read the state back from the
 * controller, its model and the site's recorded requests.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/inbox/chat/private_conversations_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/session_gate.h"
#include "support/signed_in_member.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A sign-in that is always there, without stores.
class SignedInGate : public SessionGate
{
public:
    bool isSignedIn() const override { return true; }
    // Finishes at once with success, so navigation does not wait for a stored session.
    QCoro::Task<bool> restoreSession() override { co_return true; }
};

// The conversations controller of member 1 against a scripted site double on 127.0.0.1, with a real router
// whose pushed pages are recorded. No window.
struct ConversationsFixture : SignedInMember
{
    // Messages whose sender_id is 1 count as the member's own; conversation() uses ids from 100
    // up, so its messages come from others.
    static constexpr int me = 1;

    // The router holds a pointer to the gate, and the navigation one to the router. Members are
    // destroyed in reverse order, so this order of declaration keeps each alive as long as it is
    // needed.
    SignedInGate gate;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    std::unique_ptr<PrivateConversationsController> controller;
    QStringList locations;
    QList<QVariant> extras;

    ConversationsFixture()
        : SignedInMember(me)
    {
        router.reset(createAppRouter(&gate));
        navigation = std::make_unique<AppNavigation>(router.get());
        QObject::connect(router.get(), &AppRouter::pagePushed, &site,
                         [this](const QVariantMap &) { locations.append(router->location()); });
        QCoro::waitFor(router->goTo(u"/conversations"_qs));
        // Drops anything recorded while going to the start location, so the list holds just the
        // pages a test pushes.
        locations.clear();
    }

    // The controller goes first, while the navigation, the router and the site are all still
    // there.
    ~ConversationsFixture() { controller.reset(); }

    static QString path() { return SiteDouble::apiPath(u"/messages/conversations"); }

    // Conversation `n` with member 100 + n, the last message written by the other member at minute n.
    static QJsonObject conversation(int n, const QString &prefix = u"c"_qs)
    {
        // Conversation 3 is dated 2026-03-01 09:03:00 in UTC, and higher numbers are later.
        const QString at = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())
                               .addSecs(60 * n)
                               .toString(u"yyyy-MM-dd HH:mm:ss"_qs);
        return {{u"other_user"_qs,
                 QJsonObject {{u"id"_qs, 100 + n},
                              {u"username"_qs, QString(prefix + QString::number(n))},
                              {u"avatar_url"_qs, QString()}}},
                {u"last_message"_qs,
                 QJsonObject {{u"id"_qs, n},
                              {u"sender_id"_qs, 100 + n},
                              {u"content"_qs, u"hello"_qs},
                              {u"is_read"_qs, false},
                              {u"created_at"_qs, at}}},
                {u"has_unread"_qs, n % 2 == 0}};
    }

    static ScriptedResponse page(const QJsonArray &rows)
    {
        return ScriptedResponse::json(200, QJsonObject {{u"success"_qs, true}, {u"conversations"_qs, rows}});
    }

    // `count` conversations numbered from `first`.
    static ScriptedResponse page(int first, int count, const QString &prefix = u"c"_qs)
    {
        QJsonArray rows;
        for (int n = first; n < first + count; ++n)
            rows.append(conversation(n, prefix));
        return page(rows);
    }

    // A site holding `total` conversations, answering by offset and limit.
    void holdConversations(int total, const QString &prefix = u"c"_qs)
    {
        site.route("GET", path(), [total, prefix](const RecordedRequest &request) {
            const int offset = request.queryValue(u"offset"_qs).toInt();
            const int limit = request.queryValue(u"limit"_qs).toInt();
            // placeholder
            return page(offset, qBound(0, total - offset, limit), prefix);
        });
    }

    PrivateConversationsController *open()
    {
        controller = std::make_unique<PrivateConversationsController>();
        controller->setNavigation(navigation.get());
        return controller.get();
    }

    bool loaded() const
    {
        return QTest::qWaitFor([this] { return !controller->loading() && !controller->loadingMore(); }, 5000);
    }

    // The offsets asked for, in order.
    QList<int> offsets() const
    {
        QList<int> asked;
        for (const RecordedRequest &request : site.requestsTo(path())) {
            if (request.queryValue(u"limit"_qs) != u"20"_qs)
                return {-1};
            asked.append(request.queryValue(u"offset"_qs).toInt());
        }
        return asked;
    }

    QStringList names() const
    {
        QStringList held;
        ConversationListModel *model = controller->conversations();
        for (int row = 0; row < model->rowCount(); ++row)
            held.append(model->at(row).otherUser.username);
        return held;
    }
};
