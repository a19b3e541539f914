/*
 * Builds a repeatable ledger of ticket movements and serves it, filtered and paged, to members of
 * the titan rank. Seeding fills the row list once from a clock; each request then merges those
 * rows with the community's live ledger, sorts them newest first, filters them and turns the
 * matches into JSON. Members and follows are shared with the site and the community, so seeding
 * also changes what those two hold. A row's unset fields decide which detail objects its JSON
 * leaves out.
 */
#include "doubles/site/sample_site_ticket_log.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site_double.h"

#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The seeded ledger's kinds of movement, in the order they repeat.
enum class Kind {
    // The seed casts i % kindCount to this type, so the values must stay contiguous from 0. Visit2
    // and Roulette2 only make those two movements come up twice in a cycle.
    Visit,
    Roulette,
    Rating,
    Like,
    Comment,
    Online,
    Visit2,
    Download,
    Badge,
    Transfer,
    Dislike,
    Roulette2,
    LinkClick,
    Purchase,
    AdsFree,
    Avatar
};
// Must equal the number of enumerators above: a smaller count would never produce the last kinds,
// a larger one would produce values no case handles.
constexpr int kindCount = 16;

const QList<int> wheel = {10, -2, 2, 5, -3, -1, 1};
const QStringList metals = {u"bronce"_s, u"plata"_s, u"oro"_s, u"platino"_s, u"diamante"_s};
const QStringList categories = {u"visitante"_s, u"valorador"_s, u"comentador"_s, u"aportador"_s};

} // namespace

SampleSiteTicketLog::SampleSiteTicketLog(SampleSite &site, SampleSiteCommunity &community)
    : _site(site)
    , _community(community)
{
}

// Meant to run once per object: a second call would add the titan again and repeat the row ids
// from 1000. A test that wants its own clock must set `now` before the call, since it is read here
// a single time.
void SampleSiteTicketLog::seedTitan()
{
    SampleSite::Member titan {
        titanId,   titanUsername.toString(), u"cinemaven@example.org"_s, u"Cine Maven"_s, u"en"_s, u"IE"_s, 3150, 24800,
        u"titan"_s};
    titan.authoredPostCount = 22;
    // Before the last sample member: a new member's id follows the last member's.
    _site.members.insert(qMax(qsizetype(0), _site.members.size() - 1), titan);
    // The titan follows Movie Goer, so the "following" scope has rows of another member.
    _community.follows.insert({titanId, 2});

    // Entries with titles as the site writes them: one with an entity, one with markup that must stay text.
    struct Linked
    {
        int id;
        QString title;
    };
    const QList<Linked> linked {{101, u"El esp&#237;ritu de la colmena"_s},
                                {102, u"Cl&#233;o de 5 &#224; 7"_s},
                                {103, u"Twin Peaks"_s},
                                {104, u"La jet&#233;e &amp; &lt;i&gt;Sans soleil&lt;/i&gt;"_s}};
    const QDateTime end = now();
    int nextId = 1000;
    // 120 rows, one every 30 hours, oldest first: five months back from now.
    for (int i = 119; i >= 0; --i) {
        Row row;
        row.id = nextId++;
        row.userId = titanId;
        // The oldest row (i = 119) lies 3570 hours, almost 149 days, before the end; the newest (i
        // = 0) lies ten minutes before it, so no seeded row is in the future.
        row.time = end.addSecs(-qint64(i) * 30 * 3600 - 600).toSecsSinceEpoch();
        // Four entries divide the cycle of sixteen kinds evenly, so a kind meets the same entry
        // each time: Rating, at position 2, is always about entry 103. Adding or removing an entry
        // changes these pairings.
        const Linked &entry = linked.at(i % linked.size());
        // Since i counts down, the first row made is Kind(119 % 16 = 7), a Download, and the last
        // is a Visit. Read newest first, the titan's rows follow the order of the enum.
        switch (Kind(i % kindCount)) {
        case Kind::Visit:
        case Kind::Visit2:
            row.ref = u"site_visit"_s;
            row.creds = 1;
            break;
        case Kind::Roulette:
        case Kind::Roulette2:
            row.ref = u"reelmonde_roulette_spin"_s;
            // Seven wheel values against a cycle of sixteen vary the prize from spin to spin: i =
            // 1 gives -2, i = 17 gives 5.
            row.creds = wheel.at(i % wheel.size());
            break;
        case Kind::Rating:
            row.ref = u"reelmonde_rating_new"_s;
            row.creds = 2;
            row.entryId = entry.id;
            row.postTitle = entry.title;
            row.ratingKind = u"rating"_s;
            // Runs from 5.5 to 9.5 in half points; i = 2 gives 6.5.
            row.ratingValue = 5.5 + (i % 9) * 0.5;
            break;
        case Kind::Like:
            row.ref = u"reelmonde_comment_like_vp"_s;
            row.creds = 1;
            row.entryId = entry.id;
            row.postTitle = entry.title;
            row.voterId = 1 + i % 3;
            break;
        case Kind::Dislike:
            // No entry is set here, so this row's JSON has a "comment_vote" but no "link", unlike
            // a like.
            row.ref = u"reelmonde_comment_dislike_vp"_s;
            row.creds = -1;
            row.voterId = 1 + i % 3;
            break;
        case Kind::Comment:
            row.ref = u"approved_comment"_s;
            row.creds = 3;
            row.entryId = entry.id;
            row.postTitle = entry.title;
            break;
        case Kind::Online:
            row.ref = u"reelmonde_content_redeem_online"_s;
            row.creds = -15;
            row.entryId = entry.id;
            row.postTitle = entry.title;
            row.contentLabel = u"1080p · Online"_s;
            break;
        case Kind::Download:
            row.ref = u"reelmonde_content_redeem_download"_s;
            row.creds = -25;
            row.entryId = entry.id;
            row.postTitle = entry.title;
            row.contentLabel = u"720p · Download"_s;
            break;
        case Kind::Badge:
            row.ref = (i / kindCount) % 2 ? u"reelmonde_badge_reward"_s : u"badge_reward"_s;
            row.creds = 50;
            row.badgeCategory = categories.at((i / kindCount) % categories.size());
            row.badgeMetal = metals.at((i / kindCount) % metals.size());
            // Level 0 is a real value, which is why the field is optional: the first badge (i = 8)
            // is "bronce" at level 0, and rowJson() still writes that level.
            row.badgeLevel = (i / kindCount) % metals.size();
            break;
        case Kind::Transfer:
            row.ref = u"transfer"_s;
            row.direction = (i / kindCount) % 2 ? u"sent"_s : u"received"_s;
            // The sign must agree with the direction: i = 9 receives 40 from member 1, i = 25
            // sends 40 to member 2.
            row.creds = row.direction == u"sent" ? -40 : 40;
            row.counterpartyId = 1 + (i / kindCount) % 3;
            break;
        case Kind::LinkClick:
            row.ref = u"link_click"_s;
            row.creds = 0.5;
            // The title stays empty, so the "link" object names the entry by id alone.
            row.entryId = entry.id;
            break;
        case Kind::Purchase:
            row.ref = u"reelmonde_ticket_purchase"_s;
            row.creds = 500;
            // A purchase names no entry even when the site sends one.
            row.entryId = entry.id;
            break;
        case Kind::AdsFree:
            row.ref = u"reelmonde_ads_free"_s;
            row.creds = -300;
            break;
        case Kind::Avatar:
            row.ref = u"reelmonde_profile_avatar"_s;
            row.creds = -100;
            break;
        }
        rows.append(row);
    }
    // A few rows of the other members, so that the community's ledger names several.
    for (int member = 1; member <= 3; ++member) {
        for (int day = 0; day < 4; ++day) {
            Row row;
            row.id = nextId++;
            row.userId = member;
            row.ref = day % 2 ? u"reelmonde_roulette_spin"_s : u"site_visit"_s;
            row.creds = day % 2 ? 2 : 1;
            // Member 1 gets rows 1, 10, 19 and 28 days back, and the other two members one and two
            // days earlier. These rows have higher ids than the titan's but mostly older times, so
            // ids don't follow time.
            row.time = end.addDays(-(day * 9 + member)).toSecsSinceEpoch();
            rows.append(row);
        }
    }
    // Puts the late additions in their place, as `rows` is kept oldest first.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.time < b.time; });
}

