/*
 * Answers the two routes about what surrounds a catalogue entry: its saga groups with similar
 * entries, and a paged list of the members who redeemed it. install registers both handlers; each
 * checks the signed-in member, takes the entry id from the path and looks it up in the shared
 * SampleSite before the private builders assemble the lists. The builders read the site's entries
 * and members on every request, so later changes to them show up. The handlers capture this, so
 * the object must outlive the routes.
 */
#include "doubles/site/sample_site_entry_neighbours.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

using namespace Qt::StringLiterals;

SampleSiteEntryNeighbours::SampleSiteEntryNeighbours(SampleSite &site)
    : _site(site)
{
    // The two sagas overlap on purpose of the data: 102 and 104 belong to both and get two groups,
    // 101 only to the first and gets one.
    sagas = {
        {u"Cine europeo de autor"_s, u"cine-europeo-de-autor"_s, {101, 102, 104}, true},
        {u"Nouvelle vague"_s, u"nouvelle-vague"_s, {102, 104}, false},
    };
}

// The entries of a group follow the order of the saga's ids, not that of the catalogue, and
// include the asked entry itself. An id with no catalogue entry is left out without an error, and
// an entry in no saga gives an empty list.
QVariantList SampleSiteEntryNeighbours::groupsOf(int entryId) const
{
    QVariantList groups;
    for (const Saga &saga : sagas) {
        if (!saga.entryIds.contains(entryId))
            continue;
        QVariantList entries;
        for (const int id : saga.entryIds) {
            for (const SampleSite::Entry &entry : std::as_const(_site.entries)) {
                if (entry.id == id)
                    entries.append(QVariant::fromValue(_site.entryJson(entry)));
            }
        }
        OrderedJsonObject group {{u"term_name"_s, saga.name}, {u"term_slug"_s, saga.slug}, {u"entries"_s, entries}};
        // The first saga has three ids and so reports a total of 7; a group without browse lacks
        // both keys altogether instead of holding empty values.
        if (saga.withBrowse) {
            // The site counts entries the strip leaves out as well.
            group.insert(u"entries_total"_s, saga.entryIds.size() + 4);
            // The values differ in kind, with text, a number, a single space and a null, so a
            // reader of this map has to cope with each of them.
            group.insert(u"browse"_s,
                         SampleSite::object({{u"saga_grupo"_s, saga.slug},
                                             {u"orderby"_s, u"ficha_fecha_asc"_s},
                                             {u"year_min"_s, 1950},
                                             {u"blank"_s, u" "_s},
                                             {u"none"_s, QVariant::fromValue(nullptr)}}));
        }
        groups.append(SampleSite::object(group));
    }
    return groups;
}

// Takes the first 12 other entries of the same content type in catalogue order; once the list is
// full the loop runs on without adding.
QVariantList SampleSiteEntryNeighbours::similarTo(const SampleSite::Entry &entry) const
{
    QVariantList similar;
    for (const SampleSite::Entry &other : std::as_const(_site.entries)) {
        if (other.id != entry.id && other.contentType == entry.contentType && similar.size() < 12)
            similar.append(QVariant::fromValue(_site.entryJson(other)));
    }
    return similar;
}

QVariantList SampleSiteEntryNeighbours::redeemersOf(int entryId, bool online) const
{
    // Every member but those the entry leaves out, in the site's order, with each date form once.
    const QList<QVariant> dates {QVariant(qint64(1767646800)), QVariant(qint64(1767733200000)),
                                 QVariant(u"2026-01-09 18:30:00"_s), QVariant(u"0000-00-00 00:00:00"_s)};
    QVariantList users;
    // Picks the date form by position: members 0 to 3 get seconds, milliseconds, text and the zero
    // date, and member 4 starts again with seconds.
    int index = 0;
    for (const SampleSite::Member &member : std::as_const(_site.members)) {
        // Views only for the films; the short has no online version.
        if (online && entryId == 104)
            break;
        // The label is text online but the bare number 720 for downloads, so its type depends on
        // the mode.
        users.append(SampleSite::object({{u"id"_s, member.id},
                                         {u"display_name"_s, member.displayName},
                                         {u"avatar_url"_s, member.avatarUrl},
                                         {u"redeemed_at"_s, dates.at(index % dates.size())},
                                         {u"content_label"_s, online ? QVariant(u"Online 1080p"_s) : QVariant(720)}}));
        ++index;
    }
    // This extra row is added after the loop and has no avatar_url key, so a download list is
    // never empty.
    if (!online)
        users.append(SampleSite::object({{u"id"_s, 900},
                                         {u"display_name"_s, u"Antiguo miembro"_s},
                                         {u"redeemed_at"_s, dates.at(3)},
                                         {u"content_label"_s, u"Pack completo"_s}}));
    return users;
}

void SampleSiteEntryNeighbours::install(SiteDouble &site)
{
    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/relations"), [this](const RecordedRequest &request) {
        if (!_site.memberFor(request))
            return SampleSite::notSignedIn();
        // The id is the last segment but one, "101" in "/library/101/relations"; text that is no
        // number becomes 0.
        const int id = request.path.section(u'/', -2, -2).toInt();
        const auto found = std::find_if(_site.entries.cbegin(), _site.entries.cend(),
                                        [id](const SampleSite::Entry &e) { return e.id == id; });
        if (found == _site.entries.cend())
            return ScriptedResponse::error(404, "rest_not_found", "Entry not found");
        const OrderedJsonObject similarContent {
            {u"entries"_s, similarTo(*found)},
            {u"browse"_s, SampleSite::object({{u"categoria"_s, found->contentType}})}};
        const OrderedJsonObject relations {{u"related_groups"_s, groupsOf(id)},
                                           {u"similar_content"_s, SampleSite::object(similarContent)}};
        return SampleSite::ok({{u"relations"_s, SampleSite::object(relations)}});
    });

    site.routePattern("GET", SiteDouble::apiPath(u"/library/{}/content-redeemers"),
                      [this](const RecordedRequest &request) {
                          if (!_site.memberFor(request))
                              return SampleSite::notSignedIn();
                          const int id = request.path.section(u'/', -2, -2).toInt();
                          const auto found = std::find_if(_site.entries.cbegin(), _site.entries.cend(),
                                                          [id](const SampleSite::Entry &e) { return e.id == id; });
                          if (found == _site.entries.cend())
                              return ScriptedResponse::error(404, "rest_not_found", "Entry not found");
                          const QString mode = request.queryValue(u"mode"_s);
                          if (mode != u"online"_s && mode != u"download"_s)
                              return ScriptedResponse::error(400, "invalid_mode", "Modo no válido");
                          const QVariantList users = redeemersOf(id, mode == u"online"_s);
                          // A negative offset is raised to 0, and a limit that is zero, negative
                          // or not a number becomes 1.
                          const int offset = qMax(0, request.queryValue(u"offset"_s).toInt());
                          const int limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 100);
                          const int total = int(users.size());
                          // The total counts the whole list, not the page. With 5 users, offset 3
                          // and limit 1 there is more (4 < 5), with limit 2 there is not; an
                          // offset past the end gives an empty page.
                          return SampleSite::ok({{u"total"_s, total},
                                                 {u"offset"_s, offset},
                                                 {u"limit"_s, limit},
                                                 {u"has_more"_s, offset + limit < total},
                                                 {u"users"_s, users.mid(offset, limit)}});
                      });
}
