/*
 * Holds a balance and passes it on: a site report updates the signed-in member first, then the
 * shared holder, whose change signal reaches the tabs following it.
 */
#include "ticket_balance.h"

#include "core/app_state.h"
#include "shell/app_session.h"

TicketBalance::TicketBalance(int value, QObject *parent)
    : QObject(parent)
    , _value(value)
{
}

void TicketBalance::setValue(int value)
{
    // Also ends the loop when a listener writes the same value back.
    if (value == _value)
        return;
    _value = value;
    Q_EMIT valueChanged();
}

void adoptSiteTicketBalance(TicketBalance *balance, int siteBalance)
{
    if (const AppState *state = AppState::current();
        AppState::hasMemberSession() && state->currentUser().ticketsCurrent != siteBalance) {
        ReelmondeUser member = state->currentUser();
        member.ticketsCurrent = siteBalance;
        AppSession::updateMember(member);
    }
    if (balance)
        balance->setValue(siteBalance);
}

bool followTicketBalance(QObject *tab, QPointer<TicketBalance> &link, TicketBalance *balance, bool now,
                         const std::function<void(int)> &show)
{
    if (balance == link)
        return false;
    // Drops every connection from the old holder to this tab; otherwise its later changes would
    // still call the tab's earlier callback.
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
