/*
 * Answers the sample site's requests about people, ratings, lists, watches, reviews, votes, resume
 * points and community feeds from containers held in memory. install() registers the handlers by
 * subject; a typical one finds the member, takes the ids from the path, checks that the entry
 * exists and then reads or changes the shared containers. Counts and scores are worked out again
 * for each answer, so a change made through one route shows in the others. Several helpers return
 * pointers into the containers, which an append or a removal can invalidate. The handlers capture
 * this object, so it must live as long as they can be called.
 */
#include "doubles/site/sample_site_catalogue.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site/sample_site_badges.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ScriptedResponse entryNotFound()
{
    return ScriptedResponse::error(404, "rest_not_found", "Entry not found");
}

// A body that is not a JSON object gives an empty one. The handlers therefore see it as a body
// with no fields and answer with their usual error for a missing value.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The number in ".../<name>/<number>/..."; 0 when absent or not a number.
int numberAfter(const RecordedRequest &request, const QString &name)
{
    const QStringList parts = request.path.split(u'/');
    // The first segment equal to the name counts. In ".../library/101/reviews/7/vote", "library"
    // gives 101 and "reviews" gives 7.
    const qsizetype index = parts.indexOf(name);
    return index >= 0 && index + 1 < parts.size() ? parts.at(index + 1).toInt() : 0;
}

int entryIdInPath(const RecordedRequest &request)
{
    return numberAfter(request, u"library"_s);
}

// Takes what follows the last slash, so it fits only routes that end in the id; a trailing word or
// slash gives 0.
int lastNumber(const RecordedRequest &request)
{
    return request.path.section(u'/', -1).toInt();
}

// offset/limit paging of the member sheets.
OrderedJsonObject memberPage(const RecordedRequest &request, const QVariantList &users)
{
    // Values out of range are corrected, not refused. A limit that does not parse reads as 0 and
    // becomes 1. With 120 users, offset 100 and limit 50, the page holds the last 20 and has_more
    // is false, because 150 is not below 120.
    const int offset = qMax(0, request.queryValue(u"offset"_s).toInt());
    const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
    const int total = int(users.size());
    return {{u"total"_s, total},
            {u"offset"_s, offset},
            {u"limit"_s, limit},
            {u"has_more"_s, offset + limit < total},
            {u"users"_s, users.mid(offset, limit)}};
}

ScriptedResponse forbidden(const QByteArray &message)
{
    return ScriptedResponse::error(403, "rest_forbidden", message);
}

ScriptedResponse reviewNotFound()
{
    return ScriptedResponse::error(404, "review_not_found", "Review not found");
}

ScriptedResponse listNotFound()
{
    return ScriptedResponse::error(404, "list_not_found", "List not found");
}

// The key is what the code compares, the second text is the name shown. The order here is the
// order in which listsOf() creates a member's lists and numbers them, and the "list-members" route
// accepts these keys alone.
const QList<std::pair<QString, QString>> systemLists = {{u"likes"_s, u"Me gusta"_s},
                                                        {u"favorites"_s, u"Favoritas"_s},
                                                        {u"watchlist"_s, u"Pendientes"_s},
                                                        {u"watched"_s, u"Vistas"_s}};

} // namespace

// Seeds one review and one reply on entry 101. The reply names its parent with the literal 1, as
// does a vote in addSampleActivity(), so both depend on the first review getting id 1 from the
// counter.
SampleSiteCatalogue::SampleSiteCatalogue(SampleSite &site)
    : _site(site)
{
    reviews.append(
        {_nextReview++, 101, 2, 0, u"A quiet masterpiece."_s, u"critique"_s, u"en"_s, u"2026-01-09 20:00:00"_s});
    reviews.append({_nextReview++, 101, 3, 1, u"Agreed, the light is unforgettable."_s, u"critique"_s, u"en"_s,
                    u"2026-01-09 21:15:00"_s});
}

// Derives a member's counters by scanning the containers. After addSampleActivity(), member 2 has
// a watch_count of 47 (one of entry 102, then 44 weekly, one dateless and one of today for entry
// 101), one rating, a comment_count of 1, one like received and one given.
OrderedJsonObject SampleSiteCatalogue::activityCounts(int memberId) const
{
    const auto watched = std::count_if(watches.cbegin(), watches.cend(),
                                       [memberId](const Watch &watch) { return watch.userId == memberId; });
    int rated = 0;
    // The rating key is the pair of member id and entry id, so the member is its first half.
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
        rated += it.key().first == memberId ? 1 : 0;
    QSet<int> written;
    int reviewed = 0;
    for (const Review &review : reviews) {
        if (review.userId != memberId)
            continue;
        // Replies go into this set as well, so votes on them count as received, while
        // comment_count below takes root reviews alone. Member 2's answer on entry 104 therefore
        // does not raise that count.
        written.insert(review.id);
        reviewed += review.parentId == 0 ? 1 : 0;
    }
    int likesReceived = 0;
    int dislikesReceived = 0;
    int likesGiven = 0;
    int dislikesGiven = 0;
    // The set of written ids has to be complete before this loop, since a vote carries the
    // review's id but not its author. One vote can count on both sides only if a member voted on
    // their own review, which the vote route refuses.
    for (const Vote &vote : votes) {
        if (written.contains(vote.reviewId)) {
            likesReceived += vote.value > 0 ? 1 : 0;
            dislikesReceived += vote.value < 0 ? 1 : 0;
        }
        if (vote.userId == memberId) {
            likesGiven += vote.value > 0 ? 1 : 0;
            dislikesGiven += vote.value < 0 ? 1 : 0;
        }
    }
    return {{u"watch_count"_s, int(watched)},
            {u"library_rating_count"_s, rated},
            {u"comment_count"_s, reviewed},
            {u"likes_received"_s, likesReceived},
            {u"dislikes_received"_s, dislikesReceived},
            {u"likes_given"_s, likesGiven},
            {u"dislikes_given"_s, dislikesGiven}};
}

