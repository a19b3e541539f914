#include "ticket_balance.h"

#include "core/app_state.h"

TicketBalance::TicketBalance(int value, QObject *parent)
    : QObject(parent)
    , _value(value)
{
}

void TicketBalance::setValue(int value)
{
    if (value == _value)
        return;
    _value = value;
    Q_EMIT valueChanged();
}

void adoptSiteTicketBalance(TicketBalance *balance, int siteBalance)
{
    if (AppState *state = AppState::current();
        state && state->isSignedIn() && state->currentUser().ticketsCurrent != siteBalance) {
        ReelmondeUser member = state->currentUser();
        member.ticketsCurrent = siteBalance;
        state->updateCurrentUser(member);
    }
    if (balance)
        balance->setValue(siteBalance);
}

bool followTicketBalance(QObject *tab, QPointer<TicketBalance> &link, TicketBalance *balance, bool now,
                         const std::function<void(int)> &show)
{
    if (balance == link)
        return false;
    if (link)
        QObject::disconnect(link, nullptr, tab, nullptr);
    link = balance;
    if (balance) {
        QObject::connect(balance, &TicketBalance::valueChanged, tab, [balance, show] { show(balance->value()); });
        if (now)
            show(balance->value());
    }
    return true;
}
