/*
 * Loads the ticket packs and takes a purchase from checkout session through the checkout page to a
 * re-read of the member's balance. As each wait may outlast the controller, the coroutines hold a
 * QPointer to it and test that before touching members. Serial numbers let the guard timers, or a
 * newer load, disown a request still under way. The buying flag stays set from the tap until the
 * last step, which keeps purchases from overlapping.
 */
#include "ticket_buy_controller.h"

#include "api/page_request_timeout.h"
#include "api/reelmonde_stripe_tickets_service.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "shell/routing/app_router.h"
#include "shell/shell_services.h"
#include "widget/kit/ui_kit.h"

#include <QQmlEngine>

#include <exception>

using namespace Qt::StringLiterals;

TicketBuyController::TicketBuyController(QObject *parent)
    : QObject(parent)
    , _policy(CheckoutUrlPolicy::current())
{
    _loadGuard.setSingleShot(true);
    _checkoutGuard.setSingleShot(true);
    setRequestTimeout(pageRequestTimeout);
    // loadPacks() compares its serial after the wait, so this increase is what makes it discard
    // the late answer.
    connect(&_loadGuard, &QTimer::timeout, this, [this] {
        // The answer came too late: the load ends here as a failed one, and the answer is dropped.
        ++_loadSerial;
        endLoad({});
    });
    connect(&_checkoutGuard, &QTimer::timeout, this, [this] {
        // As a connection failure: no message, the cards come back, and a late URL is never opened.
        ++_checkoutSerial;
        // buyPack() returns at its serial test after a time-out, so the loader and the flag have
        // to be cleared here.
        hideLoader();
        setBuying(false);
    });
}

// A page closed while its checkout session was being made must not leave the window blocked.
TicketBuyController::~TicketBuyController()
{
    hideLoader();
}

void TicketBuyController::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this)) {
        // A kit or router that is already set is kept; the engine only fills the gaps.
        if (!_kit)
            _kit = UiKit::of(engine);
        if (ShellServices *shell = ShellServices::find(engine); shell && !_router)
            _router = shell->router();
    }
    start();
}

void TicketBuyController::start()
{
    if (_started)
        return;
    _started = true;
    // Copies the shared value before the packs are asked for, so the balance does not wait for the
    // network.
    if (_ticketBalance)
        setBalance(_ticketBalance->value());
    loadPacks();
}

void TicketBuyController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    _loadGuard.setInterval(timeout);
    _checkoutGuard.setInterval(timeout);
}

void TicketBuyController::setTicketBalance(TicketBalance *balance)
{
    if (followTicketBalance(this, _ticketBalance, balance, _started, [this](int value) { setBalance(value); }))
        Q_EMIT ticketBalanceChanged();
}

QString TicketBuyController::priceText(double amountEur)
{
    // Always two decimals with a point, whatever the locale: 4.5 gives "4.50".
    return QString::number(amountEur, 'f', 2);
}

bool TicketBuyController::isOffer(const ReelmondeTicketPack &pack)
{
    // An offer costs less than one cent a ticket: 1000 tickets for 900 cents is one, 500 for 500
    // cents is not. The tests above zero keep a pack with a missing price or count from passing as
    // an offer.
    return pack.tickets > 0 && pack.amountCents > 0 && pack.amountCents < pack.tickets;
}

QVariantList TicketBuyController::packs() const
{
    QVariantList list;
    for (const ReelmondeTicketPack &pack : _packs)
        list.append(QVariantMap {{u"id"_s, pack.id},
                                 {u"tickets"_s, pack.tickets},
                                 {u"amountCents"_s, pack.amountCents},
                                 {u"amountEur"_s, pack.amountEur},
                                 {u"priceText"_s, priceText(pack.amountEur)},
                                 {u"offer"_s, isOffer(pack)}});
    return list;
}

void TicketBuyController::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void TicketBuyController::setBuying(bool buying)
{
    if (buying == _buying)
        return;
    _buying = buying;
    Q_EMIT buyingChanged();
}

void TicketBuyController::setBalance(int balance)
{
    if (balance == _balance)
        return;
    _balance = balance;
    Q_EMIT balanceChanged();
}

void TicketBuyController::endLoad(QList<ReelmondeTicketPack> packs)
{
    _loadGuard.stop();
    // Replaced before loading turns false, so the view that follows the spinner already has the
    // new packs.
    _packs = std::move(packs);
    Q_EMIT packsChanged();
    setLoading(false);
}

void TicketBuyController::hideLoader()
{
    // The handle is dropped even when the kit is gone, so a later call has nothing left to hide.
    if (_loader >= 0 && _kit)
        _kit->hideReelmondeBlockingLoader(_loader);
    _loader = -1;
}

