#include "doubles/site/sample_site_world.h"

SampleSiteWorld::SampleSiteWorld()
{
    sample.listEntries = [this](const QString &key, int ownerId) {
        QList<SampleSite::ListedEntry> listed;
        for (const SampleSiteCatalogue::List &list : std::as_const(catalogue.lists)) {
            if (list.key == key && list.ownerId == ownerId) {
                for (const int entryId : list.entryIds)
                    listed.append(SampleSite::ListedEntry {entryId, list.addedAt.value(entryId)});
            }
        }
        return listed;
    };
    catalogue.follows = [this](int follower, int followed) { return community.follows.contains({follower, followed}); };
    community.activityCounts = [this](int memberId) { return catalogue.activityCounts(memberId); };
    inbox.seedNotifications();
    ticketLog.seedTitan();
}

bool SampleSiteWorld::install(SiteDouble &site)
{
    if (!mediaServers.listen())
        return false;
    // Before the sample site, whose refusal of every contribution it replaces: patterns match in the order
    // they were installed.
    aporte.install(site);
    sample.install(site);
    community.install(site);
    inbox.install(site);
    if (!checkout.install(site))
        return false;
    // After the community, whose ledger route it replaces.
    ticketLog.install(site);
    // After the community, whose leaderboard it replaces.
    leaderboard.install(site);
    catalogue.install(site);
    ratingVoters.install(site);
    episodes.install(site);
    neighbours.install(site);
    dataImport.install(site);
    profileActivity.install(site);
    watchStats.install(site);
    // After the catalogue, whose answers to the media-server routes it replaces.
    mediaServers.install(site);
    return true;
}

void SampleSiteWorld::addSampleActivity()
{
    catalogue.addSampleActivity();
    inbox.addSampleConversations();
    profileActivity.addSampleActivity();
    watchStats.addSampleFacts();
    ratingVoters.addSampleActivity(community.follows);
}