// Fills the containers with activity for members 1 to 3. It appends without looking for earlier
// data, so a second call would double the lists, watches and reviews. The dates of today come from
// now(), so a test clock must be set before the call.
void SampleSiteCatalogue::addSampleActivity()
{
    // Adds an entry to the member's list with this key. It keeps entryIds and addedAt in step, as
    // the toggle route does, but does not check whether the entry is already there. A key the
    // member does not have changes nothing.
    const auto put = [this](int memberId, const QString &key, int entryId) {
        for (List *own : listsOf(memberId)) {
            if (own->key == key) {
                own->entryIds.append(entryId);
                own->addedAt.insert(entryId, u"2026-01-05 21:00:00"_s);
            }
        }
    };
    // Creates member 2's system lists before the custom one is appended. listsOf() takes any list
    // of a member as proof that the system lists exist, so with the steps swapped member 2 would
    // never get them and the put() calls below would find no list.
    listsOf(2);
    // The id is kept in a variable because it is used twice, as the list's id and inside its key:
    // id 5 gives "custom_5".
    const int classics = _nextList++;
    lists.append({classics,
                  2,
                  u"custom_"_s + QString::number(classics),
                  u"Noches de cine clásico"_s,
                  u"Para ver con calma."_s,
                  false,
                  true,
                  {101, 102},
                  u"2026-01-02 10:00:00"_s,
                  {{101, u"2026-01-02 10:00:00"_s}, {102, u"2026-01-02 10:05:00"_s}}});
    // The other members' own lists too, one of them empty, for the custom-lists sheet.
    const auto addCustom
        = [this](int ownerId, const QString &name, const QString &description, const QList<int> &entryIds) {
              // As for member 2 above, the system lists must exist before the first custom list of
              // this owner. A second call for the same owner finds them and adds none.
              listsOf(ownerId);
              const int id = _nextList++;
              // Gives each entry a date of addition, so addedAt has the same entries as entryIds;
              // for the empty list both stay empty.
              QHash<int, QString> added;
              for (const int entryId : entryIds)
                  added.insert(entryId, u"2026-01-03 18:00:00"_s);
              lists.append({id, ownerId, u"custom_"_s + QString::number(id), name, description, false, true, entryIds,
                            u"2026-01-03 18:00:00"_s, added});
          };
    addCustom(1, u"Ciclo Víctor Erice"_s, u"Sus largometrajes, en orden."_s, {104});
    addCustom(1, u"Para ver en familia"_s, {}, {});
    addCustom(3, u"Kurzfilme"_s, u"Weniger als eine Stunde."_s, {104});
    put(2, u"likes"_s, 101);
    put(2, u"watched"_s, 102);
    put(3, u"favorites"_s, 104);
    put(3, u"watched"_s, 104);
    watches.append({_nextWatch++, 2, 102, u"2026-01-05"_s});
    // A long log of one entry, beyond two pages of the watch sheet, with one watch without a date.
    for (int i = 0; i < 44; ++i)
        watches.append({_nextWatch++, 2, 101, QDate(2022, 1, 8).addDays(7 * i).toString(u"yyyy-MM-dd"_s)});
    // The weekly log before this line runs from 2022-01-08 to 2022-11-05, 43 weeks later. With
    // this dateless watch and the one of today, member 2 has 46 watches of entry 101, which makes
    // three pages of 20, the last with 6.
    watches.append({_nextWatch++, 2, 101, {}});
    // Member 3 also has entry 104 in the "watched" list, so this entry shows that a member found
    // in both places is counted once.
    watches.append({_nextWatch++, 3, 104, {}});
    // Two watches of today, so the community's popular entries of the week are not empty.
    const QString today = now().toUTC().date().toString(u"yyyy-MM-dd"_s);
    watches.append({_nextWatch++, 2, 101, today});
    watches.append({_nextWatch++, 3, 101, today});
    // The key is the member first and the entry second; swapping them would compile just as well,
    // since both are plain integers.
    ratings.insert({2, 101}, 9.5);
    ratings.insert({3, 104}, 8.0);
    // Kept because the reply and the vote below refer to this review, and its number depends on
    // how many were added before.
    const int essay = _nextReview++;
    reviews.append({essay, 104, 3, 0, u"Eine Geschichte aus Standbildern, und doch bewegt sie sich."_s, u"critique"_s,
                    u"de"_s, u"2026-01-08 17:40:00"_s});
    reviews.append({_nextReview++, 104, 2, essay, u"Twenty-eight minutes that feel like a lifetime."_s, u"critique"_s,
                    u"en"_s, u"2026-01-08 19:02:00"_s});
    // The values are review, voter, vote and time. Member 3 votes for a review by member 2, and
    // member 2 for one by member 3, in keeping with the rule that nobody votes on their own.
    votes.append({1, 3, 1, u"2026-01-09 22:00:00"_s});
    votes.append({essay, 2, 1, u"2026-01-08 19:00:00"_s});
    progress.append(
        {2, 103, u"1x03"_s, 1'200'000, 2'880'000, u"http://127.0.0.1/media/twin-peaks-1x03.mkv"_s, stamp()});
    // A resume point saved without a media URL: the home feed leaves it out.
    const QString aMinuteAgo = now().toUTC().addSecs(-60).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    progress.append({1, 102, {}, 300'000, 5'400'000, u"  "_s, aMinuteAgo});
    addLongReviewThread(102);
}

// Adds 26 critiques by authors 501 to 526 to one entry, with a rewatch comment from 8 of them,
// which makes 34 root reviews. That is enough to page, to sort and to filter by language.
void SampleSiteCatalogue::addLongReviewThread(int entryId)
{
    struct Reviewer
    {
        QString name;
        QString lang;
    };
    static const QList<Reviewer> reviewers {
        {u"Ada Whitfield"_s, u"en"_s},   {u"Lucía Moreno"_s, u"es"_s},   {u"Étienne Roux"_s, u"fr"_s},
        {u"Jonas Keller"_s, u"de"_s},    {u"Priya Raman"_s, u"en"_s},    {u"Mateo Ibáñez"_s, u"es"_s},
        {u"Tom Barlow"_s, u"en"_s},      {u"Carmen Vidal"_s, u"es"_s},   {u"Claire Dubois"_s, u"fr"_s},
        {u"Greta Hahn"_s, u"de"_s},      {u"Noah Fletcher"_s, u"en"_s},  {u"Inés Navarro"_s, u"es"_s},
        {u"Hannah Price"_s, u"en"_s},    {u"Pablo Serrano"_s, u"es"_s},  {u"Lena Vogel"_s, u"de"_s},
        {u"Oliver Grant"_s, u"en"_s},    {u"Marta Gil"_s, u"es"_s},      {u"Sam Okafor"_s, u"en"_s},
        {u"Julien Marchand"_s, u"fr"_s}, {u"Ruth Ellison"_s, u"en"_s},   {u"Diego Fuentes"_s, u"es"_s},
        {u"Iris Lambert"_s, u"en"_s},    {u"Beatriz Ortega"_s, u"es"_s}, {u"Felix Brandt"_s, u"en"_s},
        {u"Maya Lindqvist"_s, u"en"_s},  {u"Theo Winter"_s, u"en"_s},
    };
    // Has a text for each language used by the reviewers above. A reviewer in another language
    // would get a body that starts with an empty opening, as value() returns an empty string for a
    // missing key.
    static const QHash<QString, QString> openings {
        {u"en"_s, u"Two hours in Paris, told almost in real time, and every minute of it matters."_s},
        {u"es"_s, u"Dos horas en París contadas casi en tiempo real, y cada minuto importa."_s},
        {u"fr"_s, u"Deux heures dans Paris, presque en temps réel, et chaque minute compte."_s},
        {u"de"_s, u"Zwei Stunden in Paris, fast in Echtzeit erzählt, und jede Minute zählt."_s},
    };
    // The critiques follow one hour apart from this moment, and a rewatch comes 20 days after its
    // critique. For i = 2 that gives 2025-11-01 20:00:00 and 2025-11-21 20:00:00.
    const QDateTime start(QDate(2025, 11, 1), QTime(18, 0), QTimeZone::utc());
    const QString dateFormat = u"yyyy-MM-dd HH:mm:ss"_s;
    for (int i = 0; i < reviewers.size(); ++i) {
        const int authorId = 501 + i;
        const Reviewer &reviewer = reviewers.at(i);
        // authorName() and addMember() fall back to this table for an id that is not a member of
        // the site, so these authors can show a name without having an account.
        reviewerNames.insert(authorId, reviewer.name);
        const QString text = openings.value(reviewer.lang) + u" ("_s + reviewer.name + u")"_s;
        // The html field is left empty here, which makes reviewJson() wrap the plain text itself.
        // Of the two cases below the first wins: i = 15 fits both (15 % 5 = 0 and 15 % 7 = 1) and
        // gets the spoiler.
        Review critique {_nextReview++, entryId,       authorId,      0,
                         text,          u"critique"_s, reviewer.lang, start.addSecs(3600 * i).toString(dateFormat)};
        // Some bodies show what the site's mark-up can hold: a spoiler, a link and a picture.
        if (i % 5 == 0)
            critique.html = u"<p>"_s + text.toHtmlEscaped()
                + u"</p>[spoiler]<p>The doctor's verdict never comes on screen.</p>[/spoiler]"_s;
        else if (i % 7 == 1)
            critique.html = u"<p>"_s + text.toHtmlEscaped()
                + u" More in <a href=\"https://example.org/cleo\">this essay</a>.</p>"
                  "<p><img src=\"https://example.org/cleo.jpg\" alt=\"Cléo\"></p>"_s;
        // Comes after the html is set, because the list stores a copy; a later change to critique
        // would not reach it.
        reviews.append(critique);
        // Every third reviewer came back to it.
        if (i % 3 == 2)
            reviews.append({_nextReview++, entryId, authorId, 0, u"Seen again: the mirrors say even more."_s,
                            u"rewatch"_s, reviewer.lang, start.addSecs(3600 * i + 86400 * 20).toString(dateFormat)});
        // Votes from the reviewers before, so "popular" differs from "recent".
        for (int voter = 0; voter < (i * 7) % 5; ++voter)
            votes.append({critique.id, 501 + voter, voter == 3 ? -1 : 1, critique.dateGmt});
    }
}

// Null means that the request belongs to no member. Handlers that need an account must test this
// first; the public ones go on with viewer id 0.
const SampleSite::Member *SampleSiteCatalogue::signedIn(const RecordedRequest &request) const
{
    return _site.memberFor(request);
}

const SampleSite::Member *SampleSiteCatalogue::member(int id) const
{
    return _site.member(id);
}

// Handlers use this mainly to see whether an id exists. An id that could not be read from the path
// arrives as 0 and takes the same "not found" way, as long as no entry has id 0.
const SampleSite::Entry *SampleSiteCatalogue::entry(int id) const
{
    for (const SampleSite::Entry &candidate : _site.entries) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

// The pointer leads into lists and stays good only until that container grows or shrinks, so use
// it within one request and copy what is needed before a removal.
SampleSiteCatalogue::List *SampleSiteCatalogue::list(int id)
{
    const auto found
        = std::find_if(lists.begin(), lists.end(), [id](const List &candidate) { return candidate.id == id; });
    return found == lists.end() ? nullptr : &*found;
}

// Both ids must match, so a review addressed under a different entry counts as not found. The
// pointer leads into reviews and must not be used after an append or removal there.
SampleSiteCatalogue::Review *SampleSiteCatalogue::review(int entryId, int reviewId)
{
    const auto found = std::find_if(reviews.begin(), reviews.end(), [entryId, reviewId](const Review &candidate) {
        return candidate.id == reviewId && candidate.entryId == entryId;
    });
    return found == reviews.end() ? nullptr : &*found;
}

// Any scope other than "following" lets everyone through. With "following", the follows callback
// decides; while none is set, nobody is in scope and the feeds come back empty.
bool SampleSiteCatalogue::inScope(const RecordedRequest &request, int viewerId, int userId) const
{
    if (request.queryValue(u"user_scope"_s) != u"following")
        return true;
    return follows && follows(viewerId, userId);
}

OrderedJsonObject SampleSiteCatalogue::memberRow(int userId) const
{
    OrderedJsonObject row;
    addMember(row, u"id"_s, userId);
    return row;
}

// Adds the member's fields to a row under the id key the route wants, "id" in member sheets and
// "user_id" in feeds. For an id without an account the username is empty and the display name
// comes from reviewerNames, or is empty too.
void SampleSiteCatalogue::addMember(OrderedJsonObject &row, const QString &idKey, int userId) const
{
    const SampleSite::Member *found = member(userId);
    row.insert(idKey, userId);
    row.insert(u"username"_s, found ? found->username : QString());
    row.insert(u"display_name"_s, found ? found->displayName : reviewerNames.value(userId));
    row.insert(u"avatar_url"_s, QString());
}

// The time is in UTC and each part has a fixed width, so comparing two stamps as text gives their
// order in time. The sorts of the member sheets and of the recent feed rely on that. Stamps within
// one second are equal.
QString SampleSiteCatalogue::stamp() const
{
    return now().toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Returns the member's lists in order of creation and creates the four system lists at first use,
// so even a GET can add data. The pointers lead into lists: a later append, including one by this
// method for another member, can leave them dangling.
QList<SampleSiteCatalogue::List *> SampleSiteCatalogue::listsOf(int memberId)
{
    // Tests for any list of the member, not for a system list. Code that appends a custom list
    // must therefore call listsOf() for the owner first.
    const bool hasSystem
        = std::any_of(lists.cbegin(), lists.cend(), [memberId](const List &list) { return list.ownerId == memberId; });
    if (!hasSystem) {
        // System lists start out private and empty, so visitors do not see them in the member's
        // lists. Their ids follow the order of systemLists.
        for (const auto &[key, name] : systemLists)
            lists.append({_nextList++, memberId, key, name, {}, true, false, {}, stamp()});
    }
    QList<List *> own;
    // Runs after the creation above, when lists no longer grows; pointers taken before it could be
    // left behind by a reallocation.
    for (List &list : lists) {
        if (list.ownerId == memberId)
            own.append(&list);
    }
    return own;
}

OrderedJsonObject SampleSiteCatalogue::listJson(const List &list, int entryId) const
{
    OrderedJsonObject json {
        {u"id"_s, list.id},
        {u"list_key"_s, list.key},
        {u"name"_s, list.name},
        {u"description"_s, list.description.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(list.description)},
        {u"is_system"_s, list.isSystem},
        {u"is_public"_s, list.isPublic},
        {u"owner_user_id"_s, list.ownerId},
        {u"entry_count"_s, int(list.entryIds.size())},
        {u"created_at"_s, list.createdAt}};
    // An entry id of 0 means that the caller asked about no entry, and the field is then left out
    // instead of being sent as false.
    if (entryId > 0)
        json.insert(u"contains_entry"_s, list.entryIds.contains(entryId));
    return json;
}

QString SampleSiteCatalogue::authorName(int userId) const
{
    const SampleSite::Member *author = member(userId);
    return author ? author->displayName : reviewerNames.value(userId);
}

// Likes minus dislikes. A value of 0 would count as a dislike here, so votes must hold none; the
// vote route keeps to this by removing a vote that is taken back.
int SampleSiteCatalogue::scoreOf(int reviewId) const
{
    int score = 0;
    for (const Vote &vote : votes) {
        if (vote.reviewId == reviewId)
            score += vote.value > 0 ? 1 : -1;
    }
    return score;
}

// Builds a review as one viewer sees it. For a root review it calls itself for the replies, and
// the recursion ends there, because a reply has a parent id and skips that block. A viewer id of 0
// stands for a reader who is not signed in.
OrderedJsonObject SampleSiteCatalogue::reviewJson(const Review &review, int viewerId) const
{
    OrderedJsonObject json {
        {u"id"_s, review.id},
        {u"user_id"_s, review.userId},
        {u"parent_id"_s, review.parentId},
        {u"is_mine"_s, review.userId == viewerId},
        {u"can_edit"_s, review.userId == viewerId},
        {u"can_delete"_s, review.userId == viewerId},
        {u"author_name"_s, authorName(review.userId)},
        {u"avatar_url"_s, QString()},
        {u"content_html"_s,
         review.html.isEmpty() ? QString(u"<p>"_s + review.content.toHtmlEscaped() + u"</p>"_s) : review.html},
        {u"content_raw"_s, review.content},
        {u"kind"_s, review.kind},
        {u"lang"_s, review.lang},
        {u"date_gmt"_s, review.dateGmt}};
    int likes = 0;
    int dislikes = 0;
    // Stays null unless the viewer has voted, so a reader can tell "no vote" from a value.
    QVariant myVote = QVariant::fromValue(nullptr);
    for (const Vote &vote : votes) {
        if (vote.reviewId != review.id)
            continue;
        (vote.value > 0 ? likes : dislikes) += 1;
        if (vote.userId == viewerId)
            myVote = vote.value;
    }
    json.insert(u"likes"_s, likes);
    json.insert(u"dislikes"_s, dislikes);
    json.insert(u"score"_s, likes - dislikes);
    json.insert(u"my_vote"_s, myVote);
    if (review.parentId == 0) {
        // The score is looked up in the author's present rating of the entry and not stored with
        // the review. Changing or deleting the rating thus shows at once in the critique and in
        // rewatch comments; without a rating the field is absent.
        if (const auto rating = ratings.constFind({review.userId, review.entryId}); rating != ratings.cend())
            json.insert(u"rating"_s, *rating);
        QVariantList replies;
        for (const Review &reply : reviews) {
            if (reply.parentId == review.id)
                replies.append(SampleSite::object(reviewJson(reply, viewerId)));
        }
        // Counted before the cut to five. With 7 replies the answer holds the first 5,
        // replies_total is 7, the pages are (7 + 4) / 5 = 2 and has_more is true; the replies
        // route serves the rest.
        const int total = int(replies.size());
        json.insert(u"replies"_s, replies.mid(0, 5));
        json.insert(u"replies_total"_s, total);
        json.insert(u"replies_page"_s, 1);
        json.insert(u"replies_per_page"_s, 5);
        // The lower bound of 1 gives a review without replies one empty page instead of none.
        json.insert(u"replies_total_pages"_s, qMax(1, (total + 4) / 5));
        json.insert(u"replies_has_more"_s, total > 5);
    }
    return json;
}

void SampleSiteCatalogue::install(SiteDouble &site)
{
    installPeople(site);
    installRatingsAndLists(site);
    installListChanges(site);
    installWatches(site);
    installReviews(site);
    installReviewChanges(site);
    installProgress(site);
    installPlayFeeds(site);
    installHomeFeeds(site);
    // The entry details read the ratings, lists and reviews kept here.
    _site.entryActivity = [this](int entryId, int viewerId) { return activityOn(entryId, viewerId); };
}

// Collects what the entry details show about one entry. The rating's sum and count are handed over
// separately, so the division, and the case of no ratings, is left to the caller. For entry 104 in
// the sample that is a sum of 8.0 over 1 rating.
SampleSite::EntryActivity SampleSiteCatalogue::activityOn(int entryId, int viewerId) const
{
    SampleSite::EntryActivity activity;
    // Goes through all ratings because the key starts with the member, so there is no direct way
    // to find those of one entry.
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it) {
        if (it.key().second != entryId)
            continue;
        ++activity.ratingCount;
        activity.ratingSum += it.value();
        if (it.key().first == viewerId)
            activity.myRating = it.value();
    }
    // A member counts as having watched the entry with it in their "watched" list or with a logged watch.
    QSet<int> watchedBy;
    for (const List &list : lists) {
        // Custom lists do not count towards the totals. As a member has one system list per key,
        // each match below stands for one member.
        if (!list.isSystem || !list.entryIds.contains(entryId))
            continue;
        if (list.key == u"likes"_s)
            ++activity.likes;
        else if (list.key == u"favorites"_s)
            ++activity.favorites;
        else if (list.key == u"watchlist"_s)
            ++activity.watchlist;
        else if (list.key == u"watched"_s)
            watchedBy.insert(list.ownerId);
    }
    for (const Watch &watch : watches) {
        if (watch.entryId == entryId)
            watchedBy.insert(watch.userId);
    }
    // The set merges both sources by member id. On entry 104 member 3 has the list and a logged
    // watch and still counts once; on entry 101 members 2 and 3 count through their watches alone.
    activity.watched = int(watchedBy.size());
    for (const Review &review : reviews) {
        if (review.entryId != entryId || review.parentId != 0)
            continue;
        ++activity.reviews;
        activity.viewerHasReview = activity.viewerHasReview || review.userId == viewerId;
    }
    return activity;
}

void SampleSiteCatalogue::installPeople(SiteDouble &site)
{
    // A few film people: one without a name in the site's language, departments by name and by code.
    site.route("GET", SiteDouble::apiPath(u"/people/search"), [this](const RecordedRequest &request) {
        if (!_site.memberFor(request))
            return SampleSite::notSignedIn();
        struct Person
        {
            int id;
            QString name;
            QString originalName;
            QString department;
        };
        static const QList<Person> people {
            {501, u"Víctor Erice"_s, u"Víctor Erice"_s, u"Directing"_s},
            {502, u"Ana Torrent"_s, u"Ana Torrent"_s, u"Acting"_s},
            {503, u" "_s, u"宮崎駿"_s, u"22544"_s},
            {504, u"Ana Belén"_s, u"Ana Belén"_s, u"229033"_s},
            {505, u"Luis de Pablo"_s, u"Luis de Pablo"_s, u"Sound Design"_s},
        };
        // The search ignores case but not accents: "ana" finds two people, while "victor" does not
        // match the accented name. An empty text is contained in every name, so it returns the
        // whole table. The person whose name is a blank is found by the original name.
        const QString text = request.queryValue(u"q"_s).trimmed().toLower();
        QVariantList hits;
        for (const Person &person : people) {
            if (person.name.toLower().contains(text) || person.originalName.toLower().contains(text))
                hits.append(SampleSite::object({{u"id"_s, person.id},
                                                {u"name"_s, person.name},
                                                {u"original_name"_s, person.originalName},
                                                {u"profile_url"_s, QString()},
                                                {u"known_for_department"_s, person.department}}));
        }
        return ScriptedResponse::json(200, OrderedJsonObject {{u"success"_s, true}, {u"people"_s, hits}});
    });
}

void SampleSiteCatalogue::installRatingsAndLists(SiteDouble &site)
{
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/rating"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const QJsonValue rating = bodyOf(request).value(u"rating");
        // The rating must be a JSON number, so the string "8" is refused. Both limits are allowed,
        // and so is any fraction between them, such as 7.3.
        if (!rating.isDouble() || rating.toDouble() < 0.5 || rating.toDouble() > 10.0)
            return ScriptedResponse::error(400, "rest_invalid_param", "Rating must be between 0.5 and 10");
        // One rating per member and entry: inserting under the same key replaces the earlier
        // value.
        ratings.insert({viewer->id, id}, rating.toDouble());
        return SampleSite::ok({{u"rating"_s, rating.toDouble()}});
    });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/library/{}/rating"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        // Deleting a rating that does not exist still succeeds and reports deleted as false.
        return SampleSite::ok({{u"deleted"_s, ratings.remove({viewer->id, id}) > 0}});
    });

    site.route("GET", SiteDouble::apiPath(u"/lists"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // A missing or unreadable entry id becomes 0, for which listJson() leaves out
        // contains_entry.
        const int entryId = request.queryValue(u"entry_id"_s).toInt();
        QVariantList own;
        for (const List *list : listsOf(viewer->id))
            own.append(SampleSite::object(listJson(*list, entryId)));
        return SampleSite::ok({{u"lists"_s, own}});
    });
    site.route("POST", SiteDouble::apiPath(u"/lists"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // The rank is tested before the body, so a member below it gets this refusal even when the
        // name is missing as well. The answer is written out because it carries the required rank
        // in its data.
        if (!SampleSiteBadges::mayCreateLists(viewer->rankSlug, viewer->ticketsTotal))
            return ScriptedResponse::json(
                403,
                OrderedJsonObject {
                    {u"code"_s, u"reelmonde_rank_required"_s},
                    {u"message"_s, u"You need the Aficionado rank to create lists"_s},
                    {u"data"_s,
                     SampleSite::object({{u"status"_s, 403},
                                         {u"required_rank_slug"_s, SampleSiteBadges::createListsRank.toString()}})}});
        const QJsonObject body = bodyOf(request);
        const QString name = body.value(u"name").toString().trimmed();
        if (name.isEmpty())
            return ScriptedResponse::error(400, "rest_invalid_param", "The list needs a name");
        // The result is not needed, but the call is: it creates the system lists before the first
        // custom list exists, after which listsOf() would no longer do so.
        listsOf(viewer->id);
        const int id = _nextList++;
        lists.append({id,
                      viewer->id,
                      u"custom_"_s + QString::number(id),
                      name,
                      body.value(u"description").toString(),
                      false,
                      body.value(u"is_public").toBool(),
                      {},
                      stamp()});
        return SampleSite::ok({{u"id"_s, id}});
    });
    site.routePattern("POST", SiteDouble::apiPath(u"/lists/{}/toggle"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // Takes the part before "toggle", so ".../lists/likes/toggle" gives "likes". The route
        // addresses a list by key and not by id, which works for system lists and for custom ones
        // such as "custom_5".
        const QString key = QUrl::fromPercentEncoding(request.path.section(u'/', -2, -2).toUtf8());
        const int entryId = bodyOf(request).value(u"entry_id").toInt();
        if (!entry(entryId))
            return entryNotFound();
        // Searching the viewer's own lists alone keeps keys apart, since all members share the
        // same system keys. Another member's custom key is simply not found.
        const QList<List *> own = listsOf(viewer->id);
        const auto found
            = std::find_if(own.cbegin(), own.cend(), [&key](const List *list) { return list->key == key; });
        if (found == own.cend())
            return ScriptedResponse::error(404, "list_not_found", "List not found");
        List *list = *found;
        // Decided before the list changes, as it selects the branch and is also part of the
        // answer. Both branches update entryIds and addedAt together; a leftover date would belong
        // to an entry no longer in the list.
        const bool added = !list->entryIds.contains(entryId);
        if (added) {
            list->entryIds.append(entryId);
            list->addedAt.insert(entryId, stamp());
        } else {
            list->entryIds.removeAll(entryId);
            list->addedAt.remove(entryId);
        }
        return SampleSite::ok({{u"added"_s, added}, {u"entry_count"_s, int(list->entryIds.size())}});
    });
}

