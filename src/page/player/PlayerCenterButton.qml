import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A large round button of the player's centre row: a white icon in a dark circle.
AbstractButton {
    id: root

    /// Icon of the kit's set.
    property string iconName
    /// Edge length of the icon.
    property real iconSize: 38
    /// Inset of the icon from the circle.
    property real inset: 12
    /// Opacity of the circle.
    property real circleOpacity: 0.35
    /// Colour of the circle's border; transparent for none.
    property color borderColor: "transparent"

    implicitWidth: iconSize + 2 * inset
    implicitHeight: iconSize + 2 * inset
    hoverEnabled: true
    background: Rectangle {
        radius: width / 2
        color: Theme.withAlpha(Theme.shadowColor, root.circleOpacity)
        border.width: root.borderColor.a > 0 ? 2 : 0
        border.color: root.borderColor

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.onDarkColor
            opacity: root.pressed ? 0.24 : root.hovered ? 0.08 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                }
            }
        }
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: root.iconSize
            color: Theme.onDarkColor
        }
    }
}
