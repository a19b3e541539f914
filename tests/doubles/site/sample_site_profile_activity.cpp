/*
 * Serves what members have watched, rated and reviewed, both on one member's profile and in the
 * community feeds. Each handler selects rows from the shared catalogue, sorts them, turns them
 * into JSON and passes the whole list to page(), which cuts out the asked part. The profile routes
 * first ask refusal() about blocks, while the feeds use inScope() to narrow the authors. Rating
 * times are kept here in `ratedAt`, under the same (member, entry) key as the catalogue's ratings,
 * so the two must be filled together.
 */
#include "doubles/site/sample_site_profile_activity.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Takes the part before the last one: a path ending in "/user/2/watches" gives 2. Text that is not
// a number gives 0.
int memberInPath(const RecordedRequest &request)
{
    return request.path.section(u'/', -2, -2).toInt();
}

// One rating with its map key and its time laid side by side, so that sorting needs no lookups.
struct Rated
{
    int userId;
    int entryId;
    double rating;
    QString at;
};

// The ratings of the members `counts` lets through, in the request's "sort": "high", "low", "old", else the most
// recent first; equal ratings or times go most recent first.
QList<Rated> ratingsInOrder(const QMap<std::pair<int, int>, double> &ratings,
                            const QHash<std::pair<int, int>, QString> &ratedAt, const RecordedRequest &request,
                            const std::function<bool(int)> &counts)
{
    QList<Rated> rated;
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it) {
        // A rating without a recorded time is kept with empty text, which sorts before all dated
        // ones under "old" and after them in the default order.
        if (counts(it.key().first))
            rated.append({it.key().first, it.key().second, it.value(), ratedAt.value(it.key())});
    }
    const QString sort = request.queryValue(u"sort"_s);
    // Times are compared as text, which follows the calendar for "yyyy-MM-dd HH:mm:ss". When
    // "high" or "low" meets equal ratings, neither branch returns and the last line decides by
    // time. If time and entry are equal too, as with two members rating one entry together, the
    // stable sort keeps the map's key order.
    std::stable_sort(rated.begin(), rated.end(), [&sort](const Rated &a, const Rated &b) {
        if (sort == u"high" && a.rating != b.rating)
            return a.rating > b.rating;
        if (sort == u"low" && a.rating != b.rating)
            return a.rating < b.rating;
        if (sort == u"old")
            return a.at != b.at ? a.at < b.at : a.entryId < b.entryId;
        return a.at != b.at ? a.at > b.at : a.entryId > b.entryId;
    });
    return rated;
}

} // namespace

SampleSiteProfileActivity::SampleSiteProfileActivity(SampleSite &site, SampleSiteCatalogue &catalogue,
                                                     SampleSiteCommunity &community)
    : _site(site)
    , _catalogue(catalogue)
    , _community(community)
{
}

// Gives the error to send, or nothing when the request may go on. A signed-out viewer has no
// blocks and is let through.
std::optional<ScriptedResponse> SampleSiteProfileActivity::refusal(const RecordedRequest &request, int memberId) const
{
    const SampleSite::Member *viewer = _site.memberFor(request);
    if (!viewer)
        return std::nullopt;
    // Pairs are (who blocks, who is blocked). The member's block is checked first, so when both
    // have blocked each other the viewer gets "blocked".
    if (_community.blocks.contains({memberId, viewer->id}))
        return ScriptedResponse::error(403, "blocked", "This member has blocked you.");
    if (_community.blocks.contains({viewer->id, memberId}))
        return ScriptedResponse::error(403, "interaction_blocked", "You have blocked this member.");
    return std::nullopt;
}

OrderedJsonObject SampleSiteProfileActivity::entryJson(int entryId) const
{
    const SampleSite::Entry *entry = _catalogue.entry(entryId);
    // An entry that is no longer in the catalogue keeps its id and the same keys with empty texts,
    // so its row stays in the list and the totals still agree.
    if (!entry)
        return {{u"id"_s, entryId},
                {u"title"_s, QString()},
                {u"thumbnail_url"_s, QString()},
                {u"year"_s, QString()},
                {u"content_type"_s, QString()}};
    // The year goes out as text, empty when the entry has none.
    return {{u"id"_s, entry->id},
            {u"title"_s, entry->title},
            {u"thumbnail_url"_s, _site.posterUrl(*entry)},
            {u"year"_s, entry->year > 0 ? QString::number(entry->year) : QString()},
            {u"content_type"_s, entry->contentType}};
}

