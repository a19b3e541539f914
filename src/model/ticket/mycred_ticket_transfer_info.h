#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The other side of a ticket transfer in a ledger row.
class MycredTicketTransferInfo
{
    Q_GADGET
    Q_PROPERTY(QString direction MEMBER direction CONSTANT FINAL)
    Q_PROPERTY(int counterpartyUserId MEMBER counterpartyUserId CONSTANT FINAL)
    Q_PROPERTY(QString counterpartyLogin MEMBER counterpartyLogin CONSTANT FINAL)
    Q_PROPERTY(QString counterpartyDisplayName MEMBER counterpartyDisplayName CONSTANT FINAL)
    /// True when the member of the row sent the tickets.
    Q_PROPERTY(bool isSent READ isSent CONSTANT FINAL)
    /// True when the member of the row received the tickets.
    Q_PROPERTY(bool isReceived READ isReceived CONSTANT FINAL)
    /// The counterparty's display name, else login, else "ID " and the id.
    Q_PROPERTY(QString displayLine READ displayLine CONSTANT FINAL)

public:
    QString direction;
    int counterpartyUserId = 0;
    QString counterpartyLogin;
    QString counterpartyDisplayName;

    static MycredTicketTransferInfo fromJson(const QJsonObject &json);
    bool isSent() const;
    bool isReceived() const;
    QString displayLine() const;
};

/// The line naming a member in a ledger detail: display name, else login, else "ID " + id, else empty.
QString mycredMemberDisplayLine(const QString &displayName, const QString &login, int userId);

Q_DECLARE_METATYPE(MycredTicketTransferInfo)
