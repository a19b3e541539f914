import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// An entry of the message menu, 48 px high: an icon and its text, both in `tint`.
MenuItem {
    id: root

    /// Icon name of the kit's set.
    property string iconName
    /// Colour of the icon and the text.
    property color tint: Theme.onSurface

    implicitHeight: 48
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true

    contentItem: RowLayout {
        spacing: 12

        AppIcon {
            name: root.iconName
            size: 20
            color: root.tint
        }
        AppLabel {
            Layout.fillWidth: true
            text: root.text
            font.pixelSize: 15
            color: root.tint
            elide: Text.ElideRight
        }
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: 48

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            radius: Theme.menuRadius
            color: root.highlighted || root.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent"
        }
    }
}
