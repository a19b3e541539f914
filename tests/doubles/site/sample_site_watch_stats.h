#pragma once

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_profile_activity.h"
#include "json/json_writer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SiteDouble;
struct RecordedRequest;

/// The watch statistics of a member and of the whole community, computed from the catalogue's watches,
/// ratings and reviews for the asked "period" ("month" by default, "year" or "all") with its "year" and
/// "month" (the clock's when absent): GET /user/{id}/watch-stats and /community/watch-stats (counters, the
/// activity by day, month or year, "period_range" and "busiest_day"; the breakdown lists empty) and their
/// "/breakdowns" with a "dimension" ("type": content types and styles; "genre", "subgenre", "country",
/// "director", "cast"), most counted first. Viewers below "maestro" (guests too) are refused with
/// "reelmonde_rank_required".
class SampleSiteWatchStats
{
public:
    SampleSiteWatchStats(SampleSite &site, SampleSiteCatalogue &catalogue, SampleSiteProfileActivity &activity);

    void install(SiteDouble &site);

    /// The running time of each entry in minutes; other entries count 100.
    QHash<int, int> runtimes;
    /// The cast of each entry, as the site names them.
    QHash<int, QStringList> cast;
    /// Replaceable so tests can pick the day the current period ends on.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    /// Genres, countries, directors and cast for the fixed entries, for the run script.
    void addSampleFacts();

private:
    struct Period
    {
        QString name;
        int year = 0;
        int month = 0;
        /// The dated days it holds; none for all time.
        std::optional<QDate> first;
        std::optional<QDate> last;

        bool holds(const QString &date) const;
    };

    static Period periodOf(const RecordedRequest &request, const QDate &today);
    /// The refusal for a viewer below the rank, or none.
    std::optional<ScriptedResponse> refusal(const RecordedRequest &request) const;
    QList<SampleSiteCatalogue::Watch> watchesIn(const Period &period, std::optional<int> member) const;
    OrderedJsonObject stats(const Period &period, std::optional<int> member) const;
    OrderedJsonObject breakdowns(const Period &period, std::optional<int> member, const QString &dimension) const;
    ScriptedResponse answer(const RecordedRequest &request, std::optional<int> member, bool breakdown) const;

    SampleSite &_site;
    SampleSiteCatalogue &_catalogue;
    SampleSiteProfileActivity &_activity;
};
