/*
 * Reads a ticket pack from JSON; the cent and euro amounts come from separate keys, and neither is
 * derived from the other.
 */
#include "model/ticket/reelmonde_ticket_pack.h"

#include "core/json_read.h"

ReelmondeTicketPack ReelmondeTicketPack::fromJson(const QJsonObject &json)
{
    checkTextKeys(json, {u"currency", u"label"});
    ReelmondeTicketPack pack;
    pack.id = readText(json, u"id").trimmed();
    pack.tickets = readInt(json, u"tickets");
    pack.amountCents = readInt(json, u"amount_cents");
    pack.amountEur = readDouble(json, u"amount_eur");
    return pack;
}
