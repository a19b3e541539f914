#pragma once

#include "model/member/reelmonde_user.h"
#include "model/ticket/reelmonde_ticket_pack.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

/// Ticket packs bought by card on a checkout page that the site creates. A failure to connect, a body that
/// is not JSON and a field of the wrong type reach the caller as exceptions (ApiException,
/// JsonTypeError); every other unsuccessful answer gives the empty result.
class ReelmondeStripeTicketsService
{
public:
    /// Packs with an id and at least one ticket, in the site's order.
    static QCoro::Task<QList<ReelmondeTicketPack>> fetchPacks();
    /// The checkout page's URL; none without a token or pack id, or when the site gives none.
    static QCoro::Task<std::optional<QString>> createCheckoutSession(QString packId);
    /// Re-reads the signed-in member after the checkout page closed, so the new balance shows.
    static QCoro::Task<bool> refreshCurrentUserFromServer();

    /// The token check the refresh uses: the member of the token, or none when the site refuses it. The
    /// default is ReelmondeApi::validateToken.
    using MemberCheck = std::function<QCoro::Task<std::optional<ReelmondeUser>>(QString token)>;
    static MemberCheck memberCheck;
};
