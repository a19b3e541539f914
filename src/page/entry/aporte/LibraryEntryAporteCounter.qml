import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One redeemer counter of the contribution card's tag: an icon and the count in bold; a tap opens the
/// members who redeemed in that mode.
AbstractButton {
    id: root

    required property string iconName
    required property string count
    required property string tooltip

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: tooltip
    ToolTip.delay: 500

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Item {}
    background: Row {
        id: row

        x: 2
        y: 2
        spacing: 4
        opacity: root.down ? 0.7 : 1

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 18
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.count
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: Theme.surface
        }
    }
}
