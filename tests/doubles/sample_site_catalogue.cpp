/*
 * Keeps ratings, lists, watches, reviews, playback positions and messages in memory and serves
 * them over the site's routes, using the members and entries of SampleSite. A handler typically
 * finds the signed-in member, checks the entry or body, and only then changes the store, so a
 * refused request leaves the data alone. New rows are appended and take their ids from running
 * counters, so stored order is creation order, and the newest-first views depend on that. The
 * handlers capture this object, which must therefore outlive the site's use of them.
 */
#include "doubles/sample_site_catalogue.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ScriptedResponse entryNotFound()
{
    return ScriptedResponse::error(404, "rest_not_found", "Entry not found");
}

// A body that is not a JSON object gives an empty one. Its fields then read as missing, 0 or empty
// text, which the handlers' own checks deal with.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The id in ".../library/<id>/...".
int entryIdInPath(const RecordedRequest &request)
{
    // Takes the segment after the first "library": "library/101/rating" gives 101. A missing or
    // non-numeric id gives 0, which the callers turn into a 404 through entry().
    const QStringList parts = request.path.split(u'/');
    const qsizetype index = parts.indexOf(u"library"_s);
    return index >= 0 && index + 1 < parts.size() ? parts.at(index + 1).toInt() : 0;
}

// Pairs of key and display name. The key is what the toggle route matches, and the order here is
// the order in which a member's lists are created and returned.
const QList<std::pair<QString, QString>> systemLists = {{u"likes"_s, u"Me gusta"_s},
                                                        {u"favorites"_s, u"Favoritas"_s},
                                                        {u"watchlist"_s, u"Pendientes"_s},
                                                        {u"watched"_s, u"Vistas"_s}};

} // namespace

// Seeds the data that must exist before the first request. System lists are not among it; listsOf
// makes them on demand.
SampleSiteCatalogue::SampleSiteCatalogue(SampleSite &site)
    : _site(site)
{
    // A conversation already under way, so the inbox is not empty.
    messages.append(
        {_nextMessage++, 2, 1, u"¿Has visto El espíritu de la colmena?"_s, false, u"2026-01-10 18:30:00"_s});
    // The parent id 0 marks a root review, as opposed to a reply.
    reviews.append(
        {_nextReview++, 101, 2, 0, u"A quiet masterpiece."_s, u"critique"_s, u"en"_s, u"2026-01-09 20:00:00"_s});
    // A reply by member 3. Its parent id is the literal 1, so the review above must be the first
    // to draw from _nextReview; a review seeded before it would take that id.
    reviews.append({_nextReview++, 101, 3, 1, u"Agreed, the light is unforgettable."_s, u"critique"_s, u"en"_s,
                    u"2026-01-09 21:15:00"_s});
}

const SampleSite::Member *SampleSiteCatalogue::signedIn(const RecordedRequest &request) const
{
    return _site.memberFor(request);
}

