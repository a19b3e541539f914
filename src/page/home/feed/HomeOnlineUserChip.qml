import QtQuick
import Reelmonde.Widgets

/// A member online now: the picture with the online dot and the name under it.
MouseArea {
    id: root

    required property var item
    required property int index

    signal openRequested(int index)

    objectName: "homeOnlineChip"
    implicitWidth: 65
    implicitHeight: column.implicitHeight
    cursorShape: Qt.PointingHandCursor
    onClicked: root.openRequested(root.index)

    Column {
        id: column

        width: parent.width
        spacing: 4

        UserAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 65
            online: true
            source: root.item.user.avatarUrl
            name: root.item.user.username
        }
        AppLabel {
            objectName: "homeOnlineChipName"
            width: parent.width
            text: root.item.name
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 10
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