// Expects the complete sorted list, since the totals come from its size. A negative `uniqueTotal`
// leaves "unique_total" out.
ScriptedResponse SampleSiteProfileActivity::page(const RecordedRequest &request, const QVariantList &items,
                                                 int uniqueTotal)
{
    // An absent size reads as 0 and becomes 1; sizes above 50 become 50.
    const int perPage = std::clamp(request.queryValue(u"per_page"_s).toInt(), 1, 50);
    const int total = int(items.size());
    // Rounds up: 8 items at 3 per page give 10 / 3 = 3 pages. An empty list still has one page.
    const int totalPages = std::max(1, (total + perPage - 1) / perPage);
    const int pageNumber = std::max(1, request.queryValue(u"page"_s).toInt());
    OrderedJsonObject pagination {
        {u"page"_s, pageNumber}, {u"per_page"_s, perPage}, {u"total"_s, total}, {u"total_pages"_s, totalPages}};
    if (uniqueTotal >= 0)
        pagination.insert(u"unique_total"_s, uniqueTotal);
    // Page 2 at 3 per page takes items 3 to 5. A page past the end gives an empty list, not an
    // error.
    return SampleSite::ok({{u"items"_s, items.mid((pageNumber - 1) * perPage, perPage)},
                           {u"pagination"_s, SampleSite::object(pagination)}});
}

