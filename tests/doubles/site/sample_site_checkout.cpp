/*
 * Plays a card checkout over HTTP for sessions that the community half has opened. A session's
 * page is looked up in the community's checkouts, and its pay and cancel addresses hand the
 * decision to payCheckout() and cancelCheckout(), then redirect to the site's return pages. A
 * second listener on another host name answers the page's help link. install() has to succeed
 * first, because it starts that listener and adds the routes, which keep using this object while
 * the site serves requests.
 */
#include "doubles/site/sample_site_checkout.h"

#include "doubles/scripted_response.h"
#include "doubles/site/sample_site_community.h"

using namespace Qt::StringLiterals;

namespace {

ScriptedResponse redirect(const QString &location)
{
    return ScriptedResponse::raw(302, QByteArray(), "text/html").withHeader("Location", location.toUtf8());
}

ScriptedResponse notFound()
{
    return ScriptedResponse::raw(404, "<!doctype html><title>Unknown checkout</title>", "text/html");
}

// Both parts go into the page as they are, so callers pass finished HTML.
QByteArray page(const QByteArray &title, const QByteArray &body)
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title
        + "</title><style>body{font-family:sans-serif;margin:40px;text-align:center}"
          "a{display:inline-block;margin:12px;padding:12px 28px;border-radius:8px;background:#635bff;"
          "color:#fff;text-decoration:none}a.plain{background:none;color:#635bff}</style></head><body>"
        + body + "</body></html>";
}

} // namespace

SampleSiteCheckout::SampleSiteCheckout(SampleSiteCommunity &community)
    : _community(community)
{
}

// The port belongs to the listener that install() starts, so ask for the link after that.
QUrl SampleSiteCheckout::outsideLink() const
{
    return QUrl(u"http://localhost:"_s + QString::number(outside.port()) + u"/help"_s);
}

bool SampleSiteCheckout::install(SiteDouble &site)
{
    // Listening comes first: when it fails, the site has gained no checkout routes.
    if (!outside.listen())
        return false;
    outside.routePattern("GET", u"/{}"_s, [](const RecordedRequest &) {
        return ScriptedResponse::raw(500, "<!doctype html><title>Outside</title>", "text/html");
    });

    site.routePattern("GET", u"/checkout/{}"_s, [this](const RecordedRequest &request) {
        const QString session = request.path.section(u'/', -1);
        if (!_community.checkouts.contains(session))
            return notFound();
        const QString base = u"/checkout/"_s + session;
        // Read on each request, so a test can change the answer between two openings of the same
        // session.
        if (answer == Answer::Pay)
            return redirect(base + u"/pay"_s);
        if (answer == Answer::Cancel)
            return redirect(base + u"/cancel"_s);
        const QByteArray path = base.toUtf8();
        return ScriptedResponse::raw(200,
                                     page("Checkout",
                                          "<h1>Sample checkout</h1><p>Tickets by card</p><a id=\"pay\" href=\"" + path
                                              + "/pay\">Pay</a><a id=\"cancel\" href=\"" + path
                                              + "/cancel\">Cancel</a><p><a id=\"help\" " + "class=\"plain\" href=\""
                                              + outsideLink().toString().toUtf8() + "\">Help</a></p>"),
                                     "text/html; charset=utf-8");
    });
    site.routePattern("GET", u"/checkout/{}/pay"_s, [this](const RecordedRequest &request) {
        // Counted from the end: in "/checkout/cs_sample_3/pay" section -1 is "pay" and section -2
        // is "cs_sample_3".
        const QString session = request.path.section(u'/', -2, -2);
        // False means an unknown session. A session already settled also counts as found, so
        // loading this address again redirects again without a second credit.
        if (!_community.payCheckout(session))
            return notFound();
        return redirect(u"/tickets-purchase-success?session_id="_s + session);
    });
    site.routePattern("GET", u"/checkout/{}/cancel"_s, [this](const RecordedRequest &request) {
        const QString session = request.path.section(u'/', -2, -2);
        if (!_community.cancelCheckout(session))
            return notFound();
        return redirect(u"/tickets-purchase-cancel?session_id="_s + session);
    });
    // The return pages; the client stops before it loads them, so they change nothing.
    site.route("GET", u"/tickets-purchase-success"_s, [](const RecordedRequest &) {
        return ScriptedResponse::raw(200, page("Payment received", "<h1>Payment received</h1>"), "text/html");
    });
    site.route("GET", u"/tickets-purchase-cancel"_s, [](const RecordedRequest &) {
        return ScriptedResponse::raw(200, page("Payment cancelled", "<h1>Payment cancelled</h1>"), "text/html");
    });
    return true;
}
