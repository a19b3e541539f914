/*
 * Loads the ads-free plans and runs a redemption from the balance check through confirmation and
 * request to the closing message. The status getters store nothing: they work from the app's
 * current member and the clock, so statusChanged tells QML to read them again. Loads and
 * redemptions each have a guard timer and a serial number; a coroutine compares its serial after
 * the wait and drops an answer that is no longer wanted. The balance is kept as a copy here and
 * written to the shared object when an answer brings a member.
 */
#include "ticket_ads_free_controller.h"

#include "api/api_result_view.h"
#include "api/reelmonde_ads_free_api.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "generated/s.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/ui_kit.h"

#include <QJsonObject>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// The member the status card reads; the blank member while no state exists.
ReelmondeUser currentMember()
{
    const AppState *state = AppState::current();
    return state ? state->currentUser() : ReelmondeUser();
}

// A success that carried the member record: the API has made it the current member already.
bool broughtMember(const QVariantMap &answer)
{
    return ApiResultView(answer).ok() && answer.value(u"user"_s).typeId() == QMetaType::QVariantMap;
}

QList<ReelmondeAdsFreePlan> validPlans(const QVariantMap &answer)
{
    QList<ReelmondeAdsFreePlan> plans;
    const QVariant list = answer.value(u"plans"_s);
    // An answer without a list under "plans", such as a failed one, gives no plans; inside a list,
    // elements that are not maps or not valid plans are skipped one by one.
    if (list.typeId() != QMetaType::QVariantList)
        return plans;
    for (const QVariant &element : list.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const std::optional<ReelmondeAdsFreePlan> plan
            = ReelmondeAdsFreePlan::fromJson(QJsonObject::fromVariantMap(element.toMap()));
        if (plan && plan->isValid())
            plans.append(*plan);
    }
    return plans;
}

} // namespace

TicketAdsFreeController::TicketAdsFreeController(QObject *parent)
    : QObject(parent)
{
    _loadGuard.setSingleShot(true);
    _redeemGuard.setSingleShot(true);
    setRequestTimeout(std::chrono::seconds(30));
    // load() remembers the serial it started with, so raising it here makes the late coroutine
    // leave without touching the state.
    connect(&_loadGuard, &QTimer::timeout, this, [this] {
        // Too late: the load ends as a failed one and its answer is dropped.
        ++_loadSerial;
        endLoad({});
    });
    // Raising the serial first disowns the pending request; endRedemption() then takes the loader
    // down and enables the cards, as the coroutine will no longer do so.
    connect(&_redeemGuard, &QTimer::timeout, this, [this] {
        ++_redeemSerial;
        if (_kit)
            _kit->showCustomSnackBar(S::current()->errorApiNetwork(), -1);
        endRedemption();
    });
    // The status getters read the current member directly, so a change of member has to be passed
    // on as a change of status.
    if (AppState *state = AppState::current())
        connect(state, &AppState::currentUserChanged, this, &TicketAdsFreeController::statusChanged);
}

TicketAdsFreeController::~TicketAdsFreeController()
{
    hideLoader();
}

void TicketAdsFreeController::setUiKit(UiKit *kit)
{
    _kit = kit;
}

void TicketAdsFreeController::componentComplete()
{
    // A kit set beforehand through setUiKit() is kept.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    start();
}

void TicketAdsFreeController::start()
{
    // Makes a second call harmless: componentComplete() calls this too, and the first load must
    // run once.
    if (_started)
        return;
    _started = true;
    if (_ticketBalance)
        setBalance(_ticketBalance->value());
    load();
}

void TicketAdsFreeController::setClock(Clock clock)
{
    _clock = std::move(clock);
    // A different clock can change whether the period still runs and how many days are left.
    Q_EMIT statusChanged();
}

void TicketAdsFreeController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    _loadGuard.setInterval(timeout);
    _redeemGuard.setInterval(timeout);
}

void TicketAdsFreeController::setTicketBalance(TicketBalance *balance)
{
    if (followTicketBalance(this, _ticketBalance, balance, _started, [this](int value) { setBalance(value); }))
        Q_EMIT ticketBalanceChanged();
}

QVariantList TicketAdsFreeController::plans() const
{
    QVariantList list;
    for (const ReelmondeAdsFreePlan &plan : _plans)
        list.append(QVariantMap {
            {u"id"_s, plan.id}, {u"cost"_s, plan.cost}, {u"days"_s, plan.days}, {u"year"_s, plan.isYear()}});
    return list;
}

bool TicketAdsFreeController::adsFree() const
{
    return currentMember().isAdsFree(now());
}

QString TicketAdsFreeController::adsFreeUntilText() const
{
    const ReelmondeUser member = currentMember();
    if (!member.isAdsFree(now()))
        return {};
    return formatDate(localIsoText(member.adsFreeUntil.toLocalTime()));
}

int TicketAdsFreeController::expiringInDays() const
{
    const ReelmondeUser member = currentMember();
    if (!member.isAdsFree(now()))
        return 0;
    const int days = member.adsFreeDaysRemaining(now());
    // With 7 days left the answer is 7, with 8 it is 0. A running period that counts 0 days also
    // gives 0, so no expiry line shows.
    return days >= 1 && days <= 7 ? days : 0;
}

