import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// An app-bar button with an unread count: the idle icon below 1, else the active icon with a badge
/// holding the number ("9+" from 10).
AbstractButton {
    id: root

    property int count: 0
    property string idleIcon
    property string activeIcon
    property string tooltip
    property bool desktop: false
    /// The badge's text; empty for none.
    property string badgeText

    implicitHeight: 50
    implicitWidth: root.desktop ? icon.width + 16 : 50
    hoverEnabled: true
    background: Rectangle {
        radius: 50
        color: root.hovered ? Theme.withAlpha(Theme.onPrimary, 0.12) : "transparent"
    }
    contentItem: Item {
        AppIcon {
            id: icon

            anchors.centerIn: parent
            name: root.count < 1 ? root.idleIcon : root.activeIcon
            size: 34
            color: root.count < 1 ? Theme.onPrimary : Theme.secondary

            Rectangle {
                objectName: root.objectName + "Badge"
                visible: root.badgeText !== ""
                x: parent.width - width / 2 + 4 - 6
                y: -4
                width: Math.max(14, badgeLabel.implicitWidth + 6)
                height: Math.max(14, badgeLabel.implicitHeight)
                radius: 25
                color: Theme.error

                AppLabel {
                    id: badgeLabel

                    objectName: root.objectName + "BadgeText"
                    anchors.centerIn: parent
                    text: root.badgeText
                    color: Theme.onError
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    ToolTip.visible: root.hovered
    ToolTip.text: root.tooltip
    ToolTip.delay: 500
}
