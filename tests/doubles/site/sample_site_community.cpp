/*
 * Answers requests about members, follows, blocks, tickets and purchases from state held in
 * memory. install() adds three groups of routes; their handlers find the viewer with signedIn()
 * where one is needed, check the request, change the state and build the answer. Follows and
 * blocks are sets of ordered id pairs, the acting member first. A ticket change goes to the
 * member's balance and then through record() to the ledger, which the ticket log and the visitor
 * badge read. A purchase takes two steps: a route opens a checkout session, and payCheckout() or
 * cancelCheckout() settles it later.
 */
#include "doubles/site/sample_site_community.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site/sample_site_badges.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when the last segment is not a number.
int lastSegmentNumber(const RecordedRequest &request)
{
    return request.path.section(u'/', -1).toInt();
}

// The member id in ".../user/<id>/..." paths.
int userIdInPath(const RecordedRequest &request)
{
    // For ".../user/7/badges" the segment after the first "user" is "7", so the result is 7. A
    // path without "user", or with nothing after it, gives 0, as does a segment that is not a
    // number.
    const QStringList parts = request.path.split(u'/');
    const qsizetype index = parts.indexOf(u"user"_s);
    return index >= 0 && index + 1 < parts.size() ? parts.at(index + 1).toInt() : 0;
}

// Lowest rank first. The transfer check compares positions in this list, so the order carries
// meaning and a new rank has to go in at its proper place.
const QStringList rankLadder = {u"novato"_s, u"aficionado"_s, u"profesional"_s, u"maestro"_s, u"leyenda"_s, u"titan"_s};

// Every sample member joined on a day of its own, in the order of the ids, a week apart: the last of the
// hundred ids still joined years ago. All but the first are online.
QString registeredOn(const SampleSite::Member &member)
{
    // Id 1 gives 2023-01-17 and id 100 gives 2024-12-10. Sorting by registration relies on the
    // date growing with the id.
    return QDate(2023, 1, 10).addDays(member.id * 7).toString(u"yyyy-MM-dd"_s) + u" 09:30:00"_s;
}

bool isOnline(const SampleSite::Member &member)
{
    return member.id != 1;
}

// The directory's orders: by post count, name, birth date or registration ("order" "asc" or "desc"); members
// without a birth date come last either way. Ties keep the site's order.
void sortDirectory(QVariantList &members, const QString &orderBy, const QString &order)
{
    // Anything but "asc" in some mix of cases, an absent parameter included, sorts downwards.
    const bool ascending = order.toUpper() == u"ASC"_s;
    // The rows are finished JSON objects wrapped in variants, so sorting reads the same keys that
    // the client will see.
    const auto field
        = [](const QVariant &member, const QString &key) { return member.value<OrderedJsonObject>().value(key); };
    // Members without a display name sort under their username, and lower case keeps capitals from
    // splitting the order.
    const auto name = [field](const QVariant &member) {
        const QString display = field(member, u"display_name"_s).toString();
        return (display.isEmpty() ? field(member, u"username"_s).toString() : display).toLower();
    };
    std::function<bool(const QVariant &, const QVariant &)> before;
    if (orderBy == u"authored_post_count" || orderBy == u"registered_date") {
        // The ids follow the order of registration.
        const QString key = orderBy == u"registered_date" ? u"id"_s : u"authored_post_count"_s;
        // Descending swaps the comparison instead of negating it: two equal rows must both answer
        // false, or the order would be invalid for the sort and ties would not keep their place.
        before = [ascending, field, key](const QVariant &a, const QVariant &b) {
            const int left = field(a, key).toInt();
            const int right = field(b, key).toInt();
            return ascending ? left < right : left > right;
        };
    } else if (orderBy == u"name") {
        before = [ascending, name](const QVariant &a, const QVariant &b) {
            return ascending ? name(a) < name(b) : name(b) < name(a);
        };
    } else if (orderBy == u"birth_date") {
        // The dates are compared as text. An empty one is handled before the direction is looked
        // at: empty against "1990-01-01" answers false, the reverse answers true, and two empty
        // ones count as equal.
        before = [ascending, field](const QVariant &a, const QVariant &b) {
            const QString left = field(a, u"birthdate"_s).toString();
            const QString right = field(b, u"birthdate"_s).toString();
            if (left.isEmpty() || right.isEmpty())
                return !left.isEmpty() && right.isEmpty();
            return ascending ? left < right : right < left;
        };
    } else {
        // An unknown or absent order leaves the rows in the site's order.
        return;
    }
    // A stable sort is what keeps ties in the site's order.
    std::stable_sort(members.begin(), members.end(), before);
}

} // namespace

SampleSiteCommunity::SampleSiteCommunity(SampleSite &site, SampleSiteInbox &inbox)
    : _site(site)
    , _inbox(inbox)
{
}

SampleSite::Member *SampleSiteCommunity::member(int id)
{
    return _site.member(id);
}

