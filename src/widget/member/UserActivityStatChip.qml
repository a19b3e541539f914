import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One counter of a member's activity row: its icon and value; hovering shows what it counts.
Item {
    id: root

    required property string label
    required property string icon
    required property int value
    property real iconSize: 14
    property real textSize: 12

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row

        spacing: 5

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: root.iconSize
            color: Theme.withAlpha(Theme.onSurface, 0.5)
        }
        AppLabel {
            objectName: "userActivityStatValue"
            anchors.verticalCenter: parent.verticalCenter
            // A plain decimal integer: no grouping, no abbreviation.
            text: String(root.value)
            font.pixelSize: root.textSize
            font.weight: Font.Medium
            lineHeight: 1.0
            color: Theme.withAlpha(Theme.onSurface, 0.65)
        }
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.label
    ToolTip.delay: 500
}