// The handlers capture `this`, so the object must live as long as the double can call them. They
// read the catalogue when a request comes in, so activity added after this call shows too.
void SampleSiteProfileActivity::install(SiteDouble &site)
{
    installCommunityFeeds(site);
    site.routePattern("GET", SiteDouble::apiPath(u"/user/{}/watches"), [this](const RecordedRequest &request) {
        const int memberId = memberInPath(request);
        if (const std::optional<ScriptedResponse> refused = refusal(request, memberId))
            return *refused;
        QList<SampleSiteCatalogue::Watch> watches;
        for (const SampleSiteCatalogue::Watch &watch : std::as_const(_catalogue.watches)) {
            if (watch.userId == memberId)
                watches.append(watch);
        }
        const bool oldest = request.queryValue(u"sort"_s) == u"old";
        // Undated watches come last in both orders.
        std::stable_sort(watches.begin(), watches.end(), [oldest](const auto &a, const auto &b) {
            // When just one of the two is undated, the dated one goes first whatever the
            // direction; a plain text comparison would put empty dates first under "old".
            if (a.watchedAt.isEmpty() != b.watchedAt.isEmpty())
                return b.watchedAt.isEmpty();
            if (a.watchedAt != b.watchedAt)
                return oldest ? a.watchedAt < b.watchedAt : a.watchedAt > b.watchedAt;
            // Watches on the same day follow their ids, in the same direction as the dates.
            return oldest ? a.id < b.id : a.id > b.id;
        });
        QVariantList items;
        // Counts entries rather than watches, over the full list and not the page: the eight
        // sample watches cover four entries, so "total" is 8 and "unique_total" is 4.
        QSet<int> distinct;
        for (const SampleSiteCatalogue::Watch &watch : std::as_const(watches)) {
            distinct.insert(watch.entryId);
            // A find tells an unrated entry, sent as null, from a rating; value() would give 0 for
            // it. The same current rating goes with each watch of the entry.
            const auto rating = _catalogue.ratings.constFind({memberId, watch.entryId});
            items.append(SampleSite::object(
                {{u"watched_at"_s, SampleSite::textOrNull(watch.watchedAt)},
                 {u"rating"_s, rating != _catalogue.ratings.cend() ? QVariant(*rating) : QVariant::fromValue(nullptr)},
                 {u"entry"_s, SampleSite::object(entryJson(watch.entryId))}}));
        }
        return page(request, items, int(distinct.size()));
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/user/{}/ratings"), [this](const RecordedRequest &request) {
        const int memberId = memberInPath(request);
        if (const std::optional<ScriptedResponse> refused = refusal(request, memberId))
            return *refused;
        const QList<Rated> rated = ratingsInOrder(_catalogue.ratings, ratedAt, request,
                                                  [memberId](int userId) { return userId == memberId; });
        QVariantList items;
        for (const Rated &rating : std::as_const(rated))
            items.append(SampleSite::object({{u"rating"_s, rating.rating},
                                             {u"updated_at"_s, rating.at},
                                             {u"entry"_s, SampleSite::object(entryJson(rating.entryId))}}));
        return page(request, items);
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/user/{}/reviews"), [this](const RecordedRequest &request) {
        const int memberId = memberInPath(request);
        if (const std::optional<ScriptedResponse> refused = refusal(request, memberId))
            return *refused;
        const SampleSite::Member *viewer = _site.memberFor(request);
        // Only signed-out viewers are filtered by language; for a signed-in one the parameter is
        // ignored.
        const QString language = viewer ? QString() : request.queryValue(u"language"_s);
        QList<SampleSiteCatalogue::Review> reviews;
        for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue.reviews)) {
            // A parent id of 0 marks a review; replies are left out.
            if (review.userId == memberId && review.parentId == 0 && (language.isEmpty() || review.lang == language))
                reviews.append(review);
        }
        const QString sort = request.queryValue(u"sort"_s);
        // With "popular", equal scores fall through to newest first, and ids settle equal dates.
        // The score is asked from the catalogue at each comparison, so new votes count on the next
        // request.
        std::stable_sort(reviews.begin(), reviews.end(), [this, &sort](const auto &a, const auto &b) {
            if (sort == u"popular" && _catalogue.scoreOf(a.id) != _catalogue.scoreOf(b.id))
                return _catalogue.scoreOf(a.id) > _catalogue.scoreOf(b.id);
            if (sort == u"old")
                return a.dateGmt != b.dateGmt ? a.dateGmt < b.dateGmt : a.id < b.id;
            return a.dateGmt != b.dateGmt ? a.dateGmt > b.dateGmt : a.id > b.id;
        });
        QVariantList items;
        for (const SampleSiteCatalogue::Review &review : std::as_const(reviews)) {
            // The rating is that of the profile's member, not the viewer's, and is null when there
            // is none.
            const auto rating = _catalogue.ratings.constFind({memberId, review.entryId});
            items.append(SampleSite::object(
                {{u"review"_s, SampleSite::object(_catalogue.reviewJson(review, viewer ? viewer->id : 0))},
                 {u"entry"_s, SampleSite::object(entryJson(review.entryId))},
                 {u"rating"_s,
                  rating != _catalogue.ratings.cend() ? QVariant(*rating) : QVariant::fromValue(nullptr)}}));
        }
        return page(request, items);
    });
}

// Searches the current members on each call, so a changed name shows at once. For anyone else the
// id is 0 and "avatar_url" is absent.
OrderedJsonObject SampleSiteProfileActivity::authorJson(int userId) const
{
    for (const SampleSite::Member &member : std::as_const(_site.members)) {
        if (member.id == userId)
            return {{u"user_id"_s, member.id},
                    {u"username"_s, member.username},
                    {u"display_name"_s, member.displayName},
                    {u"avatar_url"_s, member.avatarUrl}};
    }
    // Reviewers who are not members have no profile to open.
    return {{u"user_id"_s, 0}, {u"username"_s, _catalogue.reviewerNames.value(userId)}, {u"display_name"_s, QString()}};
}

// Any scope other than "following" lets all authors through. With "following" a signed-out viewer
// sees no one, and viewers don't see their own rows unless they follow themselves.
bool SampleSiteProfileActivity::inScope(const RecordedRequest &request, int authorId) const
{
    if (request.queryValue(u"user_scope"_s) != u"following")
        return true;
    const SampleSite::Member *viewer = _site.memberFor(request);
    // Pairs are (follower, followed), so the order matters: being followed by an author is not
    // enough.
    return viewer && _community.follows.contains({viewer->id, authorId});
}

