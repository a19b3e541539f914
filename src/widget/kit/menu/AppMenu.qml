import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A popup menu in the kit's style: surface colour, 16-px corners and a 1-px magenta border.
Menu {
    id: root

    topPadding: 6
    bottomPadding: 6

    background: Rectangle {
        implicitWidth: 200
        radius: Theme.menuRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.secondary

        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.leftMargin: -1
            anchors.rightMargin: -1
            anchors.bottomMargin: -3
            radius: parent.radius + 1
            color: Theme.menuShadowColor
            opacity: 0.5
        }
    }
}
