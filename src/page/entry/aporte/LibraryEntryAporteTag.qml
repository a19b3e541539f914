import QtQuick
import Reelmonde.Widgets

/// A tag in inverted colours that stands on the contribution card's top edge: the on-surface colour as
/// background, a 1-px primary border, its content in the surface colour.
Rectangle {
    id: root

    /// The tag's content (laid out in a row, centred).
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 20
    implicitHeight: Math.max(28, row.implicitHeight + 8)
    radius: height / 2
    color: Theme.onSurface
    border.width: 1
    border.color: Theme.primary

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 10
    }
}