OrderedJsonObject SampleSiteTicketLog::rowJson(const Row &row) const
{
    const SampleSite::Member *owner = _community.member(row.userId);
    // An owner who is no longer found yields empty names, and the row is still sent.
    OrderedJsonObject json {{u"id"_s, row.id},
                            {u"ref"_s, row.ref},
                            {u"user_id"_s, row.userId},
                            {u"user_login"_s, owner ? owner->username : QString()},
                            {u"user_display_name"_s, owner ? owner->displayName : QString()},
                            {u"user_avatar_url"_s, owner ? owner->avatarUrl : QString()},
                            {u"creds"_s, row.creds},
                            {u"time"_s, row.time}};
    // From here on, each detail object is added only if its marker field differs from the default
    // (0 or an empty string). A site visit sets none of them and ends with the common fields
    // alone.
    if (row.entryId > 0) {
        json.insert(u"link"_s,
                    SampleSite::object({{u"library_entry_id"_s, row.entryId},
                                        {u"post_title"_s, row.postTitle},
                                        {u"content_label"_s, row.contentLabel}}));
    }
    if (!row.direction.isEmpty()) {
        const SampleSite::Member *other = _community.member(row.counterpartyId);
        json.insert(u"transfer"_s,
                    SampleSite::object({{u"direction"_s, row.direction},
                                        {u"counterparty_user_id"_s, row.counterpartyId},
                                        {u"counterparty_login"_s, other ? other->username : QString()},
                                        {u"counterparty_display_name"_s, other ? other->displayName : QString()}}));
    }
    if (!row.badgeCategory.isEmpty()) {
        OrderedJsonObject badge {{u"title"_s, QString(row.badgeCategory + u" badge"_s)},
                                 {u"category"_s, row.badgeCategory},
                                 {u"metal"_s, row.badgeMetal}};
        if (row.badgeLevel)
            badge.insert(u"level"_s, *row.badgeLevel);
        json.insert(u"badge"_s, SampleSite::object(badge));
    }
    if (row.voterId > 0) {
        const SampleSite::Member *voter = _community.member(row.voterId);
        json.insert(u"comment_vote"_s,
                    SampleSite::object({{u"voter_user_id"_s, row.voterId},
                                        {u"voter_login"_s, voter ? voter->username : QString()},
                                        {u"voter_display_name"_s, voter ? voter->displayName : QString()}}));
    }
    if (!row.ratingKind.isEmpty()) {
        json.insert(u"library_rating"_s,
                    SampleSite::object({{u"kind"_s, row.ratingKind}, {u"value"_s, row.ratingValue}}));
    }
    return json;
}

