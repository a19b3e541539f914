#pragma once

#include "doubles/sample_media_servers.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_aporte.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site/sample_site_checkout.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_entry_neighbours.h"
#include "doubles/site/sample_site_episodes.h"
#include "doubles/site/sample_site_import.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_leaderboard.h"
#include "doubles/site/sample_site_profile_activity.h"
#include "doubles/site/sample_site_rating_voters.h"
#include "doubles/site/sample_site_ticket_log.h"
#include "doubles/site/sample_site_watch_stats.h"

class SiteDouble;

/// The whole sample site as `reelmonde-site-double` serves it: the members, their community, the catalogue
/// with its lists and reviews, the members' media servers and the series' contribution played from them, each part
/// answering from the others' state.
class SampleSiteWorld
{
public:
    SampleSiteWorld();
    SampleSiteWorld(const SampleSiteWorld &) = delete;
    SampleSiteWorld &operator=(const SampleSiteWorld &) = delete;

    /// Starts the media servers' listeners and installs every part's routes on `site`; false when a listener
    /// cannot start.
    bool install(SiteDouble &site);
    /// The activity the run script shows: lists, watches, ratings and reviews of the members, their
    /// conversations, diaries, watch facts and rating voters.
    void addSampleActivity();

    SampleSite sample;
    SampleSiteInbox inbox {sample};
    SampleSiteCommunity community {sample, inbox};
    SampleSiteCheckout checkout {community};
    SampleSiteCatalogue catalogue {sample};
    SampleMediaServers mediaServers {sample};
    SampleSiteRatingVoters ratingVoters {sample, catalogue};
    SampleSiteEpisodes episodes {sample};
    SampleSiteEntryNeighbours neighbours {sample};
    SampleSiteAporte aporte {sample, mediaServers};
    SampleSiteImport dataImport {sample, catalogue};
    SampleSiteProfileActivity profileActivity {sample, catalogue, community};
    SampleSiteWatchStats watchStats {sample, catalogue, profileActivity};
    SampleSiteTicketLog ticketLog {sample, community};
    SampleSiteLeaderboard leaderboard {sample, catalogue, community, profileActivity, ticketLog};
};
