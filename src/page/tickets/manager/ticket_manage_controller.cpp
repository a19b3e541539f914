/*
 * Keeps the list of tabs, the selected index and the ticket balance that the tabs share. Every
 * change of the selection is clamped to the list first, and a change signal goes out only when the
 * index really moves. The balance takes the signed-in member's count once, at construction, or 0
 * without an app state; later changes come through the shared object.
 */
#include "ticket_manage_controller.h"

#include "core/app_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int signedInBalance()
{
    const AppState *state = AppState::current();
    return state ? state->currentUser().ticketsCurrent : 0;
}

} // namespace

TicketManageController::TicketManageController(QObject *parent)
    : QObject(parent)
    , _balance(signedInBalance())
{
}

const QList<TicketManageTab> &TicketManageController::tabTable()
{
    static const QList<TicketManageTab> table = {
        {u"buy"_s, u"shopping_cart"_s, u"ticketsManageTabBuy"_s, u"TicketBuyPage.qml"_s},
        {u"adsFree"_s, u"visibility_off"_s, u"ticketsManageTabAdsFree"_s, u"TicketAdsFreePage.qml"_s},
        {u"transfer"_s, u"swap_horiz"_s, u"ticketsManageTabTransfer"_s, u"TicketTransferPage.qml"_s},
    };
    return table;
}

int TicketManageController::clampTab(int index) const
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: three tabs turn 7 into 2, and an empty list gives 0.
    return std::clamp(index, 0, std::max(0, int(_tabs.size()) - 1));
}

void TicketManageController::setTabs(QList<TicketManageTab> tabs)
{
    _tabs = std::move(tabs);
    Q_EMIT tabsChanged();
    // Runs after the swap, so the old selection is clamped to the new list: tab 2 becomes 0 when
    // one tab is left.
    setCurrentTab(_currentTab);
}

void TicketManageController::setInitialTab(int index)
{
    _initialTab = clampTab(index);
    setCurrentTab(_initialTab);
}

void TicketManageController::setCurrentTab(int index)
{
    const int clamped = clampTab(index);
    if (clamped == _currentTab)
        return;
    _currentTab = clamped;
    Q_EMIT currentTabChanged();
}

QVariantList TicketManageController::tabs() const
{
    QVariantList list;
    for (const TicketManageTab &tab : _tabs)
        list.append(QVariantMap {
            {u"key"_s, tab.key}, {u"iconName"_s, tab.iconName}, {u"labelKey"_s, tab.labelKey}, {u"page"_s, tab.page}});
    return list;
}
