#pragma once

#include "model/ticket/mycred_ticket_log_entry.h"
#include "shell/routing/library_entry_route_extra.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The cards of one page of the ticket ledger: for each row, what its card shows and where its links go.
/// Every text is plain text (titles, names and references come from the site).
class MycredTicketHistoryEntriesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the ticket history's controller")

public:
    enum Role {
        /// Display name, else login, else "ID <id>".
        MemberLineRole = Qt::UserRole + 1,
        MemberUserIdRole,
        /// The member part opens the member's profile (id 1 or more).
        MemberTappableRole,
        AvatarUrlRole,
        TimeTextRole,
        /// The amount without a plus sign: whole numbers without decimals.
        AmountTextRole,
        AmountNegativeRole,
        ActivityLabelRole,
        /// The first detail line: "voteWithEntry", "voterOnly", "rating", "entry" or empty.
        PrimaryDetailRole,
        LibraryEntryIdRole,
        /// The entry's decoded title, else "View entry".
        EntryTextRole,
        /// False when the entry text is "View entry" (the link then leads with an icon).
        EntryHasTitleRole,
        /// The content label shown after the entry text; empty when not shown.
        ContentLabelRole,
        /// The entry text and the content label as styled text: both escaped, the label after " · " in bold.
        EntryStyledTextRole,
        /// "from <voter>"; empty without a vote.
        VoterLineRole,
        VoterUserIdRole,
        RatingTextRole,
        /// Empty when no badge line shows.
        BadgeLineRole,
        /// Empty when no transfer line shows.
        TransferLineRole,
        /// The transfer line opens the counterparty's profile (id 1 or more).
        TransferUserIdRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void replace(const QList<MycredTicketLogEntry> &rows);
    void clear();
    int size() const { return int(_rows.size()); }
    const QList<MycredTicketLogEntry> &rows() const { return _rows; }

    /// The texts of one card, as the roles give them.
    static QString memberLine(const MycredTicketLogEntry &row);
    static QString amountText(double creds);
    /// x rounded to one decimal (halves away from zero), written without the decimal when it is whole.
    static QString libraryRatingText(double value);
    /// "Bronze" … "Diamond" by the metal, else by a level of 0 to 4; empty when neither names a tier.
    static QString badgeTierLabel(const MycredTicketBadgeInfo &badge);
    static QString badgeLine(const MycredTicketLogEntry &row);
    static QString transferLine(const MycredTicketLogEntry &row);
    static bool entryLinkable(const MycredTicketLogEntry &row);
    static bool ratingVisible(const MycredTicketLogEntry &row);
    static QString primaryDetail(const MycredTicketLogEntry &row);
    static QString entryText(const MycredTicketLogEntry &row);
    static QString contentLabel(const MycredTicketLogEntry &row);
    static QString entryStyledText(const MycredTicketLogEntry &row);

    /// The entry page that tapping the entry of row `row` opens: the entry id and the route's extra, with
    /// the page's linked rows as neighbours when there are two or more; none for a row without an entry.
    struct Opening
    {
        int entryId = 0;
        LibraryEntryRouteExtra extra;
    };
    std::optional<Opening> openingFor(int row) const;

private:
    QList<MycredTicketLogEntry> _rows;
};