QCoro::Task<> TicketBuyController::loadPacks()
{
    QPointer<TicketBuyController> self(this);
    const int serial = ++_loadSerial;
    setLoading(true);
    _loadGuard.start();
    QList<ReelmondeTicketPack> packs;
    try {
        QCoro::Task<QList<ReelmondeTicketPack>> fetch = ReelmondeStripeTicketsService::fetchPacks();
        packs = co_await std::move(fetch);
    } catch (const std::exception &) {
        // A connection failure or an unreadable answer: the empty view, as for a refused request.
        packs.clear();
    }
    // Stops here when the page has closed, the guard has fired or a newer load has begun; in the
    // last case the newer one ends the loading state.
    if (!self || serial != self->_loadSerial)
        co_return;
    self->endLoad(std::move(packs));
}

QCoro::Task<> TicketBuyController::pullRefresh()
{
    QPointer<TicketBuyController> self(this);
    QCoro::Task<> load = loadPacks();
    // The balance is asked for only after the load coroutine has finished, whether it brought
    // packs, failed or was overtaken. The balance step runs without a success message.
    co_await std::move(load);
    if (!self)
        co_return;
    QCoro::Task<> refresh = self->refreshBalance(false);
    co_await std::move(refresh);
}

QCoro::Task<> TicketBuyController::buyPack(int index)
{
    // The index comes from QML and may be out of date, so it is checked against the present list.
    if (_buying || index < 0 || index >= _packs.size())
        co_return;
    QPointer<TicketBuyController> self(this);
    // The copy lives in the coroutine's frame, so a reload that replaces _packs does not disturb
    // the id while the request runs.
    const ReelmondeTicketPack pack = _packs.at(index);
    setBuying(true);
    const int serial = ++_checkoutSerial;
    if (_kit)
        _loader = _kit->showReelmondeBlockingLoader();
    // Covers only the making of the session. It is stopped before the checkout page opens, so the
    // member has no time limit for paying.
    _checkoutGuard.start();

    std::optional<QString> url;
    bool failed = false;
    try {
        QCoro::Task<std::optional<QString>> session = ReelmondeStripeTicketsService::createCheckoutSession(pack.id);
        url = co_await std::move(session);
    } catch (const std::exception &) {
        // Only noted here, because the controller may be gone; its state is touched after the test
        // below.
        failed = true;
    }
    // Left, or given up on by the time-out, which has ended the attempt already.
    if (!self || serial != self->_checkoutSerial)
        co_return;
    self->_checkoutGuard.stop();
    self->hideLoader();
    // Ends silently, just as the time-out does.
    if (failed) {
        self->setBuying(false);
        co_return;
    }
    // A session without a URL, with an empty one, or with one the policy refuses ends in the error
    // message, and the opener is not called.
    if (!url || url->isEmpty() || !self->_policy.mayLoadMainFrame(QUrl(*url))) {
        if (self->_kit)
            self->_kit->showCustomSnackBar(S::current()->ticketBuyErrorCheckout(), -1);
        self->setBuying(false);
        co_return;
    }

    // A local copy keeps the callable alive while its task is awaited, even if the controller is
    // destroyed meanwhile. The fallback captures the router as a QPointer, not the controller, for
    // the same reason.
    CheckoutOpener opener = self->_checkoutOpener;
    if (!opener) {
        QPointer<AppRouter> router = self->_router;
        opener = [router](QString checkoutUrl, QString title) {
            return openReelmondeStripeCheckout(router, std::move(checkoutUrl), std::move(title));
        };
    }
    QCoro::Task<StripeCheckoutWebResult> checkout = opener(*url, S::current()->ticketBuyTitle());
    const StripeCheckoutWebResult result = co_await std::move(checkout);
    // The pointer test is enough here: the guard is stopped, and _buying still blocks a second
    // purchase that could raise the serial.
    if (!self)
        co_return;
    // Any result but a cancellation may have changed the balance, so it is read again; only a
    // clear success asks for the thank-you message.
    if (result != StripeCheckoutWebResult::Cancelled) {
        QCoro::Task<> refresh = self->refreshBalance(result == StripeCheckoutWebResult::Success);
        co_await std::move(refresh);
        if (!self)
            co_return;
    }
    // Cleared last, so the cards stay disabled until the balance has been re-read.
    self->setBuying(false);
}

QCoro::Task<> TicketBuyController::refreshBalance(bool showSnackOnSuccess)
{
    QPointer<TicketBuyController> self(this);
    bool reread = false;
    try {
        QCoro::Task<bool> member = ReelmondeStripeTicketsService::refreshCurrentUserFromServer();
        reread = co_await std::move(member);
    } catch (const std::exception &) {
        // A connection failure ends the step without a message; the balance stays.
        co_return;
    }
    // Only a value the site has just reported moves the shared balance: a failed re-read writes nothing.
    if (!self || !reread)
        co_return;
    const AppState *state = AppState::current();
    const int tickets = state ? state->currentUser().ticketsCurrent : 0;
    // The tab's copy is set directly, so it is right even when no shared balance is attached.
    self->setBalance(tickets);
    adoptSiteTicketBalance(self->_ticketBalance, tickets);
    // Reached only after a successful re-read, so the message appears together with the new
    // balance and not after a failed one.
    if (showSnackOnSuccess && self->_kit)
        self->_kit->showCustomSnackBar(S::current()->ticketBuySuccessRefresh(), 1);
}
