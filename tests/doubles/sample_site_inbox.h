#pragma once

#include <QString>

class SampleSite;
class SampleSiteCatalogue;
class SampleSiteCommunity;

/// The members' two inboxes on the sample site: a few notifications for each sample member, and long inboxes
/// on demand (many conversations, several pages of notifications). The conversations and notifications are
/// the catalogue's messages and the community's notifications, answered by their routes; this piece only
/// fills them. Delays and empty pages are scripted on the double itself (`SiteDouble::routeOnce` with a
/// delayed or empty answer, or a handler of the test's own).
class SampleSiteInbox
{
public:
    SampleSiteInbox(SampleSite &site, SampleSiteCommunity &community, SampleSiteCatalogue &catalogue);

    /// Three notifications for every member, the newest unread.
    void seedNotifications();
    /// Adds `count` unread notifications for `memberId`, numbered from 1, the last one the newest.
    void addNotifications(int memberId, int count);
    /// Adds `count` new members who each write `memberId` one message, so that the member has `count` more
    /// conversations; the last one added is the newest.
    void addConversations(int memberId, int count);

private:
    SampleSite &_site;
    SampleSiteCommunity &_community;
    SampleSiteCatalogue &_catalogue;
};