void SampleSiteCatalogue::installWatches(SiteDouble &site)
{
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/watches"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        // Pages count from 1. A page or size that does not parse reads as 0 and is raised to 1, so
        // a request without per_page gets one row.
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        QVariantList own;
        // Goes backwards through the log, so the watch logged last comes first, whatever day it
        // carries.
        for (auto it = watches.crbegin(); it != watches.crend(); ++it) {
            if (it->userId == viewer->id && it->entryId == id)
                own.append(SampleSite::object(
                    {{u"id"_s, it->id},
                     {u"entry_id"_s, it->entryId},
                     {u"watched_at"_s,
                      it->watchedAt.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(it->watchedAt)}}));
        }
        // The offset is widened before the multiplication, so a very large page number does not
        // overflow int. Page 3 of 20 starts at row 40; a page past the end is an empty list, with
        // the total still given.
        return SampleSite::ok({{u"entries"_s, own.mid(qsizetype(page - 1) * perPage, perPage)},
                               {u"total"_s, int(own.size())},
                               {u"page"_s, page},
                               {u"per_page"_s, perPage}});
    });
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/watches"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const QJsonValue watchedAt = bodyOf(request).value(u"watched_at");
        QString date;
        // A string must be a valid day, so an empty string is refused. A missing value, null or
        // another type leaves the date empty, which stands for a watch without a date.
        if (watchedAt.isString()) {
            date = watchedAt.toString();
            if (!QDate::fromString(date, u"yyyy-MM-dd"_s).isValid())
                return ScriptedResponse::error(400, "rest_invalid_param", "Invalid date");
        }
        // One watch a day and one without a date per member and entry, as the site keeps them.
        const bool taken = std::any_of(watches.cbegin(), watches.cend(), [viewer, id, &date](const Watch &watch) {
            return watch.userId == viewer->id && watch.entryId == id && watch.watchedAt == date;
        });
        if (taken)
            return ScriptedResponse::error(409, "watch_exists", "Ya registraste un visionado en esa fecha");
        const int watchId = _nextWatch++;
        watches.append({watchId, viewer->id, id, date});
        return SampleSite::ok({{u"id"_s, watchId}});
    });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/watches/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = request.path.section(u'/', -1).toInt();
        // Owner and id are matched together, so another member's watch gets the same 404 as an
        // unknown one. The member's "watched" list is left as it is.
        const qsizetype removed = watches.removeIf(
            [viewer, id](const Watch &watch) { return watch.id == id && watch.userId == viewer->id; });
        if (removed == 0)
            return ScriptedResponse::error(404, "watch_not_found", "Watch not found");
        return SampleSite::ok({{u"deleted"_s, true}});
    });
}

