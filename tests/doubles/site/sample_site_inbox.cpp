#include "doubles/site/sample_site_inbox.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A number from a JSON body, or 0 when it is missing or of another kind.
int numberIn(const QJsonObject &body, QStringView key)
{
    const QJsonValue value = body.value(key);
    return value.isDouble() ? int(value.toDouble()) : 0;
}

ScriptedResponse forbidden(const QByteArray &message)
{
    return ScriptedResponse::error(403, "rest_forbidden", message);
}

ScriptedResponse messageNotFound()
{
    return ScriptedResponse::error(404, "message_not_found", "Message not found");
}

} // namespace

SampleSiteInbox::SampleSiteInbox(SampleSite &site)
    : _site(site)
{
    // A conversation already under way, so the inbox is not empty.
    messages.append(
        {_nextMessage++, 2, 1, u"¿Has visto El espíritu de la colmena?"_s, false, u"2026-01-10 18:30:00"_s, {}, {}});
}

void SampleSiteInbox::install(SiteDouble &site)
{
    installNotifications(site);
    installMessages(site);
    installMessageChanges(site);
}

const SampleSite::Member *SampleSiteInbox::signedIn(const RecordedRequest &request) const
{
    return _site.memberFor(request);
}

SampleSiteInbox::Message *SampleSiteInbox::message(int id)
{
    const auto found
        = std::find_if(messages.begin(), messages.end(), [id](const Message &candidate) { return candidate.id == id; });
    return found == messages.end() ? nullptr : &*found;
}

OrderedJsonObject SampleSiteInbox::messageJson(const Message &message) const
{
    return {{u"id"_s, message.id},
            {u"sender_id"_s, message.senderId},
            {u"recipient_id"_s, message.recipientId},
            {u"message"_s, message.deletedAt.isEmpty() ? QVariant(message.text) : QVariant::fromValue(nullptr)},
            {u"is_read"_s, message.read},
            {u"created_at"_s, message.createdAt},
            {u"edited_at"_s, SampleSite::textOrNull(message.editedAt)},
            {u"deleted_at"_s, SampleSite::textOrNull(message.deletedAt)}};
}

