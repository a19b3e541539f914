import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The Buy tab: the site's ticket packs as option cards under a short introduction; a tap opens the card
/// checkout for that pack. Pulling down loads the packs again and re-reads the member.
Item {
    id: root

    /// The manager's shared balance.
    property TicketBalance ticketBalance

    objectName: "ticketBuyPage"

    TicketBuyController {
        id: buy

        objectName: "ticketBuyController"
        ticketBalance: root.ticketBalance
    }

    AppSpinner {
        objectName: "ticketBuySpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        visible: buy.loading
    }

    Flickable {
        id: emptyView

        objectName: "ticketBuyEmpty"
        anchors.fill: parent
        visible: !buy.loading && buy.packs.length === 0
        // Taller than the tab, so the empty view can always be pulled.
        contentHeight: Math.max(height + 1, emptyState.implicitHeight + 64)
        boundsBehavior: Flickable.DragOverBounds

        EmptyDataWidget {
            id: emptyState

            width: emptyView.width - 32
            x: 16
            y: Math.max(16, (emptyView.height - implicitHeight) / 2)
            iconName: "ticket"
            title: S.ticketBuyEmptyPacks
            subtitle: S.ticketBuyErrorPacks
        }
    }

    ReelmondeRefreshIndicator {
        flickable: emptyView
        visible: emptyView.visible
        refreshing: buy.loading
        onRefresh: buy.refresh()
    }

    Flickable {
        id: packList

        objectName: "ticketBuyList"
        anchors.fill: parent
        visible: !buy.loading && buy.packs.length > 0
        contentHeight: Math.max(height + 1, column.implicitHeight + 32)
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {
            policy: packList.contentHeight > packList.height + 1 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column

            width: Math.min(800, packList.width - 32)
            x: (packList.width - width) / 2
            y: 16
            spacing: 12

            AppLabel {
                objectName: "ticketBuyIntro"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                text: S.ticketBuyIntro
                wrapMode: Text.Wrap
                horizontalAlignment: LayoutMirroring.enabled ? Text.AlignLeft : Text.AlignJustify
                color: Theme.withAlpha(Theme.onSurface, 0.8)
            }

            Repeater {
                model: buy.packs

                delegate: ReelmondeTicketOptionCard {
                    required property var modelData
                    required property int index

                    objectName: "ticketPack_" + modelData.id
                    Layout.fillWidth: true
                    title: S.ticketBuyPackTickets(modelData.tickets)
                    subtitle: S.ticketBuyPackPriceEur(modelData.priceText)
                    iconName: "ticket"
                    badgeLabel: modelData.offer ? S.ticketBuyOfferBadge : ""
                    enabled: !buy.buying
                    onTapped: buy.buy(index)
                }
            }
        }
    }

    ReelmondeRefreshIndicator {
        flickable: packList
        visible: packList.visible
        refreshing: buy.loading
        onRefresh: buy.refresh()
    }
}
