import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The tab bar of the ticket pages: each tab an icon over its label, the selected one marked as a whole by a
/// filled, bordered rounded box; no line under the bar.
Item {
    id: root

    /// {iconName, labelKey} of each tab, in order.
    property var tabs: []
    /// The selected tab.
    property int currentIndex: 0

    /// A tab was tapped.
    signal tabTapped(int index)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 72

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Repeater {
            model: root.tabs

            delegate: Rectangle {
                id: tab

                required property var modelData
                required property int index
                readonly property bool selected: index === root.currentIndex
                readonly property color tint: selected ? Theme.secondary : Theme.tabUnselectedColor

                objectName: "ticketTab_" + modelData.key
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumWidth: 240
                Layout.alignment: Qt.AlignHCenter
                radius: Theme.radius
                color: selected ? Theme.withAlpha(Theme.secondary, Theme.dark ? 0.16 : 0.08) : hover.hovered
                                  ? Theme.withAlpha(Theme.hoverColor, 0.2) : "transparent"
                border.width: selected ? 1 : 0
                border.color: Theme.withAlpha(Theme.secondary, 0.7)

                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    spacing: 2

                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: tab.modelData.iconName
                        size: 24
                        color: tab.tint
                    }
                    AppLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: S[tab.modelData.labelKey] ?? ""
                        color: tab.tint
                        font.pixelSize: 13
                        font.weight: tab.selected ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                HoverHandler {
                    id: hover

                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: root.tabTapped(tab.index)
                }
            }
        }
    }
}
