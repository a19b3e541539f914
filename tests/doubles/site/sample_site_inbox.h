#pragma once

#include "doubles/site/sample_site.h"
#include "json/json_writer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class SiteDouble;
struct RecordedRequest;

/// The members' two inboxes on the sample site: their notifications and their private messages, with the
/// routes that list, count, mark, send, edit and delete them, a few notifications for each sample member and
/// long inboxes on demand (many conversations, several pages of notifications). It reads the members of the
/// SampleSite it was built on, which must outlive it; install() adds its routes to the double. Delays and
/// empty pages are scripted on the double itself (`SiteDouble::routeOnce` with a delayed or empty answer, or a
/// handler of the test's own).
class SampleSiteInbox
{
public:
    struct Notification
    {
        int id = 0;
        int userId = 0;
        bool read = false;
        QString title;
        QString message;
        QString createdAt;
    };

    struct Message
    {
        int id = 0;
        int senderId = 0;
        int recipientId = 0;
        QString text;
        bool read = false;
        QString createdAt;
        QString editedAt;
        /// A deleted message stays in the thread without its text.
        QString deletedAt;
    };

    explicit SampleSiteInbox(SampleSite &site);

    void install(SiteDouble &site);

    QList<Notification> notifications;
    QList<Message> messages;

    /// The most messages one "/messages" answer holds.
    static constexpr int messagePageSize = 50;

    /// Replaceable so tests can pick the clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    /// Adds one notification for `userId`; `createdAt` is the site's "yyyy-MM-dd HH:mm:ss".
    void addNotification(int userId, const QString &title, const QString &message, const QString &createdAt,
                         bool read = false);
    /// Adds one unread notification for `userId`, stamped now: what the site sends on a new follower or
    /// received tickets.
    void notify(int userId, const QString &title, const QString &message);
    /// Adds `count` messages between two members, taking turns from the first, a minute apart, in January
    /// 2026; all read but the last.
    void addConversation(int first, int second, int count);

    /// Three notifications for every member, the newest unread.
    void seedNotifications();
    /// A message of another sample member and a conversation longer than one page, so that a signed-in
    /// member's inbox has something to show. The run script adds them; tests start without.
    void addSampleConversations();
    /// Adds `count` unread notifications for `memberId`, numbered from 1, the last one the newest.
    void addNotifications(int memberId, int count);
    /// Adds `count` new members who each write `memberId` one message, so that the member has `count` more
    /// conversations; the last one added is the newest.
    void addConversations(int memberId, int count);

private:
    const SampleSite::Member *signedIn(const RecordedRequest &request) const;
    Message *message(int id);
    OrderedJsonObject messageJson(const Message &message) const;
    QString stamp() const;

    void installNotifications(SiteDouble &site);
    void installMessages(SiteDouble &site);
    void installMessageChanges(SiteDouble &site);

    SampleSite &_site;
    int _nextNotification = 1;
    int _nextMessage = 1;
};