void TicketAdsFreeController::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void TicketAdsFreeController::setRedeeming(bool redeeming)
{
    if (redeeming == _redeeming)
        return;
    _redeeming = redeeming;
    Q_EMIT redeemingChanged();
}

void TicketAdsFreeController::setBalance(int balance)
{
    if (balance == _balance)
        return;
    _balance = balance;
    Q_EMIT balanceChanged();
}

void TicketAdsFreeController::adoptMemberBalance()
{
    const int tickets = currentMember().ticketsCurrent;
    // The tab's own copy goes first; if the shared balance then reports the same value back,
    // setBalance() finds no change and emits nothing.
    setBalance(tickets);
    if (_ticketBalance)
        _ticketBalance->setValue(tickets);
}

void TicketAdsFreeController::endLoad(QList<ReelmondeAdsFreePlan> plans)
{
    _loadGuard.stop();
    // The plans are in place before loading turns false, so the spinner never gives way to the
    // previous list.
    _plans = std::move(plans);
    Q_EMIT plansChanged();
    setLoading(false);
}

void TicketAdsFreeController::endRedemption()
{
    _redeemGuard.stop();
    hideLoader();
    setRedeeming(false);
}

void TicketAdsFreeController::hideLoader()
{
    // -1 stands for no loader. Resetting it below lets the destructor and endRedemption() both
    // call this without hiding one twice.
    if (_loader >= 0 && _kit)
        _kit->hideReelmondeBlockingLoader(_loader);
    _loader = -1;
}

QCoro::Task<> TicketAdsFreeController::load()
{
    // The controller may be destroyed during the wait, so after it members are reached only
    // through this pointer.
    QPointer<TicketAdsFreeController> self(this);
    const int serial = ++_loadSerial;
    // _loading begins as true, so the very first load emits no loadingChanged.
    setLoading(true);
    _loadGuard.start();
    QCoro::Task<QVariantMap> request = ReelmondeAdsFreeApi::getAdsFreeStatus();
    const QVariantMap answer = co_await std::move(request);
    // The pointer is tested first, since the serial lives in the object. If a reload starts load 2
    // while load 1 waits, the answer to load 1 finds 1 against 2 and leaves; load 2 ends the
    // spinner.
    if (!self || serial != self->_loadSerial)
        co_return;
    // Only a member the site has just sent moves the balance: a failed load leaves what the tabs last wrote.
    if (broughtMember(answer))
        self->adoptMemberBalance();
    self->endLoad(validPlans(answer));
}

QCoro::Task<> TicketAdsFreeController::redeemPlan(int index)
{
    // _asking covers the time the dialog is open and _redeeming the request after it. No wait lies
    // between clearing one and setting the other, so a second tap cannot slip in.
    if (_redeeming || _asking || index < 0 || index >= _plans.size())
        co_return;
    QPointer<TicketAdsFreeController> self(this);
    // A copy, because a reload during the dialog or the request may replace _plans; the member
    // redeems the plan that was confirmed.
    const ReelmondeAdsFreePlan plan = _plans.at(index);
    const S &s = *S::current();
    if (_balance < plan.cost) {
        if (_kit)
            _kit->showCustomSnackBar(s.adsFreeNotEnoughTickets(), -1);
        co_return;
    }
    // Without a kit no question can be asked, and nothing is redeemed unconfirmed.
    if (!_kit)
        co_return;
    _asking = true;
    QPointer<DialogRequest> question
        = _kit->showConfirmDialogGlobal(s.adsFreeConfirmBody(plan.cost, plan.days), plan.title(s), s.buttonConfirm());
    QVariant confirmed;
    if (question) {
        QCoro::Task<QVariant> answer = question->result();
        confirmed = co_await std::move(answer);
    }
    if (!self)
        co_return;
    self->_asking = false;
    // Only a true answer goes on. A dialog that could not be made leaves the variant invalid,
    // which counts as a refusal.
    if (confirmed != QVariant(true))
        co_return;

    self->setRedeeming(true);
    const int serial = ++self->_redeemSerial;
    if (self->_kit)
        self->_loader = self->_kit->showReelmondeBlockingLoader();
    // Started after the confirmation, so the time spent reading the dialog does not count towards
    // the time-out.
    self->_redeemGuard.start();
    QCoro::Task<QVariantMap> request = ReelmondeAdsFreeApi::redeemAdsFree(plan.id);
    const QVariantMap answer = co_await std::move(request);
    // Left, or given up on by the time-out, which has ended the attempt already.
    if (!self || serial != self->_redeemSerial)
        co_return;
    self->endRedemption();
    // Fetched again after the waits, since the language may have been switched meanwhile.
    const S &texts = *S::current();
    if (ApiResultView(answer).ok()) {
        // The answer's member, when it brought one, is the current member now; without one nothing moves.
        if (broughtMember(answer))
            self->adoptMemberBalance();
        // Sent even when no member came with the answer, so the status card is read again in
        // either case.
        Q_EMIT self->statusChanged();
        if (self->_kit)
            self->_kit->showCustomSnackBar(texts.adsFreeActiveTitle(), 1);
        co_return;
    }
    const QString message = ApiResultView(answer).errorText();
    if (self->_kit)
        self->_kit->showCustomSnackBar(message.trimmed().isEmpty() ? texts.adsFreeErrorRedeem() : message, -1);
}