// Null for an unknown id. The pointer leads into the site's own list and is meant for use within
// one request.
const SampleSite::Member *SampleSiteCatalogue::member(int id) const
{
    for (const SampleSite::Member &candidate : _site.members) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

// Searches the site's current entries, so one added during a test can be rated or listed at once.
// Null means unknown, which the handlers answer with a 404.
const SampleSite::Entry *SampleSiteCatalogue::entry(int id) const
{
    for (const SampleSite::Entry &candidate : _site.entries) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

// UTC with whole seconds and no zone mark: 19:30 at one hour ahead of UTC is written as
// "18:30:00". Code that parses it must set the zone itself, as the message thread does.
QString SampleSiteCatalogue::stamp() const
{
    return now().toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Returns pointers into lists, so they hold only until the next append there. The first call for a
// member also creates the system lists, which is why it is not const.
QList<SampleSiteCatalogue::List *> SampleSiteCatalogue::listsOf(int memberId)
{
    // Owning any list counts as having the system ones. A custom list must therefore never be a
    // member's first, or the four would not be created.
    const bool hasSystem
        = std::any_of(lists.cbegin(), lists.cend(), [memberId](const List &list) { return list.ownerId == memberId; });
    if (!hasSystem) {
        for (const auto &[key, name] : systemLists)
            lists.append({_nextList++, memberId, key, name, {}, true, false, {}, stamp()});
    }
    // Collected only after the appends above, since growing the list can move its elements and
    // leave earlier pointers dangling.
    QList<List *> own;
    for (List &list : lists) {
        if (list.ownerId == memberId)
            own.append(&list);
    }
    return own;
}

// An empty description is sent as null, not as empty text.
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
    // An entry id of 0 means the caller did not ask about an entry, and the field is left out
    // rather than sent as false.
    if (entryId > 0)
        json.insert(u"contains_entry"_s, list.entryIds.contains(entryId));
    return json;
}

// The viewer id decides ownership and the edit and delete rights; 0 stands for a reader who is not
// signed in and matches no sample author. An author who is no longer a member gets an empty name.
// The HTML form escapes the text, while the raw form keeps it as stored.
OrderedJsonObject SampleSiteCatalogue::reviewJson(const Review &review, int viewerId) const
{
    const SampleSite::Member *author = member(review.userId);
    OrderedJsonObject json {{u"id"_s, review.id},
                            {u"user_id"_s, review.userId},
                            {u"parent_id"_s, review.parentId},
                            {u"is_mine"_s, review.userId == viewerId},
                            {u"can_edit"_s, review.userId == viewerId},
                            {u"can_delete"_s, review.userId == viewerId},
                            {u"author_name"_s, author ? author->displayName : QString()},
                            {u"avatar_url"_s, QString()},
                            {u"content_html"_s, QString(u"<p>"_s + review.content.toHtmlEscaped() + u"</p>"_s)},
                            {u"content_raw"_s, review.content},
                            {u"kind"_s, review.kind},
                            {u"lang"_s, review.lang},
                            {u"date_gmt"_s, review.dateGmt},
                            {u"likes"_s, 0},
                            {u"dislikes"_s, 0},
                            {u"score"_s, 0}};
    // Only root reviews carry a rating and replies. This also ends the recursion: the calls below
    // pass replies, whose parent id is not 0.
    if (review.parentId == 0) {
        // This is the author's rating of the entry, not a rating of the review, and it is left out
        // when the author has not rated.
        if (const auto rating = ratings.constFind({review.userId, review.entryId}); rating != ratings.cend())
            json.insert(u"rating"_s, *rating);
        // Replies keep their stored order, oldest first.
        QVariantList replies;
        for (const Review &reply : reviews) {
            if (reply.parentId == review.id)
                replies.append(SampleSite::object(reviewJson(reply, viewerId)));
        }
        // Counted before the cut to five. Seven replies send five, a total of 7, (7 + 4) / 5 = 2
        // pages and the "more" flag; no replies still count as one page.
        const int total = int(replies.size());
        json.insert(u"replies"_s, replies.mid(0, 5));
        json.insert(u"replies_total"_s, total);
        json.insert(u"replies_page"_s, 1);
        json.insert(u"replies_per_page"_s, 5);
        json.insert(u"replies_total_pages"_s, qMax(1, (total + 4) / 5));
        json.insert(u"replies_has_more"_s, total > 5);
    }
    return json;
}

// The read flag is taken as it stands at the call, so callers that change it must mind the order.
// The edit and deletion times are constantly null, as messages here are neither edited nor
// deleted.
OrderedJsonObject SampleSiteCatalogue::messageJson(const Message &message) const
{
    return {{u"id"_s, message.id},
            {u"sender_id"_s, message.senderId},
            {u"recipient_id"_s, message.recipientId},
            {u"message"_s, message.text},
            {u"is_read"_s, message.read},
            {u"created_at"_s, message.createdAt},
            {u"edited_at"_s, QVariant::fromValue(nullptr)},
            {u"deleted_at"_s, QVariant::fromValue(nullptr)}};
}

void SampleSiteCatalogue::install(SiteDouble &site)
{
    installRatingsAndLists(site);
    installWatches(site);
    installReviews(site);
    installProgress(site);
    installMessages(site);
}

void SampleSiteCatalogue::installRatingsAndLists(SiteDouble &site)
{
    // The member is checked first, then the entry, then the value, so an unknown entry answers 404
    // even with a bad rating.
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/rating"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const QJsonValue rating = bodyOf(request).value(u"rating");
        // The type check also refuses a missing rating and one sent as text, such as "8". Both
        // limits are allowed: 0.5 and 10 pass, 0.4 and 10.5 do not.
        if (!rating.isDouble() || rating.toDouble() < 0.5 || rating.toDouble() > 10.0)
            return ScriptedResponse::error(400, "rest_invalid_param", "Rating must be between 0.5 and 10");
        // Keyed by member and entry, so rating again replaces the earlier value.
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
        // Removing a rating that does not exist still succeeds, with "deleted" set to false.
        return SampleSite::ok({{u"deleted"_s, ratings.remove({viewer->id, id}) > 0}});
    });

    site.route("GET", SiteDouble::apiPath(u"/lists"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // Without the parameter this is 0, and listJson leaves out whether the list contains the
        // entry.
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
        const QJsonObject body = bodyOf(request);
        // Trimmed before the check, so a name of spaces alone is refused as well.
        const QString name = body.value(u"name").toString().trimmed();
        if (name.isEmpty())
            return ScriptedResponse::error(400, "rest_invalid_param", "The list needs a name");
        // Called for its side effect: the system lists must exist before the custom one is
        // appended, because listsOf creates them only for a member without lists.
        listsOf(viewer->id);
        // Drawn first because the key is built from it: id 5 gives "custom_5".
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
        // The key is the last segment but one, in front of "toggle". It is decoded so that a
        // percent-encoded key still equals the stored one.
        const QString key = QUrl::fromPercentEncoding(request.path.section(u'/', -2, -2).toUtf8());
        const int entryId = bodyOf(request).value(u"entry_id").toInt();
        if (!entry(entryId))
            return entryNotFound();
        // Searching the member's own lists matters, because members share the system keys: "likes"
        // exists once per member. The pointers stay valid here, as nothing is appended to lists
        // before they are used.
        const QList<List *> own = listsOf(viewer->id);
        const auto found
            = std::find_if(own.cbegin(), own.cend(), [&key](const List *list) { return list->key == key; });
        if (found == own.cend())
            return ScriptedResponse::error(404, "list_not_found", "List not found");
        List *list = *found;
        // Decided before the change, so the answer tells what this request did, while the count
        // below is the one after it. A second identical request undoes the first.
        const bool added = !list->entryIds.contains(entryId);
        if (added)
            list->entryIds.append(entryId);
        else
            list->entryIds.removeAll(entryId);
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
        // As in the library route, a missing page or page size counts as 1, and the size is capped
        // at 100.
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        QVariantList own;
        // Walks backwards, so the watch recorded last comes first, whatever date it carries. A
        // watch without a date is sent with null.
        for (auto it = watches.crbegin(); it != watches.crend(); ++it) {
            if (it->userId == viewer->id && it->entryId == id)
                own.append(SampleSite::object(
                    {{u"id"_s, it->id},
                     {u"entry_id"_s, it->entryId},
                     {u"watched_at"_s,
                      it->watchedAt.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(it->watchedAt)}}));
        }
        // The slice is cut after gathering, so the total covers the other pages too. With five
        // watches at two per page, page 2 skips two and returns the third and fourth; a page past
        // the end is empty.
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
        // A missing or null date records a watch without one. A string must be a real calendar
        // date, so "2026-02-30" and empty text both answer 400.
        if (watchedAt.isString()) {
            date = watchedAt.toString();
            if (!QDate::fromString(date, u"yyyy-MM-dd"_s).isValid())
                return ScriptedResponse::error(400, "rest_invalid_param", "Invalid date");
        }
        const int watchId = _nextWatch++;
        watches.append({watchId, viewer->id, id, date});
        return SampleSite::ok({{u"id"_s, watchId}});
    });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/watches/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int id = request.path.section(u'/', -1).toInt();
        // Id and owner must both match. Another member's watch is therefore kept and answered like
        // one that does not exist.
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
        // Without a sign-in the id is 0, so no sample review counts as the reader's own.
        const int viewerId = viewer ? viewer->id : 0;
        const int id = entryIdInPath(request);
        if (!entry(id))
            return entryNotFound();
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        // Only "old" changes the order; other values mean newest first, yet are echoed back as
        // sent.
        const QString sort = request.queryValue(u"sort"_s).isEmpty() ? u"recent"_s : request.queryValue(u"sort"_s);
        QVariantList mine;
        QList<int> authors;
        QMap<int, QVariantList> byAuthor;
        int totalRoot = 0;
        // Newest first, or oldest first for "old".
        QList<Review> roots;
        // Takes root reviews alone, since reviewJson nests the replies under them. Prepending
        // turns creation order into newest first.
        for (const Review &review : reviews) {
            if (review.entryId == id && review.parentId == 0)
                roots.prepend(review);
        }
        if (sort == u"old")
            std::reverse(roots.begin(), roots.end());
        for (auto it = roots.cbegin(); it != roots.cend(); ++it) {
            ++totalRoot;
            // The reader's own reviews leave the loop here, so they take no place in the paged
            // groups.
            if (it->userId == viewerId) {
                mine.append(SampleSite::object(reviewJson(*it, viewerId)));
                continue;
            }
            // Remembers the order in which authors first appear, which the map, sorted by member
            // id, would lose. Roots by members 3, 2 and 3 give the group of 3 with two reviews,
            // then that of 2.
            if (!authors.contains(it->userId))
                authors.append(it->userId);
            byAuthor[it->userId].append(SampleSite::object(reviewJson(*it, viewerId)));
        }
        const auto groupJson = [this](int userId, const QVariantList &entries) {
            const SampleSite::Member *author = member(userId);
            return SampleSite::object({{u"user"_s,
                                        SampleSite::object({{u"id"_s, userId},
                                                            {u"name"_s, author ? author->displayName : QString()},
                                                            {u"avatar_url"_s, QString()},
                                                            {u"is_admin"_s, false}})},
                                       {u"entries"_s, entries}});
        };
        QVariantList groups;
        for (const int author : authors)
            groups.append(groupJson(author, byAuthor.value(author)));
        QVariantList myGroups;
        // At most one group, and none when the reader has written nothing on this entry. It is
        // sent with whichever page is asked for.
        if (!mine.isEmpty())
            myGroups.append(groupJson(viewerId, mine));
        // Counts reviews, whereas the page count below uses groups: three reviews by two authors
        // at one per page make two pages. All three "others" totals carry this number, as no
        // language filter is applied.
        const int others = totalRoot - int(mine.size());
        const int totalGroups = int(groups.size());
        return SampleSite::ok({{u"my_groups"_s, myGroups},
                               {u"groups"_s, groups.mid(qsizetype(page - 1) * perPage, perPage)},
                               {u"sort"_s, sort},
                               {u"total_root"_s, totalRoot},
                               {u"total_root_others"_s, others},
                               {u"total_root_others_all"_s, others},
                               {u"total_root_others_in_ui_lang"_s, others},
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
        // Trimmed for the check and also for storing, so surrounding blanks are not kept.
        const QString content = body.value(u"content").toString().trimmed();
        if (content.isEmpty())
            return ScriptedResponse::error(400, "empty_content", "The review is empty");
        // The parent id is fixed at 0, so this route creates root reviews. A kind that is missing
        // or not text becomes "critique", and the language falls back to the member's own.
        Review review {_nextReview++,
                       id,
                       viewer->id,
                       0,
                       content,
                       body.value(u"kind").toString(u"critique"_s),
                       body.value(u"lang").toString(viewer->language),
                       stamp()};
        reviews.append(review);
        // Built by hand with its own success flag because SampleSite::ok answers 200 and a created
        // review answers 201.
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
        // Rows come in the order of their last save, oldest first, because saving moves a row to
        // the end.
        for (const Progress &point : progress) {
            if (point.userId != viewer->id)
                continue;
            // The episode reference is added only when there is one, so a row saved without it
            // lacks the field instead of carrying empty text.
            OrderedJsonObject row {{u"post_id"_s, point.entryId}};
            if (!point.episodeRef.isEmpty())
                row.insert(u"episode_ref"_s, point.episodeRef);
            row.insert(u"pos_ms"_s, point.posMs);
            row.insert(u"dur_ms"_s, point.durMs);
            row.insert(u"media_url"_s, point.mediaUrl);
            row.insert(u"updated_at"_s, point.updatedAt);
            // If the entry has left the site's list, the position is still returned, just without
            // its card.
            if (const SampleSite::Entry *card = entry(point.entryId))
                row.insert(u"entry_card"_s, SampleSite::object(SampleSite::entryJson(*card)));
            rows.append(SampleSite::object(row));
        }
        return SampleSite::ok({{u"data"_s, rows}});
    });
    site.route("POST", SiteDouble::apiPath(u"/mediaplayer/progress"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QJsonObject body = bodyOf(request);
        // A missing id reads as 0 and ends in the 404.
        const int id = body.value(u"post_id").toInt();
        if (!entry(id))
            return entryNotFound();
        const QString episodeRef = body.value(u"episode_ref").toString();
        // Member, entry and episode together identify a position. Removing the old row first keeps
        // one per film and one per episode, so saving S01E02 leaves S01E01 alone.
        progress.removeIf([viewer, id, &episodeRef](const Progress &point) {
            return point.userId == viewer->id && point.entryId == id && point.episodeRef == episodeRef;
        });
        // Times are read as double, the number type of Qt's JSON values, and stored as 64-bit
        // milliseconds. Missing ones become 0.
        progress.append({viewer->id, id, episodeRef, qint64(body.value(u"pos_ms").toDouble()),
                         qint64(body.value(u"dur_ms").toDouble()), body.value(u"media_url").toString(), stamp()});
        return SampleSite::ok();
    });
}