void SampleSiteCatalogue::installReviews(SiteDouble &site)
{
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/reviews"), [this](const RecordedRequest &request) {
        // Reading needs no sign-in; a signed-in reader sees their own reviews apart.
        const SampleSite::Member *viewer = signedIn(request);
        // With viewer id 0 no review counts as the reader's own, and my_groups stays empty.
        const int viewerId = viewer ? viewer->id : 0;
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        const QString sort = request.queryValue(u"sort"_s).isEmpty() ? u"recent"_s : request.queryValue(u"sort"_s);
        // "lang" keeps the other members' reviews in one language; "ui_lang" is counted apart.
        const QString lang = request.queryValue(u"lang"_s).trimmed().toLower();
        const QString uiLang = request.queryValue(u"ui_lang"_s).trimmed().toLower();
        // The reader's own reviews are kept apart because neither the language filter nor the
        // paging applies to them.
        QVariantList mine;
        QList<int> authors;
        QMap<int, QVariantList> byAuthor;
        int totalRoot = 0;
        int othersAll = 0;
        int othersInUiLang = 0;
        int others = 0;
        // Newest first, oldest first for "old", the best score first (newest among equals) for "popular".
        QList<Review> roots;
        // Reviews are stored in the order they were added, and prepending turns that round. The
        // order thus comes from the position in the container; the dates are not compared.
        for (const Review &review : reviews) {
            if (review.entryId == id && review.parentId == 0)
                roots.prepend(review);
        }
        // A sort value that is neither "old" nor "popular" keeps the newest-first order and is
        // returned unchanged in the answer. The stable sort matters for "popular": it leaves equal
        // scores in the order built above.
        if (sort == u"old")
            std::reverse(roots.begin(), roots.end());
        else if (sort == u"popular")
            std::stable_sort(roots.begin(), roots.end(),
                             [this](const Review &a, const Review &b) { return scoreOf(a.id) > scoreOf(b.id); });
        for (auto it = roots.cbegin(); it != roots.cend(); ++it) {
            ++totalRoot;
            if (it->userId == viewerId) {
                mine.append(SampleSite::object(reviewJson(*it, viewerId)));
                continue;
            }
            // The three counters differ by where they stand around the filter: all others, those
            // in ui_lang whatever the filter says, and those that pass it. For the sample thread
            // on entry 102, a reader without reviews there who sends lang=es gets 34 in all and 11
            // that pass.
            ++othersAll;
            if (it->lang == uiLang)
                ++othersInUiLang;
            if (!lang.isEmpty() && it->lang != lang)
                continue;
            ++others;
            // Keeps the authors in order of first appearance. The map sorts by user id, so
            // building the groups from it alone would lose the requested sort order.
            if (!authors.contains(it->userId))
                authors.append(it->userId);
            byAuthor[it->userId].append(SampleSite::object(reviewJson(*it, viewerId)));
        }
        const auto groupJson = [this](int userId, const QVariantList &entries) {
            return SampleSite::object({{u"user"_s,
                                        SampleSite::object({{u"id"_s, userId},
                                                            {u"name"_s, authorName(userId)},
                                                            {u"avatar_url"_s, QString()},
                                                            {u"is_admin"_s, false}})},
                                       {u"entries"_s, entries}});
        };
        QVariantList groups;
        for (const int author : authors)
            groups.append(groupJson(author, byAuthor.value(author)));
        QVariantList myGroups;
        if (!mine.isEmpty())
            myGroups.append(groupJson(viewerId, mine));
        // Pages are counted in authors, not in reviews. The 11 Spanish reviews of the sample
        // thread come from 8 authors, so a size of 5 gives (8 + 4) / 5 = 2 pages.
        const int totalGroups = int(groups.size());
        return SampleSite::ok({{u"my_groups"_s, myGroups},
                               {u"groups"_s, groups.mid(qsizetype(page - 1) * perPage, perPage)},
                               {u"sort"_s, sort},
                               {u"total_root"_s, totalRoot},
                               {u"total_root_others"_s, others},
                               {u"total_root_others_all"_s, othersAll},
                               {u"total_root_others_in_ui_lang"_s, othersInUiLang},
                               {u"page"_s, page},
                               {u"per_page"_s, perPage},
                               {u"total_pages"_s, qMax(1, (totalGroups + perPage - 1) / perPage)},
                               {u"replies_per_page"_s, 5}});
    });
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const QJsonObject body = bodyOf(request);
        const QString content = body.value(u"content").toString().trimmed();
        if (content.isEmpty())
            return ScriptedResponse::error(400, "empty_content", "The review is empty");
        // One first critique per member and entry; later thoughts are rewatch comments.
        const QString kind = body.value(u"kind").toString(u"critique"_s);
        // Looks for a root review of any kind; replies do not count, so a member who only answered
        // others can still write a critique.
        const bool hasRoot = std::any_of(reviews.cbegin(), reviews.cend(), [viewer, id](const Review &earlier) {
            return earlier.entryId == id && earlier.userId == viewer->id && earlier.parentId == 0;
        });
        // One comparison covers both refusals. With a root review present, anything but "rewatch"
        // is refused as existing; without one, "rewatch" is refused because a critique must come
        // first. A kind other than these two follows the rule for critiques and is stored as sent.
        if (hasRoot == (kind != u"rewatch"))
            return ScriptedResponse::error(409, hasRoot ? "review_exists" : "review_first_critique_required",
                                           hasRoot ? "You already reviewed this entry" : "Write a critique first");
        // A body without a language takes the member's own. The local copy is used for the answer,
        // so it does not depend on where the append puts the stored one.
        Review review {_nextReview++, id, viewer->id, 0, content, kind, body.value(u"lang").toString(viewer->language),
                       stamp()};
        reviews.append(review);
        OrderedJsonObject answer {{u"success"_s, true},
                                  {u"comment"_s, SampleSite::object(reviewJson(review, viewer->id))}};
        return ScriptedResponse::json(201, answer);
    });
}

