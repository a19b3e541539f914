import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A 100-px square tile of one contact channel: its icon above its label, in the channel's colour.
Rectangle {
    id: root

    /// The channel's colour.
    property color tint
    /// Icon name of the kit's icon set.
    property string iconName
    /// The channel's name.
    property string label

    /// The tile was tapped.
    signal activated

    width: 100
    height: 100
    radius: 12
    color: Theme.withAlpha(root.tint, tapArea.containsMouse ? 0.18 : 0.1)
    border.width: 1
    border.color: Theme.withAlpha(root.tint, 0.5)

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: root.iconName
            size: 40
            color: root.tint
        }
        AppLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            // A long channel name ("Correu electrònic") takes a second line rather than losing its end.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        id: tapArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
