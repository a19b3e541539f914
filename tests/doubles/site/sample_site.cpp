/*
 * Holds the members, entries and sessions of a small stateful site and answers its basic routes
 * from them. A request that needs a member goes through memberFor(), which turns the bearer token
 * into a member or null; null ends in notSignedIn(), and otherwise the handler builds its reply
 * with ok(). Handlers read the object's state at request time, so changes made after install()
 * show in the next answer. Library browsing, entry details, sign-in and profile changes are handed
 * to separate classes that work on this same object.
 */
#include "doubles/site/sample_site.h"

#include "doubles/site/sample_site_account.h"
#include "doubles/site/sample_site_auth.h"
#include "doubles/site/sample_site_entry_detail.h"
#include "doubles/site/sample_site_library.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

// Copies the body behind "success", so that member comes first in the reply; an empty body gives
// just {"success":true}.
ScriptedResponse SampleSite::ok(const OrderedJsonObject &body)
{
    OrderedJsonObject withSuccess {{u"success"_s, true}};
    for (const auto &[key, value] : body.members())
        withSuccess.insert(key, value);
    return ScriptedResponse::json(200, withSuccess);
}

ScriptedResponse SampleSite::notSignedIn()
{
    return ScriptedResponse::error(401, "jwt_auth_invalid_token", "Invalid token");
}

SampleSite::SampleSite()
{
    // The values are positional and must follow the field order of Member: for the first one, 640
    // is the current ticket balance and 1250 the total. Ids 2 and 3 matter elsewhere, since
    // SampleSiteAccount::install() picks the members it gives pictures by these numbers.
    members = {
        {1, u"cinefilo"_s, u"cinefilo@example.org"_s, u"Cinéfilo"_s, u"es"_s, u"ES"_s, 640, 1250, u"aficionado"_s},
        {2, u"moviegoer"_s, u"moviegoer@example.org"_s, u"Movie Goer"_s, u"en"_s, u"GB"_s, 120, 12000, u"leyenda"_s},
        {3, u"kinofan"_s, u"kinofan@example.org"_s, u"Kino Fan"_s, u"de"_s, u"DE"_s, 5, 30, u"novato"_s},
    };
    members[0].authoredPostCount = 14;
    members[1].authoredPostCount = 3;
    members[1].vintoriumUser = true;
    entries = {
        {101, u"El espíritu de la colmena"_s, u"pelicula"_s, 1973, u"ES"_s},
        {102, u"Cléo de 5 à 7"_s, u"pelicula"_s, 1962, u"FR"_s},
        {103, u"Twin Peaks"_s, u"serie"_s, 1990, u"US"_s},
        {104, u"La jetée"_s, u"cortometraje"_s, 1962, u"FR"_s},
    };
}

OrderedJsonObject SampleSite::memberJson(const Member &member)
{
    return {{u"id"_s, member.id},
            {u"username"_s, member.username},
            {u"user_email"_s, member.email},
            {u"display_name"_s, member.displayName},
            {u"language"_s, member.language},
            {u"country"_s, member.country},
            {u"date_format"_s, member.dateFormat},
            {u"start_day_week"_s, member.startDayWeek},
            {u"title_display_preference"_s, member.titleDisplayPreference},
            {u"tickets_current"_s, member.ticketsCurrent},
            {u"tickets_total"_s, member.ticketsTotal},
            {u"rank_slug"_s, member.rankSlug},
            {u"description"_s, member.description},
            {u"user_url"_s, member.website},
            {u"birthdate"_s, member.birthdate},
            {u"marketing_consent"_s, member.marketingConsent},
            {u"avatar_url"_s, member.avatarUrl},
            {u"cover_url"_s, member.coverUrl},
            {u"authored_post_count"_s, member.authoredPostCount},
            {u"reelmonde_vintorium_user"_s, member.vintoriumUser}};
}

OrderedJsonObject SampleSite::entryJson(const Entry &entry) const
{
    // The year is sent as text, 1973 as "1973", while the id stays a number.
    OrderedJsonObject json {{u"id"_s, entry.id},
                            {u"title"_s, entry.title},
                            {u"content_type"_s, entry.contentType},
                            {u"year"_s, QString::number(entry.year)},
                            {u"pais"_s, entry.country}};
    // Generated entries also carry their director and rating.
    if (!entry.director.isEmpty())
        json.insert(u"director"_s, entry.director);
    // Tests whether a rating is present, not its value, so a rating of 0 is still sent.
    if (entry.rating)
        json.insert(u"rating_average"_s, *entry.rating);
    if (const QString poster = posterUrl(entry); !poster.isEmpty())
        json.insert(u"thumbnail_url"_s, poster);
    if (!entry.originalTitle.isEmpty())
        json.insert(u"title_original"_s, entry.originalTitle);
    return json;
}

