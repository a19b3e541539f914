/*
 * Decides which addresses a card checkout may show and turns its navigations into one result. The
 * view's state tests each main-frame address for an end marker first and only then against the
 * policy's load rules, so an end address closes the checkout instead of being loaded. The first
 * result sets a flag that blocks later results and navigations. The result leaves the page as a
 * word, which the function that pushed the page turns back into the enum, so both text conversions
 * must use the same words.
 */
#include "stripe_checkout.h"

#include "core/app_config.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "page/tickets/checkout/web_engine_start_check.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/shell_services.h"
#include "shell/url_opener.h"
#include "widget/kit/ui_kit.h"

#include <QHostAddress>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// An outside link goes to the system's browser; whether that worked is not the checkout's concern.
QCoro::Task<> handOverToBrowser(QPointer<UrlOpener> opener, QUrl url)
{
    if (!opener)
        co_return;
    // refuse() drops the task without awaiting it, so no caller could receive an exception;
    // standard ones end here.
    try {
        co_await opener->open(url, UrlOpener::Mode::ExternalApplication);
    } catch (const std::exception &) {
    }
}

QString domainOf(const QUrl &origin)
{
    return origin.host().toLower();
}

} // namespace

QString stripeCheckoutResultText(StripeCheckoutWebResult result)
{
    switch (result) {
    case StripeCheckoutWebResult::Success:
        return u"success"_s;
    case StripeCheckoutWebResult::Cancelled:
        return u"cancelled"_s;
    case StripeCheckoutWebResult::Dismissed:
        break;
    }
    return u"dismissed"_s;
}

StripeCheckoutWebResult stripeCheckoutResultFromPage(const QVariant &closedWith)
{
    // Only a real string is read. A page closed with an invalid variant or another type gives an
    // empty text and so counts as Dismissed; the match is case-sensitive.
    const QString text = closedWith.typeId() == QMetaType::QString ? closedWith.toString() : QString();
    if (text == u"success")
        return StripeCheckoutWebResult::Success;
    if (text == u"cancelled")
        return StripeCheckoutWebResult::Cancelled;
    return StripeCheckoutWebResult::Dismissed;
}

CheckoutUrlPolicy::CheckoutUrlPolicy(QStringList allowedDomains, QString returnHost)
    : _returnHost(returnHost.toLower())
{
    // Blank entries are dropped because an empty domain would reduce the suffix test in
    // isKnownPaymentHost() to ".", which matches any host written with a trailing dot.
    for (const QString &domain : std::as_const(allowedDomains)) {
        if (!domain.trimmed().isEmpty())
            _domains.append(domain.trimmed().toLower());
    }
}

CheckoutUrlPolicy CheckoutUrlPolicy::fromConfig(const AppConfig &config)
{
    // The site's host serves twice, as an allowed domain and as the only host whose end markers
    // count. An origin without a host gives an empty string, which the constructor drops from the
    // domains and which turns the markers off.
    return CheckoutUrlPolicy(
        {domainOf(config.cardCheckoutOrigin), domainOf(config.secondPaymentOrigin), domainOf(config.siteOrigin)},
        domainOf(config.siteOrigin));
}

CheckoutUrlPolicy CheckoutUrlPolicy::current()
{
    const AppState *state = AppState::current();
    return fromConfig(state ? state->config() : AppConfig::defaults());
}

bool CheckoutUrlPolicy::isForbiddenScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"file" || scheme == u"data" || scheme == u"javascript";
}

bool CheckoutUrlPolicy::isKnownPaymentHost(const QUrl &url) const
{
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString &domain : _domains) {
        // The added dot keeps the match on whole labels: for "pay.example", "a.pay.example" passes
        // and "mypay.example" does not.
        if (host == domain || host.endsWith(u'.' + domain))
            return true;
    }
    return false;
}

bool CheckoutUrlPolicy::mayLoadMainFrame(const QUrl &url) const
{
    if (!url.isValid() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && !(scheme == u"http" && isLoopbackHost(url.host().toLower())))
        return false;
    return isKnownPaymentHost(url);
}

std::optional<StripeCheckoutWebResult> CheckoutUrlPolicy::markerResult(const QUrl &url) const
{
    // The host must match exactly, unlike in the domain test: a subdomain of the return host ends
    // nothing. Without the empty check, an address with no host would equal an empty return host.
    if (_returnHost.isEmpty() || url.host().toLower() != _returnHost)
        return std::nullopt;
    const QString path = url.path().toLower();
    // Success first: an address holding both markers is a success.
    if (path.contains(successMarker))
        return StripeCheckoutWebResult::Success;
    if (path.contains(cancelMarker))
        return StripeCheckoutWebResult::Cancelled;
    return std::nullopt;
}

StripeCheckoutWebViewState::StripeCheckoutWebViewState(QObject *parent)
    : QObject(parent)
    , _policy(CheckoutUrlPolicy::current())
    , _webEngineStarts(WebEngineStartCheck::canStartHere())
{
}

