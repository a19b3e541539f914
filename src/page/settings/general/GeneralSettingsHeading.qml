import QtQuick
import QtQuick.Layouts
import Reelmonde.Widgets

/// The heading of a general setting in the style of the kit's titled toggle rows: an icon and a bold title
/// on one line, cut with an ellipsis when too long.
RowLayout {
    id: root

    /// Header icon.
    property string iconName
    /// Header title.
    property string title

    spacing: 8

    AppIcon {
        name: root.iconName
    }

    AppLabel {
        objectName: "headingText"
        Layout.fillWidth: true
        text: root.title
        font.pixelSize: 18
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
