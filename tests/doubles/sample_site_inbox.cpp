/*
 * Fills the sample site's inboxes with fixed or generated content. It stores nothing itself:
 * notifications go to the community and conversations to the catalogue, while the senders it
 * invents become ordinary members of the site, so all three objects must outlive it.
 */
#include "doubles/sample_site_inbox.h"

#include "doubles/sample_site.h"
#include "doubles/sample_site_catalogue.h"
#include "doubles/sample_site_community.h"

#include <algorithm>

using namespace Qt::StringLiterals;

SampleSiteInbox::SampleSiteInbox(SampleSite &site, SampleSiteCommunity &community, SampleSiteCatalogue &catalogue)
    : _site(site)
    , _community(community)
    , _catalogue(catalogue)
{
}

// Covers the members present at the time of the call, so writers that addConversations() appends
// later get none of these.
void SampleSiteInbox::seedNotifications()
{
    for (const SampleSite::Member &member : std::as_const(_site.members)) {
        _community.addNotification(member.id, u"Welcome to Reelmonde"_s,
                                   u"Rate the films you have seen to get recommendations."_s, u"2026-01-05 09:00:00"_s,
                                   true);
        _community.addNotification(member.id, u"Ticket bonus"_s, u"You received 10 tickets for your first review."_s,
                                   u"2026-01-08 17:45:00"_s, true);
        _community.addNotification(member.id, u"New review on your list"_s,
                                   u"A member you follow reviewed El espíritu de la colmena."_s,
                                   u"2026-01-12 20:10:00"_s, false);
    }
}

void SampleSiteInbox::addNotifications(int memberId, int count)
{
    // The minute is padded to two digits and kept below 60, so notification 7 is stamped 10:07:00.
    for (int i = 1; i <= count; ++i)
        _community.addNotification(memberId, u"Notification %1"_s.arg(i),
                                   u"Message of notification %1 of %2"_s.arg(i).arg(count),
                                   u"2026-02-01 10:%1:00"_s.arg(i % 60, 2, 10, QLatin1Char('0')), false);
}

void SampleSiteInbox::addConversations(int memberId, int count)
{
    // Starts above the highest id in use: with members 1 to 3 the writers get 4, 5 and so on.
    int nextId = 1;
    for (const SampleSite::Member &member : std::as_const(_site.members))
        nextId = std::max(nextId, member.id + 1);
    for (int i = 0; i < count; ++i) {
        SampleSite::Member writer;
        writer.id = nextId + i;
        writer.username = u"pen-pal-%1"_s.arg(i + 1);
        writer.email = writer.username + u"@example.org"_s;
        writer.displayName = u"Pen Pal %1"_s.arg(i + 1);
        writer.language = u"en"_s;
        writer.rankSlug = u"novato"_s;
        // Appending may move the list's storage, so member pointers taken earlier must not be used
        // afterwards.
        _site.members.append(writer);
        _catalogue.addConversation(writer.id, memberId, 1);
    }
}
