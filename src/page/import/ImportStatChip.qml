import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A count chip of the import's review screen: an icon and a count in the chip's colour, filled when
/// selected. A tap chooses the chip's filter.
AbstractButton {
    id: root

    /// The chip's colour.
    property color tone: Theme.secondary
    property int count: 0
    property string iconName
    property string tooltip
    /// The chip's filter is the one applied (the pending chip always shows as selected).
    property bool selected: false

    readonly property color foreground: root.selected ? Theme.onDarkColor : root.tone

    implicitWidth: chipRow.implicitWidth + 24
    implicitHeight: 32
    hoverEnabled: true
    Accessible.name: tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: 500

    background: Rectangle {
        radius: 8
        color: root.selected ? root.tone : Theme.withAlpha(root.tone, root.hovered ? 0.16 : 0.08)
        border.width: root.selected ? 0 : 1
        border.color: Theme.withAlpha(root.tone, 0.55)
    }

    contentItem: Item {
        Row {
            id: chipRow

            anchors.centerIn: parent
            spacing: 6

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 16
                color: root.foreground
            }
            AppLabel {
                objectName: "chipCount"
                anchors.verticalCenter: parent.verticalCenter
                text: String(root.count)
                font.pixelSize: 12
                font.weight: root.selected ? Font.Bold : Font.DemiBold
                color: root.foreground
            }
        }
    }
}
