#pragma once

#include "core/json_writer.h"
#include "doubles/sample_site.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <utility>

class SiteDouble;
struct RecordedRequest;
struct ScriptedResponse;

// The catalogue half of the sample site: ratings, lists, watch logs, reviews with replies, playback
// progress and private messages between members. It reads the members and entries of the SampleSite it
// was built on, which must outlive it; install() adds its routes to the double.
class SampleSiteCatalogue
{
public:
    struct List
    {
        int id = 0;
        int ownerId = 0;
        QString key;
        QString name;
        QString description;
        bool isSystem = false;
        bool isPublic = false;
        QList<int> entryIds;
        QString createdAt;
    };

    struct Watch
    {
        int id = 0;
        int userId = 0;
        int entryId = 0;
        // "yyyy-MM-dd", or empty for a watch without a date.
        QString watchedAt;
    };

    struct Review
    {
        int id = 0;
        int entryId = 0;
        int userId = 0;
        // 0 for a review, the review's id for a reply.
        int parentId = 0;
        QString content;
        QString kind;
        QString lang;
        QString dateGmt;
    };

    struct Progress
    {
        int userId = 0;
        int entryId = 0;
        QString episodeRef;
        qint64 posMs = 0;
        qint64 durMs = 0;
        QString mediaUrl;
        QString updatedAt;
    };

    struct Message
    {
        int id = 0;
        int senderId = 0;
        int recipientId = 0;
        QString text;
        bool read = false;
        QString createdAt;
    };

    explicit SampleSiteCatalogue(SampleSite &site);

    void install(SiteDouble &site);

    // (member, entry) to the member's rating out of 10.
    QMap<std::pair<int, int>, double> ratings;
    QList<List> lists;
    QList<Watch> watches;
    QList<Review> reviews;
    QList<Progress> progress;
    QList<Message> messages;

    // Replaceable so tests can pick the clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // The member's lists, creating the four system lists on first use.
    QList<List *> listsOf(int memberId);

private:
    const SampleSite::Member *signedIn(const RecordedRequest &request) const;
    const SampleSite::Member *member(int id) const;
    const SampleSite::Entry *entry(int id) const;
    QString stamp() const;
    OrderedJsonObject listJson(const List &list, int entryId) const;
    OrderedJsonObject reviewJson(const Review &review, int viewerId) const;
    OrderedJsonObject messageJson(const Message &message) const;

    void installRatingsAndLists(SiteDouble &site);
    void installWatches(SiteDouble &site);
    void installReviews(SiteDouble &site);
    void installProgress(SiteDouble &site);
    void installMessages(SiteDouble &site);

    SampleSite &_site;
    int _nextList = 1;
    int _nextWatch = 1;
    int _nextReview = 1;
    int _nextMessage = 1;
};
