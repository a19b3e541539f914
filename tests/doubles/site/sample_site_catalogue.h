#pragma once

#include "doubles/site/sample_site.h"
#include "json/json_writer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class SiteDouble;
struct RecordedRequest;
struct ScriptedResponse;

/// The catalogue half of the sample site: ratings, lists, watch logs, reviews with replies and votes, and
/// playback progress and its feeds. Each member changes only what is theirs; another member's list or review is
/// refused. It reads the members and entries of the SampleSite it
/// was built on, which must outlive it; install() adds its routes to the double.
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
        /// When each entry was put in the list.
        QHash<int, QString> addedAt;
    };

    struct Watch
    {
        int id = 0;
        int userId = 0;
        int entryId = 0;
        /// "yyyy-MM-dd", or empty for a watch without a date.
        QString watchedAt;
    };

    struct Review
    {
        int id = 0;
        int entryId = 0;
        int userId = 0;
        /// 0 for a review, the review's id for a reply.
        int parentId = 0;
        QString content;
        QString kind;
        QString lang;
        QString dateGmt;
        /// The body as the site renders it (spoiler mark-up, links, pictures); empty: the escaped content.
        QString html;
    };

    struct Vote
    {
        int reviewId = 0;
        int userId = 0;
        /// 1 or -1.
        int value = 0;
        QString at;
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

    explicit SampleSiteCatalogue(SampleSite &site);

    void install(SiteDouble &site);

    /// (member, entry) to the member's rating out of 10.
    QMap<std::pair<int, int>, double> ratings;
    QList<List> lists;
    QList<Watch> watches;
    QList<Review> reviews;
    QList<Vote> votes;
    QList<Progress> progress;
    /// The edit answer carries the edited review ("comment"), the delete answer the removed ids
    /// ("deleted_ids"); off, the answers say only that it worked, as some site versions do.
    bool editAnswersWithComment = true;
    bool deleteAnswersWithIds = true;

    /// Replaceable so tests can pick the clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    /// Whether the first member follows the second, for the feeds scoped to followed members; the follows
    /// live in the community half of the site. Unset, nobody follows anybody.
    std::function<bool(int follower, int followed)> follows;

    /// The counters of member `memberId`'s record, matching what the profile's tabs list: "watch_count" (the
    /// watch logs), "library_rating_count", "comment_count" (the reviews, not the replies), and the likes and
    /// dislikes the member's reviews received and the member gave.
    OrderedJsonObject activityCounts(int memberId) const;

    /// Lists, watches, ratings, reviews, votes and a resume point of the other sample members, so that a
    /// signed-in member's pages have something to show. The run script adds them; tests start without.
    void addSampleActivity();
    /// A long thread on `entryId`: critiques (some with rewatch comments) by 26 reviewers who are not
    /// members, in English, Spanish, French and German, with votes, spoilers, a link and a picture; three
    /// pages in all languages.
    void addLongReviewThread(int entryId);

    /// Authors of reviews who are not members (the long thread's), by id.
    QHash<int, QString> reviewerNames;
    /// The ratings, system lists and root reviews of an entry, for its detail as `viewerId` sees it.
    SampleSite::EntryActivity activityOn(int entryId, int viewerId) const;

    /// The member's lists, creating the four system lists on first use.
    QList<List *> listsOf(int memberId);

private:
    friend class SampleSiteImport;
    friend class SampleSiteProfileActivity;
    friend class SampleSiteWatchStats;
    const SampleSite::Member *signedIn(const RecordedRequest &request) const;
    const SampleSite::Member *member(int id) const;
    const SampleSite::Entry *entry(int id) const;
    List *list(int id);
    Review *review(int entryId, int reviewId);
    QString stamp() const;
    bool inScope(const RecordedRequest &request, int viewerId, int userId) const;
    OrderedJsonObject listJson(const List &list, int entryId) const;
    OrderedJsonObject reviewJson(const Review &review, int viewerId) const;
    QString authorName(int userId) const;
    int scoreOf(int reviewId) const;
    /// The member's id, name and picture for the member sheets.
    OrderedJsonObject memberRow(int userId) const;
    /// Appends the member's id under idKey, then their name and picture.
    void addMember(OrderedJsonObject &row, const QString &idKey, int userId) const;

    void installPeople(SiteDouble &site);
    void installRatingsAndLists(SiteDouble &site);
    void installListChanges(SiteDouble &site);
    void installWatches(SiteDouble &site);
    void installReviews(SiteDouble &site);
    void installReviewChanges(SiteDouble &site);
    void installProgress(SiteDouble &site);
    void installPlayFeeds(SiteDouble &site);
    void installHomeFeeds(SiteDouble &site);

    SampleSite &_site;
    int _nextList = 1;
    int _nextWatch = 1;
    int _nextReview = 1;
};
