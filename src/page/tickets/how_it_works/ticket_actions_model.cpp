/*
 * Presents a fixed table of ticket actions as list rows. The table holds text keys, which are
 * looked up on each read, so a language change needs only the base class's signal. Tone and link
 * are turned into plain values for the page by the two helpers.
 */
#include "ticket_actions_model.h"

#include "generated/s.h"
#include "tickets_how_it_works_tables.h"

using namespace Qt::StringLiterals;

namespace {

QString toneName(TicketValueTone tone)
{
    switch (tone) {
    case TicketValueTone::Gain:
        return u"gain"_s;
    case TicketValueTone::Loss:
        return u"loss"_s;
    case TicketValueTone::Neutral:
        return u"neutral"_s;
    }
    // Reached only by a value outside the enum; leaving out a default case lets the compiler warn
    // about an unhandled tone.
    return {};
}

int managerTab(TicketValueLink link)
{
    switch (link) {
    case TicketValueLink::AdsFreePlans:
        return 1;
    case TicketValueLink::BuyPacks:
        return 0;
    case TicketValueLink::None:
        // Zero is a real tab, so a row without a link needs a negative value.
        return -1;
    }
    return -1;
}

} // namespace

TicketActionsModel::TicketActionsModel(QObject *parent)
    : RelabelledListModel(parent)
{
}

int TicketActionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ticketActionRows().size());
}

QVariant TicketActionsModel::data(const QModelIndex &index, int role) const
{
    // Keeps the row within the table for at() below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TicketActionRow &row = ticketActionRows().at(index.row());
    const S *s = S::current();
    switch (role) {
    case ActionRole:
    case Qt::DisplayRole:
        return s->lookup(row.actionKey);
    case LimitsRole:
        return s->lookup(row.limitsKey);
    case ValueRole:
        return s->lookup(row.valueKey);
    case ToneRole:
        return toneName(row.tone);
    case ManagerTabRole:
        return managerTab(row.link);
    default:
        return {};
    }
}

QHash<int, QByteArray> TicketActionsModel::roleNames() const
{
    return {{ActionRole, "action"},
            {LimitsRole, "limits"},
            {ValueRole, "value"},
            {ToneRole, "tone"},
            {ManagerTabRole, "managerTab"}};
}
