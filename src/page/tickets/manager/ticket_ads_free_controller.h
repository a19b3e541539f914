#pragma once

#include "reelmonde_ads_free_plan.h"
#include "widget/ticket/ticket_balance.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>

class UiKit;

/// The Ads-free tab of the ticket manager: the member's ads-free status, the plans the site offers, and one
/// redemption at a time after a confirmation, under the blocking loader. Only a member record the site sent
/// back moves the shared balance. Lives as long as its tab is shown; every continuation checks it is still
/// there.
class TicketAdsFreeController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The manager's shared balance (not owned).
    Q_PROPERTY(TicketBalance *ticketBalance READ ticketBalance WRITE setTicketBalance NOTIFY ticketBalanceChanged FINAL)
    /// The plans are being loaded: the tab shows only a spinner.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A redemption runs: every plan card is disabled.
    Q_PROPERTY(bool redeeming READ redeeming NOTIFY redeemingChanged FINAL)
    /// {id, cost, days, year} of each valid plan, in the site's order.
    Q_PROPERTY(QVariantList plans READ plans NOTIFY plansChanged FINAL)
    /// The tab's copy of the shared balance.
    Q_PROPERTY(int balance READ balance NOTIFY balanceChanged FINAL)
    /// The member's ads-free period runs: the status card shows its end.
    Q_PROPERTY(bool adsFree READ adsFree NOTIFY statusChanged FINAL)
    /// The period's end in the member's date format, local time; empty when none runs.
    Q_PROPERTY(QString adsFreeUntilText READ adsFreeUntilText NOTIFY statusChanged FINAL)
    /// Days left when the period ends within a week (1 to 7); 0 shows no expiry line.
    Q_PROPERTY(int expiringInDays READ expiringInDays NOTIFY statusChanged FINAL)

public:
    using Clock = std::function<QDateTime()>;

    explicit TicketAdsFreeController(QObject *parent = nullptr);
    /// Takes down the blocking loader of a redemption still under way.
    ~TicketAdsFreeController() override;

    void classBegin() override { }
    /// Takes the kit of the page's engine, then starts as a shown tab does.
    void componentComplete() override;
    /// Starts the tab: the copy of the shared balance, and the first load.
    void start();

    /// The kit that shows its snack bars, dialogs and loaders (tests; by default the engine's).
    void setUiKit(UiKit *kit);
    /// Replaces the clock the status card reads (UTC; tests).
    void setClock(Clock clock);
    /// How long a load or a redemption may run before the tab gives up (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    TicketBalance *ticketBalance() const { return _ticketBalance; }
    void setTicketBalance(TicketBalance *balance);
    bool loading() const { return _loading; }
    bool redeeming() const { return _redeeming; }
    QVariantList plans() const;
    const QList<ReelmondeAdsFreePlan> &planList() const { return _plans; }
    int balance() const { return _balance; }
    bool adsFree() const;
    QString adsFreeUntilText() const;
    int expiringInDays() const;

    /// Loads the status and the plans; a failure ends with none.
    QCoro::Task<> load();
    /// Redeems plan `index` after the member confirms; nothing while another redemption runs or is asked.
    QCoro::Task<> redeemPlan(int index);

    /// Pull to refresh.
    Q_INVOKABLE void reload() { load(); }
    /// The tap of a plan card.
    Q_INVOKABLE void redeem(int index) { redeemPlan(index); }

Q_SIGNALS:
    void ticketBalanceChanged();
    void loadingChanged();
    void redeemingChanged();
    void plansChanged();
    void balanceChanged();
    void statusChanged();

private:
    void setLoading(bool loading);
    void setRedeeming(bool redeeming);
    void setBalance(int balance);
    void endLoad(QList<ReelmondeAdsFreePlan> plans);
    void endRedemption();
    void adoptMemberBalance();
    void hideLoader();
    QDateTime now() const { return _clock ? _clock() : QDateTime::currentDateTimeUtc(); }

    QPointer<TicketBalance> _ticketBalance;
    QPointer<UiKit> _kit;
    Clock _clock;
    QList<ReelmondeAdsFreePlan> _plans;
    QTimer _loadGuard;
    QTimer _redeemGuard;
    int _loadSerial = 0;
    int _redeemSerial = 0;
    int _loader = -1;
    int _balance = 0;
    bool _loading = true;
    bool _redeeming = false;
    bool _asking = false;
    bool _started = false;
};
