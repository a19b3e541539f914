import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// One choice of a player sheet (speed, audio or subtitles): a radio mark and the label.
ItemDelegate {
    id: root

    /// This is the current choice.
    property bool selected: false

    leftPadding: 4
    rightPadding: 4
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected
    contentItem: Row {
        spacing: 12

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: root.selected ? Theme.secondary : Theme.onSurfaceVariant

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: root.selected
                color: Theme.secondary
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.availableWidth - 32
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onSurface
            font.pixelSize: 15
            font.weight: root.selected ? Font.DemiBold : Font.Normal
        }
    }
}
