import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The ticket manager: the tab bar, the balance chip the tabs share, and the selected tab below. A tab lives
/// only while it is shown (and while the contents slide between neighbours); shown again it starts anew from
/// the shared balance and loads its data again.
Page {
    id: root

    /// Shown inside another page: no app bar of its own.
    property bool embedded: false
    /// The tab selected first; clamped to the tabs present.
    property int initialTab: 0

    objectName: "ticketManagePage"
    background: Rectangle {
        color: root.embedded ? "transparent" : Theme.surface
    }
    header: AppTitleBar {
        objectName: "ticketManageAppBar"
        visible: !root.embedded
        title: S.ticketsManageTitle
    }

    TicketManageController {
        id: manager

        objectName: "ticketManageController"
        initialTab: root.initialTab
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        TicketTabBar {
            objectName: "ticketManageTabBar"
            Layout.fillWidth: true
            Layout.maximumWidth: 800
            Layout.alignment: Qt.AlignHCenter
            tabs: manager.tabs
            currentIndex: manager.currentTab
            onTabTapped: index => manager.currentTab = index
        }

        ReelmondeTicketBalanceChip {
            Layout.alignment: Qt.AlignHCenter
            balance: manager.ticketBalance.value
            loading: false
        }

        SwipeView {
            id: contents

            objectName: "ticketManageContents"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // The view's own index changes count only once it has laid out its pages: a mirrored view moves
            // to its first page while it does, which would lose the tab the manager opened on.
            property bool settled: false

            interactive: count > 1
            currentIndex: manager.currentTab
            onCurrentIndexChanged: {
                if (settled)
                    manager.currentTab = currentIndex;
            }
            Component.onCompleted: Qt.callLater(() => {
                // Straight to the tab, without sliding past the others.
                const view = contents.contentItem;
                const duration = view.highlightMoveDuration;
                view.highlightMoveDuration = 0;
                contents.setCurrentIndex(manager.currentTab);
                view.positionViewAtIndex(manager.currentTab, ListView.Contain);
                view.highlightMoveDuration = duration;
                contents.settled = true;
            })

            Repeater {
                model: manager.tabs

                delegate: Loader {
                    id: tabLoader

                    required property var modelData
                    required property int index
                    // Shown, or sliding in or out beside the shown tab.
                    readonly property bool wanted: SwipeView.isCurrentItem
                                                   || (contents.contentItem.moving
                                                       && Math.abs(index - contents.currentIndex) === 1)

                    function updateTab() {
                        if (wanted && status === Loader.Null)
                            setSource(Qt.resolvedUrl(modelData.page), {"ticketBalance": manager.ticketBalance});
                        else if (!wanted)
                            source = "";
                    }

                    objectName: "ticketManageTab_" + modelData.key
                    onWantedChanged: updateTab()
                    Component.onCompleted: updateTab()
                }
            }
        }
    }
}