void SampleSiteCatalogue::installProgress(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/mediaplayer/progress"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        QVariantList rows;
        // Rows come in storage order. Saving a point removes the old one and appends the new, so
        // the point saved last stands last.
        for (const Progress &point : progress) {
            if (point.userId != viewer->id)
                continue;
            OrderedJsonObject row {{u"post_id"_s, point.entryId}};
            // The field is left out for a film, whose resume point has an empty episode reference.
            if (!point.episodeRef.isEmpty())
                row.insert(u"episode_ref"_s, point.episodeRef);
            row.insert(u"pos_ms"_s, point.posMs);
            row.insert(u"dur_ms"_s, point.durMs);
            row.insert(u"media_url"_s, point.mediaUrl);
            row.insert(u"updated_at"_s, point.updatedAt);
            if (const SampleSite::Entry *card = entry(point.entryId))
                row.insert(u"entry_card"_s, SampleSite::object(_site.entryJson(*card)));
            rows.append(SampleSite::object(row));
        }
        return SampleSite::ok({{u"data"_s, rows}});
    });
    site.route("POST", SiteDouble::apiPath(u"/mediaplayer/progress"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QJsonObject body = bodyOf(request);
        const int id = body.value(u"post_id").toInt();
        if (!entry(id))
            return entryNotFound();
        const QString episodeRef = body.value(u"episode_ref").toString();
        // Member, entry and episode together identify a resume point. Removing the old one before
        // the append keeps one per combination, so each episode of a series has its own position.
        progress.removeIf([viewer, id, &episodeRef](const Progress &point) {
            return point.userId == viewer->id && point.entryId == id && point.episodeRef == episodeRef;
        });
        // The positions are read as JSON numbers and cut to whole milliseconds; a value that is
        // missing or not a number is stored as 0.
        progress.append({viewer->id, id, episodeRef, qint64(body.value(u"pos_ms").toDouble()),
                         qint64(body.value(u"dur_ms").toDouble()), body.value(u"media_url").toString(), stamp()});
        return SampleSite::ok();
    });
    site.routePattern(
        "DELETE", SiteDouble::apiPath(u"/mediaplayer/progress/{}"), [this](const RecordedRequest &request) {
            const SampleSite::Member *viewer = signedIn(request);
            if (!viewer)
                return SampleSite::notSignedIn();
            const int id = lastNumber(request);
            if (!entry(id))
                return entryNotFound();
            // Without an episode the film's own resume point goes, never its episodes'.
            const QString episodeRef = request.queryValue(u"episode_ref"_s).trimmed();
            // The episode is compared exactly, with empty matching empty. Deleting entry 103
            // without an episode leaves the sample's "1x03" in place and reports deleted as false.
            const qsizetype removed = progress.removeIf([viewer, id, &episodeRef](const Progress &point) {
                return point.userId == viewer->id && point.entryId == id && point.episodeRef == episodeRef;
            });
            return SampleSite::ok({{u"deleted"_s, removed > 0}});
        });

    // The sample members keep no media servers, so no server can hand out an access token.
    site.route("POST", SiteDouble::apiPath(u"/media-servers/nas-token"), [this](const RecordedRequest &request) {
        if (!signedIn(request))
            return SampleSite::notSignedIn();
        // An id sent as a number counts as missing too, because toString() returns an empty string
        // for a value that is not a string.
        if (bodyOf(request).value(u"server_id").toString().trimmed().isEmpty())
            return ScriptedResponse::error(400, "rest_missing_callback_param", "Missing parameter(s): server_id");
        return ScriptedResponse::error(404, "server_not_found", "Media server not found");
    });
}

