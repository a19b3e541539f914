import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// One action of the cast remote sheet: a tinted icon and its label.
ItemDelegate {
    id: root

    /// Icon of the kit's set.
    property string iconName
    /// Tint of the icon.
    property color iconColor: Theme.onSurface

    implicitHeight: 56
    leftPadding: 20
    rightPadding: 20
    hoverEnabled: true
    background: Rectangle {
        color: root.hovered || root.down ? Theme.hoverColor : "transparent"
    }
    contentItem: RowLayout {
        spacing: 16

        AppIcon {
            name: root.iconName
            size: 24
            color: root.iconColor
        }
        Text {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onSurface
            font.pixelSize: 15
        }
    }
}
