#pragma once

#include "doubles/site_double.h"

#include <QString>

class SampleSiteCommunity;

/// The sample site's stand-in for the card provider's hosted checkout: the page a checkout session names,
/// with "Pay" (credits the pack, as the provider's notice to the site would, then goes to the site's success
/// address), "Cancel" (to the cancel address) and a link to an outside host, a second recording listener on
/// another loopback host name that the checkout must never reach.
class SampleSiteCheckout
{
public:
    /// What the checkout page does when it is opened.
    enum class Answer {
        /// Shows its page and waits for a click.
        Page,
        /// Goes straight on to "Pay".
        Pay,
        /// Goes straight on to "Cancel".
        Cancel,
    };

    explicit SampleSiteCheckout(SampleSiteCommunity &community);

    /// Starts the outside listener and adds the checkout's routes to `site`; false when it cannot listen.
    bool install(SiteDouble &site);

    /// The outside host's address of the page's outside link ("http://localhost:<port>/help").
    QUrl outsideLink() const;

    Answer answer = Answer::Page;
    /// Records every request that reached the outside host.
    SiteDouble outside;

private:
    SampleSiteCommunity &_community;
};
