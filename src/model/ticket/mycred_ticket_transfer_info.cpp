/*
 * Reads the other party of a transfer and names it for display. The naming rule is a free function
 * that works on plain values, and displayLine() passes it the counterparty's fields.
 */
#include "model/ticket/mycred_ticket_transfer_info.h"

#include "core/json_read.h"

using namespace Qt::StringLiterals;
QString mycredMemberDisplayLine(const QString &displayName, const QString &login, int userId)
{
    const QString name = displayName.trimmed();
    if (!name.isEmpty())
        return name;
    const QString trimmedLogin = login.trimmed();
    if (!trimmedLogin.isEmpty())
        return trimmedLogin;
    // Ids below 1 name nobody and give an empty line; blank names with id 42 give "ID 42".
    if (userId >= 1)
        return u"ID "_s + QString::number(userId);
    return {};
}

MycredTicketTransferInfo MycredTicketTransferInfo::fromJson(const QJsonObject &json)
{
    MycredTicketTransferInfo info;
    info.direction = readText(json, u"direction");
    info.counterpartyUserId = readInt(json, u"counterparty_user_id");
    info.counterpartyLogin = readText(json, u"counterparty_login");
    info.counterpartyDisplayName = readText(json, u"counterparty_display_name");
    return info;
}

bool MycredTicketTransferInfo::isSent() const
{
    // The match is exact and case-sensitive, so any other direction makes both isSent() and
    // isReceived() false.
    return direction == u"sent";
}

bool MycredTicketTransferInfo::isReceived() const
{
    return direction == u"received";
}

QString MycredTicketTransferInfo::displayLine() const
{
    return mycredMemberDisplayLine(counterpartyDisplayName, counterpartyLogin, counterpartyUserId);
}
