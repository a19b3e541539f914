#pragma once

#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_profile_activity.h"
#include "doubles/site/sample_site_ticket_log.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class SiteDouble;
struct RecordedRequest;

/// The leaderboard of the sample site, GET /leaderboard: every "metric" counted from the sample activity over
/// the asked "period" ("month" by default, "year" or "all") with its "year" and "month" (the clock's when
/// absent): tickets from the members, watches, ratings and reviews from the catalogue, likes and dislikes from
/// the votes on reviews, daily visits, roulette spins and redeemed content from the ticket ledger. Members
/// with nothing counted are left out; the rest go most first (then by id), in pages of "per_page" (50 at
/// most), with the viewer's own row and "period_range". Viewers below "profesional" are refused with
/// "reelmonde_rank_required". install() must come after the community's, whose route it replaces.
class SampleSiteLeaderboard
{
public:
    SampleSiteLeaderboard(SampleSite &site, SampleSiteCatalogue &catalogue, SampleSiteCommunity &community,
                          SampleSiteProfileActivity &activity, SampleSiteTicketLog &ticketLog);

    void install(SiteDouble &site);

    /// Replaceable so tests can pick the day the current period ends on.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    /// Extra amounts per (member id, metric wire name), added to what the activity counts (tests fill long
    /// boards with them).
    QHash<std::pair<int, QString>, int> extra;

private:
    struct Period
    {
        QString name;
        std::optional<QDate> first;
        std::optional<QDate> last;

        /// A day ("yyyy-MM-dd…"); an undated one counts only for all time.
        bool holds(const QString &day) const;
        bool holds(const QDate &day) const;
    };

    Period periodOf(const RecordedRequest &request) const;
    int valueOf(const SampleSite::Member &member, const QString &metric, const Period &period) const;
    int ledgerCount(int memberId, const QStringList &refs, const Period &period) const;
    ScriptedResponse answer(const RecordedRequest &request) const;

    SampleSite &_site;
    SampleSiteCatalogue &_catalogue;
    SampleSiteCommunity &_community;
    SampleSiteProfileActivity &_activity;
    SampleSiteTicketLog &_ticketLog;
};