QList<SampleSiteTicketLog::Row> SampleSiteTicketLog::allRows() const
{
    // Works on a copy, so merging and sorting leave the seeded list as it was. Live rows bring no
    // entry, badge, vote or rating, so "transfer" is the only detail they can show.
    QList<Row> all = rows;
    for (const SampleSiteCommunity::LedgerRow &live : _community.ledger) {
        Row row;
        row.id = live.id;
        row.ref = live.ref;
        row.userId = live.userId;
        row.creds = live.creds;
        row.time = live.time;
        row.direction = live.direction;
        row.counterpartyId = live.counterpartyId;
        all.append(row);
    }
    // Newest first, the reverse of `rows`. The sort is stable, so at equal times seeded rows come
    // before live ones.
    std::stable_sort(all.begin(), all.end(), [](const Row &a, const Row &b) { return a.time > b.time; });
    return all;
}

ScriptedResponse SampleSiteTicketLog::answer(const RecordedRequest &request) const
{
    const SampleSite::Member *viewer = _site.memberFor(request);
    if (!viewer)
        return SampleSite::notSignedIn();
    // The site enforces the rank the client checks.
    if (viewer->rankSlug != u"titan")
        return ScriptedResponse::error(403, "reelmonde_rank_required", "The ticket history needs the titan rank");
    // Stays unset when the key is absent, which means the whole community; a value that isn't a
    // number is looked up as member 0.
    std::optional<int> target;
    if (request.hasQueryKey(u"user_id"_s)) {
        target = request.queryValue(u"user_id"_s).toInt();
        if (!_community.member(*target))
            return ScriptedResponse::error(404, "reelmonde_invalid_target_user", "User not found");
    }
    const bool following = request.queryValue(u"user_scope"_s) == u"following";
    // Skipping empty parts makes a missing or empty "refs" an empty list, which filters nothing.
    // The names are compared whole.
    const QStringList refs = request.queryValue(u"refs"_s).split(u',', Qt::SkipEmptyParts);
    // A missing or malformed date is invalid and leaves that end of the range open.
    const QDate from = QDate::fromString(request.queryValue(u"date_from"_s), Qt::ISODate);
    const QDate to = QDate::fromString(request.queryValue(u"date_to"_s), Qt::ISODate);
    const int page = qMax(1, request.queryValue(u"page"_s).toInt());
    const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
    QVariantList matching;
    for (const Row &row : allRows()) {
        if (target && row.userId != *target)
            continue;
        // A given member id overrides the scope. Otherwise "following" keeps only rows of members
        // in the viewer's follow set, which leaves out the viewer's own.
        if (!target && following && !_community.follows.contains({viewer->id, row.userId}))
            continue;
        if (!refs.isEmpty() && !refs.contains(row.ref))
            continue;
        // Both days are inclusive, in the site's zone (UTC).
        const QDate day = QDateTime::fromSecsSinceEpoch(row.time, QTimeZone::utc()).date();
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            continue;
        matching.append(SampleSite::object(rowJson(row)));
    }
    const int total = int(matching.size());
    OrderedJsonObject meta;
    // Null tells the client that the rows are the whole community's.
    meta.insert(u"target_user_id"_s, target ? QVariant(*target) : QVariant::fromValue(nullptr));
    // The total counts all matches before the cut, and a page past the end has no items. Page 3 of
    // 15 starts at index 30; the product is widened first so that a huge page number can't
    // overflow int. Total pages round up, so 31 rows at 15 make 3, and an empty result still
    // reports 1.
    return SampleSite::ok({{u"items"_s, matching.mid(qsizetype(page - 1) * perPage, perPage)},
                           {u"meta"_s, SampleSite::object(meta)},
                           {u"pagination"_s,
                            SampleSite::object({{u"total"_s, total},
                                                {u"per_page"_s, perPage},
                                                {u"current_page"_s, page},
                                                {u"total_pages"_s, qMax(1, (total + perPage - 1) / perPage)}})}});
}

void SampleSiteTicketLog::install(SiteDouble &site)
{
    // The handler refers to this object, which must outlive its use by the site double. Rows
    // seeded after this call are still served, because they are read at each request.
    site.route("GET", SiteDouble::apiPath(u"/mycred/ticket-log"),
               [this](const RecordedRequest &request) { return answer(request); });
}
