import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// An icon button of the player's bars, with its tooltip.
AbstractButton {
    id: root

    /// Icon of the kit's set.
    property string iconName
    /// Tint of the icon.
    property color iconColor: Theme.onDarkColor
    /// Edge length of the icon.
    property real iconSize: 22
    /// Tooltip text; none when empty.
    property string tip

    implicitWidth: iconSize + 18
    implicitHeight: iconSize + 18
    hoverEnabled: true
    Accessible.name: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 600
    background: Rectangle {
        radius: width / 2
        color: Theme.onDarkColor
        opacity: !root.enabled ? 0 : root.pressed ? 0.2 : root.hovered ? 0.1 : 0
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: root.iconSize
            color: root.enabled ? root.iconColor : Theme.withAlpha(root.iconColor, 0.24)
        }
    }
}
