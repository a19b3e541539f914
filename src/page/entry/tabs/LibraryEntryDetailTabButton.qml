import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Widgets

/// One tab of the entry sheet's tab card: an 18-px icon over a label of at most two lines.
TabButton {
    id: root

    /// Icon name of the icon set.
    property string iconName

    readonly property color tint: checked ? Theme.secondary : Theme.withAlpha(Theme.onSurface, 0.72)

    implicitHeight: 68
    padding: 6
    hoverEnabled: true
    font.pixelSize: 14
    font.weight: Font.Bold
    // The label shows the catalogue's case: upper-casing breaks the Turkish dotted and dotless i.
    font.capitalization: Font.MixedCase

    contentItem: ColumnLayout {
        spacing: 4

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: root.iconName
            size: 18
            color: root.tint
        }
        AppLabel {
            Layout.fillWidth: true
            text: root.text
            color: root.tint
            font: root.font
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        color: root.hovered ? Theme.withAlpha(Theme.hoverColor, 0.5) : "transparent"
    }
}