// Ignores case and returns the first match, or null. The pointer leads into the site's own member
// list, so changes made through it are real, and it must not be kept across an insertion into or
// removal from that list.
SampleSite::Member *SampleSiteCommunity::memberNamed(const QString &username)
{
    for (SampleSite::Member &candidate : _site.members) {
        if (candidate.username.compare(username, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

// The counts come from a function that can be set from outside; while it is unset, the row simply
// goes without them.
void SampleSiteCommunity::addActivityCounts(OrderedJsonObject &json, int memberId) const
{
    if (!activityCounts)
        return;
    const OrderedJsonObject counts = activityCounts(memberId);
    for (const auto &[key, value] : counts.members())
        json.insert(key, value);
}

// Builds the profile that others may see: the full member record without the private keys, then
// the registration date, activity counts, last login and online flag. The block flags need a
// viewer; with a null one they are left out, not sent as false.
OrderedJsonObject SampleSiteCommunity::publicMemberJson(const SampleSite::Member &member,
                                                        const SampleSite::Member *viewer) const
{
    // This is a list of exclusions, so a field newly added to memberJson() shows up in public
    // profiles unless its key is added here. The ads_free_until that memberJson() puts in is
    // removed again by this list.
    static const QStringList privateKeys {
        u"user_email"_s,        u"language"_s,       u"start_day_week"_s, u"title_display_preference"_s,
        u"marketing_consent"_s, u"ads_free_until"_s, u"video_paths"_s,    u"music_paths"_s};
    OrderedJsonObject json;
    const OrderedJsonObject full = memberJson(member);
    for (const auto &[key, value] : full.members()) {
        if (!privateKeys.contains(key))
            json.insert(key, value);
    }
    // Every sample member joined on a day of its own and was last seen today.
    json.insert(u"user_registered"_s, registeredOn(member));
    addActivityCounts(json, member.id);
    json.insert(u"reelmonde_last_login"_s, QString(now().toString(u"yyyy-MM-dd"_s) + u" 08:15:00"_s));
    json.insert(u"is_online"_s, isOnline(member));
    if (viewer) {
        json.insert(u"i_blocked_them"_s, blocks.contains({viewer->id, member.id}));
        json.insert(u"they_blocked_me"_s, blocks.contains({member.id, viewer->id}));
    }
    return json;
}

// Lists the other members as soulmates of forUserId, or of the viewer when that is 0 or less.
// Everything comes as one page, and a member who is not eligible gets an empty list with
// "eligible" false instead of an error.
ScriptedResponse SampleSiteCommunity::soulmatesPage(int forUserId, int viewerId)
{
    const int memberId = forUserId > 0 ? forUserId : viewerId;
    // An id without a member leaves this null and counts as not eligible. For a known member the
    // code decides by ticketsTotal, with 1000 as the lowest value that passes; the min_ratings in
    // the answer is a fixed number.
    const SampleSite::Member *owner = member(memberId);
    // Members with fewer than 100 ratings have no soulmates yet: the site says they are not eligible.
    const bool eligible = owner && owner->ticketsTotal >= 1000;
    QVariantList users;
    if (eligible) {
        int rank = 0;
        // The member themselves is skipped, and so is anyone with a block between the two in
        // either direction.
        for (const SampleSite::Member &candidate : _site.members) {
            if (candidate.id == memberId || blocks.contains({memberId, candidate.id})
                || blocks.contains({candidate.id, memberId}))
                continue;
            // The block flags in the row are those of the viewer, who can be someone other than
            // the member whose soulmates are listed.
            OrderedJsonObject json = publicMemberJson(candidate, member(viewerId));
            // A fixed affinity per pair: 87.5 % with 42 ratings in common, then whole percentages.
            json.insert(u"soulmate_affinity"_s, rank == 0 ? 87.5 : 90.0 - 7.0 * rank);
            // The first row has 87.5 and 42, the second 90 - 7 = 83 and 37, the third 76 and 32.
            json.insert(u"soulmate_common_count"_s, 42 - 5 * rank);
            users.append(SampleSite::object(json));
            // Counts only the rows that were listed, so a skipped member leaves no gap in the
            // figures.
            ++rank;
        }
    }
    return ScriptedResponse::json(
        200,
        OrderedJsonObject {
            {u"users"_s, users},
            {u"pagination"_s,
             SampleSite::object({{u"total"_s, int(users.size())},
                                 {u"per_page"_s, 128},
                                 {u"current_page"_s, 1},
                                 {u"total_pages"_s, 1}})},
            {u"soulmates_meta"_s,
             SampleSite::object({{u"eligible"_s, eligible}, {u"min_ratings"_s, 100}, {u"min_common"_s, 20}})}});
}

// Adds the end of the ad-free time, which is kept here by member id and not in the member record.
// A member without an entry gets an invalid date and therefore no key. The value is in seconds
// since the epoch, and an end that has already passed is still sent.
OrderedJsonObject SampleSiteCommunity::memberJson(const SampleSite::Member &member) const
{
    OrderedJsonObject json = SampleSite::memberJson(member);
    if (const QDateTime until = adsFreeUntil.value(member.id); until.isValid())
        json.insert(u"ads_free_until"_s, until.toSecsSinceEpoch());
    return json;
}

// The site recognises the request's member but returns a const pointer; the second lookup by id
// gives one that handlers can change tickets through. Null means that nobody is signed in.
SampleSite::Member *SampleSiteCommunity::signedIn(const RecordedRequest &request)
{
    const SampleSite::Member *known = _site.memberFor(request);
    return known ? member(known->id) : nullptr;
}

// Only writes the ledger row; callers adjust the balance themselves beforehand. creds is signed,
// negative for tickets spent. Rows are appended with a rising id, and the ticket log depends on
// that order to show the newest first.
void SampleSiteCommunity::record(const QString &ref, int userId, double creds, int counterpartyId,
                                 const QString &direction)
{
    ledger.append({_nextLedgerRow++, ref, userId, creds, now().toSecsSinceEpoch(), counterpartyId, direction});
}

// The names are looked up when the row is read, and stay empty if the id no longer has a member.
// Only rows with a direction, which are the two sides of a transfer, get the "transfer" part.
OrderedJsonObject SampleSiteCommunity::ledgerRowJson(const LedgerRow &row) const
{
    const SampleSite::Member *owner = _site.member(row.userId);
    OrderedJsonObject json {{u"id"_s, row.id},
                            {u"ref"_s, row.ref},
                            {u"user_id"_s, row.userId},
                            {u"user_login"_s, owner ? owner->username : QString()},
                            {u"user_display_name"_s, owner ? owner->displayName : QString()},
                            {u"creds"_s, row.creds},
                            {u"time"_s, row.time}};
    if (!row.direction.isEmpty()) {
        const SampleSite::Member *other = _site.member(row.counterpartyId);
        json.insert(u"transfer"_s,
                    SampleSite::object({{u"direction"_s, row.direction},
                                        {u"counterparty_user_id"_s, row.counterpartyId},
                                        {u"counterparty_login"_s, other ? other->username : QString()},
                                        {u"counterparty_display_name"_s, other ? other->displayName : QString()}}));
    }
    return json;
}

// The handlers keep a pointer to this object, so it has to stay alive for as long as the site
// takes requests.
void SampleSiteCommunity::install(SiteDouble &site)
{
    installMembers(site);
    installTickets(site);
    installPurchases(site);
}

void SampleSiteCommunity::installMembers(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/users"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QString search = request.queryValue(u"search"_s).toLower();
        const QString scope = request.queryValue(u"user_scope"_s);
        // Leaves before the filters below, so search, country, order and paging have no effect on
        // soulmates.
        if (scope == u"soulmates"_s)
            return soulmatesPage(request.queryValue(u"for_user_id"_s).toInt(), viewer->id);
        const QString country = request.queryValue(u"country"_s);
        const QString rankSlug = request.queryValue(u"rank_slug"_s);
        const bool onlineOnly = request.queryValue(u"online_only"_s) == u"1"_s;
        // A missing or unreadable number reads as 0 and is raised to 1, which also keeps the page
        // count below from dividing by zero. A request without per_page therefore gets one member
        // per page.
        const int perPage = qMax(1, request.queryValue(u"per_page"_s).toInt());
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        QVariantList matching;
        for (const SampleSite::Member &candidate : _site.members) {
            // With viewer 1 and candidate 5, out is {1, 5} and in is {5, 1}: "following" needs out
            // among the follows, "followers" needs in.
            const std::pair<int, int> out {viewer->id, candidate.id};
            const std::pair<int, int> in {candidate.id, viewer->id};
            // An empty or unknown scope matches none of these tests and so keeps everybody, the
            // viewer included.
            if ((scope == u"following" && !follows.contains(out)) || (scope == u"followers" && !follows.contains(in))
                || (scope == u"blocked" && !blocks.contains(out)) || (scope == u"blocked_by" && !blocks.contains(in)))
                continue;
            // The term was lowered above, so both names are lowered here too; a match anywhere in
            // either one is enough.
            if (!search.isEmpty() && !candidate.username.toLower().contains(search)
                && !candidate.displayName.toLower().contains(search))
                continue;
            if (!country.isEmpty() && candidate.country != country)
                continue;
            if (request.queryValue(u"authors_only"_s) == u"1"_s && candidate.authoredPostCount < 1)
                continue;
            if (!rankSlug.isEmpty() && candidate.rankSlug != rankSlug)
                continue;
            if (onlineOnly && !isOnline(candidate))
                continue;
            OrderedJsonObject json = memberJson(candidate);
            json.insert(u"user_registered"_s, registeredOn(candidate));
            addActivityCounts(json, candidate.id);
            json.insert(u"is_online"_s, isOnline(candidate));
            matching.append(SampleSite::object(json));
        }
        // Sorting has to come before the cut into pages, or each page would only be ordered within
        // itself.
        sortDirectory(matching, request.queryValue(u"orderby"_s), request.queryValue(u"order"_s));
        // Pages count from 1: page 3 with 20 per page starts at index 40. A page beyond the end is
        // empty. The multiplication is done in qsizetype so that large parameters do not overflow
        // an int.
        const QVariantList users = matching.mid(qsizetype(page - 1) * perPage, perPage);
        // Counts all matches, not just this page's. The page count rounds up, so 45 matches at 20
        // per page make 3 pages, and no matches make 0.
        const int total = int(matching.size());
        return ScriptedResponse::json(
            200,
            OrderedJsonObject {{u"users"_s, users},
                               {u"pagination"_s,
                                SampleSite::object({{u"total"_s, total},
                                                    {u"per_page"_s, perPage},
                                                    {u"current_page"_s, page},
                                                    {u"total_pages"_s, (total + perPage - 1) / perPage}})}});
    });

    site.route("GET", SiteDouble::apiPath(u"/community/online-users"), [this](const RecordedRequest &request) {
        if (!signedIn(request))
            return SampleSite::notSignedIn();
        QVariantList users;
        for (const SampleSite::Member &candidate : _site.members)
            users.append(SampleSite::object(memberJson(candidate)));
        return SampleSite::ok({{u"data"_s, users}, {u"total"_s, int(users.size())}, {u"minutes"_s, 10}});
    });

    // A public endpoint: the private fields stay out, and the viewer learns the block flags between them.
    const auto publicProfile = [this](const RecordedRequest &request, const SampleSite::Member *found) {
        if (!found)
            return ScriptedResponse::error(404, "rest_not_found", "User not found");
        // Signing in is optional here: signedIn() may return null, and the profile then goes out
        // without the block flags.
        return SampleSite::ok({{u"user"_s, SampleSite::object(publicMemberJson(*found, signedIn(request)))}});
    };
    site.routePattern("GET", SiteDouble::apiPath(u"/user/public/{}"),
                      [this, publicProfile](const RecordedRequest &request) {
                          // The double hands routes the decoded path: the segment is the name as the member wrote it.
                          return publicProfile(request, memberNamed(request.path.section(u'/', -1)));
                      });
    site.routePattern("GET", SiteDouble::apiPath(u"/user/public-id/{}"),
                      [this, publicProfile](const RecordedRequest &request) {
                          return publicProfile(request, member(lastSegmentNumber(request)));
                      });

    site.routePattern("POST", SiteDouble::apiPath(u"/follow/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const SampleSite::Member *target = member(lastSegmentNumber(request));
        if (!target)
            return ScriptedResponse::error(404, "rest_not_found", "User not found");
        if (target->id == viewer->id)
            return ScriptedResponse::error(400, "rest_invalid_param", "You cannot follow yourself");
        // The other member's block is tested first, so when both have blocked each other the
        // answer is "blocked".
        if (blocks.contains({target->id, viewer->id}))
            return ScriptedResponse::error(409, "blocked", "They blocked you");
        if (blocks.contains({viewer->id, target->id}))
            return ScriptedResponse::error(409, "you_blocked_them", "You blocked them");
        // Following twice succeeds, but the second time changes nothing and sends no second
        // notice.
        const bool already = follows.contains({viewer->id, target->id});
        if (!already) {
            follows.insert({viewer->id, target->id});
            _inbox.notify(target->id, u"New follower"_s, viewer->displayName + u" started following you"_s);
        }
        return SampleSite::ok({{u"already_following"_s, already}});
    });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/follow/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // Removing a follow that does not exist is also a success, so the call can be repeated.
        follows.remove({viewer->id, lastSegmentNumber(request)});
        return SampleSite::ok();
    });
    site.routePattern("POST", SiteDouble::apiPath(u"/block/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int target = lastSegmentNumber(request);
        if (!member(target) || target == viewer->id)
            return ScriptedResponse::error(400, "rest_invalid_param", "Invalid member");
        blocks.insert({viewer->id, target});
        // A block ends the follows in both directions. Lifting it later does not bring them back,
        // because the DELETE route only removes the block pair.
        follows.remove({viewer->id, target});
        follows.remove({target, viewer->id});
        return SampleSite::ok();
    });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/block/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        blocks.remove({viewer->id, lastSegmentNumber(request)});
        return SampleSite::ok();
    });
    site.routePattern("GET", SiteDouble::apiPath(u"/is-following/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // The id is not checked against the members; an unknown one just gets false for both
        // answers.
        const int other = lastSegmentNumber(request);
        return SampleSite::ok({{u"is_following"_s, follows.contains({viewer->id, other})},
                               {u"follows_me"_s, follows.contains({other, viewer->id})}});
    });
    site.routePattern("GET", SiteDouble::apiPath(u"/is-blocked/{}"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int other = lastSegmentNumber(request);
        return SampleSite::ok({{u"i_blocked_them"_s, blocks.contains({viewer->id, other})},
                               {u"they_blocked_me"_s, blocks.contains({other, viewer->id})}});
    });
    // Anyone may read the follow counts, signed in or not. The two block counts are added only
    // when members ask about themselves.
    site.routePattern("GET", SiteDouble::apiPath(u"/follow-stats/{}"), [this](const RecordedRequest &request) {
        const int id = lastSegmentNumber(request);
        // Outgoing counts pairs that start with the id, incoming those that end with it. With
        // follows {1, 2}, {3, 2} and {2, 1}, member 2 has two followers and follows one.
        const auto count = [id](const QSet<std::pair<int, int>> &pairs, bool outgoing) {
            return int(std::count_if(pairs.cbegin(), pairs.cend(), [id, outgoing](const std::pair<int, int> &pair) {
                return (outgoing ? pair.first : pair.second) == id;
            }));
        };
        OrderedJsonObject body {{u"followers_count"_s, count(follows, false)},
                                {u"following_count"_s, count(follows, true)}};
        const SampleSite::Member *viewer = signedIn(request);
        if (viewer && viewer->id == id) {
            body.insert(u"blocked_count"_s, count(blocks, true));
            body.insert(u"blocked_by_count"_s, count(blocks, false));
        }
        return SampleSite::ok(body);
    });

    // Turns a list of ids into one page of member rows. It works with an offset and not with page
    // numbers, and the limit is held between 1 and 100, so a missing limit gives a single row.
    const auto pagedList = [this](const RecordedRequest &request, const QList<int> &ids) {
        const int offset = qMax(0, request.queryValue(u"offset"_s).toInt());
        const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
        QVariantList users;
        for (qsizetype i = offset; i < ids.size() && users.size() < limit; ++i) {
            // An id without a member is passed over, though "total" still counts it.
            if (const SampleSite::Member *found = member(ids.at(i))) {
                // The rows of these lists name the member by "user_id" and date the follow or block.
                OrderedJsonObject row = memberJson(*found);
                row.insert(u"user_id"_s, found->id);
                // The date depends only on the id, not on when the follow or block was made: id 4
                // gives 2026-01-05 plus 12 days, 2026-01-17.
                row.insert(
                    u"created_at"_s,
                    QString(QDate(2026, 1, 5).addDays(found->id * 3).toString(u"yyyy-MM-dd"_s) + u" 18:20:00"_s));
                users.append(SampleSite::object(row));
            }
        }
        // With 5 ids, offset 2 and limit 2 the page ends at 4, which is below 5, so has_more is
        // true; at offset 4 one row remains and it turns false.
        return SampleSite::ok({{u"users"_s, users},
                               {u"total"_s, int(ids.size())},
                               {u"limit"_s, limit},
                               {u"offset"_s, offset},
                               {u"has_more"_s, offset + users.size() < ids.size()}});
    };
    // Collects the other side of the pairs that have id on the chosen side: outgoing gives whom
    // the member follows or blocks, incoming gives who follows or blocks the member.
    const auto related = [](const QSet<std::pair<int, int>> &pairs, int id, bool outgoing) {
        QList<int> ids;
        for (const auto &[from, to] : pairs) {
            if ((outgoing ? from : to) == id)
                ids.append(outgoing ? to : from);
        }
        // A hash set has no dependable order. Without the sort, rows could repeat or go missing
        // between two pages.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The two helpers are captured by value because they are locals of this method and the route
    // runs long after it has returned.
    site.routePattern("GET", SiteDouble::apiPath(u"/following/{}"), [=, this](const RecordedRequest &request) {
        return pagedList(request, related(follows, lastSegmentNumber(request), true));
    });
    site.routePattern("GET", SiteDouble::apiPath(u"/followers/{}"), [=, this](const RecordedRequest &request) {
        return pagedList(request, related(follows, lastSegmentNumber(request), false));
    });
    site.route("GET", SiteDouble::apiPath(u"/blocked-users"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        return viewer ? pagedList(request, related(blocks, viewer->id, true)) : SampleSite::notSignedIn();
    });
    site.route("GET", SiteDouble::apiPath(u"/blocked-by-users"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        return viewer ? pagedList(request, related(blocks, viewer->id, false)) : SampleSite::notSignedIn();
    });

    site.route("GET", SiteDouble::apiPath(u"/leaderboard"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QString metric = request.queryValue(u"metric"_s);
        // An unknown metric gives everyone 0, and the stable sort then leaves the site's order as
        // the ranking. Holding metric by reference is fine since this helper is used only within
        // the request.
        const auto valueOf = [&metric](const SampleSite::Member &candidate) {
            if (metric == u"tickets_total")
                return candidate.ticketsTotal;
            if (metric == u"tickets_current")
                return candidate.ticketsCurrent;
            return 0;
        };
        // Sorts a copy. Sorting the site's list itself would change the order that other routes
        // answer in and put other members behind pointers such as viewer.
        QList<SampleSite::Member> ranked = _site.members;
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&valueOf](const auto &a, const auto &b) { return valueOf(a) > valueOf(b); });
        QVariantList entries;
        QVariant viewerEntry;
        // Ranks are plain positions from 1, so members with equal values still get different
        // ranks.
        for (qsizetype i = 0; i < ranked.size(); ++i) {
            const OrderedJsonObject row {{u"rank"_s, int(i + 1)},
                                         {u"value"_s, valueOf(ranked.at(i))},
                                         {u"user"_s, SampleSite::object(memberJson(ranked.at(i)))}};
            entries.append(SampleSite::object(row));
            if (ranked.at(i).id == viewer->id)
                viewerEntry = SampleSite::object(row);
        }
        // Only echoed back; the ranking is the same for every period.
        const QString period = request.queryValue(u"period"_s);
        return SampleSite::ok({{u"metric"_s, metric},
                               {u"period"_s, period},
                               {u"entries"_s, entries},
                               {u"viewer_entry"_s, viewerEntry},
                               {u"pagination"_s,
                                SampleSite::object({{u"total"_s, int(ranked.size())},
                                                    {u"current_page"_s, 1},
                                                    {u"per_page"_s, 50},
                                                    {u"total_pages"_s, 1}})}});
    });

    // The id stands before the last segment here, hence userIdInPath(). No sign-in is needed.
    site.routePattern("GET", SiteDouble::apiPath(u"/user/{}/badges"), [this](const RecordedRequest &request) {
        const SampleSite::Member *owner = member(userIdInPath(request));
        if (!owner)
            return ScriptedResponse::error(404, "reelmonde_invalid_target_user", "User not found");
        // Every ledger row of the member counts as a visit, whatever its reference.
        const int visits = int(std::count_if(ledger.cbegin(), ledger.cend(),
                                             [owner](const LedgerRow &row) { return row.userId == owner->id; }));
        // The minimums have to rise, since the loop keeps the last unlocked index as the level.
        // With 12 rows the first two tiers are unlocked, the level is 1 and the next minimum is
        // 50; with none the level is -1 and the next minimum is 1.
        const QList<std::pair<QString, int>> tiers = {{u"bronce"_s, 1}, {u"plata"_s, 10}, {u"oro"_s, 50}};
        QVariantList tierList;
        int level = -1;
        for (qsizetype i = 0; i < tiers.size(); ++i) {
            const bool unlocked = visits >= tiers.at(i).second;
            if (unlocked)
                level = int(i);
            tierList.append(SampleSite::object({{u"level"_s, int(i)},
                                                {u"metal"_s, tiers.at(i).first},
                                                {u"unlocked"_s, unlocked},
                                                {u"min"_s, tiers.at(i).second},
                                                {u"reward"_s, 5}}));
        }
        // Null once the top tier is reached, as there is no further minimum.
        const QVariant nextMin = level + 1 < tiers.size() ? QVariant(tiers.at(level + 1).second) : QVariant();
        return SampleSite::ok({{u"badges"_s,
                                QVariantList {SampleSite::object({{u"category"_s, u"visitante"_s},
                                                                  {u"count"_s, visits},
                                                                  {u"level"_s, level},
                                                                  {u"next_min"_s, nextMin},
                                                                  {u"progress"_s, 0.0},
                                                                  {u"tiers"_s, tierList}})}
                                    + SampleSiteBadges::categories()}});
    });
}

