#pragma once

#include "page/tickets/checkout/stripe_checkout.h"
#include "widget/ticket/ticket_balance.h"

#include "model/ticket/reelmonde_ticket_pack.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>

/// The Buy tab of the ticket manager: the site's ticket packs, one purchase at a time through the card
/// checkout page, and the member re-read afterwards, whose balance reaches the shared one. Lives as long as
/// its tab is shown; every continuation checks it is still there.
class TicketBuyController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The manager's shared balance (not owned).
    Q_PROPERTY(TicketBalance *ticketBalance READ ticketBalance WRITE setTicketBalance NOTIFY ticketBalanceChanged FINAL)
    /// The packs are being fetched.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A purchase is under way: every card is disabled.
    Q_PROPERTY(bool buying READ buying NOTIFY buyingChanged FINAL)
    /// {id, tickets, amountCents, amountEur, priceText, offer} of each pack, in the site's order.
    Q_PROPERTY(QVariantList packs READ packs NOTIFY packsChanged FINAL)
    /// The tab's copy of the shared balance.
    Q_PROPERTY(int balance READ balance NOTIFY balanceChanged FINAL)

public:
    using CheckoutOpener = std::function<QCoro::Task<StripeCheckoutWebResult>(QString url, QString title)>;

    explicit TicketBuyController(QObject *parent = nullptr);
    ~TicketBuyController() override;

    void classBegin() override { }
    /// Takes the kit and router of the page's engine, then starts as a shown tab does.
    void componentComplete() override;
    /// Starts the tab: the copy of the shared balance, and the packs' load.
    void start();

    /// The price as shown: two decimals, a point, no grouping.
    Q_INVOKABLE static QString priceText(double amountEur);
    /// The offer badge: less than one cent a ticket.
    static bool isOffer(const ReelmondeTicketPack &pack);

    void setUiKit(UiKit *kit) { _kit = kit; }
    void setRouter(AppRouter *router) { _router = router; }
    /// Replaces the checkout page (tests); by default openReelmondeStripeCheckout on the router.
    void setCheckoutOpener(CheckoutOpener opener) { _checkoutOpener = std::move(opener); }
    /// Replaces the settings' checkout policy (tests).
    void setPolicy(const CheckoutUrlPolicy &policy) { _policy = policy; }
    /// How long the packs' load and the checkout's creation may run before the tab gives up (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    TicketBalance *ticketBalance() const { return _ticketBalance; }
    void setTicketBalance(TicketBalance *balance);
    bool loading() const { return _loading; }
    bool buying() const { return _buying; }
    QVariantList packs() const;
    int balance() const { return _balance; }

    /// Loads the packs again; a failure ends with none.
    QCoro::Task<> loadPacks();
    /// Pull to refresh: the packs, then the member without a snack bar.
    QCoro::Task<> pullRefresh();
    /// One purchase of pack `index`; nothing while another runs.
    QCoro::Task<> buyPack(int index);
    /// Re-reads the member; only a member the site sent back moves the balance.
    QCoro::Task<> refreshBalance(bool showSnackOnSuccess);

    Q_INVOKABLE void reload() { loadPacks(); }
    Q_INVOKABLE void refresh() { pullRefresh(); }
    Q_INVOKABLE void buy(int index) { buyPack(index); }

Q_SIGNALS:
    void ticketBalanceChanged();
    void loadingChanged();
    void buyingChanged();
    void packsChanged();
    void balanceChanged();

private:
    void setLoading(bool loading);
    void setBuying(bool buying);
    void setBalance(int balance);
    void endLoad(QList<ReelmondeTicketPack> packs);
    void hideLoader();

    QPointer<TicketBalance> _ticketBalance;
    QPointer<UiKit> _kit;
    QPointer<AppRouter> _router;
    CheckoutOpener _checkoutOpener;
    CheckoutUrlPolicy _policy;
    QList<ReelmondeTicketPack> _packs;
    QTimer _loadGuard;
    QTimer _checkoutGuard;
    int _loadSerial = 0;
    int _checkoutSerial = 0;
    int _loader = -1;
    int _balance = 0;
    bool _loading = true;
    bool _buying = false;
    bool _started = false;
};