QString SampleSiteInbox::stamp() const
{
    return now().toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

void SampleSiteInbox::addNotification(int userId, const QString &title, const QString &message,
                                      const QString &createdAt, bool read)
{
    notifications.append({_nextNotification++, userId, read, title, message, createdAt});
}

void SampleSiteInbox::notify(int userId, const QString &title, const QString &message)
{
    addNotification(userId, title, message, now().toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

void SampleSiteInbox::addConversation(int first, int second, int count)
{
    // One message a minute, the two members taking turns; all read but the last.
    const QDateTime start(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        const bool fromFirst = i % 2 == 0;
        messages.append({_nextMessage++,
                         fromFirst ? first : second,
                         fromFirst ? second : first,
                         u"Message %1 of %2"_s.arg(i + 1).arg(count),
                         i + 1 < count,
                         start.addSecs(60 * i).toString(u"yyyy-MM-dd HH:mm:ss"_s),
                         {},
                         {}});
    }
}

void SampleSiteInbox::installNotifications(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/notifications"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        QVariantList own;
        // Newest first, as the site lists them.
        for (auto it = notifications.crbegin(); it != notifications.crend(); ++it) {
            if (it->userId == viewer->id)
                own.append(SampleSite::object({{u"id"_s, it->id},
                                               {u"read_status"_s, it->read},
                                               {u"title"_s, it->title},
                                               {u"message"_s, it->message},
                                               {u"created_at"_s, it->createdAt}}));
        }
        const int total = int(own.size());
        return SampleSite::ok({{u"notifications"_s, own.mid(qsizetype(page - 1) * perPage, perPage)},
                               {u"total"_s, total},
                               {u"page"_s, page},
                               {u"per_page"_s, perPage},
                               {u"total_pages"_s, (total + perPage - 1) / perPage}});
    });
    site.route("GET", SiteDouble::apiPath(u"/notifications/unread-count"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int unread = int(std::count_if(notifications.cbegin(), notifications.cend(),
                                             [viewer](const auto &n) { return n.userId == viewer->id && !n.read; }));
        return SampleSite::ok({{u"unread_count"_s, unread}});
    });
    site.route("POST", SiteDouble::apiPath(u"/notifications/mark-read"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = QJsonDocument::fromJson(request.body).object().value(u"notification_id").toInt();
        for (Notification &notification : notifications) {
            if (notification.userId == viewer->id && (id == 0 || notification.id == id))
                notification.read = true;
        }
        return SampleSite::ok();
    });
    site.route("DELETE", SiteDouble::apiPath(u"/notifications"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = request.queryValue(u"notification_id"_s).toInt();
        notifications.removeIf([viewer, id](const Notification &notification) {
            return notification.userId == viewer->id && (id == 0 || notification.id == id);
        });
        return SampleSite::ok();
    });
}

void SampleSiteInbox::installMessages(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/messages/conversations"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int offset = qMax(0, request.queryValue(u"offset"_s).toInt());
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        QList<int> others;
        QVariantList conversations;
        // Newest message first: the first one met with each member is the conversation's last message.
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            if (it->senderId != viewer->id && it->recipientId != viewer->id)
                continue;
            const int other = it->senderId == viewer->id ? it->recipientId : it->senderId;
            if (others.contains(other))
                continue;
            others.append(other);
            const SampleSite::Member *otherMember = _site.member(other);
            const bool unread = std::any_of(messages.cbegin(), messages.cend(), [viewer, other](const Message &m) {
                return m.senderId == other && m.recipientId == viewer->id && !m.read && m.deletedAt.isEmpty();
            });
            conversations.append(SampleSite::object(
                {{u"other_user"_s,
                  SampleSite::object({{u"id"_s, other},
                                      {u"username"_s, otherMember ? otherMember->username : QString()},
                                      {u"avatar_url"_s, otherMember ? otherMember->avatarUrl : QString()}})},
                 {u"last_message"_s,
                  SampleSite::object({{u"id"_s, it->id},
                                      {u"sender_id"_s, it->senderId},
                                      {u"content"_s, messageJson(*it).value(u"message"_s)},
                                      {u"is_read"_s, it->read},
                                      {u"created_at"_s, it->createdAt},
                                      {u"edited_at"_s, SampleSite::textOrNull(it->editedAt)},
                                      {u"deleted_at"_s, SampleSite::textOrNull(it->deletedAt)}})},
                 {u"has_unread"_s, unread}}));
        }
        return SampleSite::ok({{u"conversations"_s, conversations.mid(offset, limit)}});
    });
    site.route("GET", SiteDouble::apiPath(u"/messages"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int other = request.queryValue(u"other_user_id"_s).toInt();
        if (!_site.member(other))
            return ScriptedResponse::error(404, "rest_not_found", "User not found");
        const int beforeId = request.queryValue(u"before_id"_s).toInt();
        // The poll cursor: only messages created, edited or deleted strictly after this UTC moment.
        const QDateTime after = QDateTime::fromString(request.queryValue(u"after_created"_s), Qt::ISODateWithMs);
        QVariantList thread;
        // Newest first, one page at most; before_id gives the page older than that message.
        for (auto it = messages.rbegin(); it != messages.rend() && thread.size() < messagePageSize; ++it) {
            Message &message = *it;
            const bool between = (message.senderId == viewer->id && message.recipientId == other)
                || (message.senderId == other && message.recipientId == viewer->id);
            QDateTime changed = SampleSite::utcStamp(message.createdAt);
            for (const QString &later : {message.editedAt, message.deletedAt}) {
                if (!later.isEmpty())
                    changed = std::max(changed, SampleSite::utcStamp(later));
            }
            if (!between || (beforeId > 0 && message.id >= beforeId) || (after.isValid() && changed <= after))
                continue;
            thread.append(SampleSite::object(messageJson(message)));
            // Reading the thread reads what the other member sent.
            if (message.recipientId == viewer->id)
                message.read = true;
        }
        return SampleSite::ok({{u"messages"_s, thread}});
    });
    site.route("POST", SiteDouble::apiPath(u"/messages/send"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QJsonObject body = bodyOf(request);
        const int recipient = body.value(u"recipient_id").toInt();
        const QString text = body.value(u"message").toString().trimmed();
        if (!_site.member(recipient) || recipient == viewer->id)
            return ScriptedResponse::error(400, "invalid_recipient", "Invalid recipient");
        if (text.isEmpty())
            return ScriptedResponse::error(400, "empty_message", "The message is empty");
        const Message message {_nextMessage++, viewer->id, recipient, text, false, stamp(), {}, {}};
        messages.append(message);
        return SampleSite::ok({{u"message"_s, SampleSite::object(messageJson(message))}});
    });
    site.route("GET", SiteDouble::apiPath(u"/messages/unread-count"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int unread = int(std::count_if(messages.cbegin(), messages.cend(), [viewer](const Message &m) {
            return m.recipientId == viewer->id && !m.read && m.deletedAt.isEmpty();
        }));
        return SampleSite::ok({{u"unread_count"_s, unread}});
    });
}