// Adds the ticket log, the daily wheel and the transfers between members. The wheel and the
// transfers both change balances and leave ledger rows, which the log then shows.
void SampleSiteCommunity::installTickets(SiteDouble &site)
{
    site.route("GET", SiteDouble::apiPath(u"/mycred/ticket-log"), [this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // The viewer's own log is the default; a user_id in the query selects another member's.
        int target = viewer->id;
        if (request.hasQueryKey(u"user_id"_s)) {
            target = request.queryValue(u"user_id"_s).toInt();
            if (!member(target))
                return ScriptedResponse::error(404, "reelmonde_invalid_target_user", "User not found");
        }
        // Skipping empty parts makes an absent or empty refs an empty list, which means no filter.
        // Otherwise it would hold one empty string and hide the rows that have a reference.
        const QStringList refs = request.queryValue(u"refs"_s).split(u',', Qt::SkipEmptyParts);
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        QVariantList rows;
        // Read backwards, because record() appends: the newest row comes first.
        for (auto it = ledger.crbegin(); it != ledger.crend(); ++it) {
            if (it->userId == target && (refs.isEmpty() || refs.contains(it->ref)))
                rows.append(SampleSite::object(ledgerRowJson(*it)));
        }
        // Taken before the cut, so it covers all matching rows. Unlike in the member directory, an
        // empty log still reports one page.
        const int total = int(rows.size());
        return SampleSite::ok({{u"items"_s, rows.mid(qsizetype(page - 1) * perPage, perPage)},
                               {u"meta"_s, SampleSite::object({{u"target_user_id"_s, target}})},
                               {u"pagination"_s,
                                SampleSite::object({{u"total"_s, total},
                                                    {u"per_page"_s, perPage},
                                                    {u"current_page"_s, page},
                                                    {u"total_pages"_s, qMax(1, (total + perPage - 1) / perPage)}})}});
    });

    // A 0 in the wheel stands for the retry segment. The values 5, 0 become {"tickets": 5} and
    // {"retry": true}, in the wheel's order, so that segment_index points at the right one.
    const auto wheelJson = [](const QList<int> &values) {
        QVariantList segments;
        for (const int tickets : values)
            segments.append(tickets == 0 ? QVariant::fromValue(OrderedJsonObject {{u"retry"_s, true}})
                                         : QVariant::fromValue(OrderedJsonObject {{u"tickets"_s, tickets}}));
        return segments;
    };
    site.route("GET", SiteDouble::apiPath(u"/roulette/status"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // A member who has not spun has no stored day, and the null date never equals today. The
        // day comes from now(), so a test that moves the clock also opens the next spin.
        const bool spun = lastSpinDay.value(viewer->id) == now().date();
        return SampleSite::ok({{u"segments"_s, wheelJson(wheel)},
                               {u"ticket_balance"_s, viewer->ticketsCurrent},
                               {u"can_spin"_s, !spun},
                               {u"already_spun"_s, spun}});
    });
    site.route("POST", SiteDouble::apiPath(u"/roulette/spin"), [=, this](const RecordedRequest &request) {
        SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QDate today = now().date();
        if (lastSpinDay.value(viewer->id) == today)
            return ScriptedResponse::error(409, "roulette_already_spun", "Already spun today");
        // spinWheel has three states. Unset, the usual wheel is spun and sent along; filled, its
        // own values are spun and sent; set but empty, the usual wheel is spun and the answer
        // leaves out "segments".
        const QList<int> spun = spinWheel && !spinWheel->isEmpty() ? *spinWheel : wheel;
        // pickSegment gets the number of segments and returns the index, which lets a test fix the
        // result. Otherwise the index is random, from 0 up to one less than that number.
        const int index
            = pickSegment ? pickSegment(int(spun.size())) : int(QRandomGenerator::global()->bounded(int(spun.size())));
        // An index outside the wheel gives 0 here and so acts as a retry.
        const int tickets = spun.value(index);
        const bool retry = tickets == 0;
        // A retry segment grants another spin the same day.
        if (!retry) {
            lastSpinDay.insert(viewer->id, today);
            // A loss cannot push the balance below zero: with 3 tickets and a segment of -10 the
            // change is max(-10, -3) = -3. The ledger gets this limited amount. The lifetime total
            // grows with wins and is left alone by losses.
            const int delta = qMax(tickets, -viewer->ticketsCurrent);
            viewer->ticketsCurrent += delta;
            if (delta > 0)
                viewer->ticketsTotal += delta;
            record(u"reelmonde_roulette_spin"_s, viewer->id, delta);
        }
        OrderedJsonObject answer {{u"segment_index"_s, index},
                                  {u"is_retry"_s, retry},
                                  {u"ticket_delta"_s, retry ? 0 : tickets},
                                  {u"ticket_balance"_s, viewer->ticketsCurrent}};
        if (!spinWheel || !spinWheel->isEmpty())
            answer.insert(u"segments"_s, wheelJson(spun));
        // Another spin is open only after a retry, since any other result has just stored today's
        // date.
        answer.insert(u"can_spin"_s, retry);
        return SampleSite::ok(answer);
    });

    // Compares positions on the ladder: with transferRank "maestro" at 3, "profesional" at 2 is
    // refused and "titan" at 5 may send. A sender rank missing from the ladder counts as -1, below
    // them all.
    const auto mayTransfer = [this](const SampleSite::Member &sender) {
        return rankLadder.indexOf(sender.rankSlug) >= rankLadder.indexOf(transferRank);
    };
    site.route("GET", SiteDouble::apiPath(u"/tickets/transfer/status"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        // The flag joins the two conditions that the transfer route tests separately, so it is
        // false if either one would refuse.
        return SampleSite::ok({{u"can_transfer"_s, mayTransfer(*viewer) && !refuseTransfers},
                               {u"can_apply_to_historical"_s, viewer->rankSlug == u"titan"},
                               {u"ticket_balance"_s, viewer->ticketsCurrent},
                               {u"rank_slug"_s, viewer->rankSlug},
                               {u"required_rank_slug"_s, transferRank}});
    });
    site.route("POST", SiteDouble::apiPath(u"/tickets/transfer"), [=, this](const RecordedRequest &request) {
        SampleSite::Member *sender = signedIn(request);
        if (!sender)
            return SampleSite::notSignedIn();
        // The rank comes first and has its own answer naming the required rank; refuseTransfers
        // gives a different code with the same status.
        if (!mayTransfer(*sender))
            return ScriptedResponse::json(
                403,
                OrderedJsonObject {
                    {u"code"_s, u"reelmonde_rank_required"_s},
                    {u"message"_s, u"Rank required"_s},
                    {u"data"_s, SampleSite::object({{u"status"_s, 403}, {u"required_rank_slug"_s, transferRank}})}});
        if (refuseTransfers)
            return ScriptedResponse::error(403, "transfer_not_allowed", "Transfers are not allowed");
        // A body that is not a JSON object reads as an empty one, which leaves the recipient empty
        // and the amount 0.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        SampleSite::Member *recipient = memberNamed(body.value(u"recipient").toString().trimmed());
        const int amount = body.value(u"amount").toInt();
        if (!recipient)
            return ScriptedResponse::error(404, "recipient_not_found", "Recipient not found");
        if (recipient->id == sender->id)
            return ScriptedResponse::error(400, "transfer_to_self", "Cannot transfer to yourself");
        // Both 1 and 1000 are allowed. This test also stops negative amounts, which would pass the
        // balance test below and move tickets from the recipient to the sender.
        if (amount < 1 || amount > 1000)
            return ScriptedResponse::error(400, "transfer_limit", "Amount outside the limits");
        if (amount > sender->ticketsCurrent)
            return ScriptedResponse::error(400, "insufficient_balance", "Not enough tickets");
        // All refusals lie above this point, so a refused transfer has changed neither member.
        sender->ticketsCurrent -= amount;
        recipient->ticketsCurrent += amount;
        // The lifetime total, which the leaderboard and soulmate eligibility read, grows only on
        // request. The sender's total is not reduced.
        if (body.value(u"apply_to_historical").toBool())
            recipient->ticketsTotal += amount;
        // One row for each side, so that both members find the transfer in their own log: for 25
        // tickets the sender's says -25 and "sent", the recipient's 25 and "received".
        record(u"transfer"_s, sender->id, -amount, recipient->id, u"sent"_s);
        record(u"transfer"_s, recipient->id, amount, sender->id, u"received"_s);
        _inbox.notify(recipient->id, u"Tickets received"_s,
                      sender->displayName + u" sent you "_s + QString::number(amount) + u" tickets"_s);
        return SampleSite::ok({{u"amount"_s, amount},
                               {u"ticket_balance"_s, sender->ticketsCurrent},
                               {u"recipient_login"_s, recipient->username},
                               {u"recipient_display_name"_s, recipient->displayName}});
    });
}

