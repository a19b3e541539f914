#pragma once

#include "model/ticket/mycred_ticket_badge_info.h"
#include "model/ticket/mycred_ticket_comment_vote_info.h"
#include "model/ticket/mycred_ticket_library_rating_info.h"
#include "model/ticket/mycred_ticket_transfer_info.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One row of a member's ticket ledger, with the detail the row's reference carries.
class MycredTicketLogEntry
{
    Q_GADGET
    Q_PROPERTY(QString ref MEMBER ref CONSTANT FINAL)
    Q_PROPERTY(int userId MEMBER userId CONSTANT FINAL)
    Q_PROPERTY(QString userLogin MEMBER userLogin CONSTANT FINAL)
    Q_PROPERTY(QString userDisplayName MEMBER userDisplayName CONSTANT FINAL)
    Q_PROPERTY(QString userAvatarUrl MEMBER userAvatarUrl CONSTANT FINAL)
    /// Change in tickets, negative when tickets were spent.
    Q_PROPERTY(double creds MEMBER creds CONSTANT FINAL)
    /// Unix time in seconds (UTC).
    Q_PROPERTY(qint64 time MEMBER time CONSTANT FINAL)
    Q_PROPERTY(int libraryEntryId MEMBER libraryEntryId CONSTANT FINAL)
    Q_PROPERTY(QString postTitle MEMBER postTitle CONSTANT FINAL)
    Q_PROPERTY(QString contentLabel MEMBER contentLabel CONSTANT FINAL)
    /// A MycredTicketTransferInfo, or null.
    Q_PROPERTY(QVariant transfer READ transferValue CONSTANT FINAL)
    /// A MycredTicketBadgeInfo, or null.
    Q_PROPERTY(QVariant badge READ badgeValue CONSTANT FINAL)
    /// A MycredTicketCommentVoteInfo, or null.
    Q_PROPERTY(QVariant commentVote READ commentVoteValue CONSTANT FINAL)
    /// A MycredTicketLibraryRatingInfo, or null.
    Q_PROPERTY(QVariant libraryRating READ libraryRatingValue CONSTANT FINAL)

public:
    QString ref;
    int userId = 0;
    QString userLogin;
    QString userDisplayName;
    QString userAvatarUrl;
    double creds = 0.0;
    qint64 time = 0;
    int libraryEntryId = 0;
    QString postTitle;
    QString contentLabel;
    std::optional<MycredTicketTransferInfo> transfer;
    std::optional<MycredTicketBadgeInfo> badge;
    std::optional<MycredTicketCommentVoteInfo> commentVote;
    std::optional<MycredTicketLibraryRatingInfo> libraryRating;

    /// Throws JsonTypeError when a key holds a value of the wrong type.
    static MycredTicketLogEntry fromJson(const QJsonObject &json);
    QVariant transferValue() const;
    QVariant badgeValue() const;
    QVariant commentVoteValue() const;
    QVariant libraryRatingValue() const;
};

Q_DECLARE_METATYPE(MycredTicketLogEntry)
