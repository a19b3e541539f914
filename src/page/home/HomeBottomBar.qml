import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Home

/// The narrow layout's bottom bar: Home, Library, Social and Tickets, the selected one in the accent
/// colour. A tap goes to the item (or restarts it when it is selected); a long press on Library opens
/// the library shortcuts. The row mirrors with the window in a right-to-left language, and the taps are
/// placed by the same mirroring.
Rectangle {
    id: root

    required property HomeShell shell
    // Labels are looked up by key, so a change of language relabels the items instead of rebuilding them.
    readonly property var items: [
        { icon: "home", labelKey: "menuHome" },
        { icon: "video_library", labelKey: "menuLibrary" },
        { icon: "people", labelKey: "menuActivity" },
        { icon: "ticket", labelKey: "menuTickets" }
    ]

    objectName: "homeBottomBar"
    implicitHeight: 64
    color: Theme.raisedSurface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.cardBorderColor
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Repeater {
            model: root.items

            Item {
                id: item

                required property var modelData
                required property int index
                readonly property bool selected: root.shell.mobileTabIndex === index
                readonly property color tint: selected ? Theme.secondary : Theme.onSurface

                objectName: "bottomBarItem_" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1

                Column {
                    anchors.centerIn: parent
                    spacing: 4

                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: item.modelData.icon
                        color: item.tint
                    }
                    AppLabel {
                        objectName: "bottomBarLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: S[item.modelData.labelKey]
                        color: item.tint
                        font.pixelSize: item.selected ? 14 : 12
                        font.weight: item.selected ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }

    MouseArea {
        objectName: "bottomBarArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => root.shell.mobileTabTapped(
                       root.shell.bottomBarItemAt(mouse.x, width, LayoutMirroring.enabled))
        onPressAndHold: mouse => root.shell.bottomBarLongPressed(mouse.x, width, LayoutMirroring.enabled)
    }
}