void SampleSiteCommunity::installPurchases(SiteDouble &site)
{
    // Shared by the status and the purchase. It builds the member record when called, so calling
    // it after a purchase shows the new end of the ad-free time.
    const auto adsFreeReply = [this](const SampleSite::Member &viewer) {
        QVariantList planList;
        for (const Plan &plan : plans)
            planList.append(SampleSite::object({{u"id"_s, plan.id}, {u"cost"_s, plan.cost}, {u"days"_s, plan.days}}));
        return SampleSite::ok({{u"user"_s, SampleSite::object(memberJson(viewer))}, {u"plans"_s, planList}});
    };
    site.route("GET", SiteDouble::apiPath(u"/user/ads-free"), [=, this](const RecordedRequest &request) {
        const SampleSite::Member *viewer = signedIn(request);
        return viewer ? adsFreeReply(*viewer) : SampleSite::notSignedIn();
    });
    site.route("POST", SiteDouble::apiPath(u"/user/ads-free"), [=, this](const RecordedRequest &request) {
        SampleSite::Member *viewer = signedIn(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const QString planId = QJsonDocument::fromJson(request.body).object().value(u"plan").toString();
        const auto plan
            = std::find_if(plans.cbegin(), plans.cend(), [&planId](const Plan &p) { return p.id == planId; });
        if (plan == plans.cend())
            return ScriptedResponse::error(400, "ads_free_invalid_plan", "Unknown plan");
        // A balance equal to the cost is enough.
        if (viewer->ticketsCurrent < plan->cost)
            return ScriptedResponse::error(400, "ads_free_not_enough_tickets", "Not enough tickets");
        viewer->ticketsCurrent -= plan->cost;
        // Buying again extends time that is still running and otherwise starts from now. With a
        // plan of 30 days, 10 days left become 40, while time that ended 5 days ago gives 30 from
        // today.
        const QDateTime from = std::max(now(), adsFreeUntil.value(viewer->id, now()));
        adsFreeUntil.insert(viewer->id, from.addDays(plan->days));
        record(u"reelmonde_ads_free"_s, viewer->id, -plan->cost);
        return adsFreeReply(*viewer);
    });

    // The price list needs no sign-in. Dividing by 100.0 keeps the cents, so 499 becomes 4.99.
    site.route("GET", SiteDouble::apiPath(u"/stripe/tickets/packs"), [this](const RecordedRequest &) {
        QVariantList packList;
        for (const Pack &pack : packs)
            packList.append(SampleSite::object({{u"id"_s, pack.id},
                                                {u"tickets"_s, pack.tickets},
                                                {u"amount_cents"_s, pack.amountCents},
                                                {u"amount_eur"_s, pack.amountCents / 100.0},
                                                {u"currency"_s, u"eur"_s},
                                                {u"label"_s, QString(QString::number(pack.tickets) + u" tickets"_s)}}));
        return SampleSite::ok({{u"packs"_s, packList}});
    });
    // The site is held by reference because its origin is asked for when a request arrives, not
    // when the route is added.
    site.route("POST", SiteDouble::apiPath(u"/stripe/tickets/checkout-session"),
               [&site, this](const RecordedRequest &request) {
                   const SampleSite::Member *viewer = signedIn(request);
                   if (!viewer)
                       return SampleSite::notSignedIn();
                   const QString packId = QJsonDocument::fromJson(request.body).object().value(u"pack_id").toString();
                   if (std::none_of(packs.cbegin(), packs.cend(), [&packId](const Pack &p) { return p.id == packId; }))
                       return ScriptedResponse::error(400, "rest_invalid_param", "Unknown pack");
                   // The counter gives every session its own name. The name is both the key in
                   // checkouts and the last segment of the address that SampleSiteCheckout serves.
                   const QString session = u"cs_sample_"_s + QString::number(_nextCheckout++);
                   // Keeps who buys and what; no tickets move until payCheckout().
                   checkouts.insert(session, {viewer->id, packId});
                   return SampleSite::ok({{u"url"_s, QString(site.origin().toString() + u"/checkout/"_s + session)}});
               });
}

// Credits the buyer once. It returns false only for an unknown session; one already paid or
// cancelled returns true and gives no tickets, so calling it again does no harm.
bool SampleSiteCommunity::payCheckout(const QString &session)
{
    auto checkout = checkouts.find(session);
    if (checkout == checkouts.end())
        return false;
    if (checkout->state != u"open")
        return true;
    checkout->state = u"paid"_s;
    // The pack is looked up again at payment, so the ticket count is the one in packs now. If the
    // pack or the buyer is gone, the session still ends as paid, but without a credit or a ledger
    // row.
    const auto pack
        = std::find_if(packs.cbegin(), packs.cend(), [&checkout](const Pack &p) { return p.id == checkout->packId; });
    if (SampleSite::Member *buyer = member(checkout->userId); buyer && pack != packs.cend()) {
        // Bought tickets count towards the lifetime total as well as the balance.
        buyer->ticketsCurrent += pack->tickets;
        buyer->ticketsTotal += pack->tickets;
        record(u"reelmonde_ticket_purchase"_s, buyer->id, pack->tickets);
    }
    return true;
}

// Only an open session becomes cancelled. A paid one stays paid and its tickets stay with the
// buyer, yet the result is true, because false is kept for unknown sessions.
bool SampleSiteCommunity::cancelCheckout(const QString &session)
{
    auto checkout = checkouts.find(session);
    if (checkout == checkouts.end())
        return false;
    if (checkout->state == u"open")
        checkout->state = u"cancelled"_s;
    return true;
}