QString SampleSite::posterUrl(const Entry &entry) const
{
    // The entry's own address wins. Without one, and before install() has set the folder, the
    // result is empty and entryJson() leaves the thumbnail out.
    if (!entry.thumbnailUrl.isEmpty() || _pictureFolder.isEmpty())
        return entry.thumbnailUrl;
    return _pictureFolder + u"w342/"_s + SampleSiteEntryDetail::posterFile(entry.id);
}

void SampleSite::generateCatalogue(int count)
{
    // Takes the highest id rather than the last one, as the list is not ordered by id. The fixed
    // entries end at 104, so the generated ones start at 1104; an empty list starts at 1001.
    const int firstId = entries.isEmpty()
        ? 1001
        : std::max_element(entries.cbegin(), entries.cend(), [](const Entry &a, const Entry &b) { return a.id < b.id; })
                ->id
            + 1000;
    entries.append(SampleSiteLibrary::generate(count, firstId));
}

// The pointer leads into the members list and is good only until that list grows or shrinks.
SampleSite::Member *SampleSite::member(int id)
{
    const auto found
        = std::find_if(members.begin(), members.end(), [id](const Member &candidate) { return candidate.id == id; });
    return found == members.end() ? nullptr : &*found;
}

const SampleSite::Member *SampleSite::member(int id) const
{
    // Shares the lookup of the other overload, which changes no member; the result is const again
    // for the caller.
    return const_cast<SampleSite *>(this)->member(id);
}

QVariant SampleSite::textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(text);
}

QDateTime SampleSite::utcStamp(const QString &text)
{
    // The text is first read as local time. Setting the zone then keeps the clock reading and does
    // not convert it, so 09:00:00 becomes 09:00:00 UTC whatever zone the machine uses.
    QDateTime moment = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

const SampleSite::Member *SampleSite::memberFor(const RecordedRequest &request) const
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return nullptr;
    // Skips the seven characters of "Bearer ". An unknown token yields id 0, which finds nobody as
    // long as no member is given the default id 0.
    return member(_sessions.value(QString::fromUtf8(authorization.mid(7)), 0));
}

void SampleSite::install(SiteDouble &site)
{
    // Set before the routes are added, because posterUrl() builds the address of each served
    // poster from it.
    _pictureFolder = site.origin().toString(QUrl::RemovePath | QUrl::StripTrailingSlash) + u"/t/p/"_s;
    site.route("GET", SiteDouble::apiPath(u"/status"), [this](const RecordedRequest &) {
        return ScriptedResponse::json(200, OrderedJsonObject {{u"version"_s, version}, {u"status"_s, status}});
    });

    site.route("GET", SiteDouble::apiPath(u"/auth/me"), [this](const RecordedRequest &request) {
        const Member *member = memberFor(request);
        if (!member)
            return notSignedIn();
        return ok({{u"user"_s, QVariant::fromValue(memberJson(*member))}});
    });

    site.route("POST", SiteDouble::apiPath(u"/auth/logout"), [this](const RecordedRequest &request) {
        const QByteArray authorization = request.header("Authorization");
        // Removing an unknown token does nothing, so a repeated logout succeeds too.
        _sessions.remove(QString::fromUtf8(authorization.mid(7)));
        return ok({});
    });

    site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"), [this](const RecordedRequest &request) {
        if (!memberFor(request))
            return notSignedIn();
        return ok({{u"servers"_s, QVariantList()}});
    });

    site.route("GET", SiteDouble::apiPath(u"/library"), [this](const RecordedRequest &request) {
        const Member *member = memberFor(request);
        if (!member)
            return notSignedIn();
        return SampleSiteLibrary::browse(request, *this, member->id);
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"), [this, &site](const RecordedRequest &request) {
        const Member *member = memberFor(request);
        if (!member)
            return notSignedIn();
        // A last segment that is not a number becomes 0, matches no entry and ends in the 404
        // below.
        const int id = request.path.section(u'/', -1).toInt();
        for (const Entry &entry : std::as_const(entries)) {
            if (entry.id != id)
                continue;
            // Calling an empty std::function throws, so without a hook the detail is built from
            // zero counts and no rating of the viewer's own.
            const EntryActivity activity = entryActivity ? entryActivity(id, member->id) : EntryActivity();
            return ok(
                {{u"entry"_s,
                  QVariant::fromValue(SampleSiteEntryDetail::detailJson(*this, entry, activity, site.origin()))}});
        }
        return ScriptedResponse::error(404, "rest_not_found", "Entry not found");
    });
    SampleSiteEntryDetail::installPictures(site);

    // The related site's contribution, which the sample site refuses to every member; the relations and the
    // redeemers are SampleSiteEntryNeighbours'.
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/aporte"), [this](const RecordedRequest &request) {
        if (!memberFor(request))
            return notSignedIn();
        return ScriptedResponse::error(403, "library_aporte_forbidden", "No tienes acceso a este aporte");
    });

    // Sign-in, registration and the password reset; the double owns them.
    (new SampleSiteAuth(*this, &site))->install(site);
    // The profile update, the cover and the pictures they store.
    (new SampleSiteAccount(*this, &site))->install(site);
}
