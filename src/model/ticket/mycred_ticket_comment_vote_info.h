#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// The member whose vote on a comment earned or cost the tickets of a ledger row.
class MycredTicketCommentVoteInfo
{
    Q_GADGET
    Q_PROPERTY(int voterUserId MEMBER voterUserId CONSTANT FINAL)
    Q_PROPERTY(QString voterLogin MEMBER voterLogin CONSTANT FINAL)
    Q_PROPERTY(QString voterDisplayName MEMBER voterDisplayName CONSTANT FINAL)
    /// The voter's display name, else login, else "ID " and the id.
    Q_PROPERTY(QString displayLine READ displayLine CONSTANT FINAL)

public:
    int voterUserId = 0;
    QString voterLogin;
    QString voterDisplayName;

    static MycredTicketCommentVoteInfo fromJson(const QJsonObject &json);
    QString displayLine() const;
};

Q_DECLARE_METATYPE(MycredTicketCommentVoteInfo)
