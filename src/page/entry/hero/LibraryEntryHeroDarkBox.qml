import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// A rounded box of translucent black on the hero banner, holding a column of content.
Rectangle {
    id: root

    /// The column's children.
    default property alias content: column.data
    /// Space between the box's edge and its content.
    property real padding: 14
    /// Space between the column's items.
    property alias spacing: column.spacing

    color: Theme.heroBannerPanelColor
    radius: Theme.panelRadius
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column

        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 10
    }
}
