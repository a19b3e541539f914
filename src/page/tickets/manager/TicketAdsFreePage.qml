import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The Ads-free tab: an introduction, the member's ads-free status and the site's plans as option cards; a
/// tap asks for confirmation and redeems the plan under the blocking loader. Pulling down loads them again.
Item {
    id: root

    /// The manager's shared balance.
    property TicketBalance ticketBalance

    objectName: "ticketAdsFreePage"

    TicketAdsFreeController {
        id: adsFree

        objectName: "ticketAdsFreeController"
        ticketBalance: root.ticketBalance
    }

    AppSpinner {
        objectName: "ticketAdsFreeSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: adsFree.loading
    }

    Flickable {
        id: emptyView

        objectName: "ticketAdsFreeEmpty"
        anchors.fill: parent
        visible: !adsFree.loading && adsFree.plans.length === 0
        // Taller than the tab, so the empty view can always be pulled.
        contentHeight: Math.max(height + 1, emptyState.implicitHeight + 64)
        boundsBehavior: Flickable.DragOverBounds

        EmptyDataWidget {
            id: emptyState

            width: emptyView.width - 32
            x: 16
            y: Math.max(16, (emptyView.height - implicitHeight) / 2)
            iconName: "visibility_off"
            title: S.adsFreeErrorLoad
        }
    }

    ReelmondeRefreshIndicator {
        flickable: emptyView
        visible: emptyView.visible
        refreshing: adsFree.loading
        onRefresh: adsFree.reload()
    }

    Flickable {
        id: planList

        objectName: "ticketAdsFreeList"
        anchors.fill: parent
        visible: !adsFree.loading && adsFree.plans.length > 0
        contentHeight: Math.max(height + 1, column.implicitHeight + 32)
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {
            policy: planList.contentHeight > planList.height + 1 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column

            width: Math.min(800, planList.width - 32)
            x: (planList.width - width) / 2
            y: 16
            spacing: 12

            AppLabel {
                objectName: "ticketAdsFreeIntro"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                text: S.adsFreeIntro
                wrapMode: Text.Wrap
                horizontalAlignment: LayoutMirroring.enabled ? Text.AlignLeft : Text.AlignJustify
                color: Theme.withAlpha(Theme.onSurface, 0.8)
            }

            TicketAdsFreeStatusCard {
                objectName: "ticketAdsFreeStatus"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                active: adsFree.adsFree
                untilText: adsFree.adsFreeUntilText
                expiringInDays: adsFree.expiringInDays
            }

            Repeater {
                model: adsFree.plans

                delegate: ReelmondeTicketOptionCard {
                    required property var modelData
                    required property int index

                    objectName: "adsFreePlan_" + modelData.id
                    Layout.fillWidth: true
                    title: modelData.year ? S.adsFreePlanYearTitle : S.adsFreePlanMonthTitle
                    subtitle: (modelData.year ? S.adsFreePlanYearSubtitle(modelData.days)
                                              : S.adsFreePlanMonthSubtitle(modelData.days))
                              + " · " + S.adsFreePlanCost(modelData.cost)
                    iconName: "visibility_off"
                    enabled: !adsFree.redeeming
                    onTapped: adsFree.redeem(index)
                }
            }
        }
    }

    ReelmondeRefreshIndicator {
        flickable: planList
        visible: planList.visible
        refreshing: adsFree.loading
        onRefresh: adsFree.reload()
    }
}