UiKit *StripeCheckoutWebViewState::kit()
{
    // Looked up on use because the QML engine is not yet attached to the object in its
    // constructor. A kit that was set wins, and the result can still be null.
    if (!_kit) {
        if (QQmlEngine *engine = qmlEngine(this))
            _kit = UiKit::of(engine);
    }
    return _kit;
}

UrlOpener *StripeCheckoutWebViewState::urlOpener()
{
    if (!_urlOpener) {
        if (QQmlEngine *engine = qmlEngine(this)) {
            if (ShellServices *shell = ShellServices::find(engine))
                _urlOpener = shell->urlOpener();
        }
    }
    return _urlOpener;
}

void StripeCheckoutWebViewState::setLoading(bool loading)
{
    // Once finished, the spinner keeps its last state. Loading starts as true, so the first
    // loadStarted() signals nothing.
    if (_finished || loading == _loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void StripeCheckoutWebViewState::handleUrl(const QUrl &url)
{
    if (url.isEmpty())
        return;
    if (const std::optional<StripeCheckoutWebResult> result = _policy.markerResult(url))
        finish(*result);
}

void StripeCheckoutWebViewState::finish(StripeCheckoutWebResult result)
{
    if (_finished)
        return;
    // Set before the signals, so a handler that calls back into close() or handleUrl() cannot send
    // a second result.
    _finished = true;
    Q_EMIT finishedChanged();
    Q_EMIT closeWith(stripeCheckoutResultText(result));
}

void StripeCheckoutWebViewState::showError()
{
    if (UiKit *k = kit())
        k->showCustomSnackBar(S::current()->ticketBuyErrorCheckout(), -1);
}

void StripeCheckoutWebViewState::refuse(const QUrl &url, bool handOver)
{
    // Remembered so that loadFailed() for the same address does not show the message again.
    _refused = url;
    showError();
    if (!handOver || CheckoutUrlPolicy::isForbiddenScheme(url))
        return;
    if (UrlOpener::isOpenable(url))
        handOverToBrowser(urlOpener(), url);
}

bool StripeCheckoutWebViewState::navigationRequested(const QUrl &url, bool mainFrame, bool linkClicked)
{
    // Frames inside the page stay free, so that the card issuer's check can run; only the page itself can
    // reach an end marker.
    if (!mainFrame)
        return !_finished && !CheckoutUrlPolicy::isForbiddenScheme(url);
    // The marker test precedes the load rules: an end address finishes the checkout here and the
    // navigation is then cancelled. A forbidden scheme is cancelled without a message, whereas
    // other refused addresses show the error.
    handleUrl(url);
    if (_finished)
        return false;
    if (CheckoutUrlPolicy::isForbiddenScheme(url))
        return false;
    if (_policy.mayLoadMainFrame(url))
        return true;
    refuse(url, linkClicked);
    return false;
}

void StripeCheckoutWebViewState::newWindowRequested(const QUrl &url, bool userInitiated)
{
    handleUrl(url);
    if (_finished || CheckoutUrlPolicy::isForbiddenScheme(url))
        return;
    if (_policy.mayLoadMainFrame(url)) {
        Q_EMIT openInView(url);
        return;
    }
    // A window the member did not ask for gets the error message only; the browser is not opened.
    refuse(url, userInitiated);
}

void StripeCheckoutWebViewState::loadStarted(const QUrl &url)
{
    setLoading(true);
    handleUrl(url);
}

void StripeCheckoutWebViewState::loadFinished(const QUrl &url)
{
    // The spinner must be cleared first: if handleUrl() finishes the checkout, setLoading() no
    // longer has any effect.
    setLoading(false);
    handleUrl(url);
}

void StripeCheckoutWebViewState::loadFailed(const QUrl &url)
{
    // Failures on an allowed domain show no snack bar, and httpError() follows the same rule.
    if (_finished || _policy.isKnownPaymentHost(url))
        return;
    // A navigation refused above ends as a failed load of the same address: it has had its message.
    if (!_refused.isEmpty() && url == _refused)
        return;
    showError();
}

void StripeCheckoutWebViewState::httpError(const QUrl &url)
{
    loadFailed(url);
}

void StripeCheckoutWebViewState::close()
{
    finish(StripeCheckoutWebResult::Dismissed);
}

QCoro::Task<StripeCheckoutWebResult> openReelmondeStripeCheckout(AppRouter *router, QString checkoutUrl, QString title)
{
    if (!router)
        co_return StripeCheckoutWebResult::Dismissed;
    QCoro::Task<QVariant> page = router->pushPage(pageSource(u"Pages/Tickets/checkout/StripeCheckoutWebViewPage.qml"_s),
                                                  {{u"checkoutUrl"_s, checkoutUrl}, {u"title"_s, title}});
    // The router is not used here after this suspension, and the strings were taken by value, so
    // they stay valid in the coroutine while the page is open.
    const QVariant closedWith = co_await std::move(page);
    co_return stripeCheckoutResultFromPage(closedWith);
}
