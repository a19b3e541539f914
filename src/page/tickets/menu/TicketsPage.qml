import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The tickets menu: How it works, Manage tickets, the games and Ticket history, each opening its page on
/// top. A window narrower than 600 px shares the height out among the entries (1 : 1 : 2 : 1) when it holds
/// them all at 88 px, else they scroll; a wider one shows them in a centred column that scrolls.
Page {
    id: root

    /// Set by the home page's tab; the menu looks the same either way (it never has an app bar).
    property bool embedded: false
    /// The window's width decides the layout, not the space the menu is given.
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property bool compact: TicketsMenuLayout.compact(windowWidth)

    objectName: "ticketsPage"
    background: null

    component EntryCard: ReelmondeMenuActionCard {
        Layout.fillWidth: true
    }

    Component {
        id: compactMenu

        ReelmondeFillHeightMenuColumn {
            objectName: "ticketsMenuFillColumn"
            flexes: TicketsMenuLayout.flexes
            gap: 8
            maxWidth: 520
            minCardHeight: 88

            EntryCard {
                objectName: "ticketsMenuHowItWorks"
                iconName: "info"
                title: S.ticketsHowItWorksTitle
                subtitle: S.ticketsHowItWorksIntro
                onClicked: AppNavigation.openTicketsHowItWorks()
            }
            EntryCard {
                objectName: "ticketsMenuManage"
                iconName: "ticket"
                title: S.ticketsManageTitle
                subtitle: S.ticketsManageMenuSubtitle
                onClicked: AppNavigation.openTicketManager(0)
            }
            GamesMenuSection {}
            EntryCard {
                objectName: "ticketsMenuHistory"
                iconName: "receipt"
                title: S.ticketHistoryTitle
                subtitle: S.activityTabTicketHistorySubtitle
                onClicked: AppNavigation.openTicketHistory()
            }
        }
    }

    Component {
        id: wideMenu

        Flickable {
            id: scroller

            objectName: "ticketsMenuScroll"
            contentWidth: width
            contentHeight: wideColumn.implicitHeight
            // Scrolls also when everything fits, as a list does.
            interactive: true
            boundsBehavior: Flickable.DragOverBounds
            clip: true

            ScrollBar.vertical: ScrollBar {}

            PageWheelScroll {
                flickable: scroller
            }

            ColumnLayout {
                id: wideColumn

                objectName: "ticketsMenuColumn"
                width: Math.min(scroller.width, 520)
                x: (scroller.width - width) / 2
                spacing: 8

                EntryCard {
                    objectName: "ticketsMenuHowItWorks"
                    iconName: "info"
                    title: S.ticketsHowItWorksTitle
                    subtitle: S.ticketsHowItWorksIntro
                    onClicked: AppNavigation.openTicketsHowItWorks()
                }
                EntryCard {
                    objectName: "ticketsMenuManage"
                    iconName: "ticket"
                    title: S.ticketsManageTitle
                    subtitle: S.ticketsManageMenuSubtitle
                    onClicked: AppNavigation.openTicketManager(0)
                }
                GamesMenuSection {
                    Layout.fillWidth: true
                }
                EntryCard {
                    objectName: "ticketsMenuHistory"
                    iconName: "receipt"
                    title: S.ticketHistoryTitle
                    subtitle: S.activityTabTicketHistorySubtitle
                    onClicked: AppNavigation.openTicketHistory()
                }
            }
        }
    }

    Loader {
        objectName: "ticketsMenuLayout"
        anchors.fill: parent
        anchors.margins: 8
        sourceComponent: root.compact ? compactMenu : wideMenu
    }
}
