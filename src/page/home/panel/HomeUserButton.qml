import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The member's button at the end of the app bar: the avatar, with the user name beside it on the wide
/// layout; it opens the member panel.
AbstractButton {
    id: root

    property var member
    property bool desktop: false

    objectName: "homeUserButton"
    implicitHeight: 50
    implicitWidth: root.desktop ? row.implicitWidth + 12 : 50
    hoverEnabled: true
    background: Rectangle {
        radius: 50
        color: root.hovered ? Theme.withAlpha(Theme.onPrimary, 0.12) : "transparent"
    }
    contentItem: Item {
        RowLayout {
            id: row

            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 12

            UserAvatar {
                size: 40
                source: root.member ? root.member.avatarUrl : ""
                name: root.member ? root.member.username : ""
            }
            AppLabel {
                objectName: "homeUserButtonName"
                visible: root.desktop
                Layout.fillWidth: true
                Layout.maximumWidth: 180
                text: root.member ? root.member.username : ""
                color: Theme.onPrimary
                font.pixelSize: 16
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    ToolTip.visible: root.hovered
    ToolTip.text: S.settingsLabel
    ToolTip.delay: 500
}
