/*
 * Serves the rank ladder to QML as a read-only list. Rows come from the static table behind
 * ticketRankRows(), and data() builds the texts afresh at each call, so the model holds no copy
 * that could go stale.
 */
#include "ticket_ranks_model.h"

#include "core/rank_localization.h"
#include "generated/s.h"
#include "tickets_how_it_works_tables.h"

TicketRanksModel::TicketRanksModel(QObject *parent)
    : RelabelledListModel(parent)
{
}

int TicketRanksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ticketRankRows().size());
}

QVariant TicketRanksModel::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid, foreign or out-of-range index before at() is reached, which needs a
    // row inside the table.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TicketRankRow &row = ticketRankRows().at(index.row());
    switch (role) {
    case SlugRole:
        return row.slug;
    case NameRole:
    // A plain view that asks for the display role gets the same text as NameRole.
    case Qt::DisplayRole:
        return localizeReelmondeRankSlug(row.slug);
    case TicketsLineRole:
        return ticketRankTicketsLine(row.slug);
    case UnlockRole:
        return S::current()->lookup(row.unlockKey);
    case PictureRole:
        return kitPictureName(reelmondeRankBadgeAsset(row.slug));
    default:
        return {};
    }
}

QHash<int, QByteArray> TicketRanksModel::roleNames() const
{
    return {{SlugRole, "slug"},
            {NameRole, "name"},
            {TicketsLineRole, "ticketsLine"},
            {UnlockRole, "unlock"},
            {PictureRole, "picture"}};
}
