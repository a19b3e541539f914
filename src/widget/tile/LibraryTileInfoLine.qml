import QtQuick
import Reelmonde.Widgets

/// One line of a poster tile's info panel: a small icon and a bold text on the primary colour.
Row {
    id: root

    /// {icon, text, maxLines}.
    required property var modelData

    objectName: "tileInfoLine"
    width: parent ? parent.width : implicitWidth
    spacing: 6

    AppIcon {
        name: root.modelData.icon
        size: 14
        color: Theme.onPrimary
    }

    AppLabel {
        objectName: "tileInfoText"
        width: root.width - 20
        text: root.modelData.text
        color: Theme.onPrimary
        font.pixelSize: 11
        font.bold: true
        wrapMode: Text.Wrap
        maximumLineCount: root.modelData.maxLines
        elide: Text.ElideRight
    }
}
