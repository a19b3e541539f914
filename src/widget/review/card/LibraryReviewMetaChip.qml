import QtQuick
import Reelmonde.Widgets

/// A small pill in a review's header ("Reply"): bold label on the highest surface, outlined.
Rectangle {
    id: root

    /// The chip's text.
    property string text

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Theme.withAlpha(Theme.surfaceContainerHighest, 0.65)
    border.width: 1
    border.color: Theme.outlineVariant

    AppLabel {
        id: label

        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 16)
        text: root.text
        font.pixelSize: 11
        font.weight: Font.Bold
        color: Theme.onSurfaceVariant
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
