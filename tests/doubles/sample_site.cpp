/*
 * Answers the site's basic routes from two in-memory lists, members and entries, filled in the
 * constructor. A request's bearer token is looked up in _sessions for a member id, and memberFor
 * turns that id into a member; handlers that need a member answer with notSignedIn when there is
 * none. Good answers go through ok, which adds the success flag. The route handlers capture this
 * object and read its lists at request time, so it must outlive the site, and a changed member or
 * entry shows in the next answer.
 */
#include "doubles/sample_site.h"

#include "doubles/sample_site_auth.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// The flag is inserted before the body's members, so it leads the answer. The status is fixed at
// 200; handlers that need another one build their response themselves.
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
    // Ids start at 1 because 0 stands for "no member" in memberFor. The seeded messages and
    // reviews of SampleSiteCatalogue refer to ids 1 to 3.
    members = {
        {1, u"cinefilo"_s, u"cinefilo@example.org"_s, u"Cinéfilo"_s, u"es"_s, u"ES"_s, 640, 1250, u"aficionado"_s},
        {2, u"moviegoer"_s, u"moviegoer@example.org"_s, u"Movie Goer"_s, u"en"_s, u"GB"_s, 120, 12000, u"leyenda"_s},
        {3, u"kinofan"_s, u"kinofan@example.org"_s, u"Kino Fan"_s, u"de"_s, u"DE"_s, 5, 30, u"novato"_s},
    };
    // Covers two films, a series and a short, four entries in all. The seeded reviews hang on
    // entry 101.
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
            {u"date_format"_s, u"dd/MM/yyyy"_s},
            {u"tickets_current"_s, member.ticketsCurrent},
            {u"tickets_total"_s, member.ticketsTotal},
            {u"rank_slug"_s, member.rankSlug}};
}

// The year goes out as text, "1973" rather than 1973, unlike the numeric id.
OrderedJsonObject SampleSite::entryJson(const Entry &entry)
{
    return {{u"id"_s, entry.id},
            {u"title"_s, entry.title},
            {u"content_type"_s, entry.contentType},
            {u"year"_s, QString::number(entry.year)},
            {u"pais"_s, entry.country}};
}

// Gives null without a bearer token, for an unknown token, and for a session whose member is no
// longer listed. The pointer leads into members, so don't keep it across a change of that list.
const SampleSite::Member *SampleSite::memberFor(const RecordedRequest &request) const
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return nullptr;
    // Skips the seven characters of "Bearer ". An unknown token yields 0, which matches no sample
    // member.
    const int id = _sessions.value(QString::fromUtf8(authorization.mid(7)), 0);
    for (const Member &member : members) {
        if (member.id == id)
            return &member;
    }
    return nullptr;
}

void SampleSite::install(SiteDouble &site)
{
    // Needs no session. Version and status are read when the request arrives, so they can be
    // changed after install.
    site.route("GET", SiteDouble::apiPath(u"/status"), [this](const RecordedRequest &) {
        return ScriptedResponse::json(200, OrderedJsonObject {{u"version"_s, version}, {u"status"_s, status}});
    });

    site.route("GET", SiteDouble::apiPath(u"/auth/me"), [this](const RecordedRequest &request) {
        const Member *member = memberFor(request);
        if (!member)
            return notSignedIn();
        return ok({{u"user"_s, QVariant::fromValue(memberJson(*member))}});
    });

    // Succeeds whether or not the token had a session, so a repeated logout is harmless. Other
    // tokens of the same member stay valid.
    site.route("POST", SiteDouble::apiPath(u"/auth/logout"), [this](const RecordedRequest &request) {
        const QByteArray authorization = request.header("Authorization");
        _sessions.remove(QString::fromUtf8(authorization.mid(7)));
        return ok({});
    });

    site.route("POST", SiteDouble::apiPath(u"/user/update"), [this](const RecordedRequest &request) {
        const Member *member = memberFor(request);
        if (!member)
            return notSignedIn();
        // Only the language field is applied: enough for the language switch; other fields echo the member.
        const QByteArray marker = "name=\"language\"\r\n\r\n";
        // The multipart body is searched as raw bytes. The marker includes the blank line after
        // the part's header, so the value begins right behind it.
        const qsizetype at = request.body.indexOf(marker);
        for (Member &stored : members) {
            if (stored.id == member->id && at >= 0) {
                // The value runs up to the next line break: a part holding "de" stores "de".
                // Without a language part, at is -1 and the member stays as it was.
                const qsizetype start = at + marker.size();
                stored.language
                    = QString::fromUtf8(request.body.mid(start, request.body.indexOf("\r\n", start) - start));
            }
        }
        return ok({{u"user"_s, QVariant::fromValue(memberJson(*memberFor(request)))}});
    });
    // The uploaded image is ignored; the member comes back unchanged.
    site.route("POST", SiteDouble::apiPath(u"/user/cover"), [this](const RecordedRequest &request) {
        const Member *member = memberFor(request);
        if (!member)
            return notSignedIn();
        return ok({{u"user"_s, QVariant::fromValue(memberJson(*member))}});
    });
    // An empty list is the default answer, which SampleMediaServers::install replaces.
    site.route("GET", SiteDouble::apiPath(u"/media-servers/mine"), [this](const RecordedRequest &request) {
        if (!memberFor(request))
            return notSignedIn();
        return ok({{u"servers"_s, QVariantList()}});
    });

    site.route("GET", SiteDouble::apiPath(u"/library"), [this](const RecordedRequest &request) {
        if (!memberFor(request))
            return notSignedIn();
        // Missing or unreadable numbers parse as 0, so the page becomes 1 and the page size 1.
        const int page = qMax(1, request.queryValue(u"page"_s).toInt());
        const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
        QVariantList posts;
        // With the four entries and three per page, page 2 starts at index 3 and holds one post. A
        // page past the end is empty, not an error.
        for (qsizetype i = qsizetype(page - 1) * perPage; i < entries.size() && posts.size() < perPage; ++i)
            posts.append(QVariant::fromValue(entryJson(entries.at(i))));
        // Rounds up: four entries at three per page give (4 + 2) / 3 = 2 pages.
        const int totalPages = int((entries.size() + perPage - 1) / perPage);
        return ok({{u"posts"_s, posts},
                   {u"pagination"_s,
                    QVariant::fromValue(OrderedJsonObject {
                        {u"page"_s, page}, {u"total_pages"_s, totalPages}, {u"total"_s, int(entries.size())}})}});
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}"), [this](const RecordedRequest &request) {
        if (!memberFor(request))
            return notSignedIn();
        // Text that is not a number becomes 0, which no sample entry has, and ends in the 404
        // below.
        const int id = request.path.section(u'/', -1).toInt();
        for (const Entry &entry : entries) {
            if (entry.id == id)
                return ok({{u"entry"_s, QVariant::fromValue(entryJson(entry))}});
        }
        return ScriptedResponse::error(404, "rest_not_found", "Entry not found");
    });

    // Sign-in, registration and the password reset; the double owns them.
    (new SampleSiteAuth(*this, &site))->install(site);
}