void SampleSiteCatalogue::installListChanges(SiteDouble &site)
{
    // A member changes only their own custom lists; the four system lists keep their names.
    const auto ownList = [this](const RecordedRequest &request, const SampleSite::Member &viewer,
                                List *&found) -> std::optional<ScriptedResponse> {
        found = list(lastNumber(request));
        if (!found)
            return listNotFound();
        if (found->ownerId != viewer.id)
            return forbidden("You cannot change another member's list");
        if (found->isSystem)
            return ScriptedResponse::error(403, "list_is_system", "System lists cannot be changed");
        return std::nullopt;
    };
    // ownList is captured by value because it is local to this method, while the handler runs
    // later, after the method has returned. A reference to it would dangle.
    site.routePattern("PATCH", SiteDouble::apiPath(u"/lists/{}"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        List *changed = nullptr;
        if (const auto refusal = ownList(request, *viewer, changed))
            return *refusal;
        const QJsonObject body = bodyOf(request);
        const QString name = body.value(u"name").toString().trimmed();
        if (name.isEmpty())
            return ScriptedResponse::error(400, "rest_invalid_param", "The list needs a name");
        changed->name = name;
        // An absent or non-string description keeps the old one, while an empty string clears it.
        // The name, in contrast, is required in each change.
        if (body.value(u"description").isString())
            changed->description = body.value(u"description").toString().trimmed();
        if (body.value(u"is_public").isBool())
            changed->isPublic = body.value(u"is_public").toBool();
        return SampleSite::ok({{u"list"_s, SampleSite::object(listJson(*changed, 0))}});
    });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/lists/{}"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        List *removed = nullptr;
        if (const auto refusal = ownList(request, *viewer, removed))
            return *refusal;
        // The id is copied because removed points into the very container that removeIf()
        // rearranges.
        const int id = removed->id;
        lists.removeIf([id](const List &candidate) { return candidate.id == id; });
        return SampleSite::ok({{u"deleted"_s, true}});
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/user/{}/lists"), [this](const RecordedRequest &request) {
        // Visitors see a member's public lists; the member sees all of them.
        const SampleSite::Member *viewer = signedIn(request);
        const int ownerId = numberAfter(request, u"user"_s);
        if (!member(ownerId))
            return ScriptedResponse::error(404, "rest_not_found", "User not found");
        const int entryId = request.queryValue(u"entry_id"_s).toInt();
        QVariantList shown;
        // Reading another member's lists can create that member's system lists. They are private,
        // so a visitor does not see them in the answer.
        for (const List *own : listsOf(ownerId)) {
            if (own->isPublic || (viewer && viewer->id == ownerId))
                shown.append(SampleSite::object(listJson(*own, entryId)));
        }
        return SampleSite::ok({{u"lists"_s, shown}});
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/list-members"), [this](const RecordedRequest &request) {
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const QString key = request.queryValue(u"list_key"_s);
        if (std::none_of(systemLists.cbegin(), systemLists.cend(),
                         [&key](const auto &system) { return system.first == key; }))
            return ScriptedResponse::error(400, "rest_invalid_param", "Unknown list");
        // Pointers suffice because nothing is added to lists while they are in use. A member
        // appears once, having one system list per key.
        QList<const List *> holding;
        for (const List &candidate : lists) {
            if (candidate.isSystem && candidate.key == key && candidate.entryIds.contains(id))
                holding.append(&candidate);
        }
        // Newest first.
        std::stable_sort(holding.begin(), holding.end(),
                         [id](const List *a, const List *b) { return a->addedAt.value(id) > b->addedAt.value(id); });
        const QString timeKey = key == u"watched" ? u"watched_at"_s : u"added_at"_s;
        QVariantList users;
        // Remembers who is already listed, so that the pass over the watches below adds no second
        // row for them.
        QSet<int> listed;
        for (const List *holder : holding) {
            OrderedJsonObject row = memberRow(holder->ownerId);
            row.insert(timeKey, holder->addedAt.value(id));
            users.append(SampleSite::object(row));
            listed.insert(holder->ownerId);
        }
        // A logged watch counts as watched too (as the detail's counter has it), with its latest day; a log of
        // dateless watches only has no date.
        if (key == u"watched") {
            // An empty text is smaller than any date, so std::max keeps the latest day, and a
            // member with dateless watches alone still gets an entry. For entry 104, member 3 is
            // skipped here, and the row from the list keeps its time of 2026-01-05 21:00:00.
            QMap<int, QString> latest;
            for (const Watch &watch : watches) {
                if (watch.entryId == id && !listed.contains(watch.userId))
                    latest[watch.userId] = std::max(latest.value(watch.userId), watch.watchedAt);
            }
            // These rows come after those of the lists and in order of member id, as the map sorts
            // by key. Midnight is added so that the field has the same form as a stamp.
            for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
                OrderedJsonObject row = memberRow(it.key());
                row.insert(timeKey, it.value().isEmpty() ? u"0000-00-00 00:00:00"_s : it.value() + u" 00:00:00"_s);
                users.append(SampleSite::object(row));
            }
        }
        return SampleSite::ok(memberPage(request, users));
    });
}