void SampleSiteProfileActivity::installCommunityFeeds(SiteDouble &site)
{
    // Filters and sorts like the profile's reviews, but over all authors in scope, so each item
    // also names its author.
    site.route("GET", SiteDouble::apiPath(u"/community/reviews"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = _site.memberFor(request);
        const QString language = viewer ? QString() : request.queryValue(u"language"_s);
        QList<SampleSiteCatalogue::Review> reviews;
        for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue.reviews)) {
            if (review.parentId == 0 && (language.isEmpty() || review.lang == language)
                && inScope(request, review.userId))
                reviews.append(review);
        }
        const QString sort = request.queryValue(u"sort"_s);
        std::stable_sort(reviews.begin(), reviews.end(), [this, &sort](const auto &a, const auto &b) {
            if (sort == u"popular" && _catalogue.scoreOf(a.id) != _catalogue.scoreOf(b.id))
                return _catalogue.scoreOf(a.id) > _catalogue.scoreOf(b.id);
            if (sort == u"old")
                return a.dateGmt != b.dateGmt ? a.dateGmt < b.dateGmt : a.id < b.id;
            return a.dateGmt != b.dateGmt ? a.dateGmt > b.dateGmt : a.id > b.id;
        });
        QVariantList items;
        for (const SampleSiteCatalogue::Review &review : std::as_const(reviews)) {
            OrderedJsonObject reviewObject = _catalogue.reviewJson(review, viewer ? viewer->id : 0);
            // Each review may have another author, so the rating is looked up under that author's
            // id. It goes inside the review object, and the key is left out when there is no
            // rating, where the profile route sends null.
            const auto rating = _catalogue.ratings.constFind({review.userId, review.entryId});
            if (rating != _catalogue.ratings.cend())
                reviewObject.insert(u"rating"_s, *rating);
            items.append(SampleSite::object({{u"review"_s, SampleSite::object(reviewObject)},
                                             {u"entry"_s, SampleSite::object(entryJson(review.entryId))},
                                             {u"author"_s, SampleSite::object(authorJson(review.userId))}}));
        }
        return page(request, items);
    });

    site.route("GET", SiteDouble::apiPath(u"/community/ratings"), [this](const RecordedRequest &request) {
        // The lambda may hold `request` by reference because ratingsInOrder() calls it before
        // returning and does not keep it.
        const QList<Rated> rated = ratingsInOrder(_catalogue.ratings, ratedAt, request,
                                                  [&](int userId) { return inScope(request, userId); });
        QVariantList items;
        for (const Rated &rating : std::as_const(rated))
            items.append(SampleSite::object({{u"rating"_s, rating.rating},
                                             {u"updated_at"_s, rating.at},
                                             {u"entry"_s, SampleSite::object(entryJson(rating.entryId))},
                                             {u"author"_s, SampleSite::object(authorJson(rating.userId))}}));
        return page(request, items);
    });
}

// Writes into the shared catalogue, so the leaderboard and other readers of it see these rows too.
// Call it once: a second call would append the same watches under the same ids, while the ratings
// would just be overwritten.
void SampleSiteProfileActivity::addSampleActivity()
{
    constexpr int member = 2;
    // Covers the cases the watch list must sort: entries seen twice, two watches on 2026-02-21,
    // dates in two years and one without a date. By default the later id goes first on the shared
    // day, so 101 (id 9003) comes before 103 (id 9002).
    const QList<std::pair<int, QString>> diary
        = {{102, u"2026-03-14"_s}, {104, u"2026-03-02"_s}, {103, u"2026-02-21"_s}, {101, u"2026-02-21"_s},
           {102, u"2026-01-30"_s}, {104, u"2025-12-24"_s}, {101, u"2025-11-08"_s}, {103, QString()}};
    int nextId = 9000;
    for (const auto &[entryId, date] : diary)
        _catalogue.watches.append({nextId++, member, entryId, date});
    // Each time falls on the day of that entry's latest dated watch. Entry 101 gets no rating
    // here.
    const QList<std::tuple<int, double, QString>> rated = {{102, 8.5, u"2026-03-14 21:40:00"_s},
                                                           {104, 9.0, u"2026-03-02 19:05:00"_s},
                                                           {103, 7.5, u"2026-02-21 23:10:00"_s}};
    for (const auto &[entryId, value, at] : rated) {
        // Both maps take the same key; without the second insert the rating would be listed with
        // an empty time.
        _catalogue.ratings.insert({member, entryId}, value);
        ratedAt.insert({member, entryId}, at);
    }
}