void SampleSiteInbox::installMessageChanges(SiteDouble &site)
{
    // Edit and delete: the sender's own message only, and not once it is deleted.
    const auto ownMessage = [this](const QJsonObject &body, const SampleSite::Member &viewer,
                                   Message *&found) -> std::optional<ScriptedResponse> {
        found = message(numberIn(body, u"id"));
        if (!found || !found->deletedAt.isEmpty() || (found->senderId != viewer.id && found->recipientId != viewer.id))
            return messageNotFound();
        if (found->senderId != viewer.id)
            return forbidden("You can only change your own messages");
        return std::nullopt;
    };
    site.route("POST", SiteDouble::apiPath(u"/messages/edit"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QJsonObject body = bodyOf(request);
        Message *edited = nullptr;
        if (const auto refusal = ownMessage(body, *viewer, edited))
            return *refusal;
        const QString text = body.value(u"message").toString().trimmed();
        if (text.isEmpty())
            return ScriptedResponse::error(400, "empty_message", "The message is empty");
        edited->text = text;
        edited->editedAt = stamp();
        return SampleSite::ok({{u"message"_s, SampleSite::object(messageJson(*edited))}});
    });
    site.route("POST", SiteDouble::apiPath(u"/messages/delete"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        Message *removed = nullptr;
        if (const auto refusal = ownMessage(bodyOf(request), *viewer, removed))
            return *refusal;
        removed->deletedAt = stamp();
        return SampleSite::ok({{u"id"_s, removed->id}, {u"deleted_at"_s, removed->deletedAt}});
    });

    site.route("GET", SiteDouble::apiPath(u"/messages/read-status"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int other = request.queryValue(u"other_user_id"_s).toInt();
        if (!_site.member(other))
            return ScriptedResponse::error(404, "rest_not_found", "User not found");
        // Whether the other member has read the last message the viewer sent them; null before any.
        QVariant isRead = QVariant::fromValue(nullptr);
        for (const Message &sent : messages) {
            if (sent.senderId == viewer->id && sent.recipientId == other && sent.deletedAt.isEmpty())
                isRead = sent.read;
        }
        return SampleSite::ok({{u"is_read"_s, isRead}});
    });
}

void SampleSiteInbox::seedNotifications()
{
    for (const SampleSite::Member &member : std::as_const(_site.members)) {
        addNotification(member.id, u"Welcome to Reelmonde"_s, u"Rate the films you have seen to get recommendations."_s,
                        u"2026-01-05 09:00:00"_s, true);
        addNotification(member.id, u"Ticket bonus"_s, u"You received 10 tickets for your first review."_s,
                        u"2026-01-08 17:45:00"_s, true);
        addNotification(member.id, u"New review on your list"_s,
                        u"A member you follow reviewed El espíritu de la colmena."_s, u"2026-01-12 20:10:00"_s, false);
    }
}

void SampleSiteInbox::addSampleConversations()
{
    messages.append(
        {_nextMessage++, 3, 1, u"Danke für den Tipp mit La jetée!"_s, false, u"2026-01-11 09:15:00"_s, {}, {}});
    // A conversation longer than one page, for the chat's older pages.
    addConversation(2, 3, 120);
}

void SampleSiteInbox::addNotifications(int memberId, int count)
{
    for (int i = 1; i <= count; ++i)
        addNotification(memberId, u"Notification %1"_s.arg(i), u"Message of notification %1 of %2"_s.arg(i).arg(count),
                        u"2026-02-01 10:%1:00"_s.arg(i % 60, 2, 10, QLatin1Char('0')), false);
}

void SampleSiteInbox::addConversations(int memberId, int count)
{
    int nextId = 1;
    for (const SampleSite::Member &member : std::as_const(_site.members))
        nextId = std::max(nextId, member.id + 1);
    for (int i = 0; i < count; ++i) {
        SampleSite::Member writer;
        writer.id = nextId + i;
        writer.username = u"pen-pal-%1"_s.arg(i + 1);
        writer.email = writer.username + u"@example.org"_s;
        writer.displayName = u"Pen Pal %1"_s.arg(i + 1);
        writer.language = u"en"_s;
        writer.rankSlug = u"novato"_s;
        _site.members.append(writer);
        addConversation(writer.id, memberId, 1);
    }
}
