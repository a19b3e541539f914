/*
 * Serves one fixed episode list for every series entry and lets members mark single episodes as
 * watched. The watch routes add or remove a key in the shared watched set, and the list route
 * looks up the same key to fill in each episode's flag and the total. Listing works without a
 * signed-in member, while changing a mark requires one. The handlers keep a pointer to this
 * object, so it must outlive the routes.
 */
#include "doubles/site/sample_site_episodes.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

struct SampleEpisode
{
    int season;
    int number;
    QString title;
    QString airDate;
    int runtime;
    /// A picture the double serves ("missing-backdrop.png" always fails); empty for none.
    QString still;
};

// The list must keep the episodes of a season in order, since the reply sorts only the seasons. A
// runtime of 0 stands for an unknown one, and each pair of season and number must be unique
// because the watched key is built from it.
const QList<SampleEpisode> sampleEpisodes {
    {0, 1, u"Behind the red room"_s, u"1990-12-01"_s, 22, u"twinpeaks-poster.png"_s},
    {1, 1, u"Pilot"_s, u"1990-04-08"_s, 94, u"twinpeaks-backdrop.png"_s},
    {1, 2, u"Traces to Nowhere"_s, u"1990-04-12"_s, 47, u"cleo-backdrop.png"_s},
    {1, 3, QString(), u"1990-04-19"_s, 47, u"missing-backdrop.png"_s},
    {1, 4, u"Rest in Pain"_s, QString(), 0, QString()},
    {2, 1, u"May the Giant Be with You"_s, u"1990-09-30"_s, 91, u"colmena-backdrop.png"_s},
    {2, 2, u"Coma"_s, u"1990-10-06"_s, 47, u"twinpeaks-backdrop.png"_s},
};

} // namespace

// Member 7 with season 1, episode 2 of entry 101 gives "7:101:1:2". The colons keep numbers such
// as 1 and 12 apart from 11 and 2.
QString SampleSiteEpisodes::key(int memberId, int entryId, int season, int episode)
{
    return u"%1:%2:%3:%4"_s.arg(memberId).arg(entryId).arg(season).arg(episode);
}

SampleSiteEpisodes::SampleSiteEpisodes(SampleSite &site)
    : _site(site)
{
}

void SampleSiteEpisodes::install(SiteDouble &site)
{
    // False both for an unknown id and for an entry of another type, so the two cases get the same
    // 404.
    const auto series = [this](int entryId) {
        for (const SampleSite::Entry &entry : std::as_const(_site.entries)) {
            if (entry.id == entryId)
                return entry.contentType == u"serie";
        }
        return false;
    };
    // The origin is read once, at installation, and copied into the list handler; it must already
    // be the final one when install is called.
    const QString pictures = site.origin().toString() + u"/t/p/w300/"_s;
    site.routePattern(
        "GET", SiteDouble::apiPath(u"/library/{}/episodes"), [this, series, pictures](const RecordedRequest &request) {
            const int entryId = request.path.section(u'/', -2, -2).toInt();
            if (!series(entryId))
                return ScriptedResponse::error(404, "library_not_series", "This entry has no episodes");
            // May be null here: nothing then counts as watched, and the language comes from the
            // query instead of the member.
            const SampleSite::Member *viewer = _site.memberFor(request);
            QMap<int, QVariantList> bySeason;
            int watchedTotal = 0;
            for (const SampleEpisode &e : sampleEpisodes) {
                const bool seen = viewer && watched.contains(key(viewer->id, entryId, e.season, e.number));
                watchedTotal += seen ? 1 : 0;
                // The id is derived from season and number, so season 1, episode 3 gets 9103; it
                // stays unique while a season has fewer than 100 episodes.
                bySeason[e.season].append(SampleSite::object(
                    {{u"season_number"_s, e.season},
                     {u"episode_number"_s, e.number},
                     {u"tmdb_episode_id"_s, 9000 + e.season * 100 + e.number},
                     {u"title"_s, e.title},
                     {u"air_date"_s, e.airDate},
                     {u"still_path"_s, e.still.isEmpty() ? QString() : u"/"_s + e.still},
                     {u"still_url"_s, e.still.isEmpty() ? QString() : pictures + e.still},
                     {u"synced_at"_s, u"2026-01-01 00:00:00"_s},
                     {u"runtime"_s, e.runtime > 0 ? QVariant(e.runtime) : QVariant::fromValue(nullptr)},
                     {u"watched"_s, seen}}));
            }
            QVariantList seasons;
            // QMap iterates by ascending key, which puts season 0, the specials, first.
            for (auto it = bySeason.cbegin(); it != bySeason.cend(); ++it)
                seasons.append(SampleSite::object({{u"season_number"_s, it.key()}, {u"episodes"_s, it.value()}}));
            return SampleSite::ok({{u"entry_id"_s, entryId},
                                   {u"total"_s, int(sampleEpisodes.size())},
                                   {u"watched_total"_s, watchedTotal},
                                   {u"seasons"_s, seasons},
                                   {u"title_display_preference"_s, u"original"_s},
                                   {u"language"_s, viewer ? viewer->language : request.queryValue(u"language"_s)}});
        });
    // Shared by both watch routes, with mark telling them apart. It checks the member first, then
    // the entry, then the episode, so watched changes only for a known episode of a series.
    const auto change = [this, series](const RecordedRequest &request, bool mark) {
        const SampleSite::Member *viewer = _site.memberFor(request);
        if (!viewer)
            return SampleSite::notSignedIn();
        const int entryId = request.path.section(u'/', -3, -3).toInt();
        if (!series(entryId))
            return ScriptedResponse::error(404, "library_not_series", "This entry has no episodes");
        // Marking reads the numbers from the JSON body, unmarking from the query. The body falls
        // back to -1 and not 0, because 0 is a real season; a body that is not valid JSON thus
        // matches no episode and ends in the 404 below.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const int season
            = mark ? body.value(u"season_number").toInt(-1) : request.queryValue(u"season_number"_s).toInt();
        const int number
            = mark ? body.value(u"episode_number").toInt(-1) : request.queryValue(u"episode_number"_s).toInt();
        const bool known = std::any_of(sampleEpisodes.cbegin(), sampleEpisodes.cend(), [&](const SampleEpisode &e) {
            return e.season == season && e.number == number;
        });
        if (!known)
            return ScriptedResponse::error(404, "episode_not_found", "Episode not found");
        // As watched is a set, marking twice or removing an absent key changes nothing and still
        // answers with success.
        if (mark)
            watched.insert(key(viewer->id, entryId, season, number));
        else
            watched.remove(key(viewer->id, entryId, season, number));
        return SampleSite::ok({{u"watched"_s, mark}});
    };
    // The lambda is copied into each route because the local one ends with install.
    site.routePattern("POST", SiteDouble::apiPath(u"/library/{}/episodes/watch"),
                      [change](const RecordedRequest &request) { return change(request, true); });
    site.routePattern("DELETE", SiteDouble::apiPath(u"/library/{}/episodes/watch"),
                      [change](const RecordedRequest &request) { return change(request, false); });
}