void SampleSiteCatalogue::installReviewChanges(SiteDouble &site)
{
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/reviews/me"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        // The same test as in posting a review, so the answer here tells in advance which kind the
        // member may post: a first critique or a rewatch, never both.
        const bool hasRoot = std::any_of(reviews.cbegin(), reviews.cend(), [viewer, id](const Review &candidate) {
            return candidate.entryId == id && candidate.userId == viewer->id && candidate.parentId == 0;
        });
        return SampleSite::ok(
            {{u"has_root_review"_s, hasRoot}, {u"can_write_first_critique"_s, !hasRoot}, {u"can_rewatch"_s, hasRoot}});
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/reviews/{}/replies"),
                      [this](const RecordedRequest &request) {
                          const SampleSite::Member *viewer = signedIn(request);
                          const int id = entryIdInPath(request);
                          if (!entry(id))
                              return entryNotFound();
                          const Review *root = review(id, numberAfter(request, u"reviews"_s));
                          // Replies have no thread of their own, so asking for the replies of a
                          // reply gives the same 404 as an unknown review.
                          if (!root || root->parentId != 0)
                              return reviewNotFound();
                          const int page = qMax(1, request.queryValue(u"page"_s).toInt());
                          const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
                          QVariantList replies;
                          for (const Review &reply : reviews) {
                              if (reply.parentId == root->id)
                                  replies.append(SampleSite::object(reviewJson(reply, viewer ? viewer->id : 0)));
                          }
                          // With 12 replies, page 2 of 5 holds the sixth to the tenth, total_pages
                          // is (12 + 4) / 5 = 3 and has_more is true, because 10 is below 12.
                          // Replies stay in the order they were written.
                          const int total = int(replies.size());
                          return SampleSite::ok({{u"replies"_s, replies.mid(qsizetype(page - 1) * perPage, perPage)},
                                                 {u"total"_s, total},
                                                 {u"page"_s, page},
                                                 {u"per_page"_s, perPage},
                                                 {u"total_pages"_s, qMax(1, (total + perPage - 1) / perPage)},
                                                 {u"has_more"_s, page * perPage < total}});
                      });

    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/reviews/{}/likes"),
                      [this](const RecordedRequest &request) {
                          const int id = entryIdInPath(request);
                          if (!entry(id))
                              return entryNotFound();
                          const Review *liked = review(id, numberAfter(request, u"reviews"_s));
                          if (!liked)
                              return reviewNotFound();
                          QVariantList users;
                          // Newest vote first. A changed vote is removed and appended again, so a
                          // member who turns a dislike into a like moves to the top. Dislikes are
                          // left out, and replies can be asked about as well as root reviews.
                          for (auto it = votes.crbegin(); it != votes.crend(); ++it) {
                              if (it->reviewId != liked->id || it->value < 1)
                                  continue;
                              OrderedJsonObject row = memberRow(it->userId);
                              row.insert(u"created_at"_s, it->at);
                              users.append(SampleSite::object(row));
                          }
                          return SampleSite::ok(memberPage(request, users));
                      });

    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews/{}/reply"),
                      [this](const RecordedRequest &request) {
                          const SampleSite::Member *viewer = signedIn(request);
                          if (!viewer)
                              return SampleSite::notSignedIn();
                          const int id = entryIdInPath(request);
                          if (!entry(id))
                              return entryNotFound();
                          const Review *answered = review(id, numberAfter(request, u"reviews"_s));
                          if (!answered)
                              return reviewNotFound();
                          const QJsonObject body = bodyOf(request);
                          const QString content = body.value(u"content").toString().trimmed();
                          if (content.isEmpty())
                              return ScriptedResponse::error(400, "empty_content", "The reply is empty");
                          // Threads are one level deep: an answer to a reply joins its review's thread.
                          const int rootId = answered->parentId != 0 ? answered->parentId : answered->id;
                          // The root's id is read before the append, because answered points into
                          // reviews, which may move when it grows. Answering reply 9 of review 4
                          // stores 4 as the parent. A reply always has the kind "critique",
                          // whatever the body says.
                          const Review reply {_nextReview++,
                                              id,
                                              viewer->id,
                                              rootId,
                                              content,
                                              u"critique"_s,
                                              body.value(u"lang").toString(viewer->language),
                                              stamp()};
                          reviews.append(reply);
                          return ScriptedResponse::json(
                              201,
                              OrderedJsonObject {{u"success"_s, true},
                                                 {u"comment"_s, SampleSite::object(reviewJson(reply, viewer->id))}});
                      });

    site.routePattern(
        "POST", SiteDouble::apiPath(u"/library/{}/reviews/{}/vote"), [this](const RecordedRequest &request) {
            const SampleSite::Member *viewer = signedIn(request);
            if (!viewer)
                return SampleSite::notSignedIn();
            const int id = entryIdInPath(request);
            if (!entry(id))
                return entryNotFound();
            const Review *voted = review(id, numberAfter(request, u"reviews"_s));
            if (!voted)
                return reviewNotFound();
            // Applies to replies as well. Together with the removal below it means that a review's
            // score holds at most one vote from each other member.
            if (voted->userId == viewer->id)
                return ScriptedResponse::error(403, "review_vote_own", "You cannot vote on your own review");
            const QJsonValue value = bodyOf(request).value(u"vote");
            // A value that is not a number becomes 2 and so fails the range test. A fraction fails
            // the last comparison: 0.5 is cut to 0, which differs from 0.5, and is refused instead
            // of being taken as withdrawing the vote.
            const int vote = value.isDouble() ? int(value.toDouble()) : 2;
            if (vote < -1 || vote > 1 || (value.isDouble() && value.toDouble() != vote))
                return ScriptedResponse::error(400, "rest_invalid_param", "The vote must be 1, -1 or 0");
            const int reviewId = voted->id;
            const int voterId = viewer->id;
            // 0 takes the vote back; another value replaces the member's earlier vote.
            votes.removeIf([reviewId, voterId](const Vote &earlier) {
                return earlier.reviewId == reviewId && earlier.userId == voterId;
            });
            if (vote != 0)
                votes.append({reviewId, voterId, vote, stamp()});
            // Built after the change, so the counts include the new vote. Going through
            // reviewJson() keeps these figures equal to those in the review lists.
            const OrderedJsonObject counted = reviewJson(*voted, voterId);
            return SampleSite::ok({{u"likes"_s, counted.value(u"likes"_s)},
                                   {u"dislikes"_s, counted.value(u"dislikes"_s)},
                                   {u"score"_s, counted.value(u"score"_s)},
                                   {u"my_vote"_s, counted.value(u"my_vote"_s)}});
        });

    // Edit and delete: the author's own review or reply only.
    const auto ownReview = [this](const RecordedRequest &request, const SampleSite::Member &viewer,
                                  Review *&found) -> std::optional<ScriptedResponse> {
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        found = review(id, numberAfter(request, u"reviews"_s));
        if (!found)
            return reviewNotFound();
        if (found->userId != viewer.id)
            return forbidden("You can only change your own reviews");
        return std::nullopt;
    };
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews/{}/edit"),
                      [=, this](const RecordedRequest &request) {
                          const SampleSite::Member *viewer = signedIn(request);
                          if (!viewer)
                              return SampleSite::notSignedIn();
                          Review *edited = nullptr;
                          if (const auto refusal = ownReview(request, *viewer, edited))
                              return *refusal;
                          const QJsonObject body = bodyOf(request);
                          const QString content = body.value(u"content").toString().trimmed();
                          if (content.isEmpty())
                              return ScriptedResponse::error(400, "empty_content", "The review is empty");
                          // Writes through the pointer into the stored review, so the change
                          // lasts. The content is tested before this line, so a refused edit
                          // leaves the review untouched.
                          edited->content = content;
                          if (body.value(u"lang").isString())
                              edited->lang = body.value(u"lang").toString();
                          // The flag chooses between two forms of answer, a bare success and one
                          // with the edited review. The edit itself has been made in both cases.
                          if (!editAnswersWithComment)
                              return SampleSite::ok();
                          return SampleSite::ok({{u"comment"_s, SampleSite::object(reviewJson(*edited, viewer->id))}});
                      });
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/reviews/{}/delete"),
                      [=, this](const RecordedRequest &request) {
                          const SampleSite::Member *viewer = signedIn(request);
                          if (!viewer)
                              return SampleSite::notSignedIn();
                          Review *removed = nullptr;
                          if (const auto refusal = ownReview(request, *viewer, removed))
                              return *refusal;
                          // A review takes its replies with it.
                          QList<int> ids {removed->id};
                          // Collects the ids first, because the removal below invalidates both
                          // removed and the references of this loop. For a reply the list stays at
                          // its own id.
                          for (const Review &reply : reviews) {
                              if (removed->parentId == 0 && reply.parentId == removed->id)
                                  ids.append(reply.id);
                          }
                          reviews.removeIf([&ids](const Review &candidate) { return ids.contains(candidate.id); });
                          // Votes refer to reviews by id, so those on the deleted ones must go
                          // too; otherwise they would still count as given in activityCounts().
                          // Deleting member 3's review of entry 104 removes member 2's reply and
                          // member 2's vote with it.
                          votes.removeIf([&ids](const Vote &vote) { return ids.contains(vote.reviewId); });
                          if (!deleteAnswersWithIds)
                              return SampleSite::ok();
                          QVariantList deleted;
                          // The review asked for comes first, followed by its replies in the order
                          // they were written.
                          for (const int id : ids)
                              deleted.append(id);
                          return SampleSite::ok({{u"deleted_ids"_s, deleted}});
                      });
}

