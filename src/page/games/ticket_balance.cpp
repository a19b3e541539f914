/*
 * Keeps a ticket count that signals only real changes, and passes a balance reported by the site
 * on to the signed-in member's record and to that count.
 */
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
    // The member is replaced only when signed in and the number differs, so a repeated balance
    // causes no user update. The count below is set either way.
    if (AppState *state = AppState::current();
        state && state->isSignedIn() && state->currentUser().ticketsCurrent != siteBalance) {
        ReelmondeUser member = state->currentUser();
        member.ticketsCurrent = siteBalance;
        state->updateCurrentUser(member);
    }
    if (balance)
        balance->setValue(siteBalance);
}