void SampleSiteCatalogue::installMessages(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/messages/conversations"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // A missing offset starts at the first conversation, but a missing limit becomes 1, so
        // callers that want more must send it.
        const int offset = qMax(0, request.queryValue(u"offset"_s).toInt());
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        QList<int> others;
        QVariantList conversations;
        // Newest message first: the first one met with each member is the conversation's last message.
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            if (it->senderId != viewer->id && it->recipientId != viewer->id)
                continue;
            // The member at the other end, whichever of the two sent the message. It identifies
            // the conversation.
            const int other = it->senderId == viewer->id ? it->recipientId : it->senderId;
            if (others.contains(other))
                continue;
            others.append(other);
            const SampleSite::Member *otherMember = member(other);
            // Looks through the whole conversation, not just its last message: an unread message
            // stays flagged even after the viewer has sent a later one.
            const bool unread = std::any_of(messages.cbegin(), messages.cend(), [viewer, other](const Message &m) {
                return m.senderId == other && m.recipientId == viewer->id && !m.read;
            });
            conversations.append(SampleSite::object(
                {{u"other_user"_s,
                  SampleSite::object({{u"id"_s, other},
                                      {u"username"_s, otherMember ? otherMember->username : QString()},
                                      {u"avatar_url"_s, QString()}})},
                 {u"last_message"_s,
                  SampleSite::object({{u"id"_s, it->id},
                                      {u"sender_id"_s, it->senderId},
                                      {u"content"_s, it->text},
                                      {u"is_read"_s, it->read},
                                      {u"created_at"_s, it->createdAt}})},
                 {u"has_unread"_s, unread}}));
        }
        // Cut only at the end, so offset and limit count conversations and not messages.
        return SampleSite::ok({{u"conversations"_s, conversations.mid(offset, limit)}});
    });
    // Reading has a side effect: messages to the viewer that this answer contains are marked as
    // read, which lowers the unread count.
    site.route("GET", SiteDouble::apiPath(u"/messages"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // A missing id becomes 0, which no sample member has, so it is answered as an unknown
        // user.
        const int other = request.queryValue(u"other_user_id"_s).toInt();
        if (!member(other))
            return ScriptedResponse::error(404, "rest_not_found", "User not found");
        // For paging back: with 20, only messages with ids below 20 are returned. 0, also the
        // result of a missing value, turns the limit off.
        const int beforeId = request.queryValue(u"before_id"_s).toInt();
        // The poll cursor: only messages created after this UTC moment.
        const QDateTime after = QDateTime::fromString(request.queryValue(u"after_created"_s), Qt::ISODateWithMs);
        QVariantList thread;
        for (Message &message : messages) {
            const bool between = (message.senderId == viewer->id && message.recipientId == other)
                || (message.senderId == other && message.recipientId == viewer->id);
            // The stored text names no zone, so it is parsed as local time. Setting the zone
            // afterwards keeps the clock reading and makes it UTC; without that, the comparison
            // would be off by the machine's UTC offset.
            QDateTime created = QDateTime::fromString(message.createdAt, u"yyyy-MM-dd HH:mm:ss"_s);
            created.setTimeZone(QTimeZone::utc());
            // A message at exactly the cursor's moment is left out: after 18:30:00, one stamped
            // 18:30:00 is skipped and one stamped 18:30:01 is sent. A missing or unreadable cursor
            // is invalid and filters nothing. Messages skipped here also stay unread.
            if (!between || (beforeId > 0 && message.id >= beforeId) || (after.isValid() && created <= after))
                continue;
            // Turned into JSON before the flag changes, so the first fetch still shows the message
            // as unread and the next one as read.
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
        // The recipient is checked before the text, so a request with both wrong reports the
        // recipient. Writing to oneself is refused, which keeps the two ends of a conversation
        // distinct.
        if (!member(recipient) || recipient == viewer->id)
            return ScriptedResponse::error(400, "invalid_recipient", "Invalid recipient");
        if (text.isEmpty())
            return ScriptedResponse::error(400, "empty_message", "The message is empty");
        // Stored unread for the recipient; fetching the thread as that member clears it.
        const Message message {_nextMessage++, viewer->id, recipient, text, false, stamp()};
        messages.append(message);
        return SampleSite::ok({{u"message"_s, SampleSite::object(messageJson(message))}});
    });
    site.route("GET", SiteDouble::apiPath(u"/messages/unread-count"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // Counts messages, not conversations, and just those sent to the viewer: three unread from
        // one member count as 3.
        const int unread = int(std::count_if(messages.cbegin(), messages.cend(), [viewer](const Message &m) {
            return m.recipientId == viewer->id && !m.read;
        }));
        return SampleSite::ok({{u"unread_count"_s, unread}});
    });
}