void SampleSiteCatalogue::installPlayFeeds(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/mediaplayer/recent"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // The window runs from one hour to 168, which is seven days. A value that does not parse
        // gives one hour.
        const int hours = qBound(1, request.queryValue(u"hours"_s).toInt(), 168);
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        const QDateTime since = now().toUTC().addSecs(-qint64(hours) * 3600);
        QList<const Progress *> recent;
        for (const Progress &point : progress) {
            // Parses the stamp for the comparison with a moment in time; the sort below can
            // compare the texts as they are. Without a "following" scope the viewer's own points
            // are included.
            if (SampleSite::utcStamp(point.updatedAt) >= since && inScope(request, viewer->id, point.userId))
                recent.append(&point);
        }
        std::stable_sort(recent.begin(), recent.end(),
                         [](const Progress *a, const Progress *b) { return a->updatedAt > b->updatedAt; });
        QVariantList rows;
        // The limit is applied after the sort, so it keeps the newest points and not those stored
        // first.
        for (const Progress *point : recent.mid(0, limit)) {
            OrderedJsonObject row {{u"post_id"_s, point->entryId}, {u"updated_at"_s, point->updatedAt}};
            addMember(row, u"user_id"_s, point->userId);
            row.insert(u"episode_ref"_s, SampleSite::textOrNull(point->episodeRef));
            if (const SampleSite::Entry *card = entry(point->entryId))
                row.insert(u"entry_card"_s, SampleSite::object(_site.entryJson(*card)));
            rows.append(SampleSite::object(row));
        }
        return SampleSite::ok({{u"data"_s, rows}});
    });

    site.route("GET", SiteDouble::apiPath(u"/community/recent-watches"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        QVariantList rows;
        // Newest logged first; a member's later watches of the same entry add no row.
        QSet<std::pair<int, int>> seen;
        // The limit counts finished rows, so watches that are skipped do not use it up.
        for (auto it = watches.crbegin(); it != watches.crend() && rows.size() < limit; ++it) {
            if (!inScope(request, viewer->id, it->userId) || seen.contains({it->userId, it->entryId}))
                continue;
            seen.insert({it->userId, it->entryId});
            OrderedJsonObject row {{u"entry_id"_s, it->entryId}};
            addMember(row, u"user_id"_s, it->userId);
            row.insert(u"watched_at"_s, SampleSite::textOrNull(it->watchedAt));
            if (const SampleSite::Entry *card = entry(it->entryId))
                row.insert(u"entry_card"_s, SampleSite::object(_site.entryJson(*card)));
            rows.append(SampleSite::object(row));
        }
        return SampleSite::ok({{u"data"_s, rows}});
    });
}

void SampleSiteCatalogue::installHomeFeeds(SiteDouble &site)
{
    // Watches counted per entry over the period asked ("week7" for anything unknown), the busiest first;
    // the answer names the period it applied, as the site does. Watches without a date count for "all".
    site.route("GET", SiteDouble::apiPath(u"/community/popular-entries"), [this](const RecordedRequest &request) {
        static const QStringList periods {u"today"_s, u"week7"_s, u"month"_s, u"year"_s, u"all"_s};
        QString period = request.queryValue(u"period"_s);
        if (!periods.contains(period))
            period = u"week7"_s;
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        const QDate today = now().toUTC().date();
        // Decides whether a watch falls into the period. "all" is answered before the date is
        // read, which is how dateless watches get in; for the other periods an empty date is
        // invalid and drops out. It captures locals by reference and must not outlive this
        // handler.
        const auto counts = [&](const Watch &watch) {
            if (period == u"all")
                return true;
            const QDate day = QDate::fromString(watch.watchedAt, u"yyyy-MM-dd"_s);
            if (!day.isValid())
                return false;
            if (period == u"today")
                return day == today;
            // Seven days including today: on 2026-01-15 the first day counted is 2026-01-09. Later
            // days than today are left out.
            if (period == u"week7")
                return day > today.addDays(-7) && day <= today;
            if (period == u"month")
                return day.year() == today.year() && day.month() == today.month();
            return day.year() == today.year();
        };
        // A list of entry and count, in order of first appearance in the log. The stable sort
        // below keeps that order for entries with equal counts, so the answer does not vary
        // between runs.
        QList<std::pair<int, int>> tally;
        for (const Watch &watch : watches) {
            if (!counts(watch))
                continue;
            auto it
                = std::find_if(tally.begin(), tally.end(), [&](const auto &row) { return row.first == watch.entryId; });
            if (it == tally.end())
                tally.append({watch.entryId, 1});
            else
                ++it->second;
        }
        std::stable_sort(tally.begin(), tally.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        QVariantList rows;
        for (const auto &[entryId, count] : tally.mid(0, limit)) {
            OrderedJsonObject row {{u"post_id"_s, entryId}, {u"watch_count"_s, count}};
            // An entry the site no longer has keeps its row with id and count, only without a
            // card.
            if (const SampleSite::Entry *card = entry(entryId))
                row.insert(u"entry_card"_s, SampleSite::object(_site.entryJson(*card)));
            rows.append(SampleSite::object(row));
        }
        return SampleSite::ok({{u"period"_s, period}, {u"data"_s, rows}});
    });

    // The catalogue's entries the member has not logged as watched, in publication order.
    site.route("GET", SiteDouble::apiPath(u"/user/recommendations"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        QVariantList rows;
        QVariantList subgenres;
        for (const SampleSite::Entry &card : _site.entries) {
            if (rows.size() >= limit)
                break;
            // Looks at the logged watches alone, so an entry that is merely in the "watched" list
            // can still be recommended. With the sample data, member 3 gets neither 101 nor 104.
            const bool seen = std::any_of(watches.cbegin(), watches.cend(), [&](const Watch &watch) {
                return watch.userId == viewer->id && watch.entryId == card.id;
            });
            if (seen)
                continue;
            rows.append(SampleSite::object(
                {{u"post_id"_s, card.id}, {u"entry_card"_s, SampleSite::object(_site.entryJson(card))}}));
            // Gathers the subgenres of the recommended entries without duplicates, in order of
            // first appearance. Entries skipped as seen or cut off by the limit add none.
            for (const QString &subgenre : card.subgenres) {
                if (!subgenres.contains(subgenre))
                    subgenres.append(subgenre);
            }
        }
        return SampleSite::ok({{u"data"_s, rows}, {u"subgenres"_s, subgenres}});
    });
}
