/*
 * Runs a PrivateChatController against a scripted site, so that a test sets each answer and reads
 * back what was sent, shown and asked. Constructing ChatFixture hooks the kit's signals and
 * registers default routes; a test then replaces routes as needed, calls open() and waits on
 * loaded(). Snack bars and dialogs are recorded as they occur, while sent(), ids() and textOf()
 * read the site's record or the controller's model on demand. loaded(), ids() and textOf()
 * dereference `chat`, which is empty until open() has run.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/inbox/chat/private_chat_controller.h"
#include "support/signed_in_member.h"
#include "support/test_deadline.h"
#include "widget/kit/ui_kit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>

// One message as the site sends it; empty times are left out.
struct SiteMessage
{
    // history() fills these fields by position, so reordering them means changing its initializer
    // too.
    int id = 0;
    int senderId = 0;
    int recipientId = 0;
    QString text;
    QString createdAt;
    QString editedAt = {};
    QString deletedAt = {};
    bool read = false;

    QJsonObject json() const
    {
        // A message with `deletedAt` set goes out with a null text, whatever `text` holds. Empty
        // edit and deletion times are sent as null; only an empty creation time drops its key.
        QJsonObject object {{u"id"_qs, id},
                            {u"sender_id"_qs, senderId},
                            {u"recipient_id"_qs, recipientId},
                            {u"message"_qs, deletedAt.isEmpty() ? QJsonValue(text) : QJsonValue()},
                            {u"is_read"_qs, read},
                            {u"edited_at"_qs, editedAt.isEmpty() ? QJsonValue() : QJsonValue(editedAt)},
                            {u"deleted_at"_qs, deletedAt.isEmpty() ? QJsonValue() : QJsonValue(deletedAt)}};
        if (!createdAt.isEmpty())
            object.insert(u"created_at"_qs, createdAt);
        return object;
    }
};

// The member (id 1) in a conversation with member `other` of a scripted site double on 127.0.0.1: no
// window, the kit's snack bars and dialogs recorded, the poll driven by the test.
struct ChatFixture : SignedInMember
{
    static constexpr int me = 1;

    UiKit kit;
    std::unique_ptr<PrivateChatController> chat;
    // Snack bars as shown: message and type.
    QList<std::pair<QString, QVariant>> snacks;
    // Dialogs as asked for, answered by `dialogAnswer`.
    QList<DialogRequest *> dialogs;
    QVariant dialogAnswer = false;

    ChatFixture()
        : SignedInMember(me)
    {
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // The signal may come more than once for the same snack bar, so the serial decides: a
            // repeat adds nothing, while a new serial with the same text is recorded again.
            if (queue->shown() && queue->serial() != _lastSerial) {
                _lastSerial = queue->serial();
                snacks.append({queue->message(), queue->type()});
            }
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *request) {
            // The list holds raw pointers and drops none, so an entry does not prove that its
            // request still exists.
            dialogs.append(request);
            // The answer is copied when the dialog is asked for, so `dialogAnswer` must be set
            // before that. The zero timer lets the asking code return first, and is dropped if the
            // request is destroyed earlier.
            QTimer::singleShot(0, request, [request, answer = dialogAnswer] { request->finish(answer); });
        });
        // Standing answers: no block, an empty thread, nothing read; tests replace what they need.
        blockAnswer(false, false);
        site.route("GET", SiteDouble::apiPath(u"/messages"), thread({}));
        site.route("GET", SiteDouble::apiPath(u"/messages/read-status"),
                   ScriptedResponse::json(200, R"({"success":true,"is_read":false})"));
    }

    // The lists are declared after `chat` and would be destroyed before it; resetting here ends
    // the controller while they and the kit still exist.
    ~ChatFixture() { chat.reset(); }

    static ScriptedResponse thread(const QList<SiteMessage> &messages)
    {
        QJsonArray list;
        for (const SiteMessage &message : messages)
            list.append(message.json());
        return ScriptedResponse::json(200, QJsonObject {{u"success"_qs, true}, {u"messages"_qs, list}});
    }

    static ScriptedResponse stored(const SiteMessage &message)
    {
        return ScriptedResponse::json(200, QJsonObject {{u"success"_qs, true}, {u"message"_qs, message.json()}});
    }

    // `count` messages with ids first..first+count-1 a minute apart, taking turns, the newest first.
    static QList<SiteMessage> history(int other, int first, int count)
    {
        QList<SiteMessage> messages;
        const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
        // With first 1 and count 3 the ids are 3, 2, 1: 3 and 1 are mine, 2 is the other's. Times
        // follow the id, here 09:03 to 09:01, so adjoining ranges continue one timeline.
        for (int i = count - 1; i >= 0; --i) {
            const bool mine = i % 2 == 0;
            messages.append({first + i,
                             mine ? me : other,
                             mine ? other : me,
                             u"m%1"_qs.arg(first + i),
                             start.addSecs(60 * (first + i)).toString(u"yyyy-MM-dd HH:mm:ss"_qs),
                             {},
                             {},
                             true});
        }
        return messages;
    }

    void blockAnswer(bool iBlockedThem, bool theyBlockedMe)
    {
        site.routePattern("GET", SiteDouble::apiPath(u"/is-blocked/{}"), [=](const RecordedRequest &) {
            return ScriptedResponse::json(200,
                                          QJsonObject {{u"success"_qs, true},
                                                       {u"i_blocked_them"_qs, iBlockedThem},
                                                       {u"they_blocked_me"_qs, theyBlockedMe}});
        });
    }

    // Starts the page's controller for `other`; the poll runs only when the test ticks it, unless `poll`.
    PrivateChatController *open(int other, std::optional<std::chrono::milliseconds> poll = std::nullopt)
    {
        // A second call destroys the previous controller, so pointers returned earlier become
        // invalid.
        chat = std::make_unique<PrivateChatController>();
        chat->setUiKit(&kit);
        chat->setUserId(other);
        chat->setPollInterval(poll.value_or(std::chrono::hours(1)));
        chat->start();
        return chat.get();
    }

    bool loaded() const
    {
        return waitFor([this] { return !chat->loading(); }, 5000);
    }

    // The requests as "METHOD path?query", in order.
    QStringList sent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : site.requests()) {
            // The prefix is cut by length alone, without comparing it.
            QString line = QString::fromLatin1(request.method) + u' ' + request.path.mid(SiteDouble::restBase.size());
            // Decoding makes an escaped ampersand look like a separator, so these lines suit
            // comparison, not parsing.
            if (!request.rawQuery.isEmpty())
                line += u'?' + QString::fromUtf8(QByteArray::fromPercentEncoding(request.rawQuery));
            lines.append(line);
        }
        return lines;
    }

    QList<RecordedRequest> requests(QStringView path) const { return site.requestsTo(SiteDouble::apiPath(path)); }

    // A body that is not a JSON object yields an empty object rather than an error.
    static QJsonObject body(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

    // The held messages' ids, newest first.
    QList<int> ids() const
    {
        QList<int> found;
        ChatMessageListModel *model = chat->messages();
        for (int row = 0; row < model->rowCount(); ++row)
            found.append(model->at(row).id);
        return found;
    }

    QString textOf(int id) const
    {
        const PrivateMessage *message = chat->messages()->find(id);
        // A held message without text gives an empty string, which keeps it distinct from an id
        // that is not held.
        return message ? message->message.value_or(QString()) : u"<none>"_qs;
    }

private:
    int _lastSerial = -1;
};
